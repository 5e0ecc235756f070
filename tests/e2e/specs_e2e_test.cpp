// File specifications end to end: bad paths, groups, covered specifications, and a
// shell-expanded list of single files, in batch mode on a mapped drive.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/e2e_support.h"

namespace {

// Builds a small file tree in a temporary directory, maps it as drive T: through ZAVL_DRIVES, and
// compares the program's exact output and exit code. SetUp creates the folders before a test body
// adds files with make, and run then starts the program against them. Nothing carries over between
// tests, since each gets its own fixture.
class Specs : public ::testing::Test {
protected:
    void SetUp() override {
        e2e::make_dir(tmp / "cwd");
        e2e::make_dir(tmp / "config");
        e2e::make_dir(tmp / "drive");
    }

    void make(const std::string& rel) { e2e::make_file(tmp / ("drive/" + rel), 1); }

    e2e::run_result run(std::vector<std::string> args, const std::string& cwd = "") {
        e2e::run_options options;
        options.args = std::move(args);
        options.env["ZAVL_DRIVES"] =
            e2e::mapped_drive('T', tmp / "drive", "FIXTURE", 32768, 1073741824ull, 536870912ull);
        options.env["XDG_CONFIG_HOME"] = tmp / "config";
        options.env["HOME"] = tmp / "cwd";
        // The default directory lies outside the mapped drive, so a test that passes bare file
        // names must give the drive's folder as cwd.
        options.cwd = cwd.empty() ? tmp / "cwd" : cwd;
        return e2e::run(options);
    }

    e2e::temp_dir tmp;
};

TEST_F(Specs, BadDriveEndsWithCodeTwo) {
    e2e::run_result r = run({"x:\\nowhere\\*.*"});
    EXPECT_EQ(2, r.exit_code);
    EXPECT_EQ("path x:\\nowhere\\*.*: Invalid drive or path specified\n", r.out);
}

TEST_F(Specs, MissingSingleFileEndsWithCodeTwo) {
    e2e::run_result r = run({"-b", "T:\\missing.txt"});
    EXPECT_EQ(2, r.exit_code);
    EXPECT_EQ("path T:\\missing.txt: Invalid drive or path specified\n", r.out);
    r = run({"-b", "-l", "T:\\missing.txt"});   // the short-name road too
    EXPECT_EQ(2, r.exit_code);
    EXPECT_EQ("path T:\\missing.txt: Invalid drive or path specified\n", r.out);
}

TEST_F(Specs, PatternThatMatchesNothingIsNoError) {
    make("a.txt");
    // A wildcard may match nothing and still give code 0, unlike a missing plain name, which gives
    // code 2.
    e2e::run_result r = run({"-b", "T:\\*.zzz"});
    EXPECT_EQ(0, r.exit_code);
    EXPECT_EQ("", r.out);
}

TEST_F(Specs, OneExistingFileListsJustThatFile) {
    make("a.txt");
    make("b.txt");
    e2e::run_result r = run({"-b", "T:\\b.txt"});
    EXPECT_EQ(0, r.exit_code);
    EXPECT_EQ("b.txt\n", r.out);
}

TEST_F(Specs, GroupsOfOneDirectoryWithAnEmptyLineAfterEach) {
    make("a/b.txt");
    make("a/c/d.txt");
    make("a/e.txt");
    e2e::run_result r = run({"-b", "T:\\a\\e.txt", "T:\\a\\c\\d.txt", "T:\\a\\b.txt"});
    EXPECT_EQ(0, r.exit_code);
    // Output follows path order, not argument order: a\b.txt, a\c\d.txt, a\e.txt. The file from
    // a\c falls between the two from a, so these form separate groups.
    EXPECT_EQ("b.txt\n\nd.txt\n\ne.txt\n\n", r.out);
}

TEST_F(Specs, CoveredSpecificationListsEachFileOnce) {
    make("x.exe");
    make("y.txt");
    e2e::run_result r = run({"-b", "T:\\*.exe", "T:\\*.*"});
    EXPECT_EQ(0, r.exit_code);
    // x.exe matches both patterns but appears once. The closing empty line comes with several
    // specifications; a single one, as in the test above for b.txt, has none.
    EXPECT_EQ("x.exe\ny.txt\n\n", r.out);
}

TEST_F(Specs, ShellExpandedNamesInOneGroup) {
    std::vector<std::string> args = {"-b"};
    std::string expected;
    for (int i = 0; i < 300; ++i) {
        // Starting at 1000 keeps every number four digits wide, f1000 to f1299, so name order
        // equals creation order and expected can be built in the same loop.
        std::string name = "f" + std::to_string(1000 + i) + ".txt";
        make(name);
        args.push_back(name);
        expected += name + "\n";
    }
    args.push_back("f1000.txt");   // named twice, listed once
    e2e::run_result r = run(args, tmp / "drive");
    EXPECT_EQ(0, r.exit_code);
    // One empty line after all 300 names shows that they were listed as a single group.
    EXPECT_EQ(expected + "\n", r.out);
}

// Names that differ only in case (Alpha.txt and alpha.txt; a folder readme.TXT beside a
// file readme.Txt): a name given alone shows the alias the folder's listing shows, the
// name spelled as given comes before its case variants, and a path goes through the folder.
TEST_F(Specs, NamesDifferingOnlyInCase) {
    // These names can exist side by side only on a case-sensitive file system.
    make("alpha.txt");
    make("Alpha.txt");
    make("readme.Txt");
    make("readme.TXT/inner.txt");
    struct row { std::vector<std::string> args; const char* out; };
    // Alpha.txt is listed first of its pair and keeps alpha.txt as its alias, so the file
    // alpha.txt becomes alpha~1.txt. ALPHA.TXT matches neither spelling exactly and finds
    // Alpha.txt.
    const row rows[] = {
        {{"-b", "-l", "T:\\*.*"}, "readme.txt\nalpha.txt\nalpha~1.txt\nreadme~1.txt\n"},
        {{"-b", "-l", "T:\\alpha.txt"}, "alpha~1.txt\n"},
        {{"-b", "-l", "T:\\Alpha.txt"}, "alpha.txt\n"},
        {{"-b", "-l", "T:\\readme.Txt"}, "readme~1.txt\n"},
        {{"-b", "-l", "T:\\readme.Txt\\*.*"}, "inner.txt\n"},
        {{"-b", "T:\\alpha.txt"}, "alpha.txt\n"},
        {{"-b", "T:\\ALPHA.TXT"}, "Alpha.txt\n"},
        {{"-b", "T:\\readme.Txt"}, "readme.Txt\n"},
        {{"-b", "T:\\README~1.TXT"}, "readme.Txt\n"},
        {{"-b", "T:\\readme.Txt\\inner.txt"}, "inner.txt\n"},
        {{"-b", "T:\\README.TXT\\*.*"}, "inner.txt\n"},
    };
    for (const row& r : rows) {
        e2e::run_result result = run(r.args);
        EXPECT_EQ(0, result.exit_code) << r.args.back();
        EXPECT_EQ(r.out, result.out) << r.args.back();
    }
}

}  // namespace
