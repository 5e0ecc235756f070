// A whole run with the zavl.ini of the current directory: names on the screen take the
// colour of the first extension entry that matches, others colordefalt; the file's keys
// hold until the command line changes them.
#include <string>

#include "config_fixture.h"
#include "support/core_state.h"
#include "support/default_config_text.h"
#include "support/memory_screen.h"
#include "support/scripted_dos.h"
#include "support/scripted_startup.h"

namespace {

class ConfigColors : public ConfigTest {
protected:
    void SetUp() override {
        ConfigTest::SetUp();
        reset_core_state();
        scripted_dos_reset();
        add_drive('C').label = "WORK";
        for (const char* name : {"a.c", "b.cpp", "c.xyz", "d.txt", "noext", "f.cxx"})
            add_file(std::string("C:\\WORK\\") + name, 10);
        set_current_dir('C', "\\WORK");
        memory_screen_reset();
        scripted_startup = scripted_startup_state{};
    }
    void TearDown() override {
        scripted_startup = scripted_startup_state{};
        reset_core_state();
        ConfigTest::TearDown();
    }

    int run() {
        return exit_code_of([] { run_driver(); });
    }

    // The attribute of the first character of text on the screen, or -1 when it is not shown.
    static int attr_of(const std::string& text) {
        for (uint8_t row = 0; row < memory_screen_rows(); ++row) {
            for (uint8_t col = 0; col + text.size() <= memory_screen_columns(); ++col) {
                bool found = true;
                for (size_t i = 0; i < text.size() && found; ++i) {
                    uint8_t at = static_cast<uint8_t>(col + i);
                    found = memory_screen_cell(at, row).text == text.substr(i, 1);
                }
                if (found) return memory_screen_cell(col, row).attr;
            }
        }
        return -1;
    }
};

TEST_F(ConfigColors, NamesTakeTheFirstMatchingExtensionColour) {
    write_bytes(path("zavl.ini"), ".C*=14\r\n.CPP=3\r\n.TXT=0x1A\r\ncolordefalt=0x4E\r\n");
    ASSERT_EQ(0, run());
    EXPECT_EQ(14, attr_of("b.cpp"));    // .C* stands before .CPP
    EXPECT_EQ(14, attr_of("f.cxx"));
    EXPECT_EQ(0x1A, attr_of("d.txt"));
    EXPECT_EQ(0x4E, attr_of("a.c"));    // .C* needs a character after .C
    EXPECT_EQ(0x4E, attr_of("c.xyz"));  // no entry: colordefalt from the file
    EXPECT_EQ(0x4E, attr_of("noext"));
}

TEST_F(ConfigColors, TheWrittenDefaultFileColoursNamesByTheBuiltInTable) {
    std::string user_file = path("home/zavl/zavl.ini");
    scripted_startup.ini_path = user_file;
    ASSERT_EQ(0, run());
    EXPECT_EQ(default_file_bytes(), read_bytes(user_file));
    EXPECT_EQ(3, attr_of("a.c"));      // .C
    EXPECT_EQ(3, attr_of("b.cpp"));    // .CPP
    EXPECT_EQ(2, attr_of("d.txt"));    // .TXT
    EXPECT_EQ(6, attr_of("c.xyz"));    // colordefalt
}

TEST_F(ConfigColors, TheCommandLineActsAfterTheFile) {
    write_bytes(path("zavl.ini"), "color=0\r\nucase=1\r\n");
    scripted_startup.arguments = {"-k", "-u"};   // both toggled back
    ASSERT_EQ(0, run());
    EXPECT_EQ(1, settings.color);
    EXPECT_EQ(0, settings.ucase);
    EXPECT_NE(-1, attr_of("a.c"));     // shown on the screen in lower case
}

}  // namespace
