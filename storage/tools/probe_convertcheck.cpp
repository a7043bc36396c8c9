// Probe subcommand convert-check: the data check of a profile, its boxes
// clicked with the given answers; prints each round's kinds, every box shown, the
// conversions run, the backup folders made and the result. The helper
// requests are printed and go the program's way (which starts no helper
// under a probe). An import
// of the older generation's data runs in the program as its entry starts it,
// on the caller's home.
#include <cstdio>
#include <deque>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "HX.BitmapFieldImage.h"
#include "HX.MessageDlg.h"
#include "HX.Strings.h"
#include "ZV.DatabaseCheck.h"
#include "ZV.FileMgr.h"
#include "probe_loader_services.h"
#include "zvprobe.h"
#include "zvprobe_boxes.h"

namespace zv {
namespace {

namespace fs = std::filesystem;

std::string OneLine(const std::u16string& text) {
  std::string out;
  for (char c : Utf16ToUtf8(text)) {
    if (c == '\r') continue;
    out += c == '\n' ? std::string("\\n") : std::string(1, c);
  }
  return out;
}

std::string Buttons(const std::vector<probe::TShownBox::TButton>& buttons) {
  std::string text;
  for (const probe::TShownBox::TButton& b : buttons)
    text += (text.empty() ? "" : ",") + Utf16ToUtf8(b.Caption) + "=" + std::to_string(b.Result);
  return text;
}

// Each of the program's boxes printed as it shows, with the button it is
// then clicked with: the next --answer's, else its default one.
void PrintBox(const probe::TShownBox& Box) {
  std::printf("box: %s: %s [%s|%s] -> %d\n", OneLine(Box.Title).c_str(), OneLine(Box.Msg).c_str(),
              Buttons(Box.LeftButtons).c_str(), Buttons(Box.RightButtons).c_str(), Box.Answer);
  if (Box.Type == mtWarning && Box.Title == ThxMessageDlg::TypeToTitle(mtWarning))
    std::printf("error: %s\n", OneLine(Box.Msg).c_str());
}

// The program's own host (its helper connection, which ZV_NO_HELPER keeps
// from starting a helper here, and the main window's repaint), with the
// helper requests and the rounds printed as the check makes them.
class TPrintedDataCheckHost : public TzvDefaultDataCheckHost {
 public:
  void CloseHelper() override {
    std::printf("helper: close\n");
    TzvDefaultDataCheckHost::CloseHelper();
  }
  void CreateHelper() override {
    std::printf("helper: start\n");
    TzvDefaultDataCheckHost::CreateHelper();
  }
  void RoundDetermined(TzvDatabaseConvertType main, TzvDatabaseConvertType profile) override {
    std::printf("round %d: library %s profile %s\n", ++FRound, ConvertTypeName(main), ConvertTypeName(profile));
  }
  void ConversionStarting(const char* name, TzvDatabaseConvertType kind) override {
    std::printf("step: %s %s\n", name, ConvertTypeName(kind));
  }

 private:
  int FRound = 0;
};

std::set<std::string> Folders(const std::string& parent) {
  std::set<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(parent, ec), end; !ec && it != end; it.increment(ec))
    names.insert(it->path().filename().string());
  return names;
}

void PrintNewBackups(const std::string& archive, const std::set<std::string>& before) {
  for (const std::string& name : Folders(archive))
    if (!before.count(name)) std::printf("backup: %s%s\n", archive.c_str(), name.c_str());
}

int ConvertCheckCommand(const probe::Args& given) {
  std::deque<TModalResult> answers;
  probe::Args args;
  for (size_t i = 0; i < given.size(); ++i) {
    if (given[i] != "--answer") {
      args.push_back(given[i]);
      continue;
    }
    if (i + 1 >= given.size()) throw probe::Error("missing value after --answer");
    answers.push_back(static_cast<TModalResult>(probe::ToInt(given[++i], "answer")));
  }
  if (args.size() != 1) throw probe::Error("usage: convert-check PROFILE [--answer N]...");

  probe::TLoaderProgram program(probe::TLoaderHome::Callers);
  std::unique_ptr<TzvFileMgr> mgr = TzvFileMgr::CreateQuick(7);
  TzvProfile profile(mgr.get());
  const int loaded = profile.LoadByName(args[0]);
  if (loaded != 0) throw probe::Error("profile " + args[0] + " does not load: result " + std::to_string(loaded));

  probe::TMessageBoxes boxes;
  boxes.Answers = std::move(answers);
  boxes.OnShown = PrintBox;

  const std::set<std::string> library_before = Folders(profile.ArchivePath());
  const std::set<std::string> options_before = Folders(profile.SharedDataOptionsProfileArchivePath());
  TPrintedDataCheckHost host;
  const bool ok = TzvDatabase::CheckDatabase(*mgr, profile, host);
  PrintNewBackups(profile.ArchivePath(), library_before);
  PrintNewBackups(profile.SharedDataOptionsProfileArchivePath(), options_before);
  std::printf("result: %s\n", ok ? "true" : "false");
  return 0;
}

}  // namespace

ZV_PROBE_COMMAND("convert-check", "PROFILE [--answer N]...", ConvertCheckCommand);

}  // namespace zv
