// The host's DOS file services on folders the tests make, reached through a mapped drive
// T: so that paths do not depend on where the temporary folder is.
#include <gtest/gtest.h>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "host/host_folder.h"
#include "scan/dos_dates_host.h"
#include "scan/dos_services.h"
#include "scan/drive_table_host.h"

namespace {

// One shape for the results of both kinds of search, so that they can be compared. The helpers
// fill it by position, so the order of the fields matters. Short searches have only a last-write
// stamp and leave the other two zero.
struct found {
    std::string name;
    uint8_t attr;
    uint64_t size;
    dos_stamp write, access, create;
};

// Counts the process's open descriptors, leaving out "." and "..". The one opendir itself uses is
// counted too, so a result means something only when compared with another from this function.
int open_descriptors() {
    int count = 0;
    DIR* dir = opendir("/proc/self/fd");
    while (dirent* entry = readdir(dir)) count += entry->d_name[0] != '.';
    closedir(dir);
    return count;
}

// Each test gets a fixture of its own and with it a new folder, mapped as T: without options. The
// time zone is fixed to UTC so that expected stamps can be written as constants.
class FileServices : public ::testing::Test {
protected:
    host_folder folder;

    void SetUp() override {
        setenv("TZ", "UTC0", 1);
        tzset();
        // Converted dates are cached and belong to the zone they were made in, so the cache is
        // emptied after every change of TZ.
        reset_dos_date_cache();
        map_drive("");
    }
    void TearDown() override {
        unsetenv("ZAVL_DRIVES");
        reload_host_drive_table();
    }
    // The options are appended straight to the folder, so they must be empty or begin with a
    // comma. The whole variable is replaced: options of an earlier call are gone, and the reload
    // makes the table follow.
    void map_drive(const std::string& options) {
        setenv("ZAVL_DRIVES", ("T=" + folder.path() + options).c_str(), 1);
        reload_host_drive_table();
    }

    // Runs a long-name search from start to end and closes its handle. The parameters here are
    // allowed, then required, but lfn_find_first takes required first. A handle of 0 means nothing
    // was found and needs no close.
    std::vector<found> long_search(const std::string& path, uint8_t allowed = 0xFF, uint8_t required = 0) {
        std::vector<found> result;
        lfn_find_data data;
        uint16_t handle = lfn_find_first(path.c_str(), required, allowed, &data);
        if (!handle) return result;
        do {
            // The size comes in two halves. For 5 GB and 123 bytes the high half is 1 and the low
            // half 0x4000007B; widening before the shift keeps the high half from being lost.
            uint64_t size = (static_cast<uint64_t>(data.size_high) << 32) | data.size_low;
            result.push_back({data.name, static_cast<uint8_t>(data.attributes), size, data.last_write,
                              data.last_access, data.creation});
        } while (lfn_find_next(handle, &data) == 0);
        lfn_find_close(handle);
        return result;
    }
    // The short-name counterpart. These calls return 0 on success, unlike lfn_find_first, which
    // returns a handle. There is no close call: the loop runs until the search ends by itself.
    std::vector<found> short_search(const std::string& path, uint8_t mask = 0x3F) {
        std::vector<found> result;
        find_record record;
        // The record carries the search from one call to the next, so it must not start out with
        // whatever lay on the stack.
        std::memset(&record, 0, sizeof record);
        if (short_find_first(path.c_str(), mask, &record) != 0) return result;
        do {
            result.push_back({record.name, record.attr, record.size, {record.time, record.date}, {}, {}});
        } while (short_find_next(&record) == 0);
        return result;
    }
    // For two entries of the same name the later one wins, so duplicates show only in the size of
    // the map. Indexing the result with a missing name adds a zeroed entry, which then fails the
    // attribute checks instead of stopping the test.
    static std::map<std::string, found> by_name(const std::vector<found>& entries) {
        std::map<std::string, found> map;
        for (const found& f : entries) map[f.name] = f;
        return map;
    }
    // Keeps the order in which the search gave the entries, for the tests where that order
    // matters.
    static std::vector<std::string> names(const std::vector<found>& entries) {
        std::vector<std::string> list;
        for (const found& f : entries) list.push_back(f.name);
        return list;
    }
    // For tests that must not depend on the order of the directory. The order is by bytes: a
    // leading dot comes before letters, and capitals come before small letters, so TEST stands
    // before notes.backup.
    static std::vector<std::string> sorted_names(const std::vector<found>& entries) {
        std::vector<std::string> list = names(entries);
        std::sort(list.begin(), list.end());
        return list;
    }
};

TEST_F(FileServices, AttributesOfFilesFoldersDotFilesPipesAndSockets) {
    folder.make_file("plain.txt", "12345");
    folder.make_file("locked.txt", "x");
    chmod(folder.at("locked.txt").c_str(), 0444);
    folder.make_file(".hidden", "");
    folder.make_dir("sub");
    folder.make_dir(".config");
    ASSERT_EQ(mkfifo(folder.at("pipe").c_str(), 0644), 0);
    int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    std::string socket_path = folder.at("sock");
    // A socket's path has to fit sun_path with its terminating zero. The temporary folder may have
    // a longer path; the socket is then not made and its check is left out.
    bool have_socket = socket_path.size() < sizeof address.sun_path;
    if (have_socket) {
        std::strcpy(address.sun_path, socket_path.c_str());
        have_socket = bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    // Closing the socket does not remove its name from the folder, so the search still meets it.
    close(sock);

    // The attributes are compared as whole values, so a stray bit fails as well: folders and
    // pipes, for instance, must not carry the archive bit.
    std::map<std::string, found> all = by_name(long_search("T:\\*.*"));
    EXPECT_EQ(all["plain.txt"].attr, ATTR_ARCHIVE);
    EXPECT_EQ(all["plain.txt"].size, 5u);
    EXPECT_EQ(all["locked.txt"].attr, ATTR_ARCHIVE | ATTR_READ_ONLY);
    EXPECT_EQ(all[".hidden"].attr, ATTR_ARCHIVE | ATTR_HIDDEN);
    EXPECT_EQ(all["sub"].attr, ATTR_DIRECTORY);
    EXPECT_EQ(all["sub"].size, 0u);
    EXPECT_EQ(all[".config"].attr, ATTR_DIRECTORY | ATTR_HIDDEN);
    EXPECT_EQ(all["pipe"].attr, ATTR_SYSTEM);
    if (have_socket) EXPECT_EQ(all["sock"].attr, ATTR_SYSTEM);
    EXPECT_EQ(all.count("."), 0u);    // a drive's root has no "." and ".."
    EXPECT_EQ(all.count(".."), 0u);
}

// Only the hidden, system and directory bits hold entries back. The read-only locked.txt is found
// even with a mask of 0, which asks for neither read-only nor archive.
TEST_F(FileServices, MasksLetThroughWhatDosLetsThrough) {
    folder.make_file("file.txt");
    folder.make_file("locked.txt");
    chmod(folder.at("locked.txt").c_str(), 0444);
    folder.make_file(".hidden");
    folder.make_dir("sub");
    mkfifo(folder.at("pipe").c_str(), 0644);
    using list = std::vector<std::string>;
    EXPECT_EQ(sorted_names(long_search("T:\\*", 0x00)), (list{"file.txt", "locked.txt"}));
    EXPECT_EQ(sorted_names(long_search("T:\\*", 0x10)), (list{"file.txt", "locked.txt", "sub"}));
    // 0x12 is 0x10 for directories with 0x02 for hidden, so .hidden joins the list while the pipe,
    // a system entry, stays out.
    EXPECT_EQ(sorted_names(long_search("T:\\*", 0x12)), (list{".hidden", "file.txt", "locked.txt", "sub"}));
    EXPECT_EQ(sorted_names(long_search("T:\\*", 0x04)), (list{"file.txt", "locked.txt", "pipe"}));
    // The required mask works the other way round: everything is allowed, but an entry must have
    // the directory bit to be given.
    EXPECT_EQ(sorted_names(long_search("T:\\*", 0xFF, ATTR_DIRECTORY)), (list{"sub"}));
    EXPECT_EQ(sorted_names(short_search("T:\\*.*", 0x10)), (list{"FILE.TXT", "LOCKED.TXT", "SUB"}));
    // 0xF7 is every bit but 0x08, the volume label. The alias of .hidden drops the leading dot and
    // takes a tail, since the plain name would not be the file's own.
    EXPECT_EQ(sorted_names(short_search("T:\\*.*", 0xF7)),
              (list{"FILE.TXT", "HIDDEN~1", "LOCKED.TXT", "PIPE", "SUB"}));
    EXPECT_EQ(sorted_names(short_search("T:\\*.*", 0x00)), (list{"FILE.TXT", "LOCKED.TXT"}));
}

TEST_F(FileServices, DotEntriesComeFirstBelowTheRoot) {
    folder.make_dir("sub");
    folder.make_file("sub/a.txt");
    // The order is checked here, so the names are not sorted: the dot entries must come before
    // anything read from the folder.
    std::vector<std::string> long_names = names(long_search("T:\\sub\\*.*"));
    ASSERT_EQ(long_names.size(), 3u);
    EXPECT_EQ(long_names[0], ".");
    EXPECT_EQ(long_names[1], "..");
    EXPECT_EQ(long_names[2], "a.txt");
    std::vector<found> short_names = short_search("T:\\SUB\\*.*", 0x10);
    ASSERT_EQ(short_names.size(), 3u);
    EXPECT_EQ(short_names[0].name, ".");
    EXPECT_EQ(short_names[0].attr, ATTR_DIRECTORY);
    EXPECT_EQ(short_names[1].name, "..");
    EXPECT_EQ(short_names[2].name, "A.TXT");
    // Without directories in the mask, "." and ".." are not found either.
    EXPECT_EQ(names(short_search("T:\\SUB\\*.*", 0x00)), std::vector<std::string>{"A.TXT"});
    // The dot entries have to match the pattern like any other name, and "*.txt" leaves them out.
    EXPECT_EQ(names(long_search("T:\\sub\\*.txt")), std::vector<std::string>{"a.txt"});
}

TEST_F(FileServices, DotEntriesCarryTheirOwnFoldersData) {
    folder.make_dir("parent");
    folder.make_dir("parent/child");
    folder.make_file("parent/child/a.txt");
    // The times are set after all entries are made, because making an entry changes the
    // modification time of the folder it is in.
    folder.set_times("parent/child", 1700000000, 1700000000);   // 2023-11-14 22:13:20
    folder.set_times("parent", 1600000000, 1600000000);         // 2020-09-13 12:26:40
    chmod(folder.at("parent/child").c_str(), 0555);
    std::vector<found> entries = long_search("T:\\parent\\child\\*");
    // Write permission is given back before the first ASSERT, which may leave the test early;
    // otherwise the folder's contents could not be removed by an ordinary user.
    chmod(folder.at("parent/child").c_str(), 0755);
    ASSERT_EQ(names(entries), (std::vector<std::string>{".", "..", "a.txt"}));
    EXPECT_EQ(entries[0].attr, ATTR_DIRECTORY | ATTR_READ_ONLY);   // the folder searched
    EXPECT_EQ(entries[0].write.date, ((2023 - 1980) << 9) | (11 << 5) | 14);
    // DOS stamps count seconds in steps of two, so 20 seconds are stored as 10, and the 40 seconds
    // of the parent as 20.
    EXPECT_EQ(entries[0].write.time, (22 << 11) | (13 << 5) | 10);
    EXPECT_EQ(entries[0].size, 0u);
    EXPECT_EQ(entries[1].attr, ATTR_DIRECTORY);                    // its parent
    EXPECT_EQ(entries[1].write.date, ((2020 - 1980) << 9) | (9 << 5) | 13);
    EXPECT_EQ(entries[1].write.time, (12 << 11) | (26 << 5) | 20);
}

TEST_F(FileServices, LargeFoldersAreReadWholeSearchAfterSearch) {
    // Long names, so that the entries take several reads of the directory.
    folder.make_dir("many");
    const int count = 1500;
    // The size goes through 0 to 6 with the number in the name, so an entry given with another
    // entry's data is likely to show.
    for (int i = 0; i < count; ++i) {
        folder.make_file("many/a-rather-long-file-name-number-" + std::to_string(i) + ".txt",
                         std::string(static_cast<size_t>(i % 7), 'x'));
    }
    // The second round starts after a search was abandoned midway, so anything left over from it
    // would spoil the count.
    for (int round = 0; round < 2; ++round) {
        std::map<std::string, found> all = by_name(long_search("T:\\many\\*"));
        // The two extra entries are "." and "..", as the search is below the root.
        ASSERT_EQ(all.size(), static_cast<size_t>(count) + 2);
        for (int i = 0; i < count; i += 149) {
            std::string name = "a-rather-long-file-name-number-" + std::to_string(i) + ".txt";
            ASSERT_EQ(all.count(name), 1u) << name;
            EXPECT_EQ(all[name].size, static_cast<uint64_t>(i % 7)) << name;
        }
        // A search ended early leaves the next one whole.
        lfn_find_data data;
        uint16_t handle = lfn_find_first("T:\\many\\*", 0, 0xFF, &data);
        ASSERT_NE(handle, 0);
        // Stops well inside the 1502 entries, so the handle is closed while the directory still
        // has entries to give.
        for (int i = 0; i < 700; ++i) ASSERT_EQ(lfn_find_next(handle, &data), 0);
        lfn_find_close(handle);
    }
}

TEST_F(FileServices, DatesFromTheModificationAndAccessTimes) {
    folder.make_file("dated");
    // The modification time comes first and the access time second. They differ so that a mix-up
    // of the two shows.
    folder.set_times("dated", 1700000000, 1600000000);   // 2023-11-14 22:13:20, 2020-09-13 12:26:40
    folder.make_file("old");
    folder.set_times("old", 100000000, 100000000);       // 1973: before DOS dates begin
    folder.make_file("late");
    folder.set_times("late", 4600000000LL, 4600000000LL);   // 2115: after they end
    std::map<std::string, found> all = by_name(long_search("T:\\*"));
    EXPECT_EQ(all["dated"].write.date, ((2023 - 1980) << 9) | (11 << 5) | 14);
    EXPECT_EQ(all["dated"].write.time, (22 << 11) | (13 << 5) | 10);
    EXPECT_EQ(all["dated"].access.date, ((2020 - 1980) << 9) | (9 << 5) | 13);
    EXPECT_EQ(all["dated"].access.time, (12 << 11) | (26 << 5) | 20);
    // Times before 1980 become the first DOS date, 1 January 1980 at midnight: month 1 and day 1
    // with the year bits at 0.
    EXPECT_EQ(all["old"].write.date, (1 << 5) | 1);
    EXPECT_EQ(all["old"].write.time, 0);
    // Times past the range become its last moment: year 127 after 1980 is 2107, on 31 December at
    // 23:59 and 29 steps of two seconds, that is 23:59:58.
    EXPECT_EQ(all["late"].write.date, (127 << 9) | (12 << 5) | 31);
    EXPECT_EQ(all["late"].write.time, (23 << 11) | (59 << 5) | 29);
    std::map<std::string, found> short_all = by_name(short_search("T:\\*.*"));
    EXPECT_EQ(short_all["DATED"].write.date, all["dated"].write.date);
    EXPECT_EQ(short_all["DATED"].write.time, all["dated"].write.time);
}

// Each stamp asked for alone is the one converted, as all three give it; the others are
// copies. The short search's last-write date does not depend on what was asked.
TEST_F(FileServices, OnlyTheStampsAskedForAreConverted) {
    folder.make_file("dated");
    folder.set_times("dated", 1700000000, 1600000000);
    const uint16_t written = ((2023 - 1980) << 9) | (11 << 5) | 14;
    const uint16_t accessed = ((2020 - 1980) << 9) | (9 << 5) | 13;
    // The reference for what follows, read while all three stamps are converted.
    found all = by_name(long_search("T:\\*"))["dated"];
    EXPECT_EQ(written, all.write.date);
    EXPECT_EQ(accessed, all.access.date);
    // The choice is not tied to one search: it holds for all later ones until it is set again.
    lfn_find_stamps(STAMP_LAST_ACCESS);
    found access_only = by_name(long_search("T:\\*"))["dated"];
    EXPECT_EQ(accessed, access_only.access.date);
    EXPECT_EQ((12 << 11) | (26 << 5) | 20, access_only.access.time);
    // The test does not set a creation time, so there is no constant to expect; the stamp is
    // compared with the one from the full conversion.
    lfn_find_stamps(STAMP_CREATION);
    found creation_only = by_name(long_search("T:\\*"))["dated"];
    EXPECT_EQ(all.create.date, creation_only.create.date);
    EXPECT_EQ(all.create.time, creation_only.create.time);
    lfn_find_stamps(STAMP_LAST_WRITE);
    found write_only = by_name(long_search("T:\\*"))["dated"];
    EXPECT_EQ(written, write_only.write.date);
    EXPECT_EQ(written, write_only.access.date);   // a copy, not the access time
    EXPECT_EQ(written, by_name(short_search("T:\\*.*"))["DATED"].write.date);
    // Puts the full choice back, as later tests expect their access stamps to be converted. The
    // check after it shows that the access date returns.
    lfn_find_stamps(STAMP_ALL);
    EXPECT_EQ(accessed, by_name(long_search("T:\\*"))["dated"].access.date);
}

// EST5 lies five hours behind UTC, so 22:13:20 becomes 17:13:20. Without the reset after tzset,
// the same moment could be answered from the day cached for the former zone.
TEST_F(FileServices, LocalTimeFollowsTheZone) {
    setenv("TZ", "EST5", 1);
    tzset();
    reset_dos_date_cache();
    EXPECT_EQ(dos_stamp_of(1700000000).time, (17 << 11) | (13 << 5) | 10);
    setenv("TZ", "UTC0", 1);
    tzset();
    reset_dos_date_cache();
    EXPECT_EQ(dos_stamp_of(1700000000).time, (22 << 11) | (13 << 5) | 10);
}

TEST_F(FileServices, AliasesInTheShortSearchAreDistinctAndStable) {
    // Covers the ways aliases collide: three names with the same first six letters, and two names
    // that are equal in capitals. For a.b.c the alias keeps the first and last parts, drops the
    // middle one and takes a tail.
    const char* names_made[] = {"longfilename1.txt", "longfilename2.txt", "longfilename3.txt",
                                "README.TXT", "readme.txt", "a.b.c"};
    for (const char* name : names_made) folder.make_file(name);
    std::map<std::string, found> first = by_name(short_search("T:\\*.*"));
    ASSERT_EQ(first.size(), 6u);
    EXPECT_EQ(first.count("LONGFI~1.TXT"), 1u);
    EXPECT_EQ(first.count("LONGFI~2.TXT"), 1u);
    EXPECT_EQ(first.count("LONGFI~3.TXT"), 1u);
    EXPECT_EQ(first.count("README.TXT"), 1u);
    EXPECT_EQ(first.count("README~1.TXT"), 1u);
    EXPECT_EQ(first.count("A~1.C"), 1u);
    // A fresh folder with the same names made in another order gives the same aliases.
    host_folder again;
    // Made in reverse, so numbers given out in order of creation or directory position would come
    // out differently from the first folder.
    for (int i = 5; i >= 0; --i) again.make_file(names_made[i]);
    setenv("ZAVL_DRIVES", ("T=" + again.path()).c_str(), 1);
    reload_host_drive_table();
    std::map<std::string, found> second = by_name(short_search("T:\\*.*"));
    EXPECT_EQ(sorted_names(short_search("T:\\*.*")), sorted_names(short_search("T:\\*.*")));
    for (const auto& [alias, entry] : first) EXPECT_EQ(second.count(alias), 1u) << alias;
    // The alias names its file in a direct look-up and in a path.
    EXPECT_EQ(names(short_search("T:\\README~1.TXT")), std::vector<std::string>{"README~1.TXT"});
    // README.TXT has the plain alias, but a name spelled exactly as on the host is found first, so
    // this path leads to the other file and gives its tailed alias.
    EXPECT_EQ(names(short_search("T:\\readme.txt")), std::vector<std::string>{"README~1.TXT"});
    EXPECT_EQ(names(short_search("T:\\README.TXT")), std::vector<std::string>{"README.TXT"});
}

// In the short dialect "*" means a name without an extension and "*.*" means every name; in the
// long one "*" is enough for all. The short patterns are matched against the aliases: "*.BAC"
// finds notes.backup, whose extension is cut to three letters.
TEST_F(FileServices, ShortDialectOnTheAliases) {
    folder.make_file("TEST");
    folder.make_file("TEST.EXE");
    folder.make_file("notes.backup");
    using list = std::vector<std::string>;
    EXPECT_EQ(sorted_names(short_search("T:\\*.*")), (list{"NOTES~1.BAC", "TEST", "TEST.EXE"}));
    EXPECT_EQ(sorted_names(short_search("T:\\*")), (list{"TEST"}));
    EXPECT_EQ(sorted_names(short_search("T:\\*.BAC")), (list{"NOTES~1.BAC"}));
    EXPECT_EQ(sorted_names(short_search("T:\\t???.*")), (list{"TEST", "TEST.EXE"}));
    EXPECT_EQ(sorted_names(long_search("T:\\*")), (list{"TEST", "TEST.EXE", "notes.backup"}));
    EXPECT_EQ(sorted_names(long_search("T:\\*.backup")), (list{"notes.backup"}));
    // "test.*" also matches TEST, which has no dot at all, and does so regardless of case.
    EXPECT_EQ(sorted_names(long_search("T:\\test.*")), (list{"TEST", "TEST.EXE"}));
}

// Paths without wildcards give one entry under its host spelling, or under its alias in the short
// search, whatever case was asked. Folders on the way are matched the same way.
TEST_F(FileServices, DirectLookUpsFindOneNameRegardlessOfCase) {
    folder.make_file("Mixed Case.txt", "abc");
    folder.make_dir("Folder");
    folder.make_file("Folder/inner.txt", "z");
    EXPECT_EQ(names(long_search("T:\\Mixed Case.txt")), std::vector<std::string>{"Mixed Case.txt"});
    EXPECT_EQ(names(long_search("T:\\mixed case.TXT")), std::vector<std::string>{"Mixed Case.txt"});
    EXPECT_EQ(names(long_search("T:\\folder\\INNER.TXT")), std::vector<std::string>{"inner.txt"});
    EXPECT_EQ(names(long_search("T:\\missing.txt")), std::vector<std::string>{});
    EXPECT_EQ(names(long_search("T:\\missing\\inner.txt")), std::vector<std::string>{});
    EXPECT_EQ(names(long_search("T:\\Folder")), std::vector<std::string>{"Folder"});
    EXPECT_EQ(names(long_search("T:\\Folder", 0x00)), std::vector<std::string>{});   // mask
    EXPECT_EQ(names(short_search("T:\\FOLDER\\INNER.TXT")), std::vector<std::string>{"INNER.TXT"});
    EXPECT_EQ(names(short_search("T:\\MIXEDC~1.TXT")), std::vector<std::string>{"MIXEDC~1.TXT"});
}

// Two entries whose names differ only in case: Alpha.txt and alpha.txt, and a folder
// readme.TXT beside a file readme.Txt. Byte order gives the plain alias to the first of
// each pair. A direct look-up gives the alias the search gives, finds the name spelled as
// asked before its case variants, and takes the folder where the path goes through one.
TEST_F(FileServices, NamesDifferingOnlyInCase) {
    folder.make_file("alpha.txt", "lower");
    folder.make_file("Alpha.txt", "upper");
    folder.make_file("readme.Txt", "file");
    folder.make_dir("readme.TXT");
    folder.make_file("readme.TXT/inner.txt", "in");
    using list = std::vector<std::string>;
    // Capitals come first in byte order, so Alpha.txt and readme.TXT take the plain aliases, while
    // alpha.txt and readme.Txt get tails.
    EXPECT_EQ(sorted_names(short_search("T:\\*.*")), (list{"ALPHA.TXT", "ALPHA~1.TXT", "README.TXT", "README~1.TXT"}));
    std::map<std::string, found> searched = by_name(short_search("T:\\*.*"));
    // An empty expected name means that the path must find nothing.
    struct row { const char* path; const char* short_name; const char* long_name; };
    const row rows[] = {
        {"T:\\alpha.txt", "ALPHA~1.TXT", "alpha.txt"},
        {"T:\\Alpha.txt", "ALPHA.TXT", "Alpha.txt"},
        {"T:\\ALPHA.TXT", "ALPHA.TXT", "Alpha.txt"},       // the first in byte order
        {"T:\\aLPHA.txt", "ALPHA.TXT", "Alpha.txt"},
        {"T:\\ALPHA~1.TXT", "ALPHA~1.TXT", "alpha.txt"},
        {"T:\\readme.Txt", "README~1.TXT", "readme.Txt"},
        {"T:\\readme.TXT", "README.TXT", "readme.TXT"},
        {"T:\\README.TXT", "README.TXT", "readme.TXT"},
        {"T:\\README~1.TXT", "README~1.TXT", "readme.Txt"},
        {"T:\\readme.Txt\\inner.txt", "INNER.TXT", "inner.txt"},   // through the folder
        {"T:\\README~1.TXT\\inner.txt", "", ""},                  // a file has no inside
    };
    for (const row& r : rows) {
        std::vector<found> by_short = short_search(r.path);
        std::vector<found> by_long = long_search(r.path);
        EXPECT_EQ(names(by_short), r.short_name[0] ? list{r.short_name} : list{}) << r.path;
        EXPECT_EQ(names(by_long), r.long_name[0] ? list{r.long_name} : list{}) << r.path;
        // Rows that find nothing have no entry to compare further.
        if (by_short.size() != 1 || by_long.size() != 1) continue;
        // INNER.TXT lies in the subfolder and is not among the root's entries. The count avoids
        // comparing with an empty entry that indexing would add.
        if (searched.count(r.short_name)) {   // the same entry as the search's
            EXPECT_EQ(by_short[0].attr, searched[r.short_name].attr) << r.path;
            EXPECT_EQ(by_short[0].size, searched[r.short_name].size) << r.path;
        }
        EXPECT_EQ(by_long[0].size, by_short[0].size) << r.path;
    }
    // The mask of 0 leaves out the dot entries as well as folders, so only the file remains. That
    // it is found at all shows the path went to the folder and not to the file of almost the same
    // name.
    EXPECT_EQ(names(short_search("T:\\readme.Txt\\*.*", 0x00)), list{"INNER.TXT"});
    EXPECT_EQ(names(long_search("T:\\README.TXT\\*.*", 0x00)), list{"inner.txt"});
    EXPECT_EQ(names(long_search("T:\\readme.Txt\\*.*", 0x00)), list{"inner.txt"});
    char full[PATH_CAP];
    // The same text can mean two entries: before a further part readme.Txt is taken as the folder
    // readme.TXT, while as the last part, below, README~1.TXT stays the file readme.Txt.
    ASSERT_EQ(lfn_full_path("T:\\readme.Txt\\inner.txt", full), 0);
    EXPECT_STREQ(full, "T:\\readme.TXT\\inner.txt");
    ASSERT_EQ(lfn_full_path("T:\\README.TXT", full), 0);
    EXPECT_STREQ(full, "T:\\readme.TXT");
    ASSERT_EQ(lfn_full_path("T:\\README~1.TXT", full), 0);
    EXPECT_STREQ(full, "T:\\readme.Txt");
}

// Thousands of names that need tails, each found by its alias and by another case of its
// long name, as the search gives them.
TEST_F(FileServices, EveryAliasAndCaseOfALargeFolderIsFound) {
    // The base name is longer than eight characters and the extension longer than three, so no
    // file can have a plain alias, and they compete for the same few beginnings.
    for (int i = 0; i < 3000; ++i) folder.make_file("Report number " + std::to_string(i) + ".text");
    std::vector<found> searched = short_search("T:\\*.*");
    ASSERT_EQ(searched.size(), 3000u);
    for (const found& f : searched) {
        // Exactly one entry with the same alias must come back, so the search and the direct
        // look-up have to number the names alike.
        ASSERT_EQ(names(short_search("T:\\" + f.name)), std::vector<std::string>{f.name});
    }
    for (int i = 0; i < 3000; i += 7) {
        std::string name = "Report number " + std::to_string(i) + ".text";
        std::string upper = name;
        // toupper is defined for values of unsigned char and EOF only, so the character is
        // converted first in case char is signed.
        for (char& c : upper) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
        ASSERT_EQ(names(long_search("T:\\" + upper)), std::vector<std::string>{name});
        // The spelling in capitals must lead to the same alias as the exact one, which needs no
        // comparison without case.
        ASSERT_EQ(names(short_search("T:\\" + upper)), names(short_search("T:\\" + name))) << name;
    }
}

// A folder's table, kept once a name was looked for in another case, follows the folder:
// a name made later as written is found as written, and gone again, in another case; the
// plain names of the working directory alike. (A table is kept only once its folder has not
// changed for a moment, hence the waits.)
TEST_F(FileServices, KeptTablesFollowTheFolder) {
    using list = std::vector<std::string>;
    // Long enough for the folder to count as unchanged, so that the next look-up may keep its
    // table; without it the test could pass without ever using a kept one.
    auto settle = [] { usleep(50 * 1000); };
    folder.make_file("Report.txt", "kept");
    settle();
    EXPECT_EQ(names(long_search("T:\\REPORT.TXT")), list{"Report.txt"});
    EXPECT_EQ(names(long_search("T:\\REPORT.TXT")), list{"Report.txt"});   // from the kept table
    // There is no wait after this, so the change must be noticed at once. From here on two names
    // differ only in case, and the exact spelling has to win over the one the kept table holds.
    folder.make_file("REPORT.TXT", "new");
    EXPECT_EQ(names(long_search("T:\\REPORT.TXT")), list{"REPORT.TXT"});
    EXPECT_EQ(names(short_search("T:\\REPORT.TXT")), list{"REPORT.TXT"});
    settle();
    // A new file can change the alias of an old one: REPORT.TXT comes before Report.txt in byte
    // order and takes the plain alias, which moves the older file to REPORT~1.TXT.
    EXPECT_EQ(names(short_search("T:\\Report.txt")), list{"REPORT~1.TXT"});
    unlink(folder.at("REPORT.TXT").c_str());
    // With the newer file gone, the name asked for fits only the older one, which also gets its
    // plain alias back.
    EXPECT_EQ(names(long_search("T:\\REPORT.TXT")), list{"Report.txt"});
    EXPECT_EQ(names(short_search("T:\\Report.txt")), list{"REPORT.TXT"});

    char cwd[4096];
    // The working directory belongs to the whole process, so it is remembered here and restored at
    // the end for the tests that follow.
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(folder.path().c_str()), 0);
    // The working directory is seen through C:, the host root, and not through T:, so the expected
    // paths are the host's with backslashes.
    std::string here = "C:" + folder.path();
    std::replace(here.begin(), here.end(), '/', '\\');
    // As a qualification does: the long full path, then the look-up of what it gave.
    auto qualified = [&](const char* name) {
        char full[PATH_CAP];
        if (lfn_full_path(name, full) != 0) return std::string("(failed)");
        std::vector<std::string> found = names(long_search(full));
        return std::string(full) + (found.empty() ? " (not found)" : "");
    };
    settle();
    EXPECT_EQ(qualified("report.TXT"), here + "\\Report.txt");
    EXPECT_EQ(qualified("report.TXT"), here + "\\Report.txt");
    // Now a file is spelled exactly as asked, so the answer changes from Report.txt to the new
    // name although nothing else did.
    folder.make_file("report.TXT", "new");
    EXPECT_EQ(qualified("report.TXT"), here + "\\report.TXT");
    unlink(folder.at("report.TXT").c_str());
    EXPECT_EQ(qualified("report.TXT"), here + "\\Report.txt");
    EXPECT_EQ(qualified("gone.txt"), here + "\\gone.txt (not found)");   // stays as written
    ASSERT_EQ(chdir(cwd), 0);
}

// A folder's modification time may lie centuries away (touch sets any); whether its table
// is kept must not overflow a count of nanoseconds (the sanitizer build stops on that),
// and a change of the folder is still seen.
TEST_F(FileServices, FoldersWithTimesFarFromNowAreSearchedAsOthers) {
    using list = std::vector<std::string>;
    // The first time is about 1.5 * 10^19 nanoseconds, more than the 9.2 * 10^18 a signed 64-bit
    // count can hold. The second lies before 1970 and is negative, and the third is an hour ahead,
    // so the folder's age comes out negative.
    const time_t far_times[] = {15032385535LL, -2147483648LL, time(nullptr) + 3600};
    int round = 0;
    for (time_t when : far_times) {
        std::string sub = "sub" + std::to_string(round++);
        folder.make_dir(sub);
        folder.make_file(sub + "/Long File Name.txt");
        // Set after the file is made, as making it would put the folder's time back to now.
        folder.set_times(sub, when, when);
        std::string pattern = "T:\\" + sub + "\\*.*";
        usleep(30 * 1000);
        // Searched twice, so that the second answer may come from a table kept by the first.
        EXPECT_EQ(names(short_search(pattern, 0)), list{"LONGFI~1.TXT"}) << when;
        EXPECT_EQ(names(short_search(pattern, 0)), list{"LONGFI~1.TXT"}) << when;
        // Making this file also moves the folder's time from the far value to the present, and the
        // next search must show both names.
        folder.make_file(sub + "/Long File Also.txt");
        list both = names(short_search(pattern, 0));
        std::sort(both.begin(), both.end());
        EXPECT_EQ(both, (list{"LONGFI~1.TXT", "LONGFI~2.TXT"})) << when;
    }
}

// lfn_full_path may keep the entry it found for the look-up that follows. The test checks that
// such an entry does not outlive a change: searches with the same text must notice that the file
// is gone or has grown.
TEST_F(FileServices, EveryLookUpSeesTheFolderAsItIsNow) {
    folder.make_file("brief.txt", "1");
    char full[PATH_CAP];
    ASSERT_EQ(lfn_full_path("T:\\brief.txt", full), 0);
    EXPECT_EQ(names(long_search(full)), std::vector<std::string>{"brief.txt"});
    EXPECT_EQ(names(long_search(full)), std::vector<std::string>{"brief.txt"});
    unlink(folder.at("brief.txt").c_str());
    // The name was found twice just before, so an answer repeated from memory would show here.
    EXPECT_TRUE(long_search(full).empty());
    EXPECT_TRUE(short_search(full).empty());
    folder.make_file("brief.txt", "12");
    ASSERT_EQ(lfn_full_path("T:\\brief.txt", full), 0);
    folder.make_file("brief.txt", "123");
    // The file was rewritten between the full path and this search. Here only its presence is
    // checked; the size is expected from the search after it.
    EXPECT_EQ(long_search(full).size(), 1u);
    std::vector<found> again = long_search(full);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].size, 3u);
}

TEST_F(FileServices, LargeSparseFileKeepsItsWholeSize) {
    int fd = open(folder.at("big.bin").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    // The size needs more than 32 bits: cut to them, it would read as 1 GB and 123 bytes.
    // ftruncate sets it without writing data, so the file takes hardly any space.
    const uint64_t size = (5ULL << 30) + 123;
    ASSERT_EQ(ftruncate(fd, static_cast<off_t>(size)), 0);
    close(fd);
    std::map<std::string, found> all = by_name(long_search("T:\\*"));
    EXPECT_EQ(all["big.bin"].size, size);
    std::map<std::string, found> short_all = by_name(short_search("T:\\BIG.BIN"));
    EXPECT_EQ(short_all["BIG.BIN"].size, size);
}

TEST_F(FileServices, LinksAreNeverFollowed) {
    folder.make_dir("real");
    // The links cover a folder, a missing target and a link to itself. Following the last two
    // would fail, and the names would be lost from the list.
    ASSERT_EQ(symlink("real", folder.at("to-real").c_str()), 0);
    ASSERT_EQ(symlink("/no/such/target/anywhere", folder.at("dangling").c_str()), 0);
    ASSERT_EQ(symlink("loop", folder.at("loop").c_str()), 0);
    std::map<std::string, found> all = by_name(long_search("T:\\*"));
    EXPECT_EQ(all["to-real"].attr, ATTR_ARCHIVE);
    // A link's size is the length of its target's text, here the four letters of "real".
    EXPECT_EQ(all["to-real"].size, 4u);
    EXPECT_EQ(all["dangling"].attr, ATTR_ARCHIVE);
    EXPECT_EQ(all["dangling"].size, std::strlen("/no/such/target/anywhere"));
    EXPECT_EQ(all["loop"].attr, ATTR_ARCHIVE);
    EXPECT_EQ(names(long_search("T:\\dangling")), std::vector<std::string>{"dangling"});
    EXPECT_EQ(names(short_search("T:\\DANGLING")), std::vector<std::string>{"DANGLING"});
    EXPECT_EQ(by_name(long_search("T:\\loop"))["loop"].attr, ATTR_ARCHIVE);
}

// A direct look-up names an entry as a command line does: a link to a folder is the folder
// (so the file specification becomes a search inside it), under the link's own name.
TEST_F(FileServices, ALookUpTakesALinkToAFolderForTheFolder) {
    folder.make_dir("real");
    folder.make_file("real/a.txt", "12345");
    ASSERT_EQ(symlink("real", folder.at("to-real").c_str()), 0);
    ASSERT_EQ(symlink("real/a.txt", folder.at("to-file").c_str()), 0);
    std::map<std::string, found> looked_up = by_name(long_search("T:\\to-real"));
    ASSERT_EQ(looked_up.count("to-real"), 1u);
    EXPECT_EQ(looked_up["to-real"].attr, ATTR_DIRECTORY);
    EXPECT_EQ(looked_up["to-real"].size, 0u);
    std::map<std::string, found> short_looked_up = by_name(short_search("T:\\TO-REAL"));
    ASSERT_EQ(short_looked_up.count("TO-REAL"), 1u);
    EXPECT_EQ(short_looked_up["TO-REAL"].attr, ATTR_DIRECTORY);
    // A link to a file stays the link, and so does every link a search meets.
    EXPECT_EQ(by_name(long_search("T:\\to-file"))["to-file"].size, std::strlen("real/a.txt"));
    EXPECT_EQ(by_name(long_search("T:\\to-*"))["to-real"].attr, ATTR_ARCHIVE);
    EXPECT_EQ(names(long_search("T:\\to-real\\*.txt")), std::vector<std::string>{"a.txt"});
}

TEST_F(FileServices, NamesWithBlanksUtf8BackslashesAndControls) {
    // Host names are plain bytes in which only the slash and the zero byte are ruled out, so a
    // backslash or a control byte can be part of one name.
    folder.make_file("with blanks.txt");
    folder.make_file("caf\xC3\xA9.txt");
    folder.make_dir("back\\slash");
    folder.make_file("bell\x07.txt");
    std::map<std::string, found> all = by_name(long_search("T:\\*"));
    EXPECT_EQ(all.count("with blanks.txt"), 1u);
    EXPECT_EQ(all.count("caf\xC3\xA9.txt"), 1u);
    ASSERT_EQ(all.count("back\\slash"), 1u);
    EXPECT_EQ(all["back\\slash"].attr, ATTR_DIRECTORY);   // a folder, listed as one
    EXPECT_EQ(all.count("bell\xC0\x47.txt"), 1u);             // the control byte escaped
    EXPECT_EQ(all.count("bell\x07.txt"), 0u);
    // Paths given escaped name the raw file.
    EXPECT_EQ(names(long_search("T:\\bell\xC0\x47.txt")), std::vector<std::string>{"bell\xC0\x47.txt"});
    EXPECT_EQ(names(long_search("T:\\with blanks.txt")), std::vector<std::string>{"with blanks.txt"});
    // Case is also ignored beyond ASCII: the path has the two bytes of a capital E with acute, the
    // file those of the small one.
    EXPECT_EQ(names(long_search("T:\\CAF\xC3\x89.TXT")), std::vector<std::string>{"caf\xC3\xA9.txt"});
    std::vector<std::string> short_names = sorted_names(short_search("T:\\*.*"));
    // In aliases blanks are dropped, while a backslash, an escaped control byte or an accented
    // letter becomes one underscore, even where it takes two bytes. Each changed name gets a tail.
    EXPECT_EQ(short_names, (std::vector<std::string>{"BACK_S~1", "BELL_~1.TXT", "CAF_~1.TXT", "WITHBL~1.TXT"}));
}

// A folder whose host name holds a backslash is listed as a folder, but no path leads into
// it: not its alias, not a full path that would spell it out.
TEST_F(FileServices, AFolderNamedWithABackslashIsNeverEntered) {
    folder.make_dir("back\\slash");
    folder.make_file("back\\slash/inside.txt");
    EXPECT_EQ(by_name(short_search("T:\\*.*"))["BACK_S~1"].attr, ATTR_DIRECTORY);
    EXPECT_TRUE(short_search("T:\\BACK_S~1\\*.*").empty());
    EXPECT_TRUE(long_search("T:\\BACK_S~1\\*").empty());
    EXPECT_TRUE(long_search("T:\\back\\slash\\*").empty());
    EXPECT_TRUE(long_search("T:\\BACK_S~1\\inside.txt").empty());
    char full[PATH_CAP];
    // The call succeeds but leaves the alias as it was given. Replacing it with the host name
    // would produce a path with one more level, which means something else.
    ASSERT_EQ(lfn_full_path("T:\\BACK_S~1\\inside.txt", full), 0);
    EXPECT_STREQ("T:\\BACK_S~1\\inside.txt", full);
}

TEST_F(FileServices, UnreadableFolderFindsNothing) {
    folder.make_dir("closed");
    folder.make_file("closed/inside.txt");
    chmod(folder.at("closed").c_str(), 0);
    // The folder itself must still be found, since its entry is read through the parent; only what
    // lies inside is out of reach.
    auto check = [&]() {
        return long_search("T:\\closed\\*.*").empty() && short_search("T:\\CLOSED\\*.*").empty() &&
               long_search("T:\\closed\\inside.txt").empty() &&
               names(long_search("T:\\closed")) == std::vector<std::string>{"closed"};
    };
    if (geteuid() != 0) {
        EXPECT_TRUE(check());
        return;
    }
    // Permissions do not stop root: the searches run in a child that gives up root, in the
    // test's own folder (the build's, under a checkout in /root, is out of its reach).
    chmod(folder.path().c_str(), 0755);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The order matters: once setuid has given up root, the process may no longer change its
        // groups. Exit code 2 marks a failed preparation, apart from the 1 for a failed check.
        if (chdir(folder.path().c_str()) != 0 || setgroups(0, nullptr) != 0 || setgid(65534) != 0 ||
            setuid(65534) != 0)
            _exit(2);
        // The child must end here and not return into the test runner, where it would go on with
        // the parent's tests and clean up the folder they share. _exit also skips the exit
        // handlers, and the result goes back as the exit code.
        _exit(check() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child ended by a signal has no exit code, so this is checked before reading it.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(FileServices, VanishedEntriesAreSkipped) {
    for (int i = 0; i < 50; ++i) folder.make_file("f" + std::to_string(i));
    lfn_find_data data;
    // Starting the search delivers the first entry before the files are removed, so at most 49
    // could follow.
    uint16_t handle = lfn_find_first("T:\\*", 0, 0xFF, &data);
    ASSERT_NE(handle, 0);
    for (int i = 0; i < 50; ++i) unlink(folder.at("f" + std::to_string(i)).c_str());
    int more = 0;
    while (lfn_find_next(handle, &data) == 0) ++more;
    lfn_find_close(handle);
    // Some entries may have been looked up before their files went, so the count need not be 0;
    // but if all 49 came back, vanished files would be reported.
    EXPECT_LT(more, 49);
}

TEST_F(FileServices, EveryHandleAndDirectoryIsClosed) {
    folder.make_dir("sub");
    for (int i = 0; i < 20; ++i) folder.make_file("sub/f" + std::to_string(i) + ".txt");
    // Taken before any search is open; the later counts are compared with it.
    int before = open_descriptors();
    std::vector<uint16_t> handles;
    lfn_find_data data;
    for (int i = 0; i < 10; ++i) handles.push_back(lfn_find_first("T:\\sub\\*", 0, 0xFF, &data));
    std::sort(handles.begin(), handles.end());
    // Ten searches run at once on the same folder and must not share a handle. After sorting,
    // equal ones would stand side by side, and unique would return something before the end.
    EXPECT_EQ(std::unique(handles.begin(), handles.end()), handles.end());
    for (uint16_t handle : handles) {
        EXPECT_NE(handle, 0);
        EXPECT_LT(handle, 64);   // small numbers
    }
    // Makes sure that open searches do hold descriptors here, as the check after closing would
    // otherwise prove nothing.
    EXPECT_GT(open_descriptors(), before);
    for (uint16_t handle : handles) lfn_find_close(handle);
    EXPECT_EQ(open_descriptors(), before);
    EXPECT_NE(lfn_find_next(handles[0], &data), 0);   // a closed handle finds nothing
    // Short searches end by themselves, also when a record is used for a new search.
    EXPECT_EQ(short_search("T:\\SUB\\*.*").size(), 22u);
    find_record record;
    std::memset(&record, 0, sizeof record);
    ASSERT_EQ(short_find_first("T:\\SUB\\*.*", 0x10, &record), 0);
    // The second start on the same record abandons the first search, which had not reached its
    // end. Its directory has to be closed too, which the last count checks.
    ASSERT_EQ(short_find_first("T:\\SUB\\*.*", 0x10, &record), 0);
    while (short_find_next(&record) == 0) {}
    EXPECT_EQ(open_descriptors(), before);
}

TEST_F(FileServices, MappedDriveVolumeAnswers) {
    map_drive(",label=FIXTURE,cluster=32768,total=1073741824,free=536870912");
    folder.make_dir("sub");
    // The focus is put on a subfolder, and the mapped figures must still be the ones given for the
    // drive. It lasts beyond the test, so it is cleared at the end.
    focus_directory("T:\\sub\\");
    ext_free_space_record space;
    ASSERT_EQ(ext_free_space("t:\\", &space), 0);
    // The cluster is given as sectors of 512 bytes, here 64 of them. The totals count clusters:
    // 1073741824 / 32768 is 32768, and half of it is free.
    EXPECT_EQ(static_cast<uint64_t>(space.sectors_per_cluster) * space.bytes_per_sector, 32768u);
    EXPECT_EQ(space.bytes_per_sector, 512u);
    EXPECT_EQ(space.total_units, 1073741824u / 32768u);
    EXPECT_EQ(space.available_units, 536870912u / 32768u);
    disk_free_record classic;
    // Drives are numbered from 1 in this call, so T: is 20; 0 would mean the current drive.
    ASSERT_EQ(disk_free('T' - 'A' + 1, &classic), 0);
    EXPECT_EQ(classic.sectors_per_cluster, 64);
    EXPECT_EQ(classic.bytes_per_sector, 512);
    EXPECT_EQ(classic.total_clusters, 32768);
    EXPECT_EQ(classic.available_clusters, 16384);
    // A mask of the volume bit alone asks for the label and nothing else, so the folder "sub" is
    // not listed.
    std::vector<found> label = short_search("T:\\*.*", ATTR_VOLUME);
    ASSERT_EQ(label.size(), 1u);
    EXPECT_EQ(label[0].name, "FIXTURE");
    EXPECT_EQ(label[0].attr, ATTR_VOLUME);
    char fs_name[FS_NAME_CAP];
    EXPECT_EQ(lfn_volume_info("t:\\", fs_name), 0);
    EXPECT_GT(std::strlen(fs_name), 0u);
    map_drive(",label=LONGVOLUMENAME");
    // A label is cut to eleven characters and gets a dot after the eighth, like a file name:
    // LONGVOLUMENAME becomes LONGVOLUMEN and then LONGVOLU.MEN.
    EXPECT_EQ(names(short_search("T:\\*.*", ATTR_VOLUME)), std::vector<std::string>{"LONGVOLU.MEN"});
    map_drive("");
    EXPECT_TRUE(short_search("T:\\*.*", ATTR_VOLUME).empty());
    focus_directory("");
}

TEST_F(FileServices, HugeVolumesAreScaledToFitTheRecords) {
    // 2^45 bytes in 512-byte clusters is 2^36 clusters: the cluster doubles until the
    // counts fit 32 bits; the classic call clamps every figure to 16 bits.
    map_drive(",cluster=512,total=35184372088832,free=17592186044416");
    focus_directory("");
    ext_free_space_record space;
    ASSERT_EQ(ext_free_space("T:\\", &space), 0);
    // Four doublings leave 2^32 clusters, one more than 32 bits can hold, so a fifth is needed and
    // 512 becomes 16384.
    uint64_t cluster = static_cast<uint64_t>(space.sectors_per_cluster) * space.bytes_per_sector;
    EXPECT_EQ(cluster, 512u * 32);   // 2^36 / 32 = 2^31 clusters
    // Units times cluster size must give the exact byte counts again: the scaling may change the
    // unit, but not the space reported.
    EXPECT_EQ(static_cast<uint64_t>(space.total_units) * cluster, 35184372088832u);
    EXPECT_EQ(static_cast<uint64_t>(space.available_units) * cluster, 17592186044416u);
    disk_free_record classic;
    ASSERT_EQ(disk_free('T' - 'A' + 1, &classic), 0);
    // The classic call keeps the 512-byte cluster and does not scale it, so the 2^36 clusters end
    // at the largest 16-bit value.
    EXPECT_EQ(classic.total_clusters, 0xFFFF);
    EXPECT_EQ(classic.available_clusters, 0xFFFF);
    EXPECT_EQ(classic.sectors_per_cluster, 1);
    EXPECT_EQ(classic.bytes_per_sector, 512);
    // Under an older DOS version the FAT32 call is not made.
    uint16_t kept = os_version;
    // os_version is shared by all tests, so it is put back below. The refused call returns the
    // version itself, 0x0622, which the caller sees as a nonzero result.
    os_version = 0x0622;
    EXPECT_EQ(ext_free_space("T:\\", &space), 0x0622);
    os_version = kept;
}

TEST_F(FileServices, LabelsWithControlsAreEscaped) {
    // The literal is split because C, D, E and F are hexadecimal digits and would otherwise be
    // read as part of the escape. The byte 0x01 becomes the pair 0xC0, 0x41.
    map_drive(",label=AB\x01" "CDEFGHIJ");
    std::string expected = "AB\xC0\x41" "CDEF.GHI";   // 11 bytes with the pair kept whole
    EXPECT_EQ(names(short_search("T:\\*.*", ATTR_VOLUME)), std::vector<std::string>{expected});
}

TEST_F(FileServices, HostVolumeAnswersAndBadDrives) {
    ext_free_space_record space;
    ASSERT_EQ(ext_free_space("c:\\", &space), 0);
    // The host's real figures vary from machine to machine, so only relations that hold for any
    // volume are checked.
    EXPECT_GT(space.total_units, 0u);
    EXPECT_LE(space.available_units, space.total_units);
    EXPECT_GT(space.sectors_per_cluster * space.bytes_per_sector, 0u);
    disk_free_record classic;
    EXPECT_EQ(disk_free(3, &classic), 0);
    EXPECT_EQ(disk_free(0, &classic), 0);   // the current drive
    char fs_name[FS_NAME_CAP];
    EXPECT_EQ(lfn_volume_info("c:\\", fs_name), 0);
    const char* missing = nullptr;
    // Looks for a letter without a drive, as any of them may be in use on the host; if several are
    // free, the last one is taken.
    for (const char* letter : {"Q", "R", "S", "W", "Y"}) {
        if (!find_host_drive(letter[0])) missing = letter;
    }
    ASSERT_NE(missing, nullptr);
    std::string root = std::string(missing) + ":\\";
    EXPECT_NE(ext_free_space(root.c_str(), &space), 0);
    EXPECT_NE(disk_free(static_cast<uint8_t>(missing[0] - 'A' + 1), &classic), 0);
    EXPECT_NE(lfn_volume_info(root.c_str(), fs_name), 0);
    EXPECT_TRUE(long_search(root + "*.*").empty());
    EXPECT_TRUE(short_search(root + "*.*").empty());
    // Counted from 1, so 3 is C:, the host root.
    EXPECT_EQ(current_drive(), 3);
    EXPECT_EQ(dos_version(), 0x070A);
}

TEST_F(FileServices, FullPaths) {
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    // Relative paths start from the working directory, so it is moved to a folder whose path is
    // known.
    ASSERT_EQ(chdir(folder.path().c_str()), 0);
    std::string here = "C:" + folder.path();
    std::replace(here.begin(), here.end(), '/', '\\');
    struct row { const char* in; std::string out; };
    const row rows[] = {
        {"T:\\a\\b", "T:\\a\\b"},
        {"t:a/b", "T:\\a\\b"},                 // other drives start at their root
        {"T:\\a\\..\\..\\b", "T:\\b"},         // ".." at the root stays there
        {"T:\\a\\.\\b\\", "T:\\a\\b"},         // the short form drops a final backslash
        {"T:\\", "T:\\"},
        {"T:", "T:\\"},
        {"x.txt", here + "\\x.txt"},
        {"C:x.txt", here + "\\x.txt"},
        {".", here},
        {"\\etc\\passwd", "C:\\etc\\passwd"},
        {"/etc//passwd", "C:\\etc\\passwd"},
        {"..\\*.*", here.substr(0, here.rfind('\\')) + "\\*.*"},
    };
    char dest[PATH_CAP];
    for (const row& r : rows) {
        // The call works on the text alone as far as these rows show: the names under T: do not
        // exist, and wildcards pass through unchanged.
        ASSERT_EQ(full_path(r.in, dest), 0) << r.in;
        EXPECT_EQ(std::string(dest), r.out) << r.in;
    }
    const char* missing = nullptr;
    for (const char* letter : {"Q:x", "R:x", "S:x", "W:x", "Y:x"}) {
        if (!find_host_drive(letter[0])) missing = letter;
    }
    ASSERT_NE(missing, nullptr);
    EXPECT_NE(full_path(missing, dest), 0);
    EXPECT_NE(lfn_full_path(missing, dest), 0);
    // With the drive and backslash in front the path is longer than the buffer, and both calls
    // must refuse it instead of cutting it.
    std::string too_long = "T:\\" + std::string(PATH_CAP, 'a');
    EXPECT_NE(full_path(too_long.c_str(), dest), 0);
    EXPECT_NE(lfn_full_path(too_long.c_str(), dest), 0);
    ASSERT_EQ(chdir(cwd), 0);
}

TEST_F(FileServices, LongFullPathsUseTheHostNames) {
    folder.make_dir("Long Folder Name");
    folder.make_file("Long Folder Name/Some File.txt");
    char dest[PATH_CAP];
    // Each part is replaced on its own, the folder's alias as well as the file's, and the host's
    // spelling is given back.
    ASSERT_EQ(lfn_full_path("T:\\LONGFO~1\\SOMEFI~1.TXT", dest), 0);
    EXPECT_STREQ(dest, "T:\\Long Folder Name\\Some File.txt");
    ASSERT_EQ(lfn_full_path("T:\\long folder name\\", dest), 0);
    EXPECT_STREQ(dest, "T:\\Long Folder Name\\");   // the final backslash stays
    // The existing folder is still looked up, while the unknown last part is copied as written, so
    // names for new files can be qualified too.
    ASSERT_EQ(lfn_full_path("T:\\Long Folder Name\\new.txt", dest), 0);
    EXPECT_STREQ(dest, "T:\\Long Folder Name\\new.txt");   // need not exist
    ASSERT_EQ(lfn_full_path("T:\\nowhere\\else", dest), 0);
    EXPECT_STREQ(dest, "T:\\nowhere\\else");
    ASSERT_EQ(lfn_full_path("T:\\", dest), 0);
    EXPECT_STREQ(dest, "T:\\");
    // A short-name search through the aliases of the folder.
    EXPECT_EQ(names(short_search("T:\\LONGFO~1\\*.*", 0x00)), std::vector<std::string>{"SOMEFI~1.TXT"});
    // Aliases are matched without regard to case, just as long names are.
    EXPECT_EQ(names(short_search("T:\\longfo~1\\*.*", 0x00)), std::vector<std::string>{"SOMEFI~1.TXT"});
}

TEST_F(FileServices, BadSearchPaths) {
    folder.make_dir("sub");
    char dest[PATH_CAP];
    // The long full path of a folder with its final backslash keeps its entry for a
    // look-up that follows; the search of that same text still names no entry.
    ASSERT_EQ(lfn_full_path("T:\\", dest), 0);
    EXPECT_TRUE(long_search("T:\\").empty());
    ASSERT_EQ(lfn_full_path("T:\\sub\\", dest), 0);
    EXPECT_TRUE(long_search("T:\\sub\\").empty());
    // The same two searches again, now without a full path just before them, so both ways to this
    // answer are covered.
    EXPECT_TRUE(long_search("T:\\").empty());
    EXPECT_TRUE(long_search("T:\\sub\\").empty());
    // Wildcards count only in the last part; "s*" is not expanded, although it would fit "sub".
    EXPECT_TRUE(long_search("T:\\s*\\*.*").empty());
    EXPECT_TRUE(short_search("T:\\").empty());
    EXPECT_TRUE(short_search("T:\\nowhere\\*.*").empty());
    find_record record;
    std::memset(&record, 0, sizeof record);
    EXPECT_NE(short_find_next(&record), 0);   // a record no search filled
    lfn_find_data data;
    // 0 is what a failed lfn_find_first returns, so it must never name a search; 999 was not
    // handed out here.
    EXPECT_NE(lfn_find_next(0, &data), 0);
    EXPECT_NE(lfn_find_next(999, &data), 0);
    // Closing such handles has no result to check; the test only needs to get past these calls.
    lfn_find_close(0);
    lfn_find_close(999);
}

}  // namespace
