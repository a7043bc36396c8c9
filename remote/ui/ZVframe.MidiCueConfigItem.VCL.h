// One cue row of the MIDI configuration window: the command's caption, the
// note number edit and the note's name. The row commits an edited number
// when the edit loses the focus or on Enter and the cursor keys (which
// then move to the next or previous cue row, wrapping), and reports the
// commit through its change handler; an empty or invalid number commits
// as -1 (the command unmapped). While training with the edit focused the
// name blinks "Listening" every 900 ms. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "HXframe.Base.VCL.h"

class QTimer;

namespace zv {

class ThxEdit;
class ThxLabel;

class TFrame_MidiCueConfigItem : public TFrame_Base {
 public:
  explicit TFrame_MidiCueConfigItem(ThxComponent* AOwner);
  ~TFrame_MidiCueConfigItem() override;

  void Init(const std::u16string& CommandCue, ThxNotifyEvent OnCueChange);
  void SetCaption(const std::u16string& Caption);

  // The edit's number, -1 when it holds none; setting it commits it.
  int NoteValue() const;
  void SetNoteValue(int Value);
  const std::u16string& CommandCue() const { return FCommandCue; }
  int BaseOctave() const { return FBaseOctave; }
  void SetBaseOctave(int Value);
  bool Training() const { return FTraining; }
  void SetTraining(bool Value);
  // Commits the edit's number when it differs from the committed one.
  void Commit();
  bool EditFocused() const;
  void FocusEdit();
  // The name label's text.
  std::u16string NoteName() const;

  ThxLabel* Label_Caption = nullptr;
  ThxEdit* Edit_Note = nullptr;
  ThxLabel* Label_NoteName = nullptr;

 private:
  void UpdateNoteName();
  void UpdateTimer();
  void MoveFocus(bool Forward);

  int FValueBeforeEdit = -1;
  std::u16string FCommandCue;
  ThxNotifyEvent FOnCueChange;
  int FBaseOctave = -2;
  bool FTraining = false;
  std::unique_ptr<QTimer> FTrainingTimer;
};

}  // namespace zv
