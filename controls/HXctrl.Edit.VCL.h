// The single-line edit every window of the program uses: a grey italic
// hint while empty and unfocused, select-all on focus (the click that gives
// the focus selects everything, later clicks place the caret), a way to set
// the text without firing OnChange, Enter and Escape kept from the edit
// window, and the themed edit ring as its non-client area.
//
// The edit window itself is a QLineEdit inside the control's client area
// (the stand-in for the Windows edit): its selection is what EM_SETSEL
// sets, the formatting rectangle becomes the line edit's text margins, and
// CharFromPos answers EM_CHARFROMPOS. Keys reach the line edit only after
// WM_KEYDOWN and WM_CHAR have gone through the control (OnKeyDown and
// OnKeyPress may swallow them by setting the key to 0). Qt draws the caret
// as part of the line edit's own paint, so there is no caret to hide while
// a window is laid out. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "HX.ControlState.VCL.h"
#include "HX.Controls.h"
#include "HX.DelayedPaint.VCL.h"

class QLineEdit;

namespace zv {

enum TBorderStyle : uint8_t { bsNone, bsSingle };

class ZvEditWidget;

class ThxEdit : public ThxWinControl, public IhxRedrawFlags {
 public:
  explicit ThxEdit(ThxComponent* AOwner);
  ~ThxEdit() override;

  void WndProc(TMessage& Message) override;
  void Loaded() override;
  void SetEnabled(bool Value) override;

  std::u16string Text() const;
  void SetText(const std::u16string& Value);
  // Reading gives Text; writing sets it without an OnChange for this change.
  std::u16string TextNoChange() const { return Text(); }
  void SetTextNoChange(const std::u16string& Value);

  // The selection as EM_SETSEL and EM_GETSEL see it: character positions,
  // SelLength never negative here (the caret may stand at either end).
  int SelStart() const;
  int SelLength() const;
  std::u16string SelText() const;
  void SetSelStart(int Value);
  void SetSelLength(int Value);
  // EM_SETSEL: Start -1 removes the selection, End -1 means the end of the
  // text; the caret goes to End.
  void SetSel(int Start, int End);
  void SelectAll();
  int CaretPos() const;
  void SetCaretPos(int Value);
  // EM_CHARFROMPOS: the character position nearest to a client point.
  int CharFromPos(const TPoint& P) const;
  // The formatting rectangle as margins inside the client area.
  void SetTextMargins(int ALeft, int ATop, int ARight, int ABottom);
  TRect TextMargins() const { return FTextMargins; }
  bool ReadOnly() const;
  void SetReadOnly(bool Value);
  int MaxLength() const;
  void SetMaxLength(int Value);

  bool AutoSelectAll() const { return FAutoSelectAll; }
  void SetAutoSelectAll(bool Value) { FAutoSelectAll = Value; }
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  const std::u16string& TextHint() const { return FTextHint; }
  void SetTextHint(const std::u16string& Value);
  bool Scaled() const { return FScaled; }
  void SetScaled(bool Value) { FScaled = Value; }
  // The scale of the parent chain when Scaled, else 1.0.
  double ScaledPercent() const;
  uint16_t RedrawFlags() { return GetRedrawFlags(); }
  uint16_t GetRedrawFlags() override { return 0; }
  // The hint shows: empty text, a hint, not focused.
  bool HintShowing() const;

  // The ring of bsSingle in the current theme state, drawn into R, which
  // then shrinks to the inside of the ring.
  void DrawNonClient(ThxCanvas& DC);
  void DrawNonClient(ThxCanvas& DC, TRect& R);
  // Paints the text and the selection as the edit shows them (the
  // incremental edit draws with it). Buffered paints into an image first
  // and copies only what no opaque child covers; Rect null paints the
  // client area left open by the opaque children.
  void PaintText(ThxCanvas& DC, bool Buffered, bool ShowSelection, bool Active, const TRect* Rect = nullptr);

  std::function<void(ThxEdit*)> OnChange;

  // The line edit that plays the Windows edit.
  QLineEdit* EditWidget() const;
  // The hot, pressed, focused and enabled state the ring is drawn in.
  ThxControlState& ControlState() { return *FControlState; }

 protected:
  // The text changed: OnChange only when it differs from the text of the
  // last notification; CM_CHANGED either way.
  virtual void Change();
  void KeyPress(char16_t& Key) override;
  void CalcNonClient(TRect& Rect) override;
  void PaintNonClient(ThxCanvas& Canvas) override;
  void UpdateBoundsLow() override;
  // Where the line edit sits in the window (the client area; a descendant
  // keeps room for a button), and putting it there again.
  virtual TRect EditWidgetRect() { return ClientInset(); }
  void PlaceEditWidget();
  // The text of the last change notification.
  std::u16string FLastText;

 private:
  friend class ZvEditWidget;
  void ApplyBorderStyle();
  void ApplyFontAndColors();
  // The hint, drawn over the line edit's area (client coordinates).
  void PaintHint(ThxCanvas& Canvas);
  void PaintTextContent(ThxCanvas& Canvas, bool ShowSelection, bool Active);

  TBorderStyle FBorderStyle = bsSingle;
  std::u16string FTextHint;
  bool FAutoSelectAll = false;
  bool FMouseDownFocus = false;
  bool FScaled = true;
  TRect FTextMargins{0, 0, 0, 0};
  ZvEditWidget* FEdit = nullptr;
  std::unique_ptr<ThxControlState> FControlState;
};

}  // namespace zv
