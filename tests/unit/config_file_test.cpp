// Finding, writing and reading zavl.ini: the current directory before the file beside the
// program, the default file written when neither exists, and never over an existing one.
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "config_fixture.h"

namespace {

// The default file with the built-in settings, line by line as it must stand on disk.
const char* const default_file_lines[] = {
    "; Default configuration file for ZAVL32.EXE",
    "; This file was generated automatically by ZAVL, ",
    "; but it will not be over-written.  ",
    "; Edit this file as you desire to re-configure ZAVL.",
    "; ",
    "; Lines beginning with semicolons, and blank lines, are ignored",
    "",
    "ucase=0     ; use upper-case for all names",
    "sort=1      ; 0=ext, 1=name, 2=size, 3=date/time, 4=none",
    "reverse=0   ; reverse normal sort order",
    "clear=1     ; clear screen before display",
    "pause=1     ; pause on full screen",
    "format=2    ; output columns, 0=1, 1=2, 2=4, 3=6, 5=3",
    "minimize=0  ; minimize header/footer",
    "show_all=1  ; show S/H/R files",
    "dir_first=1 ; list directories only",
    "exec_only=0 ; show executables only (exe,com,bat,btm)",
    "horz=0      ; list files horizontally",
    "low_ascii=0",
    "color=1",
    "showSHRfiles=0  ; use diff attrib for S/H/R files",
    "ega_keep=0  ; switch to 50-line mode",
    "fdate_option=0  ; 0=LastWriteTime (default), 1=LastAccessTime, 2=CreationTime",
    "",
    "global display colors.",
    "All colors can be decimal or hex (preceded by 0x)",
    "colorlogo=19",
    "colornhead=2",
    "colorxhead=10",
    "colorframe=1",
    "colorattr=1",
    "colorsize=5",
    "colordate=12",
    "colortime=4",
    "colordir=9",
    "colorSHR=24",
    "colordefalt=6",
    "",
    "; assign colors to file extensions.",
    "; You can add your extensions here, limited to 200 extentions",
    "; Wildcards are supported!!",
    ".1ST=2", ".ARC=14", ".ASM=3", ".BAS=3", ".BAT=4", ".C=3", ".COM=12", ".CPP=3",
    ".DOC=2", ".EXE=12", ".H=13", ".HEX=13", ".HPP=3", ".INC=13", ".LIB=13", ".LST=10",
    ".MAP=5", ".ME=2", ".NOW=2", ".OBJ=13", ".PAS=3", ".TXT=2",
    "",
    "; assigned colors for levels in directory tree.",
    "; Each line defines an additional level, limit=20",
    ":3", ":4", ":5", ":6", ":7", ":8", ":9", ":10", ":3", ":4",
    ":5", ":6", ":7", ":8", ":9", ":10", ":3", ":4", ":5", ":6",
};

std::string default_file_bytes() {
    std::string all;
    for (const char* line : default_file_lines) all += std::string(line) + "\r\n";
    return all;
}

TEST(DefaultFileTable, Has86Lines) {
    EXPECT_EQ(86u, sizeof default_file_lines / sizeof default_file_lines[0]);
}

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
    for (const config_key& key : config_keys) *key.field = value++;
    settings.list_mode = 2;   // no key: stays out of the file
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
    EXPECT_EQ(1, settings.sort);   // the per-user file is not read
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

TEST_F(ReadConfig, WithoutAProgramPathTheFileIsWrittenInTheCurrentDirectory) {
    read_config();
    EXPECT_EQ(default_file_bytes(), read_bytes(path("zavl.ini")));
    EXPECT_EQ(22, ext_color_count);
    EXPECT_EQ(20, tree_color_count);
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

TEST_F(ReadConfig, AFolderInPlaceOfTheFileBesideTheProgramIsReportedNotReplaced) {
    use_user_file();
    std::filesystem::create_directories(user_file_);
    read_config();
    EXPECT_EQ(user_file_ + ": File exists\n", captured().err);
    EXPECT_TRUE(std::filesystem::is_directory(user_file_));
    EXPECT_EQ(0, ext_color_count);
}

}  // namespace
