/*
 * Measures and wraps text by handing the shared word-wrap routines a width function built from the
 * window font's Qt metrics. Each procedure builds its own function, so nothing is kept between
 * calls.
 */
#include "HX.WordWrapUtils.VCL.h"

#include <QFontMetrics>
#include <QString>

namespace zv {

namespace {

// Widths as ThxCanvas::TextWidth gives them for the font.
ThxTextWidthFunc CanvasWidths(const TFont& Font) {
  return [metrics = QFontMetrics(Font.ToQFont())](const std::u16string& Text) {
    return double(metrics.horizontalAdvance(QString::fromStdU16String(Text)));
  };
}

}  // namespace

void GetWordWidthCodesVCL(std::u16string_view Text, const TFont& Font, ThxWordWidthCodes& Codes) {
  GetWordWidthCodesCached(Text, CanvasWidths(Font), nullptr, Codes);
}

int32_t GetTextLineCountAndWidthVCL(std::u16string_view Text, const TFont& Font, int32_t& LineCount,
                                    int32_t& Width) {
  int32_t measured = 0;
  GetTextLineCountAndWidth(Text, CanvasWidths(Font), LineCount, measured);
  // Width only grows: with 120 passed in and 95 measured it stays 120.
  if (measured > Width) Width = measured;
  return Width;
}

void WrapTextToWidthVCL(std::u16string_view Text, const TFont& Font, int32_t Width, std::u16string& Result) {
  WrapTextToWidth(Text, CanvasWidths(Font), Result, Width);
}

}  // namespace zv
