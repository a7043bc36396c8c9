// The rows of the alert value entry: one per text token that a template's
// text uses, in the order found. Typing in a row gives the token in the
// store that value, then OnUpdate (the dialog refreshes its preview).
//
// Guarantees:
// - The token store is borrowed; rows look their token up by UID on every
//   change, so a token gone from the store is skipped, never dereferenced.
// - Painting is held while the rows are rebuilt (the scroll box's updates
//   off, then one repaint).
// - Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "HXframe.Base.VCL.h"
#include "ZV.PaneRows.h"

namespace zv {

class ThxPanel;
class ThxScrollBox;
class ThxTokenData;
class TFrame_TagInputItem;

class TFrame_TagInputList : public TFrame_Base {
 public:
  explicit TFrame_TagInputList(ThxComponent* AOwner);
  ~TFrame_TagInputList() override;

  // Rows for the text tokens RTF uses; whether any row was made.
  bool InitList(ThxTokenData& TokenData, const std::u16string& RTF);
  std::vector<TFrame_TagInputItem*> Items() const;
  int ItemCount() const { return FItemCount; }

  std::function<void(TFrame_TagInputList& Sender)> OnUpdate;

  ThxPanel* Panel_Main;
  ThxScrollBox* ScrollBox;

 private:
  void ClearRows();
  void RowChanged(TFrame_TagInputItem& Row);

  ThxTokenData* FTokenData = nullptr;
  ThxPanePaintLock FPaintLock{ScrollBox};
  int FNextTop = 0;
  int FItemCount = 0;
};

}  // namespace zv
