// zvprobe-editor outline DATADIR song ROWID | pkg FILE | demo pres|empty --mode
//   edit|selector [SCRIPT]: an outline editor bound to the song of a data
//   folder (as zvprobe-storage createdb/addsong make it), to the
//   presentation of a package file (".zvpx") or to a demo
//   presentation (slide 1 with TITLE, SUBTITLE and CONTENT_PRESENTATION,
//   slide 2 with TITLE only; or no slide), on one undo manager. Prints the
//   paragraph table ("slides:" and each element's text follow), then, for
//   every script line (set-text P TEXT, insert P, delete P, write-slide S,
//   refresh, move-slide A B, snapshot, undo, redo, undo-foreign,
//   drop-element S UID), the line, what it printed and the table again.
// zvprobe-editor outline-keys ... SCRIPT: the same with the editing lines
//   (caret P:C, select P:C-P:C, key [ctrl+|shift+]NAME, type TEXT,
//   paste-text FILE, click S [shift|ctrl]), the active and selected slides
//   and, after each line, the last sequence's caption and whether it ends
//   with a forced reformat.
#include <cstdlib>
#include <fstream>

#include "outline_support.h"
#include "zvprobe.h"

using namespace zv;
using zv::probe::Args;

namespace {

int Run(const Args& args, bool Keys) {
  const char* usage = Keys ? "outline-keys DATADIR song ROWID | pkg FILE | demo pres|empty --mode edit|selector SCRIPT"
                           : "outline DATADIR song ROWID | pkg FILE | demo pres|empty --mode edit|selector [SCRIPT]";
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  size_t i = 0;
  std::string dataDir, source, arg;
  if (args.size() >= 3 && (args[0] == "demo" || args[0] == "pkg")) {
    source = args[0];
    arg = args[1];
    i = 2;
  } else if (args.size() >= 4 && args[1] == "song") {
    dataDir = args[0];
    source = "song";
    arg = args[2];
    i = 3;
  } else {
    throw probe::Error(std::string("usage: ") + usage);
  }
  if (i + 1 >= args.size() || args[i] != "--mode" || (args[i + 1] != "edit" && args[i + 1] != "selector"))
    throw probe::Error(std::string("usage: ") + usage);
  const bool selector = args[i + 1] == "selector";
  const std::string script = i + 2 < args.size() ? args[i + 2] : std::string();

  outlinetest::TServices::Get();
  ThxShowController owner;
  std::unique_ptr<outlinetest::TPackageSource> package;
  ThxPresentation* presentation = nullptr;
  if (source == "pkg") {
    package = std::make_unique<outlinetest::TPackageSource>();
    presentation = package->Load(owner.PresentationList(), arg);
  } else {
    presentation = outlinetest::LoadFixture(owner.PresentationList(), source, arg, dataDir);
  }
  outlinetest::TOutlineHost host(selector);
  host.Bind(presentation);
  std::printf("%s", outlinetest::Dump(*host.Edit).c_str());
  if (Keys && script.empty()) throw probe::Error(std::string("usage: ") + usage);
  if (!script.empty()) {
    std::ifstream in(script);
    if (!in) throw probe::Error("cannot read " + script);
    std::string line;
    while (std::getline(in, line)) {
      if (line.empty() || line[0] == '#') continue;
      std::printf("> %s\n", line.c_str());
      std::printf("%s", host.Run(line).c_str());
      std::printf("%s", outlinetest::Dump(*host.Edit).c_str());
      if (Keys) std::printf("%s", host.UndoState().c_str());
    }
  }
  return 0;
}

int Outline(const Args& args) { return Run(args, false); }
int OutlineKeys(const Args& args) { return Run(args, true); }

}  // namespace

ZV_PROBE_COMMAND("outline-keys",
                 "outline-keys DATADIR song ROWID | pkg FILE | demo pres|empty --mode edit|selector SCRIPT  "
                 "keys, typing, pasting, clicks, undo and redo on an outline editor (caret P:C, select P:C-P:C, "
                 "key [ctrl+|shift+]enter|tab|backspace|delete|down|..., type TEXT, paste-text FILE, "
                 "click S [shift|ctrl], undo, redo and the outline lines); after each line the paragraphs, "
                 "slides, active and selected slides, and the last sequence's undo caption and force_reformat",
                 OutlineKeys);

ZV_PROBE_COMMAND("outline",
                 "outline DATADIR song ROWID | pkg FILE | demo pres|empty --mode edit|selector [SCRIPT]  "
                 "an outline editor's paragraphs, slides and element texts after each script line",
                 Outline);
