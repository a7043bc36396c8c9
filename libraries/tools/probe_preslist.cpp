// Probe subcommand of the presentation and theme library lists: the real
// ThxPresentationSelector over a data folder (made by zvprobe-storage
// createdb), driven by a script, one command a line, each echoed ("> line")
// before its effect:
//   new TITLE [notready]      store a library item of one empty slide
//                             (not yet imported with notready): "new: ROWID"
//   rows                      the shown items: "rows: id title, ..."
//   zoom N                    the user zoom; prints the geometry ("spacing:",
//                             "p0:", "p1:", "e:", "h:", "w:", "render:") and
//                             the active layout
//   output W H                the output size the thumbnails imitate
//   search [TEXT]             search all eight fields (no text: none)
//   locate TEXT               "locate: true|false TEXT index"
//   edit ROWID FIELD VALUE    an in-place edit: "edit: saved" or the error
//   canedit ROWIDS            "canedit: true|false"
//   drop [alt] FILES          the drop effect over the list: none|copy|link
//   export ROWIDS DIR         "export: NAME, ..." (the files written)
//   delete ROWIDS [tick] yes|no
//                             answer the remove dialog; prints the question,
//                             whether the box was offered, any message and
//                             the count before and after
//   refresh ROWIDS            the popup menu's refresh of those items
#include <QTimer>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../../storage/tools/probe_loader_services.h"
#include "HX.DataSet.h"
#include "HX.Files.h"
#include "HX.MessageDlg.h"
#include "HX.SelectorTestControl.h"
#include "HX.Strings.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.CheckBox.VCL.h"
#include "HXctrl.SelectorLayout.h"
#include "HXform.CollectionItemRemoveDlg.VCL.h"
#include "ZV.ConvertSettingsBase.h"
#include "ZV.FileMgr.h"
#include "ZV.Options.h"
#include "ZV.PresentationTestItems.h"
#include "ZVctrl.PresentationSelector.VCL.h"
#include "probe_listscript.h"
#include "zvprobe.h"

namespace zv {
namespace {

constexpr int32_t kAllFields = 1 | 2 | 4 | 8 | 16 | 32 | 64 | 128;

void PrintGeometry(ThxPresentationSelector& Selector) {
  const ThxPresentationThumbGeometry& g = Selector.Geometry();
  std::printf("spacing: %d\np0: %d\np1: %d\ne: %d\nh: %d\nw: %d\nrender: %d\nlayout: %s\n", g.Spacing, g.P0, g.P1,
              g.E, g.H, g.W, g.Render,
              Selector.ActiveLayout() ? Utf16ToUtf8(Selector.ActiveLayout()->Name()).c_str() : "none");
}

int PresListCommand(const probe::Args& args) {
  probe::NeedArgs(args, 3, "pres-list DATADIR presentations|themes SCRIPT");
  if (args[1] != "presentations" && args[1] != "themes") throw probe::Error("unknown library " + args[1]);
  const bool themes = args[1] == "themes";
  std::ifstream script(args[2]);
  if (!script) throw probe::Error("cannot read " + args[2]);
  probe::TLoaderServices services(themes ? ptTheme : ptPresentation, false);
  // The list's loads and exports read the settings store, as in the program.
  RegisterSettingsConversion();
  struct TSettings {
    ~TSettings() {
      FinalizeGlobalOptions();
      FinalizeFileMgr();
      RegisterConvertSettings(nullptr);
    }
  } settings;
  test::TSelectorProbeApp app;
  probe::TScriptedListDialogs dialogs;

  const ThxPresentationType folder = themes ? ptTheme : ptPresentation;
  ThxPresentationSelector selector(nullptr);
  selector.SetBounds(0, 0, 400, 300);
  selector.SetLibraryID(8);
  selector.HandleNeeded();
  selector.Init(themes ? lrtThemes : lrtPresentations, ptNone, args[0]);
  if (!selector.DataSourcePresentation()) throw probe::Error("no library in " + args[0]);
  test::DrainSelector(selector);

  for (std::string line; std::getline(script, line);) {
    std::istringstream words(line);
    std::string command;
    if (!(words >> command) || command[0] == '#') continue;
    std::printf("> %s\n", line.c_str());
    if (probe::RunSharedListCommand(selector, command, words, dialogs, kAllFields)) continue;
    if (command == "new") {
      std::string rest = probe::Rest(words);
      bool ready = true;
      const std::string flag = " notready";
      if (rest.size() > flag.size() && rest.compare(rest.size() - flag.size(), flag.size(), flag) == 0) {
        ready = false;
        rest.resize(rest.size() - flag.size());
      }
      const int before = selector.Count();
      std::printf("new: %lld\n",
                  static_cast<long long>(test::StoreLibraryPresentation(args[0], folder, Utf8ToUtf16(rest), ready)));
      // The revision monitor's message arrives on the main thread's queue.
      for (int i = 0; i < 50 && selector.Count() == before; ++i) test::DrainSelector(selector);
    } else if (command == "zoom") {
      std::string zoom;
      words >> zoom;
      selector.SetUserZoom(int(probe::ToInt(zoom, "zoom")));
      PrintGeometry(selector);
    } else if (command == "output") {
      std::string w, h;
      words >> w >> h;
      selector.SetOutputSize(TRect{0, 0, int(probe::ToInt(w, "width")), int(probe::ToInt(h, "height"))});
      std::printf("output: %dx%d\nthumb: %dx%d\n", selector.OutputSize().Width(), selector.OutputSize().Height(),
                  selector.ThumbWidth(), selector.ThumbHeight());
    } else if (command == "locate") {
      std::u16string text = Utf8ToUtf16(probe::Rest(words));
      const bool found = selector.DataSourcePresentation()->LocateValue(text);
      std::printf("locate: %s %s %d\n", found ? "true" : "false", Utf16ToUtf8(text).c_str(), selector.SelectedIndex());
    } else if (command == "canedit") {
      std::string rows;
      words >> rows;
      probe::SelectRows(selector, probe::Ids(rows));
      std::printf("canedit: %s\n", selector.CanEdit() ? "true" : "false");
    } else if (command == "drop") {
      std::vector<std::string> files;
      int32_t keys = 0;
      for (std::string word; words >> word;) {
        if (word == "alt") keys |= 0x20;
        else files.push_back(word);
      }
      const int32_t effect = selector.DropEffect(files, keys);
      std::printf("drop: %s\n", effect == 0 ? "none" : effect == 4 ? "link" : "copy");
    } else if (command == "export") {
      std::string rows, dir;
      words >> rows >> dir;
      probe::SelectRows(selector, probe::Ids(rows));
      std::string out = "export:";
      bool first = true;
      for (const std::string& file : selector.ExportSelectedPresentations(dir)) {
        out += (first ? " " : ", ") + ExtractFileName(file);
        first = false;
      }
      std::printf("%s\n", out.c_str());
    } else {
      throw probe::Error("unknown command " + command);
    }
  }
  return 0;
}

ZV_PROBE_COMMAND("pres-list", "DATADIR presentations|themes SCRIPT", PresListCommand);

}  // namespace
}  // namespace zv
