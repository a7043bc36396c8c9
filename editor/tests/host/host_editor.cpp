// The editor tests' host: the outline, the editor window and the inspector
// over the tests' own hosts (outline_support.h, editor_window_support.h,
// inspector_pages_support.h), run in a process of their own. It is no
// probe: the program's own path is zvprobe-editor's.
// zv_editor_testhost outline DATADIR song ROWID | pkg FILE | demo pres|empty --mode
//   edit|selector [SCRIPT]: an outline editor bound to the song of a data
//   folder (as zvprobe-storage createdb/addsong make it), to the
//   presentation of a package file (".zvpx") or to a demo
//   presentation (slide 1 with TITLE, SUBTITLE and CONTENT_PRESENTATION,
//   slide 2 with TITLE only; or no slide), on one undo manager. Prints the
//   paragraph table ("slides:" and each element's text follow), then, for
//   every script line (set-text P TEXT, insert P, delete P, write-slide S,
//   refresh, move-slide A B, snapshot, undo, redo, undo-foreign,
//   drop-element S UID), the line, what it printed and the table again.
// zv_editor_testhost outline-keys ... SCRIPT: the same with the editing lines
//   (caret P:C, select P:C-P:C, key [ctrl+|shift+]NAME, type TEXT,
//   paste-text FILE, click S [shift|ctrl]), the active and selected slides
//   and, after each line, the last sequence's caption and whether it ends
//   with a forced reformat.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <fstream>

#include <QCoreApplication>
#include <QTimer>
#include <QWidget>

#include "HX.Files.h"
#include "HX.SQLiteDB.h"
#include "HX.SelectorTestControl.h"
#include "ZV.PresentationTestItems.h"
#include "outline_support.h"
#include "outline_view_support.h"
#include "outline_drop_support.h"
#include "editor_actions_support.h"
#include "editor_window_support.h"
#include "zvprobe.h"

using namespace zv;
using zv::probe::Args;

namespace {

// Where the outline's presentation comes from: "DATADIR song ROWID",
// "pkg FILE" or (where allowed) "demo pres|empty"; Next is the first
// argument after it, of which at least Rest must follow.
struct TSource {
  std::string DataDir, Kind, Arg;
  size_t Next = 0;
};

TSource ParseSource(const Args& args, bool AllowDemo, size_t Rest, const char* Usage) {
  TSource s;
  if (args.size() >= 2 + Rest && (args[0] == "pkg" || (AllowDemo && args[0] == "demo"))) {
    s.Kind = args[0];
    s.Arg = args[1];
    s.Next = 2;
  } else if (args.size() >= 3 + Rest && args[1] == "song") {
    s.DataDir = args[0];
    s.Kind = "song";
    s.Arg = args[2];
    s.Next = 3;
  } else {
    throw probe::Error(std::string("usage: ") + Usage);
  }
  return s;
}

ThxPresentation* LoadSource(const TSource& S, ThxShowController& Owner,
                            std::unique_ptr<outlinetest::TPackageSource>& Package) {
  if (S.Kind != "pkg") return outlinetest::LoadFixture(Owner.PresentationList(), S.Kind, S.Arg, S.DataDir);
  Package = std::make_unique<outlinetest::TPackageSource>();
  return Package->Load(Owner.PresentationList(), S.Arg);
}

int Run(const Args& args, bool Keys) {
  const char* usage = Keys ? "outline-keys DATADIR song ROWID | pkg FILE | demo pres|empty --mode edit|selector SCRIPT"
                           : "outline DATADIR song ROWID | pkg FILE | demo pres|empty --mode edit|selector [SCRIPT]";
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const TSource from = ParseSource(args, true, 1, usage);
  size_t i = from.Next;
  if (i + 1 >= args.size() || args[i] != "--mode" || (args[i + 1] != "edit" && args[i + 1] != "selector"))
    throw probe::Error(std::string("usage: ") + usage);
  const bool selector = args[i + 1] == "selector";
  const std::string script = i + 2 < args.size() ? args[i + 2] : std::string();

  outlinetest::TServices::Get();
  ThxShowController owner;
  std::unique_ptr<outlinetest::TPackageSource> package;
  ThxPresentation* presentation = LoadSource(from, owner, package);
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

// zv_editor_testhost outline-paint DATADIR song ROWID | pkg FILE WxH OUT.png
//   [--mode edit|selector] [--focus] [--dark] [--print] [--text-height N]
//   [--select S...] [--drag-over X,Y --accept new|over|both]
//   [--drop media|song|scripture|presentation ROWID | move | theme ROWID]
//   [--hit X,Y]: the outline view (gutter and outline) painted offscreen
//   into OUT.png; points are in the view's pixels (the gutter at the left).
int OutlinePaint(const Args& args) {
  const char* usage =
      "outline-paint DATADIR song ROWID | pkg FILE WxH OUT.png [--mode edit|selector] [--focus] [--dark] "
      "[--print] [--text-height N] [--select S...] [--drag-over X,Y --accept new|over|both] "
      "[--drop media|song|scripture|presentation ROWID|move|theme ROWID] [--hit X,Y]";
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const TSource from = ParseSource(args, false, 2, usage);
  size_t i = from.Next;
  int width = 0, height = 0;
  if (std::sscanf(args[i].c_str(), "%dx%d", &width, &height) != 2 || width < 40 || height < 40 ||
      width > 4000 || height > 4000)
    throw probe::Error(std::string("usage: ") + usage);
  const std::string out = args[i + 1];
  i += 2;
  bool selector = false, focus = false, dark = false, print = false;
  int textHeight = 0;
  std::vector<int> select;
  std::optional<TPoint> dragOver, hit;
  std::string accept = "both", dropKind;
  std::string dropRows;
  auto point = [&](const std::string& Text) {
    int x = 0, y = 0;
    if (std::sscanf(Text.c_str(), "%d,%d", &x, &y) != 2) throw probe::Error(std::string("usage: ") + usage);
    return TPoint(x, y);
  };
  auto need = [&](size_t N) {
    if (i + N >= args.size()) throw probe::Error(std::string("usage: ") + usage);
  };
  for (; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--mode") {
      need(1);
      const std::string& m = args[++i];
      if (m != "edit" && m != "selector") throw probe::Error(std::string("usage: ") + usage);
      selector = m == "selector";
    } else if (a == "--focus") {
      focus = true;
    } else if (a == "--dark") {
      dark = true;
    } else if (a == "--print") {
      print = true;
    } else if (a == "--text-height") {
      need(1);
      textHeight = std::stoi(args[++i]);
    } else if (a == "--select") {
      while (i + 1 < args.size() && !args[i + 1].empty() && args[i + 1][0] != '-') select.push_back(std::stoi(args[++i]));
    } else if (a == "--drag-over") {
      need(1);
      dragOver = point(args[++i]);
    } else if (a == "--accept") {
      need(1);
      accept = args[++i];
      if (accept != "new" && accept != "over" && accept != "both") throw probe::Error(std::string("usage: ") + usage);
    } else if (a == "--drop") {
      need(1);
      dropKind = args[++i];
      if (dropKind != "move") {
        need(1);
        dropRows = args[++i];
      }
    } else if (a == "--hit") {
      need(1);
      hit = point(args[++i]);
    } else {
      throw probe::Error(std::string("usage: ") + usage);
    }
  }

  outlinetest::TServices::Get();
  ThemeColors().SetInterfaceColor(dark ? icDark : icLight);
  ThxShowController owner;
  std::unique_ptr<outlinetest::TPackageSource> package;
  ThxPresentation* presentation = LoadSource(from, owner, package);
  outlinetest::TViewHost host(selector, width, height);
  if (textHeight > 0) host.Edit().SetTextHeight(textHeight);
  host.Bind(presentation);
  if (focus) host.Focus();
  outlinetest::SelectSlides(host.Edit(), select);
  std::printf("gutter_width: %d\n", host.Gutter().Width());
  std::printf("%s", outlinetest::SlidesLine(host.Edit()).c_str());
  if (dragOver) {
    const int x = dragOver->X - host.Gutter().Width();
    host.DragOver(nullptr, x, dragOver->Y, accept != "over", accept != "new");
    std::printf("drag_index: %d\ndrop_new: %d\nhighlight: %d\nline_top: %d\n", host.Edit().DragIndex(),
                host.Edit().DropNew() ? 1 : 0, host.Edit().DragHightlightIndex(), host.Edit().DragLineTop());
  }
  if (hit)
    std::printf("hit: %d\n", host.Gutter().GetSlideIndexAtYPos(hit->X, hit->Y, host.Edit().SelectorMode()));
  const QImage image = host.Paint(print);
  if (!dropKind.empty()) {
    outlinetest::TDropSources sources(from.DataDir);
    std::printf("%s", sources.Drop(host.Edit(), dropKind, dropRows).c_str());
    host.Edit().ClearDragStuff();
    std::printf("%s", outlinetest::SlidesLine(host.Edit()).c_str());
  }
  if (!image.save(QString::fromStdString(out), "PNG")) throw probe::Error("cannot write " + out);
  return 0;
}

// outline-drag-live [--timeout MS]: a selector of five rows (21 pixels
//   high) beside an outline view of the demo presentation, on the screen
//   for the real mouse. Rows drag; the outline takes them as new slides and
//   prints "drag-over: source=selector index=I" when a drag first reaches
//   it, then "drop: index=I new=N" and "end" at a drop. "ready: SX SY OX OY"
//   gives the selector's and the outline's screen origins.
int OutlineDragLive(const Args& args) {
  int timeout = 10000;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--timeout" && i + 1 < args.size())
      timeout = std::stoi(args[++i]);
    else
      throw probe::Error("usage: outline-drag-live [--timeout MS]");
  }
  outlinetest::TServices::Get();
  auto say = [](const std::string& Line) {
    std::printf("%s\n", Line.c_str());
    std::fflush(stdout);
  };
  ThxShowController owner;
  ThxPresentation* presentation = outlinetest::LoadFixture(owner.PresentationList(), "demo", "pres", "");
  ThxWinControl host(nullptr);
  host.SetBounds(0, 0, 700, 400);
  nlohmann::json rows = nlohmann::json::array();
  for (int i = 1; i <= 5; ++i) rows.push_back({{"rowid", i}, {"title", "Row " + std::to_string(i)}});
  test::TTestSelector selector(&host, {{"collections", {{"1", rows}}}});
  selector.SetParent(&host);
  selector.SetBounds(10, 10, 300, 300);
  selector.SetCanDrag(true);
  test::ShowTestCollection(selector, 1);
  TFrame_OutlineView view(&host);
  view.SetParent(&host);
  view.SetBounds(330, 10, 340, 360);
  ThxOutlineEdit& edit = *view.OutlineEdit;
  edit.SetPresentation(presentation);
  bool heard = false;
  edit.OnDragOverEx = [&](ThxOutlineEdit*, ThxComponent* Source, int, int, int Index, TDragState, bool& New,
                          bool&) {
    if (!heard)
      say(std::string("drag-over: source=") + (Source == &selector ? "selector" : "other") +
          " index=" + std::to_string(Index));
    heard = true;
    New = Source == &selector;
  };
  edit.OnDragDrop = [&](ThxControl*, ThxComponent*, int, int) {
    say("drop: index=" + std::to_string(edit.DragIndex()) + " new=" + std::to_string(edit.DropNew() ? 1 : 0));
    edit.ClearDragStuff();
    QTimer::singleShot(200, [&] {
      say("end");
      QCoreApplication::exit(0);
    });
  };
  host.Show();
  QTimer::singleShot(timeout, [&] {
    say("timeout");
    QCoreApplication::exit(0);
  });
  QTimer::singleShot(300, [&] {
    host.Widget()->activateWindow();
    selector.SetFocus();
    const QPoint s = selector.Widget()->mapToGlobal(QPoint(0, 0));
    const QPoint o = edit.Widget()->mapToGlobal(QPoint(0, 0));
    say("ready: " + std::to_string(s.x()) + " " + std::to_string(s.y()) + " " + std::to_string(o.x()) + " " +
        std::to_string(o.y()));
  });
  QCoreApplication::exec();
  edit.SetPresentation(nullptr);
  return 0;
}

// The editor session of "actions": the script's lines run in the modal
// loop, with the action lines.
int RunSession(const Args& args, const char* usage) {
  if (args.size() < 4) throw probe::Error(std::string("usage: ") + usage);
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  std::ifstream file(args[3]);
  if (!file) throw probe::Error("cannot read " + args[3]);
  std::vector<std::string> script;
  for (std::string line; std::getline(file, line);)
    if (!line.empty() && line[0] != '#') script.push_back(line);
  editortest::TEditorSession session(args[0], args[1], args[2]);
  if (!session.Open()) {
    std::printf("refused: 1\n");
    return 0;
  }
  editortest::TEditorActions actions(session, args[0]);
  std::fputs(session.Run(script).c_str(), stdout);
  return 0;
}

// A package file as a file-based item of DATADIR's presentation library
// (the library caches the package's presentation, as the folder scanner
// leaves it); the item's row id.
int64_t AddPackageItem(const std::string& DataDir, const std::string& Package) {
  outlinetest::TServices::Get();
  RegisterSettingsConversion();
  ThxShowController owner;
  outlinetest::TPackageSource source;
  ThxPresentation* presentation = source.Load(owner.PresentationList(), Package);
  std::unique_ptr<ThxSQLDB> db = test::OpenPresentationLibrary(DataDir, ptPresentation);
  if (!db) throw probe::Error("no presentation library in " + DataDir);
  db->BeginTransactionImmediate();
  try {
    ThxPresentationsLoader::PresentationToDB(&FileMgr(), *db, presentation, 0, 0, false, false);
    const int64_t row = ThxPresentationsLoader::UpdatePresentationInfo(&FileMgr(), *db, presentation, u"", 0, false);
    db->ExecSQL(FormatSQL(u"UPDATE file_item SET ready=1, error_no=0, file_based=1, path=%s, filename=%s "
                          u"WHERE rowid=%d",
                          SingleQuoted(Utf8ToUtf16(ExtractFilePath(std::filesystem::absolute(Package).string()))),
                          SingleQuoted(Utf8ToUtf16(ExtractFileName(Package))), row));
    db->Commit();
    return row;
  } catch (...) {
    db->Rollback();
    throw;
  }
}

// actions DATADIR song|presentation|theme|pkg ROWID|new|FILE SCRIPT: the
// editor over the tests' session (a package file as a file-based item of the
// presentation library), with the action lines of editor_actions_support.h.
int Actions(const Args& args) {
  const char* usage = "actions DATADIR song|presentation|theme|pkg ROWID|new|FILE SCRIPT";
  if (args.size() >= 4 && args[1] == "pkg") {
    const int64_t row = AddPackageItem(args[0], args[2]);
    return RunSession({args[0], "presentation", std::to_string(row), args[3]}, usage);
  }
  return RunSession(args, usage);
}

ZV_PROBE_COMMAND("actions",
                 "actions DATADIR song|presentation|theme|pkg ROWID|new|FILE SCRIPT  the editor's actions: after each line "
                 "(bold, font-inc, size TEXT, leave-size, cut, copy, paste, add-text, add-shape default|FILE, "
                 "add-media ROWID, drop media ROWID slides|outline INDEX [over], spellcheck, import FILE, "
                 "print OUT.pdf, select-elements all|none|I,J, set-rtf I RTF, set-text I TEXT, auto-size 0|1, "
                 "interactive N, live-spell-wait, menu NAME, spell-menu I, spell-options on|off, valid-paste, "
                 "pick-media ROWID, pick-theme N, bibles FOLDER, pick-scripture B C V, scripture-placeholder "
                 "hint|hidden, edit-placeholder B C V, drop-do media ROWID slides|masters INDEX [over], move-slides "
                 "FROM TO, drop-designer media ROWID X Y|scripture B C V X Y|theme ROWID X Y, list-delete N, pick-library-theme ROWID, font-color R,G,B|none, right-click designer|outline, "
                 "drop-downs, "
                 "and the edit lines) the toolbar states, Flags, the "
                 "undo captions, unsaved, valid_paste and the warning shown",
                 Actions);

ZV_PROBE_COMMAND("outline-drag-live",
                 "outline-drag-live [--timeout MS]  a row selector beside an outline view on the screen for the "
                 "real mouse: prints ready with both screen origins, the first drag-over the outline hears, the drop",
                 OutlineDragLive);

ZV_PROBE_COMMAND("outline-paint",
                 "outline-paint DATADIR song ROWID | pkg FILE WxH OUT.png [--mode edit|selector] [--focus] "
                 "[--dark] [--print] [--text-height N] [--select S...] [--drag-over X,Y --accept new|over|both] "
                 "[--drop media|song|scripture|presentation ROWID|move|theme ROWID] [--hit X,Y]  "
                 "the outline view painted offscreen; prints gutter_width, the slides, the drag index, drop kind, "
                 "highlight and line top of a drag-over, the gutter hit, and the slides after a drop",
                 OutlinePaint);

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
