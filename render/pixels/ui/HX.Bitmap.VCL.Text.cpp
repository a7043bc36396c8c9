// Text on canvases: shortening with "..." and the font recall.
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QString>

#include "HX.Bitmap.VCL.h"

namespace zv {

namespace {

QString ToQString(const std::u16string& text) {
  return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

// Whole characters: a surrogate pair counts as one.
size_t CharacterCount(const std::u16string& text) {
  // The inner step skips the low half of a valid pair. "a" followed by one pair has three units
  // and counts as 2; a lone half counts as one character.
  size_t n = 0;
  for (size_t i = 0; i < text.size(); ++i, ++n)
    if (i + 1 < text.size() && (text[i] & 0xFC00) == 0xD800 && (text[i + 1] & 0xFC00) == 0xDC00) ++i;
  return n;
}

// The text must not be empty. For a surrogate pair the low half goes first and the shared pop_back
// then takes the high half, so no half is left behind.
void RemoveLastCharacter(std::u16string& text) {
  if (text.size() >= 2 && (text.back() & 0xFC00) == 0xDC00 && (text[text.size() - 2] & 0xFC00) == 0xD800)
    text.pop_back();
  text.pop_back();
}

}  // namespace

// Trailing blanks and control characters go first, then whole characters until the text and the
// dots fit. One character is kept whatever the width, so the result can be wider than MaxWidth,
// and a text trimmed to one character or none gets no dots.
std::u16string EllipsisText(const std::u16string& Text, const QFont& Font, int MaxWidth) {
  const QFontMetricsF metrics(Font);
  auto width = [&](const std::u16string& s) { return metrics.horizontalAdvance(ToQString(s)); };
  std::u16string result = Text;
  while (!result.empty() && result.back() <= u' ') result.pop_back();
  if (width(result) <= MaxWidth || CharacterCount(result) <= 1) return result;
  const double dots = width(u"...");
  while (MaxWidth < width(result) + dots && CharacterCount(result) > 1) RemoveLastCharacter(result);
  return result + u"...";
}

void EllipsisText(const std::u16string& Text, QPainter& Canvas, int MaxWidth, std::u16string& Result) {
  Result = EllipsisText(Text, Canvas.font(), MaxWidth);
}

TFontRecall::TFontRecall(QPainter& DC)
    : FDC(DC), FFont(std::make_unique<QFont>(DC.font())), FTextColor(DC.pen().color().rgba()) {}

// Puts back the font and the pen colour. The pen's width and style stay as they are at this
// moment, and the painter must still exist.
TFontRecall::~TFontRecall() {
  FDC.setFont(*FFont);
  QPen pen = FDC.pen();
  pen.setColor(QColor::fromRgba(FTextColor));
  FDC.setPen(pen);
}

std::unique_ptr<TFontRecall> RecallDCFont(QPainter& DC) { return std::make_unique<TFontRecall>(DC); }

}  // namespace zv
