/*
 * Feeds a selector control from a JSON document held in memory and records what the control does
 * in one ordered list. TTestSelector::InitSelector gives a TJsonRowsSource its own copy of the
 * document and sends the source's request and save lines into the selector's Events. A refresh
 * passes through RequestRefresh to LoadRowIDs, which puts only ids into the buffer;
 * ApplyRefreshedData logs that buffer and hands it on, and field values are read row by row
 * through DoPrepareRowData. FLock guards the document, since loads may run on a refresh thread.
 * ShowTestCollection brings a selector to a settled start with an empty log.
 */
#include "HX.SelectorTestControl.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QMenu>
#include <map>

#include "../../../tools/probe/zvprobe_lists.h"
#include "HX.ControlsStartup.h"
#include "HX.DataSet.h"
#include "HX.LogList.h"
#include "HX.Messages.h"
#include "HX.MsgHandler.h"
#include "HX.SelectorTestHost.h"
#include "HX.Sync.h"
#include "HX.SysUtils.h"
#include "HX.Thread.h"
#include "HX.WordWrapUtils.ICU.h"
#include "HX.WordWrapUtils.VCL.h"
#include "HXctrl.SelectorLayout.h"

namespace zv::test {

// The base is initialised before FDocument, so "outline" is read while Document still has its
// content; the move comes after. Document must be a JSON object, as value() throws on other kinds.
TJsonRowsSource::TJsonRowsSource(IhxBaseSelector* Host, nlohmann::json Document)
    : ThxDataSourceSelector(Host, Document.value("outline", false)), FDocument(std::move(Document)) {}

// Refreshing ends here, while the document and the lock that LoadRowIDs uses still exist; by the
// time the base destructor runs they are gone.
TJsonRowsSource::~TJsonRowsSource() { EndRefresh(); }

void TJsonRowsSource::SetUnreadable(int64_t RowID, bool Value) {
  std::lock_guard lock(FLock);
  if (Value)
    FUnreadable.insert(RowID);
  else
    FUnreadable.erase(RowID);
}

int TJsonRowsSource::ReadFailures() const {
  std::lock_guard lock(FLock);
  return FReadFailures;
}

void TJsonRowsSource::RequestRefresh(ThxSelectorRefreshOptions Options, bool Synchronous) {
  // Logged before the base acts, so the request line precedes whatever the refresh itself causes.
  // FLock is not held during the callback.
  if (OnRequest)
    OnRequest("request: " + RefreshOptionsText(Options) + " sync=" + (Synchronous ? "1" : "0"));
  ThxDataSourceSelector::RequestRefresh(Options, Synchronous);
}

void TJsonRowsSource::LoadRowIDs(ThxThread*, ThxSelectorRefreshOptions, ThxDataSourceData& NewData, int32_t,
                                 const std::u16string&) {
  std::lock_guard lock(FLock);
  const auto collections = FDocument.find("collections");
  if (collections == FDocument.end()) return;
  // Collections are keyed by the decimal text of their id: 2 looks up "2". An id the document
  // lacks leaves the buffer empty.
  const auto rows = collections->find(std::to_string(NewData.CollectionID));
  if (rows == collections->end()) return;
  if (NewData.UseNodes()) {
    LoadTree(*rows, NewData);
    return;
  }
  const std::string wrapField = FDocument.value("wordwrap", "");
  for (const auto& row : *rows) {
    NewData.VisibleIDs()->Add(uint64_t(row.value("rowid", int64_t(0))));
    if (wrapField.empty()) continue;
    // One entry is added per row, in step with VisibleIDs, so both lists share the same index. A
    // row without the field is measured as empty text.
    NewData.WordWrapList.emplace_back();
    GetWordWidthCodesVCL(Utf8ToUtf16(row.value(wrapField, "")), FWordWrapFont, NewData.WordWrapList.back());
  }
}

void TJsonRowsSource::LoadTree(const nlohmann::json& Rows, ThxDataSourceData& NewData) const {
  ThxSelectorRootNode& root = *NewData.RootNode();
  std::map<int64_t, ThxSelectorNode*> nodes;
  root.BeginUpdate();
  for (const auto& row : Rows) {
    const int64_t id = row.value("rowid", int64_t(0));
    // Only rows already added can be found as parents. With 11 before 12 and 12 naming 11 as
    // "$parent", 12 hangs under 11; in the opposite order 12 lands at the top.
    const auto parent = nodes.find(row.value("$parent", int64_t(0)));
    ThxSelectorNode* node = (parent == nodes.end() ? static_cast<ThxSelectorNode&>(root) : *parent->second).AddChild(id);
    node->SetExpanded(row.value("$expanded", false));
    nodes[id] = node;
  }
  root.EndUpdate();
}

bool TJsonRowsSource::GetVarRowData(int Index, ThxDataSet& Data) {
  bool serves;
  {
    // The lock covers just the flag and is dropped before DoPrepareRowData, which takes it again;
    // std::mutex is not recursive, so holding on would deadlock.
    std::lock_guard lock(FLock);
    serves = FDocument.value("varrows", false);
  }
  return serves && DoPrepareRowData(Index, {}, Data);
}

void TJsonRowsSource::GetWordWrapData(int Index, std::vector<uint8_t>& Data) {
  const ThxDataSourceData* data = ThxDataSourceSelector::Data();
  if (data && Index >= 0 && size_t(Index) < data->WordWrapList.size())
    Data = data->WordWrapList[size_t(Index)];
  else
    Data.clear();
}

bool TJsonRowsSource::SaveEditedRow(ThxDataSet& Data, int64_t RowID) {
  std::string line = "save: rowid=" + std::to_string(RowID);
  bool saved = false;
  {
    std::lock_guard lock(FLock);
    // FindRow is const and returns a const pointer, but the document itself is not const, so
    // writing through the cast is allowed. Setting members inside a row does not move the row, so
    // the row index stays valid.
    auto* row = const_cast<nlohmann::json*>(FindRow(RowID));
    saved = row && FailSaves <= 0;
    // Each attempt uses up one failure, even when the row does not exist. With FailSaves at 2, two
    // saves fail and the third can succeed.
    if (FailSaves > 0) --FailSaves;
    for (int i = 0; i < Data.FieldCount(); ++i) {
      ThxField* f = Data.GetField(i);
      // Only string fields are logged and written back; the row id is never changed. A failed save
      // still logs the texts it was given.
      if (f->FieldName() == u"rowid" || f->FieldType() != dtStr) continue;
      const std::string name = Utf16ToUtf8(f->FieldName()), text = Utf16ToUtf8(f->AsString());
      line += " " + name + "=" + text;
      if (saved) (*row)[name] = text;
    }
  }
  // Called after the lock's block has ended, so the callback may call back into the source.
  if (OnRequest) OnRequest(line + (saved ? " ok" : " failed"));
  return saved;
}

void TJsonRowsSource::SetWordWrapFont(const TFont& Font) {
  std::lock_guard lock(FLock);
  FWordWrapFont = Font;
}

void TJsonRowsSource::DeleteRows(const std::vector<int64_t>& RowIDs) {
  std::lock_guard lock(FLock);
  const auto collections = FDocument.find("collections");
  if (collections == FDocument.end()) return;
  // Goes through every collection, so an id listed in several of them disappears from each.
  for (auto& [key, rows] : collections->items()) {
    nlohmann::json kept = nlohmann::json::array();
    for (const auto& row : rows)
      if (std::find(RowIDs.begin(), RowIDs.end(), row.value("rowid", int64_t(0))) == RowIDs.end())
        kept.push_back(row);
    rows = std::move(kept);
  }
  // The index points at elements of the arrays just replaced, so it must be rebuilt before the
  // next lookup.
  FRowIndexValid = false;
}

// The caller must already hold FLock: the index is filled here on demand, and locking again would
// deadlock. Returns null for an unknown id.
const nlohmann::json* TJsonRowsSource::FindRow(int64_t RowID) const {
  // Indexed once per document shape: a paint or a re-align asks for every
  // row, which a walk of the document would make quadratic.
  if (!FRowIndexValid) {
    FRowIndex.clear();
    const auto collections = FDocument.find("collections");
    if (collections != FDocument.end())
      for (const auto& [key, rows] : collections->items())
        for (const auto& row : rows) FRowIndex.emplace(row.value("rowid", int64_t(0)), &row);
    FRowIndexValid = true;
  }
  const auto it = FRowIndex.find(RowID);
  return it == FRowIndex.end() ? nullptr : it->second;
}

// Returns false and counts a failure when the index has no row id, the document has no such row or
// the row was made unreadable. An empty FieldNames asks for every member; "rowid" is served
// whether asked for or not.
bool TJsonRowsSource::DoPrepareRowData(int Index, const std::vector<std::u16string>& FieldNames, ThxDataSet& Data) {
  const int64_t id = GetRowID(Index);
  std::lock_guard lock(FLock);
  const nlohmann::json* row = id ? FindRow(id) : nullptr;
  if (!row || FUnreadable.count(id)) {
    ++FReadFailures;
    return false;
  }
  // Two passes: all fields are added first, then the record, then the values, which need a record
  // to go into.
  std::vector<std::pair<ThxField*, const nlohmann::json*>> fields;
  for (const auto& [key, value] : row->items()) {
    const std::u16string name = Utf8ToUtf16(key);
    const bool wanted = FieldNames.empty() || name == u"rowid" ||
                        std::find(FieldNames.begin(), FieldNames.end(), name) != FieldNames.end();
    if (!wanted || Data.FindField(name)) continue;
    // A JSON null gets a string field that is never assigned below. Every number becomes a 64-bit
    // integer, so 2.7 is stored as 2.
    const ThxFieldType type = value.is_boolean() ? dtBoolean : value.is_number() ? dtInt64 : dtStr;
    fields.push_back({Data.AddField(name, type), &value});
  }
  Data.AddRecord();
  for (auto& [field, value] : fields) {
    if (value->is_boolean())
      field->SetAsBoolean(value->get<bool>());
    else if (value->is_number())
      field->SetAsInt64(value->get<int64_t>());
    else if (value->is_string())
      field->SetAsString(Utf8ToUtf16(value->get<std::string>()));
  }
  return true;
}

int TJsonRowsSource::GetRecType(int Index) {
  const int64_t id = GetRowID(Index);
  std::lock_guard lock(FLock);
  const nlohmann::json* row = id ? FindRow(id) : nullptr;
  return row ? row->value("$rectype", 0) : 0;
}

int TJsonRowsSource::FindBookMarkIndex(const ThxSelectorBookMark& M, const ThxDataSourceData* Old,
                                       const ThxDataSourceData& New) {
  if (BookMarkAnswer) return BookMarkAnswer();
  return ThxDataSourceSelector::FindBookMarkIndex(M, Old, New);
}

TTestSelector::TTestSelector(ThxComponent* AOwner, nlohmann::json Document)
    : ThxBaseSelector(AOwner), FDocument(std::move(Document)) {
  SetName(u"TestSelector");
}

TTestSelector::~TTestSelector() {
  // The data source goes before the control's parts it calls back into.
  if (FSource) FSource->EndRefresh();
  // Detached before the source is freed, so the control is not left pointing at a deleted object.
  SetDataSource(nullptr);
  FSource.reset();
}

void TTestSelector::InitSelector() {
  ++FInitCount;
  FSource = std::make_unique<TJsonRowsSource>(this, FDocument);
  // Connected before SetDataSource, so that requests made while attaching are logged too.
  FSource->OnRequest = [this](const std::string& line) { Events.push_back(line); };
  FSource->SetWordWrapFont(Font());
  SetDataSource(FSource.get());
  if (OnAddLayouts) OnAddLayouts(*this);
}

void TTestSelector::Invalidate() {
  Events.push_back("repaint");
  ThxBaseSelector::Invalidate();
}

void TTestSelector::DoSelChange() {
  Events.push_back("selchange: " + SelectionText(*this));
  ThxBaseSelector::DoSelChange();
}

// The ids are collected before Data is moved to the base, after which it is empty. Without a
// buffer the line reads "collection=0" with no ids; with rows 11 and 12 of collection 1 it is
// "applied: collection=1 ids=11,12".
void TTestSelector::ApplyRefreshedData(std::unique_ptr<ThxDataSourceData> Data) {
  std::string ids;
  if (Data && Data->UseNodes()) {
    const ThxSelectorRootNode& root = *Data->RootNode();
    for (int i = 0; i < root.VisibleCount(); ++i)
      ids += (i ? "," : "") + std::to_string(root.GetNodeAtIndex(i)->RowID());
  } else if (Data) {
    for (int i = 0; i < Data->VisibleIDs()->Count(); ++i)
      ids += (i ? "," : "") + std::to_string(int64_t(Data->VisibleIDs()->Items(i)));
  }
  Events.push_back("applied: collection=" + std::to_string(Data ? Data->CollectionID : 0) + " ids=" + ids);
  ThxBaseSelector::ApplyRefreshedData(std::move(Data));
}

void TTestSelector::PaintOverlay(ThxCanvas& Canvas) {
  Events.push_back("overlay");
  ThxBaseSelector::PaintOverlay(Canvas);
}

bool TTestSelector::DoDeleteSelected() {
  const std::vector<int64_t> ids = SelectedRowIDs();
  std::string text;
  for (int64_t id : ids) text += (text.empty() ? "" : ",") + std::to_string(id);
  Events.push_back("delete: ids=" + text);
  if (!DeletesRows || !FSource) return false;
  FSource->DeleteRows(ids);
  return true;
}

bool TTestSelector::LookUpValue(int Cell, std::u16string& Text, int& Caret) {
  Events.push_back("lookup: " + Utf16ToUtf8(Text));
  // Folds only A to Z, so "Ab" matches "aBc" while accented letters must match exactly.
  auto lower = [](std::u16string S) {
    for (char16_t& c : S)
      if (c >= u'A' && c <= u'Z') c = char16_t(c + 32);
    return S;
  };
  const std::u16string wanted = lower(Text);
  // Items count from 1 here, and the first match wins. Empty text is a prefix of everything and so
  // selects the first row that has a title.
  for (int i = 1; i <= Count(); ++i) {
    ThxField* title = RowField(i, u"title");
    if (title && lower(title->AsString()).rfind(wanted, 0) == 0) {
      SetSelectedIndex(i);
      return true;
    }
  }
  return false;
}

void TTestSelector::InvalidateItemArea(const TRect& R) {
  ++ItemRepaints;
  ThxBaseSelector::InvalidateItemArea(R);
}

void AddTestListLayout(TTestSelector& Selector) {
  ThxSelectorLayout* layout = ThxSelectorLayout::Create(&Selector, sltList, u"list");
  auto* view = new ThxSelectorView(layout, u"row");
  view->SetMinHeight(20);
  new ThxSelectorColumn(layout, hcoResizable, 100, 0, u"title", u"title");
  new ThxSelectorTextCell(view, u"title");
}

void AddTestSettingsLayouts(TTestSelector& Selector) {
  ThxSelectorLayout* details = ThxSelectorLayout::Create(&Selector, sltList, u"details");
  auto* row = new ThxSelectorView(details, u"row");
  row->SetMinHeight(20);
  // These columns can still be resized and moved; what they lack is hcoHidable, which only "c"
  // adds.
  const ThxHeaderColumnOptions fixed = hcoResizable | hcoMovable;
  new ThxSelectorColumn(details, fixed, 100, 20, u"A", u"a");
  new ThxSelectorColumn(details, fixed, 80, 20, u"B", u"b");
  new ThxSelectorColumn(details, fixed | hcoHidable, 60, 20, u"C", u"c");
  new ThxSelectorTextCell(row, u"a");
  // No column takes up the spare width, so the widths stay as set.
  details->SetAutoResizeColumnFlag(arcfNone);
  ThxSelectorLayout* icons = ThxSelectorLayout::Create(&Selector, sltIcon, u"icons");
  auto* icon = new ThxSelectorView(icons, u"icon");
  icon->SetMinHeight(40);
  icon->SetMinWidth(40);
}

void ShowTestCollection(TTestSelector& Selector, int64_t Collection) {
  // Chosen before HandleNeeded, because InitSelector calls OnAddLayouts only if it is already set.
  if (!Selector.OnAddLayouts) Selector.OnAddLayouts = AddTestListLayout;
  Selector.HandleNeeded();
  DrainSelector(Selector);
  Selector.SetCollectionID(Collection);
  Selector.RefreshCollection();
  // The events are cleared only after this second drain; clearing earlier would let the
  // collection's own load lines reach the test.
  DrainSelector(Selector);
  Selector.Events.clear();
}

// Member order matters: Services is built first and destroyed last, so the foundation outlives the
// application and the start-up object.
struct TSelectorProbeApp::TParts {
  struct TServices {
    TServices() {
      InitializeHXSync();
      InitializeHXMsgHandler();
      InitializeHXLogList();
      RegisterICUWordBreaks();
      }
    ~TServices() {
      FinalizeHXLogList();
      FinalizeHXMsgHandler();
      FinalizeHXSync();
    }
  } Services;
  // QApplication keeps references to argc and argv, so they live here, declared before App, rather
  // than in the constructor. The name is a writable array because argv is not const.
  int Argc = 1;
  char Name[20] = "zvprobe-libraries";
  char* Argv[2] = {Name, nullptr};
  std::unique_ptr<QApplication> App;
  std::unique_ptr<ThxControlsStartup> Startup;
};

TSelectorProbeApp::TSelectorProbeApp() : FParts(std::make_unique<TParts>()) {
  // Must happen before QApplication is created, which reads the variable. A platform already set
  // in the environment is kept.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ThxControlsStartup::PrepareQtApplication();
  FParts->App = std::make_unique<QApplication>(FParts->Argc, FParts->Argv);
  FParts->Startup = std::make_unique<ThxControlsStartup>();
}

TSelectorProbeApp::~TSelectorProbeApp() {
  // The start-up object goes while the application still exists; the services are finalised
  // afterwards, when FParts is destroyed.
  FParts->Startup.reset();
  FParts->App.reset();
}

// The probe:: qualifier is needed here and in the two functions below: without it, each would find
// itself and recurse.
void DrainSelector(ThxBaseSelector& Selector) { probe::DrainSelector(Selector); }

std::string MenuOutline(const QMenu& Menu) { return probe::MenuOutline(Menu); }

std::string SelectionText(const ThxBaseSelector& Selector) { return probe::SelectionText(Selector); }

}  // namespace zv::test
