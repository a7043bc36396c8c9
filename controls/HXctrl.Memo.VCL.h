// The multi-line edit of the program: TCustomMemo is our stand-in for the
// control library's memo (a QPlainTextEdit inside the control's client
// area playing the Windows multi-line edit: lines, word wrap, scroll bars,
// Enter and Tab kept or left to the form), and ThxCustomMemo / ThxMemo the
// program's own on top of it, with the hot and focused state of the own
// controls and themed background erasing.
//
// Guarantees: Lines and Text are two views of one text (lines split at
// line feeds, a carriage return before one dropped); OnChange fires once
// per change of the text, not for SetTextNoChange. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HX.ControlState.VCL.h"
#include "HX.Controls.h"

class QPlainTextEdit;

namespace zv {

enum TScrollStyle : uint8_t { ssNone, ssHorizontal, ssVertical, ssBoth };

class TCustomMemo : public ThxWinControl {
 public:
  explicit TCustomMemo(ThxComponent* AOwner);
  ~TCustomMemo() override;

  void WndProc(TMessage& Message) override;

  std::u16string Text() const;
  void SetText(const std::u16string& Value);
  void SetTextNoChange(const std::u16string& Value);
  std::vector<std::u16string> Lines() const;
  void SetLines(const std::vector<std::u16string>& Value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle Value);
  bool WantReturns() const { return FWantReturns; }
  void SetWantReturns(bool Value) { FWantReturns = Value; }
  bool WantTabs() const { return FWantTabs; }
  void SetWantTabs(bool Value);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  bool ReadOnly() const;
  void SetReadOnly(bool Value);

  QPlainTextEdit* EditWidget() const { return FEdit; }
  std::function<void(TCustomMemo*)> OnChange;

 protected:
  void UpdateBoundsLow() override;

 private:
  void ApplyFontAndColors();

  QPlainTextEdit* FEdit = nullptr;
  TAlignment FAlignment = taLeftJustify;
  TScrollStyle FScrollBars = ssNone;
  bool FWantReturns = true;
  bool FWantTabs = false;
  bool FWordWrap = true;
  bool FNoChange = false;
};

class ThxCustomMemo : public TCustomMemo {
 public:
  explicit ThxCustomMemo(ThxComponent* AOwner);
  ~ThxCustomMemo() override;

  void WndProc(TMessage& Message) override;
  // Fills the client rectangle with the memo's colour.
  virtual void PaintBackground(ThxCanvas& DC);
  void DrawNonClient(ThxCanvas& DC);
  void DrawNonClient(ThxCanvas& DC, TRect& R) {}
  ThxControlState& ControlState() { return *FControlState; }

 protected:
  void PaintWindow(ThxCanvas& Canvas) override;

 private:
  std::unique_ptr<ThxControlState> FControlState;
};

class ThxMemo : public ThxCustomMemo {
 public:
  using ThxCustomMemo::ThxCustomMemo;
};

}  // namespace zv
