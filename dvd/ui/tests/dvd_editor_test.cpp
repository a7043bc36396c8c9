// The DVD clip editor offscreen over a real media library: its drives come
// from a fake optical drive list (a disc folder holding VIDEO_TS), its DVD
// from a scripted player behind the preview's player wrapper. Covered: the
// mark-in state taken from the ring (the fourth most recent report), the
// segment captured on a domain change, a short segment refusing marks,
// the one-second rules, the start edit read-only under UOPs 5 and 0, the
// warnings at OK and the rows OK writes (and a rerun replacing them), the
// "Please insert a DVD" state, one wait cursor per awaited preparation and
// a progress bar without range for a segment without duration.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <filesystem>
#include <cstdlib>

#include "../../../foundation/tests/scripted_dialogs.h"
#include "HX.DVDClipServices.h"
#include "dvd_test_support.h"
#include "HX.DVDList.h"
#include "HX.ScriptedDVDPlayer.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.DriveCombo.VCL.h"
#include "HXctrl.Edit.VCL.h"
#include "HXctrl.HMSFEdit.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.TimeFields.VCL.h"
#include "Platform.MainThread.h"
#include "Platform.OpticalDrivesFake.h"
#include "ZV.SlideElementVideo.h"
#include "ZVform.DVDEditor.VCL.h"
#include "ZVform.VideoProperties.VCL.h"
#include "ZVframe.SelectDVDDrive.VCL.h"
#include "media_ui_support.h"
#include "test_app.h"

namespace zv {
namespace {

using test::kSecond;
using test::ThxScriptedDVDPlayer;

TEST(DVDEditorRules, MarkInTakesTheFourthMostRecentState) {
  // The ring's next slot is NextIndex: the latest report is NextIndex - 1.
  EXPECT_EQ(MarkInBookmarkSlot(0), 2);
  EXPECT_EQ(MarkInBookmarkSlot(4), 0);
  EXPECT_EQ(MarkInBookmarkSlot(5), 1);
}

// The drives of the whole test program: sr0 holds the disc, sr1 is empty.
class DVDEditorDrives {
 public:
  static DVDEditorDrives& Get() {
    static DVDEditorDrives drives;
    return drives;
  }
  std::shared_ptr<platform::ThxFakeOpticalDriveList> Fake = std::make_shared<platform::ThxFakeOpticalDriveList>();
  std::string Disc;

 private:
  DVDEditorDrives() {
    // The DVD tests' authored disc, made by their own script.
    const char* own = std::getenv("ZV_TEST_DATA");
    const std::string kept = own ? own : "";
    setenv("ZV_TEST_DATA", ZV_DVD_TEST_DATA, 1);
    Disc = FDir.file("disc");
    std::filesystem::create_directories(Disc);
    test::CopyVideoTS(Disc);
    if (own)
      setenv("ZV_TEST_DATA", kept.c_str(), 1);
    else
      unsetenv("ZV_TEST_DATA");
    Fake->AddDrive("/dev/sr0", "Test Drive A");
    Fake->AddDrive("/dev/sr1", "Test Drive B");
    Fake->InsertDisc("/dev/sr0", "SUNDAY_SERVICE", Disc);
    platform::RegisterOpticalDriveList(Fake);
    // A list made before (the media start-up) read the system's drives.
    FreeGlobalDVDList();
    RegisterDVDClipServices();
    test::DrainEvents();
  }
  test::TempDir FDir;
};

class DVDEditor : public ::testing::Test {
 protected:
  void SetUp() override {
    DVDEditorDrives::Get();
    Windows = test::TAnyWindowSystem::Install();
    Messages = test::ScriptedMessageDlg::Register();
    Script = std::make_shared<test::TScriptedDVD>();
    Script->Drives = {u"sr0"};
    Script->Titles[1] = {kSecond / 2, 1};
    Script->Titles[2] = {60 * kSecond, 3};
    Script->Audio = 1;
    Script->SubPicture = 2;
    test::RegisterScriptedDVDPlayer(Script);
  }
  void TearDown() override {
    Dialog.reset();
    List.reset();
    test::RegisterScriptedDVDPlayer(nullptr);
    Messages.reset();
    Windows->Uninstall();
  }
  TForm_DVDEditor& Open(bool Edit = false, int64_t Row = 0, const std::u16string& Drive = u"sr0") {
    List = Library_.List(4, Row);
    Dialog = std::make_unique<TForm_DVDEditor>(nullptr, nullptr, Edit, List.get(), TRect(0, 0, 640, 360));
    Dialog->HandleNeeded();
    ThxDriveCombo* combo = Dialog->Frame_SelectDVDDrive->DriveCombo_DVD;
    test::DrainEvents();
    combo->HandleNeeded();
    combo->SetDrive(Drive);
    Dialog->ShownLoad();
    Drain();
    return *Dialog;
  }
  // Delivers the posted preparation report.
  void Drain() {
    for (int i = 0; i < 100 && Dialog->PrepareNotifyFlag() != 0; ++i) {
      platform::CheckSynchronize();
      QCoreApplication::processEvents();
    }
  }
  ThxScriptedDVDPlayer& Player() {
    ThxScriptedDVDPlayer* player = ThxScriptedDVDPlayer::Current();
    EXPECT_NE(player, nullptr);
    return *player;
  }
  // Title 2 chosen from the menu, then ten position reports.
  void PlayTitle2(int Reports = 10) {
    Player().EnterTitle(2);
    Player().ReportPositions(Reports);
  }
  int64_t Count(const std::u16string& Sql) { return Library_.Open()->ExecSQLResultInt(Sql); }
  std::u16string Text(const std::u16string& Sql) { return Library_.Open()->ExecSQLResultString(Sql); }

  test::TMediaLibrary Library_;
  std::shared_ptr<test::TAnyWindowSystem> Windows;
  std::shared_ptr<test::ScriptedMessageDlg> Messages;
  std::shared_ptr<test::TScriptedDVD> Script;
  std::unique_ptr<ThxFileSelector> List;
  std::unique_ptr<TForm_DVDEditor> Dialog;
};

TEST_F(DVDEditor, ANewClipPlaysTheDiscOfTheChosenDrive) {
  TForm_DVDEditor& d = Open();
  EXPECT_TRUE(d.Playing());
  EXPECT_EQ(d.WaitCursorCount(), 0);
  EXPECT_TRUE(d.Frame_SelectDVDDrive->Panel_DiskName->Visible());
  EXPECT_EQ(d.Frame_SelectDVDDrive->Edit_DiscName->Text(), u"SUNDAY SERVICE");
  ASSERT_NE(d.Resource(), nullptr);
  EXPECT_EQ(d.Resource()->DVDClipProps().DVDClipDiskUID(), GlobalDVDList().GetSerialNumber(u"sr0"));
  EXPECT_NE(d.Resource()->DVDClipProps().DVDClipDiskUID(), u"0");
  // Nothing known of the segment yet: no marks.
  EXPECT_FALSE(d.SpeedButton_MarkIn->Enabled());
  EXPECT_FALSE(d.SpeedButton_Reset->Enabled());
}

// The drive frame is hidden as the editor shows; its combo still lists the
// drives, the first chosen, for the editor's first load.
TEST_F(DVDEditor, TheDrivesAreListedWhileTheDriveFrameIsHidden) {
  List = Library_.List(4, 0);
  Dialog = std::make_unique<TForm_DVDEditor>(nullptr, nullptr, false, List.get(), TRect(0, 0, 640, 360));
  ThxDriveCombo* combo = Dialog->Frame_SelectDVDDrive->DriveCombo_DVD;
  EXPECT_FALSE(Dialog->Frame_SelectDVDDrive->Visible());
  EXPECT_EQ(combo->Count(), 2);
  EXPECT_EQ(combo->Drive(), u"sr0");
}

TEST_F(DVDEditor, AnEmptyDriveAsksForADiscAndOffersNoMarks) {
  TForm_DVDEditor& d = Open(false, 0, u"sr1");
  EXPECT_FALSE(d.Playing());
  EXPECT_EQ(d.WaitCursorCount(), 0);
  EXPECT_EQ(d.Frame_SelectDVDDrive->Label_DiskStatus->Caption(), u"Please insert a DVD");
  EXPECT_FALSE(d.SpeedButton_MarkIn->Enabled());
  EXPECT_FALSE(d.Frame_SelectDVDDrive->Panel_DiskName->Visible());
}

TEST_F(DVDEditor, TheDecoderResultNamesTheMissingDecoder) {
  // The disc is in, but no decoder set could be built for it.
  Script->Drives.clear();
  Script->FailResult = kDVDDecoderNotEnough;
  TForm_DVDEditor& d = Open();
  EXPECT_FALSE(d.Playing());
  EXPECT_EQ(d.Frame_SelectDVDDrive->Label_DiskStatus->Caption(), u"Unable to locate a valid DVD Decoder!");
}

TEST_F(DVDEditor, ADomainChangeCapturesTheSegment) {
  TForm_DVDEditor& d = Open();
  PlayTitle2(0);
  EXPECT_EQ(d.LastDuration(), 60 * kSecond);
  EXPECT_EQ(d.BookMarkIndex(), 1);
  ThxDVDClipProps& clip = d.ResourceData()->DVDClipProps();
  EXPECT_EQ(clip.DVDClipSegBookMark(), ThxScriptedDVDPlayer::StateBytes(2, 0));
  EXPECT_EQ(clip.DVDClipSegDuration(), 60 * kSecond);
  EXPECT_EQ(clip.DVDClipSegStartPos(), 0);
  EXPECT_TRUE(d.SpeedButton_MarkIn->Enabled());
  EXPECT_TRUE(d.SpeedButton_MarkSegment->Enabled());
  EXPECT_FALSE(d.SpeedButton_MarkOut->Enabled());
  EXPECT_EQ(d.HMSFEdit_End->MaxMediaTime(), 60 * kSecond);
}

// The navigator may report the new title before it can give its state: the
// segment is taken at the next position report, not lost.
TEST_F(DVDEditor, ADomainChangeWithoutAStateYetCapturesTheSegmentAtTheNextReport) {
  Script->StatesRefusedAfterDomainChange = 1;
  TForm_DVDEditor& d = Open();
  PlayTitle2(0);
  EXPECT_FALSE(d.SpeedButton_MarkIn->Enabled());
  Player().ReportPositions(1);
  ThxDVDClipProps& clip = d.ResourceData()->DVDClipProps();
  EXPECT_EQ(clip.DVDClipSegBookMark(), ThxScriptedDVDPlayer::StateBytes(2, 1000000));
  EXPECT_EQ(clip.DVDClipSegDuration(), 60 * kSecond);
  EXPECT_EQ(d.LastDuration(), 60 * kSecond);
  EXPECT_EQ(d.BookMarkIndex(), 1);
  EXPECT_EQ(d.HMSFEdit_End->MaxMediaTime(), 60 * kSecond);
  EXPECT_TRUE(d.SpeedButton_MarkIn->Enabled());
}

TEST_F(DVDEditor, ASegmentUnderOneSecondOffersNoMarks) {
  TForm_DVDEditor& d = Open();
  Player().EnterTitle(1);
  EXPECT_EQ(d.LastDuration(), kSecond / 2);
  EXPECT_FALSE(d.SpeedButton_MarkIn->Enabled());
  EXPECT_FALSE(d.SpeedButton_MarkOut->Enabled());
  EXPECT_FALSE(d.SpeedButton_MarkSegment->Enabled());
}

TEST_F(DVDEditor, MarkInStoresTheFourthMostRecentStateAndTheStreams) {
  TForm_DVDEditor& d = Open();
  PlayTitle2(10);  // reports at 0.1 s ... 1.0 s; the ring's next slot is 5
  d.SpeedButton_MarkInClick();
  ASSERT_TRUE(d.Editing());
  ThxDVDClipProps& clip = d.ResourceData()->DVDClipProps();
  EXPECT_EQ(clip.DVDClipBookMark(), ThxScriptedDVDPlayer::StateBytes(2, 7000000));
  EXPECT_EQ(clip.DVDClipTitle(), 2);
  EXPECT_EQ(clip.DVDClipChapter(), 3);
  EXPECT_EQ(clip.DVDClipAudio(), 1u);
  EXPECT_EQ(clip.DVDClipSubPicture(), 2u);
  EXPECT_EQ(clip.DVDClipBookMarkOSVer(), 77);
  EXPECT_TRUE(clip.DVDLoopSegment());
  EXPECT_EQ(d.HMSFEdit_Start->MediaTime(), kSecond);
  EXPECT_EQ(d.HMSFEdit_End->MediaTime(), 60 * kSecond);
  EXPECT_TRUE(d.HMSFEdit_Start->Enabled());
  EXPECT_TRUE(d.SpeedButton_Reset->Enabled());
}

TEST_F(DVDEditor, WithFewStatesAndSlotZeroEmptyTheStateAtTheClickIsTaken) {
  TForm_DVDEditor& d = Open();
  PlayTitle2(0);
  Player().ReportPositions(1);  // slots 0 and 1 filled; the chosen slot 3 is empty
  d.SpeedButton_MarkInClick();
  EXPECT_EQ(d.ResourceData()->DVDClipProps().DVDClipBookMark(), ThxScriptedDVDPlayer::StateBytes(2, 0))
      << "slot 0 holds the segment's state";
}

TEST_F(DVDEditor, TheOneSecondRules) {
  TForm_DVDEditor& d = Open();
  PlayTitle2(0);
  ASSERT_EQ(Player().TrySetPosition(59 * kSecond + kSecond / 2), 0);
  d.SpeedButton_MarkInClick();  // within the last second
  EXPECT_FALSE(d.Editing());
  ASSERT_EQ(Player().TrySetPosition(10 * kSecond), 0);
  d.SpeedButton_MarkInClick();
  ASSERT_TRUE(d.Editing());
  ASSERT_EQ(Player().TrySetPosition(10 * kSecond + kSecond / 2), 0);
  d.SpeedButton_MarkOutClick();  // half a second after the start
  EXPECT_EQ(d.HMSFEdit_End->MediaTime(), 60 * kSecond);
  d.EndEditEnter();
  d.HMSFEdit_End->SetMediaTime(10 * kSecond + kSecond / 2);
  EXPECT_FALSE(d.EndEditCommit());
  EXPECT_EQ(d.HMSFEdit_End->MediaTime(), 60 * kSecond) << "the previous end comes back";
  d.HMSFEdit_End->SetMediaTime(20 * kSecond);
  EXPECT_TRUE(d.EndEditCommit());
  EXPECT_EQ(d.ResourceData()->Player().EndPos, 20 * kSecond);
  // Leaving the edit without Enter puts the last accepted value back.
  d.EndEditEnter();
  d.HMSFEdit_End->SetMediaTime(30 * kSecond);
  d.EndEditExit();
  EXPECT_EQ(d.HMSFEdit_End->MediaTime(), 20 * kSecond);
  // A start less than one second before the end moves the end out.
  ASSERT_EQ(Player().TrySetPosition(19 * kSecond + kSecond / 2), 0);
  d.SpeedButton_MarkInClick();
  EXPECT_EQ(d.HMSFEdit_End->MediaTime(), 60 * kSecond);
}

TEST_F(DVDEditor, TheStartIsReadOnlyWhilePlayingFromATimeIsForbidden) {
  TForm_DVDEditor& d = Open();
  PlayTitle2(0);
  d.SpeedButton_MarkSegmentClick();
  Player().SetUOPS((1u << 5) | 1u);
  EXPECT_TRUE(d.HMSFEdit_Start->Field(0)->ReadOnly());
  Player().SetUOPS(1u << 5);
  EXPECT_FALSE(d.HMSFEdit_Start->Field(0)->ReadOnly());
}

TEST_F(DVDEditor, OKWarnsWithoutMarksOrNamesAndWritesNothing) {
  TForm_DVDEditor& d = Open();
  const int64_t before = Count(u"SELECT count(*) FROM media");
  EXPECT_FALSE(d.Button_OKClick());
  PlayTitle2(0);
  d.SpeedButton_MarkSegmentClick();
  d.Edit_ClipName->SetText(u"   ");
  EXPECT_FALSE(d.Button_OKClick());
  d.Edit_ClipName->SetText(u"Opening");
  d.Frame_SelectDVDDrive->Edit_DiscName->SetText(u" ");
  EXPECT_FALSE(d.Button_OKClick());
  ASSERT_EQ(Messages->Shown.size(), 3u);
  EXPECT_EQ(Messages->Shown[0].Msg, u"You have not marked or selected any clip positions to save.");
  EXPECT_EQ(Messages->Shown[1].Msg, u"Please enter a value for Clip Name.");
  EXPECT_EQ(Messages->Shown[2].Msg, u"Please enter a value for Disk Name.");
  EXPECT_EQ(Count(u"SELECT count(*) FROM media"), before);
}

TEST_F(DVDEditor, OKStoresTheClipAndARerunReplacesIt) {
  TForm_DVDEditor& d = Open();
  PlayTitle2(10);
  d.SpeedButton_MarkInClick();
  ASSERT_EQ(Player().TrySetPosition(40 * kSecond), 0);
  d.SpeedButton_MarkOutClick();
  d.Edit_ClipName->SetText(u"  Opening  ");
  d.Frame_SelectDVDDrive->Edit_DiscName->SetText(u"Service DVD");
  ASSERT_TRUE(d.Button_OKClick());
  const std::u16string uid = d.Resource()->UID();
  EXPECT_EQ(Count(u"SELECT count(*) FROM media WHERE media_type=4"), 1);
  EXPECT_EQ(Text(u"SELECT title FROM media WHERE media_type=4"), u"Opening");
  EXPECT_EQ(Count(u"SELECT clip_title FROM media_dvd"), 2);
  EXPECT_EQ(Count(u"SELECT clip_chapter FROM media_dvd"), 3);
  EXPECT_EQ(Count(u"SELECT clip_audio FROM media_dvd"), 1);
  EXPECT_EQ(Count(u"SELECT clip_subpicture FROM media_dvd"), 2);
  EXPECT_EQ(Count(u"SELECT clip_segment_duration FROM media_dvd"), 60 * kSecond);
  EXPECT_EQ(Text(u"SELECT disk_name FROM dvd_disk"), u"Service DVD");
  EXPECT_EQ(Count(u"SELECT count(*) FROM dvd_pc"), 1);
  EXPECT_EQ(Count(u"SELECT bookmark_os_ver FROM dvd_pc"), 77);
  const std::vector<uint8_t> clipState = ThxScriptedDVDPlayer::StateBytes(2, 7000000);
  const std::vector<uint8_t> segState = ThxScriptedDVDPlayer::StateBytes(2, 0);
  EXPECT_EQ(Text(u"SELECT CAST(clip_bookmark AS TEXT) FROM dvd_pc"),
            Utf8ToUtf16(std::string(clipState.begin(), clipState.end())));
  EXPECT_EQ(Text(u"SELECT CAST(segment_bookmark AS TEXT) FROM dvd_pc"),
            Utf8ToUtf16(std::string(segState.begin(), segState.end())));

  // The stored item, edited again and stored: the same uid, one row.
  const int64_t row = Count(u"SELECT rowid FROM media WHERE media_type=4");
  Dialog.reset();
  TForm_DVDEditor& e = Open(true, row);
  ASSERT_NE(e.Resource(), nullptr);
  EXPECT_EQ(e.UID(), uid);
  EXPECT_TRUE(e.Editing()) << "an existing clip starts marked";
  EXPECT_EQ(e.Edit_ClipName->Text(), u"Opening");
  e.Edit_ClipName->SetText(u"Opening again");
  ASSERT_TRUE(e.Button_OKClick());
  EXPECT_EQ(Count(u"SELECT count(*) FROM media WHERE media_type=4"), 1);
  EXPECT_EQ(Text(u"SELECT title FROM media WHERE media_type=4"), u"Opening again");
  EXPECT_EQ(Count(u"SELECT count(*) FROM dvd_pc"), 1);
}

TEST_F(DVDEditor, TheDiscTakenOutReloadsThePreviewWithoutIt) {
  TForm_DVDEditor& d = Open();
  ASSERT_TRUE(d.Playing());
  DVDEditorDrives& drives = DVDEditorDrives::Get();
  drives.Fake->EjectDisc("/dev/sr0");
  GlobalDVDList().DeviceChanged();
  for (int i = 0; i < 100 && d.Playing(); ++i) {
    platform::CheckSynchronize();
    QCoreApplication::processEvents();
  }
  EXPECT_FALSE(d.Playing());
  EXPECT_EQ(d.Frame_SelectDVDDrive->Label_DiskStatus->Caption(), u"Please insert a DVD");
  EXPECT_EQ(d.WaitCursorCount(), 0);
  drives.Fake->InsertDisc("/dev/sr0", "SUNDAY_SERVICE", drives.Disc);
  GlobalDVDList().DeviceChanged();
  for (int i = 0; i < 100 && !d.Playing(); ++i) {
    platform::CheckSynchronize();
    QCoreApplication::processEvents();
  }
  EXPECT_TRUE(d.Playing()) << "the disc back in plays again";
}

TEST_F(DVDEditor, OneWaitCursorPerAwaitedPreparation) {
  TForm_DVDEditor& d = Open();
  // Two reloads before any report arrives raise the cursor once.
  d.LoadPreview();
  d.LoadPreview();
  EXPECT_EQ(d.WaitCursorCount(), 1);
  Drain();
  EXPECT_EQ(d.WaitCursorCount(), 0);
}

TEST_F(DVDEditor, ASegmentWithoutDurationDrawsNoRange) {
  int start = -1, end = -1;
  ClipProgressSelection(kSecond, 2 * kSecond, 0, 1000, start, end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 0);
  TForm_DVDEditor& d = Open();
  d.UpdateTrackBarMarks();  // the first title before any segment: nothing to divide by
  SUCCEED();
}

}  // namespace
}  // namespace zv
