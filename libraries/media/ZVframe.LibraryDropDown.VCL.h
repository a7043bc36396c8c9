// The library drop-down of the editor's popup selectors: a drop-down
// button that shows the chosen library entry of a library tree (its title,
// icon and, as the frame's hint, its path) and whose drop-down part opens
// that tree in a popup. A click on an entry, or on empty space, closes the
// popup holding the tree; a click on a header row or an expand button
// keeps it open. The tree is not owned and is forgotten when it is freed.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>

#include "HX.Controls.h"

namespace zv {

class ThxLibrarySelector;
class ThxSpeedButton;

class TFrame_LibraryDropDown : public ThxWinControl {
 public:
  explicit TFrame_LibraryDropDown(ThxComponent* AOwner);
  ~TFrame_LibraryDropDown() override;

  ThxLibrarySelector* LibrarySelector() const { return FLibrarySelector; }
  // Moves the tree's mouse and selection handlers from the old tree.
  void SetLibrarySelector(ThxLibrarySelector* Value);
  ThxSpeedButton* ButtonTheme() const { return FButtonTheme; }
  const std::u16string& Hint() const { return FHint; }
  int64_t SelectedRowID() const { return FSelectedRowID; }
  // The button's drop-down part.
  std::function<void(ThxComponent*)> OnDropDown;
  // A selectable entry other than the last reported one was chosen.
  std::function<void(ThxComponent*)> OnSelChange;

  void Notification(ThxComponent* AComponent, TOperation Operation) override;

  // The tree's handlers (public for the probes and tests).
  void TreeMouseDown(TMouseButton Button, int X, int Y);
  void TreeMouseUp(TMouseButton Button);
  void TreeSelChange();

 private:
  void Detach();

  ThxSpeedButton* FButtonTheme;
  ThxLibrarySelector* FLibrarySelector = nullptr;
  int64_t FSelectedRowID = 0;
  bool FWantClose = false;
  std::u16string FHint;
};

}  // namespace zv
