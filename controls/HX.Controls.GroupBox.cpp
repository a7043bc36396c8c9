/*
 * Draws a captioned frame in the active theme's colours and keeps aligned children inside it. A
 * paint request enters at PaintWindow, which lays down the parent's background if asked to and
 * then calls Paint for the frame and caption. AdjustClientRect gives children the room that these
 * two leave.
 */
#include "HX.Controls.GroupBox.h"

#include "HX.ThemeColors.h"
#include "HX.WinUtils.VCL.h"

namespace zv {

TGroupBox::TGroupBox(ThxComponent* AOwner) : ThxWinControl(AOwner) { SetBounds(0, 0, 185, 105); }

void TGroupBox::SetCaption(const std::u16string& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  Invalidate();
}

void TGroupBox::AdjustClientRect(TRect& Rect) const {
  ThxWinControl::AdjustClientRect(Rect);
  // Font height is negative when it counts character height, as in the VCL: -12 gives 16, so a
  // rectangle of 0,0 to 185,105 becomes 2,16 to 183,103.
  const int captionHeight = -Font().Height + 4;
  Rect = TRect(Rect.Left + 2, Rect.Top + captionHeight, Rect.Right - 2, Rect.Bottom - 2);
}

void TGroupBox::PaintWindow(ThxCanvas& Canvas) {
  if (FParentBackground) PaintParentBackground(this, Canvas, true);
  Paint(Canvas);
}

void TGroupBox::Paint(ThxCanvas& Canvas) {
  const ThxThemeColorItem& item = *ThemeColors().ActiveColorItem();
  ThxThemeState enabled;
  enabled.Enabled = Enabled();
  Canvas.Font = Font();
  if (FStyleElements & seFont) Canvas.Font.Color = AlphaColorToColorOrNone(item.GetTextColor(enabled));
  const int textHeight = Canvas.TextHeight(u"0");
  const TRect client = ClientRect();
  // The top line runs at half the text height, so it meets the caption at its middle.
  const TRect frame(client.Left, client.Top + textHeight / 2, client.Right, client.Bottom);
  Canvas.Brush.Style = bsSolid;
  Canvas.Brush.Color = AlphaColorToColorOrNone(item.Border);
  Canvas.FrameRect(frame);
  if (FCaption.empty()) return;
  TRect text(client.Left + 8, client.Top, client.Right - 8, client.Top + textHeight);
  TRect measured = text;
  Canvas.DrawText(FCaption, measured, DT_CALCRECT | DT_SINGLELINE);
  // The caption breaks the top edge.
  Canvas.Brush.Color = Color();
  Canvas.FillRect(TRect(measured.Left - 2, frame.Top, std::min(text.Right, measured.Right + 2), frame.Top + 1));
  Canvas.Brush.Style = bsClear;
  Canvas.DrawText(FCaption, text, DT_SINGLELINE | DT_LEFT | DT_END_ELLIPSIS);
}

}  // namespace zv
