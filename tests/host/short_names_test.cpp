// 8.3 aliases: FAT's basis names, distinct tails for collisions, the same answer however
// the directory lists its names.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "scan/alias_tables_host.h"
#include "scan/short_names_host.h"

namespace {

// The tails as first made, one number after another from the one after the basis's last:
// slow (it walks past every taken tail of a shared cut prefix) but plainly right, so the
// fast way must give the same aliases.
std::vector<std::string> probed_aliases(const std::vector<std::string>& names) {
    std::vector<size_t> order(names.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return names[a] < names[b]; });
    std::vector<std::string> aliases(names.size()), bases(names.size());
    std::unordered_set<std::string> taken;
    std::vector<size_t> need_tail;
    for (size_t i : order) {
        char alias[SHORT_NAME_CAP];
        bool fits = alias_without_tail(names[i], alias);
        bases[i] = alias;
        if (fits && taken.insert(alias).second) aliases[i] = alias;
        else need_tail.push_back(i);
    }
    std::unordered_map<std::string, unsigned> next_tail;
    for (size_t i : need_tail) {
        size_t dot = bases[i].find('.');
        std::string primary = bases[i].substr(0, dot);
        std::string ext = dot == std::string::npos ? "" : bases[i].substr(dot);
        unsigned& number = next_tail.emplace(bases[i], 1).first->second;
        for (;; ++number) {
            std::string digits = std::to_string(number);
            std::string alias = primary.substr(0, 8 - std::min<size_t>(digits.size() + 1, 8)) + "~" + digits + ext;
            if (taken.insert(alias).second) {
                aliases[i] = alias;
                break;
            }
        }
        ++number;
    }
    return aliases;
}

std::map<std::string, std::string> aliases_of(std::vector<std::string> names) {
    std::vector<std::string> aliases = make_aliases(names);
    std::map<std::string, std::string> result;
    for (size_t i = 0; i < names.size(); ++i) result[names[i]] = aliases[i];
    return result;
}

// The aliases of names by name, checked against those of probing each number and for
// being distinct.
std::map<std::string, std::string> probed_and_distinct_aliases(const std::vector<std::string>& names) {
    std::vector<std::string> aliases = make_aliases(names);
    EXPECT_EQ(aliases, probed_aliases(names));
    std::set<std::string> distinct(aliases.begin(), aliases.end());
    EXPECT_EQ(distinct.size(), names.size());
    std::map<std::string, std::string> got;
    for (size_t i = 0; i < names.size(); ++i) got[names[i]] = aliases[i];
    return got;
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
        {"  a", "A", false},                       // leading blanks dropped
        {"a.t x", "A.TX", false},                  // blanks in the extension dropped
        {"\x80x.txt", "X.TXT", true},             // a stray continuation byte leaves nothing
        {"\xC3x", "_X", false},                   // a lead byte without its continuation
        {"\xFF.c", "_.C", false},
        {"abcdefgh\x80.txt", "ABCDEFGH.TXT", true},  // nothing but a continuation byte past 8
        {"abcdefgh\xC3\xA9", "ABCDEFGH", false},    // a ninth character, however long
        {"abcdefghij.k\xE2\x84\xAAl", "ABCDEFGH.K_L", false},
    };
    for (const row& r : rows) {
        char alias[SHORT_NAME_CAP];
        EXPECT_EQ(alias_without_tail(r.name, alias), r.fits) << r.name;
        EXPECT_STREQ(alias, r.alias) << r.name;
    }
}

// Every ASCII character but the blank and the dot: kept (in upper case) or replaced by '_'.
TEST(ShortNames, CharactersAnAliasCannotHold) {
    const std::string unusable = "\"*+,/:;<=>?[\\]|\x7F";
    for (int c = 1; c < 128; ++c) {
        if (c == ' ' || c == '.') continue;
        std::string name = std::string("a") + static_cast<char>(c) + "b";
        bool replaced = c < 0x20 || unusable.find(static_cast<char>(c)) != std::string::npos;
        char alias[SHORT_NAME_CAP];
        EXPECT_EQ(alias_without_tail(name, alias), !replaced) << c;
        char middle = replaced ? '_' : static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
        EXPECT_EQ(std::string(alias), std::string("A") + middle + "B") << c;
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

// Thousands of bases sharing their cut prefixes, upper case twins that come first, real
// 8.3 names that hold a tail the others must skip, runs that pass 9, 99 and 999 tails, short
// primaries and dots: the aliases are those of probing one number after another.
TEST(ShortNames, TailsOfSharedPrefixesAreThoseOfProbingEachNumber) {
    std::vector<std::string> names;
    for (int i = 0; i < 3000; ++i) names.push_back("file" + std::to_string(1000000 + i).substr(1) + ".txt");
    for (int i = 0; i < 150; ++i) names.push_back("File" + std::to_string(1000000 + i * 7).substr(1) + ".TXT");
    for (int i = 0; i < 120; ++i) names.push_back("file" + std::to_string(1000000 + i).substr(1) + ".text");
    for (int i = 0; i < 40; ++i) names.push_back("a.b" + std::to_string(i) + ".c");
    for (int i = 0; i < 30; ++i) names.push_back("x y " + std::to_string(i));
    for (const char* real : {"FILE00~5.TXT", "FILE0~12.TXT", "FILE~123.TXT", "FIL~1500.TXT", "A~3.C", "XY~2"})
        names.push_back(real);
    std::map<std::string, std::string> got = probed_and_distinct_aliases(names);
    struct row { const char* name; const char* alias; };
    const row rows[] = {   // as the tails were first made
        {"File000000.TXT", "FILE00~1.TXT"}, {"File000028.TXT", "FILE00~6.TXT"},
        {"File000070.TXT", "FILE0~13.TXT"}, {"File001043.TXT", "FILE~153.TXT"},
        {"file000000.txt", "FILE~154.TXT"}, {"file000873.txt", "FIL~1027.TXT"},
        {"file002999.txt", "FIL~3154.TXT"}, {"FILE~123.TXT", "FILE~123.TXT"},
        {"file000119.text", "FILE~120.TEX"}, {"a.b3.c", "A~25.C"}, {"a.b39.c", "A~35.C"},
    };
    for (const row& r : rows) EXPECT_EQ(got[r.name], r.alias) << r.name;
}

// Random names over a few letters, digits, dots and blanks collide in every way there is.
TEST(ShortNames, TailsOfRandomNamesAreThoseOfProbingEachNumber) {
    std::mt19937 engine(2024);
    const std::string alphabet = "aAbB0123~. _";
    for (int round = 0; round < 20; ++round) {
        std::set<std::string> unique;
        while (unique.size() < 1500) {
            std::string name;
            size_t length = 1 + engine() % 13;
            for (size_t i = 0; i < length; ++i) name.push_back(alphabet[engine() % alphabet.size()]);
            if (name != "." && name != "..") unique.insert(name);
        }
        std::vector<std::string> names(unique.begin(), unique.end());
        std::shuffle(names.begin(), names.end(), engine);
        ASSERT_EQ(make_aliases(names), probed_aliases(names)) << "round " << round;
    }
}

// Long lists (sorted by their first bytes, then the rest) of names that share more than
// those bytes, 8.3 names that collide in every case variant (the first in byte order keeps
// its name), names with bytes above 0x7F: the aliases are those of probing each number.
TEST(ShortNames, NamesSharingLongPrefixesAndCaseVariants) {
    std::vector<std::string> names;
    for (int i = 0; i < 700; ++i) {
        std::string number = std::to_string(i);
        names.push_back("a_very_long_common_prefix_" + number + ".data");
        if (i % 3 == 0) names.push_back("A_VERY_LONG_COMMON_PREFIX_" + number + ".data");
        if (i % 5 == 0) names.push_back("a_very_long_common_prefix_" + number + ".DATA");
        if (i % 7 == 0) names.push_back("\xC3\xA9t\xC3\xA9_" + number + ".txt");
    }
    for (int i = 0; i < 300; ++i) {
        std::string number = std::to_string(1000 + i).substr(1);
        for (const char* stem : {"abc", "ABC", "Abc", "aBC"}) {
            if (i < 10 || (i + stem[0] + stem[1]) % 4 != 0) names.push_back(stem + number + ".c");
        }
    }
    std::mt19937 engine(77);
    std::shuffle(names.begin(), names.end(), engine);
    std::map<std::string, std::string> got = probed_and_distinct_aliases(names);
    EXPECT_EQ(got["ABC001.c"], "ABC001.C");       // "ABC" sorts before "Abc", "aBC" and "abc"
    EXPECT_EQ(got["Abc001.c"], "ABC001~1.C");
    EXPECT_EQ(got["aBC001.c"], "ABC001~2.C");
    EXPECT_EQ(got["abc001.c"], "ABC001~3.C");
}

// The table's index: the names equal regardless of case in byte order, the owner of an
// alias, and the exact name's alias.
TEST(ShortNames, TableFindsCaseVariantsAndAliasOwners) {
    alias_table table;
    table.names = {"readme.Txt", "alpha.txt", "README.txt", "Alpha.txt", "Longer name.txt", "\xE2\x84\xAA" "ey"};
    ASSERT_EQ(table.aliases(), make_aliases(table.names));
    std::vector<std::string> variants;
    for (size_t i : table.case_variants("ALPHA.TXT")) variants.push_back(table.names[i]);
    EXPECT_EQ(variants, (std::vector<std::string>{"Alpha.txt", "alpha.txt"}));
    variants.clear();
    for (size_t i : table.case_variants("readme.txt")) variants.push_back(table.names[i]);
    EXPECT_EQ(variants, (std::vector<std::string>{"README.txt", "readme.Txt"}));
    EXPECT_TRUE(table.case_variants("alpha.tx").empty());
    // The first of them alone, wherever it stands in the table.
    for (const char* name : {"ALPHA.TXT", "readme.txt", "README.TXT", "key", "Longer Name.TXT"}) {
        std::vector<size_t> all = table.case_variants(name);
        ASSERT_FALSE(all.empty()) << name;
        EXPECT_EQ(table.first_case_variant(name), all.front()) << name;
    }
    EXPECT_EQ(table.first_case_variant("alpha.tx"), folded_index::NO_MATCH);
    ASSERT_NE(table.alias_owner("longer~1.TXT"), NO_ALIAS_OWNER);
    EXPECT_EQ(table.names[table.alias_owner("longer~1.TXT")], "Longer name.txt");
    EXPECT_EQ(table.names[table.alias_owner("alpha~1.txt")], "alpha.txt");
    EXPECT_EQ(table.alias_owner("Longer name.txt"), NO_ALIAS_OWNER);
    // U+212A KELVIN SIGN is a capital K regardless of case.
    EXPECT_EQ(table.case_variants("KEY").size(), 1u);
    ASSERT_NE(table.alias_of("alpha.txt"), nullptr);
    EXPECT_EQ(*table.alias_of("alpha.txt"), "ALPHA~1.TXT");
    EXPECT_EQ(*table.alias_of("Alpha.txt"), "ALPHA.TXT");
    EXPECT_EQ(table.alias_of("ALPHA.TXT"), nullptr);
}

}  // namespace
