// Plain names relative to C:'s current directory (what a shell expands `*` into): their
// long full path and the look-up that follows find the entry of the working directory as
// it is at the time, in the host's own spelling, links not followed.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "host/host_folder.h"
#include "scan/dos_dates_host.h"
#include "scan/dos_services.h"
#include "scan/drive_table_host.h"

namespace {

class WorkingDirectoryNames : public ::testing::Test {
protected:
    host_folder first, second;
    char saved[4096] = {};

    void SetUp() override {
        setenv("TZ", "UTC0", 1);
        tzset();
        reset_dos_date_cache();
        unsetenv("ZAVL_DRIVES");
        reload_host_drive_table();
        ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
        first.make_file("Some File.txt", "12345");
        first.make_dir("Sub");
        ASSERT_EQ(symlink("nowhere", first.at("link").c_str()), 0);
        second.make_file("Some File.txt", "123");
        ASSERT_EQ(chdir(first.path().c_str()), 0);
    }
    void TearDown() override { ASSERT_EQ(chdir(saved), 0); }

    static std::string dos_form(const std::string& host_path) {
        std::string text = "C:" + host_path;
        std::replace(text.begin(), text.end(), '/', '\\');
        return text;
    }

    // The long full path of a name and what the look-up of that path finds.
    struct answer {
        std::string path;
        bool found;
        uint32_t size;
        uint8_t attributes;
    };
    static answer qualify(const char* name) {
        char dest[PATH_CAP];
        EXPECT_EQ(lfn_full_path(name, dest), 0) << name;
        lfn_find_data data;
        uint16_t handle = lfn_find_first(dest, 0, 0xFF, &data);
        answer a{dest, handle != 0, handle ? data.size_low : 0, static_cast<uint8_t>(handle ? data.attributes : 0)};
        if (handle) lfn_find_close(handle);
        return a;
    }
};

TEST_F(WorkingDirectoryNames, PlainNamesAreTheWorkingDirectorysEntries) {
    answer file = qualify("Some File.txt");
    EXPECT_EQ(dos_form(first.at("Some File.txt")), file.path);
    EXPECT_TRUE(file.found);
    EXPECT_EQ(5u, file.size);
    EXPECT_EQ(ATTR_ARCHIVE, file.attributes & (ATTR_ARCHIVE | ATTR_DIRECTORY));

    answer other_case = qualify("some FILE.txt");   // the host's spelling comes back
    EXPECT_EQ(dos_form(first.at("Some File.txt")), other_case.path);
    EXPECT_TRUE(other_case.found);

    answer folder = qualify("C:Sub");
    EXPECT_EQ(dos_form(first.at("Sub")), folder.path);
    EXPECT_TRUE(folder.attributes & ATTR_DIRECTORY);

    answer link = qualify("link");   // a dangling link is an entry of its own
    EXPECT_TRUE(link.found);
    EXPECT_EQ(7u, link.size);
    EXPECT_FALSE(link.attributes & ATTR_DIRECTORY);

    answer missing = qualify("missing.txt");
    EXPECT_EQ(dos_form(first.at("missing.txt")), missing.path);
    EXPECT_FALSE(missing.found);
}

TEST_F(WorkingDirectoryNames, ANewWorkingDirectoryIsFollowedAtOnce) {
    EXPECT_EQ(5u, qualify("Some File.txt").size);
    ASSERT_EQ(chdir(second.path().c_str()), 0);
    answer moved = qualify("Some File.txt");
    EXPECT_EQ(dos_form(second.at("Some File.txt")), moved.path);
    EXPECT_EQ(3u, moved.size);
    EXPECT_FALSE(qualify("Sub").found);
    ASSERT_EQ(chdir(first.path().c_str()), 0);
    EXPECT_EQ(5u, qualify("Some File.txt").size);
}

}  // namespace
