// The transparent window an output frame keeps above its output area: the
// renderer paints the frame into it (through its layered handle) while a
// slide show, a web page or the live preview is in front, so that text and
// alerts still show over them.
//
// It never paints itself, takes no mouse input (clicks reach the window
// below) and never the focus, has no task-bar or pager entry and is made
// directly below its popup parent at (0, 0), shown without activation.
// On X a translucent window only shows its alpha while a compositor runs,
// so without one the window stays unmapped (Visible false) and the renderer
// falls back to the copy the output frame shows. Main thread only.
#pragma once

#include "HXform.Base.VCL.h"

namespace zv {

class TForm_LayeredWindow : public ThxForm {
 public:
  explicit TForm_LayeredWindow(ThxComponent* AOwner);
  ~TForm_LayeredWindow() override;

  void WndProc(TMessage& Message) override;
  void InitTheme() override;
  void Notification(ThxComponent* AComponent, TOperation Operation) override;

  // The window this one is stacked behind (at once and whenever it is made
  // anew).
  ThxWinControl* PopupParent() const { return FPopupParent; }
  void SetPopupParent(ThxWinControl* Value);
  // Shows the window where it is without activating it.
  void ShowNoActivate();

 protected:
  void CreateWnd() override;

 private:
  void ApplyWindowStyle();
  // At (0, 0), behind the popup parent, shown only under a compositor.
  void SetUpWindow();
  ThxWinControl* FPopupParent = nullptr;
};

}  // namespace zv
