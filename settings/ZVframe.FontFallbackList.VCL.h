// The scrolling list of the font fallbacks dialog: one row per Unicode
// block that does not start among the surrogates, sorted by block name
// (not by code point), over a private working copy of a fallback table;
// the built-in defaults beside it. The global table is never touched here:
// the dialog copies the working copy out on OK. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "HX.AdvEditFontFallback.h"
#include "HXframe.Base.VCL.h"

namespace zv {

class TFrame_FontFallbackItem;
class ThxScrollBox;

class TFrame_FontFallbackList : public TFrame_Base {
 public:
  explicit TFrame_FontFallbackList(ThxComponent* AOwner);

  // The working copy takes Fallbacks; the rows are rebuilt sorted by name.
  void Init(const ThxAdvFontFallback& Fallbacks);
  void AssignChoicesTo(ThxAdvFontFallback& Dest) const;
  // A block's family differs from its default (exactly, letter case counts).
  bool HasNonDefaults() const;
  // Frees the rows and makes one per non-surrogate block (by name when
  // Sorted, else in table order); OnChange afterwards.
  void BuildItems(bool Sorted);
  std::vector<TFrame_FontFallbackItem*> Items() const;
  const ThxAdvFontFallback& InternalFallbacks() const { return FInternalFallbacks; }
  const std::vector<std::u16string>& SortedFontList() const { return FSortedFontList; }
  // The installed families to offer (tests give their own).
  void SetFontList(std::vector<std::u16string> Families);
  void LockPaint();
  void UnLockPaint();

  ThxNotifyEvent OnChange;
  ThxScrollBox* ScrollBox_List;

 private:
  int FLockCount = 0;
  ThxAdvFontFallback FInternalFallbacks;
  ThxAdvFontFallback FDefaultFallbacks;
  std::vector<std::u16string> FSortedFontList;
};

}  // namespace zv
