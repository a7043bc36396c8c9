// Probe subcommands for package databases (creation, the version check,
// stamping and conversion) and package files (packing a database with its
// media, reading a package's summary).
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "HX.PropertySet.h"
#include "HX.SQLite3Lib.h"
#include "HX.Files.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "ZV.FileMgr.h"
#include "ZV.PresentationsFile.h"
#include "ZV.PresentationsLoader.h"
#include "probe_loader_services.h"
#include "zvprobe.h"

namespace zv {
namespace {

// Four subcommands make, convert, pack and read packages and print what came of it as "name:
// value" lines. The pkgdb and props commands work on a bare database file, while pack and pkginfo
// go through the file manager that PackageFileMgr sets up. Unknown words are thrown as
// probe::Error, whereas an operation that reports failure by its return value, such as a refused
// conversion, a cancelled save or a package with no summary, prints its result and gives exit code
// 1. The macros at the end bind the command names to their functions.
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

// A missing file is created and handed back already open, so props can start from nothing; an
// existing one is opened as it stands, with no version check or conversion. The caller owns the
// database. The SQLite check sits here because PropsCommand does not make it itself.
std::unique_ptr<ThxSQLDB> OpenPackage(const std::string& file) {
  ThxSQLite3Dependecies::CheckForErrors();
  if (!FileExists(file)) return ThxPresentationFile::CreateDBLow(file, true);
  return std::make_unique<ThxSQLDB>(file, u"", false);
}

// The INI file's values are texts; a key "Name:dtInt" gives the value Name
// of that type, read from its INI text, and the text "(null)" a null value.
void TypeValues(ThxPropertySet& set) {
  // The keys are copied first because the loop below removes and adds entries of the very set it
  // walks.
  std::vector<std::u16string> keys;
  for (const auto& [key, value] : set.Values()) keys.push_back(key);
  for (const std::u16string& key : keys) {
    ThxPropertyValue* value = set.Field(key);
    // A section is a nested set, so its own keys are typed by the recursion. The section's name is
    // left alone, even if it has a colon in it.
    if (value->FieldType() == dtPropSet) {
      TypeValues(*value->GetPropSet());
      continue;
    }
    // The last colon counts, so "a:b:dtInt" gives the name "a:b" and the type dtInt. A key without
    // a colon keeps the value that ReadFile gave it.
    const size_t colon = key.rfind(u':');
    if (colon == std::u16string::npos) continue;
    const std::string type_name = Utf16ToUtf8(key.substr(colon + 1));
    // The field type is found by trying the names from 0 up to dtIMG. With no match the loop stops
    // one past dtIMG, which the next test takes as unknown.
    int type = 0;
    while (type <= dtIMG && type_name != FieldTypeName(static_cast<ThxFieldType>(type))) ++type;
    if (type > dtIMG) throw probe::Error("unknown field type " + type_name);
    // The text is copied before Remove, since value points into the entry that Remove drops.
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
  // The element row and its properties go in together, so a failure between them leaves neither
  // behind.
  db->BeginTransaction();
  try {
    // The property rows are written under link_id, so an element with that rowid has to exist. OR
    // IGNORE leaves a row that is already there unchanged, which lets the command run again on the
    // same database.
    db->ExecSQL(FormatSQL(u"INSERT OR IGNORE INTO element (rowid) VALUES (%d)", link_id));
    loader.WriteProperties(*db, u"element_property_group", u"element_property", link_id, in);
    db->Commit();
  } catch (...) {
    db->Rollback();
    throw;
  }
  // A fresh set is filled from the tables after the commit, so the output shows what was stored
  // and not what the INI file held. The flags option affects this reading alone, not the writing.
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
  // Sorting the finished lines makes the output independent of the order in which the sets keep
  // their entries.
  std::sort(lines.begin(), lines.end());
  for (const std::string& line : lines) std::printf("%s\n", line.c_str());
  return 0;
}

std::unique_ptr<TzvFileMgr> PackageFileMgr() {
  std::unique_ptr<TzvFileMgr> mgr = TzvFileMgr::CreateQuick(7);
  mgr->SetSilentMode(true);
  mgr->SetIgnoreDBVer(true);
  return mgr;
}

// Prints in the archive's index order. An archive that cannot be opened prints nothing and is no
// error here.
void PrintEntries(const std::string& file) {
  int error = 0;
  zip_t* za = zip_open(file.c_str(), ZIP_RDONLY, &error);
  if (!za) return;
  for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
    zip_stat_t st;
    // st is filled in only when the call succeeds, so a failing entry has to be skipped before its
    // fields are read.
    if (zip_stat_index(za, zip_uint64_t(i), 0, &st) != 0) continue;
    std::printf("entry: %s %s\n", st.comp_method == ZIP_CM_STORE ? "stored" : "deflated", st.name);
  }
  zip_close(za);
}

// Copies the database into a new working folder and saves it as a package
// with its media (or without, --no-media); --cancel-at answers cancel once
// the archive's progress reaches that percentage.
int PackCommand(const probe::Args& args) {
  probe::NeedArgs(args, 2, "pack DB OUT.zvpx [--no-media] [--cancel-at PERCENT]");
  ThxSQLite3Dependecies::CheckForErrors();
  bool media = true;
  // -1 means no cancel was asked for. 0 is a real request and cancels at the first percentage
  // report.
  long long cancel_at = -1;
  for (size_t i = 2; i < args.size(); ++i) {
    if (args[i] == "--no-media") {
      media = false;
    } else if (args[i] == "--cancel-at" && i + 1 < args.size()) {
      cancel_at = probe::ToInt(args[++i], "PERCENT");
    } else {
      throw probe::Error("unknown option " + args[i]);
    }
  }
  std::unique_ptr<TzvFileMgr> mgr = PackageFileMgr();
  // Declared after mgr, so it is destroyed first, while the manager it was set up with still
  // exists.
  ThxPresentationFile package;
  package.SetCleanUpOnClose(true);
  package.CreateDB(mgr.get());
  // This has to follow CreateDB, which sets up the working folder that DBFileName() points into.
  // The copy then puts the caller's database in the place of the new one.
  if (!CopyFileProgress(args[0], package.DBFileName())) throw probe::Error("cannot read " + args[0]);
  package.SetPackFiles(media);
  int last_percent = -1;
  package.SetOnProgress([&](ThxPresentationFile*, const std::u16string& status, int64_t total, int64_t written) {
    // Preparing reports count in units of their own, so they are printed as they come and do not
    // take part in the cancel test.
    if (status == ThxPresentationFile::kStatusPreparing) {
      std::printf("progress: prepare %lld/%lld\n", static_cast<long long>(written), static_cast<long long>(total));
      return false;
    }
    // A total of 100 marks a report as a percentage; other totals are passed over.
    if (total != 100) return false;
    // A percentage reported several times in a row is printed once. last_percent starts at -1 so
    // that 0 is printed too.
    if (written != last_percent) std::printf("progress: save %d%%\n", static_cast<int>(written));
    last_percent = static_cast<int>(written);
    // With --cancel-at 50 a report of 49 answers false and the first one at 50 or above answers
    // true, so a jump from 48 to 53 still cancels.
    return cancel_at >= 0 && written >= cancel_at;
  });
  const bool saved = package.SaveAs(mgr.get(), args[1], nullptr);
  std::printf("saved: %s\n", saved ? "true" : "false");
  // Printed after a failed or cancelled save as well, to show whether a temporary file was left
  // beside the output.
  std::printf("tmp: %s\n", FileExists(args[1] + ".tmp") ? "present" : "absent");
  if (saved) {
    PrintEntries(args[1]);
    ThxSQLDB db(package.DBFileName(), u"", true);
    std::unique_ptr<ThxDataSet> rows = db.ExecSQLResultTable(u"SELECT rowid, file_hash, filename FROM file ORDER BY rowid");
    // First() gives false for an empty table, so a package without file rows prints no line here.
    for (bool more = rows->First(); more; more = rows->Next())
      std::printf("file: %lld %s %s\n", static_cast<long long>(rows->GetField(0)->AsInt64()),
                  Utf16ToUtf8(rows->GetField(1)->AsString()).c_str(), Utf16ToUtf8(rows->GetField(2)->AsString()).c_str());
  }
  return saved ? 0 : 1;
}

int PkgInfoCommand(const probe::Args& args) {
  probe::NeedArgs(args, 1, "pkginfo FILE");
  probe::TLoaderProgram program(probe::TLoaderHome::Callers);
  std::unique_ptr<TzvFileMgr> mgr = PackageFileMgr();
  ThxPresentationType type = ptPresentation;
  std::u16string uid, rev, title, author, words, aspect;
  // The call fills all the texts at once and its result decides whether they mean anything, so
  // nothing is printed from them on failure. rev is filled for the call but not printed.
  if (!ThxPresentationFile::GetPresentationInfo(mgr.get(), args[0], type, uid, rev, title, author, words, aspect)) {
    std::printf("info: none\n");
    return 1;
  }
  std::printf("type: %d\n", static_cast<int>(type));
  std::printf("uid: %s\n", Utf16ToUtf8(uid).c_str());
  std::printf("title: %s\n", Utf16ToUtf8(title).c_str());
  std::printf("author: %s\n", Utf16ToUtf8(author).c_str());
  std::printf("aspect: %s\n", Utf16ToUtf8(aspect).c_str());
  std::printf("words: %s\n", Utf16ToUtf8(words).c_str());
  return 0;
}

ZV_PROBE_COMMAND("pack", "DB OUT.zvpx [--no-media] [--cancel-at PERCENT]", PackCommand);
ZV_PROBE_COMMAND("pkginfo", "FILE", PkgInfoCommand);
ZV_PROBE_COMMAND("props", "DB LINKID INIFILE [--flags]", PropsCommand);
ZV_PROBE_COMMAND("pkgdb", "create|info|stamp|convert FILE", PkgDBCommand);

}  // namespace
}  // namespace zv
