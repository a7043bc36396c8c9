// The remote windows in-process: the queued announcements and rebuilds
// that must never touch a freed frame, a failed save that stays unsaved,
// the switch's prompt, and the linked pages' addresses.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <filesystem>

#include "HX.PropertySet.h"
#include "HXctrl.Edit.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "ZV.MidiControls.h"
#include "ZV.RemoteUIHelpers.h"
#include "ZVform.InstallBonjour.VCL.h"
#include "ZVform.MidiControlConfig.VCL.h"
#include "ZVframe.MidiControl.VCL.h"
#include "ZVframe.MidiControls.VCL.h"
#include "ZVframe.RemoteList.VCL.h"
#include "remote_ui_env.h"
#include "scripted_dialogs.h"

namespace zv {
namespace {

// gtest builds a new fixture for each test, so Env is set up before a test body runs and torn down
// after it. The MIDI tests below count on starting with no controls: one NewControl must give
// exactly one row.
class RemoteFrames : public ::testing::Test {
 protected:
  test::RemoteUIEnv Env;
};

TEST_F(RemoteFrames, AnAnnouncementQueuedForAFreedListIsDropped) {
  auto list = std::make_unique<TFrame_RemoteList>(nullptr);
  list->Init(Env.RemoteServerPtr());
  // The revision is read before the client connects, so the wait below ends when the server has
  // moved past what this list has shown.
  const int shown = list->LastChangedRev();
  auto client = Env.Server->NewClient();
  client->Connect("uid-a", "A");
  // The announcement is posted to the list's handle; the list goes first.
  ASSERT_TRUE(test::RSPumpUntil([&] { return Env.RemoteServer().ChangeRev() != shown; }));
  // The list must go before the events are pumped. Pumped first, the announcement would reach a
  // live list and the test would prove nothing.
  list.reset();
  test::PumpEvents();
  // A live list takes the same announcement.
  TFrame_RemoteList live(nullptr);
  live.Init(Env.RemoteServerPtr());
  auto other = Env.Server->NewClient();
  other->Connect("uid-b", "B");
  // The first client is still connected, so the live list has A from its Init. The second row can
  // come from B's announcement alone.
  EXPECT_TRUE(test::PumpUntil([&] { return live.Rows().size() == 2; }));
}

TEST_F(RemoteFrames, ARowsChangeRebuildsTheListOnlyAfterItsHandler) {
  MidiControlList()->NewControl(u"One", u"");
  TFrame_MidiControls frame(nullptr);
  frame.Init(MidiControlList());
  ASSERT_EQ(frame.Rows().size(), 1u);
  TFrame_MidiControl* row = frame.Rows()[0];
  // QPointer turns null when its widget is deleted, so it can be asked about the row's window
  // after the row itself is gone.
  QPointer<QWidget> window = row->Widget();
  // What the configure button raises when the window has closed.
  row->OnChange(row);
  // The handler runs inside a call on the row. If the rebuild happened there, the row would be
  // deleted under its own caller, so window and caption must still be there when it returns.
  EXPECT_FALSE(window.isNull());
  EXPECT_EQ(row->Label_Caption->Caption(), u"One");
  // A second control makes the rebuild visible as a change from one row to two.
  MidiControlList()->NewControl(u"Two", u"");
  EXPECT_TRUE(test::PumpUntil([&] { return frame.Rows().size() == 2; }));
  // A rebuild replaces the row frames instead of refilling them, so a row pointer kept from before
  // it is dangling.
  EXPECT_TRUE(window.isNull());
}

TEST_F(RemoteFrames, ARebuildQueuedForAFreedListIsDropped) {
  MidiControlList()->NewControl(u"One", u"");
  auto frame = std::make_unique<TFrame_MidiControls>(nullptr);
  frame->Init(MidiControlList());
  TFrame_MidiControl* row = frame->Rows()[0];
  row->OnChange(row);
  // The rebuild asked for by OnChange is still queued here. Freeing the frame before the pump is
  // what the test is about.
  frame.reset();
  test::PumpEvents();
  // Nothing is left to compare: the test passes when the pump gets through without touching the
  // freed frame.
  SUCCEED();
}

TEST_F(RemoteFrames, AFailedSaveAfterTheWindowShowsItsErrorAndStaysUnsaved) {
  std::shared_ptr<IhxMidiControl> control = MidiControlList()->NewControl(u"Pads", u"");
  // Saving first brings the state to unchanged, so the Changed() at the end can be put down to the
  // rename in the window.
  SaveMidiControlsIfChanged();
  ASSERT_FALSE(ThxMidiControlRev::Changed());
  // The store's file becomes a folder: the next save fails.
  const std::string file = MidiControlStore()->DBFileName();
  // The file has to go first, because create_directories fails where a regular file already has
  // the name.
  std::filesystem::remove(file);
  std::filesystem::create_directories(file);
  auto messages = test::ScriptedMessageDlg::Register();
  // ConfigureMidiControl does not return until its window closes, so the steps are queued
  // beforehand and run in the window's own event loop.
  QTimer::singleShot(0, [] {
    TForm_MidiControlConfig* form = test::FindShownForm<TForm_MidiControlConfig>();
    ASSERT_NE(form, nullptr);
    form->Edit_Name->SetText(u"Drums");
    form->SetModalResult(mrOk);
  });
  ConfigureMidiControl(control);
  // The failed save does not undo the edit: the control keeps the new name in memory while
  // Changed() stays true, so a later save tries again.
  EXPECT_EQ(control->Caption(), u"Drums");
  ASSERT_EQ(messages->Shown.size(), 1u);
  EXPECT_EQ(messages->Shown[0].Type, mtError);
  EXPECT_TRUE(ThxMidiControlRev::Changed());
  std::filesystem::remove(file);
}

TEST_F(RemoteFrames, ASwitchOnWithoutTheDaemonPromptsAndAnswersOff) {
  TForm_InstallBonjour* shown = nullptr;
  std::u16string title;
  // The prompt blocks ApplyRemoteControlActive, so this timer reads the title and cancels it from
  // inside. The title is copied while the window is open; afterwards the pointer is just compared
  // with null.
  QTimer::singleShot(0, [&] {
    shown = test::FindShownForm<TForm_InstallBonjour>();
    if (!shown) return;
    title = shown->Label_Title->Caption();
    shown->SetModalResult(mrCancel);
  });
  Env.Server->Delegate->SetActive(false);
  Env.Server->Fake.SetMode(test::ThxFakeDNSSD::Absent);
  EXPECT_FALSE(ApplyRemoteControlActive(*Env.Server->Delegate, true));
  EXPECT_NE(shown, nullptr);
  EXPECT_EQ(title, u"Install Bonjour Network Discovery Sevices");
  EXPECT_FALSE(Env.Server->Delegate->Active());
  // With the daemon back the switch takes.
  Env.Server->Fake.SetMode(test::ThxFakeDNSSD::Accepting);
  // No timer is queued to close a prompt this time, so the call has to succeed without showing
  // one.
  EXPECT_TRUE(ApplyRemoteControlActive(*Env.Server->Delegate, true));
  EXPECT_TRUE(Env.Server->Delegate->Active());
}

TEST_F(RemoteFrames, CopyFromTakesAnotherInputControlsCuesAndOnlyOffersItsType) {
  std::shared_ptr<IhxMidiControl> source = MidiControlList()->NewControl(u"Source", u"");
  source->SetInputCommandMap({{u"mccLogoOn", 60}, {u"mccGotoSlideNo", 61}});
  source->SetUIBaseOctave(-1);
  source->SetAutomaticReset(false);
  MidiControlList()->NewControl(u"Output", u"")->SetControlType(mctOutput);
  std::shared_ptr<IhxMidiControl> control = MidiControlList()->NewControl(u"Target", u"");
  // Starting at -1 makes the counts below fail if the timer's steps did not run.
  int inputItems = -1, outputItems = -1;
  QTimer::singleShot(0, [&] {
    TForm_MidiControlConfig* form = test::FindShownForm<TForm_MidiControlConfig>();
    ASSERT_NE(form, nullptr);
    inputItems = int(form->Menu_InputCopyFrom->actions().size());
    outputItems = int(form->Menu_OutputCopyFrom->actions().size());
    form->Menu_InputCopyFrom->actions().front()->trigger();
    form->SetModalResult(mrOk);
  });
  ConfigureMidiControl(control);
  // Source and Target are both input controls, yet one item is offered: the control being
  // configured is left out of its own menu.
  EXPECT_EQ(inputItems, 1);
  EXPECT_EQ(outputItems, 1);
  EXPECT_EQ(control->GetInputCommandMap(), source->GetInputCommandMap());
  EXPECT_EQ(control->UIBaseOctave(), -1);
  EXPECT_FALSE(control->AutomaticReset());
}

TEST(RemoteWebPages, OnlyStoredWebAddressesAreTaken) {
  struct Case {
    const char16_t* Stored;
    bool Taken;
  };
  // The scheme is matched without regard to case, and an accepted address comes back exactly as
  // stored, capitals included.
  const Case cases[] = {{u"https://example.org/avahi", true},  {u"HTTP://example.org/a", true},
                        {u"file:///etc/passwd", false},        {u"/usr/bin/xterm", false},
                        {u"javascript:alert(1)", false},       {u"", false},
                        {u"mailto:someone@example.org", false}};
  for (const Case& c : cases) {
    ThxPropertySet settings;
    settings.Field(u"Settings", u"Bonjour_Download_URL", dtStr, true)->SetAsString(c.Stored);
    const std::u16string url = RemoteWebPageURL(&settings, kBonjourDownloadURLKey);
    // A refused address is replaced by a built-in https page, not by an empty result. rfind at
    // position 0 is a prefix test.
    if (c.Taken) EXPECT_EQ(url, c.Stored);
    else EXPECT_EQ(url.rfind(u"https://", 0), 0u) << std::string(url.begin(), url.end());
  }
  // Without settings each key falls back to a page of its own.
  EXPECT_NE(RemoteWebPageURL(nullptr, kRtpMidiInfoURLKey), RemoteWebPageURL(nullptr, kBonjourDownloadURLKey));
}

}  // namespace
}  // namespace zv
