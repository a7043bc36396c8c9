// Ableton Live cue-set export: layouts, track ids, the document against
// goldens, escaping and the write beside the target.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "HX.XMLUtils.h"
#include "ZV.MidiControl.h"
#include "ZV.MidiControlExportAbleton.h"
#include "zv_test_support.h"

namespace zv {
namespace {

namespace fs = std::filesystem;

// Exports cue sets from a fresh control into a folder of the test's own, then reads the results
// back. The files are gzipped XML, so a check either compares the unpacked text with a golden or
// parses it and walks the Live set's tracks and clip slots. Export fixes the target folder and the
// program name, so the tests differ in edition, routing and the commands mapped on the control.
std::string ReadAll(const std::string& FileName) {
  std::ifstream file(FileName, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

class MidiCuesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep runs at the same time out of each other's folders.
    Dir = fs::temp_directory_path() / ("zv_midi_cues_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(Dir);
    Control = NewMidiControl();
  }
  void TearDown() override { fs::remove_all(Dir); }
  std::vector<ThxAbletonExportedFile> Export(ThxAbletonEdition Edition, const std::u16string& Routing = u"") {
    return ExportAbletonCueSets(*Control, (Dir / "sets").string(), u"Zevarinthal 7.0", Edition, Routing);
  }
  ThxXMLDocument Load(const std::string& FileName) {
    ThxXMLDocument doc;
    // A failed parse is reported without stopping the test, and the document is returned in either
    // case.
    EXPECT_TRUE(doc.LoadFromString(GunzipText(ReadAll(FileName))));
    return doc;
  }
  fs::path Dir;
  std::shared_ptr<IhxMidiControl> Control;
};

// Both ends are included: Range(12, 14) gives 12, 13 and 14.
std::vector<int> Range(int From, int To) {
  std::vector<int> ids;
  for (int i = From; i <= To; ++i) ids.push_back(i);
  return ids;
}

TEST_F(MidiCuesTest, LiteTrackIdsCountAcrossFiles) {
  const auto files = Export(aeLite);
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(fs::path(files[0].FileName).filename(), "ZevarinthalCues_Actions.als");
  // The ids run on from file to file: 3 tracks take 12 to 14, the next 8 take 15 to 22 and the
  // last 8 take 23 to 30.
  EXPECT_EQ(files[0].TrackIDs, Range(12, 14));
  EXPECT_EQ(files[1].TrackIDs, Range(15, 22));
  EXPECT_EQ(files[2].TrackIDs, Range(23, 30));
  for (const auto& entry : fs::directory_iterator(Dir / "sets")) EXPECT_EQ(entry.path().extension(), ".als");
}

TEST_F(MidiCuesTest, LiteFilesEqualTheGoldens) {
  const auto files = Export(aeLite);
  for (const auto& file : files) {
    const std::string name = fs::path(file.FileName).stem().string();
    EXPECT_EQ(GunzipText(ReadAll(file.FileName)), GunzipText(ReadAll(test::TestData("cues/" + name + ".xml.gz")))) << name;
  }
}

TEST_F(MidiCuesTest, IntroLastScheduleTrackAndEmptySlot) {
  const auto files = Export(aeIntro);
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(files[1].TrackIDs.size(), 16u);
  ThxXMLDocument doc = Load(files[1].FileName);
  pugi::xml_node last = doc.DocumentElement().child("LiveSet").child("Tracks").last_child();
  EXPECT_STREQ(last.child("Name").child("EffectiveName").attribute("Value").value(), "Goto Schedule (121-127)");
  std::vector<pugi::xml_node> slots;
  for (auto slot : last.child("DeviceChain").child("MainSequencer").child("ClipSlotList").children("ClipSlot"))
    slots.push_back(slot);
  // The size must hold before slots 6 and 7 are read. Notes 121 to 127 are seven clips, so of the
  // eight slots the last stays empty.
  ASSERT_EQ(slots.size(), 8u);
  EXPECT_TRUE(slots[6].child("ClipSlot").child("Value").child("MidiClip"));
  EXPECT_FALSE(slots[7].child("ClipSlot").child("Value").child("MidiClip"));
}

TEST_F(MidiCuesTest, RoutingIsEscapedAndParsesBack) {
  Control->SetInputChannel(-1);
  // A removed command leaves its slot empty in place, so the clips after it do not move up.
  Control->RemoveInputCommand(u"mccPause");
  const auto files = Export(aeStandard, u"A&B");
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].TrackIDs, Range(12, 16));
  ThxXMLDocument doc = Load(files[0].FileName);
  pugi::xml_node track = doc.DocumentElement().child("LiveSet").child("Tracks").first_child();
  pugi::xml_node out = track.child("DeviceChain").child("MidiOutputRouting");
  // The parser has already turned the escaped text back, so a plain & is expected here.
  EXPECT_STREQ(out.child("Target").attribute("Value").value(), "MidiOut/External.Dev:A&B/0");
  EXPECT_STREQ(out.child("UpperDisplayString").attribute("Value").value(), "A&B");
  // Input channel -1 is written as channel 1.
  EXPECT_STREQ(out.child("LowerDisplayString").attribute("Value").value(), "Ch. 1");
  // The Media track lacks Pause: its third slot is empty.
  pugi::xml_node media = track.next_sibling().next_sibling();
  auto slot = media.child("DeviceChain").child("MainSequencer").child("ClipSlotList").first_child();
  slot = slot.next_sibling().next_sibling();
  EXPECT_FALSE(slot.child("ClipSlot").child("Value").child("MidiClip"));
}

TEST_F(MidiCuesTest, UnmakeableFolderRaises) {
  // An ordinary file stands where a parent folder is needed, so the folder cannot be made,
  // whatever rights the user has.
  fs::create_directories(Dir);
  std::ofstream(Dir / "file") << "x";
  EXPECT_THROW(ExportAbletonCueSets(*Control, (Dir / "file" / "sets").string(), u"", aeLite, u""), std::exception);
}

}  // namespace
}  // namespace zv
