// What the two time editors (ThxHMSFEdit, ThxTimeEdit) share: the
// two-digit field edit with its keys, the separator label between fields,
// and the panel base that holds one value as the truth and lets each field
// move it by the field's unit.
//
// A field typed by the user is cut to its HardMax and moves the owner's
// value by (new number - old number) units; a result past the owner's
// maximum sets the maximum. While the owner writes its own value into the
// fields (its lock count above 0) a field only stores the number it is
// given. Separators ".", ":" and ";" and a completed second digit move on
// to the next field; Right after the second digit and Left at the start
// move between fields. The owner's key handlers see every key first. Main
// thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HXctrl.Edit.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.SpinEdit.VCL.h"

class QObject;

namespace zv {

class ThxTimeFieldsOwner;

class ThxTimeFieldEdit : public ThxEdit {
 public:
  explicit ThxTimeFieldEdit(ThxTimeFieldsOwner* AOwner);
  ~ThxTimeFieldEdit() override;

  void WndProc(TMessage& Message) override;

  int Value() const { return FValue; }
  // Applies the number (as typed, see above), then shows it as two digits.
  void SetValue(int Value);
  int HardMax() const { return FHardMax; }
  void SetHardMax(int Value) { FHardMax = Value; }
  bool IsFirst() const { return Tag == 1; }
  bool IsLast() const { return Tag == 2; }
  bool WantAdvance() const { return FWantAdvance; }

 protected:
  void Change() override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void KeyUp(uint16_t& Key, TShiftState Shift) override;
  void KeyPress(char16_t& Key) override;

 private:
  void ApplyNumber(int Number);
  void ShowNumber();

  int FValue = 0;
  int FHardMax = 99;
  bool FWantAdvance = false;
  ThxTimeFieldsOwner* FFieldsOwner;
  std::unique_ptr<QObject> FKeyUpWatch;
};

// The caption between two fields, painted by its parent in the parent's
// font and colour.
class ThxTimeSeparator : public ThxControl {
 public:
  ThxTimeSeparator(ThxComponent* AOwner, const std::u16string& ACaption);
  const std::u16string& Caption() const { return FCaption; }
  void Paint(ThxCanvas& Canvas) override;

 private:
  std::u16string FCaption;
};

class ThxTimeFieldsOwner : public ThxCustomPanel {
 public:
  explicit ThxTimeFieldsOwner(ThxComponent* AOwner);
  ~ThxTimeFieldsOwner() override;

  void WndProc(TMessage& Message) override;

  // One spin of the focused field by Delta of its units.
  virtual void SpinStep(int Delta) = 0;
  virtual void DoChange() = 0;

  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value) { FReadOnly = Value; }
  // One of the fields has the focus.
  bool Focused() const;
  // Selects the text of the spin button's focus field when it is a field.
  void SelectAll();
  // hours:minutes:seconds.last, from the fields' texts.
  std::u16string Text() const;
  ThxSpinButton* SpinButton() const { return FSpinButton; }
  ThxTimeFieldEdit* Field(int Index) const { return FFieldEdits[Index]; }
  int LockFixTime() const { return FLockFixTime; }

  ThxNotifyEvent OnChange;
  ThxNotifyEvent OnSpinChange;

 protected:
  friend class ThxTimeFieldEdit;
  // The value moves by Difference units of the field; true when that
  // passed the maximum and the whole value became the maximum.
  virtual bool MoveValue(ThxTimeFieldEdit* Field, int64_t Difference) = 0;
  // Up and Down in a field spin (the media-time editor); a rejected
  // character beeps (the media-time editor).
  virtual bool ArrowsSpin() const { return false; }
  virtual bool BeepOnInvalidChar() const { return false; }
  virtual void Layout() = 0;
  virtual ThxTimeFieldEdit* CreateField() = 0;

  // The four fields and three separators, made by the descendants'
  // constructors in this order, and the spin button.
  void MakeFields(const int (&HardMax)[4]);
  // The next (Forward) or previous shown field, or null.
  ThxTimeFieldEdit* NeighbourField(ThxTimeFieldEdit* Field, bool Forward) const;
  // The spin button's focus field, or Default when it has none (which then
  // becomes it); focused.
  ThxTimeFieldEdit* SpinField(ThxTimeFieldEdit* Default);
  int IndexOf(const ThxTimeFieldEdit* Field) const;
  // Width and height of a field, of a separator, and the spin button's place.
  int FieldWidth() const;
  int FieldHeight() const;
  int CaptionWidth(const std::u16string& Caption) const;
  void PlaceSpinButton();

  int FLockFixTime = 0;
  bool FReadOnly = false;
  ThxTimeFieldEdit* FFieldEdits[4] = {};
  ThxTimeSeparator* FSeparators[3] = {};
  ThxSpinButton* FSpinButton = nullptr;
};

// Holds the owner's lock for its lifetime.
class ThxFixTimeLock {
 public:
  explicit ThxFixTimeLock(int& Count) : FCount(Count) { ++FCount; }
  ~ThxFixTimeLock() { --FCount; }
  ThxFixTimeLock(const ThxFixTimeLock&) = delete;
  ThxFixTimeLock& operator=(const ThxFixTimeLock&) = delete;

 private:
  int& FCount;
};

}  // namespace zv
