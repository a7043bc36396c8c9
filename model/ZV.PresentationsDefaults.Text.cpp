// The texts the program writes into its copyright, next-slide, nursery and
// message-alert elements.
#include "HX.AdvEditRTF.h"
#include "HX.AdvEditTextBuilder.h"
#include "ZV.PresentationsDefaults.h"
#include "ZV.SlideElementText.h"

namespace zv {

namespace {

constexpr int32_t kCopyrightStyle = 103;
constexpr int32_t kNextSlideStyle = 400;
// FillElement in the theme texts writes 500 and 600 as literals for its nursery and message
// samples, so a change to either number has to be made there too.
constexpr int32_t kNurseryAlertStyle = 500;
constexpr int32_t kMessageAlertStyle = 600;

// What follows every new text: its styles apply again, the element's
// defaults for its template style whatever their revision, and a new
// preparation.
void TextStyleChanged(ThxSlideElement* Element, ThxTextResource& Resource, int32_t TextStyle) {
  // The resource is refreshed before the null check, so a call without an element still renews its
  // text styles and skips just the element's own two steps.
  Resource.InvalidateTextStyles();
  if (!Element) return;
  Element->UpdateTextStyleDefaults(TextStyle, false);
  Element->UnPrepared();
}

void SetStyledRun(ThxSlideElement* Element, ThxTextResource* Resource, const std::u16string& Text,
                  int32_t TextStyle) {
  // Without a resource the element stays untouched as well: no defaults are updated and no new
  // preparation is asked for.
  if (!Resource) return;
  TaeTextBuilder builder;
  builder.TemplateStyleNo(TextStyle);
  builder.AddText(Text);
  Resource->SetTextFromBuilder(builder);
  TextStyleChanged(Element, *Resource, TextStyle);
}

}  // namespace

bool SetCopyrightText(ThxSlideElement* Element, ThxTextResource* Resource, const std::u16string& Title,
                      const std::u16string& LicenseInfo, const std::u16string& Copyright,
                      const std::u16string& Author) {
  if (!Resource) return false;
  const bool hasText = !Title.empty() && !Copyright.empty();
  if (hasText) {
    std::u16string line = Title;
    if (!Author.empty()) line += u" - " + Author;
    if (!LicenseInfo.empty()) line += u"; " + LicenseInfo;
    TaeTextBuilder builder;
    builder.TemplateStyleNo(kCopyrightStyle);
    builder.AddText(line);
    builder.NewLine();
    builder.AddText(Copyright);
    Resource->SetTextFromBuilder(builder);
  } else {
    Resource->SetPlainText(std::u16string());
  }
  TextStyleChanged(Element, *Resource, kCopyrightStyle);
  return hasText;
}

void SetNextSlideText(ThxSlideElement* Element, ThxTextResource* Resource, const std::u16string& Text) {
  SetStyledRun(Element, Resource, Text, kNextSlideStyle);
}

void SetNurseryAlertText(ThxSlideElement* Element, ThxTextResource* Resource, const std::u16string& Text) {
  SetStyledRun(Element, Resource, Text, kNurseryAlertStyle);
}

void SetMessageAlertText(ThxSlideElement* Element, ThxTextResource* Resource, const std::u16string& RTF,
                         TaeParagraphAlignment Alignment, TaeTextScrollType Scrolling) {
  if (!Resource) return;
  TaeTextData text;
  TaeRTFParser parser;
  parser.RTFToTextData(RTF, &text, nullptr, nullptr);
  // Merging comes before the loop, so the style and alignment go to the paragraphs that remain.
  text.MergeAllParagraphsToSingleLine();
  for (int32_t i = 0; i < text.ParagraphCount(); ++i) {
    TaeRawParagraph& paragraph = text.Paragraph(i);
    paragraph.ParagraphAttributes().SetTemplateStyle(kMessageAlertStyle);
    // Replaces the alignment the paragraph brought from the RTF; the caller's choice wins.
    paragraph.ParagraphAttributes().SetAlignment(Alignment);
  }
  if (Element) Element->SetTextScrolling(Scrolling);
  Resource->SetTextFromTextData(text);
  TextStyleChanged(Element, *Resource, kMessageAlertStyle);
}

}  // namespace zv
