// The bullet picker of the inspector's Bullets page: 15 bullet samples, ids
// 1 to 15, three to a row (the "None" row, id 0, is hidden whenever the
// popup shows). Each sample shows three lines of its character followed by
// a dash line. A selection and a preview carry the id and the sample's
// bullet character (empty for id 0 and for an id without a sample).
// Main thread only.
#pragma once

#include <functional>
#include <string>

#include "ZVframe.BaseInspectorSelector.VCL.h"

namespace zv {

using ThxBulletSelectEvent = std::function<void(ThxComponent* Sender, int ID, const std::u16string& BulletText)>;

// The bullet character of a sample id (1 to 15); empty otherwise.
std::u16string BulletSampleChar(int ID);

class TFrame_BulletSelector : public TFrame_BaseInspectorSelector {
 public:
  explicit TFrame_BulletSelector(ThxComponent* AOwner);

  // Both events carry the bullet text (they hide the base's id-only ones).
  ThxBulletSelectEvent OnSelect;
  ThxBulletSelectEvent OnPreview;
  void DoSelect(int ID) override;
  void DoPreview(int ID) override;
  void ThemeChanged() override;

  // The bullet text of an id, as the popup shows it: the first character of
  // the sample label of the first id button found depth first.
  std::u16string BulletTextOf(int ID) const;
  ThxHighlightButton* ButtonOf(int ID) const { return SampleButton(ID); }
};

}  // namespace zv
