// Probe command style: one element painted by the application style in a
// theme and state, written as PNG.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyleOption>

#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "HX.StyleEngine.VCL.h"
#include "HX.ThemeColors.h"
#include "probe_controls.h"
#include "zvprobe.h"

using namespace zv;
using zv::probe::Args;

namespace {

// Paints a single element into an image through ThxStyle and saves it, with no window involved.
// Style checks its arguments first, ParseState turning the state text into Qt flags, then selects
// the theme and fills the background from it. A plain option holding the rectangle and state is
// the common base: simple elements are drawn with it directly, while buttons, combos and menu
// items copy it into their own option type. Scroll bar parts take another way, a static call with
// the theme state derived from that option.
const char* kUsage =
    "style ELEMENT STATE light|dark WxH OUT.png  ELEMENT: button check radio group edit combo combo-edit menu-item "
    "menu-check menu-bullet menu-separator rebar tab scroll-gutter scroll-thumb scroll-up scroll-down scroll-left "
    "scroll-right; STATE: normal or flags joined by + (hot down selected disabled checked mixed default)";

// Starts from an enabled element and applies the flags one by one: "hot+disabled" first adds
// State_MouseOver, then removes State_Enabled. "normal" is accepted only as the whole text; joined
// to another flag it is looked up like the rest and rejected as unknown.
QStyle::State ParseState(const std::string& Text) {
  QStyle::State state = QStyle::State_Enabled;
  if (Text == "normal") return state;
  // "default" maps to State_None, which adds no bit: the entry only lets the word pass the lookup,
  // and Style searches the text for it separately.
  static const std::map<std::string, QStyle::State> flags = {
      {"hot", QStyle::State_MouseOver}, {"down", QStyle::State_Sunken}, {"selected", QStyle::State_Selected},
      {"checked", QStyle::State_On},    {"mixed", QStyle::State_NoChange}, {"default", QStyle::State_None}};
  std::stringstream in(Text);
  std::string flag;
  while (std::getline(in, flag, '+')) {
    // Kept out of the table because it clears a bit, while the table's entries can only add some.
    if (flag == "disabled") {
      state &= ~QStyle::State_Enabled;
      continue;
    }
    auto it = flags.find(flag);
    if (it == flags.end()) throw probe::Error("unknown state flag: " + flag);
    state |= it->second;
  }
  return state;
}

int Style(const Args& args) {
  probe::NeedArgs(args, 5, kUsage);
  const std::string element = args[0];
  const QStyle::State state = ParseState(args[1]);
  // A plain substring search is enough, since ParseState has already thrown on unknown flags and
  // no other flag name contains this word.
  const bool isDefault = args[1].find("default") != std::string::npos;
  if (args[2] != "light" && args[2] != "dark") throw probe::Error("theme must be light or dark: " + args[2]);
  const auto x = args[3].find('x');
  if (x == std::string::npos) throw probe::Error("size must be WxH: " + args[3]);
  const int w = probe::ToInt<int>(args[3].substr(0, x), "width");
  const int h = probe::ToInt<int>(args[3].substr(x + 1), "height");
  // Checked before the QImage is made, so a zero, negative or huge size never reaches the
  // allocation.
  if (w < 1 || h < 1 || w > 4096 || h > 4096) throw probe::Error("size must be 1..4096 each: " + args[3]);
  static const std::set<std::string> elements = {
      "button",      "check",       "radio",          "group",          "edit",       "combo",       "combo-edit",
      "menu-item",   "menu-check",  "menu-bullet",    "menu-separator", "rebar",      "tab",         "scroll-gutter",
      "scroll-thumb", "scroll-up",  "scroll-down",    "scroll-left",    "scroll-right"};
  // An element name missing from this set fails here, before the application starts; a new element
  // needs an entry here as well as a branch below.
  if (!elements.count(element)) throw probe::Error("unknown element: " + element + "\nusage: " + kUsage);
  probe::TProbeApp app;
  // The theme has to be chosen before the fill below, which takes its colour from the active
  // colour item.
  ThemeColors().SetInterfaceColor(args[2] == "dark" ? icDark : icLight);
  ThxStyle style;
  QImage image(w, h, QImage::Format_ARGB32);
  // Whatever the element leaves unpainted shows the theme's button face instead of uninitialised
  // pixels.
  image.fill(QColor::fromRgba(ThemeColors().ActiveColorItem()->ButtonFace));
  QPainter painter(&image);
  QStyleOption plain;
  plain.rect = QRect(0, 0, w, h);
  plain.state = state;
  const ThxThemeState theme = ThxStyle::StateOf(plain);
  // Draws the four menu elements, which differ only in item type and check type. An item with a
  // check type is always drawn checked, whether or not the state text says so.
  auto menuItem = [&](QStyleOptionMenuItem::MenuItemType type, QStyleOptionMenuItem::CheckType check) {
    QStyleOptionMenuItem option;
    option.QStyleOption::operator=(plain);
    option.menuItemType = type;
    option.checkType = check;
    option.checked = check != QStyleOptionMenuItem::NotCheckable;
    option.text = type == QStyleOptionMenuItem::Separator ? QString() : QStringLiteral("Item");
    option.maxIconWidth = 16;
    // Qt styles recognise the highlighted menu item by State_Selected, so "hot" has to set that as
    // well as State_MouseOver.
    if (state & QStyle::State_MouseOver) option.state |= QStyle::State_Selected;
    style.drawControl(QStyle::CE_MenuItem, &option, &painter);
  };
  if (element == "button") {
    QStyleOptionButton option;
    option.QStyleOption::operator=(plain);
    // Being the default button is a feature of Qt's button option and not a state flag, so
    // "default" has an effect on this element alone.
    if (isDefault) option.features |= QStyleOptionButton::DefaultButton;
    style.drawPrimitive(QStyle::PE_PanelButtonCommand, &option, &painter);
  } else if (element == "check") {
    style.drawPrimitive(QStyle::PE_IndicatorCheckBox, &plain, &painter);
  } else if (element == "radio") {
    style.drawPrimitive(QStyle::PE_IndicatorRadioButton, &plain, &painter);
  } else if (element == "group") {
    style.drawPrimitive(QStyle::PE_FrameGroupBox, &plain, &painter);
  } else if (element == "edit") {
    style.drawPrimitive(QStyle::PE_FrameLineEdit, &plain, &painter);
  } else if (element == "combo" || element == "combo-edit") {
    QStyleOptionComboBox option;
    option.QStyleOption::operator=(plain);
    option.editable = element == "combo-edit";
    option.subControls = QStyle::SC_All;
    style.drawComplexControl(QStyle::CC_ComboBox, &option, &painter);
  } else if (element == "menu-item") {
    menuItem(QStyleOptionMenuItem::Normal, QStyleOptionMenuItem::NotCheckable);
  } else if (element == "menu-check") {
    menuItem(QStyleOptionMenuItem::Normal, QStyleOptionMenuItem::NonExclusive);
  } else if (element == "menu-bullet") {
    menuItem(QStyleOptionMenuItem::Normal, QStyleOptionMenuItem::Exclusive);
  } else if (element == "menu-separator") {
    menuItem(QStyleOptionMenuItem::Separator, QStyleOptionMenuItem::NotCheckable);
  } else if (element == "rebar") {
    style.drawControl(QStyle::CE_ToolBar, &plain, &painter);
  } else if (element == "tab") {
    style.drawControl(QStyle::CE_TabBarTabShape, &plain, &painter);
  } else if (element.rfind("scroll-", 0) == 0) {
    const std::string part = element.substr(7);
    // Gutter and thumb have no direction in their names, so the image's shape decides: 100x17 is
    // horizontal, 17x100 vertical, and a square counts as vertical.
    const bool across = w > h;
    Qt::Orientation kind = across ? Qt::Horizontal : Qt::Vertical;
    ThxScrollBarPart which;
    if (part == "gutter") which = sbpGutter;
    else if (part == "thumb") which = sbpThumb;
    else if (part == "up" || part == "left") which = sbpButtonTopLeft;
    else if (part == "down" || part == "right") which = sbpButtonBottomRight;
    else throw probe::Error(std::string("unknown element: ") + element);
    // Up shares its part with left, and down with right, so the orientation is what tells them
    // apart. It follows the name here and overrides the image's shape.
    if (part == "left" || part == "right") kind = Qt::Horizontal;
    if (part == "up" || part == "down") kind = Qt::Vertical;
    ThxStyle::DrawScrollBarPart(painter, which, kind, plain.rect, theme);
  } else {
    throw probe::Error(std::string("unknown element: ") + element + "\nusage: " + kUsage);
  }
  // The painter would otherwise stay active on the image until the function returns, so it is
  // ended before the save.
  painter.end();
  if (!image.save(QString::fromStdString(args[4]), "PNG")) throw probe::Error("cannot write " + args[4]);
  std::printf("painted: %s\n", args[4].c_str());
  return 0;
}
ZV_PROBE_COMMAND("style", kUsage, Style);

}  // namespace
