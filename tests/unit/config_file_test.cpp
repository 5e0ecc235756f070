// Finding, writing and reading zavl.ini: the current directory before the file beside the
// program, the default file written when neither exists, and never over an existing one.
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "config_fixture.h"
#include "support/default_config_text.h"

namespace {

bool exists(const std::string& file) {
    struct stat info;
    return stat(file.c_str(), &info) == 0;
}

class ReadConfig : public ConfigTest {
protected:
    // The file beside the program, in a folder that does not exist yet.
    void use_user_file() {
        user_file_ = path("home/.config/zavl/zavl.ini");
        rt_strlcpy(program_ini_path, user_file_.c_str(), PATH_CAP);
    }
    std::string user_file_;
};

TEST_F(ReadConfig, AMissingFileIsWrittenBesideTheProgramByteForByte) {
    use_user_file();
    read_config();
    EXPECT_EQ(default_file_bytes(), read_bytes(user_file_));
    EXPECT_FALSE(exists(path("zavl.ini")));
    EXPECT_EQ("", captured().err);
    struct stat info;
    ASSERT_EQ(0, stat(path("home/.config/zavl").c_str(), &info));
    EXPECT_EQ(0700u, info.st_mode & 0777u);   // a private per-user folder
}

TEST_F(ReadConfig, TheWrittenFileIsReadBackWithTheBuiltInTables) {
    use_user_file();
    read_config();
    EXPECT_EQ(0, std::memcmp(&default_settings, &settings, sizeof settings));
    ASSERT_EQ(22, ext_color_count);
    for (int i = 0; i < 22; ++i) {
        EXPECT_STREQ(default_ext_colors[i].pattern, ext_colors[i].pattern) << i;
        EXPECT_EQ(default_ext_colors[i].attr, ext_colors[i].attr) << i;
    }
    EXPECT_STREQ(".1ST", ext_colors[0].pattern);
    EXPECT_STREQ(".TXT", ext_colors[21].pattern);
    ASSERT_EQ(20, tree_color_count);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(default_tree_colors[i], tree_colors[i]) << i;
}

// The values in force when the file is written (the environment variable's doing) are
// the values it holds: read back into fresh settings, every keyed field comes out again.
TEST_F(ReadConfig, TheWrittenFileReproducesTheSettingsInForce) {
    use_user_file();
    uint8_t value = 40;
    for (unsigned i = 0; i < config_line_count; ++i) {
        if (config_lines[i].key) *config_lines[i].field = value++;
    }
    settings.list_mode = LIST_FILES_ONLY;   // no key: stays out of the file
    settings_record in_force = settings;
    ASSERT_EQ(0, write_default_config(program_ini_path));
    settings = default_settings;
    ASSERT_EQ(0, read_config_file(program_ini_path));
    settings_record expected = in_force;
    expected.list_mode = default_settings.list_mode;
    EXPECT_EQ(0, std::memcmp(&expected, &settings, sizeof settings));
    std::string text = read_bytes(user_file_);
    EXPECT_NE(std::string::npos, text.find("\r\nucase=40     ; use upper-case for all names\r\n"));
    EXPECT_NE(std::string::npos, text.find("\r\ncolordefalt=66\r\n"));
}

TEST_F(ReadConfig, TheCurrentDirectoryComesFirst) {
    use_user_file();
    write_bytes(path("zavl.ini"), "ucase=1\r\n.Q=9\r\n");
    write_bytes(user_file_, "sort=3\r\n:5\r\n");
    read_config();
    EXPECT_EQ(1, settings.ucase);
    EXPECT_EQ(SORT_NAME, settings.sort);   // the per-user file is not read
    ASSERT_EQ(1, ext_color_count);
    EXPECT_STREQ(".Q", ext_colors[0].pattern);
    EXPECT_EQ(0, tree_color_count);
    EXPECT_EQ("sort=3\r\n:5\r\n", read_bytes(user_file_));
}

TEST_F(ReadConfig, TheFileBesideTheProgramIsReadWhenTheCurrentDirectoryHasNone) {
    use_user_file();
    write_bytes(user_file_, "sort=3\r\n:5\r\n");
    read_config();
    EXPECT_EQ(3, settings.sort);
    ASSERT_EQ(1, tree_color_count);
    EXPECT_EQ(5, tree_colors[0]);
    EXPECT_EQ(0, ext_color_count);   // the built-in colours reach the tables only by a file
    EXPECT_FALSE(exists(path("zavl.ini")));
}

TEST_F(ReadConfig, AnExistingFileIsNeverRewritten) {
    use_user_file();
    const std::string content = "; mine\r\nnot a setting\r\n";
    write_bytes(user_file_, content);
    read_config();
    EXPECT_EQ(content, read_bytes(user_file_));
    EXPECT_NE(0, write_default_config(user_file_.c_str()));   // not even when asked to
    EXPECT_EQ(content, read_bytes(user_file_));
    EXPECT_EQ(0, ext_color_count);
}

// DOS writes the file in the current directory then; the host writes none anywhere and
// runs on the built-in settings, without a message.
TEST_F(ReadConfig, WithoutAProgramPathTheFileIsWrittenInTheCurrentDirectoryOnDosOnly) {
    read_config();
    if (INI_MADE_HERE) {
        EXPECT_EQ(default_file_bytes(), read_bytes(path("zavl.ini")));
        EXPECT_EQ(22, ext_color_count);
        EXPECT_EQ(20, tree_color_count);
        return;
    }
    EXPECT_FALSE(exists(path("zavl.ini")));
    EXPECT_EQ("", captured().err);
    EXPECT_EQ(0, ext_color_count);
    EXPECT_EQ(0, tree_color_count);
}

TEST_F(ReadConfig, AFolderNamedLikeTheFileIsPassedOver) {
    use_user_file();
    std::filesystem::create_directory(path("zavl.ini"));
    write_bytes(user_file_, "sort=4\n");
    read_config();
    EXPECT_EQ(4, settings.sort);
}

// Whatever stands in the way is reported on standard error as perror would, and the run
// goes on with the settings it had and empty colour tables.
TEST_F(ReadConfig, AnUnwritablePlaceIsReportedAndTheRunGoesOn) {
    write_bytes(path("plain"), "a file, not a folder\n");
    std::string target = path("plain/zavl/zavl.ini");
    rt_strlcpy(program_ini_path, target.c_str(), PATH_CAP);
    settings.ucase = 1;   // as the environment variable left it
    read_config();
    EXPECT_EQ(target + ": Not a directory\n", captured().err);
    EXPECT_EQ("", captured().out);
    EXPECT_EQ(1, settings.ucase);
    EXPECT_EQ(0, ext_color_count);
    EXPECT_EQ(0, tree_color_count);
    EXPECT_FALSE(exists(path("zavl.ini")));
}

// What stands in place of the file is named for what it is, not as "File exists".
TEST_F(ReadConfig, AFolderInPlaceOfTheFileBesideTheProgramIsReportedNotReplaced) {
    use_user_file();
    std::filesystem::create_directories(user_file_);
    read_config();
    EXPECT_EQ(user_file_ + ": Is a directory\n", captured().err);
    EXPECT_TRUE(std::filesystem::is_directory(user_file_));
    EXPECT_EQ(0, ext_color_count);
}

}  // namespace
