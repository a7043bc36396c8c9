#include "HXctrl.Edit.VCL.h"

#include <QFocusEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cstdlib>

#include "HX.DPIHelper.VCL.h"
#include "HX.ThemeColors.VCL.h"
#include "HX.ThemeColors.h"
#include "HX.Themes.VCL.h"
#include "HX.WinUtils.VCL.h"

namespace zv {

void SetKeyboardShiftState(TShiftState State);

namespace {

TColor VclColor(TAlphaColor Color) { return AlphaColorToColorOrNone(Color); }

}  // namespace

// The Windows edit of the control: keys go through the control's
// WM_KEYDOWN and WM_CHAR first, focus and mouse presses are reported to it.
class ZvEditWidget : public QLineEdit {
 public:
  ZvEditWidget(ThxEdit* Control, QWidget* Parent) : QLineEdit(Parent), FControl(Control) {
    setFrame(false);
    setAttribute(Qt::WA_MacShowFocusRect, false);
  }
  void Detach() { FControl = nullptr; }
  // The focus arrived with the press now being delivered.
  bool FocusFromPress() const { return FFocusFromPress; }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (!FControl) return QLineEdit::keyPressEvent(event);
    const TShiftState shift = QtModifiersToShift(static_cast<int>(event->modifiers()));
    SetKeyboardShiftState(shift);
    const uint16_t vk = QtKeyToVK(event->key(), static_cast<int>(event->modifiers()));
    const bool alt = (shift & platform::ssAlt) != 0;
    if (vk != 0 && FControl->Perform(alt ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, 1) == 0) {
      event->accept();
      return;
    }
    const QString text = event->text();
    if (text.size() == 1 && FControl) {
      const char16_t original = text.at(0).unicode();
      const auto answered = static_cast<char16_t>(FControl->Perform(alt ? WM_SYSCHAR : WM_CHAR, original, 1));
      if (answered == 0) {
        event->accept();
        return;
      }
      if (answered != original) {
        QKeyEvent changed(event->type(), event->key(), event->modifiers(), QString(QChar(answered)),
                          event->isAutoRepeat(), event->count());
        return QLineEdit::keyPressEvent(&changed);
      }
    }
    QLineEdit::keyPressEvent(event);
  }
  void focusInEvent(QFocusEvent* event) override {
    FFocusFromPress = event->reason() == Qt::MouseFocusReason;
    QLineEdit::focusInEvent(event);
    if (FControl) FControl->Perform(WM_SETFOCUS);
  }
  void focusOutEvent(QFocusEvent* event) override {
    QLineEdit::focusOutEvent(event);
    if (FControl) FControl->Perform(WM_KILLFOCUS);
  }
  void mousePressEvent(QMouseEvent* event) override {
    if (FControl && event->button() == Qt::LeftButton)
      FControl->Perform(WM_LBUTTONDOWN, MK_LBUTTON, ClientPoint(event));
    FFocusFromPress = false;
    QLineEdit::mousePressEvent(event);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    QLineEdit::mouseReleaseEvent(event);
    if (FControl && event->button() == Qt::LeftButton) FControl->Perform(WM_LBUTTONUP, 0, ClientPoint(event));
  }
  void paintEvent(QPaintEvent* event) override {
    if (FControl && FControl->HintShowing()) {
      QPainter painter(this);
      ThxCanvas canvas(painter);
      FControl->PaintHint(canvas);
      return;
    }
    QLineEdit::paintEvent(event);
  }

 private:
  LPARAM ClientPoint(QMouseEvent* event) const {
    const QPoint p = mapToParent(event->position().toPoint());
    const TRect inset = FControl->ClientInset();
    return MakeLParamPoint(p.x() - inset.Left, p.y() - inset.Top);
  }

  ThxEdit* FControl;
  bool FFocusFromPress = false;
};

ThxEdit::ThxEdit(ThxComponent* AOwner) : ThxWinControl(AOwner) {
  FEdit = new ZvEditWidget(this, Widget());
  Widget()->setFocusProxy(FEdit);
  SetTabStop(true);
  SetColor(SystemColor(COLOR_WINDOW));
  QObject::connect(FEdit, &QLineEdit::textChanged, [this] { Change(); });
  SetBounds(0, 0, 121, 21);
  FControlState = std::make_unique<ThxControlState>(this);
  ApplyFontAndColors();
  ApplyBorderStyle();
}

ThxEdit::~ThxEdit() {
  Destroying();
  FEdit->Detach();
  QObject::disconnect(FEdit, nullptr, nullptr, nullptr);
}

QLineEdit* ThxEdit::EditWidget() const { return FEdit; }

void ThxEdit::Loaded() {
  ThxWinControl::Loaded();
  ApplyBorderStyle();
}

void ThxEdit::SetEnabled(bool Value) {
  ThxWinControl::SetEnabled(Value);
  FEdit->setEnabled(Value);
}

std::u16string ThxEdit::Text() const { return FEdit->text().toStdU16String(); }

void ThxEdit::SetText(const std::u16string& Value) { FEdit->setText(QString::fromStdU16String(Value)); }

void ThxEdit::SetTextNoChange(const std::u16string& Value) {
  FLastText = Value;
  SetText(Value);
}

void ThxEdit::Change() {
  const std::u16string text = Text();
  const bool changed = text != FLastText;
  FLastText = text;
  Perform(CM_CHANGED, 0, reinterpret_cast<LPARAM>(this));
  if (changed && OnChange) OnChange(this);
}

int ThxEdit::SelStart() const {
  return FEdit->hasSelectedText() ? FEdit->selectionStart() : FEdit->cursorPosition();
}

int ThxEdit::SelLength() const { return FEdit->hasSelectedText() ? FEdit->selectionLength() : 0; }

std::u16string ThxEdit::SelText() const { return FEdit->selectedText().toStdU16String(); }

void ThxEdit::SetSelStart(int Value) { SetSel(Value, Value); }

void ThxEdit::SetSelLength(int Value) {
  const int start = SelStart();
  SetSel(start, start + std::max(Value, 0));
}

void ThxEdit::SetSel(int Start, int End) {
  const int length = static_cast<int>(FEdit->text().size());
  if (Start < 0) {
    FEdit->deselect();
    return;
  }
  if (End < 0 || End > length) End = length;
  Start = std::min(Start, length);
  // The caret stands at End, as after EM_SETSEL.
  FEdit->setSelection(Start, End - Start);
  if (Start == End) FEdit->setCursorPosition(End);
}

void ThxEdit::SelectAll() { FEdit->selectAll(); }

int ThxEdit::CaretPos() const { return FEdit->cursorPosition(); }

void ThxEdit::SetCaretPos(int Value) { FEdit->setCursorPosition(Value); }

int ThxEdit::CharFromPos(const TPoint& P) const {
  const QPoint inEdit = FEdit->mapFromParent(QPoint(P.X + ClientInset().Left, P.Y + ClientInset().Top));
  return FEdit->cursorPositionAt(inEdit);
}

void ThxEdit::SetTextMargins(int ALeft, int ATop, int ARight, int ABottom) {
  FTextMargins = TRect(ALeft, ATop, ARight, ABottom);
  FEdit->setTextMargins(ALeft, ATop, ARight, ABottom);
}

bool ThxEdit::ReadOnly() const { return FEdit->isReadOnly(); }
void ThxEdit::SetReadOnly(bool Value) { FEdit->setReadOnly(Value); }
int ThxEdit::MaxLength() const { return FEdit->maxLength() == 32767 ? 0 : FEdit->maxLength(); }
void ThxEdit::SetMaxLength(int Value) { FEdit->setMaxLength(Value <= 0 ? 32767 : Value); }

void ThxEdit::SetBorderStyle(TBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  ApplyBorderStyle();
}

void ThxEdit::SetTextHint(const std::u16string& Value) {
  if (FTextHint == Value) return;
  FTextHint = Value;
  FEdit->update();
}

double ThxEdit::ScaledPercent() const {
  if (!FScaled || !Parent()) return 1.0;
  return GetControlScaledPercent(Parent());
}

bool ThxEdit::HintShowing() const { return !FTextHint.empty() && FEdit->text().isEmpty() && !Focused(); }

// Our platform has no Windows 5.x themed border to redraw, so applying the
// style is recomputing the ring.
void ThxEdit::ApplyBorderStyle() { UpdateBoundsLow(); }

void ThxEdit::CalcNonClient(TRect& Rect) {
  if (FBorderStyle == bsSingle) ThxThemes::AdjustThemedBorderRect(Rect, sbsEdit, nullptr);
}

void ThxEdit::UpdateBoundsLow() {
  ThxWinControl::UpdateBoundsLow();
  PlaceEditWidget();
}

void ThxEdit::PlaceEditWidget() {
  if (FEdit) FEdit->setGeometry(ToQRect(EditWidgetRect()));
}

void ThxEdit::ApplyFontAndColors() {
  ApplyWidgetFontAndColors(*FEdit, Font(), Color());
}

void ThxEdit::DrawNonClient(ThxCanvas& DC) {
  TRect r(0, 0, Width(), Height());
  DrawNonClient(DC, r);
}

void ThxEdit::DrawNonClient(ThxCanvas& DC, TRect& R) {
  if (FBorderStyle != bsSingle) return;
  ThxThemes::DrawThemedBorders(DC, nullptr, FControlState->CurState(), sbsEdit, R);
  ThxThemes::AdjustThemedBorderRect(R, sbsEdit, nullptr);
}

// The ring is ours in every theme: there is no system edit border to fall back on.
void ThxEdit::PaintNonClient(ThxCanvas& Canvas) {
  if (FBorderStyle != bsNone) DrawNonClient(Canvas);
}

void ThxEdit::PaintHint(ThxCanvas& Canvas) {
  const TRect client(0, 0, ClientWidth(), ClientHeight());
  Canvas.Brush.Style = bsSolid;
  Canvas.Brush.Color = Color();
  Canvas.FillRect(client);
  Canvas.Brush.Style = bsClear;
  TFont font = Font();
  font.Style |= fsItalic;
  font.Color = ThemeColors().ActiveColorItem()->DisableThemeFontColorVCL(Font().Color);
  ThxThemeColorsVCL::FixFont(font);
  Canvas.Font = font;
  TRect r = client;
  Canvas.DrawText(FTextHint, r, DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void ThxEdit::PaintText(ThxCanvas& DC, bool Buffered, bool ShowSelection, bool Active, const TRect* Rect) {
  if (!Buffered) {
    PaintTextContent(DC, ShowSelection, Active);
    return;
  }
  TRect open;
  GetClientOpaqueFreeRect(this, open);
  const TRect area = Rect ? *Rect : open;
  if (area.Width() <= 0 || area.Height() <= 0) return;
  QImage buffer(area.Width(), area.Height(), QImage::Format_ARGB32_Premultiplied);
  {
    ThxCanvas memory(buffer);
    memory.SetWindowOrg(area.Left, area.Top);
    PaintTextContent(memory, ShowSelection, Active);
  }
  const TRect copy = FromQRect(ToQRect(area).intersected(ToQRect(open)));
  if (copy.Width() <= 0 || copy.Height() <= 0) return;
  DC.SaveDC();
  ExcludeOpaqueChildren(this, DC);
  ThxCanvas source(buffer);
  DC.BitBlt(copy.Left, copy.Top, copy.Width(), copy.Height(), &source, copy.Left - area.Left,
            copy.Top - area.Top, SRCCOPY);
  DC.RestoreDC(-1);
}

void ThxEdit::PaintTextContent(ThxCanvas& Canvas, bool ShowSelection, bool Active) {
  const TRect client(0, 0, ClientWidth(), ClientHeight());
  Canvas.SaveDC();
  Canvas.Font = Font();
  Canvas.Brush.Style = bsSolid;
  Canvas.Brush.Color = Color();
  Canvas.FillRect(client);
  const TRect textRect(client.Left + 1, client.Top + 1, client.Right + 1, client.Bottom + 1);
  const std::u16string text = Text();
  const uint32_t format = DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
  TRect r = textRect;
  Canvas.Brush.Style = bsClear;
  Canvas.DrawText(text, r, format);
  if (ShowSelection) {
    const ThxThemeColorItem& item = *ThemeColors().ActiveColorItem();
    const TColor fill = VclColor(Active ? item.SelectorSelection : item.SelectorSelectionInActive);
    const TColor ink =
        VclColor(Active ? item.SelectorSelectionTextColor : item.SelectorSelectionTextInActive);
    const int length = SelLength();
    const int start = std::clamp(SelStart(), 0, static_cast<int>(text.size()));
    const int before = Canvas.TextWidth(text.substr(0, static_cast<size_t>(start)));
    if (length != 0) {
      const std::u16string selected =
          text.substr(static_cast<size_t>(start), static_cast<size_t>(std::abs(length)));
      TRect sel(textRect.Left + before, textRect.Top, textRect.Left + before + Canvas.TextWidth(selected),
                textRect.Bottom);
      Canvas.Brush.Style = bsSolid;
      Canvas.Brush.Color = fill;
      Canvas.FillRect(sel);
      Canvas.Brush.Style = bsClear;
      Canvas.Font.Color = ink;
      Canvas.DrawText(selected, sel, format);
    } else if (Active) {
      Canvas.Brush.Style = bsSolid;
      Canvas.Brush.Color = 0x000000;
      Canvas.FillRect(
          TRect(textRect.Left + before, textRect.Top, textRect.Left + before + 1, textRect.Bottom));
    }
  }
  Canvas.RestoreDC(-1);
}

void ThxEdit::KeyPress(char16_t& Key) {
  ThxWinControl::KeyPress(Key);
  if (Key == 13 || Key == 27) Key = 0;
}

void ThxEdit::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETDLGCODE:
      // Letters are text here, not accelerators; Enter and Escape stay dialog keys.
      Message.Result = DLGC_WANTCHARS | DLGC_WANTARROWS;
      return;
    case WM_CHAR:
    case WM_SYSCHAR: {
      // The key as it leaves the handlers: 0 when swallowed.
      char16_t key = static_cast<char16_t>(Message.WParam);
      KeyPress(key);
      Message.Result = key;
      return;
    }
    case WM_SETFOCUS:
      ThxWinControl::WndProc(Message);
      if (FAutoSelectAll) SelectAll();
      FEdit->update();  // the hint goes
      return;
    case WM_KILLFOCUS:
      ThxWinControl::WndProc(Message);
      FEdit->update();  // the hint may come back
      return;
    case WM_LBUTTONDOWN:
      FMouseDownFocus = !Focused() || FEdit->FocusFromPress();
      ThxWinControl::WndProc(Message);
      return;
    case WM_LBUTTONUP:
      ThxWinControl::WndProc(Message);
      if (FMouseDownFocus && FAutoSelectAll && SelLength() == 0) SelectAll();
      FMouseDownFocus = false;
      return;
    case CM_FONTCHANGED:
    case CM_COLORCHANGED:
    case CM_PARENTFONTCHANGED:
    case CM_PARENTCOLORCHANGED:
      ThxWinControl::WndProc(Message);
      ApplyFontAndColors();
      return;
    case CM_ENABLEDCHANGED:
      ThxWinControl::WndProc(Message);
      FEdit->setEnabled(Enabled());
      return;
    case WM_HX_THEMEREFRESH:
      ThxWinControl::WndProc(Message);
      ApplyBorderStyle();
      Invalidate();
      return;
    default:
      ThxWinControl::WndProc(Message);
  }
}

}  // namespace zv
