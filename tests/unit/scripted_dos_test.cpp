// The scripted DOS itself: the rules other tests rely on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scripted_dos.h"

namespace {

class ScriptedDos : public ::testing::Test {
protected:
    void SetUp() override {
        scripted_dos_reset();
        // The label has eleven characters, which lets the tests tell the short search, where it
        // appears split as 8.3, from the long search, where it stays whole. D: is given no label.
        add_drive('C').label = "SYSTEMDISK1";
        add_drive('D');
    }
};

// Collects the names in the order the search yields them. The record carries the search from one
// call to the next, so the same one must be passed on. A search that fails at once gives an empty
// list, just like one without matches.
std::vector<std::string> short_names(const char* path, uint8_t mask) {
    std::vector<std::string> names;
    find_record r{};
    for (int rc = short_find_first(path, mask, &r); rc == 0; rc = short_find_next(&r)) {
        names.push_back(r.name);
    }
    return names;
}

// The allowed mask comes before the required one here, the reverse of lfn_find_first, so that most
// calls can leave the required mask out. The first call already fills the record, hence the do
// loop. A zero handle means that nothing was opened; any other must be closed, or it stays in the
// count of open handles.
std::vector<std::string> long_names(const char* path, uint8_t allowed, uint8_t required = 0) {
    std::vector<std::string> names;
    lfn_find_data d{};
    uint16_t handle = lfn_find_first(path, required, allowed, &d);
    if (!handle) return names;
    do names.push_back(d.name);
    while (lfn_find_next(handle, &d) == 0);
    lfn_find_close(handle);
    return names;
}

// The buffer is read only after a result of 0; any other result becomes "<fail>", which no real
// path can equal.
std::string full(const char* path) {
    char out[PATH_CAP];
    return full_path(path, out) == 0 ? std::string(out) : std::string("<fail>");
}

std::string lfn_full(const char* path) {
    char out[PATH_CAP];
    return lfn_full_path(path, out) == 0 ? std::string(out) : std::string("<fail>");
}

TEST_F(ScriptedDos, ShortNamesOfLongNamesAreUniqueAliases) {
    add_file("C:\\long name one.text");
    add_file("C:\\long name two.text");
    add_file("C:\\readme.txt");
    add_file("C:\\.profile");
    // Spaces are dropped, six letters are kept, and the extension is cut to three. The second file
    // would get the same alias, so its number goes up to 2.
    EXPECT_EQ("LONGNA~1.TEX", scripted_short_name("C:\\long name one.text"));
    EXPECT_EQ("LONGNA~2.TEX", scripted_short_name("C:\\long name two.text"));
    EXPECT_EQ("README.TXT", scripted_short_name("C:\\readme.txt"));
    // A leading dot does not start an extension: the name counts as all base.
    EXPECT_EQ("PROFIL~1", scripted_short_name("C:\\.profile"));
}

TEST_F(ScriptedDos, ShortSearchUsesDosWildcardsAndMasks) {
    add_dir("C:\\DIR");
    add_file("C:\\DIR\\A.TXT");
    add_file("C:\\DIR\\NOEXT");
    add_file("C:\\DIR\\HID.TXT", 0, ATTR_HIDDEN | ATTR_ARCHIVE);
    add_dir("C:\\DIR\\SUB");
    // With mask 0, hidden files and directories are left out, and "*.*" also matches a name
    // without an extension.
    EXPECT_EQ((std::vector<std::string>{"A.TXT", "NOEXT"}), short_names("C:\\DIR\\*.*", 0));
    EXPECT_EQ((std::vector<std::string>{".", "..", "A.TXT", "NOEXT", "SUB"}),
              short_names("C:\\DIR\\*.*", 0x10));
    // 0xF7 has each bit set except 0x08, the label bit, so hidden entries now join the
    // directories.
    EXPECT_EQ((std::vector<std::string>{".", "..", "A.TXT", "NOEXT", "HID.TXT", "SUB"}),
              short_names("C:\\DIR\\*.*", 0xF7));
    // Unlike "*.*", a lone "*" leaves the extension empty and so finds only NOEXT.
    EXPECT_EQ((std::vector<std::string>{"NOEXT"}), short_names("C:\\DIR\\*", 0));
    EXPECT_EQ((std::vector<std::string>{"A.TXT"}), short_names("C:\\DIR\\?.T*", 0));
    // Mask 0x08 alone asks for the label and nothing else; its eleven characters are split after
    // the eighth.
    EXPECT_EQ((std::vector<std::string>{"SYSTEMDI.SK1"}), short_names("C:\\*.*", 0x08));
    EXPECT_TRUE(short_names("D:\\*.*", 0x08).empty());
    EXPECT_TRUE(short_names("C:\\NOPE\\*.*", 0x10).empty());
}

TEST_F(ScriptedDos, LongSearchMatchesLongNamesAndCountsHandles) {
    add_file("C:\\archive.tar.gz");
    add_file("C:\\Makefile");
    add_file("C:\\.config", 0, ATTR_HIDDEN);
    EXPECT_EQ((std::vector<std::string>{"archive.tar.gz", "Makefile"}), long_names("C:\\*.*", 0x10));
    EXPECT_EQ((std::vector<std::string>{"SYSTEMDISK1", "archive.tar.gz", "Makefile", ".config"}),
              long_names("C:\\*", 0xFF));
    // The pattern is matched against the whole long name without regard to case, so the earlier
    // dot in "archive.tar.gz" does no harm.
    EXPECT_EQ((std::vector<std::string>{"archive.tar.gz"}), long_names("C:\\*.GZ", 0x10));
    EXPECT_EQ((std::vector<std::string>{"Makefile"}), long_names("C:\\makefile", 0x10));
    // The allowed mask lets all four entries through, but the required mask keeps only those that
    // have the hidden bit.
    EXPECT_EQ((std::vector<std::string>{".config"}), long_names("C:\\*", 0xFF, ATTR_HIDDEN));
    EXPECT_EQ(0, scripted_open_lfn_handles());
    lfn_find_data d{};
    uint16_t h = lfn_find_first("C:\\*.*", 0, 0x10, &d);
    EXPECT_NE(0, h);
    EXPECT_EQ(1, scripted_open_lfn_handles());
    lfn_find_close(h);
    EXPECT_EQ(0, scripted_open_lfn_handles());
}

TEST_F(ScriptedDos, FullPathResolvesDrivesAndCurrentDirectories) {
    set_current_dir('C', "\\WORK\\SRC");
    set_current_dir('D', "\\DATA");
    EXPECT_EQ("C:\\WORK\\SRC\\*.*", full(".\\*.*"));
    EXPECT_EQ("C:\\WORK\\x.c", full("../x.c"));
    EXPECT_EQ("C:\\WORK\\SRC", full("c:"));
    EXPECT_EQ("D:\\DATA\\f", full("d:f"));
    // Going up from the root stays at the root, so surplus ".." parts are not an error.
    EXPECT_EQ("C:\\", full("\\..\\.."));
    EXPECT_EQ("C:\\A\\B", full("C:/A/B/"));
    EXPECT_EQ("<fail>", full("x:\\nowhere\\*.*"));
    // The switch makes even a valid path fail, which lets other tests reach their error branches.
    scripted_fail_full_path(true);
    EXPECT_EQ("<fail>", full("C:\\"));
}

TEST_F(ScriptedDos, LongFullPathGivesStoredNamesOfExistingPaths) {
    add_file("C:\\Program Files\\Tool.exe");
    // The current directory is set by its short alias, so the next check shows that the long form
    // is looked up for it too.
    set_current_dir('C', "\\PROGRA~1");
    EXPECT_EQ("C:\\Program Files", lfn_full("c:."));
    EXPECT_EQ("C:\\Program Files\\Tool.exe", lfn_full("c:\\progra~1\\TOOL.EXE"));
    EXPECT_EQ("C:\\Program Files\\", lfn_full("C:\\program files\\"));
    // The long call needs the path to exist, whereas full_path above builds names for which no
    // file was added.
    EXPECT_EQ("<fail>", lfn_full("C:\\missing\\"));
    scripted_lfn_full_path_keeps_backslash(false);
    EXPECT_EQ("C:\\Program Files", lfn_full("C:\\program files\\"));
}

TEST_F(ScriptedDos, DriveQuestions) {
    scripted_drive& d = add_drive('D');
    d.long_names = false;
    d.total_clusters = 200000;
    d.free_clusters = 70000;
    char fs[FS_NAME_CAP];
    EXPECT_EQ(0, lfn_volume_info("c:\\", fs));
    EXPECT_STREQ("FAT32", fs);
    // A drive without long names gives -1 and an unknown drive some other or equal nonzero result,
    // so callers can rely only on 0 for success.
    EXPECT_EQ(-1, lfn_volume_info("d:\\", fs));
    EXPECT_NE(0, lfn_volume_info("q:\\", fs));
    ext_free_space_record e{};
    EXPECT_EQ(0, ext_free_space("d:\\", &e));
    EXPECT_EQ(200000u, e.total_units);
    disk_free_record r{};
    // Drives are numbered from 1 for A:, so 4 is D: and 5 is a drive that was not added. The
    // cluster count has 16 bits here: 200000 does not fit and is held at 0xFFFF, while the
    // extended call gives it in full.
    EXPECT_EQ(0, disk_free(4, &r));
    EXPECT_EQ(0xFFFF, r.total_clusters);
    EXPECT_NE(0, disk_free(5, &r));
    set_dos_version(0x0622);
    // Under this DOS version the extended call, which succeeded a moment ago, returns the version
    // number instead of 0.
    EXPECT_EQ(0x0622, ext_free_space("d:\\", &e));
    EXPECT_EQ(3, current_drive());
    set_current_drive('d');
    EXPECT_EQ(4, current_drive());
}

}  // namespace
