// The application style: Qt's Fusion with the standard elements (push
// buttons, check boxes, radio buttons, group frames, edit borders, menus,
// tool bars, scroll bars, combo boxes, tabs) painted by our own painters
// in the active theme's colours, and the palette taken from the theme.
// Popup menus are 3 pixels taller than Fusion makes them.
#pragma once

#include <QProxyStyle>

#include <string>

#include "HX.Canvas.h"
#include "HX.Controls.h"
#include "HX.Persistent.h"
#include "HX.ThemeColorsBase.h"

namespace zv {

enum ThxScrollBarPart { sbpGutter, sbpThumb, sbpButtonTopLeft, sbpButtonBottomRight };

class ThxStyle : public QProxyStyle {
 public:
  ThxStyle();

  void polish(QPalette& Palette) override;
  // Attaches the style hooks of the custom style engine.
  void polish(QWidget* Widget) override;
  void drawPrimitive(PrimitiveElement Element, const QStyleOption* Option, QPainter* Painter,
                     const QWidget* Widget = nullptr) const override;
  void drawControl(ControlElement Element, const QStyleOption* Option, QPainter* Painter,
                   const QWidget* Widget = nullptr) const override;
  void drawComplexControl(ComplexControl Control, const QStyleOptionComplex* Option, QPainter* Painter,
                          const QWidget* Widget = nullptr) const override;
  QSize sizeFromContents(ContentsType Type, const QStyleOption* Option, const QSize& Size,
                         const QWidget* Widget = nullptr) const override;

  // The painters, also for the own controls.
  static void DrawButtonBackground(QPainter& Painter, const QRect& R, const ThxThemeState& State, bool Transparent,
                                   bool Active);
  // The same in the colours of one interface colour, whatever the active
  // theme is (bars with a dark face of their own keep dark buttons); the
  // active item's colours when no item has that interface colour.
  static void DrawButtonBackground(QPainter& Painter, const QRect& R, const ThxThemeState& State, bool Transparent,
                                   bool Active, ThxInterfaceColorType InterfaceColor);
  static void DrawComboBox(QPainter& Painter, const QRect& R, const QRect& Button, const ThxThemeState& State,
                           bool EditorVisible);
  static void DrawCheckBox(QPainter& Painter, const QRect& R, const ThxThemeState& State, Qt::CheckState Check);
  static void DrawRadioButton(QPainter& Painter, const QRect& R, const ThxThemeState& State, bool Checked);
  static void DrawScrollBarPart(QPainter& Painter, ThxScrollBarPart Part, Qt::Orientation Kind, const QRect& R,
                                const ThxThemeState& State);
  static void DrawMenuItemBackground(QPainter& Painter, const QRect& R, const ThxThemeState& State);
  static void DrawMenuSeparator(QPainter& Painter, const QRect& R);
  static void DrawMenuCheck(QPainter& Painter, const QRect& R, bool Bullet, TColor FontColor);
  static void DrawRebarBackground(QPainter& Painter, const QRect& R);
  // The tool bar's gripper: a grid of 2 x 2 dots every 4 pixels in the
  // rectangle trimmed to multiples of 4 and centred, each a highlight dot
  // one pixel down and right under a dot of half the face colour.
  static void DrawRebarGripper(QPainter& Painter, const QRect& R);
  static void DrawTabItem(QPainter& Painter, const QRect& R, bool Selected);

  // Qt's state flags as a theme state.
  static ThxThemeState StateOf(const QStyleOption& Option);
};

// The combo-box geometry and caption that the own combo controls share
// with the style.
class TComboBoxStyleHookExt {
 public:
  // The control's client rectangle inside an sbsCombo border.
  static TRect GetClientRect(const ThxControl* Control);
  // The end of that rectangle as wide as the control's scroll-bar width:
  // the right end, the left one for right-to-left alignment.
  static TRect GetButtonRect(const ThxControl* Control);
  // The caption in the client rectangle, indented by the truncated scale x 4
  // on the left and ending ButtonWidth plus that indent before the right
  // edge: one line, vertically centred, cut with an ellipsis, on a clear
  // brush in the canvas font; a disabled control's caption embossed.
  static void DrawCaption(const ThxControl* Control, const std::u16string& Caption, double ScaledPercent,
                          int ButtonWidth, ThxCanvas& Canvas);
};

// Popup menus' own hook (their 3 extra pixels come from the style's menu size).
class ThxSysPopupStyleHook;

// Makes ThxStyle the application's style (with a QApplication; it stays
// until the application ends) and registers the popup-menu hook, which the
// removal unregisters.
void InstallApplicationStyle();
void RemoveApplicationStyle();

}  // namespace zv
