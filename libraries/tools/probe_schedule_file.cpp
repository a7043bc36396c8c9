// Probe subcommand "schedule-file": runs a script of schedule file steps on
// the schedule list and prints the list's state after each step (active,
// file, modified, cancelled, items) with the warnings it showed. Steps, one
// a line: "new", "open F", "save [F] [--pack]" (without F the plain save),
// "import F...", "close", and "build F DATADIR TITLE... [--web TITLE URL]..."
// that makes a schedule of the named songs of the song library in DATADIR,
// followed by the web pages given, and saves it as F with its media packed.
// A web page is made as an imported schedule's web item is: over a
// snapshot picture (here a plain grey one, not the page).
#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "HX.Bitmap.h"
#include "HX.BitmapFieldImage.h"
#include "HX.ContextSoft.h"
#include "HX.Files.h"
#include "HX.MessageDlg.h"
#include "HX.SQLite3Lib.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "ZV.AdvEditRTFSong.h"
#include "ZV.ConvertSettingsBase.h"
#include "ZV.FileMgr.h"
#include "ZV.Options.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.ShowController.h"
#include "ZV.ShowControllerPainting.h"
#include "ZV.SlideElementWeb.h"
#include "ZVctrl.ScheduleSelector.h"
#include "probe_schedule_list.h"
#include "zvprobe.h"
#include "zvprobe_lists.h"

namespace zv {
namespace {

std::vector<std::vector<std::string>> ReadSteps(const std::string& File) {
  std::ifstream in(File);
  if (!in) throw probe::Error("cannot read " + File);
  std::vector<std::vector<std::string>> steps;
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    if (!w.empty() && w[0][0] != '#') steps.push_back(std::move(w));
  }
  return steps;
}

int ItemCount(ThxScheduleSelector& List) {
  ThxSQLDB* db = List.Active() ? List.DataSourceSchedule()->DB() : nullptr;
  return db ? int(db->ExecSQLResultInt(u"SELECT count(*) FROM presentation WHERE group_level=0")) : 0;
}

void PrintState(ThxScheduleSelector& List) {
  std::printf("active: %d\nfile: %s\nmodified: %d\ncancelled: %d\nitems: %d\n", List.Active() ? 1 : 0,
              List.FileName().c_str(), List.Modified() ? 1 : 0, List.Cancelled() ? 1 : 0, ItemCount(List));
}

int64_t SongRowID(ThxSQLDB& SongDB, const std::string& Title) {
  const int64_t rowID = SongDB.ExecSQLResultInt(
      FormatSQL(u"SELECT rowid FROM song WHERE title=%s ORDER BY rowid LIMIT 1", SingleQuoted(Utf8ToUtf16(Title))));
  if (rowID == 0) throw probe::Error("no song titled " + Title);
  return rowID;
}

// A new schedule holding the songs in the order given, then the web pages,
// saved packed.
void BuildSchedule(ThxScheduleSelector& List, const std::vector<std::string>& W) {
  constexpr const char* kBuildUsage = "build F DATADIR TITLE... [--web TITLE URL]...";
  std::vector<std::string> titles;
  std::vector<std::pair<std::string, std::string>> pages;
  for (size_t i = 3; i < W.size(); ++i) {
    if (W[i] != "--web") {
      if (!pages.empty()) throw probe::Error(std::string("the songs come before the web pages: ") + kBuildUsage);
      titles.push_back(W[i]);
    } else if (i + 2 < W.size()) {
      pages.emplace_back(W[i + 1], W[i + 2]);
      i += 2;
    } else {
      throw probe::Error(kBuildUsage);
    }
  }
  if (W.size() < 4 || titles.size() + pages.size() == 0) throw probe::Error(kBuildUsage);
  const std::string dataPath = AddPathDelimiter(W[2]);
  std::unique_ptr<ThxSQLDB> songs = ThxPresentationsLoader::OpenSongDB(dataPath, false, false);
  if (!songs) throw probe::Error("no song library in " + W[2]);
  if (!List.CreateNewSchedule()) throw probe::Error("cannot make a new schedule");
  ThxSQLDB& db = *List.DataSourceSchedule()->DB();
  int order = 0;
  for (const std::string& title : titles) {
    std::unique_ptr<ThxPresentation> song(ThxPresentationsLoader::SongToPresentation(
        nullptr, nullptr, dataPath, SongRowID(*songs, title), List.GlobalTheme(), List.GetDefaultTheme(ptSong)));
    if (!song) throw probe::Error("cannot build song " + title);
    ThxPresentationsLoader::PresentationToDB(nullptr, db, song.get(), 0, order++, true, true);
  }
  if (!pages.empty()) {
    RegisterPixelCodecs();
    RegisterWebResourceKind();
  }
  for (const auto& [title, url] : pages) {
    ThxBitmap snapshot(320, 180);
    snapshot.ClearColor(0xFF808080);
    std::unique_ptr<ThxPresentation> page = ThxPresentationsLoader::CreateWebPresentation(
        &List.FileManager(), Utf8ToUtf16(title), Utf8ToUtf16(url), true, snapshot);
    ThxPresentationsLoader::PresentationToDB(&List.FileManager(), db, page.get(), 0, order++, true, true);
  }
  List.SetModified(true);
  if (!List.SaveScheduleAs(W[1], true)) throw probe::Error("cannot save " + W[1]);
}

void ImportFiles(ThxScheduleSelector& List, const std::vector<std::string>& W) {
  if (W.size() < 2) throw probe::Error("import F...");
  ThxSQLDB* db = List.Active() ? List.DataSourceSchedule()->DB() : nullptr;
  if (!db) throw probe::Error("import needs an open schedule");
  std::u16string errors;
  int added = 0;
  for (size_t i = 1; i < W.size(); ++i) added += List.ImportScheduleFile(*db, W[i], ItemCount(List), errors);
  std::printf("imported: %d\n", added);
  std::istringstream lines(Utf16ToUtf8(errors));
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::printf("import error: %s\n", line.c_str());
  }
  if (added > 0) List.SetModified(true);
}

bool RunStep(ThxScheduleSelector& List, const std::vector<std::string>& W) {
  const std::string& step = W[0];
  if (step == "new") return List.CreateNewSchedule();
  if (step == "open") {
    if (W.size() != 2) throw probe::Error("open F");
    return List.OpenSchedule(W[1]);
  }
  if (step == "save") {
    std::string file;
    bool pack = false;
    for (size_t i = 1; i < W.size(); ++i) {
      if (W[i] == "--pack")
        pack = true;
      else
        file = W[i];
    }
    return file.empty() ? List.SaveSchedule() : List.SaveScheduleAs(file, pack);
  }
  if (step == "close") return List.CloseSchedule();
  if (step == "import") {
    ImportFiles(List, W);
    return true;
  }
  if (step == "build") {
    BuildSchedule(List, W);
    return true;
  }
  throw probe::Error("unknown step: " + step + " (known: new, open, save, import, close, build)");
}

int ScheduleFileCommand(const probe::Args& args) {
  probe::NeedArgs(args, 1, "schedule-file SCRIPT");
  const std::vector<std::vector<std::string>> steps = ReadSteps(args[0]);
  probe::TScheduleProbeProgram program;
  ThxScheduleSelector list(nullptr);
  list.SetBounds(0, 0, 400, 600);
  for (const std::vector<std::string>& w : steps) {
    std::printf("> %s\n", w[0].c_str());
    std::fflush(stdout);
    const bool done = RunStep(list, w);
    probe::DrainSelector(list);
    std::printf("result: %d\n", done ? 1 : 0);
    PrintState(list);
    std::fflush(stdout);
  }
  list.CloseSchedule();
  return 0;
}

}  // namespace

ZV_PROBE_COMMAND("schedule-file", "SCRIPT (new | open F | save [F] [--pack] | import F... | close | build F DATADIR TITLE... [--web TITLE URL]...)",
                 ScheduleFileCommand);

}  // namespace zv
