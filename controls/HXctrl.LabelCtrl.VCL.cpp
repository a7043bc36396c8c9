#include "HXctrl.LabelCtrl.VCL.h"

#include <QImage>

#include "HX.ThemeColors.h"
#include "HX.Themes.VCL.h"
#include "HX.WinUtils.VCL.h"

namespace zv {

namespace {

// Above this a digit run cannot name a character; accumulating stops there
// so a long run cannot overflow.
constexpr uint32_t MaxCodePoint = 0x10FFFF;

void AppendCodePoint(std::u16string& Out, uint32_t Code) {
  if (Code > 0xFFFF) {
    Code -= 0x10000;
    Out.push_back(static_cast<char16_t>(0xD800 + (Code >> 10)));
    Out.push_back(static_cast<char16_t>(0xDC00 + (Code & 0x3FF)));
  } else {
    Out.push_back(static_cast<char16_t>(Code));
  }
}

bool IsDigit(char16_t C) { return C >= u'0' && C <= u'9'; }

// The size a text takes in a font, lines split at line breaks.
TRect MeasureText(const TFont& Font, const std::u16string& Text, uint32_t Flags = DT_NOPREFIX) {
  QImage probe(1, 1, QImage::Format_ARGB32_Premultiplied);
  ThxCanvas canvas(probe);
  canvas.Font = Font;
  TRect r(0, 0, 0, 0);
  canvas.DrawText(Text.empty() ? u" " : Text, r, DT_CALCRECT | Flags);
  if (Text.empty()) r.Right = r.Left;
  return r;
}

}  // namespace

std::u16string ConvertCaptionNumbers(const std::u16string& Caption) {
  std::u16string out;
  out.reserve(Caption.size());
  const size_t n = Caption.size();
  for (size_t i = 0; i < n; ++i) {
    const char16_t c = Caption[i];
    if (c != u'#') {
      out.push_back(c);
      continue;
    }
    if (i + 1 >= n) break;  // a number sign at the very end is dropped
    if (Caption[i + 1] == u'#') {
      out.push_back(u'#');
      ++i;
      continue;
    }
    if (!IsDigit(Caption[i + 1])) {
      ++i;  // the sign and the character after it are dropped
      continue;
    }
    uint32_t code = 0;
    bool valid = true;
    size_t j = i + 1;
    for (; j < n && IsDigit(Caption[j]); ++j) {
      if (valid) code = code * 10 + (Caption[j] - u'0');
      if (code > MaxCodePoint) valid = false;
    }
    i = j - 1;
    if (valid && (code < 0xD800 || code > 0xDFFF)) AppendCodePoint(out, code);
  }
  return out;
}

// ---------------------------------------------------------------------------
// ThxLabel

ThxLabel::ThxLabel(ThxComponent* AOwner) : ThxControl(AOwner) { SetBounds(0, 0, 65, 17); }

void ThxLabel::SetCaption(const std::u16string& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  ShowText();
}

void ThxLabel::SetConvertNumbers(bool Value) {
  if (FConvertNumbers == Value) return;
  FConvertNumbers = Value;
  ShowText();
}

void ThxLabel::ShowText() {
  FText = FConvertNumbers ? ConvertCaptionNumbers(FCaption) : FCaption;
  AdjustBounds();
  Invalidate();
}

void ThxLabel::SetAutoSize(bool Value) {
  if (FAutoSizeOn == Value) return;
  FAutoSizeOn = Value;
  AdjustBounds();
}

void ThxLabel::AdjustBounds() {
  if (!FAutoSizeOn || InState(csLoading) || FAdjusting) return;
  FAdjusting = true;
  const TRect r = MeasureText(Font(), FText, TextFlags());
  SetBounds(Left(), Top(), r.Width(), r.Height());
  FAdjusting = false;
}

uint32_t ThxLabel::TextFlags() const { return FShowAccelChar ? 0 : DT_NOPREFIX; }

void ThxLabel::SetShowAccelChar(bool Value) {
  if (FShowAccelChar == Value) return;
  FShowAccelChar = Value;
  AdjustBounds();
  Invalidate();
}

void ThxLabel::SetFocusControl(ThxWinControl* Value) {
  if (FFocusControl == Value) return;
  if (FFocusControl) FFocusControl->RemoveFreeNotification(this);
  FFocusControl = Value;
  if (Value) Value->FreeNotification(this);
}

void ThxLabel::Notification(ThxComponent* AComponent, TOperation Operation) {
  ThxControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FFocusControl) FFocusControl = nullptr;
}

void ThxLabel::Resize() {
  ThxControl::Resize();
  AdjustBounds();
}

void ThxLabel::WndProc(TMessage& Message) {
  if (Message.Msg == CM_DIALOGCHAR && FFocusControl && Enabled() && FShowAccelChar &&
      IsAccel(static_cast<char16_t>(Message.WParam), FText) && FFocusControl->CanFocus()) {
    FFocusControl->SetFocus();
    Message.Result = 1;
    return;
  }
  ThxControl::WndProc(Message);
  if (Message.Msg == CM_FONTCHANGED) AdjustBounds();
}

void ThxLabel::Paint(ThxCanvas& Canvas) {
  TRect r = ClientRect();
  if (!FTransparent) {
    Canvas.Brush.Style = bsSolid;
    Canvas.Brush.Color = Color();
    Canvas.FillRect(r);
  }
  Canvas.Brush.Style = bsClear;
  Canvas.Font = Font();
  // The default black text would vanish on the dark theme's panels: it
  // takes the theme's window text there (a colour of the label's own stays).
  if (Canvas.Font.Color == 0x000000 && VisualThemesOn())
    if (const ThxThemeColorItem* item = ThemeColors().ActiveColorItem(); item && item->InterfaceColor == icDark)
      Canvas.Font.Color = AlphaColorToColorOrNone(item->WindowText);
  Canvas.DrawText(FText, r, TextFlags() | DT_LEFT | DT_TOP);
}

// ---------------------------------------------------------------------------
// ThxStaticText

ThxStaticText::ThxStaticText(ThxComponent* AOwner) : ThxWinControl(AOwner) { SetBounds(0, 0, 65, 17); }

void ThxStaticText::SetCaption(const std::u16string& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  AdjustBounds();
  Invalidate();
}

void ThxStaticText::SetAutoSize(bool Value) {
  if (FAutoSizeOn == Value) return;
  FAutoSizeOn = Value;
  AdjustBounds();
}

void ThxStaticText::AdjustBounds() {
  if (!FAutoSizeOn || InState(csLoading) || FAdjusting) return;
  FAdjusting = true;
  const TRect r = MeasureText(Font(), FCaption);
  SetBounds(Left(), Top(), r.Width(), r.Height());
  FAdjusting = false;
}

void ThxStaticText::Resize() {
  ThxWinControl::Resize();
  // Switching AutoSize off and on sizes the window to its text again.
  if (FAutoSizeOn) {
    SetAutoSize(false);
    SetAutoSize(true);
  }
}

void ThxStaticText::WndProc(TMessage& Message) {
  ThxWinControl::WndProc(Message);
  if (Message.Msg == CM_FONTCHANGED) AdjustBounds();
}

void ThxStaticText::PaintWindow(ThxCanvas& Canvas) {
  ThxWinControl::PaintWindow(Canvas);
  TRect r = ClientRect();
  Canvas.Brush.Style = bsClear;
  Canvas.Font = Font();
  Canvas.DrawText(FCaption, r, DT_LEFT | DT_TOP);
}

}  // namespace zv
