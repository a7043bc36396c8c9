// The scripture selector control: its layout, the translation-list
// callbacks, ranges, passages as text, the clipboard, the selection kept
// across translations and the removal of rows from collections.
#include "ZVctrl.ScriptureSelector.VCL.h"

#include <QAction>
#include <QMenu>
#include <algorithm>
#include <cmath>

#include "HX.Clipboard.h"
#include "HX.Collections.h"
#include "HX.Files.h"
#include "HX.MessageDlg.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"
#include "HX.XMLUtils.h"
#include "HXctrl.IncEdit.VCL.h"
#include "HXctrl.SelectorLayout.h"
#include "HXctrl.SelectorViews.h"
#include "ZV.Presentations.h"
#include "ZV.ShowController.h"

namespace zv {

using C = ThxBibleConnections;

const char16_t* const sCopyScriptureToClipboard = u"Copy Scripture to Clipboard";
const char16_t* const sRemoveFromCollection = u"Remove from Collection";

namespace {

// DoContextPopup stores these tags as action data and looks for the copy tag before adding its
// entries, so they must differ from the tags of other actions in the same menu.
constexpr int kCopyMenuSeparatorTag = 10999;
constexpr int kCopyMenuTag = 10998;

// Halves round away from zero: at a scale of 1.25 a width of 50 gives 62.5 and so 63, and a
// padding of 2 gives 2.5 and so 3.
int RoundScaled(double Percent, int N) { return int(std::lround(Percent * N)); }

// Looks at the menu's own actions, not into submenus. The isValid test matters because an action
// without data would convert to 0 and match a tag of 0.
QAction* FindTaggedAction(QMenu* Menu, int Tag) {
  for (QAction* a : Menu->actions())
    if (a->data().isValid() && a->data().toInt() == Tag) return a;
  return nullptr;
}

}  // namespace

ThxScriptureSelector::ThxScriptureSelector(ThxComponent* AOwner) : ThxBaseSelector(AOwner) {
  SetLibraryResourceType(lrtScriptures);
  SetAllowsDelete(true);
  SetBackSpaceDelete(true);
  SetSelectWhenPaging(true);
  SetPopupMenuOptions(spmiRefresh | spmiView | spmiSort);
  SetSettingsSaveFlags(sfShareLibSettings | sfShareLibLayout | sfShareColSettings | sfShareColLayout |
                       sfShareLibSelections);
  // At design time no callback is registered and the handle stays 0, which the destructor reads as
  // nothing to close. The lambda holds a bare this, so the registration must not outlive the
  // selector.
  if (!InState(csDesigning))
    if (ThxBibleTranslations* list = BibleTranslations())
      FBibleCallBackHandle = list->CreateCallBackHandle(
          [this](ThxBibleTranslations&, ThxBibleCallBackReasonType Reason) { BibleCallBack(Reason); });
}

ThxScriptureSelector::~ThxScriptureSelector() {
  if (FBibleCallBackHandle)
    if (ThxBibleTranslations* list = BibleTranslations()) list->CloseCallBackHandle(FBibleCallBackHandle);
  FBibleCallBackHandle = 0;
  FOverflowSelections.clear();
  // The base selector lets go of the source before reset() frees it; the other way round it would
  // still point at a destroyed object.
  SetDataSource(nullptr);
  FDataSourceScripture.reset();
}

void ThxScriptureSelector::SetDataPath(const std::string& Value) {
  if (Value == FDataPath) return;
  FDataPath = Value;
  InitSelector();
}

// An unchanged value returns before the layout work and the event. ReadExtraLayoutSettings comes
// through here too, so loading settings that change the wrap also fires OnWordWrapChange.
void ThxScriptureSelector::SetWordWrap(bool Value) {
  if (Value == FWordWrap) return;
  FWordWrap = Value;
  UpdateLayouts();
  if (OnWordWrapChange) OnWordWrapChange(this);
}

void ThxScriptureSelector::BibleCallBack(ThxBibleCallBackReasonType Reason) {
  switch (Reason) {
    case bcrtDisconnect:
      // No load may read a translation while its file is replaced.
      if (FDataSourceScripture) FDataSourceScripture->RestartRefreshThread();
      break;
    case bcrtReConnect:
      // A new data source brings its own new set of connections, so nothing opened before the
      // files were replaced is used again.
      InitSelector();
      break;
    case bcrtVisibleChanged:
      break;
  }
}

// Builds the layout once but a new data source on each full run: SetDataPath and a reconnect both
// come here to start over on the current files. Without a window handle or a path it returns early
// and leaves what is there untouched.
void ThxScriptureSelector::InitSelector() {
  if (!HandleAllocated() || FDataPath.empty()) return;
  BeginUpdate();
  try {
    SetDataSource(nullptr);
    FDataSourceScripture.reset();
    // An existing layout is kept, so column changes made by the operator survive a reconnect; only
    // the source below is replaced.
    if (LayoutCount() == 0) {
      const double scale = ScaledPercent();
      ThxSelectorLayout* layout = ThxSelectorLayout::Create(this, sltList, u"Detail");
      layout->AutoVarDims = false;
      layout->SetMinItemSpacing(1);
      layout->SetOptions(sloVertLines | sloShowColumns);
      auto* view = new ThxSelectorView(layout, u"Main");
      new ThxSelectorColumn(layout, hcoMovable | hcoResizable | hcoHidable, 50, 50, u"Translation", u"translation");
      new ThxSelectorColumn(layout, hcoMovable | hcoResizable | hcoClickable | hcoSortable, 105, 50, u"Reference",
                            u"reference");
      new ThxSelectorColumn(layout, hcoMovable | hcoResizable, 200, 50, u"Scripture", u"scripture");
      layout->SetAutoResizeColumnFlag(arcfLast);
      const struct {
        const char16_t* Field;
        int MinWidth;
      } cells[] = {{u"translation", 50}, {u"reference", 105}, {u"scripture", 0}};
      // A MinWidth of 0 means that no minimum is set, which leaves the scripture cell free to
      // shrink. At a scale of 1.5 the reference cell gets 157.5, rounded to 158. The scripture
      // cell alone takes the wrap setting, and UpdateLayouts later finds it by this field name.
      for (const auto& c : cells) {
        auto* cell = new ThxSelectorTextCell(view, c.Field);
        cell->SetColumnName(c.Field);
        cell->SetAlignVert(taAlignTop);
        cell->Padding().SetLeft(RoundScaled(scale, 2));
        if (c.MinWidth) cell->SetMinWidth(RoundScaled(scale, c.MinWidth));
        if (std::u16string(c.Field) == u"scripture") cell->SetWordWrap(FWordWrap);
      }
      layout->ReAlign();
      ApplyThemeColors();
    }
    FDataSourceScripture = std::make_unique<ThxDataSourceScripture>(this);
    // The sort field is set before the first load, and InitLocator reads it to choose the
    // locator's format.
    FDataSourceScripture->SetSortField(u"reference");
    SetDataSource(FDataSourceScripture.get());
    RefreshData();
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void ThxScriptureSelector::ApplyThemeColors() { ThxBaseSelector::DoThemeChanged(); }

void ThxScriptureSelector::DoThemeChanged() {
  ThxBaseSelector::DoThemeChanged();
}

// Carries a changed wrap setting into the existing layout. Wrapping alters row heights, so the
// variable dimensions are marked as changed and worked out again inside the update block;
// scrolling waits until after EndUpdate, when the new heights hold.
void ThxScriptureSelector::UpdateLayouts() {
  BeginUpdate();
  try {
    if (LayoutCount() > 0) {
      ThxSelectorLayout* layout = Layouts(0);
      const int view = layout->IndexOfView(u"Main");
      if (view >= 0)
        if (auto* cell = dynamic_cast<ThxSelectorTextCell*>(layout->Views(view)->GetItemByName(u"scripture")))
          cell->SetWordWrap(FWordWrap);
      layout->SetDimsChanged(true);
      layout->UpdateVarDims();
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
  // Row indexes start at 1, so 0 means there is no current row to bring back into view.
  if (ItemIndex() > 0) ScrollInView(ItemIndex());
  Invalidate();
}

void ThxScriptureSelector::ChangeScale(int M, int D) {
  ThxBaseSelector::ChangeScale(M, D);
  // The base class has already scaled by this point. A zero divisor, an unchanged scale or a
  // selector not yet set up leaves no rows to measure again.
  if (D == 0 || M == D || LayoutCount() == 0 || !FDataSourceScripture) return;
  // The word widths follow the font: measured again.
  BeginUpdate();
  try {
    RefreshDataInline(nullptr);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
  if (ItemIndex() > 0) ScrollInView(ItemIndex());
}

void ThxScriptureSelector::InitLocator() {
  ThxBaseSelector::InitLocator();
  ThxLocator* locator = Locator();
  if (!locator || !locator->IncEdit()) return;
  locator->IncEdit()->SetAllowPartialSelect(true);
  // With no source yet the locator is set up for references, the sort that InitSelector gives a
  // new source.
  const bool byReference = !FDataSourceScripture || FDataSourceScripture->SortField() == u"reference";
  locator->IncEdit()->SetFormat(byReference ? u"A nn:nn\\-nn)" : u"A");
}

// ---- Ranges, text and clipboard ---------------------------------------------------------

int ThxScriptureSelector::SetScriptureRangeID(uint64_t RangeID) {
  // The id waits in FSetScriptureRangeID until ApplyRefreshedData hands it back here. Zero in that
  // field means nothing is waiting.
  if (!FDataSourceScripture) {
    FSetScriptureRangeID = RangeID;
    return -1;
  }
  // Must be cleared before the refresh below: ApplyRefreshedData calls this method again while an
  // id is still waiting, so a value left here would make the two call each other without end.
  FSetScriptureRangeID = 0;
  const ThxBibleIDRec rec = C::ParseBibleIDRange(RangeID);
  ThxBibleTranslations* list = BibleTranslations();
  if (!list || !list->Items(rec.Translation)) return -1;
  // Painting is locked, not updates: the refresh must apply before the
  // passage is selected in it.
  LockPaint();
  try {
    // The view leaves any collection and shows the whole translation, so that the passage is
    // looked up among all its verses.
    SetLibraryID(rec.Translation);
    SetCollectionID(-1);
    LockSelection();
    try {
      RefreshDataInline(nullptr);
      FDataSourceScripture->SelectBibleIDRec(rec);
    } catch (...) {
      UnLockSelection();
      throw;
    }
    UnLockSelection();
  } catch (...) {
    UnLockPaint();
    throw;
  }
  UnLockPaint();
  Invalidate();
  return rec.Translation;
}

// Walks the rows and writes one block per passage. If rows 5 to 7 are selected and hold John 3:16
// to 18, the block is "John 3:16-18" with the abbreviation in brackets, a line break, the three
// texts each followed by a space, and a blank line. The result is empty without a source or a
// selection.
std::u16string ThxScriptureSelector::SelectedScriptureText() {
  std::u16string text;
  ThxDataSourceScripture* source = FDataSourceScripture.get();
  if (!source) return text;
  const int count = Count();
  int i = 1;
  while (i <= count) {
    if (!GetSelected(i)) {
      ++i;
      continue;
    }
    int start, rows;
    const ThxBibleIDRec rec = source->GetBibleIDRecFromIndex(i, start, rows);
    std::u16string abbrev;
    // Nothing can be written without rows or an abbreviation. Stepping on by one row keeps the
    // loop moving, since start + rows could stand still when rows is 0.
    if (rows == 0 || !source->TranslationAbbreviation(rec.Translation, abbrev)) {
      ++i;
      continue;
    }
    const std::u16string book = source->BibleConnections().GetBookName(rec, false);
    // ThruVerse is 0 for a passage of one row, which is then written as a single verse without a
    // dash.
    if (rec.ThruVerse)
      text += Format(u"%s %d:%d-%d (%s)", book, int(rec.ChapterNo), int(rec.VerseNo), int(rec.ThruVerse), abbrev);
    else
      text += Format(u"%s %d:%d (%s)", book, int(rec.ChapterNo), int(rec.VerseNo), abbrev);
    text += u"\r\n";
    for (int r = start; r < start + rows; ++r) text += source->VerseText(r) + u" ";
    text += u"\r\n\r\n";
    // Continues after the whole passage; going on row by row would write the same passage once for
    // each of its verses.
    i = start + rows;
  }
  return text;
}

void ThxScriptureSelector::CopyScriptureToClipboard() {
  ThxClipboard::Create()->SetAsString(DataTypeText, SelectedScriptureText());
}

void ThxScriptureSelector::AddSelectedToPresentationAtIndex(ThxPresentation* DstPresentation, int& Index,
                                                            ThxPresentation* GlobalTheme, const TRect& OutputSize) {
  if (!DstPresentation || !FDataSourceScripture) return;
  DstPresentation->Lock();
  try {
    // Declared inside the try block, so the update ends before UnLock on both the normal and the
    // exception path.
    ThxScopedUpdate update(DstPresentation);
    // The theme is looked up from the position before the insertion point: 4 for an Index of 5,
    // but 0 for an Index of 0 or 1.
    ThxPresentation* theme = DstPresentation->GetNearestTheme(Index >= 2 ? Index - 1 : 0);
    std::unique_ptr<ThxPresentation> built(ThxPresentationsLoader::ScriptureToPresentation(
        nullptr, *FDataSourceScripture, GlobalTheme, theme, OutputSize, OutputSize));
    // A null result inserts nothing and leaves Index and the revision as they were. Otherwise the
    // built presentation is prepared and its slides fixed before they are inserted; the temporary
    // object is freed at the end of the block.
    if (built) {
      if (ThxShowController* show = DstPresentation->ShowController())
        show->PreparePresentationForShowController(built.get());
      for (int s = 0; s < built->SlideCount(); ++s)
        if (ThxSlide* slide = built->Slides(s)) slide->FixScriptureElements();
      DstPresentation->AddPresentationAtIndex(built.get(), Index, false);
      DstPresentation->UpdateRevision();
    }
  } catch (...) {
    DstPresentation->UnLock();
    throw;
  }
  DstPresentation->UnLock();
}

// ---- Selection across translations -------------------------------------------------------

void ThxScriptureSelector::PrepareSharedState(ThxDataSourceData* Data, ThxSelectorState& State) {
  if (!Data || !Data->VisibleIDs() || Data->LibraryID < 0) return;
  // The translation number fills the top 7 bits of a verse id, bits 57 to 63. retag clears them
  // and puts in the new number, keeping book, chapter and verse, so an id of translation 3 becomes
  // the id of the same verse in translation 5.
  const uint64_t translation = uint64_t(Data->LibraryID & 0x7F) << 57;
  auto retag = [&](uint64_t id) { return (id & ~(uint64_t(0x7F) << 57)) | translation; };
  std::vector<uint64_t> wanted;
  if (State.SelectedRecIDs)
    for (int32_t i = 0; i < State.SelectedRecIDs->Count(); ++i)
      wanted.push_back(retag(uint64_t(State.SelectedRecIDs->GetItem(i))));
  for (uint64_t id : FOverflowSelections) wanted.push_back(retag(id));
  // A selected id and an overflow id can become equal once both carry the new translation, so
  // duplicates are dropped. Sorting also lets the search below mostly move forward.
  std::sort(wanted.begin(), wanted.end());
  wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
  const ThxInt64List& rows = *Data->VisibleIDs();
  // The row of the new list holding a verse of an id's chapter.
  auto rowOf = [&](uint64_t Id, int Verse, int& From) -> int {
    // Dropping the low 42 bits leaves the part that two verses of one chapter share. A row may
    // cover several verses: with verse 3 and a count of 2 it matches 3, 4 and 5. From moves only
    // on a hit.
    for (int i = From; i < rows.Count(); ++i) {
      const uint64_t r = rows[i];
      if ((r >> 42) != (Id >> 42)) continue;
      const int v = C::ParseBibleIDVerseNo(r), n = C::ParseBibleIDThruVerseCount(r);
      if (Verse >= v && Verse <= v + n) {
        From = i;
        return i;
      }
    }
    return -1;
  };
  std::vector<int> found;
  std::vector<uint64_t> overflow;
  int from = 0;
  for (uint64_t id : wanted) {
    const int v = C::ParseBibleIDVerseNo(id), n = C::ParseBibleIDThruVerseCount(id);
    bool any = false;
    for (int verse = v; verse <= v + n; ++verse) {
      // The search starts at the last hit itself, not after it, because the next verse may lie in
      // the same row. If verses 3, 4 and 5 were separate rows and the new translation joins them,
      // all three reach one row, which found keeps once.
      int start = from;
      int at = rowOf(id, verse, start);
      if (at < 0) {
        start = 0;  // the list's order need not follow the ids'
        at = rowOf(id, verse, start);
      }
      if (at >= 0) {
        any = true;
        from = at;
        if (std::find(found.begin(), found.end(), at) == found.end()) found.push_back(at);
      }
    }
    // An id overflows only if none of its verses has a row here. It is kept in FOverflowSelections
    // and tried again at the next switch, so a verse absent from one translation can return in the
    // following one.
    if (!any) overflow.push_back(id);
  }
  if (!State.SelectedRecIDs) State.SelectedRecIDs = std::make_unique<ThxBucketList>(256, 64);
  State.SelectedRecIDs->Clear();
  for (int at : found) State.SelectedRecIDs->Add(int64_t(rows[at]));
  // The old overflow was already merged into wanted, so replacing the list loses nothing that is
  // still unmatched.
  FOverflowSelections = std::move(overflow);
  // Bookmarks follow the first verse of their row. Index counts from 1 while rows counts from 0,
  // hence at + 1; a verse without a row sets both fields to 0, the same as no bookmark.
  for (ThxSelectorBookMark* mark : {&State.ScrollBookMark, &State.SelectedBookMark}) {
    if (mark->RowID == 0) continue;
    const uint64_t id = retag(uint64_t(mark->RowID));
    int start = 0;
    const int at = rowOf(id, C::ParseBibleIDVerseNo(id), start);
    mark->Index = at < 0 ? 0 : at + 1;
    mark->RowID = at < 0 ? 0 : int64_t(rows[at]);
  }
}

// A new choice of row ends the carried selection; without the clear, verses left over from an
// earlier translation would reappear at the next switch.
void ThxScriptureSelector::SelectIndex(int Index, TShiftState Shift, bool KeyEvent) {
  FOverflowSelections.clear();
  ThxBaseSelector::SelectIndex(Index, Shift, KeyEvent);
}

// ---- Settings ---------------------------------------------------------------------------

void ThxScriptureSelector::WriteExtraLayoutSettings(ThxXMLDocument&, pugi::xml_node Root) {
  Root.append_child("wordwrap").text().set(FWordWrap ? "-1" : "0");
}

void ThxScriptureSelector::ReadExtraLayoutSettings(ThxXMLDocument&, pugi::xml_node Root) {
  pugi::xml_node node = Root.child("wordwrap");
  // Settings without this node leave the current wrap as it is. A value other than "0" or empty
  // text turns wrapping on, so both "-1" and "1" do.
  if (!node) return;
  const std::string value = node.text().as_string();
  SetWordWrap(value != "0" && !value.empty());
}

// ---- Buffers ------------------------------------------------------------------------------

void ThxScriptureSelector::ApplyRefreshedData(std::unique_ptr<ThxDataSourceData> Data) {
  // Another translation in the same view: the base selector keeps the
  // selection by row id, which the new translation's ids never match, so
  // the verses are carried over here.
  std::unique_ptr<ThxSelectorState> carried;
  const ThxDataSourceData* shown = FDataSourceScripture ? FDataSourceScripture->Data() : nullptr;
  // Carrying applies only between two different single translations in the same collection setting
  // and with shared library settings; a LibraryID of -1 on either side marks a view that is not
  // one translation.
  if (Data && shown && Data->LibraryID != -1 && shown->LibraryID != -1 && Data->LibraryID != shown->LibraryID &&
      Data->CollectionID == shown->CollectionID && (SettingsSaveFlags() & sfShareLibSettings)) {
    // The state must be taken before the base call, while the old rows and their selection are
    // still shown, and while Data has not yet been moved away.
    carried = CreateState();
    PrepareSharedState(Data.get(), *carried);
  }
  ThxBaseSelector::ApplyRefreshedData(std::move(Data));
  if (!FDataSourceScripture) return;
  if (carried && carried->SelectedRecIDs && carried->SelectedRecIDs->Count() > 0) {
    // SelectIndex empties FOverflowSelections, so the list that PrepareSharedState just filled is
    // copied before the selection calls and put back after them.
    std::vector<uint64_t> overflow = FOverflowSelections;
    BeginUpdate();
    try {
      ClearSelection();
      int focus = 0;
      for (int32_t i = 0; i < carried->SelectedRecIDs->Count(); ++i) {
        const int index = FDataSourceScripture->GetIndex(carried->SelectedRecIDs->GetItem(i));
        // An id without a row in the applied buffer is skipped. The first row found becomes the
        // current one and focus ends as the highest index: for rows 4, 5 and 6 the current row is
        // 4 and the view scrolls to 6.
        if (index <= 0) continue;
        if (!focus) SetSelectedIndex(index);
        SetSelected(index, true);
        focus = std::max(focus, index);
      }
      if (focus) ScrollInView(focus);
    } catch (...) {
      EndUpdate();
      throw;
    }
    EndUpdate();
    FOverflowSelections = std::move(overflow);
  }
  // Runs after the base call so that the list describes the buffer now shown; trimming by the old
  // list would close the translations just loaded and keep the ones no longer needed.
  if (const ThxInt32List* list = ThxDataSourceScripture::TranslationListOf(FDataSourceScripture->Data()))
    FDataSourceScripture->BibleConnections().CloseUnusedBibleTranslations(*list);
  FDataSourceScripture->SnapshotShownData();
  // Stays last because it starts another refresh that comes back through this method; by then the
  // waiting id is cleared, and the snapshot for that load has been taken.
  if (FSetScriptureRangeID) SetScriptureRangeID(FSetScriptureRangeID);
}

// ---- Removing rows ------------------------------------------------------------------------

bool ThxScriptureSelector::CanDelete() { return LibraryID() == -1 && ThxBaseSelector::CanDelete(); }

// Returns false when deletion is not allowed, nothing is selected or the operator declines, and
// true once the collection loader has been called. The selected ids are read before the question
// is asked, so the count it shows is the count removed.
bool ThxScriptureSelector::DoDeleteSelected() {
  if (!CanDelete() || !FDataSourceScripture || !FDataSourceScripture->Data()) return false;
  const std::vector<int64_t> ids = SelectedRowIDs();
  if (ids.empty()) return false;
  const bool one = ids.size() == 1;
  // The list the rows leave, as the question names it.
  const char16_t* list = CollectionLoadCtx() == clcInclusions   ? u"the inclusions list for the collection"
                         : CollectionLoadCtx() == clcExclusions ? u"the exclusions list for the collection"
                                                                : u"the collection";
  const std::u16string text =
      one ? Format(u"Are you sure you want to remove this %s from %s?", std::u16string(u"reference"),
                   std::u16string(list))
          : Format(u"Are you sure you want to remove the %d selected %s from %s?", int(ids.size()),
                   std::u16string(u"references"), std::u16string(list));
  // OnConfirmRemove, when set, replaces the dialog and also receives the caption. In the dialog
  // only mrYes goes on, so closing it in another way removes nothing.
  const bool yes = OnConfirmRemove
                       ? OnConfirmRemove(sRemoveFromCollection, text)
                       : ThxMessageDlg::hxMessageDlg(text, mtConfirmation, {mbYes, mbNo}, 0, mrNo) == mrYes;
  if (!yes) return false;
  ThxInt64List removed;
  for (int64_t id : ids) removed.Add(uint64_t(id));
  const ThxInt64List* all = FDataSourceScripture->Data()->BaseIDs();
  const std::string path = AddPathDelimiter(FDataPath);
  // What removal means depends on the list shown. In the inclusions or exclusions view the ids are
  // taken off that list; in the ordinary collection view they are added to the exclusions, which
  // leaves the rules of the collection unchanged.
  switch (CollectionLoadCtx()) {
    case clcInclusions:
      ThxCollectionLoader::UnIncludeCollectionIds(removed, all, lrtScriptures, path, CollectionID());
      break;
    case clcExclusions:
      ThxCollectionLoader::UnExcludeCollectionIds(removed, all, lrtScriptures, path, CollectionID());
      break;
    default:
      ThxCollectionLoader::ExcludeCollectionIds(removed, all, lrtScriptures, path, CollectionID());
      break;
  }
  return true;
}

// ---- Context menu -------------------------------------------------------------------------

void ThxScriptureSelector::DoContextPopup(TPoint MousePos, bool& Handled) {
  ThxBaseSelector::DoContextPopup(MousePos, Handled);
  QMenu* menu = PopupMenu();
  // The menu can be shown many times, so the tag search keeps the separator and the copy entry
  // from being added again at each right click. A popup the base class has already handled gets no
  // entries.
  if (Handled || !menu || FindTaggedAction(menu, kCopyMenuTag)) return;
  QAction* separator = menu->addSeparator();
  separator->setData(kCopyMenuSeparatorTag);
  QAction* copy = menu->addAction(QString::fromStdU16String(sCopyScriptureToClipboard));
  copy->setData(kCopyMenuTag);
  QObject::connect(copy, &QAction::triggered, [this] { CopyScriptureToClipboard(); });
}

}  // namespace zv
