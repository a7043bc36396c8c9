// The reflection-style popup of the inspector's element Reflection page: a
// "No Reflection" button (id 0) and nine style buttons (ids 1 to 9: three
// sizes at three distances). The page turns an id into its preset (the
// inspector's page tables). Made by the page for one drop-down and freed
// after it closes. Main thread only.
#pragma once

#include <vector>

#include "ZVframe.BaseInspectorSelector.VCL.h"

namespace zv {

class ThxHighlightButton;
class ThxLabel;

class TFrame_InspectorReflectionSelector : public TFrame_BaseInspectorSelector {
 public:
  explicit TFrame_InspectorReflectionSelector(ThxComponent* AOwner);

  // The button of an id (0 to 9); null beyond.
  ThxHighlightButton* ButtonOf(int ID) const;

  ThxHighlightButton* Button_NoReflection;
  ThxLabel* Label_Styles;

 private:
  std::vector<ThxHighlightButton*> FButtons;

};

}  // namespace zv
