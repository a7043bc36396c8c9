/*
 * Keeps an SQLite database in step with a folder of XML shape lists and answers category and item
 * queries from it. Init() must come first: it makes the schema if the database file is absent,
 * opens the connection, synchronises and loads the categories into memory. Synchronising compares
 * file dates with the stored ones and reimports what differs, inside one transaction. The category
 * getters then read the in-memory list, while LoadCategoryArray() queries the database; these
 * readers share one lock with Init().
 */
#include "HX.Shape.List.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <filesystem>
#include <pugixml.hpp>
#include <sstream>

#include "HX.DataSet.h"
#include "HX.DateTime.h"
#include "HX.Files.h"
#include "HX.Strings.h"

namespace zv {

namespace {

// The foreign keys form a chain from file through file_category and shape_item to word_key, so
// with enforcement on, deleting a file row clears what was imported from it. Files share category
// and word_list rows, which lie outside that chain and are swept by Synchronise(). word_key can
// name word_list before it exists because SQLite does not look for the parent table at creation.
const char16_t* const kCreateScript[] = {
    u"CREATE TABLE category (\"rowid\" integer primary key autoincrement not null unique, "
    u"name text unique collate nocase)",
    u"CREATE TABLE file (\"rowid\" integer primary key autoincrement not null unique, filename text, "
    u"modified_date datetime)",
    u"CREATE TABLE file_category (\"rowid\" integer primary key autoincrement not null unique, file_id "
    u"integer, "
    u"category_id integer, order_index integer, "
    u"foreign key (file_id) references file(\"rowid\") on delete cascade on update cascade, "
    u"foreign key (category_id) references category(\"rowid\") on delete cascade on update cascade)",
    u"CREATE TABLE shape_item (\"rowid\" integer primary key autoincrement not null unique, "
    u"file_category_id integer, name text, xml text, type int8, order_index integer, "
    u"foreign key (file_category_id) references file_category(\"rowid\") on delete cascade on update "
    u"cascade)",
    u"CREATE TABLE word_key (\"rowid\" integer primary key not null unique, link_id integer, word_list_id "
    u"integer, "
    u"field_flag int8, "
    u"foreign key (word_list_id) references word_list(\"rowid\") on delete cascade on update cascade, "
    u"foreign key (link_id) references shape_item(\"rowid\") on delete cascade on update cascade)",
    u"CREATE TABLE word_list (\"rowid\" integer primary key not null unique, word text not null)",
    u"CREATE INDEX category_Index01 ON category (name)",
    u"CREATE INDEX file_Index01 ON file (filename)",
    u"CREATE INDEX file_category_Index01 ON file_category (file_id)",
    u"CREATE INDEX file_category_Index02 ON file_category (category_id)",
    u"CREATE INDEX file_category_Index03 ON file_category (category_id, file_id, order_index)",
    u"CREATE INDEX shape_item_Index01 ON shape_item (file_category_id)",
    u"CREATE INDEX shape_item_Index02 ON shape_item (file_category_id, order_index)",
    u"CREATE UNIQUE INDEX word_key_Index01 ON word_key (link_id, word_list_id)",
    u"CREATE INDEX word_key_Index02 ON word_key (word_list_id, field_flag)",
    u"CREATE INDEX word_key_Index03 ON word_key (\"rowid\")",
    u"CREATE UNIQUE INDEX word_list_Index01 ON word_list (word)",
    u"CREATE INDEX word_list_Index02 ON word_list (\"rowid\")",
};

std::u16string Quoted(const std::string& Utf8) { return SingleQuoted(Utf8ToUtf16(Utf8)); }

// Bytes outside A to Z pass through, so multi-byte UTF-8 stays intact and the locale has no
// influence.
std::string LowerASCII(std::string Text) {
  for (char& c : Text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return Text;
}

// Skips text and comments. With no element it returns a null node, whose name reads as an empty
// string; ImportFile() relies on that to pass over empty items.
pugi::xml_node FirstElementChild(pugi::xml_node Node) {
  for (pugi::xml_node child = Node.first_child(); child; child = child.next_sibling())
    if (child.type() == pugi::node_element) return child;
  return {};
}

// Raw format adds no indentation or line breaks to the element's markup.
std::string NodeText(pugi::xml_node Node) {
  std::ostringstream out;
  Node.print(out, "", pugi::format_raw);
  return out.str();
}

}  // namespace

// Lower-cases runs of letters and digits and keeps each word once, in order of first appearance.
// For example "Bob's red, RED box" gives bobs, red, box: the apostrophe is dropped, and the second
// red is already in the list.
std::vector<std::u16string> ShapeTagWords(const std::u16string& Tags) {
  std::vector<std::u16string> words;
  std::u16string word;
  auto flush = [&] {
    if (!word.empty() && std::find(words.begin(), words.end(), word) == words.end()) words.push_back(word);
    word.clear();
  };
  for (char16_t c : Tags) {
    if (u_isalnum(c)) {
      word.push_back(static_cast<char16_t>(u_tolower(c)));
    } else if ((c == u'\'' || c == u'\u02BC' || c == u'\u2019') && !word.empty()) {
      continue;  // an apostrophe inside a word joins its parts
    } else {
      flush();
    }
  }
  // The last word has no separator after it to trigger the flush.
  flush();
  return words;
}

ThxShapeList::ThxShapeList(const std::string& ShapeListFile, const std::string& DBFileName)
    : FPath(AddPathDelimiter(ExtractFilePath(ShapeListFile))), FShapeListFile(ShapeListFile) {
  // FPath is ready by now and ends in a delimiter, so a list at /lib/list.xml with no database
  // name given yields /lib/shapes.1.db.
  FDBFileName = DBFileName.empty() ? FPath + "shapes" + "." + "1" + ".db" : DBFileName;
}

ThxShapeList::~ThxShapeList() = default;

void ThxShapeList::CreateDatabase() {
  if (FileExists(FDBFileName)) return;
  try {
    // Local to the try block, so the connection is destroyed before the handler removes the file.
    ThxSQLDB db(FDBFileName, u"");
    for (const char16_t* statement : kCreateScript) db.ExecSQL(statement);
  } catch (...) {
    std::error_code ignored;
    std::filesystem::remove(FDBFileName, ignored);  // no half-made schema stays behind
    throw;
  }
}

bool ThxShapeList::Init() {
  // The readers of the categories take the same lock.
  std::lock_guard<std::recursive_mutex> guard(FLock);
  bool created = false;
  // A failed attempt removes its file, so the second starts afresh. After two failures Init()
  // returns false without opening FDB.
  for (int attempt = 0; attempt < 2 && !created; ++attempt) {
    try {
      CreateDatabase();
      created = true;
    } catch (const std::exception&) {
    }
  }
  if (!created) return false;
  FDB = std::make_unique<ThxSQLDB>(FDBFileName, u"");
  // Must precede Synchronise(), which returns at once while this is false.
  FInited = true;
  Synchronise();
  LoadCategories();
  return true;
}

// Imports new and changed files and drops rows of files that are gone, all or nothing. A failure
// is swallowed after a rollback, so the earlier content stays usable and FSyncChanged stays false.
void ThxShapeList::Synchronise() {
  FSyncChanged = false;
  if (!FInited || !FileExists(FShapeListFile)) return;
  std::vector<std::string> listed;
  std::error_code error;
  // With an error code passed, an unreadable folder gives an empty loop instead of an exception;
  // the check for the main file then returns before the database is touched.
  for (const auto& entry : std::filesystem::directory_iterator(FPath, error))
    if (entry.is_regular_file() && LowerASCII(entry.path().extension().string()) == ".xml")
      listed.push_back(entry.path().filename().string());
  // Directory order is unspecified; sorting makes new files receive their row ids, and so their
  // place in the category order, predictably.
  std::sort(listed.begin(), listed.end());
  const std::string main_name = ExtractFileName(FShapeListFile);
  if (std::find(listed.begin(), listed.end(), main_name) == listed.end()) return;
  FChanged = false;
  try {
    FDB->BeginTransactionImmediate();
    std::vector<std::pair<std::u16string, FileRow>> files;
    std::unique_ptr<ThxDataSet> rows =
        FDB->ExecSQLResultTable(u"SELECT rowid, filename, modified_date FROM file");
    for (bool more = rows->First(); more && !rows->Eof(); more = rows->Next())
      files.push_back({rows->FieldByName(u"filename")->AsString(),
                       FileRow{rows->FieldByName(u"rowid")->AsInt64(),
                               rows->FieldByName(u"modified_date")->AsInt64(), false}});
    // The main file goes first and is mandatory: if it cannot be imported, the whole
    // synchronisation is undone. The results for other files are ignored, so one unreadable extra
    // file does not stop the rest.
    if (!ImportFile(main_name, true, files)) {
      FDB->Rollback();
      return;
    }
    for (const std::string& name : listed)
      if (name != main_name) ImportFile(name, false, files);
    for (const auto& [name, row] : files) {
      // Untouched rows belong to files no longer listed; row 1 is reserved for the main file and
      // is never pruned.
      if (row.Touched || row.ID == 1) continue;
      FDB->ExecSQL(FormatSQL(u"DELETE FROM file where rowid=%d", row.ID));
      FChanged = true;
    }
    // Deleting or replacing files can leave words and categories that nothing refers to. The left
    // joins find them as rows without a partner.
    if (FChanged) {
      FDB->ExecSQL(
          u"DELETE FROM word_list WHERE rowid IN (SELECT word_list.rowid FROM word_list LEFT JOIN word_key "
          u"ON "
          u"word_List.rowid=word_key.word_list_id WHERE word_key.word_list_id IS NULL)");
      FDB->ExecSQL(
          u"DELETE FROM category WHERE rowid IN (SELECT category.rowid FROM category LEFT JOIN file_category "
          u"ON "
          u"category.rowid=file_category.category_id WHERE file_category.category_id IS NULL)");
    }
    FDB->Commit();
    // SQLite refuses VACUUM inside a transaction, so it has to follow the commit.
    if (FChanged) FDB->ExecSQL(u"VACUUM");
    FSyncChanged = FChanged;
  } catch (const std::exception&) {
    // The exception may also come from VACUUM, when no transaction is open any more.
    if (FDB->TransactionLevel() > 0) FDB->Rollback();
  }
}

// Returns true when the file is unchanged or was imported, false when it cannot be parsed or has
// no filled shapelist. The old row is deleted before parsing, so a false result leaves that
// deletion pending in the caller's transaction.
bool ThxShapeList::ImportFile(const std::string& FileName, bool Main,
                              std::vector<std::pair<std::u16string, FileRow>>& Files) {
  const std::string full_name = FPath + FileName;
  const TDateTime file_date = GetFileDateUTC(full_name);
  const std::u16string name16 = Utf8ToUtf16(FileName);
  int64_t reuse_id = 0;
  for (auto& [name, row] : Files) {
    if (name != name16) continue;
    // Set before the date check, so an unchanged file also escapes the pruning in Synchronise().
    row.Touched = true;
    if (CompareFileDates(file_date, FileTimeToDateTimeSafe(Int64ToFileTime(row.ModifiedDate))) == 0)
      return true;
    FDB->ExecSQL(FormatSQL(u"DELETE FROM file where rowid=%d", row.ID));
    FChanged = true;
    // Reusing the id keeps the file's position, since queries sort by file_id.
    reuse_id = row.ID;
    break;
  }
  pugi::xml_document document;
  // parse_declaration makes the XML declaration a node of its own, so the root is taken as the
  // second top-level node.
  if (!document.load_file(full_name.c_str(), pugi::parse_default | pugi::parse_declaration)) return false;
  pugi::xml_node first = document.first_child();
  pugi::xml_node root = first ? first.next_sibling() : pugi::xml_node();
  pugi::xml_node list = root.child("shapelist");
  if (!root || !list || !list.first_child()) return false;

  const int64_t modified = DateTimeUTCToSQLTime(file_date);
  // The main file is fixed at row 1, which puts its categories ahead of the others. Zero means a
  // new file, whose id the database assigns.
  int64_t file_id = Main ? 1 : reuse_id;
  if (file_id != 0) {
    FDB->ExecSQL(FormatSQL(u"INSERT INTO file (rowid, filename, modified_date) VALUES (%d, %s, %d)", file_id,
                           SingleQuoted(name16), modified));
  } else {
    FDB->ExecSQLBlob(FormatSQL(u"INSERT INTO file (filename, modified_date) VALUES (%s, %d)",
                               SingleQuoted(name16), modified),
                     nullptr, &file_id);
  }
  FChanged = true;
  int category_number = 0;
  for (pugi::xml_node category = list.first_child(); category; category = category.next_sibling()) {
    if (category.type() != pugi::node_element || std::string_view(category.name()) != "category") continue;
    // Stays 0 until the first usable item, so a category without one creates no rows and uses up
    // no order number.
    int64_t link_id = 0;
    int item_number = 0;
    for (pugi::xml_node item = category.first_child(); item; item = item.next_sibling()) {
      if (item.type() != pugi::node_element || std::string_view(item.name()) != "item") continue;
      const std::string item_name = item.attribute("name").value();
      pugi::xml_node content = FirstElementChild(item);
      const std::string content_name = LowerASCII(content.name());
      // An item needs a name and an spPr or svg element as its first element child, compared
      // without regard to ASCII case; others are skipped without taking an item number.
      if (item_name.empty() || (content_name != "sppr" && content_name != "svg")) continue;
      if (link_id == 0) {
        const int64_t category_id = CategoryRow(Utf8ToUtf16(category.attribute("name").value()));
        FDB->ExecSQLBlob(
            FormatSQL(u"INSERT INTO file_category (file_id, category_id, order_index) VALUES (%d, %d, %d)",
                      file_id, category_id, static_cast<int64_t>(++category_number)),
            nullptr, &link_id);
      }
      int64_t item_id = 0;
      FDB->ExecSQLBlob(
          FormatSQL(u"INSERT INTO shape_item (file_category_id, name, xml, type, order_index) VALUES (%d, "
                    u"%s, %s, %d, %d)",
                    link_id, Quoted(item_name), Quoted(NodeText(content)),
                    static_cast<int64_t>(content_name == "svg" ? 1 : 0), static_cast<int64_t>(++item_number)),
          nullptr, &item_id);
      AddTags(item_id, item.attribute("tags").value());
    }
  }
  return true;
}

// The name column collates nocase, so "Arrows" and "arrows" share a row under the spelling stored
// first. Autoincrement ids start at 1, which leaves 0 free to mean not found.
int64_t ThxShapeList::CategoryRow(const std::u16string& Name) {
  const int64_t id =
      FDB->ExecSQLResultInt(FormatSQL(u"SELECT rowid FROM category WHERE name=%s", SingleQuoted(Name)));
  if (id != 0) return id;
  int64_t added = 0;
  FDB->ExecSQLBlob(FormatSQL(u"INSERT INTO category (name) VALUES (%s)", SingleQuoted(Name)), nullptr,
                   &added);
  return added;
}

void ThxShapeList::AddTags(int64_t ItemID, const std::string& Tags) {
  for (const std::u16string& word : ShapeTagWords(Utf8ToUtf16(Tags))) {
    int64_t word_id =
        FDB->ExecSQLResultInt(FormatSQL(u"SELECT rowid FROM word_list WHERE word=%s", SingleQuoted(word)));
    if (word_id == 0)
      FDB->ExecSQLBlob(FormatSQL(u"INSERT INTO word_list (word) VALUES (%s)", SingleQuoted(word)), nullptr,
                       &word_id);
    // The unique index on link_id and word_list_id makes this replace an existing pair instead of
    // failing.
    FDB->ExecSQL(
        FormatSQL(u"INSERT OR REPLACE INTO word_key (link_id, word_list_id, field_flag) VALUES (%d, %d, %d)",
                  ItemID, word_id, static_cast<int64_t>(1)));
  }
}

void ThxShapeList::LoadCategories() {
  // Each category once, where it first appears (by file, then by its place in the file).
  std::unique_ptr<ThxDataSet> rows = FDB->ExecSQLResultTable(
      u"SELECT category.rowid, category.name FROM category INNER JOIN file_category ON "
      u"category.rowid=file_category.category_id ORDER BY file_category.file_id, file_category.order_index");
  FCategories.clear();
  for (bool more = rows->First(); more && !rows->Eof(); more = rows->Next()) {
    const int64_t id = rows->FieldByName(u"rowid")->AsInt64();
    // A category used by several files comes back once per file_category row; only the first is
    // kept.
    if (std::any_of(FCategories.begin(), FCategories.end(), [id](const Category& c) { return c.ID == id; }))
      continue;
    FCategories.push_back({id, rows->FieldByName(u"name")->AsString()});
  }
}

// An index out of range gives 0, which LoadCategoryArray() takes as every category, so check the
// index before passing the result on.
int64_t ThxShapeList::GetCategoryID(int Index) {
  std::lock_guard<std::recursive_mutex> guard(FLock);
  return Index >= 0 && Index < CategoryCount() ? FCategories[Index].ID : 0;
}

std::u16string ThxShapeList::GetCategoryName(int Index) {
  std::lock_guard<std::recursive_mutex> guard(FLock);
  return Index >= 0 && Index < CategoryCount() ? FCategories[Index].Name : std::u16string();
}

// Fills the caller's list, replacing its contents; the object's own categories are unchanged.
void ThxShapeList::SetCategories(std::vector<std::u16string>& List) {
  std::lock_guard<std::recursive_mutex> guard(FLock);
  List.clear();
  for (const Category& c : FCategories) List.push_back(c.Name);
}

// Collects shape_item row ids, for one category or, with 0, for all. It uses FDB directly, so
// Init() must have succeeded.
void ThxShapeList::LoadCategoryArray(int64_t CategoryRowID, ThxInt64List& IDArray) {
  std::lock_guard<std::recursive_mutex> guard(FLock);
  const std::u16string where = CategoryRowID == 0
                                   ? std::u16string()
                                   : FormatSQL(u" WHERE file_category.category_id=%d", CategoryRowID);
  FDB->ExecSQLWithIntArray(
      u"SELECT shape_item.rowid FROM shape_item INNER JOIN file_category ON "
      u"shape_item.file_category_id=file_category.rowid" +
          where + u" ORDER BY file_category.file_id, shape_item.order_index",
      IDArray, slaCopy, false);
}

}  // namespace zv
