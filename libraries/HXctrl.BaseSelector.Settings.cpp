// The selector control's saved layout settings: per user and per library or
// collection (or a key the resource type shares), a sort document and a
// layout document in the tables "setting" and "setting_data".
#include <algorithm>
#include <charconv>

#include "HX.DataSet.h"
#include "HX.LogList.h"
#include "HX.SQLiteDB.h"
#include "HX.Streams.h"
#include "HX.SysUtils.h"
#include "HXctrl.BaseSelector.h"
#include "HXctrl.SelectorLayout.h"

namespace zv {

namespace {

// These values are stored in the data_type column, and ReadSettingsDocument repeats them as 0 and
// 1 in its queries. Changing them would cut off settings already saved.
constexpr int kSortDocument = 0;
constexpr int kLayoutDocument = 1;
// Widths above this would not survive the header's 16-bit sizes.
constexpr int kMaxColumnWidth = 32767;

// A document with the declaration and the root every settings document has.
pugi::xml_node NewSettingsDocument(ThxXMLDocument& Doc) {
  pugi::xml_node decl = Doc.Document().append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "UTF-8";
  pugi::xml_node root = ThxXMLDocument::AddElement(Doc.Document(), u"settings", u"");
  ThxXMLDocument::AddAttribute(root, u"version", u"1.0");
  // AcceptedRoot compares the root's name and both attributes exactly, so a change here must be
  // made there too.
  ThxXMLDocument::AddAttribute(root, u"src", u"PC");
  return root;
}

// The root of a document written by this system, or an empty node.
pugi::xml_node AcceptedRoot(const ThxXMLDocument& Doc) {
  pugi::xml_node root = Doc.DocumentElement();
  // A missing attribute reads as an empty string and is rejected like a wrong one.
  if (std::string_view(root.name()) != "settings" || std::string_view(root.attribute("version").value()) != "1.0" ||
      std::string_view(root.attribute("src").value()) != "PC")
    return pugi::xml_node();
  return root;
}

// Accepts only text that is a number from end to end: "120" passes, while "", " 120" and "120px"
// fail. Value may be written even then, as "120px" leaves 120 in it, so callers must check the
// answer first.
bool ParseInt(std::string_view Text, int64_t& Value) {
  const char* end = Text.data() + Text.size();
  const auto result = std::from_chars(Text.data(), end, Value);
  return result.ec == std::errc() && result.ptr == end && !Text.empty();
}

std::u16string IntText(int64_t Value) { return Utf8ToUtf16(std::to_string(Value)); }

// Stores one document under (Key, User), as one step of the caller's
// transaction.
void StoreDocument(ThxSQLDB& DB, int DataType, const std::string& Document, int64_t Key, int64_t User) {
  int64_t setting = DB.ExecSQLResultInt(
      FormatSQL(u"SELECT rowid FROM setting WHERE library_id=%d AND user_id=%d", Key, User));
  // The first save for this key and user creates the parent row, and the insert hands its row ID
  // back in setting.
  if (setting == 0) {
    DB.ExecSQLBlob(FormatSQL(u"INSERT INTO setting (library_id, user_id) VALUES (%d, %d)", Key, User), nullptr,
                   &setting);
  }
  ThxMemoryStream data;
  data.Write(Document.data(), int64_t(Document.size()));
  ThxBlobList blobs;
  blobs.AddBlob(&data, dtBlob);
  // Tries an update first and inserts only if no row was changed, so repeated saves keep using the
  // same row for a document type.
  const int changed = DB.ExecSQLBlob(
      FormatSQL(u"UPDATE setting_data SET data=?, data_type=%d WHERE setting_id=%d AND data_type=%d",
                int64_t(DataType), setting, int64_t(DataType)),
      &blobs);
  if (changed <= 0) {
    ThxBlobList insertBlobs;
    insertBlobs.AddBlob(&data, dtBlob);
    DB.ExecSQLBlob(FormatSQL(u"INSERT INTO setting_data (setting_id, data_type, data) VALUES (%d, %d, ?)", setting,
                             int64_t(DataType)),
                   &insertBlobs);
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Keys

void ThxBaseSelector::GetSettingsIDs(int64_t ACollectionID, int32_t ALibraryID, int64_t& SettingsID,
                                     int64_t& LayoutID) const {
  // Both keys start as the collection's own ID, and each is replaced separately when its share
  // flag is set. With only sfShareLibLayout, collection 7 in library 3 keeps 7 for its sort
  // settings and uses the common library key for its layout.
  SettingsID = ACollectionID;
  LayoutID = ACollectionID;
  const ThxLibrarySelectorRowIDConsts ids = LibrarySelectorRowIDConsts(FLibraryResourceType);
  // A library ID of -1 selects the flags and the shared key for collections.
  if (ALibraryID == -1) {
    if (FSettingsSaveFlags & sfShareColSettings) SettingsID = ids.RowIDCollections;
    if (FSettingsSaveFlags & sfShareColLayout) LayoutID = ids.RowIDCollections;
  } else {
    if (FSettingsSaveFlags & sfShareLibSettings) SettingsID = ids.RowIDLibrary;
    if (FSettingsSaveFlags & sfShareLibLayout) LayoutID = ids.RowIDLibrary;
  }
}

void ThxBaseSelector::GetSettingsIDs(int64_t& SettingsID, int64_t& LayoutID) {
  GetSettingsIDs(FCollectionID, FLibraryID, SettingsID, LayoutID);
}

// ---------------------------------------------------------------------------
// Writing

std::string ThxBaseSelector::BuildSortDocument(const ThxDataSourceData& Data) {
  ThxXMLDocument doc;
  pugi::xml_node root = NewSettingsDocument(doc);
  ThxXMLDocument::AddElement(root, u"sortfield", Data.SortField);
  // Written as a number, of which LoadSortSettings takes only 1 as descending.
  ThxXMLDocument::AddElement(root, u"sortorder", IntText(int(Data.SortOrder)));
  WriteExtraSettings(doc, root);
  return doc.SaveToString();
}

std::string ThxBaseSelector::BuildLayoutDocument() {
  ThxXMLDocument doc;
  pugi::xml_node root = NewSettingsDocument(doc);
  pugi::xml_node layouts = ThxXMLDocument::AddElement(root, u"layouts", u"");
  // Without an active layout the name is empty, and ApplyLayoutDocument then keeps the layout in
  // use.
  ThxXMLDocument::AddAttribute(layouts, u"activelayout", FActiveLayout ? FActiveLayout->Name() : u"");
  for (const auto& layout : FLayoutList) {
    if (layout->ColumnCount() == 0) continue;
    pugi::xml_node node = ThxXMLDocument::AddElement(layouts, u"layout", u"");
    ThxXMLDocument::AddAttribute(node, u"name", layout->Name());
    ThxXMLDocument::AddAttribute(node, u"resizesnapped", layout->ResizeSnapped() ? u"-1" : u"0");
    pugi::xml_node columns = ThxXMLDocument::AddElement(node, u"columns", u"");
    // The order of these elements is the saved column order; no position is written.
    for (int i = 0; i < layout->ColumnCount(); ++i) {
      const ThxSelectorColumn* column = layout->Columns(i);
      // Hidden columns are left out, and that absence is what tells ApplyLayoutDocument to hide
      // them.
      if (column->Options() & hcoHidden) continue;
      pugi::xml_node item = ThxXMLDocument::AddElement(columns, u"column", u"");
      ThxXMLDocument::AddAttribute(item, u"name", column->Name());
      ThxXMLDocument::AddAttribute(item, u"width", IntText(column->Width()));
    }
  }
  WriteExtraLayoutSettings(doc, root);
  return doc.SaveToString();
}

void ThxBaseSelector::SaveSettings(ThxDataSourceData* Data) {
  if (!FDataSource || FDataSettingsFile.empty() || FLibraryResourceType == lrtNone) return;
  // Null stands for the data source's present data. A caller can pass other data to save under
  // that data's collection and library.
  if (!Data) Data = FDataSource->Data();
  if (!Data || Data->CollectionID == 0) return;
  // Both documents are built before the database is opened, which keeps the write transaction
  // short.
  const std::string sortDocument = BuildSortDocument(*Data);
  const std::string layoutDocument = BuildLayoutDocument();
  int64_t settingsID = 0, layoutID = 0;
  GetSettingsIDs(Data->CollectionID, Data->LibraryID, settingsID, layoutID);
  // A failed write must neither interrupt the user nor leave one document
  // stored without the other: it is rolled back and logged.
  try {
    ThxSQLDB db(FDataSettingsFile, u"");
    // Takes SQLite's write lock at the start, so no other writer can add the same setting row
    // between the SELECT and the INSERT in StoreDocument.
    db.BeginTransactionImmediate();
    try {
      StoreDocument(db, kSortDocument, sortDocument, settingsID, FUserID);
      StoreDocument(db, kLayoutDocument, layoutDocument, layoutID, FUserID);
      db.Commit();
    } catch (...) {
      // A failed statement or commit may already have ended the transaction, so the level is
      // checked before rolling back. The exception then goes on to the outer handler, which logs
      // it.
      if (db.TransactionLevel() > 0) db.Rollback();
      throw;
    }
  } catch (const std::exception& e) {
    if (ThxLogList* log = GlobalLogList())
      log->AddList({u"Saving the selector settings of \"" + Name() + u"\" failed: " + Utf8ToUtf16(e.what())});
  }
}

// ---------------------------------------------------------------------------
// Reading

std::unique_ptr<ThxXMLDocument> ThxBaseSelector::ReadSettingsDocument(int DataType, int64_t Key) const {
  // Answers null for a missing row, an empty or unreadable document and a database error alike.
  // The callers then leave their settings as they are.
  try {
    // Read-only, so that reading never makes a database file.
    ThxSQLDB db(FDataSettingsFile, u"", true);
    const int64_t setting = db.ExecSQLResultInt(
        FormatSQL(u"SELECT rowid FROM setting WHERE library_id=%d AND user_id=%d", Key, FUserID));
    if (setting == 0) return nullptr;
    std::unique_ptr<ThxDataSet> rows = db.ExecSQLResultTable(
        DataType == kSortDocument
            ? FormatSQL(u"SELECT data FROM setting_data WHERE setting_id=%d AND data_type=0", setting)
            : FormatSQL(u"SELECT data FROM setting_data WHERE setting_id=%d AND data_type=1", setting));
    if (!rows->First() || rows->FieldCount() == 0) return nullptr;
    ThxMemoryStream* blob = rows->GetField(0)->GetBlobStream();
    if (!blob || blob->Size() == 0) return nullptr;
    auto doc = std::make_unique<ThxXMLDocument>();
    // The length is passed explicitly because the blob's bytes need not end with a zero.
    if (!doc->LoadFromString(
            std::string_view(reinterpret_cast<const char*>(blob->Memory()), size_t(blob->Size()))))
      return nullptr;
    return doc;
  } catch (const std::exception&) {
    return nullptr;
  }
}

void ThxBaseSelector::LoadSortSettings(std::u16string& SortField, ThxSortOrder& SortOrder, int64_t SettingsID) {
  // The field is emptied at once, but SortOrder keeps the caller's value when nothing can be
  // loaded, so the caller should set it beforehand.
  SortField.clear();
  if (!FDataSource || SettingsID == 0 || FDataSettingsFile.empty()) return;
  std::unique_ptr<ThxXMLDocument> doc = ReadSettingsDocument(kSortDocument, SettingsID);
  if (!doc) return;
  pugi::xml_node root = AcceptedRoot(*doc);
  if (!root) return;
  ReadExtraSettings(*doc, root);
  SortField = Utf8ToUtf16(root.child("sortfield").text().get());
  int64_t order = 0;
  // Only "1" is descending; anything else sorts ascending.
  SortOrder = ParseInt(root.child("sortorder").text().get(), order) && order == 1 ? soDescending : soAscending;
  // Only the first successful load, while the stored ID is still 0, sets the data source's sorting
  // itself. Later loads just hand the values back to the caller.
  if (FLastRestoreDataSettingsID == 0) {
    FDataSource->SetSortField(SortField);
    FDataSource->SetSortOrder(SortOrder);
  }
  FLastRestoreDataSettingsID = SettingsID;
}

void ThxBaseSelector::LoadSortSettings(std::u16string& SortField, ThxSortOrder& SortOrder) {
  int64_t settingsID = 0, layoutID = 0;
  GetSettingsIDs(settingsID, layoutID);
  LoadSortSettings(SortField, SortOrder, settingsID);
}

void ThxBaseSelector::LoadLayoutSettings(int64_t LayoutID) {
  if (!FDataSource || FDataSettingsFile.empty() || FLibraryResourceType == lrtNone || LayoutID == 0) return;
  std::unique_ptr<ThxXMLDocument> doc = ReadSettingsDocument(kLayoutDocument, LayoutID);
  if (!doc) return;
  pugi::xml_node root = AcceptedRoot(*doc);
  if (!root) return;
  ReadExtraLayoutSettings(*doc, root);
  ApplyLayoutDocument(root);
}

void ThxBaseSelector::LoadLayoutSettings() {
  int64_t settingsID = 0, layoutID = 0;
  GetSettingsIDs(settingsID, layoutID);
  LoadLayoutSettings(layoutID);
}

void ThxBaseSelector::ApplyLayoutDocument(pugi::xml_node Root) {
  pugi::xml_node layouts = Root.child("layouts");
  if (!layouts) return;
  const std::u16string active = Utf8ToUtf16(layouts.attribute("activelayout").value());
  if (!active.empty()) {
    // A saved name that no layout bears any more leaves the active layout unchanged.
    const int index = IndexOfLayout(active);
    if (index >= 0) SetActiveLayout(Layouts(index));
  }
  for (pugi::xml_node node : layouts.children()) {
    const std::u16string name = Utf8ToUtf16(node.attribute("name").value());
    auto found = std::find_if(FLayoutList.begin(), FLayoutList.end(),
                              [&](const std::unique_ptr<ThxSelectorLayout>& l) { return l->Name() == name; });
    if (found == FLayoutList.end()) continue;
    ThxSelectorLayout* layout = found->get();
    // Any value other than "-1" or "0", or none at all, leaves the layout's setting alone.
    if (pugi::xml_attribute snapped = node.attribute("resizesnapped")) {
      const std::string_view value = snapped.value();
      if (value == "-1")
        layout->SetResizeSnapped(true);
      else if (value == "0")
        layout->SetResizeSnapped(false);
    }
    pugi::xml_node columns = node.child("columns");
    // Without a columns element nothing is moved or hidden. An element that is present but empty
    // hides every column that may be hidden.
    if (!columns) continue;
    // The columns not placed yet; a name listed twice is placed once.
    std::vector<ThxSelectorColumn*> unplaced;
    for (int i = 0; i < layout->ColumnCount(); ++i) unplaced.push_back(layout->Columns(i));
    // The next place to fill. With columns A, B, C and a saved list of C, A, first C moves to 0
    // and then A to 1; B ends up last and is hidden if it may be.
    int position = 0;
    for (pugi::xml_node item : columns.children("column")) {
      // Looked up afresh for each entry, because every move shifts the indexes of other columns.
      const int index = layout->IndexOfColumnName(Utf8ToUtf16(item.attribute("name").value()));
      if (index < 0) continue;
      ThxSelectorColumn* column = layout->Columns(index);
      auto waiting = std::find(unplaced.begin(), unplaced.end(), column);
      if (waiting == unplaced.end()) continue;
      // Being listed makes a column visible again, except under arcfAll, where its options stay
      // untouched.
      if (layout->AutoResizeColumnFlag() != arcfAll)
        column->SetOptions(ThxHeaderColumnOptions(column->Options() & ~hcoHidden));
      int64_t width = 0;
      // Limited as a 64-bit number before it is narrowed: with a minimum of 20, a saved 5 becomes
      // 20 and 40000 becomes 32767. Text that is no number keeps the present width.
      if (ParseInt(item.attribute("width").value(), width))
        layout->SetColumnWidth(index, int(std::clamp<int64_t>(width, column->MinWidth(), kMaxColumnWidth)));
      // Must follow the width, since index may point to another column after the move.
      layout->MoveColumn(index, position);
      ++position;
      unplaced.erase(waiting);
    }
    // What is left was not in the document. Columns without hcoHidable stay visible behind the
    // placed ones.
    for (ThxSelectorColumn* column : unplaced)
      if (column->Options() & hcoHidable) column->SetOptions(ThxHeaderColumnOptions(column->Options() | hcoHidden));
  }
}

}  // namespace zv
