/*
 * Turns what is typed into a note edit into a committed note number and reports each change to the
 * handler. FValueBeforeEdit holds the committed number; Commit compares the edit with it, stores
 * the new one and then calls the handler given to Init. Leaving the edit, Enter and the cursor
 * keys end in Commit, while SetNoteValue loads a number without calling the handler.
 * UpdateNoteName derives the label from the edit, the committed number, the base octave and the
 * training state, so SetNoteValue, SetBaseOctave and SetTraining finish with it.
 */
#include "ZVframe.MidiCueConfigItem.VCL.h"

#include <QTimer>
#include <algorithm>
#include <vector>

#include "HX.MidiIOIntf.h"
#include "HX.Strings.h"
#include "HX.ThemeColors.VCL.h"
#include "HXctrl.Edit.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "Platform.Ticks.h"
#include "Platform.VirtualKeys.h"
#include "ZV.RemoteUIHelpers.h"

namespace zv {
namespace {

// The decimal number of Text, or -1 when it is none.
int ParseNote(const std::u16string& Text) {
  const std::u16string t = Trim(Text);
  // Nine digits at most keep the sum within a 32-bit int: 999999999 fits, ten digits might not.
  // Text such as "6a" or "-1" fails on its first non-digit, and "064" gives 64.
  if (t.empty() || t.size() > 9) return -1;
  int value = 0;
  for (char16_t c : t) {
    if (c < u'0' || c > u'9') return -1;
    value = value * 10 + (c - u'0');
  }
  return value;
}

}  // namespace

TFrame_MidiCueConfigItem::TFrame_MidiCueConfigItem(ThxComponent* AOwner) : TFrame_Base(AOwner) {
  SetBounds(0, 0, 250, 26);
  Label_Caption = MakeControl<ThxLabel>(this, this, u"Label_Caption");
  Label_Caption->SetAutoSize(false);
  Label_Caption->SetBounds(0, 5, 110, 17);
  Edit_Note = MakeControl<ThxEdit>(this, this, u"Edit_Note");
  Edit_Note->SetBounds(114, 2, 50, 22);
  Edit_Note->SetMaxLength(3);
  Edit_Note->SetEnabled(false);
  Edit_Note->OnChange = [this](ThxEdit*) { UpdateNoteName(); };
  Edit_Note->OnEnter = [this](ThxWinControl*) {
    // Entering the edit takes its present number as the committed one, so leaving it untouched
    // reports nothing.
    FValueBeforeEdit = NoteValue();
    UpdateTimer();
    UpdateNoteName();
  };
  Edit_Note->OnExit = [this](ThxWinControl*) {
    Commit();
    UpdateTimer();
    UpdateNoteName();
  };
  Edit_Note->OnKeyDown = [this](ThxWinControl*, uint16_t& Key, TShiftState) {
    if (Key == platform::VK_RETURN || Key == platform::VK_DOWN || Key == platform::VK_UP) {
      const bool forward = Key != platform::VK_UP;
      // Clearing Key marks the key as handled. The commit comes before the focus moves; the OnExit
      // that follows finds the number already stored and does not report it again.
      Key = 0;
      Commit();
      MoveFocus(forward);
    }
  };
  Label_NoteName = MakeControl<ThxLabel>(this, this, u"Label_NoteName");
  Label_NoteName->SetAutoSize(false);
  Label_NoteName->SetBounds(170, 5, 80, 17);
  Label_NoteName->SetCaption(u"Listening");
  FTrainingTimer = std::make_unique<QTimer>();
  FTrainingTimer->setInterval(900);
  QObject::connect(FTrainingTimer.get(), &QTimer::timeout, [this] { UpdateNoteName(); });
}

TFrame_MidiCueConfigItem::~TFrame_MidiCueConfigItem() { FTrainingTimer->stop(); }

void TFrame_MidiCueConfigItem::Init(const std::u16string& CommandCue, ThxNotifyEvent OnCueChange) {
  FCommandCue = CommandCue;
  FOnCueChange = std::move(OnCueChange);
  Edit_Note->SetEnabled(!FCommandCue.empty() && FOnCueChange != nullptr);
  Label_NoteName->SetCaption(u"");
  Edit_Note->SetTextNoChange(u"");
  FValueBeforeEdit = -1;
  TFont font = Label_NoteName->Font();
  font.Color = SystemColor(COLOR_GRAYTEXT);
  Label_NoteName->SetFont(font);
}

void TFrame_MidiCueConfigItem::SetCaption(const std::u16string& Caption) { Label_Caption->SetCaption(Caption); }

int TFrame_MidiCueConfigItem::NoteValue() const { return ParseNote(Edit_Note->Text()); }

void TFrame_MidiCueConfigItem::SetNoteValue(int Value) {
  FValueBeforeEdit = Value;
  Edit_Note->SetTextNoChange(Value < 0 ? u"" : Utf8ToUtf16(std::to_string(Value)));
  UpdateNoteName();
}

void TFrame_MidiCueConfigItem::SetBaseOctave(int Value) {
  if (FBaseOctave == Value) return;
  FBaseOctave = Value;
  UpdateNoteName();
}

void TFrame_MidiCueConfigItem::SetTraining(bool Value) {
  FTraining = Value;
  UpdateTimer();
  UpdateNoteName();
}

bool TFrame_MidiCueConfigItem::EditFocused() const { return Edit_Note->Focused(); }

void TFrame_MidiCueConfigItem::FocusEdit() {
  if (Edit_Note->CanFocus()) Edit_Note->SetFocus();
}

std::u16string TFrame_MidiCueConfigItem::NoteName() const { return Label_NoteName->Caption(); }

void TFrame_MidiCueConfigItem::Commit() {
  const int value = NoteValue();
  if (value == FValueBeforeEdit) return;
  // Stored before the handler runs, so a Commit made from inside the handler returns at the check
  // above.
  FValueBeforeEdit = value;
  UpdateNoteName();
  if (FOnCueChange) FOnCueChange(this);
}

void TFrame_MidiCueConfigItem::UpdateTimer() {
  const bool run = FTraining && EditFocused();
  if (run && !FTrainingTimer->isActive()) FTrainingTimer->start();
  if (!run) FTrainingTimer->stop();
}

void TFrame_MidiCueConfigItem::UpdateNoteName() {
  std::u16string name;
  if (FTraining && EditFocused()) {
    // The phase comes from the clock, not from a counter: at 2000 ms, 2000 % 1800 = 200 gives a
    // blank, at 2800 ms the remainder 1000 gives the text.
    name = platform::MonotonicMs() % 1800 < 900 ? u"" : u"Listening";
  } else {
    const int value = NoteValue();
    // A number still being typed has no name: after 60 was committed, typing 64 blanks the label
    // until Commit.
    if (value >= 0 && value == FValueBeforeEdit) name = MidiNoteToName(value, FBaseOctave);
  }
  if (Label_NoteName->Caption() != name) Label_NoteName->SetCaption(name);
}

void TFrame_MidiCueConfigItem::MoveFocus(bool Forward) {
  ThxWinControl* parent = Parent();
  if (!parent) return;
  std::vector<TFrame_MidiCueConfigItem*> rows;
  for (int i = 0; i < parent->ControlCount(); ++i)
    if (auto* row = dynamic_cast<TFrame_MidiCueConfigItem*>(parent->Controls(i))) rows.push_back(row);
  std::stable_sort(rows.begin(), rows.end(), [](auto* A, auto* B) { return A->TabOrder() < B->TabOrder(); });
  const auto self = std::find(rows.begin(), rows.end(), this);
  if (self == rows.end()) return;
  const size_t n = rows.size(), at = size_t(self - rows.begin());
  for (size_t step = 1; step < n; ++step) {
    // Adding n before subtracting keeps the unsigned index from wrapping below zero: with three
    // rows, going back from row 0 gives (0 + 3 - 1) % 3 = 2. Stopping at step n - 1 leaves out
    // this row itself.
    TFrame_MidiCueConfigItem* row = rows[Forward ? (at + step) % n : (at + n - step) % n];
    if (row->Edit_Note->Enabled() && row->Edit_Note->CanFocus()) {
      row->Edit_Note->SetFocus();
      return;
    }
  }
}

}  // namespace zv
