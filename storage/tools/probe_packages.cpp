// Probe subcommands for package databases: creation, the version check,
// stamping and conversion.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "HX.PropertySet.h"
#include "HX.SQLite3Lib.h"
#include "HX.Files.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "ZV.PresentationsFile.h"
#include "ZV.PresentationsLoader.h"
#include "zvprobe.h"

namespace zv {
namespace {

int PkgDBCommand(const probe::Args& args) {
  probe::NeedArgs(args, 2, "pkgdb create|info|stamp|convert FILE");
  ThxSQLite3Dependecies::CheckForErrors();
  const std::string& action = args[0];
  const std::string& file = args[1];
  if (action == "create") {
    ThxPresentationFile::CreateDBLow(file, true);
    std::printf("created: %s\n", file.c_str());
  } else if (action == "info") {
    const ThxPresentationInfo info(nullptr, file);
    std::printf("valid: %s\n", info.Valid ? "true" : "false");
    std::printf("version: %s\n", Utf16ToUtf8(info.Version).c_str());
    std::printf("version_min: %s\n", Utf16ToUtf8(info.VersionMin).c_str());
    std::printf("convert_type: %s\n", ConvertTypeName(info.ConvertType));
  } else if (action == "stamp") {
    ThxPresentationFile::UpdateVersionInfo(file);
    std::printf("stamped: %s\n", file.c_str());
  } else if (action == "convert") {
    const bool ok = ThxPresentationFile::ConvertDB(file, nullptr);
    std::printf("converted: %s\n", ok ? "true" : "false");
    return ok ? 0 : 1;
  } else {
    throw probe::Error("unknown pkgdb action " + action);
  }
  return 0;
}

std::unique_ptr<ThxSQLDB> OpenPackage(const std::string& file) {
  ThxSQLite3Dependecies::CheckForErrors();
  if (!FileExists(file)) return ThxPresentationFile::CreateDBLow(file, true);
  return std::make_unique<ThxSQLDB>(file, u"", false);
}

// The INI file's values are texts; a key "Name:dtInt" gives the value Name
// of that type, read from its INI text, and the text "(null)" a null value.
void TypeValues(ThxPropertySet& set) {
  std::vector<std::u16string> keys;
  for (const auto& [key, value] : set.Values()) keys.push_back(key);
  for (const std::u16string& key : keys) {
    ThxPropertyValue* value = set.Field(key);
    if (value->FieldType() == dtPropSet) {
      TypeValues(*value->GetPropSet());
      continue;
    }
    const size_t colon = key.rfind(u':');
    if (colon == std::u16string::npos) continue;
    const std::string type_name = Utf16ToUtf8(key.substr(colon + 1));
    int type = 0;
    while (type <= dtIMG && type_name != FieldTypeName(static_cast<ThxFieldType>(type))) ++type;
    if (type > dtIMG) throw probe::Error("unknown field type " + type_name);
    const std::u16string text = value->AsString();
    auto typed = std::make_unique<ThxPropertyValue>(static_cast<ThxFieldType>(type));
    if (text != u"(null)") IniTextToPropertyValue(text, *typed);
    set.Remove(key);
    set.SetField(key.substr(0, colon), std::move(typed));
  }
}

// Writes the INI file's sections as the element's property rows, reads them
// back and prints them, sorted, as "section/key: type value".
int PropsCommand(const probe::Args& args) {
  probe::NeedArgs(args, 3, "props DB LINKID INIFILE [--flags]");
  const int64_t link_id = probe::ToInt(args[1], "LINKID");
  const bool flags = args.size() > 3 && args[3] == "--flags";
  std::unique_ptr<ThxSQLDB> db = OpenPackage(args[0]);
  ThxPropertySet in;
  in.ReadFile(args[2]);
  TypeValues(in);
  ThxPresentationsLoader loader;
  db->BeginTransaction();
  try {
    db->ExecSQL(FormatSQL(u"INSERT OR IGNORE INTO element (rowid) VALUES (%d)", link_id));
    loader.WriteProperties(*db, u"element_property_group", u"element_property", link_id, in);
    db->Commit();
  } catch (...) {
    db->Rollback();
    throw;
  }
  ThxPropertySet out;
  ThxPresentationsLoader::ReadProperties(*db, u"element_property_group", u"element_property", link_id, out, flags);
  std::vector<std::string> lines;
  for (const auto& [section, entry] : out.Values()) {
    ThxPropertySet* set = entry->GetPropSet();
    if (!set) continue;
    for (const auto& [key, value] : set->Values())
      lines.push_back(Utf16ToUtf8(section) + "/" + Utf16ToUtf8(key) + ": " + FieldTypeName(value->FieldType()) + " " +
                      (value->IsNull() ? std::string("NULL") : Utf16ToUtf8(value->AsString())));
  }
  std::sort(lines.begin(), lines.end());
  for (const std::string& line : lines) std::printf("%s\n", line.c_str());
  return 0;
}

ZV_PROBE_COMMAND("props", "DB LINKID INIFILE [--flags]", PropsCommand);
ZV_PROBE_COMMAND("pkgdb", "create|info|stamp|convert FILE", PkgDBCommand);

}  // namespace
}  // namespace zv
