// Links named on the command line end to end: a specification that names a link to a
// folder lists or scans that folder under the path as given, in every form a user writes
// it; links that a listing or a scan meets stay entries of their own.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "e2e/e2e_support.h"

namespace {

class Links : public ::testing::Test {
protected:
    void SetUp() override {
        e2e::make_dir(tmp / "cwd");
        e2e::make_dir(tmp / "config");
        drive = tmp / "drive";
        const time_t day = e2e::utc_time(2021, 6, 1, 12, 0, 0);
        e2e::make_file(drive + "/real/a.txt", 1000, day);
        e2e::make_dir(drive + "/real/sub", day);
        make_link("..", "real/up");
        e2e::set_times(drive + "/real", day);
        make_link("real", "link");   // as long as the folder's name: the headers line up
        make_link("nowhere", "dang");
        make_link("loop", "loop");
        make_link("real/a.txt", "file");
    }
    void make_link(const std::string& target, const std::string& name) {
        ASSERT_EQ(0, symlink(target.c_str(), (drive + "/" + name).c_str()));
        e2e::set_times(drive + "/" + name, e2e::utc_time(2022, 2, 2, 2, 2, 2));
    }
    e2e::run_result run(const std::vector<std::string>& args, const std::string& cwd) {
        e2e::run_options options;
        options.args = args;
        options.env["ZAVL_DRIVES"] =
            e2e::mapped_drive('T', drive, "FIXTURE", 4096, 1073741824ull, 536870912ull);
        options.env["XDG_CONFIG_HOME"] = tmp / "config";
        options.env["HOME"] = tmp / "cwd";
        options.cwd = cwd;
        return e2e::run(options);
    }
    // The lines from the heading on (the title above it belongs to every screen); the free
    // space of a host disk (paths through C:) moves between two runs, so it is left out.
    static std::vector<std::string> from_heading(const std::string& out) {
        std::vector<std::string> lines = e2e::lines_of(out);
        size_t i = 0;
        while (i < lines.size() && lines[i].rfind("Directory of ", 0) != 0) ++i;
        std::vector<std::string> table(lines.begin() + static_cast<long>(i), lines.end());
        for (std::string& line : table) {
            size_t free_space = line.find("Free disk space = ");
            if (free_space != std::string::npos) line.resize(free_space);
        }
        return table;
    }
    e2e::temp_dir tmp;
    std::string drive;
};

// What the folder's own listing or tree shows, with the link's name where the path as
// given appears: the folder in the heading, the top node of the tree.
std::vector<std::string> as_link(std::vector<std::string> lines) {
    for (std::string& line : lines) {
        for (size_t at; (at = line.find("\\real\\")) != std::string::npos;) line.replace(at, 6, "\\link\\");
        if (line.rfind("real ", 0) == 0) line.replace(0, 4, "link");
    }
    return lines;
}

TEST_F(Links, ALinkToAFolderNamedInAnyFormShowsTheFolderUnderThePathAsGiven) {
    struct row {
        std::vector<std::string> link_args;
        std::vector<std::string> folder_args;   // the same run on the folder itself
        bool in_drive;                          // run in the drive's folder, else elsewhere
    };
    const std::string dos_drive = "C:" + drive;   // the host path in C: form, with slashes
    const std::vector<row> rows = {
        {{"-k1", "T:\\link"}, {"-k1", "T:\\real"}, false},
        {{"-k1", "T:\\link\\"}, {"-k1", "T:\\real\\"}, false},
        {{"-k1", "T:\\link\\*.*"}, {"-k1", "T:\\real\\*.*"}, false},
        {{"-k1", "link"}, {"-k1", "real"}, true},
        {{"-k1", "link/"}, {"-k1", "real/"}, true},
        {{"-k1", drive + "/link"}, {"-k1", drive + "/real"}, false},
        {{"-k1", dos_drive + "/link"}, {"-k1", dos_drive + "/real"}, false},
        {{"-k1l", "T:\\link"}, {"-k1l", "T:\\real"}, false},
        {{"-k1l", "link"}, {"-k1l", "real"}, true},
        {{"-kpd", "T:\\link"}, {"-kpd", "T:\\real"}, false},
        {{"-kpd", "link/"}, {"-kpd", "real/"}, true},
        {{"-kpdl", "T:\\link"}, {"-kpdl", "T:\\real"}, false},
    };
    for (const row& r : rows) {
        std::string cwd = r.in_drive ? drive : tmp / "cwd";
        e2e::run_result folder = run(r.folder_args, cwd);
        e2e::run_result link = run(r.link_args, cwd);
        std::string what = r.link_args[0] + " " + r.link_args[1];
        EXPECT_EQ(0, link.exit_code) << what;
        EXPECT_EQ("", link.err) << what;
        std::vector<std::string> want = as_link(from_heading(folder.out));
        ASSERT_GT(want.size(), 3u) << what << "\n" << folder.out;
        EXPECT_NE(want, from_heading(folder.out)) << what << ": the heading names the link";
        EXPECT_EQ(want, from_heading(link.out)) << what;
    }
}

TEST_F(Links, LinksInsideTheFolderStayEntriesOfTheirOwn) {
    e2e::run_result r = run({"-k1", "T:\\link"}, tmp / "cwd");
    std::vector<std::string> got = from_heading(r.out);
    ASSERT_GE(got.size(), 5u) << r.out;
    EXPECT_EQ("Directory of T:\\link\\" + std::string(30, ' ') + " Volume label is FIXTURE", got[0]);
    EXPECT_EQ("               _d___ Jun 01, 2021 12:00:00 [sub]", got[2]);
    EXPECT_EQ("         1,000 a____ Jun 01, 2021 12:00:00 a.txt ", got[3]);
    EXPECT_EQ("             2 a____ Feb 02, 2022 02:02:02 up ", got[4]);
    // The tree counts the inner link as a file of two bytes and never goes through it.
    r = run({"-kpd", "T:\\link"}, tmp / "cwd");
    EXPECT_EQ(0, r.exit_code);
    std::vector<std::string> tree = from_heading(r.out);
    ASSERT_GE(tree.size(), 9u) << r.out;
    EXPECT_EQ("link                            1,002\u2502     12,288          1,002\u2502        16,384", tree[7]);
    EXPECT_EQ("\u2514sub                                 \u2502                         0\u2502         4,096", tree[8]);
    EXPECT_EQ(0u, tree[9].rfind("\u2550", 0)) << "no other folder: " << tree[9];
}

TEST_F(Links, LinksToNothingOrToFilesNamedOnTheCommandLineAreTheLinks) {
    struct row {
        const char* name;
        const char* line;   // the link's line in one column
    };
    const row rows[] = {
        {"dang", "             7 a____ Feb 02, 2022 02:02:02 dang "},
        {"loop", "             4 a____ Feb 02, 2022 02:02:02 loop "},
        {"file", "            10 a____ Feb 02, 2022 02:02:02 file "},
    };
    for (const row& r : rows) {
        e2e::run_result result = run({"-k1", std::string("T:\\") + r.name}, tmp / "cwd");
        EXPECT_EQ(0, result.exit_code) << r.name;
        std::vector<std::string> lines = from_heading(result.out);
        ASSERT_GE(lines.size(), 3u) << result.out;
        EXPECT_EQ(r.line, lines[2]) << r.name;
        EXPECT_EQ(0u, lines[4].rfind("1 files totalling", 0)) << r.name << ": " << lines[4];
    }
    // The listing of the drive shows every link as the link itself.
    e2e::run_result all = run({"-b", "-kf", "T:\\*.*"}, tmp / "cwd");
    EXPECT_EQ("dang\nfile\nlink\nloop\n", all.out);
}

}  // namespace
