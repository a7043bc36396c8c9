// The media properties dialog over a real media library and an ffmpeg-made
// clip played by the FFmpeg player in the dialog's preview: the form's shape
// per media type, the clip rules (one second at least, a start near the end
// pushes the end out, "Mark Out" without a start starts at 0), "Reset"
// storing no clip, the implied selection of the "AUTO" buttons, the blank
// title refused, OK writing the row, its search words and the poster frame,
// and a row gone before loading.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "../../../foundation/tests/scripted_dialogs.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.Edit.VCL.h"
#include "HXctrl.HMSFEdit.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "ZV.SlideElementVideo.h"
#include "ZVform.VideoProperties.VCL.h"
#include "media_ui_support.h"

namespace zv {
namespace {

using test::kSecond;

TEST(VideoPropertiesRules, TheAutoButtonsImplyAChoiceByTheUsage) {
  struct TCase {
    int Aspect, Repeating;
    ThxMediaUsageType Usage;
    int ImpliedAspect, ImpliedRepeating;
  } const cases[] = {
      {arAuto, tsAutomatic, mutBackground, arStretch, tsTrue},
      {arAuto, tsAutomatic, mutForeground, arMaintain, tsFalse},
      {arAuto, tsAutomatic, mutAutomatic, -1, -1},
      {arZoom, tsFalse, mutBackground, -1, -1},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(ImpliedAspectTag(c.Aspect, c.Usage), c.ImpliedAspect);
    EXPECT_EQ(ImpliedRepeatingTag(c.Repeating, c.Usage), c.ImpliedRepeating);
  }
}

TEST(VideoPropertiesRules, TheProgressSelectionNeedsAClipAndADuration) {
  struct TCase {
    int64_t Start, End, Duration;
    int SelStart, SelEnd;
  } const cases[] = {
      {1 * kSecond, 3 * kSecond, 4 * kSecond, 25000, 75000},
      {-1, -1, 4 * kSecond, 0, 0},
      {1 * kSecond, 3 * kSecond, 0, 0, 0},  // no duration: nothing to divide by
  };
  for (const TCase& c : cases) {
    int start = -5, end = -5;
    ClipProgressSelection(c.Start, c.End, c.Duration, 100000, start, end);
    EXPECT_EQ(start, c.SelStart);
    EXPECT_EQ(end, c.SelEnd);
  }
}

TEST(VideoPropertiesRules, TagsAreOneALineAndStoredJoinedByCommas) {
  EXPECT_EQ(TagsToLines(u"Easter,Choir"), u"Easter\nChoir");
  EXPECT_EQ(LinesToTags(u"Easter\r\n\nChoir night\n"), u"Easter,Choir night");
  EXPECT_EQ(LinesToTags(u""), u"");
}

class VideoProperties : public ::testing::Test {
 protected:
  void SetUp() override {
    Windows = test::TAnyWindowSystem::Install();
    Messages = test::ScriptedMessageDlg::Register();
  }
  void TearDown() override {
    Dialog.reset();
    List.reset();
    Messages.reset();
    Windows->Uninstall();
  }
  TForm_VideoProperties& Open(int32_t Library, int64_t Row) {
    List = Library_.List(Library, Row);
    Dialog = std::make_unique<TForm_VideoProperties>(nullptr, nullptr, List.get(), TRect(0, 0, 640, 360));
    Dialog->HandleNeeded();
    Dialog->LoadMedia();
    return *Dialog;
  }
  TForm_VideoProperties& OpenClip(int Seconds = 5) {
    const int64_t row = Library_.Add(mtVideo, u"Clip", Library_.Clip("clip.mp4", Seconds));
    TForm_VideoProperties& d = Open(1, row);
    EXPECT_TRUE(d.Playing());
    return d;
  }
  // Whether a frame the preview presents within 10 s holds a green pixel.
  bool ShowsGreen() {
    const auto green = [](uint32_t P) {
      return ((P >> 8) & 0xFF) > 200 && ((P >> 16) & 0xFF) < 60 && (P & 0xFF) < 60;
    };
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      ThxThread::CheckSynchronize(5);
      const test::TAnyWindowSystem::TFrame frame = Windows->LastFrame();
      if (std::any_of(frame.Pixels.begin(), frame.Pixels.end(), green)) return true;
    }
    return false;
  }
  std::u16string Stored(const std::u16string& Column, int64_t Row) {
    return Library_.Open()->ExecSQLResultString(FormatSQL(u"SELECT %s FROM media WHERE rowid=%d", Column, Row));
  }

  test::TMediaLibrary Library_;
  std::shared_ptr<test::TAnyWindowSystem> Windows;
  std::shared_ptr<test::ScriptedMessageDlg> Messages;
  std::unique_ptr<ThxFileSelector> List;
  std::unique_ptr<TForm_VideoProperties> Dialog;
};

TEST_F(VideoProperties, AVideoLoadsPlayingWithTheWholeFileAndNoClip) {
  TForm_VideoProperties& d = OpenClip();
  EXPECT_EQ(d.Label_Title->Caption(), u"Video Properties");
  EXPECT_EQ(d.Label_SubTitle->Caption(), u"Edit properties for Clip");
  EXPECT_EQ(d.Edit_ClipName->Text(), u"Clip");
  EXPECT_NEAR(double(d.Duration()), 5.0 * kSecond, 0.1 * kSecond);
  EXPECT_EQ(d.Edit_EndPos->MaxMediaTime(), d.Duration());
  EXPECT_EQ(d.Edit_EndPos->MediaTime(), d.Duration());
  EXPECT_EQ(d.ClipStart(), -1);
  EXPECT_EQ(d.ClipEnd(), -1);
  // Playing, but without a clip the time edits and "Reset" are off.
  EXPECT_TRUE(d.Button_MarkIn->Enabled());
  EXPECT_FALSE(d.Edit_StartPos->Enabled());
  EXPECT_FALSE(d.Button_Reset->Enabled());
  EXPECT_TRUE(d.Panel_Thumbnail->Visible());
}

TEST_F(VideoProperties, AClipUnderOneSecondIsRefusedAndTheLastTimeComesBack) {
  TForm_VideoProperties& d = OpenClip();
  d.Button_MarkOutClick();  // at the start: no room for a clip
  EXPECT_EQ(d.ClipEnd(), -1);
  d.Edit_EndPos->SetMediaTime(3 * kSecond);
  ASSERT_TRUE(d.AcceptEndTime());
  EXPECT_EQ(d.ClipStart(), 0) << "an end without a start makes the clip start at 0";
  EXPECT_EQ(d.ClipEnd(), 3 * kSecond);
  d.Edit_StartPos->SetMediaTime(2 * kSecond + kSecond / 2);  // within one second of the end
  ASSERT_TRUE(d.AcceptStartTime());
  EXPECT_EQ(d.ClipEnd(), d.Duration()) << "the end is pushed out to the file's end";
  d.Edit_EndPos->SetMediaTime(3 * kSecond);  // half a second after the start
  EXPECT_FALSE(d.AcceptEndTime());
  EXPECT_EQ(d.Edit_EndPos->MediaTime(), d.Duration());
  EXPECT_EQ(d.ClipEnd(), d.Duration());
}

TEST_F(VideoProperties, EnterInAFieldOfATimeEditAcceptsTheTime) {
  TForm_VideoProperties& d = OpenClip();
  d.Edit_EndPos->SetMediaTime(2 * kSecond);
  d.Edit_EndPos->Seconds()->Perform(WM_KEYDOWN, 13, 0);
  EXPECT_EQ(d.ClipEnd(), 2 * kSecond);
  EXPECT_EQ(d.ClipStart(), 0);
}

TEST_F(VideoProperties, AStartNearTheEndOfTheFileIsRefused) {
  TForm_VideoProperties& d = OpenClip();
  d.Edit_StartPos->SetMediaTime(d.Duration() - kSecond / 2);
  EXPECT_FALSE(d.AcceptStartTime());
  EXPECT_EQ(d.Edit_StartPos->MediaTime(), 0);
  EXPECT_EQ(d.ClipStart(), -1);
}

TEST_F(VideoProperties, ResetStoresNoClipAndTurnsTheTimeEditsOff) {
  TForm_VideoProperties& d = OpenClip();
  d.Edit_EndPos->SetMediaTime(2 * kSecond);
  ASSERT_TRUE(d.AcceptEndTime());
  EXPECT_TRUE(d.Edit_StartPos->Enabled());
  d.Button_ResetClick();
  EXPECT_EQ(d.ClipStart(), -1);
  EXPECT_EQ(d.ClipEnd(), -1);
  EXPECT_EQ(d.Edit_StartPos->MediaTime(), 0);
  EXPECT_EQ(d.Edit_EndPos->MediaTime(), d.Duration());
  EXPECT_FALSE(d.Edit_StartPos->Enabled());
  EXPECT_FALSE(d.Edit_EndPos->Enabled());
  ASSERT_TRUE(d.Button_OKClick());
  EXPECT_EQ(Stored(u"start_pos", d.RowID()), u"-1");
  EXPECT_EQ(Stored(u"end_pos", d.RowID()), u"-1");
}

TEST_F(VideoProperties, TheAutoButtonShowsWhatTheUsageImplies) {
  TForm_VideoProperties& d = OpenClip();
  d.UsageClick(mutBackground);
  EXPECT_EQ(d.UsageTag(), mutBackground);
  EXPECT_FALSE(d.Button_Usage[0]->Selected());
  EXPECT_EQ(d.ImpliedAspect(), arStretch);
  EXPECT_EQ(d.ImpliedRepeating(), tsTrue);
  d.UsageClick(mutForeground);
  EXPECT_EQ(d.ImpliedAspect(), arMaintain);
  d.AspectClick(arZoom);
  EXPECT_EQ(d.ImpliedAspect(), -1);
  EXPECT_EQ(d.Resource()->UsageType(), mutForeground);
}

TEST_F(VideoProperties, ABlankTitleIsRefusedAndNothingIsWritten) {
  TForm_VideoProperties& d = OpenClip();
  d.Edit_ClipName->SetText(u"   ");
  EXPECT_EQ(d.Edit_Title->Text(), u"   ") << "the two title edits mirror each other";
  EXPECT_FALSE(d.Button_OKClick());
  ASSERT_EQ(Messages->Shown.size(), 1u);
  EXPECT_EQ(Messages->Shown[0].Msg, u"Please enter a valid title!");
  EXPECT_EQ(Messages->Shown[0].Type, mtWarning);
  EXPECT_EQ(Stored(u"title", d.RowID()), u"Clip");
}

TEST_F(VideoProperties, OkWritesTheRowItsSearchWordsAndThePosterFrame) {
  TForm_VideoProperties& d = OpenClip();
  d.Edit_ClipName->SetText(u"  Sunrise Loop ");
  d.Edit_Author->SetText(u"Ann");
  d.Edit_EndPos->SetMediaTime(4 * kSecond);
  ASSERT_TRUE(d.AcceptEndTime());
  d.Edit_StartPos->SetMediaTime(1 * kSecond);
  ASSERT_TRUE(d.AcceptStartTime());
  EXPECT_NEAR(double(d.Duration()), 5.0 * kSecond, 0.1 * kSecond) << "the preview plays the whole file";
  ASSERT_TRUE(d.Button_OKClick());
  const int64_t row = d.RowID();
  EXPECT_EQ(Stored(u"title", row), u"Sunrise Loop");
  EXPECT_EQ(Stored(u"author", row), u"Ann");
  EXPECT_EQ(Stored(u"start_pos", row), u"10000000");
  EXPECT_EQ(Stored(u"end_pos", row), u"40000000");
  EXPECT_EQ(Stored(u"vendor_id", row), u"0");
  EXPECT_EQ(Stored(u"width", row), u"320");
  EXPECT_NEAR(std::stod(Utf16ToUtf8(Stored(u"duration", row))), 5.0 * kSecond, 0.1 * kSecond);
  // The poster frame of the item's uid is in the store's folder.
  const std::string uid = Utf16ToUtf8(d.Resource()->UID());
  bool found = false;
  if (std::filesystem::exists(Library_.PosterFrames()))
    for (const auto& entry : std::filesystem::directory_iterator(Library_.PosterFrames()))
      found = found || entry.path().filename().string().rfind(uid, 0) == 0;
  EXPECT_TRUE(found) << "no poster frame for " << uid;
}

TEST_F(VideoProperties, ARowGoneBeforeLoadingGivesAMessageAndCloses) {
  const int64_t row = Library_.Add(mtVideo, u"Gone", Library_.Clip("gone.mp4", 2));
  List = Library_.List(1, row);
  Library_.Open()->ExecSQL(FormatSQL(u"DELETE FROM media WHERE rowid=%d", row));
  Dialog = std::make_unique<TForm_VideoProperties>(nullptr, nullptr, List.get(), TRect(0, 0, 640, 360));
  Dialog->HandleNeeded();
  Dialog->LoadMedia();
  ASSERT_EQ(Messages->Shown.size(), 1u);
  EXPECT_EQ(Dialog->ModalResult(), mrCancel);
  EXPECT_FALSE(Dialog->Loaded());
}

// The preview shows the whole picture fitted into it, as the media preview
// does: a picture with a green ring round a black middle shows its ring (a
// preview drawing the output's pixels one to one showed only the middle).
TEST_F(VideoProperties, ThePreviewShowsTheWholePicture) {
  const int64_t row = Library_.Add(mtImage, u"Ring", Library_.RingPicture("ring.png"));
  // For an output of the program's size, far larger than the preview.
  List = Library_.List(2, row);
  Dialog = std::make_unique<TForm_VideoProperties>(nullptr, nullptr, List.get(), TRect(0, 0, 1920, 1080));
  TForm_VideoProperties& d = *Dialog;
  d.HandleNeeded();
  d.LoadMedia();
  d.Show();
  EXPECT_TRUE(ShowsGreen()) << "frames presented: " << Windows->Presents();
}

// An item imported a moment ago whose file the helper has not copied into
// the library yet: the preview shows the file it is being copied from (it
// stayed black), and OK stores the item with its library file.
TEST_F(VideoProperties, APictureStillBeingCopiedPreviewsFromItsSourceAndKeepsItsLibraryFile) {
  const std::string source = Library_.File(Library_.RingPicture("chosen.png"));
  const int64_t row = Library_.Add(mtImage, u"Ring", "copied.png");
  List = Library_.List(2, row);
  Library_.Open()->ExecSQL(FormatSQL(u"UPDATE media SET source_filename=%s, source_userid=%d WHERE rowid=%d",
                                     SingleQuoted(Utf8ToUtf16(source)), List->UserID(), row));
  Dialog = std::make_unique<TForm_VideoProperties>(nullptr, nullptr, List.get(), TRect(0, 0, 1920, 1080));
  TForm_VideoProperties& d = *Dialog;
  d.HandleNeeded();
  d.LoadMedia();
  ASSERT_TRUE(d.Loaded());
  EXPECT_EQ(d.Label_Location->Caption(), Utf8ToUtf16(Library_.File("copied.png")));
  d.Show();
  EXPECT_TRUE(ShowsGreen()) << "frames presented: " << Windows->Presents();
  const auto folder = [&] {
    std::u16string path = Stored(u"path", row);
    if (!path.empty() && path.back() == u'/') path.pop_back();
    return path;
  };
  const std::u16string library = folder();
  ASSERT_TRUE(d.Button_OKClick());
  EXPECT_EQ(Stored(u"filename", row), u"copied.png");
  EXPECT_EQ(folder(), library);
}

TEST_F(VideoProperties, AnImageShowsNoClipAndAnAudioItemNoAspect) {
  const int64_t image = Library_.Add(mtImage, u"Still", Library_.Picture("still.png"));
  TForm_VideoProperties& i = Open(2, image);
  EXPECT_EQ(i.Label_Title->Caption(), u"Image Properties");
  EXPECT_FALSE(i.Panel_Clip->Visible());
  EXPECT_FALSE(i.Panel_Playback->Visible());
  EXPECT_FALSE(i.Panel_Repeating->Visible());
  EXPECT_FALSE(i.Panel_Thumbnail->Visible());
  EXPECT_TRUE(i.Panel_Aspect->Visible());
  Dialog.reset();
  const int64_t tone = Library_.Add(mtAudio, u"Tone", Library_.Tone("tone.wav", 3));
  TForm_VideoProperties& a = Open(5, tone);
  EXPECT_EQ(a.Label_Title->Caption(), u"Audio Properties");
  EXPECT_FALSE(a.Panel_Aspect->Visible());
  EXPECT_TRUE(a.Panel_Clip->Visible());
  EXPECT_FALSE(a.Panel_Thumbnail->Visible());
}

}  // namespace
}  // namespace zv
