// The numbering picker of the inspector's Bullets page: 15 numbering
// styles, ids 1 to 15 ("1.", "1)", "(1)", then the same with upper roman,
// lower roman, upper and lower letters), three to a row; the "None" row,
// id 0, is hidden whenever the popup shows. Each sample shows the first
// three numbers of its style. Selection and preview carry the id only.
// Main thread only.
#pragma once

#include <string>

#include "ZVframe.BaseInspectorSelector.VCL.h"

namespace zv {

// The style text of a numbering id ("1.", "(i)", ...; empty outside 1..15)
// and its sample: the first three numbers, one a line.
std::u16string NumberingStyle(int ID);
std::u16string NumberingSample(int ID);

class TFrame_BulletNumberSelector : public TFrame_BaseInspectorSelector {
 public:
  explicit TFrame_BulletNumberSelector(ThxComponent* AOwner);
  void ThemeChanged() override;
  ThxHighlightButton* ButtonOf(int ID) const { return SampleButton(ID); }
};

}  // namespace zv
