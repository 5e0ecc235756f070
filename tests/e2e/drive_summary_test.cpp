// The drive summary of the real host: a mapped drive as SUBST with its folder.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"

namespace {

const std::vector<std::string> HEADINGS = {
    " ZAVL.EXE - Version 1.93",
    "*******************************************************************************",
    "                               Disk Drive Summary                              ",
    "===============================================================================",
    "Disk                       cluster  attribute   total size of  free space on      ",
    "Drive   Device Type         size    hex value     partition      partition        ",
    "----- -------------------  -------  ---------   -------------  -------------      ",
};

std::vector<std::string> drive_lines(const std::vector<std::string>& lines) {
    std::vector<std::string> drives;
    for (size_t i = HEADINGS.size(); i + 2 < lines.size(); ++i) drives.push_back(lines[i]);
    return drives;
}

TEST(DriveSummaryHost, MappedDriveIsSubstWithItsFolder) {
    e2e::temp_dir dir;
    e2e::make_dir(dir / "fix");
    std::string mapping = e2e::mapped_drive('T', dir / "fix", "FIXTURE", 32768, 1073741824, 536870912);
    e2e::run_result result = e2e::run({.args = {"-ki"}, .env = {{"ZAVL_DRIVES", mapping}}});
    ASSERT_EQ(result.exit_code, 0) << result.err;

    std::string dos_folder = "C:" + dir.path() + "\\fix";
    for (char& c : dos_folder)
        if (c == '/') c = '\\';
    std::string text = "SUBST => " + dos_folder;
    if (text.size() < 32) text.append(32 - text.size(), ' ');
    std::string expected = " t:   " + text + " 5000";

    std::vector<std::string> lines = e2e::lines_of(result.out);
    ASSERT_GE(lines.size(), HEADINGS.size() + 2) << result.out;
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + HEADINGS.size()), HEADINGS);
    std::vector<std::string> drives = drive_lines(lines);
    int found = 0;
    for (const std::string& line : drives) {
        if (line.substr(0, 3) == " t:") {
            EXPECT_EQ(line, expected);
            ++found;
        }
    }
    EXPECT_EQ(found, 1) << result.out;
}

}  // namespace
