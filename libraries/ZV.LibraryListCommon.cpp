/*
 * Helpers shared by library lists: wording and carrying out removals, checking for changed tables,
 * narrowing row ids by collection and search, keeping the locator in step with the selection, and
 * rendering thumbnails. A selector whose library id is -1 shows a collection, and its load context
 * then decides between inclusions, exclusions and the collection itself. The question and the
 * removal branch on that context in the same way, so they have to be changed together. The
 * functions keep no state of their own; results go into the objects passed in.
 */
#include "ZV.LibraryListCommon.h"

#include <exception>
#include <memory>

#include "HX.Context.h"
#include "HX.DataSet.h"
#include "HX.LogList.h"
#include "HX.SearchUtils.h"
#include "HX.Thread.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "HXctrl.IncEdit.VCL.h"
#include "HXctrl.Locator.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "ZV.ShowController.h"
#include "ZV.ShowControllerPainting.h"
#include "ZV.SlideThumbnailBuilder.h"
#include "ZVctrl.PresentationWin.VCL.h"

namespace zv {

ThxInt64List ToInt64List(const std::vector<int64_t>& Ids) {
  ThxInt64List list;
  // The cast keeps the bit pattern, so a negative id such as -1 becomes the largest unsigned value
  // and turns back into -1 when cast to int64_t.
  for (int64_t id : Ids) list.Add(uint64_t(id));
  return list;
}

// One and Many are the singular and plural nouns put into the chosen sentence. OfferDelete is
// always written, and is true only for a collection's own list, where removing a row from the
// collection differs from deleting it.
std::u16string LibraryDeleteQuestion(const ThxBaseSelector& Selector, int Count, const char16_t* One,
                                     const char16_t* Many, bool& OfferDelete) {
  OfferDelete = false;
  const char16_t* one;
  const char16_t* many;
  if (Selector.LibraryID() != -1) {
    one = u"Are you sure you want to permanently delete this %s?";
    many = u"Are you sure you want to permanently delete the %d selected %s?";
  } else if (Selector.CollectionLoadCtx() == clcInclusions) {
    one = u"Are you sure you want to remove this %s from the inclusions list for the collection?";
    many = u"Are you sure you want to remove the %d selected %s from the inclusions list for the collection?";
  } else if (Selector.CollectionLoadCtx() == clcExclusions) {
    one = u"Are you sure you want to remove this %s from the exclusions list for the collection?";
    many = u"Are you sure you want to remove the %d selected %s from the exclusions list for the collection?";
  } else {
    one = u"Are you sure you want to remove this %s from the collection?";
    many = u"Are you sure you want to remove the %d selected %s from the collection?";
    OfferDelete = true;
  }
  // Just a count of 1 takes the singular; the plural template expects the number before the noun,
  // so 3 and "songs" give "the 3 selected songs".
  return Count == 1 ? Format(one, One) : Format(many, Count, Many);
}

// Does not look at the library id, so call it only while a collection is shown. In the inclusions
// or exclusions list the ids lose that entry; in the collection itself, removal means adding them
// to its exclusions.
void RemoveFromShownCollection(const ThxBaseSelector& Selector, const ThxInt64List& Ids, const ThxInt64List* All,
                               const std::string& DataPath) {
  const ThxLibraryResourceType type = Selector.LibraryResourceType();
  if (Selector.CollectionLoadCtx() == clcInclusions)
    ThxCollectionLoader::UnIncludeCollectionIds(Ids, All, type, DataPath, Selector.CollectionID());
  else if (Selector.CollectionLoadCtx() == clcExclusions)
    ThxCollectionLoader::UnExcludeCollectionIds(Ids, All, type, DataPath, Selector.CollectionID());
  else
    ThxCollectionLoader::ExcludeCollectionIds(Ids, All, type, DataPath, Selector.CollectionID());
}

// Returns true when the table's revision differs from LastRevision. When they are equal it instead
// registers a monitor that reports to the selector's message handle, so a caller that gets true
// has to reload and check again to be notified of later changes.
bool CheckLibraryRevision(ThxSQLDB& DB, const std::u16string& Table, int64_t LastRevision,
                          const ThxBaseSelector& Selector, const std::u16string& ListName) {
  bool reload = false;
  try {
    DB.BeginTransaction();
    try {
      const int32_t revision = DB.GetRevision(Table, 0);
      if (revision != LastRevision)
        reload = true;
      else
        DB.AddRevisionMonitor(Table, Selector.MsgHandle(), 0, revision, 0);
    } catch (...) {
      // Ends the transaction before the error reaches the outer handler, which logs it and lets
      // the function return normally. An error before the comparison therefore answers false, and
      // the list stays as it is.
      DB.Rollback();
      throw;
    }
    // Nothing was written to the tables here, so the transaction is rolled back on success too.
    DB.Rollback();
  } catch (const std::exception& E) {
    if (ThxLogList* log = GlobalLogList())
      log->AddList({ListName + u": the revision check failed: " + Utf8ToUtf16(E.what())});
  }
  return reload;
}

// Works as a chain of intersections on VisibleIDs, which the caller must have filled: visible
// {1,2,3,4} with collection {2,3,4} leaves {2,3,4}, and search hits {3} then leave {3}. A stage
// whose inputs did not change, judged by Options, copies its id list from Current instead of
// querying again.
void NarrowLibraryRowIDs(ThxThread* Thread, ThxSelectorRefreshOptions Options, ThxDataSourceData& NewData,
                         const ThxDataSourceData* Current, ThxSQLiteDB& DB, const std::u16string& Table,
                         const ThxWordKeyFlagsArray& Fields, const std::string& DataPath, int32_t SearchFlag,
                         const std::u16string& SearchText) {
  auto aborted = [Thread] { return Thread && Thread->Terminated(); };
  // The query helpers take the index of the last field, not the count: three fields give 2, an
  // empty array gives -1.
  const int high = static_cast<int>(Fields.size()) - 1;
  if (NewData.LibraryID == -1) {
    if (Options & (sroData | sroCollection)) {
      ThxInt64List candidates;
      candidates.Assign(*NewData.BaseIDs(), slaCopy);
      ThxCollectionLoader::LoadCollectionResults(
          Thread, DataPath,
          [&](ThxThread* T, ThxDataSourceData&, ThxDataSet& Details, ThxDataSet& Rules, ThxInt64List& Results) {
            SmartFilterQuery(T, DB, Table, high, Fields, Results, Details, Rules, candidates);
          },
          NewData);
    } else if (Current) {
      NewData.CollectionIDs()->Assign(*Current->CollectionIDs(), slaCopy);
    }
    // A stopped thread may leave the id list half filled, so it is not applied to VisibleIDs. The
    // caller has to check for termination itself, since nothing is returned.
    if (aborted()) return;
    NewData.VisibleIDs()->Assign(*NewData.CollectionIDs(), slaAnd);
  }
  if (!SearchText.empty() && NewData.VisibleIDs()->Count() > 0) {
    // A collection change repeats the search as well, because the search starts from the rows that
    // the collection stage left visible.
    if (Options & (sroData | sroCollection | sroSearch)) {
      const ThxSearchData search(SearchText, SearchFlag);
      NewData.SearchIDs()->Assign(*NewData.VisibleIDs(), slaCopy);
      SearchWordKeys(Thread, DB, Table, high, Fields, *NewData.SearchIDs(), SearchFlag, search);
    } else if (Current) {
      NewData.SearchIDs()->Assign(*Current->SearchIDs(), slaCopy);
    }
    if (aborted()) return;
    NewData.VisibleIDs()->Assign(*NewData.SearchIDs(), slaAnd);
  }
}

void ConfigureLibraryLocator(ThxBaseSelector& Selector) {
  if (ThxLocator* locator = Selector.Locator(); locator && locator->IncEdit()) {
    locator->IncEdit()->SetAllowPartialSelect(true);
    locator->IncEdit()->SetFormat(u"A");
  }
}

// The query must return the row id in column 0 and the text in column 1, with the best match
// first. Text and the selection stay untouched when no row of the result is shown.
bool LocateFirstShown(ThxDataSourceSelector& Source, ThxSQLDB& DB, const std::u16string& SQL, std::u16string& Text) {
  std::unique_ptr<ThxDataSet> rows = DB.ExecSQLResultTable(SQL);
  for (bool more = rows->First(); more; more = rows->Next()) {
    const int index = Source.GetIndex(rows->GetField(0)->AsInt64());
    // Index 0 means the id is not among the shown rows, for instance because a search hides it;
    // the next match is tried.
    if (index == 0) continue;
    Text = rows->GetField(1)->AsString();
    Source.Selector()->SetSelectedIndex(index);
    Source.Selector()->ScrollIntoViewTop(index);
    return true;
  }
  return false;
}

void UpdateLibraryLocator(ThxBaseSelector& Selector, const std::u16string& SortField) {
  ThxLocator* locator = Selector.Locator();
  if (!locator || !locator->IncEdit()) return;
  std::u16string value;
  const int index = Selector.SelectedIndex();
  // Without a selected row, or with a sort expression that is not a plain column name, the value
  // stays empty and clears the locator's cell.
  if (index > 0 && IsPlainSQLName(SortField))
    if (ThxField* field = Selector.RowField(index, SortField)) value = field->AsString();
  locator->IncEdit()->SetCellValueNoChange(1, value);
  locator->IncEdit()->SetCurrentCell(1);
  locator->SetGroupMode(Selector.SelectedCount() >= 2);
}

// Render returns false to give up at once, and sets Good to false when it ran but the picture is
// unusable. The latter resets the context and tries once more, so Render can be called twice and
// must be repeatable.
bool RenderThumbnailWithReset(ThxShowController* Controller, const std::function<bool(bool& Good)>& Render) {
  if (!Controller) return false;
  for (int attempt = 0; attempt < 2; ++attempt) {
    bool good = false;
    if (!Render(good)) return false;
    if (good) return true;
    if (attempt > 0) return false;
    std::shared_ptr<IhxContext> context;
    {
      // The lock covers just the copying of the pointer; the shared pointer keeps the context
      // alive while it is reset outside the lock.
      ThxScopedModelLock<ThxShowController> lock(Controller);
      context = Controller->Context();
    }
    if (!context || !context->ResetNow()) return false;
  }
  return false;
}

void CloseThumbnailHandle(ThxSlideThumbnailBuilderHandle* Handle) {
  if (!Handle) return;
  Handle->Reset(true);
  // Cleared before the handle goes, so that closing it from here does not call back into the code
  // that is letting it go.
  Handle->OnDestroy = nullptr;
  if (ThxSlideThumbnailBuilder* owner = Handle->Owner())
    owner->CloseHandle(Handle);
  else
    delete Handle;
}

std::unique_ptr<ThxPresentationWin> CreateThumbnailDisplay(ThxWinControl* Parent, int Size, const TRect& OutputSize,
                                                           const TRect& TargetSize) {
  auto window = std::make_unique<ThxPresentationWin>(Parent);
  window->SetParent(Parent);
  // Places the window just outside the parent's top left corner: with Size 100 it spans -100 to 0
  // both ways, so it has a real size without covering anything.
  window->SetBounds(-Size, -Size, Size, Size);
  window->SetOutputSize(OutputSize);
  window->SetTargetSize(TargetSize);
  window->SetDisplayMode(dmThumbs);
  window->SetSimpleOutput(true);
  window->Init(dtMain, nullptr);
  if (ThxPaintedShowController* controller = window->ShowController()) controller->HideFeedIcon = true;
  return window;
}

ThxPanel* MakeFramePanel(ThxComponent* Owner, ThxWinControl* Parent, const char16_t* Name, TAlign Align) {
  auto* panel = new ThxPanel(Owner);
  panel->SetName(Name);
  panel->SetParent(Parent);
  panel->SetAlign(Align);
  return panel;
}

}  // namespace zv
