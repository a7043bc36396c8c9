// zvprobe-controls button: one button of the family painted offscreen into
// a PNG, with its content layout printed.
//
// BUTTON.json: {"style": normal|tool|dropdown|plain|selection|selectionflat|
// listboxitem|menuitem, "caption", "width", "height" (default 75 x 25),
// "scale" (percent of 96 pixels per inch, default 100: the
// monitor the button's form is on), "drawComboArrow", "comboArrowRight",
// "alignment" (left|right|center), "enabled", "state": {"mouseDown",
// "mouseOver", "selected"}, "icon": PNG file, "theme": light|dark}.
//
// zvprobe-controls dial X Y [--ctrl]: the angle of a 1000 x 1000 dial after
// a press at (X, Y).
#include <QImage>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "HX.Bitmap.VCL.h"
#include "HX.Screens.h"
#include "HX.ThemeColors.h"
#include "HXctrl.Button.VCL.h"
#include "HXform.Base.VCL.h"
#include "probe_controls.h"
#include "zvprobe.h"

using namespace zv;
using nlohmann::json;
using zv::probe::Args;

namespace {

// Lets the probe pose the button in any state.
class TProbeButton : public ThxSpeedButton {
 public:
  using ThxSpeedButton::ThxSpeedButton;
  void Pose(const ThxThemeState& State) {
    FCurState = State;
    FCurStateDD = State;
  }
};

ThxButtonStyle ParseStyle(const std::string& S) {
  static const std::pair<const char*, ThxButtonStyle> names[] = {
      {"normal", bsNormal},           {"tool", bsToolButton},
      {"dropdown", bsDropDown},       {"plain", bsPlain},
      {"selection", bsSelection},     {"selectionflat", bsSelectionFlat},
      {"listboxitem", bsListBoxItem}, {"menuitem", bsMenuItem}};
  for (auto& [name, style] : names)
    if (S == name) return style;
  throw probe::Error("unknown style: " + S);
}

TAlignment ParseAlignment(const std::string& S) {
  if (S == "left") return taLeftJustify;
  if (S == "right") return taRightJustify;
  if (S == "center") return taCenter;
  throw probe::Error("unknown alignment: " + S);
}

void PrintRect(const char* Name, const TRect& R) {
  std::printf("%s: %d %d %d %d\n", Name, R.Left, R.Top, R.Width(), R.Height());
}

int Button(const Args& args) {
  probe::NeedArgs(args, 2, "button BUTTON.json OUT.png");
  const json doc = probe::ReadJsonFile(args[0]);
  probe::TProbeApp app;
  try {
    const std::string theme = doc.value("theme", "light");
    if (theme != "light" && theme != "dark") throw probe::Error("theme must be light or dark: " + theme);
    ThemeColors().SetInterfaceColor(theme == "dark" ? icDark : icLight);
    const int scale = doc.value("scale", 100);
    if (scale < 1 || scale > 1000) throw probe::Error("scale must be from 1 to 1000 percent");
    const int w = doc.value("width", 75), h = doc.value("height", 25);
    if (w < 1 || h < 1 || w > 4000 || h > 4000) throw probe::Error("width and height must be from 1 to 4000");
    // The button's window is the program's form on a monitor of the
    // scale's pixels per inch: it takes its DPI state from its monitor as
    // every window of the program does.
    ThxScreensOverride screens({MakeScreen(1920, 1080, (96 * scale + 50) / 100)});
    ThxForm host(nullptr, false);
    host.SetBounds(0, 0, w, h);
    host.InitTheme();
    auto* b = new TProbeButton(&host);
    b->SetParent(&host);
    b->SetBounds(0, 0, w, h);
    // The program's fonts carry the theme's text colour.
    TFont font = b->Font();
    ThxThemeState normal;
    normal.Enabled = true;
    font.Color = AlphaColorToColorOrNone(ThemeColors().ActiveColorItem()->GetTextColor(normal));
    b->SetFont(font);
    b->SetStyle(ParseStyle(doc.value("style", "normal")));
    b->SetCaption(QString::fromStdString(doc.value("caption", "")).toStdU16String());
    b->SetDrawComboArrow(doc.value("drawComboArrow", false));
    b->SetComboArrowRight(doc.value("comboArrowRight", false));
    b->SetAlignment(ParseAlignment(doc.value("alignment", "center")));
    std::unique_ptr<ThxBitmap> icon;
    if (doc.contains("icon")) {
      QImage png(QString::fromStdString(doc["icon"].get<std::string>()));
      if (png.isNull()) throw probe::Error("cannot read icon " + doc["icon"].get<std::string>());
      TVCLBitmap vcl;
      vcl.Assign(png);
      icon = std::make_unique<ThxBitmap>();
      LoadFromVCLBitmap(*icon, vcl);
      b->Icon().Image().SetBitmap(icon.get());
    }
    ThxThemeState state;
    state.Enabled = doc.value("enabled", true);
    b->SetEnabled(state.Enabled);
    if (doc.contains("state")) {
      const json& s = doc["state"];
      state.MouseDown = s.value("mouseDown", false);
      state.MouseOver = s.value("mouseOver", false);
      state.Selected = s.value("selected", false);
    }
    b->Pose(state);
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(ToQColor(SystemColor(COLOR_BTNFACE)));
    {
      ThxCanvas canvas(image);
      b->PaintToCanvas(canvas);
    }
    const auto& layout = b->LastLayout();
    std::printf("content_width: %d\n", layout.ContentWidth);
    std::printf("dropdown_width: %d\n", b->GetDropDownArrowWidth());
    PrintRect("icon", layout.IconRect);
    PrintRect("text", layout.TextRect);
    PrintRect("arrow", layout.ArrowRect);
    if (!image.save(QString::fromStdString(args[1]), "PNG")) throw probe::Error("cannot write " + args[1]);
  } catch (const json::exception& e) {
    throw probe::Error(std::string("bad button: ") + e.what());
  }
  return 0;
}
ZV_PROBE_COMMAND("button", "button BUTTON.json OUT.png  paint a button, print its content layout", Button);

int Dial(const Args& args) {
  probe::NeedArgs(args, 2, "dial X Y [--ctrl]");
  const int x = probe::ToInt<int>(args[0], "X");
  const int y = probe::ToInt<int>(args[1], "Y");
  bool ctrl = false;
  for (size_t i = 2; i < args.size(); ++i) {
    if (args[i] == "--ctrl")
      ctrl = true;
    else
      throw probe::Error("unknown argument: " + args[i]);
  }
  probe::TProbeApp app;
  ThxWinControl host(nullptr);
  host.SetBounds(0, 0, 1000, 1000);
  auto* dial = new ThxSpinDial(&host);
  dial->SetParent(&host);
  dial->SetBounds(0, 0, 1000, 1000);
  dial->Perform(WM_LBUTTONDOWN, MK_LBUTTON | (ctrl ? MK_CONTROL : 0), MakeLParamPoint(x, y));
  dial->Perform(WM_LBUTTONUP, 0, MakeLParamPoint(x, y));
  std::printf("angle: %d\n", dial->Angle());
  return 0;
}
ZV_PROBE_COMMAND("dial", "dial X Y [--ctrl]  angle of a 1000x1000 dial after a press at (X, Y)", Dial);

}  // namespace
