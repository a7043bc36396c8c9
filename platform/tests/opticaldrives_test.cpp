/*
 * Exercises optical drive lists from three sources: a fake changed by hand, a watched JSON file,
 * and udev. The first two are held to one contract: a change makes a descriptor readable,
 * TakeChanges clears it and says whether there was anything, and Drives gives the present state.
 * The list and each subscription have separate descriptors, so one reader taking its notice leaves
 * the others theirs. Further tests cover the lookup by name, the registry that picks the list in
 * use, and the decoding of mount table and udev texts.
 */
#include <gtest/gtest.h>
#include <poll.h>

#include <filesystem>
#include <fstream>

#include "Platform.OpticalDrives.h"
#include "Platform.OpticalDrivesFake.h"
#include "zv_test_support.h"

namespace zv::platform {
namespace {

// A timeout of 0 makes poll answer for this moment without waiting. The event bits are tested too,
// since poll also returns 1 for an error or a hang-up alone.
bool Readable(int fd) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, 0) == 1 && (p.revents & POLLIN);
}

TEST(FakeOpticalDrives, EveryChangeWakesTheDescriptorUntilTaken) {
  ThxFakeOpticalDriveList list;
  EXPECT_TRUE(list.Drives().empty());
  EXPECT_FALSE(Readable(list.ChangeFd()));

  list.AddDrive("/dev/sr0", "DVD-RW");
  EXPECT_TRUE(Readable(list.ChangeFd()));
  EXPECT_TRUE(list.TakeChanges());
  EXPECT_FALSE(Readable(list.ChangeFd()));
  EXPECT_FALSE(list.TakeChanges());

  list.InsertDisc("/dev/sr0", "SUNDAY", "/media/SUNDAY");
  EXPECT_TRUE(list.TakeChanges());
  ASSERT_EQ(list.Drives().size(), 1u);
  EXPECT_EQ(list.Drives()[0], (ThxOpticalDrive{"/dev/sr0", "DVD-RW", true, "SUNDAY", "/media/SUNDAY"}));

  list.EjectDisc("/dev/sr0");
  EXPECT_TRUE(list.TakeChanges());
  // Ejecting clears the label and the mount path along with the flag, while the drive keeps its
  // node and name.
  EXPECT_EQ(list.Drives()[0], (ThxOpticalDrive{"/dev/sr0", "DVD-RW", false, "", ""}));

  list.RemoveDrive("/dev/sr0");
  EXPECT_TRUE(list.TakeChanges());
  EXPECT_TRUE(list.Drives().empty());
}

TEST(FakeOpticalDrives, EverySubscriptionSeesEveryNoticeAndALateMountIsOne) {
  ThxFakeOpticalDriveList list;
  auto first = list.Subscribe();
  auto second = list.Subscribe();
  list.AddDrive("/dev/sr0", "DVD-RW");
  list.InsertDisc("/dev/sr0", "SUNDAY");
  EXPECT_TRUE(list.TakeChanges());  // the shell's own
  EXPECT_TRUE(Readable(first->Fd()));
  // Adding the drive and inserting the disc are two changes, yet one call takes both and the next
  // finds nothing. A reader must therefore look at Drives again and not count notices.
  EXPECT_TRUE(first->TakeChanges());
  EXPECT_FALSE(first->TakeChanges());
  EXPECT_TRUE(second->TakeChanges());  // not drained by the first
  list.MountDisc("/dev/sr0", "/media/SUNDAY");
  EXPECT_TRUE(second->TakeChanges());
  EXPECT_TRUE(first->TakeChanges());
  EXPECT_EQ(list.Drives()[0].MountPath, "/media/SUNDAY");
  list.MountDisc("/dev/sr9", "/x");  // no such drive: no notice
  EXPECT_FALSE(first->TakeChanges());
  // A subscription may end while the list lives on, and later changes still reach the remaining
  // one.
  second.reset();
  list.EjectDisc("/dev/sr0");
  EXPECT_TRUE(first->TakeChanges());
}

TEST(FakeOpticalDrives, ADriveIsFoundByItsNodeOrItsNameInAnyCase) {
  ThxFakeOpticalDriveList list;
  list.AddDrive("/dev/sr0", "A");
  list.AddDrive("/dev/sr1", "B");
  ThxOpticalDrive found;
  for (const char* name : {"sr1", "SR1", "/dev/sr1"}) {
    ASSERT_TRUE(FindOpticalDrive(list, name, found)) << name;
    EXPECT_EQ(found.Name, "B");
  }
  EXPECT_FALSE(FindOpticalDrive(list, "sr2", found));
  EXPECT_FALSE(FindOpticalDrive(list, "", found));
  list.SetFailing(true);
  // The lookup turns a list that raises into "not found". The drive sr0 was added, so only the
  // failure explains the false.
  EXPECT_FALSE(FindOpticalDrive(list, "sr0", found));
  EXPECT_EQ(OpticalDriveName("/dev/sr0"), "sr0");
}

TEST(FakeOpticalDrives, AFailingListRaisesWithItsReason) {
  ThxFakeOpticalDriveList list;
  list.SetFailing(true);
  EXPECT_THROW(list.Drives(), std::runtime_error);
  list.SetFailing(false);
  EXPECT_NO_THROW(list.Drives());
}

TEST(OpticalDriveRegistry, TheRegisteredListIsTheOneAskedAndTheSystemsComesBackWithout) {
  auto fake = std::make_shared<ThxFakeOpticalDriveList>();
  RegisterOpticalDriveList(fake);
  EXPECT_EQ(GetOpticalDriveList(), fake);
  // Passing nullptr also keeps this fake from answering in tests that run later in the same
  // process.
  RegisterOpticalDriveList(nullptr);
  EXPECT_NE(GetOpticalDriveList(), fake);
}

// A drive list file: its drives in node order, a disc where a label or a
// mount is given, and no change waiting at the start.
TEST(OpticalDriveFile, TheFilesDrivesWithTheirDiscs) {
  test::TempDir dir;
  const std::string file = dir.file("drives.json");
  // The file names sr1, sr0, sr2 and the list sorts them. Whether a disc is present depends on the
  // field being there and not on its text: sr2 has an empty label and counts as loaded, sr0 has
  // neither label nor mount and counts as empty.
  std::ofstream(file) << R"({"drives": [{"node": "/dev/sr1", "name": "B", "label": "SUNDAY", "mount": "/m/s"},
                                        {"node": "/dev/sr0", "name": "A"}, {"node": "/dev/sr2", "label": ""}]})";
  std::shared_ptr<IhxOpticalDriveList> list = CreateOpticalDriveListFromFile(file);
  const std::vector<ThxOpticalDrive> drives = list->Drives();
  ASSERT_EQ(drives.size(), 3u);
  EXPECT_EQ(drives[0], (ThxOpticalDrive{"/dev/sr0", "A", false, "", ""}));
  EXPECT_EQ(drives[1], (ThxOpticalDrive{"/dev/sr1", "B", true, "SUNDAY", "/m/s"}));
  EXPECT_EQ(drives[2], (ThxOpticalDrive{"/dev/sr2", "", true, "", ""}));
  EXPECT_FALSE(list->TakeChanges());
}

// A file that cannot be read raises, naming the file and what is wrong.
TEST(OpticalDriveFile, AFaultyFileRaisesWithItsReason) {
  test::TempDir dir;
  struct Case {
    const char* Text;
    const char* Reason;
  };
  // The faults move inward: text that does not parse, a top level that is no object, "drives" that
  // is no list, an entry that is no object, a missing node and a node that is no text.
  for (const Case& c : {Case{"{", "parse"}, Case{"[]", "no \"drives\" list"}, Case{R"({"drives": {}})", "no \"drives\""},
                        Case{R"({"drives": [1]})", "not an object"}, Case{R"({"drives": [{"name": "A"}]})", "no \"node\""},
                        Case{R"({"drives": [{"node": 7}]})", "not a text"}}) {
    const std::string file = dir.file("drives.json");
    std::ofstream(file, std::ios::trunc) << c.Text;
    try {
      CreateOpticalDriveListFromFile(file);
      // ADD_FAILURE lets the remaining cases run, where FAIL would leave the test.
      ADD_FAILURE() << c.Text;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.Reason), std::string::npos) << e.what();
    }
  }
  // A missing file raises too and is not taken for a list without drives.
  EXPECT_THROW(CreateOpticalDriveListFromFile(dir.file("none.json")), std::runtime_error);
}

// Readable within a generous bound: the file's watch runs on its own thread.
bool ReadableSoon(int fd) {
  // poll returns as soon as the descriptor is readable, so the 20 seconds are spent only when no
  // notice comes.
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, 20000) == 1 && (p.revents & POLLIN);
}

// The file written again, or another renamed over it, is read again and
// told to every subscription; a file that no longer reads makes the list
// raise until it reads again.
TEST(OpticalDriveFile, TheFileWrittenAgainIsReadAgainAndTold) {
  test::TempDir dir;
  const std::string file = dir.file("drives.json");
  std::ofstream(file) << R"({"drives": [{"node": "/dev/sr0", "name": "A"}]})";
  std::shared_ptr<IhxOpticalDriveList> list = CreateOpticalDriveListFromFile(file);
  auto other = list->Subscribe();
  std::ofstream(dir.file("next.json")) << R"({"drives": [{"node": "/dev/sr0", "name": "A", "label": "SUNDAY"}]})";
  // The rename puts a different file under the watched name in one step, so the watch has to
  // follow the path and not the file it first opened.
  std::filesystem::rename(dir.file("next.json"), file);
  ASSERT_TRUE(ReadableSoon(list->ChangeFd()));
  ASSERT_TRUE(ReadableSoon(other->Fd()));
  EXPECT_TRUE(list->TakeChanges());
  EXPECT_TRUE(other->TakeChanges());
  EXPECT_EQ(list->Drives(), (std::vector<ThxOpticalDrive>{{"/dev/sr0", "A", true, "SUNDAY", ""}}));

  std::ofstream(file, std::ios::trunc) << "{";
  ASSERT_TRUE(ReadableSoon(list->ChangeFd()));
  // Taking the notice keeps it from satisfying the next ReadableSoon, which is meant to wait for
  // the repaired file.
  list->TakeChanges();
  EXPECT_THROW(list->Drives(), std::runtime_error);
  std::ofstream(file, std::ios::trunc) << R"({"drives": []})";
  ASSERT_TRUE(ReadableSoon(list->ChangeFd()));
  EXPECT_TRUE(list->Drives().empty());
}

TEST(OpticalDriveTexts, MountPointsAndLabelsComeWithTheirEscapesDecoded) {
  const std::string mounts =
      "proc /proc proc rw 0 0\n"
      "/dev/sr1 /media/user/OTHER iso9660 ro 0 0\n"
      "/dev/sr0 /media/user/SUNDAY\\040SERVICE udf ro,nosuid 0 0\n";
  // The mount table writes a space as octal 040, which is 4 * 8 = 32. The device in the first
  // field picks the line, and a device that is not listed gives an empty path.
  EXPECT_EQ(MountPathIn(mounts, "/dev/sr0"), "/media/user/SUNDAY SERVICE");
  EXPECT_EQ(MountPathIn(mounts, "/dev/sr2"), "");
  EXPECT_EQ(MountPathIn("", "/dev/sr0"), "");
  // udev writes bytes in hexadecimal: x20 is a space and x2f is 47, a slash. The two spaces at the
  // end are padding and are cut after decoding.
  EXPECT_EQ(DecodeUdevText("HL-DT-ST\\x20DVDRAM\\x20GH24NSD1\\x20\\x20"), "HL-DT-ST DVDRAM GH24NSD1");
  EXPECT_EQ(DecodeUdevText("EASTER\\x2f2026"), "EASTER/2026");
  EXPECT_EQ(DecodeUdevText("a\\x2"), "a\\x2");  // a cut escape stays as it is
}

// The machine's own drives, if any: each one is a device node with udev's
// ordering, and a drive without a disc carries no label or mount point.
TEST(UdevOpticalDrives, TheSystemsDrivesAreDeviceNodesInOrder) {
  auto list = CreateUdevOpticalDriveList();
  const auto drives = list->Drives();
  for (size_t i = 0; i < drives.size(); ++i) {
    EXPECT_EQ(drives[i].DeviceNode.rfind("/dev/", 0), 0u) << drives[i].DeviceNode;
    if (i > 0) {
      // Strictly less means sorted and without duplicates. The nodes compare as text, so /dev/sr10
      // would come before /dev/sr2. On a machine without drives the loop does not run and the test
      // passes.
      EXPECT_LT(drives[i - 1].DeviceNode, drives[i].DeviceNode);
    }
    if (!drives[i].DiscPresent) {
      EXPECT_TRUE(drives[i].DiscLabel.empty() && drives[i].MountPath.empty());
    }
  }
}

}  // namespace
}  // namespace zv::platform
