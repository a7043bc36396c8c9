// The application style: Qt's Fusion with the standard elements (push
// buttons, check boxes, radio buttons, group frames, edit borders, menus,
// tool bars, scroll bars, combo boxes, tabs) painted by our own painters
// in the active theme's colours, and the palette taken from the theme.
// Popup menus are 3 pixels taller than Fusion makes them.
#pragma once

#include <QProxyStyle>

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
  static void DrawTabItem(QPainter& Painter, const QRect& R, bool Selected);

  // Qt's state flags as a theme state.
  static ThxThemeState StateOf(const QStyleOption& Option);
};

// Popup menus' own hook (their 3 extra pixels come from the style's menu size).
class ThxSysPopupStyleHook;

// Makes ThxStyle the application's style (with a QApplication; it stays
// until the application ends) and registers the popup-menu hook, which the
// removal unregisters.
void InstallApplicationStyle();
void RemoveApplicationStyle();

}  // namespace zv
