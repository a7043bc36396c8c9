/*
 * Converts a text engine document into the runs, height and plain text of a report item. The RTF
 * entry only parses into a temporary document and hands it to the main one, which formats, copies
 * what each piece needs and lets the formatter go. The item's rectangle must have its width before
 * loading, since lines are broken to it.
 */
#include "ZV.ReportRichText.h"

#include "HX.AdvEditAttributes.h"
#include "HX.AdvEditFormat.h"
#include "HX.AdvEditFormattedItem.h"
#include "HX.AdvEditTextData.h"
#include "HX.DPIHelper.h"

namespace zv {

void LoadReportRichText(ThxReportItem& Item, TaeTextData& Text, const std::optional<QFont>& ForcedFont) {
  IhxDPIHelperPtr dpi = ThxDPIHelper::Create();
  // At 72 dots an inch one dot is one point, so the formatter's bounds and origins go into the
  // item unscaled.
  dpi->SetDPI(72);
  TaeTextFormatterWin formatter(dpi);
  formatter.Format(Text, float(Item.Rect.width()));
  Item.Runs.clear();
  double bottom = 0;
  for (const IaeFormattedItemPtr& formatted : formatter.GetAllFormattedItems()) {
    if (!formatted || formatted->GetIsLineBreak() || formatted->GetInvisible()) continue;
    const ThxRectF bounds = formatted->GetLayoutBounds();
    // Taken before the test for empty text, so a visible piece without text still counts towards
    // the height.
    bottom = std::max(bottom, double(bounds.Bottom));
    if (formatted->GetText().empty()) continue;
    const TaeTextAttributes* attributes = formatted->GetRenderAttributes();
    // The render attributes win; the piece's own are the fallback. With neither, the run keeps the
    // default font and black.
    if (!attributes) attributes = formatted->GetAttributes();
    ThxReportTextRun run;
    run.Text = formatted->GetText();
    if (attributes) {
      run.Font.setFamily(QString::fromStdU16String(attributes->Font()));
      // Qt refuses point sizes of zero or less, hence the floor of 1.
      run.Font.setPointSizeF(std::max(1.0f, attributes->Size()));
      run.Font.setBold(attributes->IsBold());
      run.Font.setItalic(attributes->IsItalic());
      run.Font.setUnderline(attributes->IsUnderline());
      run.Font.setStrikeOut(attributes->IsStrikethrough());
      // Red sits in the low byte and blue in the third: 0x0000FF gives QColor(255, 0, 0).
      const TColor color = attributes->Color();
      if (!attributes->UsingDefColor() && color != 0xFFFFFF)
        run.Color = QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
    }
    // Must follow the attributes, as it replaces the family and size they set and leaves bold,
    // italic, underline and strikeout alone.
    if (ForcedFont) {
      run.Font.setFamily(ForcedFont->family());
      run.Font.setPointSizeF(ForcedFont->pointSizeF());
    }
    const ThxPointF origin = formatted->GetLayoutOrigin();
    run.Position = QPointF(origin.X, origin.Y);
    Item.Runs.push_back(std::move(run));
  }
  Item.RichHeight = bottom;
  Item.PlainText = Text.TextPlain();
}

void LoadReportRichTextRTF(ThxReportItem& Item, const std::u16string& RTF,
                           const std::optional<QFont>& ForcedFont) {
  TaeTextData text;
  text.SetRTF(RTF);
  LoadReportRichText(Item, text, ForcedFont);
}

}  // namespace zv
