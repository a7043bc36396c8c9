// The transport bar's DVD menu over a fake DVD player: the items a clip
// hides, the items its disc's user-operation flags disable, the subtitle
// streams by their English names ("Off" first, a stream of a language ICU
// cannot name left out), the audio streams with their coding, and the
// player's calls for the chosen items; the player found through the
// current slide's DVD data, a DVD player only with the DVD interfaces.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include "HX.DVD.PlayerIntf.h"
#include "ZV.Presentations.h"
#include "ZV.ShowController.h"
#include "ZV.SlideElementVideo.h"
#include "ZV.TestMedia.h"
#include "ZV.TestResources.h"
#include "ZV.TransportDVD.h"
#include "ZVframe.VideoControls.VCL.h"
#include "support/shared_show_library.h"
#include "test_app.h"

namespace zv {
namespace {

// Fills the transport bar's DVD menu from a fake that stands behind both DVD interfaces. A test
// writes the fake's public fields, FillDVDMenu reads them through DVD.Info, and DVDMenuAction
// hands the chosen item to DVD.Control, where the calls the tests look for end up in Calls as
// short strings. The fixture ties one fake to both pointers, so what was read and what was called
// can be compared in one place. The last test takes another path: a video backend makes the
// players, and FindTransportDVD has to reach them through the controller's current slide.
class TFakeDVD : public IhxDVDInfo, public IhxDVDPlayer {
 public:
  bool GetCurrentUOPS(ThxDVD_UOPS& ProhibitedUOPs) override {
    ProhibitedUOPs = ThxDVD_UOPS::FromValue(Prohibited);
    return true;
  }
  bool GetCurrentTitleInfo(int32_t&, int32_t&) override { return false; }
  bool GetTitleChapterCount(int32_t, int32_t&) override { return false; }
  ThxDVD_VM_AudioTracks GetCurrentAudioInfo() override { return Audio; }
  ThxDVD_VM_SubpicTracksInfo GetCurrentSubpicInfo() override { return Subpictures; }
  TPoint GetCurrentStorageResolution() override { return TPoint(720, 576); }
  ThxDVD_VM_Position GetCurrentPos() override { return Position; }
  void Lock() override {}
  void Unlock() override {}
  void PopupMenuPos_Reset() override {}
  bool PopupMenuPos_Valid() override { return false; }
  std::string GetDiscID() override { return "FAKE"; }
  bool CanGetBookmark() override { return false; }
  bool GetBookmark(ThxDVD_VM_Bookmark&) override { return false; }
  bool SetBookmark(const ThxDVD_VM_Bookmark&) override { return false; }
  void ResetPlayer() override {}
  bool DVDShowMenu(ThxDVD_VM_MenuID Menu) override {
    Calls.push_back("menu " + std::to_string(int(Menu)));
    return true;
  }
  bool DVDSetChapter(int32_t) override { return false; }
  bool SetDVDAudio(int32_t Stream) override {
    Calls.push_back("audio " + std::to_string(Stream));
    return true;
  }
  bool SetDVDSubpicture(int32_t Stream) override {
    Calls.push_back("subpicture " + std::to_string(Stream));
    return true;
  }
  bool SetDVDSubpictureForcedOnly(bool) override { return false; }
  bool KeyDown(uint16_t, ThxDVDShiftState) override { return false; }
  bool MouseDown(ThxDVDMouseButton, ThxDVDShiftState, TPoint, bool&) override { return false; }
  bool MouseMove(ThxDVDShiftState, TPoint, bool&) override { return false; }
  bool MouseUp(ThxDVDMouseButton, ThxDVDShiftState, TPoint, bool&) override { return false; }

  // A track's place in the vector is its stream number, so an inactive track is still pushed and
  // keeps the numbers of those after it. Code needs at least two characters: "en" becomes the
  // bytes 0x65 and 0x6E.
  void AddSubpicture(const char* Code, bool Active = true) {
    ThxDVD_VM_SubpicTrack track;
    track.IsActive = Active;
    track.Attributes.FAttributes[0] = 1;
    track.Attributes.FAttributes[2] = uint8_t(Code[0]);
    track.Attributes.FAttributes[3] = uint8_t(Code[1]);
    Subpictures.Tracks.push_back(track);
  }
  // Coding in the top three bits of the first byte, channels - 1 in the
  // low three of the second.
  void AddAudio(const char* Code, uint8_t Coding, int Channels) {
    ThxDVD_VM_AudioTrack track;
    track.IsActive = true;
    // The shift binds tighter than the bar: coding 6 gives 0xC0 | 0x04 = 0xC4. A coding above 7
    // would lose its upper bits in the cast to a byte.
    track.Attributes.FAttributes[0] = uint8_t(Coding << 5 | 1 << 2);
    // Six channels are stored as 5; a count outside 1 to 8 would not fit the three bits.
    track.Attributes.FAttributes[1] = uint8_t(Channels - 1);
    track.Attributes.FAttributes[2] = uint8_t(Code[0]);
    track.Attributes.FAttributes[3] = uint8_t(Code[1]);
    Audio.push_back(track);
  }

  uint32_t Prohibited = 0;
  ThxDVD_VM_AudioTracks Audio;
  ThxDVD_VM_SubpicTracksInfo Subpictures;
  ThxDVD_VM_Position Position;
  std::vector<std::string> Calls;
};

// Leaves out the menu's first two actions, which stand before the stream items. Caption i is
// therefore action i + 2, the offset behind the indexes the tests use on actions().
QStringList Captions(QMenu* Menu) {
  QStringList captions;
  const QList<QAction*> actions = Menu->actions();
  for (int i = 2; i < actions.size(); ++i) captions << actions[i]->text();
  return captions;
}

class DVDMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The Qt application has to exist before the bar, which is made of widgets.
    test::EnsureApp();
    Bar = std::make_unique<TFrame_VideoControls>(nullptr);
    DVD.HasResource = true;
    DVD.Info = &Fake;
    DVD.Control = &Fake;
  }
  TFakeDVD Fake;
  ThxTransportDVD DVD;
  // Declared last and so destroyed first, while DVD and the fake it points to still exist.
  std::unique_ptr<TFrame_VideoControls> Bar;
};

TEST_F(DVDMenuTest, SubtitlesListOffAndTheNamedStreams) {
  Fake.AddSubpicture("en");
  Fake.AddSubpicture("qx");  // no language ICU names
  Fake.AddSubpicture("de", false);
  Fake.AddSubpicture("fr");
  // The register counts from 0 and includes the tracks the menu leaves out, so 3 means "fr", the
  // fourth track pushed.
  Fake.Position.SubpictureReg = 3;
  Bar->FillDVDMenu(DVD);
  EXPECT_EQ(Captions(Bar->SubtitlesMenu), (QStringList{"Off", "English", "French"}));
  const QList<QAction*> items = Bar->SubtitlesMenu->actions();
  EXPECT_FALSE(items[2]->isChecked());
  EXPECT_TRUE(items[4]->isChecked()) << "the current stream";
  // An item carries its stream number counted from 1: French is track 3, so 4. Numbering just the
  // listed streams would have given 2.
  EXPECT_EQ(items[4]->data().toInt(), 4);
  // Action 3 is English, track 0, and reaches the player as 1.
  Bar->DVDMenuAction(DVD, items[3]);
  EXPECT_EQ(Fake.Calls, (std::vector<std::string>{"subpicture 1"}));

  // SubpictureReg still says 3; None has to win over it, so the check mark moves to "Off".
  Fake.Subpictures.None = true;
  Bar->FillDVDMenu(DVD);
  EXPECT_TRUE(Bar->SubtitlesMenu->actions()[2]->isChecked()) << "subtitles off";
  EXPECT_EQ(Captions(Bar->SubtitlesMenu).size(), 3) << "filled afresh each time";
}

TEST_F(DVDMenuTest, AudioStreamsCarryTheirCoding) {
  Fake.AddAudio("en", 0, 6);  // AC-3
  Fake.AddAudio("en", 0, 2);
  Fake.AddAudio("de", 6, 6);  // DTS
  Fake.AddAudio("fr", 4, 2);  // LPCM
  Fake.AddAudio("qx", 4, 2);
  // Counted from 0: the second English stream, which is caption 1 and action 3.
  Fake.Position.AudioReg = 1;
  Bar->FillDVDMenu(DVD);
  // The channel count tells the two AC-3 streams apart, 6 as "5.1 Dolby" and 2 as "Surround",
  // while the DTS stream shows its coding alone. "qx" is dropped here as it is among the
  // subtitles.
  EXPECT_EQ(Captions(Bar->AudioMenu), (QStringList{"English  (5.1 Dolby)", "English  (Surround)",
                                                   "German  (DTS)", "French  (Stereo)"}));
  EXPECT_TRUE(Bar->AudioMenu->actions()[3]->isChecked());
  // Action 4 is the German stream, track 2, passed on as 3.
  Bar->DVDMenuAction(DVD, Bar->AudioMenu->actions()[4]);
  EXPECT_EQ(Fake.Calls, (std::vector<std::string>{"audio 3"}));
}

TEST_F(DVDMenuTest, FlagsDisableItemsAndAClipHidesThem) {
  // The two bits make 0x1400. Title and Subtitles go grey but stay visible, and Root, whose bit is
  // clear, can still be chosen.
  Fake.Prohibited = 1u << 10 | 1u << 12;
  Bar->FillDVDMenu(DVD);
  EXPECT_TRUE(Bar->MItem_Title->isVisible());
  EXPECT_FALSE(Bar->MItem_Title->isEnabled());
  EXPECT_FALSE(Bar->MItem_Subtitles->isEnabled());
  EXPECT_TRUE(Bar->MItem_Root->isEnabled());
  Bar->DVDMenuAction(DVD, Bar->MItem_Root);
  EXPECT_EQ(Fake.Calls, (std::vector<std::string>{"menu 3"}));

  // Hiding goes further than the flags: Root, enabled a moment ago, disappears too.
  DVD.PlaysClip = true;
  Bar->FillDVDMenu(DVD);
  for (QAction* item : {Bar->MItem_Title, Bar->MItem_Root, Bar->MItem_Subtitles, Bar->MItem_Audio,
                        Bar->MItem_Angle, Bar->MItem_Chapter, Bar->MItem_Resume})
    EXPECT_FALSE(item->isVisible());

  // A player without the DVD interfaces is no DVD player: nothing is asked.
  ThxTransportDVD none;
  none.HasResource = true;
  Bar->FillDVDMenu(none);
  EXPECT_FALSE(Bar->MItem_Title->isEnabled());
  Bar->DVDMenuAction(none, Bar->MItem_Root);
  // The one call is still the "menu 3" from above; choosing Root without the interfaces added
  // nothing.
  EXPECT_EQ(Fake.Calls.size(), 1u);
}

// A player of the media layer that is also a DVD player, and one that is not.
class TFakeDVDPlayer : public ThxTestVideoPlayer, public TFakeDVD {};

class TDVDBackend : public ThxTestVideoBackend {
 public:
  std::unique_ptr<IhxVideoPlayer> CreatePlayer() override {
    // The flag is read when a player is made, so a change to it does not touch players that exist
    // already.
    if (DVD) return std::make_unique<TFakeDVDPlayer>();
    return std::make_unique<ThxTestVideoPlayer>();
  }
  bool DVD = true;
};

TEST(TransportDVD, TheCurrentSlidesDVDDataNamesItsPlayer) {
  static test::TShowServices services("");
  auto backend = std::make_shared<TDVDBackend>();
  RegisterVideoBackend(backend);
  ThxShowController controller;
  EXPECT_FALSE(FindTransportDVD(&controller).HasResource) << "no current slide";
  ThxPresentation* p = controller.CreatePresentation(ptDVD);
  ThxSlide* slide = p->CreateSlide();
  controller.SetRenderStateSlide(rskCurrent, slide);
  // A current slide is not enough while the controller's resource list holds no DVD data.
  EXPECT_FALSE(FindTransportDVD(&controller).HasResource);

  ThxTestTimedResource disc(CreateUID());
  disc.SetResourceTypeForTest(rtDVD);
  for (bool dvd : {true, false}) {
    // Set before the data object is made, so that its player is of the wanted kind.
    backend->DVD = dvd;
    auto data = std::make_unique<ThxVideoResourceData>(controller.ResourceDataList());
    data->ThxShowResourceData::Assign(&disc);
    // The list gets a bare pointer while the unique_ptr stays the owner. The data must therefore
    // be taken out of the list below, before the end of the pass deletes it.
    controller.ResourceDataList()->Add(data.get());
    const ThxTransportDVD found = FindTransportDVD(&controller);
    EXPECT_TRUE(found.HasResource);
    EXPECT_EQ(found.Player, &data->Player());
    // The plain player is found as well, with HasResource true; ValidPlayer is what tells the two
    // kinds apart.
    EXPECT_EQ(found.ValidPlayer(), dvd);
    controller.ResourceDataList()->RemoveResource(data.get());
  }
  controller.ClearRenderState(rskCurrent);
  // The registration would outlast this test, so it is withdrawn for the tests that follow.
  RegisterVideoBackend(nullptr);
}

}  // namespace
}  // namespace zv
