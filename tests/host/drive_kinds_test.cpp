// The host binding of the drive summary's DOS internals: each host drive's kind, word
// and SUBST folder, and the directory-structure entries, CD-ROM list and SUBST query
// built from the host drive table.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "drives/dos_internals.h"
#include "drives/drive_kind_host.h"
#include "host/host_folder.h"
#include "scan/drive_table_host.h"

namespace {

// Fills in a drive by hand, so a file system can be classified without being mounted on the
// machine. The mount root is "/", meaning the whole file system is shown; tests of mapped drives
// and bind mounts change the fields they need afterwards.
host_drive automatic_drive(char letter, const std::string& fs_type) {
    host_drive drive;
    drive.letter = letter;
    drive.root = "/media/x";
    drive.mount.mount_point = "/media/x";
    drive.mount.mount_root = "/";
    drive.mount.fs_type = fs_type;
    drive.mount.dev_major = 4242;   // no real drive shares this device
    return drive;
}

// The table is reloaded without mappings first, so a setting from the caller's environment cannot
// add drives to the one the description may consult.
TEST(HostDriveKinds, KindAndWordByFileSystem) {
    unsetenv("ZAVL_DRIVES");
    reload_host_drive_table();
    struct kind_case {
        const char* fs_type;
        host_drive_kind kind;
        // 0xC000 is 0x4000 with 0x8000 added, and both CD-ROM and network drives have it. The word
        // alone cannot tell these two apart, which is why the kind is checked beside it.
        uint16_t attributes;
    } cases[] = {
        {"ext4", host_drive_kind::local, 0x4000},
        {"vfat", host_drive_kind::local, 0x4000},
        {"tmpfs", host_drive_kind::local, 0x4000},
        {"iso9660", host_drive_kind::cdrom, 0xC000},
        {"udf", host_drive_kind::cdrom, 0xC000},
        {"nfs", host_drive_kind::network, 0xC000},
        {"nfs4", host_drive_kind::network, 0xC000},
        {"cifs", host_drive_kind::network, 0xC000},
        {"smb3", host_drive_kind::network, 0xC000},
        {"smbfs", host_drive_kind::network, 0xC000},
        {"fuse.sshfs", host_drive_kind::network, 0xC000},
        {"9p", host_drive_kind::network, 0xC000},
        {"ceph", host_drive_kind::network, 0xC000},
        {"fuse.other", host_drive_kind::local, 0x4000},
    };
    for (const kind_case& c : cases) {
        SCOPED_TRACE(c.fs_type);
        host_drive_facts facts = describe_host_drive(automatic_drive('E', c.fs_type));
        EXPECT_EQ(facts.kind, c.kind);
        EXPECT_EQ(facts.attributes, c.attributes);
        EXPECT_EQ(facts.subst_folder, "");
    }
}

// Being mapped outweighs the file system: ext4 alone gives local and 0x4000, while the mapped
// drive gives subst and 0x5000, which is 0x4000 with 0x1000 added.
TEST(HostDriveKinds, MappedDriveIsSubstWithItsFolderInDosForm) {
    host_drive drive = automatic_drive('T', "ext4");
    drive.mapped = true;
    drive.root = "/tmp/fix/a b";
    host_drive_facts facts = describe_host_drive(drive);
    EXPECT_EQ(facts.kind, host_drive_kind::subst);
    EXPECT_EQ(facts.attributes, 0x5000);
    EXPECT_EQ(facts.subst_folder, "C:\\tmp\\fix\\a b");
}

// The host root keeps its final backslash, while deeper folders end without one.
TEST(HostDriveKinds, DosForm) {
    EXPECT_EQ(dos_form_of("/"), "C:\\");
    EXPECT_EQ(dos_form_of("/home/me/src"), "C:\\home\\me\\src");
    EXPECT_EQ(dos_form_of("/tmp/bell\a"), "C:\\tmp\\bell\xC0" "G");   // BEL escaped: 0xC0, 0x07 ^ 0x40
}

TEST(HostDriveKinds, BindMountOfASubfolderIsSubst) {
    unsetenv("ZAVL_DRIVES");
    reload_host_drive_table();
    const host_drive* c = find_host_drive('C');
    ASSERT_NE(c, nullptr);
    // A second mount of C:'s file system showing one of its folders.
    host_drive drive = automatic_drive('E', c->mount.fs_type);
    // The device numbers tie the two mounts together. Changing only the major number further down
    // is enough to turn the same drive from subst back to local.
    drive.mount.dev_major = c->mount.dev_major;
    drive.mount.dev_minor = c->mount.dev_minor;
    // C:'s own mount may show a subfolder of its file system. With a mount root of "/@" the new
    // one becomes "/@/srv/data", and the expected folder is still C:\srv\data, so C:'s part has to
    // be taken off. For "/" the prefix is empty, which avoids a double slash.
    std::string source_root = c->mount.mount_root == "/" ? "" : c->mount.mount_root;
    drive.mount.mount_root = source_root + "/srv/data";
    host_drive_facts facts = describe_host_drive(drive);
    EXPECT_EQ(facts.kind, host_drive_kind::subst);
    EXPECT_EQ(facts.attributes, 0x5000);
    EXPECT_EQ(facts.subst_folder, "C:\\srv\\data");

    // A subfolder of a file system no drive shows (a subvolume) is a drive of its own.
    drive.mount.dev_major = 4242;
    facts = describe_host_drive(drive);
    EXPECT_EQ(facts.kind, host_drive_kind::local);
    EXPECT_EQ(facts.subst_folder, "");
}

TEST(HostDriveKinds, EntriesCdListAndSubstQueryFromTheDriveTable) {
    host_folder folder;
    std::string value = "T=" + folder.path() + ",label=FIXTURE,cluster=32768";
    setenv("ZAVL_DRIVES", value.c_str(), 1);
    reload_host_drive_table();

    // cds_entry counts drives from 0, so C: is 2 and T: is 19; query_subst counts from 1, so they
    // are 3 and 20.
    cds_record entry;
    ASSERT_EQ(cds_entry(2, &entry), 0);
    EXPECT_STREQ(entry.path, "C:\\");
    EXPECT_EQ(entry.attributes, describe_host_drive(*find_host_drive('C')).attributes);

    std::string dos_folder = dos_form_of(folder.path());
    ASSERT_EQ(cds_entry('T' - 'A', &entry), 0);
    // The entry has a fixed size: a longer folder is cut to leave room for the terminating zero,
    // while query_subst below gives it whole if the buffer allows.
    EXPECT_EQ(std::string(entry.path), dos_folder.substr(0, CDS_PATH_CAP - 1));
    EXPECT_EQ(entry.attributes, 0x5000);
    char path[512] = "untouched";
    ASSERT_EQ(query_subst('T' - 'A' + 1, path, sizeof path), 0);
    EXPECT_EQ(std::string(path), dos_folder);
    // Eight bytes hold seven characters and the terminator. A short buffer cuts the answer but the
    // call still reports success.
    char small[8];
    ASSERT_EQ(query_subst('T' - 'A' + 1, small, sizeof small), 0);
    EXPECT_EQ(std::string(small), dos_folder.substr(0, 7));

    EXPECT_NE(query_subst(3, path, sizeof path), 0);   // C: is no SUBST
    EXPECT_NE(cds_entry(DRIVE_LETTER_COUNT, &entry), 0);

    // Letters without a drive have an entry that is not in use.
    for (uint8_t d = 0; d < DRIVE_LETTER_COUNT; ++d) {
        char letter = static_cast<char>('A' + d);
        if (find_host_drive(letter)) continue;
        ASSERT_EQ(cds_entry(d, &entry), 0);
        // An unused letter still gets its root as path, so only the zero attribute word shows that
        // there is no drive.
        EXPECT_EQ(entry.path, std::string(1, letter) + ":\\");
        EXPECT_EQ(entry.attributes, 0);
    }

    // The CD-ROM list holds exactly the drives of optical-disc file systems.
    EXPECT_GE(cd_extension_version() >> 8, 2);
    // Zeroed because the loop below takes zero as an unused place; the values count from A: as 0.
    uint8_t list[DRIVE_LETTER_COUNT] = {};
    cd_drive_list(list);
    std::string listed, expected;
    for (uint8_t v : list)
        if (v) listed += static_cast<char>('A' + v);
    // Built in table order and compared as one string, so the list must agree in its order as well
    // as in its letters.
    for (const host_drive& drive : host_drive_table())
        if (is_cdrom_file_system(drive.mount.fs_type) && !drive.mapped) expected += drive.letter;
    EXPECT_EQ(listed, expected);

    unsetenv("ZAVL_DRIVES");
    reload_host_drive_table();
}

}  // namespace
