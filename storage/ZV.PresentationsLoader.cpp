/*
 * Moves typed property sets between memory and two tables of text rows, and also handles song
 * loading, the format check of a database, revision comparison, and transaction and controller
 * scopes. WriteProperties stores one group row per section and one row per value, pairing the text
 * from ValueText with the numeric type code. ReadProperties makes a fresh value from that code and
 * fills it through ReadValue, so the two switches must stay in step. The show controller maker is
 * one process-wide setting, which InitSongLoading consults at the moment it is called.
 */
#include "ZV.PresentationsLoader.h"

#include <charconv>
#include <memory>

#include "HX.Files.h"
#include "HX.PropertySet.h"
#include "HX.SQLiteDB.h"
#include "HX.Streams.h"
#include "HX.Strings.h"
#include "HX.VersionInfo.h"
#include "ZV.DBSchemas.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsFile.h"
#include "ZV.ProfileDB.h"
#include "ZV.ShowController.h"

namespace zv {
namespace {

// The highest type code ReadProperties accepts from a value_type column; a larger one raises
// before it is cast to ThxFieldType.
constexpr int kLastFieldType = dtIMG;

[[noreturn]] void RaiseConvert(const std::u16string& text, const char* what) {
  throw EConvertError("'" + Utf16ToUtf8(text) + "' is not a valid " + what + " value");
}

// Accepts surrounding blanks and a leading plus, which from_chars itself refuses: " +12 " gives
// 12. Empty text, trailing characters as in "12a" and numbers beyond 64 bits all raise, and the
// message quotes the text as it was before trimming.
int64_t ParseInt64(const std::u16string& text) {
  const std::string utf8 = Utf16ToUtf8(Trim(text));
  int64_t value = 0;
  const char* first = utf8.data();
  const char* last = first + utf8.size();
  if (first != last && *first == '+') ++first;
  const auto [end, ec] = std::from_chars(first, last, value);
  if (utf8.empty() || ec != std::errc() || end != last) RaiseConvert(text, "integer");
  return value;
}

// Takes the words true and false in any letter case and otherwise a number, so "TRUE" and "2" are
// true and "0" is false. Text that is neither, such as "yes" or an empty string, gives false
// instead of raising.
bool ParseBoolean(const std::u16string& text) {
  const std::u16string t = FoldCase(Trim(text));
  if (t == u"true") return true;
  if (t == u"false") return false;
  try {
    return ParseInt64(t) != 0;
  } catch (const EConvertError&) {
    return false;
  }
}

// The text a value is stored as in the value column (see ReadValue).
std::u16string ValueText(ThxPropertyValue& value) {
  switch (value.FieldType()) {
    case dtInt:
    case dtInt64:
    case dtByte:
      return Utf8ToUtf16(std::to_string(value.AsInt64()));
    case dtNumeric:
      return FormatWith(DotFormatSettings(), u"%g", value.AsDouble());
    case dtStr:
    case dtRTF:
      return Utf8ToUtf16(value.AsUTF8String());
    case dtBoolean:
      return value.AsBoolean() ? u"1" : u"0";
    // A date goes out as the decimal digits of its raw 64-bit data, not as a formatted date, so no
    // locale takes part; ReadValue puts the same integer back with SetData.
    case dtDateTime: {
      int64_t stored = 0;
      value.GetData(&stored);
      return Utf8ToUtf16(std::to_string(stored));
    }
    case dtBlob: {
      ThxMemoryStream* stream = value.GetBlobStream();
      if (!stream || stream->Size() == 0) return u"";
      return Utf8ToUtf16(
          std::string(reinterpret_cast<const char*>(stream->Memory()), static_cast<size_t>(stream->Size())));
    }
    // A type without a text form is stored as an empty string. ReadValue ignores the text for such
    // a type, so it comes back as a fresh value.
    default:
      return u"";
  }
}

// Sets a fresh value of its type from the stored text.
void ReadValue(const std::u16string& text, ThxPropertyValue& value) {
  switch (value.FieldType()) {
    case dtInt: {
      const int64_t v = ParseInt64(text);
      // The text is parsed as 64 bits first, so 2147483648 raises here instead of wrapping to a
      // negative number in the cast.
      if (v < INT32_MIN || v > INT32_MAX) RaiseConvert(text, "integer");
      value.SetAsInteger(static_cast<int32_t>(v));
      break;
    }
    case dtInt64:
      value.SetAsInt64(ParseInt64(text));
      break;
    case dtByte:
      value.SetAsByte(static_cast<uint8_t>(ParseInt64(text)));
      break;
    case dtNumeric: {
      double v = 0;
      // The dot format comes first because ValueText writes with it, whatever the system's
      // settings are. The system format is only a second chance, for example for "1,5" where the
      // decimal separator is a comma.
      if (!TryTextToFloat(text, v, DotFormatSettings()) && !TryTextToFloat(text, v, SystemFormatSettings()))
        RaiseConvert(text, "floating point");
      value.SetAsDouble(v);
      break;
    }
    case dtStr:
    case dtRTF:
      value.SetAsUTF8String(Utf16ToUtf8(text));
      break;
    case dtBoolean:
      value.SetAsBoolean(ParseBoolean(text));
      break;
    case dtDateTime: {
      const int64_t stored = ParseInt64(text);
      value.SetData(&stored);
      break;
    }
    case dtBlob: {
      const std::string bytes = Utf16ToUtf8(text);
      ThxMemoryStream* stream = value.GetBlobStream();
      stream->Clear();
      stream->Write(bytes.data(), static_cast<int64_t>(bytes.size()));
      break;
    }
    default:
      break;
  }
}

bool IsAutoSizeKey(const std::u16string& key) {
  return key == u"AutoSizeFactor" || key == u"AutoSizeBaseLine" || key == u"AutoSizeTextStyle";
}

}  // namespace

namespace {
ThxPresentationsLoader::ShowControllerMaker& ControllerMaker() {
  // Built on the first call, so a registration made during static initialisation finds it ready.
  // Until one is made the function is empty and tests false.
  static ThxPresentationsLoader::ShowControllerMaker maker;
  return maker;
}
}  // namespace

void ThxPresentationsLoader::RegisterShowControllerMaker(ShowControllerMaker Maker) {
  ControllerMaker() = std::move(Maker);
}

ThxPresentationsLoader::ThxPresentationsLoader() = default;

// Without this call the members would be destroyed in reverse order of declaration, the controller
// before the database; FreeSongLoading closes the database first.
ThxPresentationsLoader::~ThxPresentationsLoader() { FreeSongLoading(); }

void ThxPresentationsLoader::InitSongLoading(const std::string& DataPath, bool WantShowController,
                                             bool WantKeys) {
  FreeSongLoading();
  // The maker is tested before it is called, since calling an empty std::function throws. With
  // none registered ShowController() stays null even though one was wanted.
  if (WantShowController && ControllerMaker()) FShowController = ControllerMaker()();
  // The layouts file is always asked for here. OpenSongDB may give null, so SongDB() has to be
  // checked after this call.
  FSongDB = OpenSongDB(AddPathDelimiter(DataPath), true, WantKeys);
}

void ThxPresentationsLoader::FreeSongLoading() {
  FSongDB.reset();
  FShowController.reset();
}

std::unique_ptr<ThxSQLDB> ThxPresentationsLoader::OpenSongDB(const std::string& DataPath, bool WantLayout,
                                                             bool WantKeys) {
  std::vector<int> files = {ldbSongs, ldbSongWords};
  if (WantLayout) files.push_back(ldbPresentationLayouts);
  if (WantKeys) files.push_back(ldbSongKeys);
  std::unique_ptr<ThxSQLDB> db = TzvDatabase::OpenFileTypeDB(DataPath, files);
  if (db) db->AddRevisionTableToUpdate(db->SQLDBPrefix(DatabaseAliasName(ldbSongs)) + u".song", 0);
  return db;
}

void ThxPresentationsLoader::ReadProperties(ThxSQLDB& DB, const std::u16string& GroupTable,
                                            const std::u16string& PropertyTable, int64_t LinkID,
                                            ThxPropertySet& PropertySet, bool WantChangeFlag) {
  // Cleared before anything is read, so when a later row raises the set holds only what was read
  // up to then, not its former content.
  PropertySet.Clear();
  std::unique_ptr<ThxDataSet> groups = DB.ExecSQLResultTable(
      FormatSQL(u"SELECT rowid, group_name FROM %s WHERE link_id=%d;", GroupTable, LinkID));
  for (bool g = groups->First(); g; g = groups->Next()) {
    const std::u16string section = groups->GetField(1)->AsString();
    ThxPropertySet* set = PropertySet.Field(section, true, dtPropSet)->GetPropSet();
    std::unique_ptr<ThxDataSet> rows =
        DB.ExecSQLResultTable(FormatSQL(u"SELECT key, value, value_type FROM %s WHERE group_id=%d;",
                                        PropertyTable, groups->GetField(0)->AsInt64()));
    for (bool r = rows->First(); r; r = rows->Next()) {
      std::u16string key = rows->GetField(0)->AsString();
      // These keys are stored bare but live in memory with a leading "!". The match is exact, so a
      // key stored as "!AutoSizeFactor" gets no second mark.
      if (section == u"Text_Format" && IsAutoSizeKey(key)) key = u"!" + key;
      if (key.empty() || key[0] == u'$' || (key[0] == u'@' && !WantChangeFlag)) continue;
      const ThxField* type_field = rows->GetField(2);
      // A NULL type becomes -1 so that it fails the range check below. Rows skipped by their key
      // never get this far, and their type is not checked.
      const int64_t type = type_field->IsNull() ? -1 : type_field->AsInt64();
      if (type < 0 || type > kLastFieldType)
        throw EConvertError("'" + Utf16ToUtf8(type_field->AsString()) + "' is not a valid value type");
      auto value = std::make_unique<ThxPropertyValue>(static_cast<ThxFieldType>(type));
      // A NULL leaves the fresh value untouched, which is how a null written by WriteProperties
      // comes back; an empty string does go through ReadValue and raises for a number.
      if (!rows->GetField(1)->IsNull()) ReadValue(rows->GetField(1)->AsString(), *value);
      set->SetField(key, std::move(value));
    }
  }
}

void ThxPresentationsLoader::WriteProperties(ThxSQLDB& DB, const std::u16string& GroupTable,
                                             const std::u16string& PropertyTable, int64_t LinkID,
                                             ThxPropertySet& PropertySet) {
  // Stores one section: its group row first, because that insert fills group_id, which each value
  // row of the section then carries.
  auto write_section = [&](const std::u16string& name, ThxPropertyValue& entry) {
    if (entry.FieldType() != dtPropSet) return;
    int64_t group_id = 0;
    DB.ExecSQLBlob(FormatSQL(u"INSERT INTO %s (link_id, group_name) VALUES (%d, %s)", GroupTable, LinkID,
                             SingleQuoted(name)),
                   nullptr, &group_id);
    ThxPropertySet* section = entry.GetPropSet();
    auto write_value = [&](const std::u16string& key, ThxPropertyValue& value) {
      // Keys with "$" are dropped here, while those with "@" are stored and it is left to
      // ReadProperties whether to return them.
      if (key.empty() || key[0] == u'$') return;
      const std::u16string literal = value.IsNull() ? u"NULL" : SingleQuoted(ValueText(value));
      // The type goes in as the number of its enumerator, so renumbering ThxFieldType would change
      // the meaning of rows already stored.
      DB.ExecSQL(FormatSQL(u"INSERT INTO %s (group_id, key, value, value_type) VALUES (%d, %s, %s, %d)",
                           PropertyTable, group_id, SingleQuoted(key), literal,
                           static_cast<int>(value.FieldType())));
    };
    // An ordered section is written in its list's order; a listed key that has no field is passed
    // over.
    if (section->IsOrderedList()) {
      for (const std::u16string& key : section->OrderedList())
        if (ThxPropertyValue* v = section->Field(key)) write_value(key, *v);
    } else {
      for (const auto& [key, value] : section->Values()) write_value(key, *value);
    }
  };
  if (PropertySet.IsOrderedList()) {
    for (const std::u16string& name : PropertySet.OrderedList())
      if (ThxPropertyValue* v = PropertySet.Field(name)) write_section(name, *v);
  } else {
    for (const auto& [name, value] : PropertySet.Values()) write_section(name, *value);
  }
}

ThxVariant ThxPresentationsLoader::ReadProperty(ThxSQLDB& DB, const std::u16string& GroupTable,
                                                const std::u16string& PropertyTable, int64_t LinkID,
                                                const std::u16string& Section,
                                                const std::u16string& FieldName) {
  std::unique_ptr<ThxDataSet> group =
      DB.ExecSQLResultTable(FormatSQL(u"SELECT rowid FROM %s WHERE link_id=%d AND group_name=%s;", GroupTable,
                                      LinkID, SingleQuoted(Section)));
  // A missing section gives group id 0 and the value query still runs; SQLite numbers rows from 1
  // by default, so it then finds nothing.
  const int64_t group_id = group->First() ? group->GetField(0)->AsInt64() : 0;
  // FieldName is compared with the key as stored: the "!" that ReadProperties adds must not be
  // given, and "$" and "@" keys are found too.
  std::unique_ptr<ThxDataSet> row =
      DB.ExecSQLResultTable(FormatSQL(u"SELECT key, value, value_type FROM %s WHERE group_id=%d AND key=%s;",
                                      PropertyTable, group_id, SingleQuoted(FieldName)));
  if (!row->First()) return {};
  const ThxField* value = row->GetField(1);
  return value->IsNull() ? ThxVariant::Null() : ThxVariant::Text(value->AsString());
}

ThxPresentationInfo::ThxPresentationInfo(ThxSQLDB* DB, const std::string& FileName) {
  Clear();
  if (!FileName.empty()) {
    // Leaves Valid false, as does a call with neither a file name nor a database.
    if (!FileOrFolderExistsQuiet(FileName)) return;
    try {
      ThxSQLDB db(FileName, u"", true);
      Read(db);
    } catch (...) {
      // A file that does not open as a database reads as one without info.
      Valid = true;
      ConvertType = ctConvertUP;
    }
  } else if (DB) {
    Read(*DB);
  }
}

void ThxPresentationInfo::Clear() {
  Valid = false;
  Version = u"6.A.0";
  VersionMin = u"6.A.0";
  ConvertType = ctNone;
}

void ThxPresentationInfo::Read(ThxSQLDB& DB) {
  try {
    std::unique_ptr<ThxDataSet> row =
        DB.ExecSQLResultTable(u"SELECT version, version_min FROM info WHERE rowid=1 LIMIT 1");
    if (!row->First()) throw Exception("no info row");
    Version = row->GetField(0)->AsString();
    VersionMin = row->GetField(1)->AsString();
    const uint64_t current = PackVersion(Utf8ToUtf16(ThxPresentationFile::kFormatVersion));
    // The first match decides. Version 6.B.5 itself already passes this test, and VersionMin
    // counts only once Version is at least the current format: a newer file that still admits this
    // format gives ctNone.
    if (PackVersion(Version) < PackVersion(u"6.B.5"))
      ConvertType = ctConvertBlock;
    else if (PackVersion(Version) < current)
      ConvertType = ctConvertUP;
    else if (PackVersion(VersionMin) > current)
      ConvertType = ctConvertUpgradeReq;
    else
      ConvertType = ctNone;
  } catch (...) {
    ConvertType = ctConvertUP;
  }
  Valid = true;
}

bool SamePresentationRevision(ThxPresentation* A, ThxPresentation* B) {
  if (!A && !B) return true;
  if (!A || !B) return false;
  return A->UID() == B->UID() && A->RevUID() == B->RevUID() && A->LayoutRev() == B->LayoutRev() &&
         A->ThumbDesiredRev() == B->ThumbDesiredRev();
}

void RunInOwnTransaction(ThxSQLDB& DB, const std::function<void()>& Work) {
  DB.BeginTransactionImmediate();
  try {
    Work();
    // The commit stands inside the try, so a commit that fails is rolled back as well.
    DB.Commit();
  } catch (...) {
    DB.Rollback();
    throw;
  }
}

ThxScopedControllerUpdate::ThxScopedControllerUpdate(ThxShowController* Controller)
    : FController(Controller) {
  if (!FController) return;
  FController->Lock();
  try {
    FController->BeginUpdate();
  } catch (...) {
    // The destructor does not run for an object whose constructor throws, so the lock has to be
    // released by hand here.
    FController->UnLock();
    throw;
  }
}

ThxScopedControllerUpdate::ThxScopedControllerUpdate(ThxPresentationList* List)
    : ThxScopedControllerUpdate(List ? List->ShowController() : nullptr) {}

// Destructors are noexcept by default, and an error from EndUpdate would then end the program. The
// local guard unlocks after EndUpdate, whether it returns or throws.
ThxScopedControllerUpdate::~ThxScopedControllerUpdate() noexcept(false) {
  if (!FController) return;
  struct Unlock {
    ThxShowController* controller;
    ~Unlock() { controller->UnLock(); }
  } unlock{FController};
  FController->EndUpdate();
}

// Src must not be null. The copy is created by the list in Src's own type before its content is
// assigned.
ThxPresentation* DeepCopyInto(ThxPresentationList& List, ThxPresentation* Src) {
  ThxPresentation* copy = List.CreatePresentation(Src->PresentationType());
  copy->Assign(Src, true, false);
  return copy;
}

bool SameSlideRevision(ThxSlide* A, ThxSlide* B) {
  // Two absent slides do not count as the same, unlike two absent presentations in
  // SamePresentationRevision.
  if (!A || !B) return false;
  if (A->LayoutRev() != B->LayoutRev() || A->ThumbDesiredRev() != B->ThumbDesiredRev()) return false;
  // A slide looks as its theme and its presentation's global theme make it.
  auto globalTheme = [](ThxSlide* Slide) -> ThxPresentation* {
    ThxPresentation* presentation = Slide->Presentation();
    return presentation ? presentation->GlobalTheme() : nullptr;
  };
  return SamePresentationRevision(A->Theme(), B->Theme()) &&
         SamePresentationRevision(globalTheme(A), globalTheme(B));
}

}  // namespace zv
