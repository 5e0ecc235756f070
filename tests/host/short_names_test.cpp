// 8.3 aliases: FAT's basis names, distinct tails for collisions, the same answer however
// the directory lists its names.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "scan/short_names_host.h"

namespace {

std::map<std::string, std::string> aliases_of(std::vector<std::string> names) {
    std::vector<std::string> aliases = make_aliases(names);
    std::map<std::string, std::string> result;
    for (size_t i = 0; i < names.size(); ++i) result[names[i]] = aliases[i];
    return result;
}

TEST(ShortNames, BasisOfOneName) {
    struct row { const char* name; const char* alias; bool fits; };
    const row rows[] = {
        {"README.TXT", "README.TXT", true},
        {"readme.txt", "README.TXT", true},        // upper case is no change
        {"a", "A", true},
        {"makefile", "MAKEFILE", true},
        {"Makefile.am", "MAKEFILE.AM", true},
        {"longfilename.txt", "LONGFILE.TXT", false},
        {"archive.tar.gz", "ARCHIVE.GZ", false},   // the extension follows the last dot
        {"a.b.c", "A.C", false},
        {"name with blanks.doc", "NAMEWITH.DOC", false},
        {".bashrc", "BASHRC", false},              // leading dots dropped
        {"x+y=z.c", "X_Y_Z.C", false},             // unusable characters replaced
        {"caf\xC3\xA9.txt", "CAF_.TXT", false},    // one '_' per UTF-8 character
        {"notes.backup", "NOTES.BAC", false},
        {"ctl\x01.x", "CTL_.X", false},
        {"back\\slash", "BACK_SLA", false},
        {"...", "_", false},
    };
    for (const row& r : rows) {
        char alias[SHORT_NAME_CAP];
        EXPECT_EQ(alias_without_tail(r.name, alias), r.fits) << r.name;
        EXPECT_STREQ(alias, r.alias) << r.name;
    }
}

TEST(ShortNames, TailsForCutNamesAndCollisions) {
    std::map<std::string, std::string> got = aliases_of({
        "longfilename1.txt", "longfilename2.txt", "README.TXT", "readme.txt", "a.b.c",
        "LONGFI~1.TXT", "short.c", ".bashrc", "x",
    });
    EXPECT_EQ(got["README.TXT"], "README.TXT");
    EXPECT_EQ(got["readme.txt"], "README~1.TXT");    // the upper case twin came first
    EXPECT_EQ(got["LONGFI~1.TXT"], "LONGFI~1.TXT");  // a real 8.3 name keeps its name
    EXPECT_EQ(got["longfilename1.txt"], "LONGFI~2.TXT");
    EXPECT_EQ(got["longfilename2.txt"], "LONGFI~3.TXT");
    EXPECT_EQ(got["a.b.c"], "A~1.C");
    EXPECT_EQ(got["short.c"], "SHORT.C");
    EXPECT_EQ(got[".bashrc"], "BASHRC~1");
    EXPECT_EQ(got["x"], "X");
}

TEST(ShortNames, ManyNamesOfOneBasisStayDistinctAndShort) {
    std::vector<std::string> names;
    for (int i = 0; i < 2000; ++i) names.push_back("photograph_" + std::to_string(i) + ".jpeg");
    std::vector<std::string> aliases = make_aliases(names);
    std::set<std::string> distinct(aliases.begin(), aliases.end());
    EXPECT_EQ(distinct.size(), names.size());
    for (const std::string& alias : aliases) {
        size_t dot = alias.find('.');
        ASSERT_NE(dot, std::string::npos) << alias;
        EXPECT_LE(dot, 8u) << alias;
        EXPECT_EQ(alias.substr(dot), ".JPE") << alias;
        EXPECT_NE(alias.find('~'), std::string::npos) << alias;
    }
    EXPECT_EQ(std::count(aliases.begin(), aliases.end(), "PHOTOG~1.JPE"), 1);
    EXPECT_EQ(std::count(aliases.begin(), aliases.end(), "PHOTO~10.JPE"), 1);
    EXPECT_EQ(std::count(aliases.begin(), aliases.end(), "PHOT~100.JPE"), 1);
    EXPECT_EQ(std::count(aliases.begin(), aliases.end(), "PHO~1000.JPE"), 1);
}

TEST(ShortNames, StableWhateverTheListingOrder) {
    std::vector<std::string> names;
    for (int i = 0; i < 300; ++i) names.push_back("Document number " + std::to_string(i % 37) + "." +
                                                  std::to_string(i));
    std::map<std::string, std::string> first = aliases_of(names);
    std::mt19937 shuffle_engine(12345);
    for (int round = 0; round < 5; ++round) {
        std::shuffle(names.begin(), names.end(), shuffle_engine);
        EXPECT_EQ(aliases_of(names), first);
    }
}

}  // namespace
