// qualify_spec: full paths, results 1, 4 and 128, both the long-name and short-name roads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rt/rt.h"
#include "scan/specs.h"
#include "support/core_state.h"
#include "support/scripted_dos.h"

namespace {

struct qualified {
    int result;
    std::string text;
};

qualified qualify(const std::string& spec, uint8_t long_names) {
    char buffer[PATH_CAP];
    rt_strlcpy(buffer, spec.c_str(), sizeof buffer);
    int result = qualify_spec(buffer, long_names);
    return {result, buffer};
}

class QualifySpec : public ::testing::Test {
protected:
    void SetUp() override {
        reset_core_state();
        scripted_dos_reset();
        add_drive('C');
        add_drive('D').long_names = false;
        add_file("C:\\WORK\\readme.txt", 10);
        add_dir("C:\\WORK\\SUB");
        add_file("C:\\Program Files\\Tool.exe");
        add_file("C:\\top.txt");
        add_file("D:\\Long Name.txt");
        add_file("D:\\SHORT.TXT");
    }
};

struct qualify_case {
    const char* cwd;        // current directory of C:
    const char* spec;       // as given
    uint8_t long_names;     // the long-name switch
    int result;             // expected result
    const char* text;       // expected text afterwards
};

class QualifyCases : public QualifySpec, public ::testing::WithParamInterface<qualify_case> {};

TEST_P(QualifyCases, GiveResultAndText) {
    const qualify_case& c = GetParam();
    set_current_dir('C', c.cwd);
    qualified q = qualify(c.spec, c.long_names);
    EXPECT_EQ(c.result, q.result) << c.spec;
    EXPECT_EQ(c.text, q.text) << c.spec;
}

INSTANTIATE_TEST_SUITE_P(
    BothRoads, QualifyCases,
    ::testing::Values(
        // A drive alone: its current directory, or the root.
        qualify_case{"", "C:", 1, 1, "C:\\*.*"},
        qualify_case{"", "C:", 0, 1, "C:\\*.*"},
        qualify_case{"\\WORK", "C:", 1, 1, "C:\\WORK\\*.*"},
        qualify_case{"\\WORK", "c:", 0, 1, "C:\\WORK\\*.*"},
        qualify_case{"", "C:\\", 1, 1, "C:\\*.*"},
        // A directory named with or without a trailing backslash.
        qualify_case{"", "C:\\WORK", 1, 1, "C:\\WORK\\*.*"},
        qualify_case{"", "C:\\WORK\\", 1, 1, "C:\\WORK\\*.*"},
        qualify_case{"", "C:\\WORK\\", 0, 1, "C:\\WORK\\*.*"},
        qualify_case{"", "work/sub", 0, 1, "C:\\work\\sub\\*.*"},
        // One existing file: result 4, the long road gives the stored names.
        qualify_case{"\\WORK", "README.TXT", 1, 4, "C:\\WORK\\readme.txt"},
        qualify_case{"\\WORK", "README.TXT", 0, 4, "C:\\WORK\\README.TXT"},
        qualify_case{"", "c:\\progra~1\\tool.exe", 1, 4, "C:\\Program Files\\Tool.exe"},
        // A missing file: 128; the text is the full path when the full path was made.
        qualify_case{"\\WORK", "nofile.txt", 0, 128, "C:\\WORK\\nofile.txt"},
        qualify_case{"\\WORK", "nofile.txt", 1, 128, "nofile.txt"},
        // A pattern that matches nothing is still a pattern.
        qualify_case{"", "C:\\WORK\\*.zzz", 1, 1, "C:\\WORK\\*.zzz"},
        qualify_case{"", "C:\\WORK\\*.zzz", 0, 1, "C:\\WORK\\*.zzz"},
        // Long names, wildcards and no backslash: root without a doubled backslash.
        qualify_case{"", "*.txt", 1, 1, "C:\\*.txt"},
        qualify_case{"", "c:*.txt", 1, 1, "C:\\*.txt"},
        qualify_case{"\\WORK", "*.txt", 1, 1, "C:\\WORK\\*.txt"},
        qualify_case{"\\WORK", "c:r?adme.*", 1, 1, "C:\\WORK\\r?adme.*"},
        // Long names, wildcards after a backslash: the directory part in long form.
        qualify_case{"", "c:\\progra~1\\*.exe", 1, 1, "C:\\Program Files\\*.exe"},
        qualify_case{"", "work\\*.t?t", 1, 1, "C:\\WORK\\*.t?t"},
        // '/' separates like '\': the pattern's directory is the folder it names
        qualify_case{"", "work/*.t?t", 1, 1, "C:\\WORK\\*.t?t"},
        qualify_case{"", "work/*.t?t", 0, 1, "C:\\work\\*.t?t"},
        qualify_case{"", "c:/WORK/SUB/*", 1, 1, "C:\\WORK\\SUB\\*"},
        qualify_case{"\\WORK", "\\*.*", 1, 1, "C:\\*.*"},
        qualify_case{"\\WORK", "..\\WORK\\SUB\\*", 1, 1, "C:\\WORK\\SUB\\*"},
        // Short road with wildcards: just the full path.
        qualify_case{"\\WORK", "*.txt", 0, 1, "C:\\WORK\\*.txt"},
        // Quotes are removed; a doubled quote leaves one.
        qualify_case{"", "\"C:\\Program Files\"", 1, 1, "C:\\Program Files\\*.*"},
        qualify_case{"", "C:\\a\"\"b*", 0, 1, "C:\\a\"b*"},
        // A bad drive.
        qualify_case{"", "x:\\nowhere\\*.*", 1, 128, "x:\\nowhere\\*.*"},
        qualify_case{"", "x:\\nowhere\\*.*", 0, 128, "x:\\nowhere\\*.*"},
        qualify_case{"", "x:file", 1, 128, "x:file"},
        // A drive without long names takes the short road, where only 8.3 names are found.
        qualify_case{"", "D:\\SHORT.TXT", 1, 4, "D:\\SHORT.TXT"},
        qualify_case{"", "D:\\Long Name.txt", 1, 128, "D:\\Long Name.txt"},
        qualify_case{"", "C:\\Program Files", 0, 128, "C:\\Program Files"}));

TEST_F(QualifySpec, LongNameUseFollowsTheDriveAndTheSwitch) {
    qualify("C:\\*.*", 1);
    EXPECT_EQ(1, long_names_active);
    qualify("D:\\*.*", 1);
    EXPECT_EQ(0, long_names_active);
    qualify("C:\\*.*", 0);
    EXPECT_EQ(0, long_names_active);
    add_drive('C').volume_info_error = 0x7100;
    qualify("C:\\*.*", 1);
    EXPECT_EQ(0, long_names_active);
}

TEST_F(QualifySpec, OneBackslashWhetherTheLongFullPathKeepsItOrNot) {
    scripted_lfn_full_path_keeps_backslash(false);
    EXPECT_EQ("C:\\WORK\\*.txt", qualify("C:\\work\\*.txt", 1).text);
    EXPECT_EQ("C:\\*.txt", qualify("C:\\*.txt", 1).text);
}

TEST_F(QualifySpec, FailedFullPathLeavesTheQuoteFreeText) {
    scripted_fail_lfn_full_path(true);
    qualified q = qualify("\"C:\\WORK\\*.txt\"", 1);
    EXPECT_EQ(128, q.result);
    EXPECT_EQ("C:\\WORK\\*.txt", q.text);
    scripted_fail_full_path(true);
    q = qualify("\"C:\\WORK\"", 0);
    EXPECT_EQ(128, q.result);
    EXPECT_EQ("C:\\WORK", q.text);
}

TEST_F(QualifySpec, ClosesItsSearchAndFocusesTheDirectory) {
    scripted_clear_logs();
    qualify("C:\\WORK\\readme.txt", 1);
    qualify("\"C:\\WORK\"\\*.txt", 1);
    qualify("work/readme.txt", 1);
    qualify("*.txt", 1);
    qualify("d:x.txt", 1);
    qualify("C:\\*.*", 0);   // no long names asked: no volume question
    EXPECT_EQ(0, scripted_open_lfn_handles());
    EXPECT_EQ((std::vector<std::string>{"C:\\WORK\\", "C:\\WORK\\", "work/", ".", "d:."}), scripted_focus_paths());
}

TEST_F(QualifySpec, ResultThatWouldNotFitFails) {
    std::string deep = "C:";
    while (deep.size() < PATH_CAP - 4) deep += "\\d";
    add_dir(deep);
    qualified q = qualify(deep, 1);
    EXPECT_EQ(128, q.result);
    q = qualify(deep, 0);
    EXPECT_EQ(128, q.result);
}

}  // namespace
