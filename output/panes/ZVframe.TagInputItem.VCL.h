// One row of the alert value entry: a text token's name and an edit for
// its value. The row remembers the token by UID only, so the token store
// may change under it.
//
// Main thread only.
#pragma once

#include <functional>
#include <string>

#include "HXframe.Base.VCL.h"

namespace zv {

class ThxEdit;
class ThxLabel;
class ThxPanel;
class ThxTokenItem;

class TFrame_TagInputItem : public TFrame_Base {
 public:
  TFrame_TagInputItem(ThxComponent* AOwner, const ThxTokenItem& TokenItem);

  const std::u16string& TagGUID() const { return FTagGUID; }
  std::u16string TagValue() const;
  void SetTagValue(const std::u16string& Value);

  std::function<void(TFrame_TagInputItem& Sender)> OnTagValueChange;

  ThxPanel* Panel_Main;
  ThxLabel* Label_TagName;
  ThxEdit* Edit_TagValue;

 private:
  std::u16string FTagGUID;
};

}  // namespace zv
