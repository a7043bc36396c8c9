// zvprobe-controls toolbar SCHEME W H OUT.png [--theme light|dark] [--tag N]
// [--tabs W,W,...] [--indent N] [--picture PNG]: a tool bar of one scheme
// (plain, main, mini, tab, buttonbar, buttonbarchild, title, web) given the
// theme's colours and painted with its border ring into a PNG; --tabs puts
// custom-aligned tabs of those widths on it (their bounds printed), --indent
// sets TabbedIndent, --picture gives a plain bar a background picture.
//
// zvprobe-controls imagepanel W H OUT.png [--normal PNG] [--selected PNG]
// [--disabled PNG] [--state normal|hot|disabled] [--tile] [--theme
// light|dark]: an image panel over a window-coloured parent in one state;
// prints whether it tracks hover and which picture it shows.
#include <QImage>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "HX.Bitmap.VCL.h"
#include "HX.Bitmap.h"
#include "HX.ThemeColors.h"
#include "HXctrl.ImagePanel.VCL.h"
#include "HXctrl.ToolBar.VCL.h"
#include "probe_controls.h"
#include "zvprobe.h"

using namespace zv;
using zv::probe::Args;

namespace {

// Options and their values after the positional arguments.
struct TOptions {
  // Positional arguments in the order given; the commands read them by index.
  Args Plain;
  // Option names are stored without their dashes. A repeated option adds a second pair, and Get
  // answers with the first one.
  std::vector<std::pair<std::string, std::string>> Values;
  std::vector<std::string> Flags;
  // The default stands in only for an option that was not given; one given with an empty value
  // returns that empty text.
  std::string Get(const std::string& Name, const std::string& Default = "") const {
    for (auto& [name, value] : Values)
      if (name == Name) return value;
    return Default;
  }
  bool Has(const std::string& Flag) const {
    for (auto& f : Flags)
      if (f == Flag) return true;
    return false;
  }
};

// Sorts the arguments into positional ones, options with a value and bare switches. WithValue and
// Switches hold names without dashes, and a name in neither list throws, so a misspelt option is
// not taken for a file name or a size.
TOptions ParseOptions(const Args& args, const std::vector<std::string>& WithValue,
                      const std::vector<std::string>& Switches) {
  TOptions o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Only a leading double dash marks an option, so "-5" stays positional.
    if (a.rfind("--", 0) != 0) {
      o.Plain.push_back(a);
      continue;
    }
    const std::string name = a.substr(2);
    if (std::find(WithValue.begin(), WithValue.end(), name) != WithValue.end()) {
      if (i + 1 >= args.size()) throw probe::Error(a + " needs a value");
      // The next argument is taken whatever it looks like, so "--indent -5" works, and "--tag
      // --theme" would make "--theme" the value of tag. Advancing i keeps the value out of the
      // positional list.
      o.Values.emplace_back(name, args[++i]);
    } else if (std::find(Switches.begin(), Switches.end(), name) != Switches.end()) {
      o.Flags.push_back(name);
    } else {
      throw probe::Error("unknown option: " + a);
    }
  }
  return o;
}

void ApplyTheme(const std::string& Theme) {
  // The name is checked before the switch, so a wrong one leaves the active theme as it was.
  if (Theme != "light" && Theme != "dark") throw probe::Error("theme must be light or dark: " + Theme);
  ThemeColors().SetInterfaceColor(Theme == "dark" ? icDark : icLight);
}

// The bar is created without an owner, so the returned pointer is what frees it. Each scheme is a
// class of its own behind the common ThxToolBar type.
std::unique_ptr<ThxToolBar> MakeBar(const std::string& Scheme) {
  if (Scheme == "plain") return std::make_unique<ThxToolBar>(nullptr);
  if (Scheme == "main") return std::make_unique<ThxToolBarMain>(nullptr);
  if (Scheme == "mini") return std::make_unique<ThxToolBarMini>(nullptr);
  if (Scheme == "tab") return std::make_unique<ThxTabBar>(nullptr);
  if (Scheme == "buttonbar") return std::make_unique<ThxButtonBarMain>(nullptr);
  if (Scheme == "buttonbarchild") return std::make_unique<ThxButtonBarChild>(nullptr);
  if (Scheme == "title") return std::make_unique<ThxTitleBar>(nullptr);
  if (Scheme == "web") return std::make_unique<ThxWebBar>(nullptr);
  throw probe::Error("unknown scheme: " + Scheme);
}

std::unique_ptr<TVCLBitmap> ReadPicture(const std::string& Path) {
  QImage png(QString::fromStdString(Path));
  // QImage does not throw for a missing or undecodable file but stays null, so this test turns
  // both cases into an error.
  if (png.isNull()) throw probe::Error("cannot read " + Path);
  auto bitmap = std::make_unique<TVCLBitmap>();
  bitmap->Assign(png);
  return bitmap;
}

void SavePicture(TVCLBitmap& Bitmap, const std::string& Path) {
  // The format is fixed to PNG, whatever extension the path has.
  if (!Bitmap.Image().save(QString::fromStdString(Path), "PNG")) throw probe::Error("cannot write " + Path);
}

int ToolBar(const Args& args) {
  const TOptions o = ParseOptions(args, {"theme", "tag", "tabs", "indent", "picture"}, {});
  probe::NeedArgs(o.Plain, 4, "toolbar SCHEME W H OUT.png [--theme light|dark] [--tag N] [--tabs W,...] "
                              "[--indent N] [--picture PNG]");
  // The sizes are checked before the application and the bar are created.
  const int w = probe::ToInt<int>(o.Plain[1], "width");
  const int h = probe::ToInt<int>(o.Plain[2], "height");
  if (w <= 0 || h <= 0) throw probe::Error("width and height must be positive");
  // Declared before the bar, so it is destroyed after it: the controls live entirely within the
  // application's lifetime.
  probe::TProbeApp app;
  // The theme must be set before the bar gets its colour, because ButtonFace is read from the
  // active theme's item.
  ApplyTheme(o.Get("theme", "light"));
  std::unique_ptr<ThxToolBar> bar = MakeBar(o.Plain[0]);
  bar->Tag = probe::ToInt<int>(o.Get("tag", "0"), "tag");
  bar->SetBounds(0, 0, w, h);
  bar->SetColor(AlphaColorToColorOrNone(ThemeColors().ActiveColorItem()->ButtonFace));
  if (!o.Get("picture").empty()) bar->SetBackground(ReadPicture(o.Get("picture")));
  bar->DoThemeChanged();
  bar->SetTabbedIndent(probe::ToInt<int>(o.Get("indent", "0"), "indent"));
  // Plain pointers for printing only. Each tab is created with the bar as owner and parent, so
  // nothing here deletes them.
  std::vector<ThxControl*> tabs;
  const std::string widths = o.Get("tabs");
  // Splits the list at its commas. For "30,50" the first turn finds the comma at 2 and reads "30",
  // then start is 3, no comma is found, "50" is read and the loop breaks. After a trailing comma
  // start equals the size, so an empty last piece still goes to ToInt. Without --tabs the loop
  // does not run.
  for (size_t start = 0; !widths.empty() && start <= widths.size();) {
    const size_t comma = widths.find(',', start);
    auto* tab = new ThxPanel(bar.get());
    tab->SetParent(bar.get());
    // Each tab starts one pixel further right than the one before (1000, 1001, 1002), so their
    // left edges keep the order of the list until the bar aligns them. Only the width comes from
    // the command line.
    tab->SetBounds(1000 + static_cast<int>(tabs.size()), 0,
                   probe::ToInt<int>(widths.substr(start, comma - start), "tab width"), 10);
    tab->SetAlign(alCustom);
    tabs.push_back(tab);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  // The tabs must be aligned before their bounds are printed; until then they may still hold the
  // starting positions from the loop.
  bar->Realign();
  for (ThxControl* tab : tabs)
    std::printf("tab: %d %d %d %d\n", tab->Left(), tab->Top(), tab->Width(), tab->Height());
  // The painted bitmap is a temporary that lives until the end of this statement, which covers the
  // save.
  SavePicture(*PaintControlToBitmap(bar.get()), o.Plain[3]);
  return 0;
}
ZV_PROBE_COMMAND("toolbar", "toolbar SCHEME W H OUT.png [--theme light|dark] [--tag N] [--tabs W,...] [--indent N] "
                            "[--picture PNG]  a tool bar of one colour scheme painted",
                 ToolBar);

// Lets the probe pose the panel in a state.
class TProbeImagePanel : public ThxImagePanel {
 public:
  using ThxImagePanel::ThxImagePanel;
  // Writes the inherited state field directly, so a hover state can be shown without any mouse
  // input.
  void Pose(const ThxThemeState& State) { FCurState = State; }
};

void SetPicture(ThxPictureHelper& Picture, const std::string& Path) {
  // An option that was not given arrives as an empty path and leaves that picture untouched.
  if (Path.empty()) return;
  std::unique_ptr<TVCLBitmap> png = ReadPicture(Path);
  ThxBitmap bitmap;
  // The file is read as a TVCLBitmap, while the picture takes a ThxBitmap, hence the conversion in
  // between.
  LoadFromVCLBitmap(bitmap, *png);
  Picture.Image().SetBitmap(&bitmap);
}

int ImagePanel(const Args& args) {
  const TOptions o = ParseOptions(args, {"normal", "selected", "disabled", "state", "theme"}, {"tile"});
  probe::NeedArgs(o.Plain, 3, "imagepanel W H OUT.png [--normal PNG] [--selected PNG] [--disabled PNG] "
                              "[--state normal|hot|disabled] [--tile] [--theme light|dark]");
  const int w = probe::ToInt<int>(o.Plain[0], "width");
  const int h = probe::ToInt<int>(o.Plain[1], "height");
  if (w <= 0 || h <= 0) throw probe::Error("width and height must be positive");
  // An unknown state would otherwise count as normal further down, since the code there only
  // compares with "disabled" and "hot".
  const std::string stateName = o.Get("state", "normal");
  if (stateName != "normal" && stateName != "hot" && stateName != "disabled")
    throw probe::Error("state must be normal, hot or disabled: " + stateName);
  probe::TProbeApp app;
  ApplyTheme(o.Get("theme", "light"));
  // The host lives on the stack and owns the panel, so the panel is created with new and not
  // deleted here.
  ThxWinControl host(nullptr);
  host.SetBounds(0, 0, w, h);
  // The host carries the window colour of the theme set just before; the panel itself is given no
  // colour.
  host.SetColor(AlphaColorToColorOrNone(ThemeColors().ActiveColorItem()->Window));
  auto* panel = new TProbeImagePanel(&host);
  panel->SetParent(&host);
  panel->SetBounds(0, 0, w, h);
  panel->SetBevelOuter(bvNone);
  SetPicture(panel->Pictures().Normal(), o.Get("normal"));
  SetPicture(panel->Pictures().Selected(), o.Get("selected"));
  SetPicture(panel->Pictures().Disabled(), o.Get("disabled"));
  panel->SetBackgroundTile(o.Has("tile"));
  ThxThemeState state;
  // "normal" gives enabled without hover, "hot" enabled with hover, and "disabled" neither.
  state.Enabled = stateName != "disabled";
  state.MouseOver = stateName == "hot";
  panel->SetEnabled(state.Enabled);
  // Posed after the setters, so the state painted is the chosen one, whatever the field held
  // before.
  panel->Pose(state);
  ThxPictureHelper* shown = panel->Pictures().GetPictureHelper(state);
  // The helper is recognised by its address among the panel's own pictures, so the printed name
  // tells which slot was picked, not which files were given. Anything other than the selected or
  // disabled slot prints as normal.
  const char* which = shown == &panel->Pictures().Selected()   ? "selected"
                      : shown == &panel->Pictures().Disabled() ? "disabled"
                                                               : "normal";
  std::printf("tracks_hover: %s\npicture: %s\n", panel->IsEditBorder() ? "yes" : "no", which);
  SavePicture(*PaintControlToBitmap(panel), o.Plain[2]);
  return 0;
}
ZV_PROBE_COMMAND("imagepanel", "imagepanel W H OUT.png [--normal PNG] [--selected PNG] [--disabled PNG] "
                               "[--state normal|hot|disabled] [--tile] [--theme light|dark]  an image panel painted",
                 ImagePanel);

}  // namespace
