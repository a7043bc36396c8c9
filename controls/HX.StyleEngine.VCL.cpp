/*
 * Paints the standard Qt widgets in the active theme's colours on top of the Fusion style. Qt
 * enters through drawPrimitive, drawControl and drawComplexControl, which turn the option's flags
 * into a theme state and call the static painters; what they do not handle goes on to Fusion. The
 * painters look their colours up while drawing, so a theme change needs a repaint but no
 * rebuilding, except for the scroll bar's gradient strips, which are cached and shared by all
 * bars. The polish overrides carry the theme into the palette and pass widgets to the custom style
 * engine. The combo-box helpers near the end work on the program's own controls instead of Qt
 * options.
 */
#include "HX.StyleEngine.VCL.h"

#include <QApplication>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "HX.Bitmap.VCL.h"
#include "HX.Canvas.h"
#include "HX.CustomStyleEngine.VCL.h"
#include "HX.ThemeColors.h"
#include "HX.ThemeColors.VCL.h"
#include "HX.Themes.VCL.h"
#include "HX.DPIHelper.VCL.h"
#include "HXctrl.CheckBox.VCL.h"
#include "HXctrl.RadioButton.VCL.h"

namespace zv {
namespace {

// The reference is fetched anew by each painter and not kept between paints, so the next paint
// follows a theme switch.
const ThxThemeColorItem& Item() { return *ThemeColors().ActiveColorItem(); }
QColor Q(TAlphaColor Color) { return QColor::fromRgba(Color); }
// Only the alpha byte decides: 0x00FFFFFF is none although its colour bits are set.
bool IsNone(TAlphaColor Color) { return (Color >> 24) == 0; }
TColor Vcl(TAlphaColor Color) { return AlphaColorToColorOrNone(Color); }

void FillRect(QPainter& P, const QRect& R, TAlphaColor Color) {
  if (!IsNone(Color)) P.fillRect(R, Q(Color));
}

// Gradient strips of the scroll bar (40 pixels across the bar), made again
// when the interface colour changes.
class ScrollBarGradients {
 public:
  // Returns the strip for one part and direction, made on first use. The reference stays good
  // until a call that finds another interface colour, which drops all four strips.
  TVCLBitmap& Get(bool Thumb, Qt::Orientation Kind) {
    const ThxInterfaceColorType colour = ThemeColors().InterfaceColor();
    if (colour != FColour) {
      for (auto& b : FBitmaps) b.reset();
      FColour = colour;
    }
    const bool vertical = Kind == Qt::Vertical;
    // Slots: 0 horizontal gutter, 1 vertical gutter, 2 horizontal thumb, 3 vertical thumb.
    auto& bitmap = FBitmaps[(Thumb ? 2 : 0) + (vertical ? 1 : 0)];
    if (!bitmap) {
      auto colors = Thumb ? Item().CreateScrollBarGradientColors() : Item().CreateGutterGradientColors();
      // One pixel along the bar is enough, because Stretch pulls the strip over the whole part.
      bitmap = vertical ? std::make_unique<TVCLBitmap>(40, 1) : std::make_unique<TVCLBitmap>(1, 40);
      FillVCLBitmapGradientType(*bitmap, *colors,
                                vertical ? ThxGradientType::gtVertical : ThxGradientType::gtHorizontal);
    }
    return *bitmap;
  }

 private:
  // The starting value does no harm if the theme differs: the first Get then resets slots that are
  // still empty.
  ThxInterfaceColorType FColour = icLight;
  std::array<std::unique_ptr<TVCLBitmap>, 4> FBitmaps;
};

ScrollBarGradients& Gradients() {
  static ScrollBarGradients gradients;
  return gradients;
}

void Stretch(QPainter& P, const QRect& R, TVCLBitmap& Bitmap) {
  if (R.isEmpty()) return;
  ThxCanvas canvas(P);
  canvas.StretchDraw(FromQRect(R), Bitmap);
}

// The gutter's border lines along the long side; R shrinks by them.
void GutterBorders(QPainter& P, Qt::Orientation Kind, QRect& R, bool Draw) {
  // Each line that has a colour takes one pixel from the left of a vertical bar or the top of a
  // horizontal one. With both set, a vertical bar at x = 0 gets lines at 0 and 1 and R then starts
  // at 2. With Draw false R shrinks by the same amount without painting, which keeps thumb and
  // buttons clear of the gutter's lines.
  for (TAlphaColor c : {Item().ScrollBarBorder1, Item().ScrollBarBorder2}) {
    if (IsNone(c)) continue;
    if (Kind == Qt::Vertical) {
      if (Draw) P.fillRect(QRect(R.left(), R.top(), 1, R.height()), Q(c));
      R.setLeft(R.left() + 1);
    } else {
      if (Draw) P.fillRect(QRect(R.left(), R.top(), R.width(), 1), Q(c));
      R.setTop(R.top() + 1);
    }
  }
}

void PaintGutter(QPainter& P, Qt::Orientation Kind, QRect R) {
  GutterBorders(P, Kind, R, true);
  Stretch(P, R, Gradients().Get(false, Kind));
}

// A disabled bar shows no thumb, just the gutter painted before it.
void PaintThumb(QPainter& P, Qt::Orientation Kind, QRect R, const ThxThemeState& State) {
  if (!State.Enabled) return;
  GutterBorders(P, Kind, R, false);
  const ThxThemeColorItem& item = Item();
  const bool vertical = Kind == Qt::Vertical;
  // Top, left, bottom, right; a horizontal bar swaps top with left and bottom with right.
  const TAlphaColor top = vertical ? item.ScrollBarThumbBorderTop : item.ScrollBarThumbBorderLeft;
  const TAlphaColor left = vertical ? item.ScrollBarThumbBorderLeft : item.ScrollBarThumbBorderTop;
  const TAlphaColor bottom = vertical ? item.ScrollBarThumbBorderBottom : item.ScrollBarThumbBorderRight;
  const TAlphaColor right = vertical ? item.ScrollBarThumbBorderRight : item.ScrollBarThumbBorderBottom;
  // Each edge line is cut off R once drawn, so the next one starts inside it and the gradient
  // fills what is left. The top line gets the full width, and an edge without a colour leaves its
  // pixels to the gradient.
  if (!IsNone(top)) {
    P.fillRect(QRect(R.left(), R.top(), R.width(), 1), Q(top));
    R.setTop(R.top() + 1);
  }
  if (!IsNone(left)) {
    P.fillRect(QRect(R.left(), R.top(), 1, R.height()), Q(left));
    R.setLeft(R.left() + 1);
  }
  if (!IsNone(bottom)) {
    P.fillRect(QRect(R.left(), R.bottom(), R.width(), 1), Q(bottom));
    R.setBottom(R.bottom() - 1);
  }
  if (!IsNone(right)) {
    P.fillRect(QRect(R.right(), R.top(), 1, R.height()), Q(right));
    R.setRight(R.right() - 1);
  }
  Stretch(P, R, Gradients().Get(true, Kind));
}

void PaintButton(QPainter& P, Qt::Orientation Kind, bool TopLeft, QRect R, const ThxThemeState& State) {
  // The gutter goes underneath because the button's colour may be none, and then it shows through.
  // PaintGutter trims its own copy of the rectangle, so R is trimmed again here.
  PaintGutter(P, Kind, R);
  GutterBorders(P, Kind, R, false);
  const ThxThemeColorItem& item = Item();
  FillRect(P, R, item.GetScrollBarButton(State));
  const bool vertical = Kind == Qt::Vertical;
  const int scale = vertical ? R.width() / 17 : R.height() / 17;  // the system's scroll-bar size at 96 dpi
  // The inset grows in whole steps: a width of 15 gives scale 0, raised to 1, and an inset of 4; a
  // width of 34 gives scale 2 and an inset of 8.
  const int inset = (scale < 1 ? 1 : scale) * 4;
  QRect arrow = vertical ? R.adjusted(inset, 0, -inset, 0) : R.adjusted(0, inset, 0, -inset);
  const int direction = vertical ? (TopLeft ? 0 : 1) : (TopLeft ? 2 : 3);
  const TAlphaColor colour = State.Enabled ? item.GetScrollBarSortIcon(State) : item.ScrollBarSortIconDisabled;
  DrawArrowLow(P, FromQRect(arrow), direction, colour, true);
}

// The group frame: outer and inner lines of the theme's group colours.
void GroupFrame(QPainter& P, const QRect& R, const ThxBorderColors* Colors) {
  const ThxThemeColorItem& item = Item();
  ThxCanvas canvas(P);
  ThxThemes::DrawFrame3D(canvas, FromQRect(R), Vcl(item.GroupOuter1), Vcl(item.GroupOuter2), Vcl(item.GroupInner1),
                         Vcl(item.GroupInner2), Colors);
}

}  // namespace

// The proxy takes ownership of the Fusion style it is given.
ThxStyle::ThxStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

// Selected also stands for keyboard focus, so a focused push button paints as hot. Menu items and
// combo boxes overwrite the fields for which Qt's flags mean something else.
ThxThemeState ThxStyle::StateOf(const QStyleOption& Option) {
  ThxThemeState s;
  s.Enabled = Option.state & State_Enabled;
  s.MouseOver = Option.state & State_MouseOver;
  s.MouseDown = Option.state & State_Sunken;
  s.Selected = Option.state & (State_Selected | State_HasFocus);
  return s;
}

void ThxStyle::polish(QWidget* Widget) {
  QProxyStyle::polish(Widget);
  ThxCustomStyleEngine::WidgetPolished(Widget);
}

// Replaces the listed roles and leaves the others as they come in.
void ThxStyle::polish(QPalette& Palette) {
  const ThxThemeColorItem& item = Item();
  Palette.setColor(QPalette::Window, Q(item.ButtonFace));
  Palette.setColor(QPalette::WindowText, Q(item.WindowText));
  Palette.setColor(QPalette::Base, Q(item.Window));
  Palette.setColor(QPalette::AlternateBase, Q(item.ButtonFace));
  Palette.setColor(QPalette::Text, Q(item.WindowText));
  Palette.setColor(QPalette::Button, Q(item.ButtonFace));
  Palette.setColor(QPalette::ButtonText, Q(item.WindowText));
  Palette.setColor(QPalette::Highlight, Q(item.Highlight));
  Palette.setColor(QPalette::HighlightedText, Q(item.HighlightText));
  Palette.setColor(QPalette::Light, Q(item.ButtonHighlight));
  Palette.setColor(QPalette::Dark, Q(item.ButtonShadow));
  Palette.setColor(QPalette::Mid, Q(item.ButtonShadow));
  Palette.setColor(QPalette::Link, Q(item.HyperLinkText));
  // These must follow the calls above: setColor without a group writes every group, the disabled
  // one included, and would overwrite them.
  Palette.setColor(QPalette::Disabled, QPalette::Text, Q(item.EditTextDisabled));
  Palette.setColor(QPalette::Disabled, QPalette::WindowText, Q(item.EditTextDisabled));
  Palette.setColor(QPalette::Disabled, QPalette::ButtonText, Q(item.EditTextDisabled));
}

// ---------------------------------------------------------------------------
// Painters

void ThxStyle::DrawButtonBackground(QPainter& P, const QRect& R, const ThxThemeState& State, bool Transparent,
                                    bool Active) {
  DrawButtonBackground(P, R, State, Transparent, Active, Item().InterfaceColor);
}

// Fills the face and draws a border that stays inside R. A transparent button paints nothing until
// it is hovered, pressed or selected.
void ThxStyle::DrawButtonBackground(QPainter& P, const QRect& R, const ThxThemeState& State, bool Transparent,
                                    bool Active, ThxInterfaceColorType InterfaceColor) {
  if (R.isEmpty()) return;
  const bool hot = State.MouseDown || State.MouseOver || State.Selected;
  if (Transparent && !hot) return;
  const ThxThemeColorItem* own = ThemeColors().GetColorItem(InterfaceColor);
  const ThxThemeColorItem& item = own ? *own : Item();
  TAlphaColor border = item.GetButtonBorder(State);
  qreal width = 1;
  // The default button's 2-pixel selection border is for rest only; once the button is hot it gets
  // the ordinary 1-pixel border of its state.
  if (Active && !Transparent && State.Enabled && !hot) {
    border = item.SelectorSelection;
    width = 2;
  }
  QRectF r(R);
  // A transparent button's face is one pixel shorter at the top and at the bottom.
  if (Transparent) r.adjust(0, 1, 0, -1);
  P.save();
  P.setRenderHint(QPainter::Antialiasing, false);
  P.fillRect(r, Q(item.GetButton(State)));
  P.setPen(QPen(Q(border), width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  P.setBrush(Qt::NoBrush);
  // The pen is centred on the outline, so the rectangle moves in by half its width. For 10 x 10 at
  // 0 and a pen of 1 the outline runs from 0.5 to 9.5 and the ink covers exactly 0 to 10.
  const qreal half = width / 2;
  P.drawRect(r.adjusted(half, half, -half, -half));
  P.restore();
}

// Works from the outside in: themed border, combo face, then for an editable box the edit face up
// to the button and a dividing line, and the arrow last so that no fill covers it.
void ThxStyle::DrawComboBox(QPainter& P, const QRect& R, const QRect& Button, const ThxThemeState& State,
                            bool EditorVisible) {
  const ThxThemeColorItem& item = Item();
  P.save();
  {
    ThxCanvas canvas(P);
    ThxThemes::DrawThemedBorders(canvas, nullptr, State, sbsCombo, FromQRect(R));
  }
  TRect client = FromQRect(R);
  ThxThemes::AdjustThemedBorderRect(client, sbsCombo, nullptr);
  const QRect inner(client.Left, client.Top, client.Width(), client.Height());
  P.fillRect(inner, Q(item.GetCombo(State)));
  if (EditorVisible) {
    P.fillRect(QRect(inner.left(), inner.top(), Button.left() - inner.left(), inner.height()), Q(item.GetEdit(State)));
    // The divider runs over the full height of R less one pixel at each end, so it reaches beyond
    // the inner face into the border zone.
    P.fillRect(QRect(Button.left(), R.top() + 1, 1, R.height() - 2), Q(item.GetComboBorder(State)));
  }
  // Inset by 4 on both sides and moved one pixel right: a button 17 wide at x = 100 gives an arrow
  // box 9 wide at 105.
  const QRect arrow = Button.adjusted(4 + 1, 0, -4 + 1, 0);
  DrawArrowLow(P, FromQRect(arrow), 1, State.Enabled ? item.GetTextColor(State) : item.DisableThemeFontColor(item.WindowText),
               true);
  P.restore();
}

// Standard check boxes and radio buttons take the program's own marks
// (the style hooks' drawing, which the own check box and radio use too).
void ThxStyle::DrawCheckBox(QPainter& P, const QRect& R, const ThxThemeState& State, Qt::CheckState Check) {
  ThxCanvas canvas(P);
  // The mark is 0 for unchecked, 1 for checked and 2 for partially checked; radio buttons use 0
  // and 1.
  const int mark = Check == Qt::Checked ? 1 : Check == Qt::PartiallyChecked ? 2 : 0;
  ThxCheckBoxStyleHook::DrawCheckBox(canvas, FromQRect(R), CheckThemeState(State.Enabled, State, mark));
}

void ThxStyle::DrawRadioButton(QPainter& P, const QRect& R, const ThxThemeState& State, bool Checked) {
  ThxCanvas canvas(P);
  ThxRadioButtonStyleHook::DrawRadioButton(canvas, FromQRect(R), CheckThemeState(State.Enabled, State, Checked ? 1 : 0));
}

void ThxStyle::DrawScrollBarPart(QPainter& P, ThxScrollBarPart Part, Qt::Orientation Kind, const QRect& R,
                                 const ThxThemeState& State) {
  switch (Part) {
    case sbpGutter: PaintGutter(P, Kind, R); break;
    case sbpThumb: PaintThumb(P, Kind, R, State); break;
    case sbpButtonTopLeft: PaintButton(P, Kind, true, R, State); break;
    case sbpButtonBottomRight: PaintButton(P, Kind, false, R, State); break;
  }
}

// A menu colour of none paints nothing, so the plain menu face that drawControl fills first stays
// visible.
void ThxStyle::DrawMenuItemBackground(QPainter& P, const QRect& R, const ThxThemeState& State) {
  FillRect(P, R, Item().GetMenu(State));
}

void ThxStyle::DrawMenuSeparator(QPainter& P, const QRect& R) {
  const ThxThemeColorItem& item = Item();
  // For a rectangle 7 high at y = 0 the line lies at 3, and the light theme's highlight at 4.
  const int middle = R.top() + R.height() / 2;
  if (item.InterfaceColor == icDark) {
    P.fillRect(QRect(R.left(), middle, R.width(), 1), Q(item.MenuDivider));
  } else {
    // The light theme's etched line: shadow over highlight.
    P.fillRect(QRect(R.left(), middle, R.width(), 1), Q(item.MenuDivider));
    P.fillRect(QRect(R.left(), middle + 1, R.width(), 1), Q(item.ButtonHighlight));
  }
}

void ThxStyle::DrawMenuCheck(QPainter& P, const QRect& R, bool Bullet, TColor FontColor) {
  P.save();
  P.setRenderHint(QPainter::Antialiasing, true);
  const QColor colour = ToQColor(FontColor);
  if (Bullet) {
    // Five sixteenths on each side: a box of 16 gets an inset of 5 and so a dot 6 wide, which is
    // then moved one pixel right.
    const int inset = qRound(R.width() / 16.0 * 5);
    P.setPen(Qt::NoPen);
    P.setBrush(colour);
    P.drawEllipse(QRectF(R.translated(1, 0).adjusted(inset, inset, -inset, -inset)));
  } else {
    P.setPen(colour);
    // The tick is a text character, so its size follows the font set on the painter and not the
    // box.
    P.drawText(R.translated(0, 1), Qt::AlignCenter, QString(QChar(0x2714)));
  }
  P.restore();
}

void ThxStyle::DrawRebarBackground(QPainter& P, const QRect& R) {
  // The gradient runs across the shorter side: left to right on an upright bar, top to bottom
  // otherwise.
  QLinearGradient gradient(R.topLeft(), R.height() > R.width() ? R.topRight() : R.bottomLeft());
  gradient.setColorAt(0, Q(Item().Rebar1));
  gradient.setColorAt(1, Q(Item().Rebar2));
  P.fillRect(R, gradient);
}

void ThxStyle::DrawRebarGripper(QPainter& P, const QRect& R) {
  const int w = R.width() / 4 * 4, h = R.height() / 4 * 4;
  const int left = R.left() + (R.width() - w) / 2, top = R.top() + (R.height() - h) / 2;
  const ThxThemeColorItem& item = Item();
  // Halves each colour channel in one shift; the mask drops the bit that slides in from the
  // channel above, and the alpha is put back unchanged. A face of 0xFFF0F0F0 becomes 0xFF787878.
  const TAlphaColor shade = (item.ButtonFace & 0xFF000000u) | ((item.ButtonFace >> 1) & 0x007F7F7Fu);
  // Starting one row down still fits: the last highlight dot ends on the bottom row of the trimmed
  // height.
  for (int y = top + 1; y < top + h; y += 4)
    for (int x = left; x < left + w; x += 4) {
      // The highlight must come first, because the two dots share a pixel and the dark one has to
      // win it.
      P.fillRect(QRect(x + 1, y + 1, 2, 2), Q(item.ButtonHighlight));
      P.fillRect(QRect(x, y, 2, 2), Q(shade));
    }
}

void ThxStyle::DrawTabItem(QPainter& P, const QRect& R, bool Selected) {
  const ThxThemeColorItem& item = Item();
  P.fillRect(R, Q(Selected ? item.ButtonFace : ShiftAlphaColor(item.ButtonFace, -15)));
  ThxBorderColors colors;
  // The frame gets no colour along its bottom, so the tab is open on that side.
  colors.SetBottomColor(clNone);
  GroupFrame(P, R, &colors);
}

// ---------------------------------------------------------------------------
// The routes

void ThxStyle::drawPrimitive(PrimitiveElement Element, const QStyleOption* Option, QPainter* Painter,
                             const QWidget* Widget) const {
  // Option must not be null; it is read before the element is looked at.
  const ThxThemeState state = StateOf(*Option);
  switch (Element) {
    case PE_PanelButtonCommand: {
      const auto* button = qstyleoption_cast<const QStyleOptionButton*>(Option);
      // The cast yields null for an option of another type, and the button is then painted as an
      // ordinary one.
      const bool active = button && (button->features & QStyleOptionButton::DefaultButton);
      DrawButtonBackground(*Painter, Option->rect, state, false, active);
      return;
    }
    case PE_IndicatorCheckBox:
      // State_On is tested first, so it wins if both flags are set.
      DrawCheckBox(*Painter, Option->rect, state,
                   (Option->state & State_On)        ? Qt::Checked
                   : (Option->state & State_NoChange) ? Qt::PartiallyChecked
                                                      : Qt::Unchecked);
      return;
    case PE_IndicatorRadioButton: DrawRadioButton(*Painter, Option->rect, state, Option->state & State_On); return;
    case PE_FrameGroupBox: GroupFrame(*Painter, Option->rect, nullptr); return;
    case PE_FrameLineEdit: {
      ThxCanvas canvas(*Painter);
      ThxThemes::DrawThemedBorders(canvas, nullptr, state, sbsEdit, FromQRect(Option->rect));
      return;
    }
    case PE_PanelMenu:
    case PE_FrameMenu: {
      const ThxThemeColorItem& item = Item();
      // The panel and the frame share this painting, so either one covers its whole rectangle with
      // the menu face before the border is drawn.
      Painter->fillRect(Option->rect, Q(item.MenuNormal));
      ThxCanvas canvas(*Painter);
      ThxThemes::DrawFrame3D(canvas, FromQRect(Option->rect), 0x80000006u, 0x80000006u, Vcl(item.MenuInner1), 0x80000010u,
                             nullptr);
      return;
    }
    case PE_IndicatorToolBarHandle: DrawRebarGripper(*Painter, Option->rect); return;
    case PE_FrameTabWidget:
      Painter->fillRect(Option->rect, Q(Item().ButtonFace));
      GroupFrame(*Painter, Option->rect, nullptr);
      return;
    default: QProxyStyle::drawPrimitive(Element, Option, Painter, Widget);
  }
}

void ThxStyle::drawControl(ControlElement Element, const QStyleOption* Option, QPainter* Painter,
                           const QWidget* Widget) const {
  // A case that breaks out, such as a menu item with the wrong option type, ends at the Fusion
  // call after the switch.
  switch (Element) {
    case CE_MenuItem: {
      const auto* menu = qstyleoption_cast<const QStyleOptionMenuItem*>(Option);
      if (!menu) break;
      const ThxThemeColorItem& item = Item();
      if (menu->menuItemType == QStyleOptionMenuItem::Separator) {
        Painter->fillRect(Option->rect, Q(item.MenuNormal));
        DrawMenuSeparator(*Painter, Option->rect);
        return;
      }
      ThxThemeState state = StateOf(*Option);
      // Qt flags the menu item under the mouse or keyboard cursor as selected. The theme's menu
      // colours are asked for a hovered item instead, so the flag moves to MouseOver and Selected
      // is cleared, which also keeps focus out of it.
      state.MouseOver = Option->state & State_Selected;
      state.Selected = false;
      Painter->fillRect(Option->rect, Q(item.MenuNormal));
      DrawMenuItemBackground(*Painter, Option->rect, state);
      // Check, text and sub-menu arrow in the theme's text colour.
      QStyleOptionMenuItem copy = *menu;
      // Fusion still lays out and draws the item's text, icon and arrow, but from a copy of the
      // option. Each text role gets the theme's colour, since which of them is used depends on the
      // item's state.
      copy.palette.setColor(QPalette::Text, Q(item.GetMenuText(state)));
      copy.palette.setColor(QPalette::ButtonText, Q(item.GetMenuText(state)));
      copy.palette.setColor(QPalette::WindowText, Q(item.GetMenuText(state)));
      copy.palette.setColor(QPalette::HighlightedText, Q(item.GetMenuText(state)));
      // The face is already painted at this point. Transparent backgrounds, and the selected flag
      // taken off below, keep Fusion from painting its own highlight over it.
      copy.palette.setColor(QPalette::Window, Qt::transparent);
      copy.palette.setColor(QPalette::Highlight, Qt::transparent);
      copy.palette.setColor(QPalette::Button, Qt::transparent);
      copy.state &= ~State_Selected;
      // Read from the original option, because the copy loses its check type on the next line and
      // Fusion would otherwise add a second mark.
      const bool checked = menu->checkType != QStyleOptionMenuItem::NotCheckable && menu->checked;
      copy.checkType = QStyleOptionMenuItem::NotCheckable;  // the check is ours
      if (checked) {
        const int size = qMin(Option->rect.height(), 16);
        // The box is at most 16 pixels and centred in height: in an item 22 high it starts 3
        // pixels down.
        const QRect box(Option->rect.left() + 3, Option->rect.top() + (Option->rect.height() - size) / 2, size, size);
        // Items of an exclusive group get the bullet, other checked items the tick.
        DrawMenuCheck(*Painter, box, menu->checkType == QStyleOptionMenuItem::Exclusive,
                      Vcl(item.GetMenuText(state)));
        copy.checked = false;
      }
      QProxyStyle::drawControl(Element, &copy, Painter, Widget);
      return;
    }
    case CE_ToolBar: DrawRebarBackground(*Painter, Option->rect); return;
    case CE_TabBarTabShape: DrawTabItem(*Painter, Option->rect, Option->state & State_Selected); return;
    default: break;
  }
  QProxyStyle::drawControl(Element, Option, Painter, Widget);
}

void ThxStyle::drawComplexControl(ComplexControl Control, const QStyleOptionComplex* Option, QPainter* Painter,
                                  const QWidget* Widget) const {
  if (Control == CC_ScrollBar) {
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(Option);
    if (bar) {
      const ThxThemeState state = StateOf(*Option);
      // Paints one part if the option asks for it. Qt gives a single state for the whole bar, so
      // hover and press are kept just for the active part; otherwise the thumb and both buttons
      // would light up together.
      auto part = [&](SubControl Sub, ThxScrollBarPart Part) {
        if (!(bar->subControls & Sub)) return;
        const QRect r = subControlRect(Control, bar, Sub, Widget);
        ThxThemeState s = state;
        s.MouseOver = s.MouseOver && (bar->activeSubControls & Sub);
        s.MouseDown = s.MouseDown && (bar->activeSubControls & Sub);
        DrawScrollBarPart(*Painter, Part, bar->orientation, r, s);
      };
      // The gutter has to be first, since the thumb is painted on top of it.
      part(SC_ScrollBarGroove, sbpGutter);
      part(SC_ScrollBarSubLine, sbpButtonTopLeft);
      part(SC_ScrollBarAddLine, sbpButtonBottomRight);
      part(SC_ScrollBarSlider, sbpThumb);
      return;
    }
  }
  if (Control == CC_ComboBox) {
    const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(Option);
    if (combo) {
      ThxThemeState state = StateOf(*Option);
      // Overwriting both fields also drops the focus that StateOf folds into Selected, so a closed
      // combo box with focus does not look pressed.
      state.MouseDown = state.Selected = combo->state & State_On;  // the list is dropped down
      const QRect button = subControlRect(Control, combo, SC_ComboBoxArrow, Widget);
      DrawComboBox(*Painter, combo->rect, button, state, combo->editable);
      return;
    }
  }
  QProxyStyle::drawComplexControl(Control, Option, Painter, Widget);
}

QSize ThxStyle::sizeFromContents(ContentsType Type, const QStyleOption* Option, const QSize& Size,
                                 const QWidget* Widget) const {
  QSize size = QProxyStyle::sizeFromContents(Type, Option, Size, Widget);
  if (Type == CT_Menu) size.rheight() += 3;
  return size;
}

TRect TComboBoxStyleHookExt::GetClientRect(const ThxControl* Control) {
  TRect r = Control->ClientRect();
  ThxThemes::AdjustThemedBorderRect(r, sbsCombo, nullptr);
  return r;
}

TRect TComboBoxStyleHookExt::GetButtonRect(const ThxControl* Control) {
  const TRect client = GetClientRect(Control);
  // On a very narrow control the button takes the whole client rectangle instead of running out of
  // it.
  const int width = std::min(GetSystemMetricsForControl(Control, SM_CXVSCROLL), client.Width());
  if (Control->UseRightToLeftAlignment()) return TRect(client.Left, client.Top, client.Left + width, client.Bottom);
  return TRect(client.Right - width, client.Top, client.Right, client.Bottom);
}

void TComboBoxStyleHookExt::DrawCaption(const ThxControl* Control, const std::u16string& Caption, double ScaledPercent,
                                        int ButtonWidth, ThxCanvas& Canvas) {
  // A scale of 1.25 gives an indent of 5. With a client rectangle from 2 to 198 and a button 17
  // wide, the text then runs from 7 to 176.
  const int indent = static_cast<int>(std::trunc(ScaledPercent * 4));
  TRect r = GetClientRect(Control);
  r.Left += indent;
  r.Right -= ButtonWidth + indent;
  constexpr uint32_t flags = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS;
  const int saved = Canvas.SaveDC();
  // The font colour is remembered by hand and put back before the saved state is restored, so the
  // caller's canvas keeps its colour after a disabled caption.
  const TColor colour = Canvas.Font.Color;
  Canvas.Brush.Style = bsClear;
  if (!Control->Enabled()) {
    // The embossed look is two passes: the highlight one pixel down and right, then the shadow
    // colour over it through the same DrawText that paints an enabled caption.
    TRect raised(r.Left + 1, r.Top + 1, r.Right + 1, r.Bottom + 1);
    Canvas.Font.Color = SystemColor(COLOR_BTNHIGHLIGHT);
    Canvas.DrawText(Caption, raised, flags);
    Canvas.Font.Color = SystemColor(COLOR_BTNSHADOW);
  }
  Canvas.DrawText(Caption, r, flags);
  Canvas.Font.Color = colour;
  Canvas.RestoreDC(saved);
}

// Adds nothing to the base hook but a type of its own for menus.
class ThxSysPopupStyleHook : public ThxSysStyleHook {
 public:
  using ThxSysStyleHook::ThxSysStyleHook;
};

void InstallApplicationStyle() {
  ThxCustomStyleEngine::RegisterSysStyleHook(QStringLiteral("QMenu"), [](QWidget* Widget) {
    return std::make_unique<ThxSysPopupStyleHook>(Widget);
  });
  // The cast is null without an application object or with one that is not a QApplication; the
  // hook is then registered but no style is set. QApplication takes ownership of the new style, so
  // nothing here deletes it.
  if (qobject_cast<QApplication*>(QCoreApplication::instance())) QApplication::setStyle(new ThxStyle());
}

void RemoveApplicationStyle() {
  ThxCustomStyleEngine::UnRegisterSysStyleHook(QStringLiteral("QMenu"));
}

}  // namespace zv
