// The host drive table: C: is the root, mapped drives from ZAVL_DRIVES with their
// overrides, automatic drives only for mounts that hold files.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <string>

#include "scan/drive_table_host.h"
#include "host/host_folder.h"

namespace {

// The look-up uses a small letter and must still find the drive, whose stored letter is a capital.
TEST(DriveTable, CIsTheHostRootAndComesFirst) {
    unsetenv("ZAVL_DRIVES");
    reload_host_drive_table();
    const host_drive* c = find_host_drive('c');
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->root, "/");
    EXPECT_FALSE(c->mapped);
    EXPECT_EQ(host_drive_table().front().letter, 'C');
    EXPECT_EQ(c->mount.mount_point, "/");
}

TEST(DriveTable, AutomaticDrivesHoldFilesOnly) {
    unsetenv("ZAVL_DRIVES");
    reload_host_drive_table();
    // Without mappings the automatic letters must run on from D: without a gap; the counter moves
    // on once for each drive checked.
    char expected = 'D';
    for (const host_drive& drive : host_drive_table()) {
        if (drive.letter == 'C') continue;
        EXPECT_EQ(drive.letter, expected++) << drive.root;
        EXPECT_NE(drive.mount.fs_type, "proc");
        EXPECT_NE(drive.mount.fs_type, "sysfs");
        EXPECT_NE(drive.mount.fs_type, "cgroup");
        EXPECT_NE(drive.mount.fs_type, "devpts");
        EXPECT_NE(drive.root.rfind("/proc", 0), 0u) << drive.root;
        EXPECT_NE(drive.root.rfind("/sys", 0), 0u) << drive.root;
        EXPECT_NE(drive.root.rfind("/dev", 0), 0u) << drive.root;
        EXPECT_EQ(drive.root, drive.mount.mount_point);
        struct stat st;
        ASSERT_EQ(stat(drive.root.c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
    }
}

TEST(DriveTable, MappedDriveWithOverrides) {
    host_folder folder;
    // The second folder's name holds a comma. The text after it, "dir", is no option, so it must
    // stay part of the folder instead of being cut off. The small letter u is looked up as U:
    // below.
    std::string value = "T=" + folder.path() + ",label=FIXTURE,cluster=32768,total=1073741824,"
                        "free=536870912;u=" + folder.path() + "/sub,dir";
    folder.make_dir("sub,dir");
    setenv("ZAVL_DRIVES", value.c_str(), 1);
    reload_host_drive_table();
    const host_drive* t = find_host_drive('t');
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->mapped);
    EXPECT_EQ(t->root, folder.path());
    EXPECT_TRUE(t->has_label);
    EXPECT_EQ(t->label, "FIXTURE");
    host_space space;
    // All three figures come from the mapping text, so they can be compared exactly on any
    // machine.
    ASSERT_TRUE(host_volume_space(*t, "", &space));
    EXPECT_EQ(space.cluster_bytes, 32768u);
    EXPECT_EQ(space.total_bytes, 1073741824u);
    EXPECT_EQ(space.free_bytes, 536870912u);
    std::string label;
    EXPECT_TRUE(host_volume_label(*t, "", &label));
    EXPECT_EQ(label, "FIXTURE");

    const host_drive* u = find_host_drive('U');
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->root, folder.path() + "/sub,dir");
    EXPECT_FALSE(u->has_label);
    // U: has no overrides, so its figures depend on the host's file system; only a cluster size
    // above zero can be expected.
    ASSERT_TRUE(host_volume_space(*u, "", &space));
    EXPECT_GT(space.cluster_bytes, 0u);
    unsetenv("ZAVL_DRIVES");
    reload_host_drive_table();
}

TEST(DriveTable, MappedLetterWinsOverAutomatic) {
    unsetenv("ZAVL_DRIVES");
    reload_host_drive_table();
    // One is taken off for C:, which is in the table but not automatic.
    size_t automatic = host_drive_table().size() - 1;
    if (automatic == 0) GTEST_SKIP() << "no automatic drive on this machine";
    host_folder folder;
    setenv("ZAVL_DRIVES", ("D=" + folder.path()).c_str(), 1);
    reload_host_drive_table();
    const host_drive* d = find_host_drive('D');
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->mapped);
    // The mapping adds a drive and replaces none. With three automatic drives the table grows from
    // C, D, E, F to C, D, E, F, G: three plus C: and the mapped D:.
    EXPECT_EQ(host_drive_table().size(), automatic + 2);
    const host_drive* e = find_host_drive('E');
    ASSERT_NE(e, nullptr);
    // The automatic drives give way and now begin at E:.
    EXPECT_FALSE(e->mapped);
    unsetenv("ZAVL_DRIVES");
    reload_host_drive_table();
}

TEST(DriveTable, MappingTextsThatAreIgnored) {
    // The second field is the number of mappings that survive parsing. An empty piece between
    // semicolons is passed over without losing its neighbours, and an option with a bad number
    // does not cost the drive itself.
    struct row { const char* text; size_t drives; };
    const row rows[] = {
        {"", 0},
        {"C=/tmp", 0},            // C: is always the host root
        {"T=relative/path", 0},   // folders are absolute
        {"TT=/tmp", 0},
        {"1=/tmp", 0},
        {"T=/tmp;;V=/", 2},
        {"T=/tmp,label=A,cluster=x", 1},
    };
    for (const row& r : rows) {
        EXPECT_EQ(parse_drive_mappings(r.text).size(), r.drives) << r.text;
    }
    // "b" is no option and so belongs to the folder, yet the options after it are still read.
    // has_total tells a total that was not given from one given as a number.
    std::vector<host_drive> parsed = parse_drive_mappings("T=/tmp/a,b,cluster=4096,label=X Y");
    ASSERT_EQ(parsed.size(), 1u);
    EXPECT_EQ(parsed[0].root, "/tmp/a,b");
    EXPECT_EQ(parsed[0].cluster_bytes, 4096u);
    EXPECT_EQ(parsed[0].label, "X Y");
    EXPECT_FALSE(parsed[0].has_total);
}

// The name is what follows the last slash or backslash, without its extension and in capitals,
// with _DRIVES added.
TEST(DriveTable, VariableIsNamedAfterTheProgram) {
    EXPECT_EQ(drives_variable_name("/usr/bin/zavl"), "ZAVL_DRIVES");
    EXPECT_EQ(drives_variable_name("ls"), "LS_DRIVES");
    EXPECT_EQ(drives_variable_name("C:\\TOOLS\\ZAVL.EXE"), "ZAVL_DRIVES");
}

// Both "/" and "/proc" lie above /proc/self, and the nearer mount must win. A path that does not
// exist gives null, although "/" would be a prefix of it too.
TEST(DriveTable, MountHoldingAFolder) {
    const host_mount* root = host_mount_holding("/");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->mount_point, "/");
    const host_mount* proc = host_mount_holding("/proc/self");
    ASSERT_NE(proc, nullptr);
    EXPECT_EQ(proc->fs_type, "proc");
    EXPECT_EQ(host_mount_holding("/no/such/folder/anywhere"), nullptr);
}

}  // namespace
