/*
 * Shows the Bible translations a web list offers, and lets the user request downloads and show or
 * hide installed ones. LoadRowIDs builds the rows from three inputs: the web list, a copy of the
 * installed translations and the states in the request file. The rows are kept with the data they
 * were loaded into, so cell contents, hit tests and clicks all read the same ones. A fetched list,
 * a write to the request file, a change in the installed list and an accepted click each lead to
 * RefreshData. InitSelector has to run first, because it makes the data source.
 */
#include "ZVctrl.ScriptureDownloadSelector.VCL.h"

#include <algorithm>
#include <filesystem>

#include <QCursor>
#include <QImage>
#include <QMenu>
#include <QWidget>

#include "HX.Bibles.h"
#include "HX.ControlsStartup.h"
#include "HX.DPIHelper.VCL.h"
#include "HXctrl.Button.VCL.h"
#include "HX.Messages.h"
#include "HX.DataSet.h"
#include "HX.Files.h"
#include "HX.FolderWatch.h"
#include "HX.HttpGetFile.h"
#include "HX.Strings.h"
#include "HXctrl.SelectorLayout.h"
#include "HXctrl.SelectorViews.h"
#include "HX.LibraryConsts.h"
#include "ZV.BibleDownloadHelper.h"
#include "ZV.FileMgr.h"

namespace zv {

namespace {

// DoPrepareRowData fills these by position, so the order must match its fields[0] to fields[5].
// The first is created as an int64 and the others as strings.
constexpr const char16_t* kFieldNames[] = {u"rowid",    u"visible",   u"name",
                                           u"abbreviation", u"language", u"available"};

// The captions the action button can show besides an error text: it is
// as wide as the longest of them.
constexpr const char16_t* kActionCaptions[] = {u"Downloading", u"Click to Retry", u"Free",
                                               u"Download",    u"Update",         u"Installed"};

constexpr TCursor kHandCursor = -21;

}  // namespace

// The answer points into Rows, so it is valid only as long as this data object; look the row up
// again after a refresh instead of keeping it.
const TzvScriptureDownloadRow* ThxScriptureDownloadExData::Find(int64_t RowID) const {
  const auto it = IndexOf.find(RowID);
  return it == IndexOf.end() ? nullptr : &Rows[it->second];
}

// ---- Data source ------------------------------------------------------------------------

ThxDataSourceScriptureDownload::ThxDataSourceScriptureDownload(ThxScriptureDownloadSelector* ParentSelector,
                                                               const std::string& BibleDownloadDBFileName)
    : ThxDataSourceSelector(ParentSelector, false),
      FScriptureDownloadSelector(ParentSelector),
      FRequests(std::make_unique<ThxBibleDownloadHelper>(BibleDownloadDBFileName)) {
  SetSortField(u"name");
  const std::string file = FRequests->DBFileName();
  // The rows show the states kept in the request file, so a change to that file has to lead to a
  // refresh even when no click here caused it.
  FWatchHandle = GetGlobalFolderWatch().AquireFileItem(
      ExtractFilePath(file), ExtractFileName(file), 0, ThxFolderWatchFlags{fwLastWrite, fwSize, fwFileName}, false,
      ThxFolderWatchNotify::Of(this, &ThxDataSourceScriptureDownload::RequestsChanged));
}

ThxDataSourceScriptureDownload::~ThxDataSourceScriptureDownload() {
  // The order matters: the watch closes first so that it starts no further refresh, then a running
  // refresh is ended because LoadRowIDs uses FRequests, and only then is the helper freed.
  GetGlobalFolderWatch().CloseHandle(FWatchHandle);
  EndRefresh();
  std::lock_guard guard(FRequestLock);
  FRequests.reset();
}

const std::string& ThxDataSourceScriptureDownload::RequestFileName() const { return FRequests->DBFileName(); }

void ThxDataSourceScriptureDownload::RequestsChanged() { Selector()->RefreshData(); }

bool ThxDataSourceScriptureDownload::DownloadBible(const std::u16string& TranslationAbbr, int64_t TranslationID) {
  // Keeps the request from running at the same time as the status read in LoadRowIDs, which uses
  // the same helper.
  std::lock_guard guard(FRequestLock);
  return FRequests->RequestDownload(TranslationAbbr, TranslationID);
}

void ThxDataSourceScriptureDownload::LoadRowIDs(ThxThread*, ThxSelectorRefreshOptions, ThxDataSourceData& NewData,
                                                int32_t SearchFlag, const std::u16string& SearchText) {
  // Attached before anything can throw, so a failed load still leaves an object without rows for
  // ShownRow to search.
  auto* ex = new ThxScriptureDownloadExData;
  NewData.ExtraData = ex;
  try {
    TzvBibleRequestStates requests;
    {
      // The states are copied into a map from translation id to error number, and the lock ends
      // with this block: a click that requests a download waits for the read, not for the building
      // of the rows. If an id occurs twice, the later record wins.
      std::lock_guard guard(FRequestLock);
      std::unique_ptr<ThxDataSet> states = FRequests->CreateStatusDataSet();
      for (bool more = states->First(); more && !states->Eof(); more = states->Next())
        requests[states->FieldByName(u"translation_id")->AsInt64()] = states->FieldByName(u"error_no")->AsInteger();
    }
    TzvScriptureDownloadQuery query;
    query.SortField = SortField().empty() ? u"name" : SortField();
    query.Ascending = SortOrder() != soDescending;
    query.SearchText = SearchText;
    query.SearchFlag = SearchFlag == 0 ? 3 : SearchFlag;
    // Holding this pointer keeps the list alive and unchanged while the rows are built, even if
    // SetWebBibleTranslations puts a new one in place meanwhile.
    const std::shared_ptr<const TzvWebBibleList> web = FScriptureDownloadSelector->WebBibleTranslations();
    ex->Rows = BuildScriptureDownloadRows(*web, FScriptureDownloadSelector->InstalledCopy(), requests, query);
  } catch (const std::exception&) {
    ex->Rows.clear();  // an unreadable request file shows nothing rather than stale rows
  }
  for (size_t i = 0; i < ex->Rows.size(); ++i) {
    // VisibleIDs gets the ids in the order of Rows, and IndexOf leads back from an id to its place
    // there, so Rows must not be reordered after this. Ids 40 and 12, in that order, give
    // IndexOf[40] = 0 and IndexOf[12] = 1.
    ex->IndexOf[ex->Rows[i].RowID] = i;
    NewData.VisibleIDs()->Add(uint64_t(ex->Rows[i].RowID));
  }
}

// Null when there is no data yet, when its extra data is of another type or when the id is not
// among its rows, so callers have to test the answer.
const TzvScriptureDownloadRow* ThxDataSourceScriptureDownload::ShownRow(int64_t RowID) const {
  const ThxDataSourceData* data = Data();
  auto* ex = data ? dynamic_cast<const ThxScriptureDownloadExData*>(data->ExtraData) : nullptr;
  return ex ? ex->Find(RowID) : nullptr;
}

bool ThxDataSourceScriptureDownload::DoPrepareRowData(int Index, const std::vector<std::u16string>&,
                                                      ThxDataSet& Data) {
  const TzvScriptureDownloadRow* row = ShownRow(GetRowID(Index));
  if (!row) return false;
  ThxField* fields[std::size(kFieldNames)];
  // A field is added only when the data set lacks it, so the same data set can be passed in again
  // for further rows.
  for (size_t i = 0; i < std::size(kFieldNames); ++i)
    fields[i] = Data.FindField(kFieldNames[i]) ? Data.FindField(kFieldNames[i])
                                               : Data.AddField(kFieldNames[i], i == 0 ? dtInt64 : dtStr);
  ThxField* enabled = Data.FindField(u"available:enabled") ? Data.FindField(u"available:enabled")
                                                            : Data.AddField(u"available:enabled", dtBoolean);
  Data.AddRecord();
  fields[0]->SetAsInt64(row->RowID);
  fields[1]->SetAsString(row->Visible);
  fields[2]->SetAsString(row->Name);
  fields[3]->SetAsString(row->Abbreviation);
  fields[4]->SetAsString(row->Language);
  fields[5]->SetAsString(row->Available);
  enabled->SetAsBoolean(row->AvailableEnabled);
  return true;
}

// ---- Selector ---------------------------------------------------------------------------

ThxScriptureDownloadSelector::ThxScriptureDownloadSelector(ThxComponent* AOwner,
                                                           const std::string& BibleDownloadDBFileName,
                                                           ThxBibleTranslations* Installed)
    : ThxBaseSelector(AOwner),
      FWebBibleTranslations(std::make_shared<TzvWebBibleList>()),
      FHttpGetFile(std::make_unique<ThxHttpGetFile>()),
      FBibleDownloadDBFileName(BibleDownloadDBFileName),
      FInstalled(Installed ? Installed : BibleTranslations()) {
  SetName(u"ScriptureDownloadSelector");
  SetLibraryResourceType(lrtScriptureDownloads);
  SetSelectWhenPaging(true);
  FPopupMenu = std::make_unique<QMenu>();
  SetPopupMenu(FPopupMenu.get());
  SetPopupMenuOptions(spmiRefresh | spmiSort);
  FHttpGetFile->SetOnDone([this] { BiblesLoaded(); });
  if (FInstalled)
    FInstalledCallBack = FInstalled->CreateCallBackHandle(
        [this](ThxBibleTranslations&, ThxBibleCallBackReasonType Reason) { InstalledChanged(Reason); });
}

ThxScriptureDownloadSelector::~ThxScriptureDownloadSelector() {
  StopTracking();
  SetPopupMenu(nullptr);
  // The installed list and the fetch both call back into this object, so they are cut off before
  // the data source goes.
  if (FInstalled && FInstalledCallBack) FInstalled->CloseCallBackHandle(FInstalledCallBack);
  FHttpGetFile.reset();
  // A running refresh reads the web list and the installed list through this selector, so it has
  // to end while those members still exist. The base then lets go of the data source before it is
  // freed.
  if (FDataSourceScriptureDownload) FDataSourceScriptureDownload->EndRefresh();
  SetDataSource(nullptr);
  FDataSourceScriptureDownload.reset();
}

void ThxScriptureDownloadSelector::InitSelector() {
  // The data source also marks that this has run, so a second call adds no second layout.
  if (FDataSourceScriptureDownload) return;
  ThxSelectorLayout* layout = ThxSelectorLayout::Create(this, sltList, u"detail");
  layout->SetOptions(sloVertLines | sloShowColumns);
  layout->SetAutoResizeColumnFlag(arcfLast);
  const double scale = ScaledPercent();
  auto* view = new ThxSelectorView(layout, u"row");
  view->SetMinHeight(22);
  const ThxHeaderColumnOptions options = hcoResizable | hcoMovable | hcoClickable | hcoSortable;
  const struct {
    const char16_t* Text;
    const char16_t* Field;
    int Width;
  } columns[] = {{u"Visible", u"visible", 50},
                 {u"Translation", u"name", 200},
                 {u"Abbreviation", u"abbreviation", 100},
                 {u"Language", u"language", 100},
                 {u"Available", u"available", 100}};
  for (const auto& c : columns) {
    new ThxSelectorColumn(layout, options, c.Width, 20, c.Text, c.Field);
    // This column gets no text cell, because the button holder below fills it.
    if (std::u16string_view(c.Field) == u"available") continue;
    auto* cell = new ThxSelectorTextCell(view, c.Field);
    cell->SetAlignVert(taVerticalCenter);
    cell->Padding().SetLeft(int(2 * scale));
    if (std::u16string_view(c.Field) == u"visible") cell->Alignment = taCenter;
  }
  // The action: an image button on the left of its column.
  auto* holder = new ThxSelectorContainer(view, u"ButtonHolder");
  holder->SetColumnName(u"available");
  holder->SetAlign(alClient);
  auto* action = new ThxSelectorImageButton(holder, u"available");
  action->SetAlign(alLeft);
  TFont font = Font();
  font.SetSize(font.Size(96) - 1, 96);
  // The one-pixel image only gives the canvas something to measure text on. With a widest caption
  // of 70 at scale 1, the button is at least 70 + 20 = 90 wide, so it keeps its width when a row
  // goes from "Free" to "Downloading".
  QImage probe(1, 1, QImage::Format_ARGB32_Premultiplied);
  ThxCanvas canvas(probe);
  canvas.Font = font;
  int widest = 0;
  for (const char16_t* caption : kActionCaptions) widest = std::max(widest, canvas.TextWidth(caption));
  action->SetMinWidth(widest + ScaleValue(20, scale));
  action->SetMinHeight(ScaleValue(22, scale));
  action->Margins().SetLeft(ScaleValue(2, scale));
  action->Margins().SetTop(ScaleValue(1, scale));
  action->Margins().SetBottom(ScaleValue(1, scale));
  if (ThxSpeedButton* button = action->Button()) button->SetFont(font);
  // Made last, because other methods take this pointer as the sign that a refresh may run. A web
  // list that arrived earlier is already stored, and the RefreshData below picks it up.
  FDataSourceScriptureDownload = std::make_unique<ThxDataSourceScriptureDownload>(this, FBibleDownloadDBFileName);
  SetDataSource(FDataSourceScriptureDownload.get());
  RefreshData();
}

// Answers the row id and the field under the point, the id with an empty field when the point is
// in a row but in none of the columns, and 0 when it is in no row. Items count from 1. The top and
// left edges belong to a cell, the bottom and right ones do not: with rows at 0 to 22 and 22 to
// 44, Y = 22 is in the second.
int64_t ThxScriptureDownloadSelector::CellAtPoint(int X, int Y, std::u16string& Field) const {
  Field.clear();
  ThxSelectorLayout* layout = ActiveLayout();
  if (!layout || !FDataSourceScriptureDownload) return 0;
  for (int i = 1; i <= Count(); ++i) {
    const TRect item = GetItemRect(i);
    if (Y < item.Top || Y >= item.Bottom) continue;
    // Columns can be moved by the user, so each is found by name and tested at its present
    // position.
    for (const char16_t* name : {u"visible", u"name", u"abbreviation", u"language", u"available"}) {
      const ThxSelectorColumn* column = layout->FindColumnByName(name);
      if (!column || !column->Visible()) continue;
      const int left = item.Left + column->Left();
      if (X >= left && X < left + column->Width()) {
        Field = name;
        return FDataSourceScriptureDownload->GetRowID(i);
      }
    }
    return FDataSourceScriptureDownload->GetRowID(i);
  }
  return 0;
}

void ThxScriptureDownloadSelector::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  ThxBaseSelector::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  std::u16string field;
  const int64_t row = CellAtPoint(X, Y, field);
  if (row == 0) return;
  if (field == u"visible")
    ClickVisibleCell(row);
  else if (field == u"available")
    ClickActionCell(row);
}

void ThxScriptureDownloadSelector::MouseMove(TShiftState Shift, int X, int Y) {
  ThxBaseSelector::MouseMove(Shift, X, Y);
  UpdateTracking(X, Y);
}

// The hand cursor and the timer are on only while the pointer is over an enabled action cell.
// Negative coordinates stand for a pointer outside the control and switch both off.
void ThxScriptureDownloadSelector::UpdateTracking(int X, int Y) {
  bool over = false;
  if (X >= 0 && Y >= 0 && FDataSourceScriptureDownload) {
    std::u16string field;
    const int64_t id = CellAtPoint(X, Y, field);
    const TzvScriptureDownloadRow* row = id != 0 && field == u"available"
                                             ? FDataSourceScriptureDownload->ShownRow(id)
                                             : nullptr;
    over = row && row->AvailableEnabled;
  }
  if (!over) {
    StopTracking();
    return;
  }
  if (!FHandCursor && HandleAllocated()) Widget()->setCursor(CursorShapeOf(kHandCursor));
  FHandCursor = true;
  // Each tick tests the cursor's position again, so a pointer that left without a move or leave
  // message is still noticed. The flag keeps further mouse moves from setting the timer again.
  if (!FTrackingTimer && HandleAllocated()) {
    SetTimer(Handle(), kTrackingTimer, kTrackingInterval);
    FTrackingTimer = true;
  }
}

// May be called in any state, also from the destructor. The flags are cleared even without a
// window handle, so that later tracking starts afresh.
void ThxScriptureDownloadSelector::StopTracking() {
  if (FHandCursor && HandleAllocated()) Widget()->unsetCursor();
  FHandCursor = false;
  if (FTrackingTimer && HandleAllocated()) KillTimer(Handle(), kTrackingTimer);
  FTrackingTimer = false;
}

// Needs an existing widget; UpdateTrackingAtCursor checks the handle before it calls this.
TPoint ThxScriptureDownloadSelector::CursorPoint() const {
  const QPoint p = Widget()->mapFromGlobal(QCursor::pos());
  return TPoint(p.x(), p.y());
}

void ThxScriptureDownloadSelector::UpdateTrackingAtCursor() {
  if (!HandleAllocated()) return;
  const TPoint p = CursorPoint();
  if (p.X < 0 || p.Y < 0 || p.X >= Width() || p.Y >= Height())
    UpdateTracking(-1, -1);
  else
    UpdateTracking(p.X, p.Y);
}

void ThxScriptureDownloadSelector::WndProc(TMessage& Message) {
  if (Message.Msg == WM_TIMER && Message.WParam == kTrackingTimer) {
    // A tick queued before the timer stopped starts nothing.
    if (FTrackingTimer) UpdateTrackingAtCursor();
    return;
  }
  ThxBaseSelector::WndProc(Message);
  if (Message.Msg == CM_MOUSELEAVE) UpdateTracking(-1, -1);
}

void ThxScriptureDownloadSelector::DataChanged(std::unique_ptr<ThxDataSourceData> NewData) {
  ThxBaseSelector::DataChanged(std::move(NewData));
  // New rows can put another cell, or a disabled one, under a pointer that has not moved. This has
  // to follow the base call, so that the test sees the new rows.
  if (FHandCursor || (HandleAllocated() && Widget()->underMouse())) UpdateTrackingAtCursor();
}

// The menu's refresh fetches the web list again instead of only rebuilding the rows; the rebuild
// follows once a list has arrived.
void ThxScriptureDownloadSelector::RefreshMenuClick(ThxComponent*) { LoadBiblesFromWeb(); }

void ThxScriptureDownloadSelector::LoadBiblesFromWeb() {
  // Set before the request starts, because BiblesLoaded clears it when the request is done.
  FFetching = true;
  FHttpGetFile->CopyData(FBiblesListURL.empty() ? BiblesURL() + "bibles.txt" : FBiblesListURL);
}

void ThxScriptureDownloadSelector::BiblesLoaded() {
  FFetching = false;
  ThxHttpGetFileResults results;
  FHttpGetFile->GetResults(results);
  if (results.Error) {
    std::lock_guard guard(FLock);
    FWebBibleTranslations = std::make_shared<TzvWebBibleList>();
    return;
  }
  SetWebBibleTranslations(ParseBiblesList(results.Data));
}

void ThxScriptureDownloadSelector::SetWebBibleTranslations(TzvWebBibleList List) {
  {
    // The lock covers just the swap and is released before RefreshData, since loading the rows
    // takes FLock again. The new list goes into a new object, so a refresh that holds the old one
    // reads on undisturbed.
    std::lock_guard guard(FLock);
    FWebBibleTranslations = std::make_shared<TzvWebBibleList>(std::move(List));
  }
  if (FDataSourceScriptureDownload) RefreshData();
}

std::shared_ptr<const TzvWebBibleList> ThxScriptureDownloadSelector::WebBibleTranslations() const {
  std::lock_guard guard(FLock);
  return FWebBibleTranslations;
}

// Copies the needed values under the list's own lock, so that the rows can be built without
// holding it. Null entries are skipped, and without an installed list the copy is empty, as if
// nothing were installed.
std::vector<TzvInstalledBible> ThxScriptureDownloadSelector::InstalledCopy() const {
  std::vector<TzvInstalledBible> copy;
  if (!FInstalled) return copy;
  FInstalled->Lock();
  for (int i = 0; i < FInstalled->Count(); ++i)
    if (ThxBibleTranslationPtr b = FInstalled->Items(i))
      copy.push_back({b->Translation, b->Version, b->Name, b->AbbrevName, b->LangCode, b->Visible()});
  FInstalled->UnLock();
  return copy;
}

void ThxScriptureDownloadSelector::InstalledChanged(int Reason) {
  // A click that changes the visibility sets FVisibleChangeLock around the change and refreshes
  // once afterwards, so the callback it causes is ignored here.
  if (FVisibleChangeLock || Reason == bcrtDisconnect) return;
  if (FDataSourceScriptureDownload) RefreshData();
}

namespace {

ThxBibleTranslationPtr FindInstalled(ThxBibleTranslations* List, int64_t ID) {
  if (!List) return nullptr;
  List->Lock();
  ThxBibleTranslationPtr found;
  // The loop ends at the first match through its condition and not by a return, so that UnLock
  // below is reached.
  for (int i = 0; i < List->Count() && !found; ++i)
    if (ThxBibleTranslationPtr b = List->Items(i); b && b->Translation == ID) found = b;
  List->UnLock();
  return found;
}

}  // namespace

void ThxScriptureDownloadSelector::ClickVisibleCell(int64_t RowID) {
  ThxBibleTranslationPtr installed = FindInstalled(FInstalled, RowID);
  // A translation that is not installed has nothing to show or hide, so the click counts as one on
  // its action button.
  if (!installed) {
    ClickActionCell(RowID);
    return;
  }
  FVisibleChangeLock = true;
  installed->SetVisible(!installed->Visible());
  FVisibleChangeLock = false;
  RefreshData();
}

void ThxScriptureDownloadSelector::ClickActionCell(int64_t RowID) {
  if (!FDataSourceScriptureDownload) return;
  const TzvScriptureDownloadRow* row = FDataSourceScriptureDownload->ShownRow(RowID);
  if (!row || !row->AvailableEnabled) return;
  const std::shared_ptr<const TzvWebBibleList> web = WebBibleTranslations();
  // The web list may have been replaced since the rows were built, so the entry is looked up again
  // and the versions are compared anew. With version 3 installed, a web version of 3 stops here
  // and 4 goes on.
  const auto entry = web->find(RowID);
  if (entry == web->end()) return;
  ThxBibleTranslationPtr installed = FindInstalled(FInstalled, RowID);
  if (installed && entry->second.Version <= installed->Version) return;
  // The request comes first: if it is not accepted, visibility and settings stay as they were.
  if (!FDataSourceScriptureDownload->DownloadBible(entry->second.Abbreviation, RowID)) return;
  if (installed) {
    FVisibleChangeLock = true;
    // Updating a hidden translation also makes it visible again.
    installed->SetVisible(true);
    FVisibleChangeLock = false;
  } else if (FInstalled) {
    FInstalled->SaveSettings();
  }
  RefreshData();
}

// Brings each file into the plugin folder in two steps: it is copied under the ending ".tmp" and
// renamed to ".new" only after the copy succeeded, so a half-written file does not carry the
// ".new" ending. A file that cannot be copied is passed over and the rest go on.
void ThxScriptureDownloadSelector::AddBiblePlugins(const std::vector<std::string>& FileList) {
  if (!FInstalled) return;
  const std::string folder = AddPathDelimiter(FInstalled->PluginPath());
  for (const std::string& file : FileList) {
    const std::string target = folder + ExtractFileName(file);
    std::error_code ec;
    // Skips a file that already is the one in the plugin folder. A different file of the same name
    // is still copied.
    if (std::filesystem::exists(target, ec) && std::filesystem::equivalent(file, target, ec)) continue;
    // Cuts off the extension alone: "/p/one.dat" has 10 characters, less 4 for ".dat" leaves
    // "/p/one". A name without an extension stays whole.
    const std::string stem = target.substr(0, target.size() - std::filesystem::path(target).extension().string().size());
    if (!CopyFileProgress(file, stem + ".tmp")) continue;
    std::filesystem::rename(stem + ".tmp", stem + ".new", ec);
  }
}

}  // namespace zv
