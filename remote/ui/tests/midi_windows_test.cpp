// The MIDI part of the remote-control drop-down and the MIDI control
// configuration window in-process, on the fake sequencer: rows of open,
// inactive and failing controls, the training of a cue from the device's
// notes on the chosen channel, and Cancel putting back the device and the
// cues.
#include <gtest/gtest.h>

#include <QTimer>
#include <functional>
#include <string>

#include "HX.Strings.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.ComboBox.VCL.h"
#include "HXctrl.Edit.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "ZV.MidiControls.h"
#include "ZV.RemoteDelegate.h"
#include "ZVform.MidiControlConfig.VCL.h"
#include "ZVframe.MidiControl.VCL.h"
#include "ZVframe.MidiControls.VCL.h"
#include "ZVframe.MidiCueConfigItem.VCL.h"
#include "ZVframe.PopupMidiControls.VCL.h"
#include "ZVframe.RemotePopup.VCL.h"
#include "remote_ui_env.h"

namespace zv {
namespace {

class MidiWindows : public ::testing::Test {
 protected:
  // The drop-down's MIDI rows once Steps ran inside it: "caption | status | dimmed|normal".
  std::vector<std::string> MidiRows(const std::function<void(TFrame_RemotePopup&)>& Steps) {
    // The drop-down needs a shown parent window and a control to open under. Both live on this
    // function's stack and outlast the popup, which is declared after them.
    ThxForm host(nullptr);
    host.SetBounds(100, 100, 400, 60);
    host.Show();
    ThxPanel* anchor = new ThxPanel(&host);
    anchor->SetParent(&host);
    anchor->SetBounds(10, 10, 80, 30);
    TFrame_RemotePopup popup(&host);
    std::vector<std::string> rows;
    // Run blocks until the drop-down closes, so the steps are queued first. The captures by
    // reference hold because Run returns after the lambda has called CloseUp.
    QTimer::singleShot(0, [&] {
      Steps(popup);
      // Changes made by Steps reach the rows through queued events, so these are pumped before the
      // captions are read.
      test::PumpEvents();
      for (TFrame_MidiControl* row : popup.MidiPopup()->Frame_MidiControls->Rows())
        rows.push_back(Utf16ToUtf8(row->Label_Caption->Caption()) + " | " + Utf16ToUtf8(row->Label_Status->Caption()) +
                       " | " + (row->Dimmed() ? "dimmed" : "normal"));
      popup.CloseUp();
    });
    popup.Run(&host, anchor, Env.RemoteServerPtr());
    return rows;
  }

  // An input control on Device, opened from its row's button.
  static void OpenOn(TFrame_RemotePopup& Popup, const std::u16string& Device) {
    // The caption is left empty, which the row shows as "untitled".
    std::shared_ptr<IhxMidiControl> control = MidiControlList()->NewControl(u"", u"");
    control->SetInputDeviceName(Device);
    control->SetDelegate(GlobalRemoteDelegate());
    Popup.MidiPopup()->Frame_MidiControls->Rebuild();
    test::PumpEvents();
    // front() is the new control's row when the list holds no other, so the caller clears the list
    // between two uses.
    Popup.MidiPopup()->Frame_MidiControls->Rows().front()->Button_OpenClose->Click();
    // Waiting for either an open port or an error lets a failing device end the wait as soon as it
    // has failed.
    test::PumpUntil([&] { return control->ControlStatus() == mdsOpen || !control->ControlLastError().empty(); });
  }

  test::RemoteUIEnv Env;
};

TEST_F(MidiWindows, AnOpenControlIsReadyUnlessTheDelegateIsInactiveOrTheOpenFailed) {
  Env.Sequencer->Plug(u"Pads", true);
  Env.Sequencer->Plug(u"Drums", true);
  Env.Sequencer->FailOpens(u"Drums", u"port busy");
  EXPECT_EQ(MidiRows([](TFrame_RemotePopup& Popup) { OpenOn(Popup, u"Pads"); }),
            (std::vector<std::string>{"untitled | Ready | normal"}));
  MidiControlList()->Clear();
  EXPECT_EQ(MidiRows([](TFrame_RemotePopup& Popup) { OpenOn(Popup, u"Drums"); }),
            (std::vector<std::string>{"untitled | Error: port busy) | dimmed"}));
  MidiControlList()->Clear();
  // The delegate is switched off after the control has opened, so the row must follow the
  // delegate's state and not just the port's.
  EXPECT_EQ(MidiRows([&](TFrame_RemotePopup& Popup) {
              OpenOn(Popup, u"Pads");
              Env.Main->SetRemoteControlActive(false);
            }),
            (std::vector<std::string>{"untitled | Not Ready | dimmed"}));
}

TFrame_MidiCueConfigItem* InputCueRow(TForm_MidiControlConfig& Form, const std::u16string& Caption) {
  for (TFrame_MidiCueConfigItem* row : Form.InputRows)
    if (row->Label_Caption->Caption() == Caption) return row;
  return nullptr;
}

void SelectItem(ThxComboBox* Combo, const std::u16string& Text) {
  for (int i = 0; i < Combo->Items().Count(); ++i)
    if (Combo->Items().Get(i) == Text) return Combo->SelectItem(i);
  // Reached when no item matched. The failure is recorded but the caller goes on, with the combo's
  // selection unchanged.
  ADD_FAILURE() << "no item " << Utf16ToUtf8(Text);
}

// Runs Steps in the control's configuration window, then closes it with Result.
void Configure(const std::shared_ptr<IhxMidiControl>& Control, TModalResult Result,
               const std::function<void(TForm_MidiControlConfig&)>& Steps) {
  // Control, Result and Steps are captured by reference, which holds because ConfigureMidiControl
  // returns after the lambda has closed the window.
  QTimer::singleShot(0, [&] {
    TForm_MidiControlConfig* form = test::FindShownForm<TForm_MidiControlConfig>();
    ASSERT_NE(form, nullptr);
    Steps(*form);
    form->SetModalResult(Result);
  });
  ConfigureMidiControl(Control);
}

void PickDevice(TForm_MidiControlConfig& Form, const std::u16string& Name) {
  SelectItem(Form.ComboBox_Device, Name);
  // Opening a device goes on in the background while the status text says it is waiting. Notes
  // injected before it ends could be lost.
  test::PumpUntil([&] { return Form.StatusText().find(u"Waiting") == std::u16string::npos; }, 5000);
}

TEST_F(MidiWindows, TrainingOnChannelThreeTakesItsNoteAndMovesItFromAnotherCue) {
  Env.Sequencer->Plug(u"Pads", true);
  std::shared_ptr<IhxMidiControl> control = MidiControlList()->NewControl(u"Control A", u"");
  control->SetDelegate(GlobalRemoteDelegate());
  Configure(control, mrOk, [&](TForm_MidiControlConfig& Form) {
    PickDevice(Form, u"Pads");
    // The combo counts channels from 1 while the control stores them from 0, so picking "3" gives
    // InputChannel() 2 at the end.
    SelectItem(Form.ComboBox_Channel, u"3");
    Form.SetActivePage(kMidiPageInputCues);
    TFrame_MidiCueConfigItem* logo = InputCueRow(Form, u"Logo On");
    ASSERT_NE(logo, nullptr);
    logo->Edit_Note->SetText(u"20");
    // Logo On holds note 20 before training starts, so the trained note has to be taken away from
    // it.
    logo->Commit();
    Form.Button_Train->SelectedNoChange(true);
    Form.TrainClick();
    // The focused row is the one that training fills.
    InputCueRow(Form, u"Slide No.")->FocusEdit();
    test::PumpEvents();
    // Channels are zero-based here: 4 is channel 5, which is not the chosen one, and 2 is channel
    // 3. The status reports both notes, so waiting for its text proves the first one arrived even
    // though it must not train the cue.
    for (auto [channel, note] : {std::pair{4, 21}, std::pair{2, 20}}) {
      Env.Sequencer->Inject(u"Pads", MidiMsgToShort(MakeMidiNoteOn(uint8_t(channel), uint8_t(note), 100)));
      const std::u16string shown =
          Format(u"Channel: %d  Note number: %d  Note velocity: %d", channel + 1, note, 100);
      EXPECT_TRUE(test::PumpUntil([&] { return Form.StatusText() == shown; }, 5000));
    }
  });
  EXPECT_EQ(control->GetInputCommandNoteValue(u"mccGotoSlideNo"), 20);
  // A note belongs to one cue at a time: giving 20 to Slide No. drops Logo On from the map
  // altogether. Note 21 came on the wrong channel and may not appear anywhere.
  for (const auto& cue : control->GetInputCommandMap()) {
    EXPECT_NE(cue.Command, u"mccLogoOn");
    EXPECT_NE(cue.NoteValue, 21) << Utf16ToUtf8(cue.Command);
  }
  EXPECT_EQ(control->InputChannel(), 2);
}

TEST_F(MidiWindows, CancelPutsBackTheDeviceAndTheCue) {
  Env.Sequencer->Plug(u"Pads", true);
  Env.Sequencer->Plug(u"Keys", true);
  std::shared_ptr<IhxMidiControl> control = MidiControlList()->NewControl(u"Control A", u"");
  control->SetDelegate(GlobalRemoteDelegate());
  control->SetInputDeviceName(u"Pads");
  // A copy taken before the window opens, to compare the whole map with after Cancel.
  const ThxMidiCommandNoteCues cues = control->GetInputCommandMap();
  Configure(control, mrCancel, [&](TForm_MidiControlConfig& Form) {
    PickDevice(Form, u"Keys");
    Form.SetActivePage(kMidiPageInputCues);
    TFrame_MidiCueConfigItem* logo = InputCueRow(Form, u"Logo On");
    ASSERT_NE(logo, nullptr);
    logo->Edit_Note->SetText(u"99");
    // Commit takes the typed 99 over as a real edit, so Cancel has something to put back.
    logo->Commit();
  });
  EXPECT_EQ(control->InputDeviceName(), u"Pads");
  EXPECT_EQ(control->GetInputCommandMap(), cues);
}

}  // namespace
}  // namespace zv
