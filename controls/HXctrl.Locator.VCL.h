// The incremental search box of the library lists: a borderless panel
// around an incremental-search edit, with two arrow buttons that step
// through the groups of the list while group mode is on.
//
// Guarantees: in group mode the search text is read-only and selected
// whole and both arrows show; out of it the arrows are hidden and the text
// is writable; OnGroupModeChange fires on every change of the mode. A press
// on an arrow focuses the search text first (when it can take the focus).
// Main thread only.
#pragma once

#include <functional>

#include "HXctrl.Button.VCL.h"
#include "HXctrl.IncEdit.VCL.h"
#include "HXctrl.Panel.VCL.h"

namespace zv {

enum ThxLookupGroupNavOp : uint8_t { noPrev, noNext, noClear };
using ThxLookupGroupNavigate = std::function<void(const ThxLookupGroupNavOp NavOp)>;

class ThxLocator : public ThxCustomPanel {
 public:
  explicit ThxLocator(ThxComponent* AOwner);
  void Loaded() override;

  bool GroupMode() const { return FGroupMode; }
  void SetGroupMode(bool B);
  ThxCustomIncEdit* IncEdit() const { return FIncEdit; }
  ThxImageButton* LeftButton() const { return FLeftButton; }
  ThxImageButton* RightButton() const { return FRightButton; }
  bool AlwaysShowHighlight() const { return FIncEdit->AlwaysShowHighlight(); }
  void SetAlwaysShowHighlight(bool Value) { FIncEdit->SetAlwaysShowHighlight(Value); }
  ThxButtonPictures& PicturesLeftArrow() { return FLeftButton->Pictures(); }
  ThxButtonPictures& PicturesRightArrow() { return FRightButton->Pictures(); }
  bool AtStart() const { return FIncEdit->AtStart(); }
  // Tells the list to leave its group.
  void ClearGroup();

  ThxNotifyEvent OnGroupModeChange;
  ThxLookupGroupNavigate OnGroupNavigate;

 private:
  ThxImageButton* MakeArrow();
  void ArrowClick(ThxComponent* Sender);
  void ArrowMouseDown(TMouseButton Button);

  bool FGroupMode = false;
  ThxCustomIncEdit* FIncEdit = nullptr;
  ThxImageButton* FLeftButton = nullptr;
  ThxImageButton* FRightButton = nullptr;
};

}  // namespace zv
