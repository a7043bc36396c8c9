// The in-place text edit with a loop of its own that the library selectors
// rename with: it covers a rectangle (of its parent, or of the screen
// without one), shows the text selected, and ShowModal answers 1 when the
// text is accepted (Enter, Tab, a press or wheel turn in another window,
// application deactivation) and 2 when it is cancelled (Escape, a key
// before it shows, program termination, the edit freed while it runs). A
// press elsewhere still reaches its window after accepting. Only one popup
// edit shows at a time; main thread only.
#pragma once

#include <memory>

#include "HX.MessageDlg.h"
#include "HXctrl.Edit.VCL.h"

namespace zv {

class ThxForm;

class ThxPopupEdit : public ThxEdit {
 public:
  ThxPopupEdit(ThxComponent* AOwner, const TRect& ClientRect);
  ~ThxPopupEdit() override;

  void Notification(ThxComponent* AComponent, TOperation Operation) override;

  TModalResult ShowModal();
  using ThxEdit::SetTextMargins;
  // The text's distance from the left and top of the covered rectangle.
  void SetTextMargins(int X, int Y);
  TPoint GetBorderMargins() const;
  void SetFocusAll();

  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult Value) { FModalResult = Value; }
  bool Showing() const { return FShowing; }
  const TRect& CoveredRect() const { return FClientRect; }
  // The popup edit whose loop runs now, or null.
  static ThxPopupEdit* ShownPopupEdit();

 private:
  class TFilter;
  friend class TFilter;
  void ApplyFormattingRect();

  bool FShowing = false;
  TRect FClientRect;
  TModalResult FModalResult = mrNone;
  int FTextMarginsX = 0;
  int FTextMarginsY = 0;
  int FMinBorder = 2;
  ThxForm* FParentForm = nullptr;
  ThxWinControl* FSavActiveControl = nullptr;
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

}  // namespace zv
