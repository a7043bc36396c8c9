// Helpers of the list frames whose rows are frames in a scroll box: a
// named child control, the rows in their order on the screen, and the
// active theme's colours, and the counted paint lock (the scroll box's updates off at the first lock, on
// again with one repaint of its parent at the last unlock).
//
// Main thread only.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "HX.ThemeColors.h"
#include "HXctrl.ScrollBox.VCL.h"

namespace zv {

// A control owned by Owner, in Parent, aligned and named.
template <class T>
T* MakePaneChild(ThxComponent* Owner, ThxWinControl* Parent, TAlign Align, int Width, const char16_t* Name) {
  auto* control = new T(Owner);
  control->SetName(Name);
  control->SetParent(Parent);
  control->SetWidth(Width);
  control->SetAlign(Align);
  return control;
}

// A control owned by Owner, in Parent, at fixed bounds, named.
template <class T>
T* PlacePaneChild(ThxComponent* Owner, ThxWinControl* Parent, const char16_t* Name, int Left, int Top, int Width,
                  int Height) {
  auto* control = MakePaneChild<T>(Owner, Parent, alNone, Width, Name);
  control->SetBounds(Left, Top, Width, Height);
  return control;
}

class ThxComboBox;
// A drop-down list (no free text) of Items at fixed bounds, 24 pixels high.
ThxComboBox* PlacePaneListCombo(ThxComponent* Owner, ThxWinControl* Parent, const char16_t* Name, int Left, int Top,
                                int Width, const std::vector<std::u16string>& Items);

// The scroll box's rows of type T, top to bottom.
template <class T>
std::vector<T*> PaneRowsByTop(ThxScrollBox& Box) {
  std::vector<T*> rows;
  for (int i = 0; i < Box.ControlCount(); ++i)
    if (auto* row = dynamic_cast<T*>(Box.Controls(i))) rows.push_back(row);
  std::stable_sort(rows.begin(), rows.end(), [](const ThxControl* A, const ThxControl* B) { return A->Top() < B->Top(); });
  return rows;
}

// The active theme colour item's colour, or Fallback without a theme.
TColor PaneThemeColor(TAlphaColor ThxThemeColorItem::*Member, TColor Fallback);

class ThxPanePaintLock {
 public:
  explicit ThxPanePaintLock(ThxScrollBox*& Box) : FBox(Box) {}
  void Lock();
  void Unlock();
  // Forgets the nesting (the frame going away).
  void Reset() { FCount = 0; }

 private:
  ThxScrollBox*& FBox;
  int FCount = 0;
};

}  // namespace zv
