// Probe subcommands of the presentations loader: a presentation as read
// from a database, a copy written into another one, and the item hashes.
// The loader runs in the program as its entry starts it: the tokens are
// those the live output's token store read with the presentation, the
// default themes the main window's built-in ones.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "HX.Files.h"
#include "HX.SQLite3Lib.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsFile.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.SlideElementText.h"
#include "ZV.TokenData.h"
#include "presentation_dump.h"
#include "probe_loader_services.h"
#include "zvprobe.h"

namespace zv {
namespace {

// Loads a presentation from a database and shows either its full dump with tokens or, around a
// write into a second database, its row ids and hashes. OpenExisting and ReadPresentation turn a
// missing file or row into probe::Error, so the commands use their results without null checks.
// The dump and copy commands set up a TLoaderProgram before they open a database and keep it until
// they return. The hash command builds no presentation object and works from the rows, so it makes
// the SQLite check itself.
std::unique_ptr<ThxSQLDB> OpenExisting(const std::string& file) {
  if (!FileExists(file)) throw probe::Error("no such database " + file);
  return std::make_unique<ThxSQLDB>(file, u"", false);
}

// A null result from the loader is reported as a missing row, so callers get an object they own.
// The commands pass 0 as RowID when the user names no row.
std::unique_ptr<ThxPresentation> ReadPresentation(ThxSQLDB& DB, int64_t RowID) {
  std::unique_ptr<ThxPresentation> p(ThxPresentationsLoader::DBToPresentation(nullptr, nullptr, &DB, "", nullptr,
                                                                              nullptr, u"", u"", RowID, false, true));
  if (!p) throw probe::Error("no presentation row " + std::to_string(RowID));
  return p;
}

// The presentation's tokens in the order of their rows.
void PrintTokens(ThxPresentation& P) {
  // The cast gives null when the presentation has no store or one of another class, and then no
  // token lines are printed.
  auto* store = dynamic_cast<ThxTokenData*>(TokenDataOf(&P).get());
  if (!store) return;
  std::vector<const ThxTokenItem*> tokens;
  // The store stays locked until the printing is done, because the list built below holds bare
  // pointers into its items. A new early return in between would leave it locked.
  ThxTokenData::ThxTokenMap& items = store->LockData();
  for (const auto& [uid, item] : items) tokens.push_back(item.get());
  // The map is keyed by uid, so the row order has to be restored by sorting.
  std::sort(tokens.begin(), tokens.end(), [](auto* A, auto* B) { return A->RowID < B->RowID; });
  for (const ThxTokenItem* t : tokens)
    std::printf("token: %s %s type %d format %s value %s\n", Utf16ToUtf8(t->UID).c_str(),
                Utf16ToUtf8(t->Name).c_str(), int(t->TokenType), Utf16ToUtf8(t->Format()).c_str(),
                Utf16ToUtf8(t->Value).c_str());
  store->UnLockData();
}

// Rows 4 and 7 give "4,7"; a presentation without slides gives an empty text. It reads the ids
// from the object, so calling it before and after a write shows whether the write changed them.
std::string SlideIDs(ThxPresentation& P) {
  std::string ids;
  for (int i = 0; i < P.SlideList().Count(); ++i)
    ids += (i ? "," : "") + std::to_string(P.SlideList().Items(i)->RowID());
  return ids;
}

int PresDumpCommand(const probe::Args& args) {
  probe::NeedArgs(args, 1, "pres-dump DB [ROWID]");
  probe::TLoaderProgram program;
  std::unique_ptr<ThxSQLDB> db = OpenExisting(args[0]);
  const int64_t row_id = args.size() > 1 ? probe::ToInt(args[1], "ROWID") : 0;
  std::unique_ptr<ThxPresentation> p = ReadPresentation(*db, row_id);
  // fputs is used because the dump can hold percent signs from slide texts, which printf would
  // take as formats.
  std::fputs(dump::Presentation(*p, true).c_str(), stdout);
  PrintTokens(*p);
  return 0;
}

int PresCopyCommand(const probe::Args& args) {
  probe::NeedArgs(args, 2, "pres-copy SRC DST [--rowid N] [--force-new] [--standalone]");
  int64_t row_id = 0;
  bool force_new = false, standalone = false;
  // Options start after SRC and DST. "--rowid" takes the next word as its number; as the last word
  // it fails the first test and ends as an unknown option.
  for (size_t i = 2; i < args.size(); ++i) {
    if (args[i] == "--rowid" && i + 1 < args.size())
      row_id = probe::ToInt(args[++i], "N");
    else if (args[i] == "--force-new")
      force_new = true;
    else if (args[i] == "--standalone")
      standalone = true;
    else
      throw probe::Error("unknown option " + args[i]);
  }
  probe::TLoaderProgram program;
  std::unique_ptr<ThxSQLDB> src = OpenExisting(args[0]);
  std::unique_ptr<ThxPresentation> p = ReadPresentation(*src, row_id);
  // The destination is opened or created after the source has been read, so a wrong source file or
  // row does not leave a new database behind.
  std::unique_ptr<ThxSQLDB> dst = FileExists(args[1]) ? std::make_unique<ThxSQLDB>(args[1], u"", false)
                                                      : ThxPresentationFile::CreateDBLow(args[1], true);
  // The old ids and the first hash have to be printed before PresentationToDB, which is given the
  // object itself and can change its ids.
  std::printf("old_rowid: %lld\n", static_cast<long long>(p->dbid()));
  std::printf("old_slide_rowids: %s\n", SlideIDs(*p).c_str());
  std::printf("hash_before: %s\n", Utf16ToUtf8(ThxPresentationsLoader::PresentationToHash(p.get())).c_str());
  // The returned rowid names the copy in the destination and is what the second hash is read by.
  const int64_t new_id = ThxPresentationsLoader::PresentationToDB(nullptr, *dst, p.get(), 0, 0, force_new, standalone);
  std::printf("new_rowid: %lld\n", static_cast<long long>(new_id));
  // These two lines come from the same object as the old_ lines and show the ids it carries after
  // the write.
  std::printf("object_rowid: %lld\n", static_cast<long long>(p->dbid()));
  std::printf("object_slide_rowids: %s\n", SlideIDs(*p).c_str());
  // This hash is taken from the destination's rows and the earlier one from the object in memory,
  // so comparing the two lines tells whether the content came through the write unchanged.
  std::printf("hash_after: %s\n", Utf16ToUtf8(ThxPresentationsLoader::PresDBToHash(*dst, new_id)).c_str());
  return 0;
}

// The hash is printed together with the loader's hash text for the same row, so two differing
// hashes can be traced to the part of the text that differs. The kind is checked after the
// database is opened, so a missing file is reported before a wrong kind.
int HashCommand(const probe::Args& args) {
  probe::NeedArgs(args, 3, "hash DB song|media|pres ROWID");
  ThxSQLite3Dependecies::CheckForErrors();
  std::unique_ptr<ThxSQLDB> db = OpenExisting(args[0]);
  const int64_t row_id = probe::ToInt(args[2], "ROWID");
  std::u16string text, hash;
  if (args[1] == "song") {
    text = ThxPresentationsLoader::SongDBHashText(*db, row_id);
    hash = ThxPresentationsLoader::SongDBToHash(*db, row_id);
  } else if (args[1] == "media") {
    text = ThxPresentationsLoader::MediaDBHashText(*db, row_id);
    hash = ThxPresentationsLoader::MediaDBToHash(*db, row_id);
  } else if (args[1] == "pres") {
    text = ThxPresentationsLoader::PresDBHashText(*db, row_id);
    hash = ThxPresentationsLoader::PresDBToHash(*db, row_id);
  } else {
    throw probe::Error("unknown item kind " + args[1]);
  }
  std::printf("hash: %s\n", Utf16ToUtf8(hash).c_str());
  std::printf("text: %s\n", Utf16ToUtf8(text).c_str());
  return 0;
}

ZV_PROBE_COMMAND("pres-dump", "DB [ROWID]", PresDumpCommand);
ZV_PROBE_COMMAND("pres-copy", "SRC DST [--rowid N] [--force-new] [--standalone]", PresCopyCommand);
ZV_PROBE_COMMAND("hash", "DB song|media|pres ROWID", HashCommand);

}  // namespace
}  // namespace zv
