/*
 * Keeps a stack of token rows in step with a template text. InitList clears the old rows, has the
 * token store list the UIDs in the text and adds a row under the last for each one it finds;
 * RowChanged then carries edits back to the store.
 */
#include "ZVframe.TagInputList.VCL.h"

#include "HX.SysUtils.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.ScrollBox.VCL.h"
#include "ZV.TokenData.h"
#include "ZVframe.TagInputItem.VCL.h"

namespace zv {

TFrame_TagInputList::TFrame_TagInputList(ThxComponent* AOwner) : TFrame_Base(AOwner) {
  SetBounds(0, 0, 320, 200);
  Panel_Main = MakePaneChild<ThxPanel>(this, this, alClient, Width(), u"Panel_Main");
  ScrollBox = MakePaneChild<ThxScrollBox>(this, Panel_Main, alClient, Width(), u"ScrollBox");
}

TFrame_TagInputList::~TFrame_TagInputList() {
  FPaintLock.Lock();
  ClearRows();
  FPaintLock.Reset();
}

std::vector<TFrame_TagInputItem*> TFrame_TagInputList::Items() const {
  return PaneRowsByTop<TFrame_TagInputItem>(*ScrollBox);
}

void TFrame_TagInputList::ClearRows() {
  // Items returns its own vector, so deleting rows does not disturb the loop.
  for (TFrame_TagInputItem* row : Items()) delete row;
  FNextTop = 0;
  FItemCount = 0;
}

bool TFrame_TagInputList::InitList(ThxTokenData& TokenData, const std::u16string& RTF) {
  FPaintLock.Lock();
  ClearRows();
  FTokenData = &TokenData;
  ThxStringList uids;
  TokenData.LoadFromRTF(u"AlertTagFill", RTF, uids);
  for (const std::u16string& uid : uids) {
    ThxTokenItem* token = TokenData.FindToken(uid);
    // Skipped before the count moves: if the second of three UIDs is unknown, the rows are named
    // TagInputItem1 and TagInputItem2.
    if (!token) continue;
    auto* row = new TFrame_TagInputItem(this, *token);
    row->SetName(u"TagInputItem" + Utf8ToUtf16(std::to_string(++FItemCount)));
    row->SetParent(ScrollBox);
    row->SetBounds(0, FNextTop, ScrollBox->ClientWidth(), row->Height());
    FNextTop += row->Height();
    row->OnTagValueChange = [this](TFrame_TagInputItem& Sender) { RowChanged(Sender); };
  }
  FPaintLock.Unlock();
  return FItemCount > 0;
}

void TFrame_TagInputList::RowChanged(TFrame_TagInputItem& Row) {
  // The store is updated first, so OnUpdate handlers read the new value.
  if (FTokenData) FTokenData->UpdateTokenValue(Row.TagGUID(), Row.TagValue());
  if (OnUpdate) OnUpdate(*this);
}

}  // namespace zv
