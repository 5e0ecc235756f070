// The DOS build's file services (src/scan/dos_services_dos.cpp) against a scripted DOS
// kernel: the records as DOS writes them, and the memory the binding hands DOS.
#include <gtest/gtest.h>

#include <string>

#include "dos_binding/scripted_kernel.h"
#include "rt/rt.h"
#include "scan/dos_services.h"

namespace {

enum : uint16_t { DATE_2001_04_05 = (21 << 9) | (4 << 5) | 5, TIME_10_06 = (10 << 11) | (6 << 5) };

kernel_entry file(const char* long_name, const char* short_name, uint32_t size) {
    return {long_name, short_name, ATTR_ARCHIVE, size, DATE_2001_04_05, TIME_10_06};
}

// A folder drive's directory as DOSBox-X reports it: a folder mount passes the host's
// figure as a directory's size.
kernel_entry folder(const char* long_name, const char* short_name) {
    return {long_name, short_name, ATTR_DIRECTORY, 4096, DATE_2001_04_05, TIME_10_06};
}

kernel_config tree_drive() {
    kernel_config config;
    config.directories["E:"] = {{"TREES", "TREES", ATTR_VOLUME, 0, 0, 0},
                                folder("A", "A"),
                                folder("Long Dir One", "LONGDI~1"),
                                file("top file.txt", "TOPFIL~1.TXT", 100)};
    config.directories["E:\\A"] = {folder(".", "."), folder("..", ".."), folder("B", "B"),
                                   file("A.TXT", "A.TXT", 2000)};
    config.directories["E:\\A\\B"] = {folder(".", "."), folder("..", ".."), file("B.TXT", "B.TXT", 3000)};
    config.directories["E:\\Long Dir One"] = {folder(".", "."), folder("..", ".."),
                                              file("inner file.txt", "INNERF~1.TXT", 7)};
    return config;
}

class DosServicesBinding : public ::testing::Test {
protected:
    void SetUp() override {
        scripted_kernel_reset(tree_drive());
        os_version = 0x070A;
    }
    void TearDown() override {
        std::string faults;
        for (const std::string& fault : scripted_kernel_faults()) faults += fault + "\n";
        EXPECT_EQ("", faults);
    }
};

TEST_F(DosServicesBinding, ShortSearchReturnsTheRecordDosWrote) {
    find_record found{};
    ASSERT_EQ(0, short_find_first("E:\\*.*", ATTR_DIRECTORY, &found));
    EXPECT_STREQ("A", found.name);
    EXPECT_EQ(ATTR_DIRECTORY, found.attr);
    EXPECT_EQ(0u, found.size) << "a directory has no size, whatever the mount reports";
    EXPECT_EQ(DATE_2001_04_05, found.date);
    EXPECT_EQ(TIME_10_06, found.time);
    ASSERT_EQ(0, short_find_next(&found));
    EXPECT_STREQ("LONGDI~1", found.name);
    ASSERT_EQ(0, short_find_next(&found));
    EXPECT_STREQ("TOPFIL~1.TXT", found.name);
    EXPECT_EQ(100u, found.size);
    EXPECT_EQ(ATTR_ARCHIVE, found.attr);
    EXPECT_NE(0, short_find_next(&found));
}

// Fault: the short-name search did not note its error, so search_failure() answered for
// the last long-name search instead: a folder DOS refused to search (access denied on a
// network drive, a drive not ready after Fail at the critical-error prompt) was listed as
// "No matching files found" with exit code 0, and after a refused long-name search a short
// one that only found nothing counted as a folder that could not be read.
TEST_F(DosServicesBinding, ShortSearchesTellRefusedFoldersFromEmptyOnes) {
    enum : uint16_t { ACCESS_DENIED = 0x05, NOT_READY = 0x15 };
    kernel_config config = tree_drive();
    config.refused_directories["E:\\LOCKED"] = ACCESS_DENIED;
    config.refused_directories["A:"] = NOT_READY;
    scripted_kernel_reset(config);
    find_record found{};
    EXPECT_NE(0, short_find_first("E:\\LOCKED\\*.*", ATTR_DIRECTORY, &found));
    EXPECT_EQ(1, search_failure());
    ASSERT_EQ(0, short_find_first("E:\\*.*", ATTR_DIRECTORY, &found));
    EXPECT_EQ(0, search_failure());
    EXPECT_NE(0, short_find_first("A:\\*.*", ATTR_DIRECTORY, &found));
    EXPECT_EQ(1, search_failure());
    EXPECT_NE(0, short_find_first("E:\\NOTHERE.*", ATTR_DIRECTORY, &found));
    EXPECT_EQ(0, search_failure()) << "nothing matched";
    lfn_find_data data{};
    EXPECT_EQ(0, lfn_find_first("E:\\LOCKED\\*.*", 0, 0xFF, &data));
    EXPECT_EQ(1, search_failure());
    EXPECT_NE(0, short_find_first("E:\\A\\NOTHERE.*", ATTR_DIRECTORY, &found));
    EXPECT_EQ(0, search_failure()) << "the short search answers for itself";
}

// Fault: DOS answers a short search of a folder deeper than its 63 characters after
// "X:\\" with "path not found", which the binding took for a folder that holds nothing:
// on DOS 5 a tree past that depth showed the deeper folders as empty, left their files
// out of every total and ended with exit code 0; a listing of such a folder said "No
// matching files found". A chain of folders of 8 + 1 characters a level: the eighth
// ends 71 characters after the root, beyond DOS's reach.
TEST_F(DosServicesBinding, AShortSearchBeyondTheDepthDosTakesIsAFailedOne) {
    kernel_config config = tree_drive();
    std::string folder = "E:";
    for (int level = 1; level <= 8; ++level) {
        folder += "\\LEVEL00" + std::to_string(level);
        config.directories[folder] = {{".", ".", ATTR_DIRECTORY, 0, 0, 0}, file("F.TXT", "F.TXT", 1)};
    }
    scripted_kernel_reset(config);
    struct search_case {
        const char* path;
        int found;     // 1: the search finds the first entry
        int failure;   // search_failure() afterwards
        const char* why;
    };
    const search_case cases[] = {
        {"E:\\LEVEL001\\LEVEL002\\LEVEL003\\LEVEL004\\LEVEL005\\LEVEL006\\LEVEL007\\*.*", 1, 0,
         "62 characters after the root: within reach"},
        {"E:\\LEVEL001\\LEVEL002\\LEVEL003\\LEVEL004\\LEVEL005\\LEVEL006\\LEVEL007\\LEVEL008\\*.*", 0, 1,
         "71 characters: the folder is there, DOS cannot search it"},
        {"E:\\LEVEL001\\NOTHERE\\*.*", 0, 0, "a missing folder within reach matched nothing"},
        {"E:\\LEVEL001\\LEVEL002\\LEVEL003\\LEVEL004\\LEVEL005\\LEVEL006\\LEVEL007\\F.TXT", 1, 0,
         "a file at the deepest folder within reach"},
    };
    for (const search_case& c : cases) {
        find_record found{};
        EXPECT_EQ(c.found, short_find_first(c.path, ATTR_DIRECTORY, &found) == 0 ? 1 : 0) << c.why;
        EXPECT_EQ(c.failure, search_failure()) << c.why;
        if (c.failure) {
            EXPECT_STREQ("File name too long", rt_error_text()) << c.why;
        }
    }
    lfn_find_data data{};
    uint16_t handle = lfn_find_first(
        "E:\\LEVEL001\\LEVEL002\\LEVEL003\\LEVEL004\\LEVEL005\\LEVEL006\\LEVEL007\\LEVEL008\\*.*", 0, 0xFF,
        &data);
    EXPECT_NE(0, handle) << "the long-name search takes the whole path";
    EXPECT_EQ(0, search_failure());
    lfn_find_close(handle);
}

// Fault: a find next that DOS failed before the last entry (Fail at the critical error
// of a floppy taken out while its directory was read) ended the search like its last
// entry: the listing showed the entries read so far with exit code 0, and the tree left
// the rest of the folder out of its totals without a word.
TEST_F(DosServicesBinding, AFindNextThatFailsBeforeTheEndIsAFailedSearch) {
    enum : uint16_t { FAIL_ON_CRITICAL_ERROR = 0x53 };
    kernel_config config = tree_drive();
    config.broken_directories["E:\\A"] = {3, FAIL_ON_CRITICAL_ERROR};
    scripted_kernel_reset(config);
    struct read_case {
        const char* path;
        int entries;   // what the search returns before it ends
        int failure;   // search_failure() afterwards
    };
    const read_case cases[] = {
        {"E:\\A\\*.*", 3, 1},                   // ".", "..", "B"; "A.TXT" is not read
        {"E:\\Long Dir One\\*.*", 3, 0},        // read to its end
    };
    for (const read_case& c : cases) {
        find_record found{};
        int entries = 0;
        if (short_find_first(c.path, ATTR_DIRECTORY, &found) == 0) {
            do ++entries;
            while (short_find_next(&found) == 0);
        }
        EXPECT_EQ(c.entries, entries) << c.path;
        EXPECT_EQ(c.failure, search_failure()) << "short " << c.path;

        lfn_find_data data{};
        entries = 0;
        uint16_t handle = lfn_find_first(c.path, 0, 0xFF, &data);
        if (handle) {
            do ++entries;
            while (lfn_find_next(handle, &data) == 0);
            lfn_find_close(handle);
        }
        EXPECT_EQ(c.entries, entries) << c.path;
        EXPECT_EQ(c.failure, search_failure()) << "long " << c.path;
    }
}

TEST_F(DosServicesBinding, LongSearchReturnsTheFindDataAndEndsClosed) {
    lfn_find_data found{};
    uint16_t handle = lfn_find_first("E:\\Long Dir One\\*.*", 0, 0xFF, &found);
    ASSERT_NE(0, handle);
    EXPECT_STREQ(".", found.name);
    ASSERT_EQ(0, lfn_find_next(handle, &found));
    ASSERT_EQ(0, lfn_find_next(handle, &found));
    EXPECT_STREQ("inner file.txt", found.name);
    EXPECT_EQ(ATTR_ARCHIVE, found.attributes);
    EXPECT_EQ(0u, found.size_high);
    EXPECT_EQ(7u, found.size_low);
    EXPECT_EQ(DATE_2001_04_05, found.last_write.date);
    EXPECT_EQ(TIME_10_06, found.last_write.time);
    EXPECT_NE(0, lfn_find_next(handle, &found));
    lfn_find_close(handle);
    EXPECT_EQ(0, scripted_kernel_open_searches());
}

// The tree's order of calls on DOS 7 with long names: the volume label by a short
// search, then one long-name search per directory, each ended before the directories
// below it are read, a level deeper each time. DOSBox-X passes every long-name result
// through the disk transfer area too: when that area was a buffer in the frame of an
// earlier short search, those writes landed in the frames of the deeper calls (the
// invalid opcode and the garbled path of the long-name tree under DOS 7).
void walk(const std::string& directory, std::string* seen) {
    lfn_find_data found{};
    uint16_t handle = lfn_find_first((directory + "\\*.*").c_str(), 0, 0xFF, &found);
    ASSERT_NE(0, handle) << directory;
    std::string below[4];
    int count = 0;
    do {
        std::string name = found.name;
        if (!(found.attributes & ATTR_DIRECTORY) || name == "." || name == "..") continue;
        if (count < 4) below[count++] = name;
    } while (lfn_find_next(handle, &found) == 0);
    lfn_find_close(handle);
    for (int i = 0; i < count; ++i) {
        *seen += directory + "\\" + below[i] + "\n";
        walk(directory + "\\" + below[i], seen);
    }
}

TEST_F(DosServicesBinding, TheDiskTransferAreaStaysTheBindingsOwnThroughATreeOfLongNameSearches) {
    find_record label{};
    ASSERT_EQ(0, short_find_first("E:\\*.*", ATTR_VOLUME, &label));
    EXPECT_STREQ("TREES", label.name);
    std::string seen;
    walk("E:", &seen);
    EXPECT_EQ("E:\\A\nE:\\A\\B\nE:\\Long Dir One\n", seen);
    EXPECT_EQ(0, scripted_kernel_open_searches());
}

// A short search goes on from its own record however many long-name results passed
// through the disk transfer area in between.
TEST_F(DosServicesBinding, AShortSearchGoesOnAfterLongNameSearchesUsedTheTransferArea) {
    find_record found{};
    ASSERT_EQ(0, short_find_first("E:\\*.*", ATTR_DIRECTORY, &found));
    EXPECT_STREQ("A", found.name);
    std::string seen;
    walk("E:\\A", &seen);
    ASSERT_EQ(0, short_find_next(&found));
    EXPECT_STREQ("LONGDI~1", found.name);
}

// In flat real mode a heap record may lie beyond the data segment, where DOS does not
// reach: the path goes to DOS as a copy within.
TEST_F(DosServicesBinding, APathBeyondTheDataSegmentReachesDosAsACopy) {
    find_record found{};
    ASSERT_EQ(0, short_find_first(scripted_kernel_far_text("E:\\A\\*.*"), ATTR_DIRECTORY, &found));
    EXPECT_STREQ(".", found.name);
    lfn_find_data data{};
    uint16_t handle = lfn_find_first(scripted_kernel_far_text("E:\\Long Dir One\\*.*"), 0, 0xFF, &data);
    ASSERT_NE(0, handle);
    lfn_find_close(handle);
}

TEST_F(DosServicesBinding, ExtendedFreeSpaceIsReadFromTheRecord) {
    ext_free_space_record space{};
    ASSERT_EQ(0, ext_free_space("E:\\", &space));
    EXPECT_EQ(64u, space.sectors_per_cluster);
    EXPECT_EQ(512u, space.bytes_per_sector);
    EXPECT_EQ(62500u, space.available_units);
    EXPECT_EQ(125000u, space.total_units);
}

// DOS 5 answers 7303h with AL = 00h and leaves the carry flag as it came: the binding
// sets it before the call, so the answer counts as a failure.
TEST_F(DosServicesBinding, ExtendedFreeSpaceThatLeavesTheCarryAsItCameFails) {
    kernel_config config = tree_drive();
    config.ext_free_space_keeps_carry = true;
    scripted_kernel_reset(config);
    ext_free_space_record space{};
    EXPECT_NE(0, ext_free_space("E:\\", &space));
}

}  // namespace
