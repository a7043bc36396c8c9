// The feed editor over a real media library and the program's feed list fed
// by fake capture nodes: no devices shows only "<unassigned>" and says so,
// unplugging the chosen device keeps its entry and says it is not
// connected, a new feed is found by its name, an edited feed keeps its uid
// (its row is updated, not duplicated) and is found by its new name, a
// blank name is refused; the device entries, the crossbar entries without a
// number and the status line as rules.
#include <gtest/gtest.h>
#include <QApplication>
#include <QTest>
#include <linux/videodev2.h>

#include "../../../foundation/tests/scripted_dialogs.h"
#include "HX.FeedListBase.h"
#include "HX.Thread.h"
#include "HX.V4L2Device.h"
#include "HXctrl.ComboBox.VCL.h"
#include "HXctrl.Edit.VCL.h"
#include "ZVctrl.PresentationWin.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "Platform.VideoCaptureDevicesFake.h"
#include "ZV.SlideElementFeed.h"
#include "HX.Bitmap.h"
#include "HXctrl.Button.VCL.h"
#include "ZVform.FeedEditor.VCL.h"
#include "ZVframe.FeedIcon.VCL.h"
#include "fake_v4l2.h"
#include "media_ui_support.h"

namespace zv {
namespace {

constexpr const char* kNode = "/dev/video0";
constexpr const char* kCamLink = "/dev/v4l/by-id/usb-Cam-video-index0";
constexpr const char16_t* kCam = u"/dev/v4l/by-id/usb-Cam-video-index0";

}  // namespace

void PrintTo(const ThxFeedDeviceEntry& Entry, std::ostream* Out) {
  *Out << "{" << Utf16ToUtf8(Entry.Name) << ", " << Utf16ToUtf8(Entry.DeviceID) << "}";
}

namespace {

void Drain() {
  while (ThxThread::CheckSynchronize()) {
  }
}

// The preview's renderer prepares the feed on its own thread and tells the
// dialog on the main thread's queue.
bool WaitForPrepare(TForm_FeedEditor& Dialog) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (Dialog.WaitingForPrepare()) {
    if (std::chrono::steady_clock::now() > end) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ThxThread::CheckSynchronize(5);
  }
  return true;
}

TEST(FeedEditorRules, CrossbarEntriesWithoutANumberAreSkipped) {
  struct TCase {
    const char16_t* Entry;
    bool Taken;
    const char16_t* Name;
    int Index;
  } const cases[] = {
      {u"Composite;0", true, u"Composite", 0}, {u"S-Video;12", true, u"S-Video", 12},
      {u"Tuner", false, u"", -1},            {u"Tuner;", false, u"", -1},
      {u"HDMI;x", false, u"", -1},           {u"SDI; 3 ", true, u"SDI", 3},
  };
  for (const TCase& c : cases) {
    std::u16string name;
    int index = -1;
    EXPECT_EQ(ParseCrossBarEntry(c.Entry, name, index), c.Taken) << Utf16ToUtf8(c.Entry);
    if (!c.Taken) continue;
    EXPECT_EQ(name, c.Name);
    EXPECT_EQ(index, c.Index);
  }
}

TEST(FeedEditorRules, TheStatusLineSaysTheWorstFirst) {
  EXPECT_EQ(FeedStatusText(false, true, true), kFeedDeviceNotConnected);
  EXPECT_EQ(FeedStatusText(true, true, true), kFeedDeviceInUse);
  EXPECT_EQ(FeedStatusText(true, false, true), kFeedNoDevices);
  EXPECT_EQ(FeedStatusText(true, false, false), u"");
}

TEST(FeedIcon, FourKindsAndAnyOtherIsTheCamera) {
  const std::pair<int, const char16_t*> cases[] = {
      {0, u"Camera"}, {1, u"Mixer"}, {2, u"DVD Player"}, {3, u"Misc Player"}, {7, u"Camera"}, {-1, u"Camera"}};
  for (const auto& [kind, caption] : cases) EXPECT_EQ(FeedIconCaption(kind), caption) << kind;
  TFrame_FeedIcon frame(nullptr);
  EXPECT_EQ(frame.SelectedIcon(), -1);
  EXPECT_EQ(frame.Button_Icon[2]->Caption(), u"DVD Player");
  frame.ButtonClick(3);
  EXPECT_EQ(frame.SelectedIcon(), 3);
}

class FeedEditor : public ::testing::Test {
 protected:
  void SetUp() override {
    Windows = test::TAnyWindowSystem::Install();
    Messages = test::ScriptedMessageDlg::Register();
    test::FakeNode node{"USB Cam", true, {{V4L2_PIX_FMT_YUYV, {{640, 360}, {320, 180}}, {{1, 30}}}}};
    node.Stream = true;  // frames keep coming, so a connect never waits for the first
    FV4L2->SetNode(kNode, node);
    SetV4L2Backend(FV4L2);
    platform::RegisterVideoCaptureDeviceList(FDevices);
    FreeGlobalFeedList();
  }
  void TearDown() override {
    Dialog.reset();
    List.reset();
    Drain();
    FreeGlobalFeedList();
    platform::RegisterVideoCaptureDeviceList(nullptr);
    SetV4L2Backend(nullptr);
    Messages.reset();
    Windows->Uninstall();
  }
  void Plug(bool In) {
    if (In)
      FDevices->AddDevice({kNode, kCamLink, ""});
    else
      FDevices->RemoveDevice(kNode);
    GlobalFeedList().TakeDeviceChanges();
    Drain();
  }
  TForm_FeedEditor& Open(bool Edit, int64_t Row) {
    Dialog.reset();
    List = Library.List(3, Row);
    Dialog = std::make_unique<TForm_FeedEditor>(nullptr, Edit, List.get(), TRect(0, 0, 640, 360));
    Dialog->HandleNeeded();
    Dialog->CreatePreview();
    Drain();
    return *Dialog;
  }
  int64_t FeedRows() { return Library.Open()->ExecSQLResultInt(u"SELECT count(*) FROM media WHERE media_type=3"); }
  // The titles the list shows for a search (with the dialog closed: its
  // live preview keeps the main thread's queue busy).
  std::vector<std::u16string> Found(const std::u16string& Text) {
    Dialog.reset();
    List->SetSearchText(Text, 2);
    test::DrainSelector(*List);
    std::vector<std::u16string> titles;
    for (int i = 1; i <= List->Count(); ++i) {
      ThxDataSet data;
      if (List->DataSource()->PrepareRowData(i, {u"title"}, data)) titles.push_back(data.FieldByName(u"title")->AsString());
    }
    return titles;
  }

  test::TMediaLibrary Library;
  std::shared_ptr<test::TAnyWindowSystem> Windows;
  std::shared_ptr<test::ScriptedMessageDlg> Messages;
  std::shared_ptr<test::FakeV4L2> FV4L2 = std::make_shared<test::FakeV4L2>();
  std::shared_ptr<platform::ThxFakeVideoCaptureDeviceList> FDevices =
      std::make_shared<platform::ThxFakeVideoCaptureDeviceList>();
  std::unique_ptr<ThxFileSelector> List;
  std::unique_ptr<TForm_FeedEditor> Dialog;
};

// The rows stand from the top down, and the controls of a row from the left,
// in the order the editor names them: each new one once went above (or left
// of) those made before it, so Input Device was the last row and the volume
// row read "Mute, 100, slider".
TEST_F(FeedEditor, RowsAndTheControlsOfARowStandInTheirOrder) {
  TForm_FeedEditor& d = Open(false, 0);
  auto control = [&](const char16_t* Name) {
    auto* c = dynamic_cast<ThxControl*>(d.FindComponent(Name));
    EXPECT_NE(c, nullptr) << Utf16ToUtf8(Name);
    return c;
  };
  const struct {
    bool Across;
    std::vector<const char16_t*> Names;
  } orders[] = {
      {false,
       {u"Panel_Name", u"Label_AvailableDevices", u"Panel_InputDevice", u"Panel_Options", u"Label_AudioProperties",
        u"Panel_Volume", u"Panel_Aspect", u"Panel_Status"}},
      {false,
       {u"Panel_InputChannel", u"Label_DeviceOptions", u"Panel_Resolution", u"Panel_FPS", u"Panel_ColorSpace",
        u"Panel_VideoStandard"}},
      {true, {u"Label_Volume", u"TrackBar_Volume", u"SpinEdit_Volume", u"CheckBox_Mute"}},
      {true, {u"Button_OK", u"Button_Cancel"}},
  };
  for (const auto& order : orders)
    for (size_t i = 1; i < order.Names.size(); ++i) {
      ThxControl* before = control(order.Names[i - 1]);
      ThxControl* after = control(order.Names[i]);
      if (!before || !after) continue;
      if (order.Across)
        EXPECT_LE(before->Left() + before->Width(), after->Left())
            << Utf16ToUtf8(order.Names[i - 1]) << " left of " << Utf16ToUtf8(order.Names[i]);
      else
        EXPECT_LE(before->Top() + before->Height(), after->Top())
            << Utf16ToUtf8(order.Names[i - 1]) << " above " << Utf16ToUtf8(order.Names[i]);
    }
  // The captions keep one width, so the lists right of them start at one line.
  ASSERT_TRUE(d.ComboBox_Resolution && d.ComboBox_FPS && d.ComboBox_VideoStandard);
  EXPECT_EQ(d.ComboBox_FPS->Left(), d.ComboBox_Resolution->Left());
  EXPECT_EQ(d.ComboBox_VideoStandard->Left(), d.ComboBox_Resolution->Left());
}

TEST_F(FeedEditor, WithoutDevicesOnlyUnassignedIsOfferedAndTheEditorSaysSo) {
  TForm_FeedEditor& d = Open(false, 0);
  const std::vector<ThxFeedDeviceEntry> only{{kFeedUnassigned, u""}};
  EXPECT_EQ(d.ComboEntries(), only);
  EXPECT_EQ(d.StatusText(), kFeedNoDevices);
  EXPECT_TRUE(d.Label_NoDevices->Visible());
  EXPECT_FALSE(d.Label_DeviceNotConnected->Visible());
  ASSERT_NE(d.FeedResource(), nullptr);
  EXPECT_EQ(d.FeedResource()->CaptureID(), u"");
}

TEST_F(FeedEditor, UnpluggingTheChosenDeviceKeepsItsEntryAndSaysItIsNotConnected) {
  Plug(true);
  TForm_FeedEditor& d = Open(false, 0);
  const std::vector<ThxFeedDeviceEntry> both{{kFeedUnassigned, u""}, {GlobalFeedList().GetDeviceName(kCam), kCam}};
  ASSERT_EQ(d.ComboEntries(), both);
  EXPECT_EQ(d.StatusText(), u"");
  d.ComboBox_InputDevices->SetItemIndex(1);
  d.DeviceComboSelect();
  Drain();
  EXPECT_EQ(d.DeviceID(), kCam);
  EXPECT_EQ(d.FeedResource()->CaptureID(), kCam);
  EXPECT_TRUE(d.DeviceFound());
  ASSERT_TRUE(WaitForPrepare(d));
  ASSERT_NE(d.FeedResourceData(), nullptr);
  EXPECT_TRUE(d.ComboBox_Resolution->Enabled());
  EXPECT_EQ(d.ComboBox_Resolution->Items().Count(), 2);
  EXPECT_FALSE(d.ComboBox_InputChannel->Enabled()) << "a device with one input offers no channel";

  Plug(false);
  EXPECT_FALSE(d.DeviceFound());
  EXPECT_EQ(d.ComboEntries(), both) << "the unplugged device keeps its entry";
  EXPECT_EQ(d.ComboBox_InputDevices->ItemIndex(), 1);
  EXPECT_EQ(d.StatusText(), kFeedDeviceNotConnected);
  EXPECT_TRUE(d.Label_DeviceNotConnected->Visible());
  EXPECT_FALSE(d.ComboBox_Resolution->Enabled());

  // A new feed is made on each load, with a new uid.
  const std::u16string unplugged = d.FeedResource()->UID();
  Plug(true);
  EXPECT_TRUE(d.DeviceFound());
  EXPECT_EQ(d.StatusText(), u"");
  EXPECT_NE(d.FeedResource()->UID(), unplugged) << "plugging the device in again reloads the preview";
  EXPECT_EQ(d.FeedResource()->CaptureID(), kCam);
}

// Escape is Cancel wherever the keyboard is, the preview (which a click
// gives it to, and which takes keys for its slide) included.
TEST_F(FeedEditor, EscapeCancelsFromThePreviewAsFromTheName) {
  for (const bool preview : {false, true}) {
    SCOPED_TRACE(preview ? "preview" : "name");
    TForm_FeedEditor& d = Open(false, 0);
    d.Show();
    d.Widget()->activateWindow();
    Drain();
    ThxWinControl* focused = preview ? static_cast<ThxWinControl*>(d.PresentationWin()) : d.Edit_Name;
    ASSERT_NE(focused, nullptr);
    focused->SetFocus();
    Drain();
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : focused->Widget();
    QTest::keyClick(target, Qt::Key_Escape);
    EXPECT_EQ(d.ModalResult(), mrCancel);
  }
}

TEST_F(FeedEditor, ABlankNameIsRefusedAndNothingIsWritten) {
  TForm_FeedEditor& d = Open(false, 0);
  d.Edit_Name->SetText(u"  ");
  EXPECT_FALSE(d.Button_OKClick());
  ASSERT_EQ(Messages->Shown.size(), 1u);
  EXPECT_EQ(Messages->Shown[0].Msg, u"Please specify a name for this feed.");
  EXPECT_EQ(FeedRows(), 0);
}

TEST_F(FeedEditor, AnEditedFeedKeepsItsUidAndIsFoundByItsNewName) {
  Plug(true);
  {
    TForm_FeedEditor& d = Open(false, 0);
    d.ComboBox_InputDevices->SetItemIndex(1);
    d.DeviceComboSelect();
    d.SetFeedType(1);
    EXPECT_EQ(d.Button_Icon->Caption(), u"Mixer");
    ASSERT_NE(d.Icon(), nullptr);
    EXPECT_EQ(d.FeedResource()->FeedType(), 1);
    d.Edit_Name->SetText(u"Camera One");
    ASSERT_TRUE(d.Button_OKClick());
  }
  ASSERT_EQ(FeedRows(), 1);
  const int64_t row = Library.Open()->ExecSQLResultInt(u"SELECT rowid FROM media WHERE media_type=3");
  const std::u16string uid =
      Library.Open()->ExecSQLResultString(FormatSQL(u"SELECT media_uid FROM media WHERE rowid=%d", row));
  EXPECT_EQ(Found(u"camera"), std::vector<std::u16string>{u"Camera One"}) << "a new feed is found by its name";

  TForm_FeedEditor& d = Open(true, row);
  EXPECT_EQ(d.Edit_Name->Text(), u"Camera One");
  EXPECT_EQ(d.UID(), uid);
  EXPECT_EQ(d.DeviceID(), kCam);
  EXPECT_EQ(d.FeedType(), 1);
  d.Edit_Name->SetText(u"Pulpit Cam");
  ASSERT_TRUE(d.Button_OKClick());
  EXPECT_EQ(FeedRows(), 1) << "the row is updated, not duplicated";
  EXPECT_EQ(Library.Open()->ExecSQLResultString(FormatSQL(u"SELECT media_uid FROM media WHERE rowid=%d", row)), uid);
  EXPECT_EQ(Library.Open()->ExecSQLResultString(FormatSQL(u"SELECT title FROM media WHERE rowid=%d", row)),
            u"Pulpit Cam");
  EXPECT_EQ(d.GetFeedRowId(), row);
  EXPECT_EQ(List->SelectedRowIDs(), std::vector<int64_t>{row}) << "the list selects the feed";
  EXPECT_EQ(Found(u"pulpit"), std::vector<std::u16string>{u"Pulpit Cam"});
}

}  // namespace
}  // namespace zv
