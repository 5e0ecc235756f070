// Text files of the host run-time: DOS line ends, control bytes escaped like names,
// regular files only, creation that never replaces a file, folders made on the way,
// and write failures that rt_close reports.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/host_folder.h"
#include "rt/rt.h"

namespace {

// Each test gets its own temporary folder and checks the rt_ file calls against it. Files are
// prepared and read back outside those calls, through the folder helper and a standard stream, so
// an error in rt_ reading cannot hide one in rt_ writing. Reading tests run write_bytes and then
// lines_of, which opens, reads to the end and closes; the others call the rt_ functions directly
// and look at results, error numbers and what is on disk.
class TextFiles : public ::testing::Test {
protected:
    std::string path(const std::string& name) const { return folder_.at(name); }
    void write_bytes(const std::string& name, const std::string& content) {
        folder_.make_file(name, content);
    }
    std::string read_bytes(const std::string& name) {
        std::ifstream in(path(name), std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }
    // Every line rt_read_line gives for the file, with a buffer of cap bytes.
    std::vector<std::string> lines_of(const std::string& name, size_t cap) {
        std::vector<std::string> lines;
        rt_file* file = rt_open_read(path(name).c_str());
        // ASSERT_NE would not compile here, since it returns without a value; the check is
        // therefore followed by an explicit return, before a null file is read.
        EXPECT_NE(nullptr, file);
        if (!file) return lines;
        // The pieces are taken as C strings, so a zero byte from the file shows in full only
        // because it arrives escaped.
        std::vector<char> buf(cap);
        while (rt_read_line(file, buf.data(), cap)) lines.emplace_back(buf.data());
        EXPECT_EQ(0, rt_close(file));
        return lines;
    }
    host_folder folder_;
};

TEST_F(TextFiles, LineEndsAndPiecesLikeFgets) {
    write_bytes("t", "ab\r\ncd\nlonger line\r\n\r\nlast");
    // A buffer of 6 holds 5 bytes and the terminator: "longer line" comes as "longe", "r lin",
    // "e\n". The pair \r\n counts as one \n, and a last line without an end gets none.
    std::vector<std::string> expected = {"ab\n", "cd\n", "longe", "r lin", "e\n", "\n", "last"};
    EXPECT_EQ(expected, lines_of("t", 6));
}

TEST_F(TextFiles, ControlBytesArriveEscaped) {
    // The length 17 keeps what follows the zero byte. The literal is split after \xC0 because the
    // f would otherwise be read as another hex digit.
    write_bytes("t", std::string("a\x1b[31mb\tc\rd\0e\xC0" "f\x7f\n", 17));
    std::vector<std::string> expected = {
        std::string("a\xC0\x5B[31mb\tc\xC0\x4D" "d\xC0\x40" "e\xC0\x80" "f\xC0\x3F\n")};
    EXPECT_EQ(expected, lines_of("t", 100));
}

TEST_F(TextFiles, AnEscapedPairIsNeverSplit) {
    write_bytes("t", "abc\x1b" "d\r");
    // Four bytes fit. After "abc" one is left, too few for the pair, so the piece ends early; the
    // same happens after the pair and "d". The \r at the end of the file is escaped too.
    std::vector<std::string> expected = {"abc", "\xC0\x5B" "d", "\xC0\x4D"};
    EXPECT_EQ(expected, lines_of("t", 5));
}

TEST_F(TextFiles, OnlyRegularFilesAreOpenedForReading) {
    std::filesystem::create_directory(path("folder"));
    EXPECT_EQ(nullptr, rt_open_read(path("folder").c_str()));
    EXPECT_EQ(EISDIR, rt_errno());
    ASSERT_EQ(0, mkfifo(path("pipe").c_str(), 0600));
    // A plain blocking open of a pipe for reading would hang here, as nothing has it open for
    // writing.
    EXPECT_EQ(nullptr, rt_open_read(path("pipe").c_str()));   // returns, does not wait
    EXPECT_STREQ("Not a regular file", rt_error_text());
    EXPECT_EQ(nullptr, rt_open_read("/dev/zero"));
    EXPECT_STREQ("Not a regular file", rt_error_text());
    EXPECT_EQ(nullptr, rt_open_read(path("absent").c_str()));
    EXPECT_EQ(ENOENT, rt_errno());
}

TEST_F(TextFiles, CreationNeverReplacesAFileAndWritesDosLineEnds) {
    rt_file* file = rt_open_create(path("new").c_str());
    ASSERT_NE(nullptr, file);
    rt_write_text(file, "one\ntwo\n");
    EXPECT_EQ(0, rt_close(file));
    EXPECT_EQ("one\r\ntwo\r\n", read_bytes("new"));
    EXPECT_EQ(nullptr, rt_open_create(path("new").c_str()));
    EXPECT_EQ(EEXIST, rt_errno());
    EXPECT_EQ("one\r\ntwo\r\n", read_bytes("new"));
    EXPECT_EQ(0, rt_remove(path("new").c_str()));
    EXPECT_FALSE(std::filesystem::exists(path("new")));
    EXPECT_EQ(ENOENT, rt_remove(path("new").c_str()));
}

// A host path (from '/') keeps a backslash as part of a folder's name (a home folder named
// DOMAIN\user); in the DOS form a backslash is a separator.
TEST_F(TextFiles, MissingFoldersAreMadePrivate) {
    std::string file = path("a/b\\c/zavl.ini");
    EXPECT_EQ(0, rt_make_parent_folders(file.c_str()));
    EXPECT_EQ(0, rt_make_parent_folders(file.c_str()));   // a second time changes nothing
    struct stat info;
    ASSERT_EQ(0, stat(path("a/b\\c").c_str(), &info));
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(0700u, info.st_mode & 0777u);
    EXPECT_FALSE(std::filesystem::exists(path("a/b\\c/zavl.ini")));
    EXPECT_FALSE(std::filesystem::exists(path("a/b/c")));

    std::filesystem::path was = std::filesystem::current_path();
    std::filesystem::current_path(path("a"));
    // The DOS path is relative, so the working directory, shared by the whole process, is moved
    // for this one call and put back.
    EXPECT_EQ(0, rt_make_parent_folders(".\\d\\e\\zavl.ini"));
    std::filesystem::current_path(was);
    ASSERT_EQ(0, stat(path("a/d/e").c_str(), &info));
    EXPECT_TRUE(S_ISDIR(info.st_mode));
}

TEST_F(TextFiles, AFailedWriteIsReportedByTheClose) {
    struct rlimit old_limit;
    ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &old_limit));
    struct rlimit small = old_limit;
    small.rlim_cur = 100;
    // By default this signal ends the process when a write passes the size limit; ignored, the
    // write fails with EFBIG instead.
    signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &small));
    rt_file* file = rt_open_create(path("big").c_str());
    ASSERT_NE(nullptr, file);
    // Each line takes 36 bytes with its \r\n, so 3,600 bytes go against a limit of 100.
    for (int i = 0; i < 100; ++i) rt_write_text(file, "a line of text that fills the file\n");
    int error = rt_close(file);
    setrlimit(RLIMIT_FSIZE, &old_limit);
    signal(SIGXFSZ, SIG_DFL);
    EXPECT_EQ(EFBIG, error);
    EXPECT_EQ(EFBIG, rt_errno());
}

}  // namespace
