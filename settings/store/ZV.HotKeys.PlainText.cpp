#include "HX.AdvEditTextData.h"
#include "HX.AdvEditTextUtils.h"
#include "HX.Strings.h"
#include "ZV.HotKeys.h"

namespace zv {

std::u16string TextDataToPlainText(const TaeTextData& TextData, int TemplateStyle, bool Exclude) {
  std::u16string text;
  for (int32_t i = 0; i < TextData.ParagraphCount(); ++i) {
    const TaeRawParagraph& paragraph = TextData.Paragraph(i);
    if (TemplateStyle != -1) {
      const bool same = paragraph.ReadParagraphAttributes().TemplateStyle() == TemplateStyle;
      if (same == Exclude) continue;
    }
    text += Trim(TextToPlainText(paragraph.TextNoObjs())) + u"\r\n";
  }
  return Trim(text);
}

}  // namespace zv
