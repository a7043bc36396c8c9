// ThxSlideElement: turning a resolved text-style set into the text engine's
// character and paragraph attributes, handing them to the element's text
// resource (only for the styles it uses and only when their revision moved
// on), and the auto-size factor the text keeps per element.
#include "HX.AdvEditAttributes.h"
#include "HX.DPIHelper.h"
#include "HX.SysUtils.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsDefaults.h"
#include "ZV.SlideElementText.h"

namespace zv {
namespace {

// The rectangle sizes are fractions of: the controller's target, or for a
// free-standing presentation the output its DPI helper renders to.
TRect TargetRectOf(ThxPresentation& Presentation) {
  // With neither a controller nor a helper the rectangle is empty, so each margin, shadow offset
  // and outline width scaled by it comes out as zero.
  if (ThxShowController* controller = Presentation.ShowController()) return controller->TargetSize();
  std::shared_ptr<IhxDPIHelper> helper = Presentation.DPIHelper();
  return helper ? helper->GetOutputSize() : TRect{};
}

// An absent property comes back as an empty variant, the same as a present but empty one, so
// callers need only test IsEmpty.
ThxVariant ValueOf(const ThxPropertySet& Set, const char16_t* Name) {
  const ThxPropertyValue* value = Set.Field(Name);
  return value ? value->AsVariant() : ThxVariant();
}

// Absent, empty and null all read as false. They are tested first so that ToBoolean only sees a
// real value.
bool IsTrue(const ThxPropertySet& Set, const char16_t* Name) {
  const ThxVariant value = ValueOf(Set, Name);
  return !value.IsEmpty() && !value.IsNull() && value.ToBoolean();
}

// Unlike IsTrue, these two have no guard for empty or null: what a missing property yields is left
// to the variant's own conversion.
double Real(const ThxPropertySet& Set, const char16_t* Name) { return ValueOf(Set, Name).ToDouble(); }
int64_t Whole(const ThxPropertySet& Set, const char16_t* Name) { return ValueOf(Set, Name).ToInt64(); }

// Expects 0 to 100 and does not clamp, since the result has to fit a byte: 20 gives 51 and 100
// gives 255.
uint8_t PercentToAlpha(double Percent) { return uint8_t(Round(Percent / 100 * 255)); }

}  // namespace

// Null covers three cases: the element has no text, it has no foreground painter, or the painter's
// resource is not a text resource. Callers must test the result before use.
ThxTextResource* ThxSlideElement::TextResource() const {
  if (!HasText()) return nullptr;
  ThxElementPainter* painter = ForegroundPainter();
  return painter ? dynamic_cast<ThxTextResource*>(painter->Resource()) : nullptr;
}

bool ThxSlideElement::ShowsHintText() const {
  ThxTextResource* resource = TextResource();
  return resource && resource->UsingHint();
}

// Both outputs are cleared first and filled only at the very end, so a false return leaves both
// null and a true return leaves both set.
bool ThxSlideElement::GetTextStyleDefaults(int TextStyle, std::unique_ptr<TaeTextAttributes>& SelTextAttrib,
                                           std::unique_ptr<TaeParagraphAttributes>& SelParaAttrib,
                                           int64_t Revision) {
  SelTextAttrib.reset();
  SelParaAttrib.reset();
  if (!DoesTextStyleExist(TextStyle)) return false;
  ThxPresentation* presentation = Presentation();
  if (!presentation) return false;
  const std::u16string section = TextStyleName(TextStyle);
  const TRect target = TargetRectOf(*presentation);
  const double width = target.Width(), height = target.Height();
  // Shadow and outline sizes are fractions of the mean of both sides, so they do not depend on one
  // direction alone. For a 1920 by 1080 target the mean is 1500, and a shadow offset of 0.01
  // becomes 15.
  const double area = (target.Width() + target.Height()) / 2;
  std::shared_ptr<IhxDPIHelper> helper = presentation->DPIHelper();
  // The helper is dereferenced below for the font size, the shadow and the outline, so a
  // presentation without one gets a fresh helper here.
  if (!helper) helper = ThxDPIHelper::Create();

  auto text = std::make_unique<TaeTextAttributes>();
  auto para = std::make_unique<TaeParagraphAttributes>();
  text->SetIndeterminateAttributes({});
  text->SetTemplateStyle(TextStyle);
  para->SetTemplateStyle(TextStyle);
  // Zero means the caller gave no revision, so the current one is read from the style's section.
  // FixTextStyles compares this number with the cached one to decide whether its set can be
  // reused.
  if (Revision == 0) Revision = GetTextStylePropertyValue(section, u"$revision$").ToInt64();
  // The pointer is kept in a local because s below is only a reference into the set it holds.
  const ThxTextDefaultPropertySetPtr styles = FixTextStyles(section, TextStyle, Revision);
  const ThxPropertySet& s = *styles;

  text->SetFont(ValueOf(s, u"Font_Name").IsEmpty() ? std::u16string() : ValueOf(s, u"Font_Name").ToString());
  // The font size is a percentage that the helper turns into points. It is not multiplied by the
  // target size as the margins are.
  text->SetSize(float(helper->PercentToPoint(Real(s, u"Font_Size"))));
  text->SetColor(TColor(Whole(s, u"Font_Color")));
  text->SetAlpha(PercentToAlpha(Real(s, u"Font_Opacity")));
  text->SetShadow(IsTrue(s, u"Shadow_Enabled"));
  text->SetShadowColor(TColor(Whole(s, u"Shadow_Color")));
  text->SetShadowAngle(int32_t(Whole(s, u"Shadow_Angle")));
  text->SetShadowOffset(*helper, float(Round(area * Real(s, u"Shadow_Offset"))));
  text->SetShadowRadius(*helper, float(Round(area * Real(s, u"Shadow_Blur"))));
  text->SetShadowAlpha(PercentToAlpha(Real(s, u"Shadow_Opacity")));
  text->SetStroke(IsTrue(s, u"Outline_Enabled"));
  text->SetStrokeColor(TColor(Whole(s, u"Outline_Color")));
  text->SetStrokeJoin(TaeStrokeJoin(Whole(s, u"Outline_Join")));
  text->SetStrokePosition(TaeStrokePosition(Whole(s, u"Outline_Position")));
  // Not rounded, unlike the shadow offset and blur: 0.0003 of 1500 is 0.45, which rounding would
  // turn into no outline at all.
  text->SetStrokeWidth(*helper, float(area * Real(s, u"Outline_Size")));
  text->SetStrokeAlpha(PercentToAlpha(Real(s, u"Outline_Opacity")));
  text->SetBold(IsTrue(s, u"Font_Bold"));
  text->SetItalic(IsTrue(s, u"Font_Italic"));
  text->SetSuperscript(IsTrue(s, u"Font_Superscript"));
  text->SetSubscript(IsTrue(s, u"Font_Subscript"));
  text->SetUnderline(IsTrue(s, u"Font_Underline"));
  text->SetStrikeThrough(IsTrue(s, u"Font_StrikeThrough"));

  para->SetAlignment(TaeParagraphAlignment(Whole(s, u"Text_Alignment")));
  para->SetListLevel(int32_t(Whole(s, u"Indent_Level")));
  para->SetListBulletType(TaeListBulletType(Whole(s, u"Bullet_Type")));
  para->SetBulletText(ValueOf(s, u"Bullet_Text").IsEmpty() ? std::u16string() : ValueOf(s, u"Bullet_Text").ToString());
  // Left and right margins are fractions of the width, top and bottom ones of the height. At 1920
  // by 1080 a value of 0.05 gives 96 at the sides and 54 above and below.
  para->SetMarginLeft(float(Round(width * Real(s, u"Left_Margin"))));
  para->SetMarginRight(float(Round(width * Real(s, u"Right_Margin"))));
  para->SetMarginTop(float(Round(height * Real(s, u"Top_Margin"))));
  para->SetMarginBottom(float(Round(height * Real(s, u"Bottom_Margin"))));
  SelTextAttrib = std::move(text);
  SelParaAttrib = std::move(para);
  return true;
}

// A TextStyle of -1 takes in the whole table, any other value just that style. With CheckRev
// false, attributes are handed over even when the revision has not moved. The result tells whether
// at least one style was delivered.
bool ThxSlideElement::UpdateTextStyleDefaults(int TextStyle, bool CheckRev) {
  ThxTextResource* resource = TextResource();
  if (!resource) return false;
  // Slots are indexed by table row, not by style number. A list of the wrong size is reset to
  // zeros, which forgets what was delivered before.
  if (FTextStyleRevisions.size() != size_t(kTemplateStyleCount)) FTextStyleRevisions.assign(kTemplateStyleCount, 0);
  const std::vector<int32_t> used = resource->GetAttributesDefaultTemplateList();
  bool updated = false;
  // The table is in ascending style order.
  for (int row = 0; row < kTemplateStyleCount; ++row) {
    const int style = TemplateStyleRow(row).StyleNo;
    if (TextStyle != -1 && style != TextStyle) continue;
    if (std::find(used.begin(), used.end(), style) == used.end()) continue;
    const int64_t revision = GetTextStylePropertyValue(TextStyleName(style), u"$revision$").ToInt64();
    if (CheckRev && FTextStyleRevisions[size_t(row)] == revision) continue;
    std::unique_ptr<TaeTextAttributes> text;
    std::unique_ptr<TaeParagraphAttributes> para;
    if (!GetTextStyleDefaults(style, text, para, revision)) continue;
    resource->SetAttributeDefaults(*text, *para, style);
    // Recorded only after the resource has the attributes, so a style skipped because
    // GetTextStyleDefaults failed is tried again on the next call.
    FTextStyleRevisions[size_t(row)] = revision;
    updated = true;
  }
  return updated;
}

void ThxSlideElement::InvalidateTextStyles() {
  std::vector<const ThxSlideElement*> seen;
  InvalidateTextStyles(seen);
}

void ThxSlideElement::InvalidateTextStyles(std::vector<const ThxSlideElement*>& Seen) {
  if (std::find(Seen.begin(), Seen.end(), this) != Seen.end()) return;
  // Entered before the children are visited, so a child list that leads back here ends at the
  // check above. An element without a text resource still passes the call on to its children.
  Seen.push_back(this);
  if (ThxTextResource* resource = TextResource()) {
    resource->SetPrepared(false);
    resource->InvalidateTextStyles();
  }
  for (ThxSlideElement* child : FChildElements) child->InvalidateTextStyles(Seen);
}

void ThxSlideElement::CheckAutoSizeFactor() {
  ThxTextResource* resource = TextResource();
  if (!resource) return;
  if (TextAutoSize() != tasText) {
    resource->ClearAutoSizeFactor();
    // The stored property goes together with the resource's own factor, so neither is left behind
    // once the text is no longer auto-sized.
    FStyleProperties->Remove(u"Text_Format", u"!AutoSizeFactor");
    return;
  }
  float factor = 0, baseline = 0;
  int32_t style = 0;
  // A factor that already exists is kept; the search below runs only when there is none.
  if (resource->AutoSizeFactorExists(factor, baseline, style)) return;
  // The role's styles in turn until one has a baseline; the root style 0
  // is asked last.
  for (int index = 0;; ++index) {
    // GetTemplateStyle returns 0 past the end of the role's list, and that ends the loop. A song
    // asks 101, 102 and then 0; a role without styles asks 0 at once. Style 0 is accepted even if
    // its baseline is 0.
    style = GetTemplateStyle(index);
    resource->GetFontSizeBaseLine(style, baseline, factor);
    if (baseline != 0 || style == 0) break;
  }
  resource->SetAutoSizeFactor(style, baseline, factor);
}

void ThxSlideElement::FontFallbacksChanged() {
  // Both painters are told, whereas TextResource looks at the foreground one only. Either may be
  // missing, or have no resource.
  for (ThxElementPainter* painter : {FForegroundPainter.get(), FBackgroundPainter.get()})
    if (ThxShowResource* resource = painter ? painter->Resource() : nullptr) resource->FontFallbacksChanged();
}

}  // namespace zv
