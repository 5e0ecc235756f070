// A configuration test runs in a folder of its own (read_config looks in the current
// directory) with the settings, the tables and the argument lists as a new run has them.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/driver.h"
#include "run/run_values.h"
#include "settings/settings.h"
#include "config/config.h"
#include "rt/rt.h"
#include "support/exit_trap.h"

inline void reset_run_state() {
    settings = default_settings;
    ext_color_count = 0;
    tree_color_count = 0;
    rt_memset(ext_colors, 0, sizeof ext_colors);
    rt_memset(tree_colors, 0, sizeof tree_colors);
    exclude_spec_count = 0;
    while (target_spec_count) remove_target_spec(0);
    batch_before[0] = 0;
    batch_after[0] = 0;
    program_ini_path[0] = 0;
}

class ConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_run_state();
        char pattern[] = "/tmp/zavl-config-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        dir_ = pattern;
        old_cwd_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
        install_exit_trap();
    }
    void TearDown() override {
        remove_exit_trap();
        std::filesystem::current_path(old_cwd_);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
        reset_run_state();
    }

    std::string path(const std::string& name) const { return dir_ + "/" + name; }

    static void write_bytes(const std::string& file, const std::string& content) {
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        std::ofstream out(file, std::ios::binary);
        out << content;
    }

    static std::string read_bytes(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }

    // Writes content as a file of the test's folder and reads it as the configuration.
    void read_text(const std::string& content) {
        std::string file = path("given.ini");
        write_bytes(file, content);
        ASSERT_EQ(0, read_config_file(file.c_str()));
    }

    std::string dir_;
    std::filesystem::path old_cwd_;
};
