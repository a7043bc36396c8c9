// The shadow-style popup of the inspector's element Shadow page: a "No
// Shadow" button (id 0), nine "Outer" buttons (ids 1 to 9, one per
// direction, the middle one without offset) and, below them, the
// "Perspective" buttons, which report nothing. The page turns an id into
// its preset (the inspector's page tables). Made by the page for one
// drop-down and freed after it closes. Main thread only.
#pragma once

#include <vector>

#include "ZVframe.BaseInspectorSelector.VCL.h"

namespace zv {

class ThxHighlightButton;
class ThxLabel;

// Lays out the style popups: wide rows ("No Shadow"), headers, and tiles
// three to a row whose pictures come from one image collection (by id).
// A hooked tile reports its id through the popup's OnSelect.
class ThxStyleTileLayout {
 public:
  ThxStyleTileLayout(TFrame_BaseInspectorSelector* Frame, const char16_t* ImageCollection);
  ThxHighlightButton* AddWide(const char16_t* Name, const char16_t* Caption, int ID);
  ThxLabel* AddHeader(const char16_t* Name, const char16_t* Caption);
  ThxHighlightButton* AddTile(int ID, bool Hooked);
  // Sizes the frame and its main panel to the content.
  void Finish();

 private:
  void EndTileRow();
  TFrame_BaseInspectorSelector* FFrame;
  std::u16string FImageCollection;
  int FTop = 4;
  int FColumn = 0;
};

class TFrame_InspectorShadowSelector : public TFrame_BaseInspectorSelector {
 public:
  explicit TFrame_InspectorShadowSelector(ThxComponent* AOwner);

  // The button of an id (0 to 9); null beyond.
  ThxHighlightButton* ButtonOf(int ID) const;

  ThxHighlightButton* Button_NoShadow;
  ThxLabel* Label_Styles;

 private:
  std::vector<ThxHighlightButton*> FButtons;
  // The perspective row: shown, never selectable.
  std::vector<ThxHighlightButton*> FPerspectiveButtons;
};

}  // namespace zv
