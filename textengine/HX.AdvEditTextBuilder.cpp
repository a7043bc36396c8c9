/*
 * Collects text into one text data object while holding two sets of attributes: defaults fixed at
 * construction and current ones that the setters change. Text, tags and new paragraphs are handed
 * the current sets when they are added, so a character setter has to be called before the text it
 * is meant for. Paragraph setters go through Para, which makes the same change on the current set
 * and on the last paragraph. The text may hold no paragraph at all after a clear or a failed load;
 * the adding methods and TextData create one when it is needed.
 */
#include "HX.AdvEditTextBuilder.h"

#include "HX.AdvEditRTF.h"

namespace zv {

TaeTextBuilder::TaeTextBuilder(const TaeTextAttributes* DefaultTextAttributes,
                               const TaeParagraphAttributes* DefaultParagraphAttributes)
    : FTextData(std::make_unique<TaeTextData>()),
      FDefaultTextAttributes(std::make_unique<TaeTextAttributes>(DefaultTextAttributes)),
      FDefaultParagraphAttributes(std::make_unique<TaeParagraphAttributes>()) {
  // Without given paragraph defaults the fresh object made above is used as it is.
  if (DefaultParagraphAttributes) {
    FDefaultParagraphAttributes->AssignAsDefaults(*DefaultParagraphAttributes);
    FDefaultParagraphAttributes->SetAllDefaults(false, false);
  }
  // Last, because the current attributes are copied from the defaults set up above; until this has
  // run both current pointers are null and no setter may be called.
  ResetAllAttributes();
}

// Leaves no paragraph behind: the next AddText, AddTag or TextData makes one, from the default
// attributes unless a setter changes them first.
void TaeTextBuilder::Clear() {
  ResetAllAttributes();
  FTextData->Clear();
}

// The current set is a copy, so setters do not touch the defaults and a reset can be repeated. The
// old object is freed here, which ends references got earlier from CurrentTextAttributes().
void TaeTextBuilder::ResetTextAttributes() { FCurrentTextAttributes = FDefaultTextAttributes->Clone(); }

void TaeTextBuilder::ResetParagraphAttributes() {
  FCurrentParagraphAttributes = std::make_unique<TaeParagraphAttributes>();
  FCurrentParagraphAttributes->Assign(*FDefaultParagraphAttributes);
}

void TaeTextBuilder::ResetAllAttributes() {
  ResetTextAttributes();
  ResetParagraphAttributes();
}

TaeTextData& TaeTextBuilder::TextData() {
  EnsureParagraph();
  return *FTextData;
}

std::u16string TaeTextBuilder::RTF() {
  TaeRTFParser parser;
  return parser.TextDataToRTF(TextData());
}

namespace {

// The RTF reader takes any text as plain paragraphs; RTF starts with its header group.
bool StartsAsRTF(const std::u16string& Value) {
  // Leading blanks, tabs and line ends are skipped. A text shorter than the mark compares unequal,
  // and so does an empty one, since comparing from the very end of a string is allowed.
  size_t i = 0;
  while (i < Value.size() && (Value[i] == u' ' || Value[i] == u'\t' || Value[i] == u'\r' || Value[i] == u'\n')) ++i;
  return Value.compare(i, 5, u"{\\rtf") == 0;
}

}  // namespace

// A value that fails the test or the parse clears what was built before. The current attributes
// are not touched, so text added next takes them and not those of the RTF.
void TaeTextBuilder::SetRTF(const std::u16string& Value) {
  TaeRTFParser parser;
  if (!StartsAsRTF(Value) || !parser.RTFToTextData(Value, FTextData.get(), nullptr, nullptr)) FTextData->Clear();
}

// Unlike TextData and RTF this creates no paragraph, so asking for the plain text leaves an empty
// builder empty.
std::u16string TaeTextBuilder::Text() const { return FTextData->TextPlain(); }

void TaeTextBuilder::EnsureParagraph() {
  if (FTextData->ParagraphCount() == 0) NewLine();
}

// Null while there is no paragraph. The pointer leads into the text data itself, so a change
// through it shows in text already added.
TaeParagraphAttributes* TaeTextBuilder::LastParagraphAttributes() {
  const int32_t count = FTextData->ParagraphCount();
  return count == 0 ? nullptr : &FTextData->Paragraph(count - 1).ParagraphAttributes();
}

// Line breaks in the text open further paragraphs, which take their paragraph attributes from the
// paragraph already there and not from the current set.
void TaeTextBuilder::AddText(const std::u16string& Text) {
  EnsureParagraph();
  FTextData->AppendText(Text, FCurrentTextAttributes.get());
}

// The caption becomes one immutable span with a placeholder at both ends, so Name takes 6
// characters of the text.
void TaeTextBuilder::AddTag(const std::u16string& TagCaption, const std::u16string& TagGUID) {
  EnsureParagraph();
  FTextData->AppendImmutable(TaeTextRunImmutableType::itTagText, TagCaption, TagGUID, FCurrentTextAttributes.get());
}

// The index equals the count, so the paragraph goes to the end. Both current sets are passed, so
// nothing is inherited from the paragraph before.
void TaeTextBuilder::NewLine() {
  FTextData->NewParagraph(FTextData->ParagraphCount(), TaeNewParagraphUseAttribute::paNew,
                          FCurrentParagraphAttributes.get(), FCurrentTextAttributes.get());
}

// Character attributes.
void TaeTextBuilder::FontName(const std::u16string& Name) { FCurrentTextAttributes->SetFont(Name); }
void TaeTextBuilder::FontNameReset() { FCurrentTextAttributes->SetFontDefault(); }
void TaeTextBuilder::Size(int32_t PointSize) { FCurrentTextAttributes->SetSizeInt(PointSize); }
void TaeTextBuilder::SizeReset() { FCurrentTextAttributes->SetSizeDefault(); }
void TaeTextBuilder::Color(TColor Value) { FCurrentTextAttributes->SetColor(Value); }
void TaeTextBuilder::ColorReset() { FCurrentTextAttributes->SetColorDefault(); }
void TaeTextBuilder::BackgroundColor(TColor Value) { FCurrentTextAttributes->SetBGColor(Value); }
void TaeTextBuilder::BackgroundColorReset() { FCurrentTextAttributes->SetBGColorDefault(); }
void TaeTextBuilder::Alpha(uint8_t Value) { FCurrentTextAttributes->SetAlpha(Value); }
void TaeTextBuilder::AlphaReset() { FCurrentTextAttributes->SetAlphaDefault(); }
void TaeTextBuilder::BoldOn() { FCurrentTextAttributes->SetBoldOn(); }
void TaeTextBuilder::BoldOff() { FCurrentTextAttributes->SetBoldOff(); }
void TaeTextBuilder::BoldReset() { FCurrentTextAttributes->SetBoldDefault(); }
void TaeTextBuilder::ItalicOn() { FCurrentTextAttributes->SetItalicOn(); }
void TaeTextBuilder::ItalicOff() { FCurrentTextAttributes->SetItalicOff(); }
void TaeTextBuilder::ItalicReset() { FCurrentTextAttributes->SetItalicDefault(); }
void TaeTextBuilder::UnderlineOn() { FCurrentTextAttributes->SetUnderlineOn(); }
void TaeTextBuilder::UnderlineOff() { FCurrentTextAttributes->SetUnderlineOff(); }
void TaeTextBuilder::UnderlineReset() { FCurrentTextAttributes->SetUnderlineDefault(); }
void TaeTextBuilder::StrikeThroughOn() { FCurrentTextAttributes->SetStrikeThroughOn(); }
void TaeTextBuilder::StrikeThroughOff() { FCurrentTextAttributes->SetStrikeThroughOff(); }
void TaeTextBuilder::StrikeThroughReset() { FCurrentTextAttributes->SetStrikeThroughDefault(); }
void TaeTextBuilder::SuperscriptOn() { FCurrentTextAttributes->SetSuperscriptOn(); }
void TaeTextBuilder::SuperscriptOff() { FCurrentTextAttributes->SetSuperscriptOff(); }
void TaeTextBuilder::SuperscriptReset() { FCurrentTextAttributes->SetSuperscriptDefault(); }
void TaeTextBuilder::SubscriptOn() { FCurrentTextAttributes->SetSubscriptOn(); }
void TaeTextBuilder::SubscriptOff() { FCurrentTextAttributes->SetSubscriptOff(); }
void TaeTextBuilder::SubscriptReset() { FCurrentTextAttributes->SetSubscriptDefault(); }
void TaeTextBuilder::StrokeOn() { FCurrentTextAttributes->SetStrokeOn(); }
void TaeTextBuilder::StrokeOff() { FCurrentTextAttributes->SetStrokeOff(); }
void TaeTextBuilder::StrokeOnReset() { FCurrentTextAttributes->SetStrokeOnDefault(); }
void TaeTextBuilder::StrokeColor(TColor Value) { FCurrentTextAttributes->SetStrokeColor(Value); }
void TaeTextBuilder::StrokeColorReset() { FCurrentTextAttributes->SetStrokeColorDefault(); }
void TaeTextBuilder::StrokeAlpha(uint8_t Value) { FCurrentTextAttributes->SetStrokeAlpha(Value); }
void TaeTextBuilder::StrokeAlphaReset() { FCurrentTextAttributes->SetStrokeAlphaDefault(); }
void TaeTextBuilder::StrokeWidth(const IhxDPIHelper& DPIHelper, float Width) {
  FCurrentTextAttributes->SetStrokeWidth(DPIHelper, Width);
}
void TaeTextBuilder::StrokeWidthReset() { FCurrentTextAttributes->SetStrokeWidthDefault(); }
void TaeTextBuilder::StrokeJoin(TaeStrokeJoin Join) { FCurrentTextAttributes->SetStrokeJoin(Join); }
void TaeTextBuilder::StrokeJoinReset() { FCurrentTextAttributes->SetStrokeJoinDefault(); }
void TaeTextBuilder::StrokePosition(TaeStrokePosition Position) { FCurrentTextAttributes->SetStrokePosition(Position); }
void TaeTextBuilder::StrokePositionReset() { FCurrentTextAttributes->SetStrokePositionDefault(); }
void TaeTextBuilder::ShadowOn() { FCurrentTextAttributes->SetShadowOn(); }
void TaeTextBuilder::ShadowOff() { FCurrentTextAttributes->SetShadowOff(); }
void TaeTextBuilder::ShadowOnReset() { FCurrentTextAttributes->SetShadowOnDefault(); }
void TaeTextBuilder::ShadowColor(TColor Value) { FCurrentTextAttributes->SetShadowColor(Value); }
void TaeTextBuilder::ShadowColorReset() { FCurrentTextAttributes->SetShadowColorDefault(); }
void TaeTextBuilder::ShadowAlpha(uint8_t Value) { FCurrentTextAttributes->SetShadowAlpha(Value); }
void TaeTextBuilder::ShadowAlphaReset() { FCurrentTextAttributes->SetShadowAlphaDefault(); }
void TaeTextBuilder::ShadowRadius(const IhxDPIHelper& DPIHelper, uint8_t Radius) {
  FCurrentTextAttributes->SetShadowRadius(DPIHelper, Radius);
}
void TaeTextBuilder::ShadowRadiusReset() { FCurrentTextAttributes->SetShadowRadiusDefault(); }
void TaeTextBuilder::ShadowAngle(int32_t Angle) { FCurrentTextAttributes->SetShadowAngle(Angle); }
void TaeTextBuilder::ShadowAngleReset() { FCurrentTextAttributes->SetShadowAngleDefault(); }
void TaeTextBuilder::ShadowOffset(const IhxDPIHelper& DPIHelper, int32_t Offset) {
  FCurrentTextAttributes->SetShadowOffset(DPIHelper, static_cast<float>(Offset));
}
void TaeTextBuilder::ShadowOffsetReset() { FCurrentTextAttributes->SetShadowOffsetDefault(); }

// Sets all six values whichever way On goes, so the colour, width and the rest are explicit even
// while the stroke is off, and they apply to later text as soon as StrokeOn follows.
void TaeTextBuilder::StrokeProperties(const IhxDPIHelper& DPIHelper, bool On, TColor Color, uint8_t Alpha, float Width,
                                      TaeStrokeJoin Join, TaeStrokePosition Position) {
  On ? StrokeOn() : StrokeOff();
  StrokeColor(Color);
  StrokeAlpha(Alpha);
  StrokeWidth(DPIHelper, Width);
  StrokeJoin(Join);
  StrokePosition(Position);
}

// Each part goes back by itself; a part added to StrokeProperties needs its reset here, or it
// stays explicit after the call.
void TaeTextBuilder::StrokePropertiesReset() {
  StrokeOnReset();
  StrokeColorReset();
  StrokeAlphaReset();
  StrokeWidthReset();
  StrokeJoinReset();
  StrokePositionReset();
}

// Like StrokeProperties, writes the values even when On is false. The offset is a whole number
// that ShadowOffset widens to float.
void TaeTextBuilder::ShadowProperties(const IhxDPIHelper& DPIHelper, bool On, TColor Color, uint8_t Alpha,
                                      uint8_t Radius, int32_t Angle, int32_t Offset) {
  On ? ShadowOn() : ShadowOff();
  ShadowColor(Color);
  ShadowAlpha(Alpha);
  ShadowRadius(DPIHelper, Radius);
  ShadowAngle(Angle);
  ShadowOffset(DPIHelper, Offset);
}

void TaeTextBuilder::ShadowPropertiesReset() {
  ShadowOnReset();
  ShadowColorReset();
  ShadowAlphaReset();
  ShadowRadiusReset();
  ShadowAngleReset();
  ShadowOffsetReset();
}

// Paragraph attributes.
using TPA = TaeParagraphAttributes;
// With no paragraph yet, Para changes the current set alone, and the first paragraph takes the
// value from there when it is made.
void TaeTextBuilder::Alignment(TaeParagraphAlignment Value) {
  Para([&](TPA& a) { a.SetAlignment(Value); });
}
void TaeTextBuilder::AlignmentReset() {
  Para([](TPA& a) { a.SetAlignmentDefault(); });
}
void TaeTextBuilder::ParaHiddenWYSIWYG(bool Hidden) {
  Para([&](TPA& a) { a.SetHiddenWYSIWYG(Hidden); });
}
void TaeTextBuilder::ParaHiddenWYSIWYGReset() {
  Para([](TPA& a) { a.SetHiddenWYSIWYGDefault(); });
}
// The margins come in as double and are narrowed to float before they are stored, so 0.1 is kept
// only to float precision.
void TaeTextBuilder::ParaMarginLeft(double Value) {
  Para([&](TPA& a) { a.SetMarginLeft(static_cast<float>(Value)); });
}
void TaeTextBuilder::ParaMarginLeftReset() {
  Para([](TPA& a) { a.SetMarginLeftDefault(); });
}
void TaeTextBuilder::ParaMarginTop(double Value) {
  Para([&](TPA& a) { a.SetMarginTop(static_cast<float>(Value)); });
}
void TaeTextBuilder::ParaMarginTopReset() {
  Para([](TPA& a) { a.SetMarginTopDefault(); });
}
void TaeTextBuilder::ParaMarginRight(double Value) {
  Para([&](TPA& a) { a.SetMarginRight(static_cast<float>(Value)); });
}
void TaeTextBuilder::ParaMarginRightReset() {
  Para([](TPA& a) { a.SetMarginRightDefault(); });
}
void TaeTextBuilder::ParaMarginBottom(double Value) {
  Para([&](TPA& a) { a.SetMarginBottom(static_cast<float>(Value)); });
}
void TaeTextBuilder::ParaMarginBottomReset() {
  Para([](TPA& a) { a.SetMarginBottomDefault(); });
}
void TaeTextBuilder::ParaMargins(const TaeRectF& Rect) {
  Para([&](TPA& a) { a.SetMargins(Rect); });
}
void TaeTextBuilder::ParaMarginsReset() {
  Para([](TPA& a) {
    a.SetMarginLeftDefault();
    a.SetMarginTopDefault();
    a.SetMarginRightDefault();
    a.SetMarginBottomDefault();
  });
}
void TaeTextBuilder::ListLevel(int32_t Value) {
  Para([&](TPA& a) { a.SetListLevel(Value); });
}
void TaeTextBuilder::ListLevelReset() {
  Para([](TPA& a) { a.SetListLevelDefault(); });
}
void TaeTextBuilder::ListBulletType(TaeListBulletType Value) {
  Para([&](TPA& a) { a.SetListBulletType(Value); });
}
void TaeTextBuilder::ListBulletTypeReset() {
  Para([](TPA& a) { a.SetListBulletTypeDefault(); });
}
void TaeTextBuilder::ListBulletText(const std::u16string& Value) {
  Para([&](TPA& a) { a.SetBulletText(Value); });
}
void TaeTextBuilder::ListBulletTextReset() {
  Para([](TPA& a) { a.SetBulletTextDefault(); });
}
void TaeTextBuilder::ListBulletTextIndent(int32_t Value) {
  Para([&](TPA& a) { a.SetBulletTextIndent(Value); });
}
void TaeTextBuilder::ListBulletTextIndentReset() {
  Para([](TPA& a) { a.SetBulletTextIndentDefault(); });
}

// The two levels step on their own instead of being set equal: a current level of 0 and a last
// paragraph at 2 become 1 and 3.
void TaeTextBuilder::ListLevelInc() {
  FCurrentParagraphAttributes->SetListLevel(FCurrentParagraphAttributes->ListLevel() + 1);
  if (auto* last = LastParagraphAttributes()) last->SetListLevel(last->ListLevel() + 1);
}

void TaeTextBuilder::ListLevelDec() {
  // The current level decides: at 0 nothing happens, to the last paragraph either. Otherwise
  // current 1 and last 3 become 0 and 2, and a last paragraph already at 0 stays there.
  if (FCurrentParagraphAttributes->ListLevel() < 1) return;
  FCurrentParagraphAttributes->SetListLevel(FCurrentParagraphAttributes->ListLevel() - 1);
  auto* last = LastParagraphAttributes();
  if (last && last->ListLevel() >= 1) last->SetListLevel(last->ListLevel() - 1);
}

// The style goes on the current text attributes, for text still to come, and through Para on the
// paragraph attributes; runs already in the text keep their own style.
void TaeTextBuilder::TemplateStyleNo(int32_t TemplateStyleNo) {
  FCurrentTextAttributes->SetTemplateStyle(TemplateStyleNo);
  Para([&](TPA& a) { a.SetTemplateStyle(TemplateStyleNo); });
}

}  // namespace zv
