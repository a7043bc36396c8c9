// Composes formatted text in code, like a writer with a pen: attributes are
// switched on and off and each piece of text or new paragraph takes the
// attributes current at that moment. The result is the text data itself,
// its RTF or its plain text.
//
// Character operations change the current text attributes only. Paragraph
// operations change the current paragraph attributes and the last
// paragraph's too, so that an alignment given after the text still applies
// to it. Each "Reset" returns one attribute to its default, so the text
// follows the default (a template style, say) instead of an explicit value.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "HX.AdvEditAttributes.h"
#include "HX.AdvEditTextData.h"
#include "HX.DPIHelper.h"

namespace zv {

class TaeTextBuilder {
 public:
  // Both arguments stay the caller's; without them the text model's
  // built-in defaults apply.
  explicit TaeTextBuilder(const TaeTextAttributes* DefaultTextAttributes = nullptr,
                          const TaeParagraphAttributes* DefaultParagraphAttributes = nullptr);
  TaeTextBuilder(const TaeTextBuilder&) = delete;
  TaeTextBuilder& operator=(const TaeTextBuilder&) = delete;

  void Clear();
  void ResetTextAttributes();
  void ResetParagraphAttributes();
  void ResetAllAttributes();

  // The text, with one empty paragraph of the current attributes when
  // nothing was added. The builder keeps it: take a clone to keep it longer.
  TaeTextData& TextData();
  std::u16string RTF();
  // Text that does not parse as RTF leaves the text data empty.
  void SetRTF(const std::u16string& Value);
  // Plain text: paragraphs end in CR LF, trailing white space dropped.
  std::u16string Text() const;

  void AddText(const std::u16string& Text);
  void AddTag(const std::u16string& TagCaption, const std::u16string& TagGUID);
  void NewLine();

  void FontName(const std::u16string& Name);
  void FontNameReset();
  void Size(int32_t PointSize);
  void SizeReset();
  void Color(TColor Value);
  void ColorReset();
  void BackgroundColor(TColor Value);
  void BackgroundColorReset();
  void Alpha(uint8_t Value);
  void AlphaReset();
  void BoldOn();
  void BoldOff();
  void BoldReset();
  void ItalicOn();
  void ItalicOff();
  void ItalicReset();
  void UnderlineOn();
  void UnderlineOff();
  void UnderlineReset();
  void StrikeThroughOn();
  void StrikeThroughOff();
  void StrikeThroughReset();
  void SuperscriptOn();
  void SuperscriptOff();
  void SuperscriptReset();
  void SubscriptOn();
  void SubscriptOff();
  void SubscriptReset();
  void StrokeOn();
  void StrokeOff();
  void StrokeOnReset();
  void StrokeColor(TColor Value);
  void StrokeColorReset();
  void StrokeAlpha(uint8_t Value);
  void StrokeAlphaReset();
  // Pixels for that DPI helper; the text model keeps a factor of the text height.
  void StrokeWidth(const IhxDPIHelper& DPIHelper, float Width);
  void StrokeWidthReset();
  void StrokeJoin(TaeStrokeJoin Join);
  void StrokeJoinReset();
  void StrokePosition(TaeStrokePosition Position);
  void StrokePositionReset();
  void ShadowOn();
  void ShadowOff();
  void ShadowOnReset();
  void ShadowColor(TColor Value);
  void ShadowColorReset();
  void ShadowAlpha(uint8_t Value);
  void ShadowAlphaReset();
  void ShadowRadius(const IhxDPIHelper& DPIHelper, uint8_t Radius);
  void ShadowRadiusReset();
  void ShadowAngle(int32_t Angle);
  void ShadowAngleReset();
  void ShadowOffset(const IhxDPIHelper& DPIHelper, int32_t Offset);
  void ShadowOffsetReset();
  void StrokeProperties(const IhxDPIHelper& DPIHelper, bool On, TColor Color, uint8_t Alpha, float Width,
                        TaeStrokeJoin Join, TaeStrokePosition Position);
  void StrokePropertiesReset();
  void ShadowProperties(const IhxDPIHelper& DPIHelper, bool On, TColor Color, uint8_t Alpha, uint8_t Radius,
                        int32_t Angle, int32_t Offset);
  void ShadowPropertiesReset();

  void Alignment(TaeParagraphAlignment Value);
  void AlignmentReset();
  void ParaHiddenWYSIWYG(bool Hidden);
  void ParaHiddenWYSIWYGReset();
  void ParaMarginLeft(double Value);
  void ParaMarginLeftReset();
  void ParaMarginTop(double Value);
  void ParaMarginTopReset();
  void ParaMarginRight(double Value);
  void ParaMarginRightReset();
  void ParaMarginBottom(double Value);
  void ParaMarginBottomReset();
  void ParaMargins(const TaeRectF& Rect);
  void ParaMarginsReset();
  void ListLevel(int32_t Value);
  void ListLevelReset();
  void ListBulletType(TaeListBulletType Value);
  void ListBulletTypeReset();
  void ListBulletText(const std::u16string& Value);
  void ListBulletTextReset();
  void ListBulletTextIndent(int32_t Value);
  void ListBulletTextIndentReset();
  // Never below level 0.
  void ListLevelInc();
  void ListLevelDec();
  // On the current text and paragraph attributes and the last paragraph.
  void TemplateStyleNo(int32_t TemplateStyleNo);

  const TaeTextAttributes& CurrentTextAttributes() const { return *FCurrentTextAttributes; }
  const TaeParagraphAttributes& CurrentParagraphAttributes() const { return *FCurrentParagraphAttributes; }

 private:
  void EnsureParagraph();
  TaeParagraphAttributes* LastParagraphAttributes();
  // Applies a paragraph change to the current attributes and the last paragraph's.
  template <typename F>
  void Para(F change) {
    change(*FCurrentParagraphAttributes);
    if (auto* last = LastParagraphAttributes()) change(*last);
  }

  std::unique_ptr<TaeTextData> FTextData;
  std::unique_ptr<TaeTextAttributes> FDefaultTextAttributes;
  std::unique_ptr<TaeParagraphAttributes> FDefaultParagraphAttributes;
  std::unique_ptr<TaeTextAttributes> FCurrentTextAttributes;
  std::unique_ptr<TaeParagraphAttributes> FCurrentParagraphAttributes;
};

}  // namespace zv
