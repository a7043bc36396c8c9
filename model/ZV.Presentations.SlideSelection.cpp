// The slide's side of the editor's inspector: its selection mark, the style
// of the selection gathered into one property set (with markers for mixed
// values and the levels each section was changed at), one field written
// into every selected element, rich-text attributes applied to the selected
// text (as template-style changes while a theme is edited), the enabling
// tests of the font-size and list-level steps, and the set levels.
#include "HX.AdvEditAttributes.h"
#include "HX.AdvEditFontSizeLimits.h"
#include "HX.DPIHelper.h"
#include "HX.IntLists.h"
#include "HX.SysUtils.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsDefaults.h"
#include "ZV.PresentationsShared.h"
#include "ZV.SlideElementColor.h"
#include "ZV.SlideElementFeed.h"
#include "ZV.SlideElementGradient.h"
#include "ZV.SlideElementText.h"
#include "ZV.SlideElementVideo.h"

namespace zv {
namespace {

// The element with this UID stands for the slide's background. GetSelectedStyles files its
// foreground painter under SlideBackground whether or not it is selected, and GetSetLevels keeps
// its levels apart from those of the other elements unless asked for the selection only.
constexpr char16_t kBackgroundUID[] = u"BACKGROUND";
// Each section of the gathered set carries its level under this name. GetSelectedStyles writes it
// last, through PutSetLevel.
constexpr char16_t kSetLevel[] = u"$set_level$";

// Either selection mark is enough, but a hidden element is left out even when it carries one.
// Gathering and writing share this test, so a value is written to the same elements it was read
// from.
bool TakesPart(const ThxSlideElement& Element) {
  return !Element.Hidden() && (Element.Selected() || Element.InternalSelected());
}

bool IsBackgroundElement(const ThxSlideElement& Element) { return Element.UID() == kBackgroundUID; }

// The create flag makes a missing section on first use, which is why the result is dereferenced
// without a test and callers need not prepare the set.
ThxPropertySet& SectionOf(ThxPropertySet& Set, const std::u16string& Section) {
  return *Set.Field(Section, true, dtPropSet)->GetPropSet();
}

// A value that differs from one an earlier element gave marks the field as
// mixed; the field keeps the last value either way.
void MergeValue(ThxPropertySet& Set, const std::u16string& Section, const std::u16string& Field,
                ThxFieldType Type, const ThxVariant& Value) {
  ThxPropertySet& section = SectionOf(Set, Section);
  // The lookup comes without the create flag and before the write; a field created first would
  // make the first element differ from an empty value. With opacities 50, 50 and 80 the first two
  // leave no mark, the third sets $Opacity and the field ends as 80. The mark is not cleared
  // again, so 50, 80, 80 stays mixed too.
  if (ThxPropertyValue* old = section.Field(Field); old && !(old->AsVariant() == Value))
    section.Field(u"$" + Field, true, dtBoolean)->SetAsVariant(ThxVariant::Bool(true));
  section.Field(Field, true, Type)->SetAsVariant(Value);
}

// Overwrites without comparing, so no "$" mark arises. It suits values that are already combined
// and flags that hold as soon as one element has set them.
void PutValue(ThxPropertySet& Set, const std::u16string& Section, const std::u16string& Field,
              ThxFieldType Type, const ThxVariant& Value) {
  SectionOf(Set, Section).Field(Field, true, Type)->SetAsVariant(Value);
}

// An absent field falls back to false and a null value counts as false, so this can be asked of a
// section that has not been filled yet.
bool HoldsTrue(const ThxPropertySet& Set, const std::u16string& Section, const std::u16string& Field) {
  const ThxVariant value = GetStylePropertyValue(Set, Section, Field, ThxVariant::Bool(false));
  return !value.IsNull() && value.ToBoolean();
}

// Without a presentation the rectangle is empty. TargetHasArea then refuses it, and the writes
// that store a fraction of the target are skipped.
TRect TargetOf(const ThxSlide& Slide) {
  ThxPresentation* presentation = Slide.Presentation();
  return presentation ? presentation->TargetSize() : TRect{};
}

// Sizes stored as fractions of the target need a target with both sides:
// a zero side would store 0 (or divide by zero) and lose the value.
bool TargetHasArea(const TRect& Target) { return Target.Width() > 0 && Target.Height() > 0; }

// This is the mean of the two sides, not a product: 1920 by 1080 gives 1500. Outline size, shadow
// blur and shadow offset are divided by it, so they scale with the target as a whole and not with
// one side.
double TargetArea(const TRect& Target) { return (Target.Width() + Target.Height()) / 2; }

// Narrows to 32 bits and keeps the bit pattern, so a colour with its top bit set is stored as a
// negative number.
ThxVariant Whole(int64_t Value) { return ThxVariant::Int(int32_t(Value)); }
ThxVariant Flag(bool Value) { return ThxVariant::Bool(Value); }
// Only the low eight bits survive, so 300 would become 44. Use it for values that stay within 0 to
// 255, such as enumerations and percentages.
ThxVariant Small(int64_t Value) { return ThxVariant::Byte(uint8_t(Value)); }
ThxVariant Text(const std::u16string& Value) { return ThxVariant::Text(Value); }

// ---- Painter descriptions ------------------------------------------------------

class ThxPainterDescription {
 public:
  // Apart from the section name, the set, painter and element are held by reference. The object
  // must not outlive them; DescribePainter builds it and uses it up within one statement.
  ThxPainterDescription(ThxPropertySet& Set, std::u16string Section, ThxElementPainter& Painter,
                        ThxSlideElement& Element, const TRect& Target)
      : FSet(Set), FSection(std::move(Section)), FPainter(Painter), FElement(Element), FTarget(Target) {}

  // Merges the kind of resource and its opacity first, then lets one branch add the fields of that
  // kind. The set is shared by all elements of the selection, so every call adds to what earlier
  // painters left there.
  void Describe() {
    ThxShowResource* resource = FPainter.Resource();
    if (!resource) {
      // FillType tells the kinds apart: 0 for no resource, 1 for a colour, 2 for a gradient, 3 for
      // media. A painter without a resource still reports 0, so an empty element next to a
      // coloured one marks FillType as mixed.
      Merge(u"FillType", dtByte, Small(0));
      return;
    }
    // Audio gets no opacity here. The flag is also handed to DescribeVideo, which serves both
    // kinds and stops before the picture fields when it is set.
    const bool audio = resource->ResourceType() == rtAudio;
    Merge(u"Type", dtByte, Small(resource->ResourceType()));
    if (!audio) {
      // For the slide background the opacity is that of the element itself; for every other
      // section it is the painter's own.
      const int opacity = FSection == u"SlideBackground" ? FElement.Opacity() : FPainter.Opacity();
      Merge(u"Opacity", dtByte, Small(opacity));
    }
    // The first matching branch wins. The class decides for colours, gradients and media, while
    // text and shapes are told by their resource type. A resource that matches nothing leaves only
    // Type and, unless it is audio, Opacity.
    if (auto* color = dynamic_cast<ThxColorResource*>(resource))
      DescribeColor(*color);
    else if (auto* gradient = dynamic_cast<ThxGradientResource*>(resource))
      DescribeGradient(*gradient);
    else if (auto* video = dynamic_cast<ThxVideoResource*>(resource))
      DescribeVideo(*video, audio);
    else if (auto* image = dynamic_cast<ThxImageResource*>(resource))
      DescribeImage(*image);
    else if (auto* feed = dynamic_cast<ThxFeedResource*>(resource))
      DescribeFeed(*feed);
    else if (resource->ResourceType() == rtText)
      DescribeText();
    else if (resource->ResourceType() == rtShape)
      Put(u"Shape", Flag(true));
    // The media branches above have just put this flag, so the test has to come after them. It is
    // read from the section and not from this painter, so it also holds when an earlier element of
    // the selection put it there.
    if (HoldsTrue(FSet, FSection, u"Media")) {
      Merge(u"Title", dtStr, Text(resource->Title()));
      Merge(u"Author", dtStr, Text(resource->Author()));
      Merge(u"Copyright", dtStr, Text(resource->Copyright()));
      Merge(u"Description", dtStr, Text(resource->Description()));
      Merge(u"Tags", dtStr, Text(resource->Tags()));
    }
  }

 private:
  void Merge(const std::u16string& Field, ThxFieldType Type, const ThxVariant& Value) {
    MergeValue(FSet, FSection, Field, Type, Value);
  }
  void Put(const std::u16string& Field, const ThxVariant& Value) {
    PutValue(FSet, FSection, Field, dtBoolean, Value);
  }

  void DescribeColor(ThxColorResource& Color) {
    Merge(u"FillType", dtByte, Small(1));
    Merge(u"Color", dtInt, Whole(Color.Color()));
  }

  void DescribeGradient(ThxGradientResource& Gradient) {
    ThxGradientColors colors;
    Gradient.GetGradientColors(colors);
    // Only one or two colour pairs can be expressed by the fields below. With any other count the
    // gradient adds nothing here, not even its FillType.
    if (colors.Count() != 1 && colors.Count() != 2) return;
    Merge(u"FillType", dtByte, Small(2));
    Merge(u"GradientAngle", dtInt, Whole(Gradient.Angle()));
    // Two pairs are reported as a mirrored gradient. The from and to colours are then taken from
    // the first pair alone, and the second is not read.
    Merge(u"GradientMirror", dtBoolean, Flag(colors.Count() == 2));
    Merge(u"GradientFromColor", dtInt, Whole(AlphaColorToColorOrNone(colors.GetItems(0).ColorFrom)));
    Merge(u"GradientToColor", dtInt, Whole(AlphaColorToColorOrNone(colors.GetItems(0).ColorTo)));
  }

  // Mute and volume belong to the painter, but the internal mute belongs to the element. It is
  // reported separately, and SetSelectedSectionValue clears it whenever Mute is written.
  void DescribeSound() {
    Merge(u"Mute", dtBoolean, Flag(FPainter.Mute()));
    Merge(u"Volume", dtInt, Whole(FPainter.Volume()));
    Merge(u"InternalMute", dtBoolean, Flag(FElement.InternalMute()));
  }

  void DescribeVideo(ThxVideoResource& Video, bool Audio) {
    // These flags are put and not merged: one element with media is enough to make them true, and
    // elements without it neither clear them nor mark them as mixed.
    Put(u"Media", Flag(true));
    Put(u"VolumeValid", Flag(true));
    Put(u"RepeatingValid", Flag(true));
    Merge(u"FillType", dtByte, Small(3));
    Merge(u"UID", dtStr, Text(Video.UID()));
    Merge(u"FileName", dtStr, Text(Video.FileName()));
    Merge(u"StartPos", dtInt64, ThxVariant::Int64(Video.StartPos()));
    Merge(u"EndPos", dtInt64, ThxVariant::Int64(Video.EndPos()));
    Merge(u"Duration", dtInt64, ThxVariant::Int64(Video.Duration()));
    DescribeSound();
    Merge(u"RepeatingType", dtByte, Small(FPainter.RepeatingType()));
    Merge(u"Interactive", dtBoolean, Flag(FPainter.Interactive()));
    // Poster frame, aspect ratio and rotation concern a picture, so audio ends here. A selection
    // of audio and video therefore shows the video's values for them without a mixed mark.
    if (Audio) return;
    Merge(u"PosterFramePos", dtInt64, ThxVariant::Int64(Video.PosterFramePos()));
    Merge(u"AspectRatio", dtByte, Small(FPainter.AspectRatio()));
    Merge(u"Rotation", dtInt, Whole(FPainter.Rotation()));
  }

  void DescribeImage(ThxImageResource& Image) {
    Put(u"Media", Flag(true));
    Put(u"AspectValid", Flag(true));
    Merge(u"FillType", dtByte, Small(3));
    Merge(u"UID", dtStr, Text(Image.UID()));
    Merge(u"FileName", dtStr, Text(Image.FileName()));
    Merge(u"AspectRatio", dtByte, Small(FPainter.AspectRatio()));
    Merge(u"Interactive", dtBoolean, Flag(FPainter.Interactive()));
    Merge(u"Rotation", dtInt, Whole(FPainter.Rotation()));
  }

  void DescribeFeed(ThxFeedResource& Feed) {
    Put(u"Media", Flag(true));
    Put(u"VolumeValid", Flag(true));
    Merge(u"FillType", dtByte, Small(3));
    Merge(u"UID", dtStr, Text(Feed.UID()));
    DescribeSound();
    Merge(u"AspectRatio", dtByte, Small(FPainter.AspectRatio()));
    Merge(u"Interactive", dtBoolean, Flag(FPainter.Interactive()));
    Merge(u"CaptureID", dtStr, Text(Feed.CaptureID()));
    Merge(u"DeviceName", dtStr, Text(Feed.DeviceName()));
    Merge(u"Priority", dtInt, Whole(Feed.Priority()));
    Merge(u"Rotation", dtInt, Whole(FPainter.Rotation()));
  }

  // Apart from the type and opacity merged by Describe, text goes into fixed sections of its own
  // and not into FSection, because the inspector's text fields are spread over Text, Text_Format,
  // Text_Margins and Text_Layout.
  void DescribeText() {
    PutValue(FSet, u"Text", u"Visible", dtBoolean, Flag(true));
    // Margins are stored as fractions of the target and shown as whole units: 0.05 on a width of
    // 1920 gives 96. Left and right go by the width, top and bottom by the height. An empty target
    // gives 0.
    const auto margin = [&](const char16_t* Field, int Extent) {
      const double fraction = FElement.GetStylePropertyValue(u"Text_Margins", Field).ToDouble();
      MergeValue(FSet, u"Text_Margins", Field, dtInt, Whole(Round(fraction * Extent)));
    };
    margin(u"Left", FTarget.Width());
    margin(u"Top", FTarget.Height());
    margin(u"Right", FTarget.Width());
    margin(u"Bottom", FTarget.Height());
    MergeValue(FSet, u"Text_Format", u"Auto_Size", dtByte, Small(FElement.TextAutoSize()));
    for (const char16_t* field :
         {u"Normalize_Text", u"Word_Wrapping", u"Capitalize_All", u"Capitalize_First", u"Capitalize_Proper"})
      MergeValue(FSet, u"Text_Format", field, dtBoolean,
                 Flag(FElement.GetStylePropertyValue(u"Text_Format", field).ToBoolean()));
    MergeValue(FSet, u"Text_Layout", u"Vertical_Alignment", dtByte, Small(FElement.VertTextAlignment()));
    MergeValue(FSet, u"Foreground", u"Rotation", dtInt, Whole(FPainter.Rotation()));
  }

  ThxPropertySet& FSet;
  std::u16string FSection;
  ThxElementPainter& FPainter;
  ThxSlideElement& FElement;
  TRect FTarget;
};

// A missing painter adds nothing at all, unlike a painter without a resource, which reports
// FillType 0.
void DescribePainter(ThxPropertySet& Set, const std::u16string& Section, ThxElementPainter* Painter,
                     ThxSlideElement& Element, const TRect& Target) {
  if (Painter) ThxPainterDescription(Set, Section, *Painter, Element, Target).Describe();
}

// Each group gives its switch first and its details only when the switch is on. With one element
// without a border and one with a border of size 3, Style is marked as mixed, while Size is 3
// without a mark, because the first element never offered a size.
void GatherElementValues(ThxPropertySet& Set, ThxSlideElement& E) {
  MergeValue(Set, u"Element", u"IsThemeType", dtBoolean, Flag(E.IsThemeType()));
  // Static is gathered only from elements that are not of a theme type, so theme elements in the
  // selection cannot make it look mixed.
  if (!E.IsThemeType()) MergeValue(Set, u"Element", u"Static", dtBoolean, Flag(E.StaticElement()));
  // An audio element has no visible frame to describe, so rotation, opacity, border, shadow and
  // reflection are left to the other selected elements.
  if (E.ElementType() == etAudio) return;
  MergeValue(Set, u"Element", u"Rotation", dtInt, Whole(E.Rotation()));
  MergeValue(Set, u"Element", u"Opacity", dtByte, Small(E.Opacity()));
  MergeValue(Set, u"Element", u"ConstrainDims", dtBoolean, Flag(E.ConstrainDims()));
  MergeValue(Set, u"Border", u"Style", dtByte, Small(E.Border()));
  if (E.Border() != ebNone) {
    MergeValue(Set, u"Border", u"Color", dtInt, Whole(E.BorderColor()));
    MergeValue(Set, u"Border", u"Size", dtInt, Whole(E.BorderSize()));
    MergeValue(Set, u"Border", u"Join", dtByte, Small(E.BorderJoin()));
    MergeValue(Set, u"Border", u"Position", dtByte, Small(E.BorderPosition()));
    MergeValue(Set, u"Border", u"Opacity", dtByte, Small(E.BorderOpacity()));
  }
  MergeValue(Set, u"Shadow", u"Enabled", dtBoolean, Flag(E.Shadow()));
  if (E.Shadow()) {
    MergeValue(Set, u"Shadow", u"Color", dtInt, Whole(E.ShadowColor()));
    MergeValue(Set, u"Shadow", u"Radius", dtInt, Whole(E.ShadowRadius()));
    MergeValue(Set, u"Shadow", u"Opacity", dtByte, Small(E.ShadowOpacity()));
    MergeValue(Set, u"Shadow", u"Offset", dtInt, Whole(E.ShadowOffset()));
    MergeValue(Set, u"Shadow", u"Angle", dtInt, Whole(E.ShadowAngle()));
  }
  MergeValue(Set, u"Reflection", u"Enabled", dtBoolean, Flag(E.Reflection()));
  if (E.Reflection()) {
    MergeValue(Set, u"Reflection", u"Size", dtInt, Whole(E.ReflectionSize()));
    MergeValue(Set, u"Reflection", u"Distance", dtInt, Whole(E.ReflectionDistance()));
    MergeValue(Set, u"Reflection", u"Blur", dtInt, Whole(E.ReflectionBlur()));
    MergeValue(Set, u"Reflection", u"Opacity", dtByte, Small(E.ReflectionOpacity()));
  }
}

// GetSetLevels has already combined the levels of the elements, so the result is put as it stands.
// Merging would compare levels that are not values of single elements.
void PutSetLevel(ThxPropertySet& Set, const std::u16string& Section, int Level) {
  PutValue(Set, Section, kSetLevel, dtByte, Small(Level));
}

// ---- Text styles in theme editing ---------------------------------------------

// The dependent template styles that take their size from a parent.
std::vector<int> DependentStyles(int StyleNo) {
  if (StyleNo == 101) return {102};
  if (StyleNo == 201) return {202, 203};
  return {};
}

// Falls back to a helper of its own when there is no presentation or it has none, since
// WriteStyleAttribute takes the helper by reference and always needs one.
IhxDPIHelperPtr DPIHelperOf(ThxPresentation* Presentation) {
  IhxDPIHelperPtr helper = Presentation ? Presentation->DPIHelper() : nullptr;
  return helper ? helper : ThxDPIHelper::Create();
}

// Turns an alpha of 0 to 255 into a whole percentage: 255 gives 100, 128 gives 50 and 0 gives 0.
ThxVariant OpacityFromAlpha(const ThxVariant& Alpha) { return Small(Round(Alpha.ToDouble() / 255 * 100)); }

// Writes the attribute into the template style section Sec of Element;
// false when the attribute changes no style (or the target has no size for
// a value stored as a fraction of it).
void WriteStyleAttribute(ThxSlideElement& Element, const std::u16string& Sec, TaeAttributeVar Attrib,
                         const ThxVariant& Value, const TRect& Target, IhxDPIHelper& Helper) {
  using enum TaeAttributeVar;
  const auto set = [&](const char16_t* Field, ThxFieldType Type, const ThxVariant& V) {
    Element.SetStylePropertyValue(Sec, Field, Type, V);
  };
  // Divides by the mean side, so a stroke width of 3 on a 1920 by 1080 target is stored as 0.002.
  // For a target without area the stored value stays as it was.
  const auto fraction = [&](const char16_t* Field) {
    if (TargetHasArea(Target))
      set(Field, dtNumeric, ThxVariant::Double(Value.ToDouble() / TargetArea(Target)));
  };
  switch (Attrib) {
    case avFont:
      set(u"Font_Name", dtStr, Text(Value.ToString()));
      break;
    case avSize:
      set(u"Font_Size", dtNumeric, ThxVariant::Double(Helper.PointToPercent(Value.ToDouble())));
      break;
    case avColor:
      set(u"Font_Color", dtInt, Whole(Value.ToInt64()));
      break;
    case avAlpha:
      set(u"Font_Opacity", dtByte, OpacityFromAlpha(Value));
      break;
    case avBold:
      set(u"Font_Bold", dtBoolean, Flag(Value.ToBoolean()));
      break;
    case avItalic:
      set(u"Font_Italic", dtBoolean, Flag(Value.ToBoolean()));
      break;
    case avStrikeThrough:
      set(u"Font_StrikeThrough", dtBoolean, Flag(Value.ToBoolean()));
      break;
    case avUnderline:
      set(u"Font_Underline", dtBoolean, Flag(Value.ToBoolean()));
      break;
    case avSuperscript:
      set(u"Font_Superscript", dtBoolean, Flag(Value.ToBoolean()));
      break;
    case avSubscript:
      set(u"Font_Subscript", dtBoolean, Flag(Value.ToBoolean()));
      break;
    // This value is a step and not a size. The stored size is turned into points, moved, held
    // within the editor's limits and turned back, so 24 points and a step of 2 store the
    // equivalent of 26. Adding the step to the stored figure directly would mix two units.
    case avFontSizeAdjust: {
      const double current =
          Helper.PercentToPoint(Element.GetStylePropertyValue(Sec, u"Font_Size").ToDouble());
      const double points = std::clamp(current + Value.ToDouble(), kaeMinFontSize, kaeMaxFontSize);
      set(u"Font_Size", dtNumeric, ThxVariant::Double(Helper.PointToPercent(points)));
      break;
    }
    case avParaAlignment:
      set(u"Text_Alignment", dtByte, Small(Value.ToInt64()));
      break;
    case avParaListLevel:
      set(u"Indent_Level", dtInt, Whole(Value.ToInt64()));
      break;
    case avParaBulletType:
      set(u"Bullet_Type", dtByte, Small(Value.ToInt64()));
      break;
    case avParaBulletText:
      set(u"Bullet_Text", dtStr, Text(Value.ToString()));
      break;
    case avStroke:
      set(u"Outline_Enabled", dtBoolean, Flag(Value.ToBoolean()));
      break;
    case avStrokeColor:
      set(u"Outline_Color", dtInt, Whole(Value.ToInt64()));
      break;
    case avStrokeAlpha:
      set(u"Outline_Opacity", dtByte, OpacityFromAlpha(Value));
      break;
    case avStrokeWidth:
      fraction(u"Outline_Size");
      break;
    case avStrokeJoin:
      set(u"Outline_Join", dtByte, Small(Value.ToInt64()));
      break;
    case avStrokePosition:
      set(u"Outline_Position", dtByte, Small(Value.ToInt64()));
      break;
    case avShadow:
      set(u"Shadow_Enabled", dtBoolean, Flag(Value.ToBoolean()));
      break;
    case avShadowColor:
      set(u"Shadow_Color", dtInt, Whole(Value.ToInt64()));
      break;
    case avShadowAlpha:
      set(u"Shadow_Opacity", dtByte, OpacityFromAlpha(Value));
      break;
    case avShadowRadius:
      fraction(u"Shadow_Blur");
      break;
    case avShadowAngle:
      set(u"Shadow_Angle", dtInt, Whole(Value.ToInt64()));
      break;
    case avShadowOffset:
      fraction(u"Shadow_Offset");
      break;
    // A relative list-level change has no case above. It does not get this far from
    // SetSelectedTextAttribute, because CanListLevelAdjust refuses it during theme editing.
    default:
      break;
  }
}

// Reads the parent's size back from the element, so it must run after the parent's new size has
// been written. With a parent size of 10 and a relative size of 0.8 the dependent style gets 8.
void FollowParentSize(ThxSlideElement& Element, int StyleNo) {
  const std::u16string parent = TextStyleName(StyleNo);
  for (int dependent : DependentStyles(StyleNo)) {
    const std::u16string sec = TextStyleName(dependent);
    // A style marked as hidden keeps its own size and does not follow the parent.
    if (Element.GetStylePropertyValue(sec, u"Hidden").ToBoolean()) continue;
    const double size = Element.GetStylePropertyValue(parent, u"Font_Size").ToDouble() *
                        Element.GetStylePropertyValue(sec, u"Font_Relative_Size").ToDouble();
    Element.SetStylePropertyValue(sec, u"Font_Size", dtNumeric, ThxVariant::Double(size));
  }
}

// Both kinds of reset are treated alike when styles are edited: stored properties are dropped, and
// no value is written.
bool ResetsStyles(TaeAttributeVar Attrib) {
  return Attrib == TaeAttributeVar::avEverything || Attrib == TaeAttributeVar::avEverythingExceptListStyles;
}

// Guards the resets only. Elements that fail this test keep their style properties, while ordinary
// attribute changes are written to them all the same.
bool OwnsThemeStyles(const ThxSlideElement& Element) {
  return Element.HasStyleSource(2, true) || Element.BelongsToTheme();
}

void ApplyThemeTextAttribute(ThxSlideElement& Element, ThxTextResource& Text, TaeAttributeVar Attrib,
                             const ThxVariant& Value, const TRect& Target, IhxDPIHelper& Helper) {
  // A reset without the focus in the text means the whole element, so all its text styles go at
  // once. With the focus it falls through to the loop and resets only the styles found in the
  // selected text.
  if (ResetsStyles(Attrib) && !Text.Focused()) {
    if (OwnsThemeStyles(Element)) Element.ResetStyleProperties(u"Text_Styles");
    return;
  }
  const std::unique_ptr<ThxInt32List> styles = Text.CreateSelectedTextStyleList();
  // Without a list there is no style to change. An obtained list is owned here and freed on
  // return.
  if (!styles) return;
  for (int i = 0; i < styles->Count(); ++i) {
    const int styleNo = int(int32_t(styles->Items(i)));
    const std::u16string sec = TextStyleName(styleNo);
    if (ResetsStyles(Attrib)) {
      if (OwnsThemeStyles(Element)) Element.ResetStyleProperties(sec);
      continue;
    }
    WriteStyleAttribute(Element, sec, Attrib, Value, Target, Helper);
    // Only a size change can put dependent styles out of step with their parent. The write above
    // has to come first, since the dependent sizes are computed from the stored result.
    if (Attrib == TaeAttributeVar::avSize || Attrib == TaeAttributeVar::avFontSizeAdjust)
      FollowParentSize(Element, styleNo);
  }
}

}  // namespace

// ---- Selection mark ----------------------------------------------------------------

void ThxSlide::SetSelected(bool Value) {
  ThxScopedModelLock<ThxSlide> lock(this);
  ThxScopedUpdate update(this);
  // Declared outside the branch so that the sequence stays open until the method returns. Undo
  // actions created by SelectionChanged or UnSelectElements then fall inside it. It stays null
  // when the mark does not change.
  std::unique_ptr<ThxScopedSlideSequence> sequence;
  if (Value != FSelected) {
    sequence = std::make_unique<ThxScopedSlideSequence>(*this, false, u"sl-select", u"Slide Selection");
    std::shared_ptr<IhxUndoActionPropSet> action;
    // An undo action may be refused, for which the sequence stays without the two marks; the
    // selection itself still changes. FSelected is recorded here because it is overwritten below.
    if (CreateUndoAction(u"sl-select", u"Slide Selection", action)) {
      action->PropSet().SetPropertyValue(u"sl-selected-before", dtBoolean, ThxVariant::Bool(FSelected));
      action->PropSet().SetPropertyValue(u"sl-selected-after", dtBoolean, ThxVariant::Bool(Value));
    }
  }
  // The notice depends on what Selected() answers and not on the field, so both answers are taken
  // around the assignment. If the field changes but the answer does not, no notice is sent.
  const bool before = Selected();
  FSelected = Value;
  if (Selected() != before) SelectionChanged();
  // Runs even when the slide was already unselected, so passing false always clears the selection
  // of the elements as well.
  if (!Value) UnSelectElements();
}

ThxSlideElement* ThxSlide::SelectedElement() const { return FElementList->SelectedElement(); }

// Looks at the foreground painter only and gives null when no element is selected.
ThxShowResourceData* ThxSlide::SelectedResource() const {
  ThxSlideElement* element = SelectedElement();
  return element ? element->ForegroundPainter()->ResourceData() : nullptr;
}

// ---- Gathering the style of the selection ------------------------------------------

void ThxSlide::GetSelectedStyles(ThxPropertySet& StyleProperties) {
  // GetSetLevels takes the same lock again further down, so this lock has to allow nested entry.
  ThxScopedModelLock<ThxSlide> lock(this);
  ThxScopedUpdate update(this);
  ThxPropertySet& set = StyleProperties;
  // Gives each stored value the type of its field before merging, since MergeValue compares
  // variants. A missing text becomes an empty string. The default branch serves the boolean
  // fields, the only other type passed below.
  const auto slideValue = [&](const char16_t* Section, const char16_t* Field, ThxFieldType Type) {
    const ThxVariant value = GetStylePropertyValue(Section, Field);
    ThxVariant typed;
    switch (Type) {
      case dtStr:
        typed = Text(value.IsEmpty() || value.IsNull() ? std::u16string() : value.ToString());
        break;
      case dtInt:
        typed = Whole(value.ToInt64());
        break;
      case dtByte:
        typed = Small(value.ToInt64());
        break;
      default:
        typed = Flag(value.ToBoolean());
        break;
    }
    MergeValue(set, Section, Field, Type, typed);
  };
  slideValue(u"TransitionIn", u"UID", dtStr);
  slideValue(u"TransitionIn", u"Duration", dtInt);
  slideValue(u"TransitionIn", u"Ramp", dtByte);
  slideValue(u"TransitionIn", u"LockBackground", dtBoolean);
  slideValue(u"TransitionIn", u"AlwaysReset", dtBoolean);
  slideValue(u"SlideAdvance", u"Action", dtByte);
  slideValue(u"SlideAdvance", u"Delay", dtInt);
  slideValue(u"SlideAdvance", u"Looping", dtBoolean);

  const TRect target = TargetOf(*this);
  for (int i = 0; i < ElementCount(); ++i) {
    ThxSlideElement& e = *Elements(i);
    // The background is described even when nothing is selected, and it never adds to the Element,
    // Border or other element sections, selected or not.
    if (IsBackgroundElement(e)) {
      DescribePainter(set, u"SlideBackground", e.ForegroundPainter(), e, target);
      continue;
    }
    if (!TakesPart(e)) continue;
    GatherElementValues(set, e);
    // Audio elements give no background, but their foreground is still described, since it holds
    // the sound settings.
    if (e.ElementType() != etAudio) DescribePainter(set, u"Background", e.BackgroundPainter(), e, target);
    DescribePainter(set, u"Foreground", e.ForegroundPainter(), e, target);
    DescribePainter(set, u"Shape", e.ShapePainter(), e, target);
  }

  // Mode 0 covers the whole slide, so the slide's own sections show the same levels whatever is
  // selected.
  const ThxSlideSetLevels slideLevels = GetSetLevels(0);
  PutSetLevel(set, u"Slide", slideLevels.SlideSetLevel);
  PutSetLevel(set, u"SlideBackground", slideLevels.BackgroundSetLevel);
  PutSetLevel(set, u"SlideAdvance", slideLevels.SlideAdvance);
  PutSetLevel(set, u"TransitionIn", slideLevels.TransitionSetLevel);
  // With a selection the element sections narrow to the selected elements. With none they show the
  // levels of the whole slide.
  const ThxSlideSetLevels levels = FElementList->SelectedCount() > 0 ? GetSetLevels(1) : slideLevels;
  PutSetLevel(set, u"Element", levels.ElementSetLevel);
  PutSetLevel(set, u"Background", levels.ElementBKSetLevel);
  PutSetLevel(set, u"Foreground", levels.ElementFGSetLevel);
  PutSetLevel(set, u"Border", levels.BorderSetLevel);
  PutSetLevel(set, u"Shadow", levels.ShadowSetLevel);
  PutSetLevel(set, u"Reflection", levels.ReflectionSetLevel);
  // The four text sections share one combined level, so a change in Text_Margins also shows on
  // Text_Format. Only the template styles have a level of their own.
  for (const char16_t* text : {u"Text", u"Text_Format", u"Text_Margins", u"Text_Layout"})
    PutSetLevel(set, text, levels.TextSetLevel);
  PutSetLevel(set, u"Text_Styles", levels.TextStylesSetLevel);
  PutSetLevel(set, u"Shape", levels.ShapeSetLevel);
}

void ThxSlide::GetSelectedTextAttributes(TaeTextAttributes& SelTextAttrib,
                                         TaeParagraphAttributes& SelParaAttrib) {
  // Every selected text updates the same two records in turn, so they end up describing all the
  // texts together. Elements without a text resource are passed over.
  ThxScopedModelLock<ThxSlide> lock(this);
  for (int i = 0; i < ElementCount(); ++i) {
    ThxSlideElement& e = *Elements(i);
    if (!TakesPart(e) || !e.HasText()) continue;
    if (ThxTextResource* text = e.TextResource())
      text->UpdateSelectionTextAttributes(SelTextAttrib, SelParaAttrib);
  }
}

// ---- Writing into the selection -------------------------------------------------------

void ThxSlide::SetSlideSectionValue(const std::u16string& Section, const std::u16string& FieldName,
                                    ThxFieldType FieldType, const ThxVariant& Value) {
  SetStylePropertyValue(Section, FieldName, FieldType, Value);
}

void ThxSlide::SetSelectedSectionValue(const std::u16string& Section, const std::u16string& FieldName,
                                       ThxFieldType FieldType, const ThxVariant& Value, bool IsTextProperty) {
  ThxScopedModelLock<ThxSlide> lock(this);
  ThxScopedUpdate update(this);
  // Groups the two steps logged below and the changes of all elements, so that they belong to one
  // slide sequence.
  ThxScopedSlideSequence sequence(*this, false, u"sl-setselectionval", u"Slide Selection Property Change");
  // Two steps around the elements' own actions, so that the slide's
  // play-back and volume notices run after the elements changed back (the
  // first step, on undo) or again (the second, on redo). Each step holds
  // both marks, the other one false, since a replay reads the mark of its
  // direction.
  const auto logStep = [&](bool AfterChange) {
    std::shared_ptr<IhxUndoActionPropSet> action;
    if (!CreateUndoAction(u"sl-setselectionval", u"Slide Selection Property Change", action)) return;
    action->PropSet().SetPropertyValue(u"sl-setselectionval-fn-undo", dtBoolean,
                                       ThxVariant::Bool(!AfterChange));
    action->PropSet().SetPropertyValue(u"sl-setselectionval-fn-redo", dtBoolean,
                                       ThxVariant::Bool(AfterChange));
    action->PropSet().SetPropertyValue(u"sl-setselectionval-fn", dtStr, ThxVariant::Text(FieldName));
  };
  // Must precede the loop, just as the closing call must follow it; the position of each step
  // among the elements' actions decides when its notices run on replay.
  logStep(false);
  const TRect target = TargetOf(*this);
  for (int i = 0; i < ElementCount(); ++i) {
    ThxSlideElement& e = *Elements(i);
    if (!TakesPart(e) || (IsTextProperty && !e.HasText())) continue;
    if (Section == u"Text_Margins") {
      // A margin cannot be turned into a fraction of an empty target, so the stored one is kept.
      if (!TargetHasArea(target)) continue;
      // Left and right margins are stored against the width, top and bottom against the height,
      // matching how DescribeText reads them. The caller's FieldType is not used here, since the
      // stored value is a fraction.
      const bool horizontal = FieldName == u"Left" || FieldName == u"Right";
      const int extent = horizontal ? target.Width() : target.Height();
      e.SetStylePropertyValue(Section, FieldName, dtNumeric,
                              ThxVariant::Double(ValueToTargetRatio(extent, Value.ToDouble())));
    } else {
      // An element's own rotation and opacity do not apply to audio or to the slide background,
      // which are passed over while the rest of the selection still changes.
      const bool turnsOrFades = FieldName == u"Rotation" || FieldName == u"Opacity";
      if (Section == u"Element" && turnsOrFades && (e.ElementType() == etAudio || IsBackgroundElement(e)))
        continue;
      // Rotation goes through the setters and not through the style property, because turning a
      // foreground or an element also calls for fitting the text again and announcing new
      // dimensions. Turning the background painter needs neither.
      if (FieldName == u"Rotation") {
        ThxScopedUpdate elementUpdate(&e);
        if (Section == u"Background") {
          e.BackgroundPainter()->SetRotation(int(Value.ToInt64()));
        } else {
          if (Section == u"Foreground")
            e.ForegroundPainter()->SetRotation(int(Value.ToInt64()));
          else if (Section == u"Element")
            e.SetRotation(int(Value.ToInt64()));
          e.ForceTextAutoSize();
          e.DimsChanged();
        }
      } else {
        e.SetStylePropertyValue(Section, FieldName, FieldType, Value);
      }
      // The notices belong to the slide and come after the element's value has been stored, so
      // that whatever they trigger finds the new value.
      if (FieldName == u"RepeatingType" || FieldName == u"Interactive") PlayBackTypeChanged();
      if (FieldName == u"Volume" || FieldName == u"Mute") VolumeChanged();
    }
    // Any write to Mute, true or false, also lifts the element's internal mute, so the explicit
    // choice alone remains in force.
    if (FieldName == u"Mute") e.SetInternalMute(false);
  }
  logStep(true);
}

void ThxSlide::SetSelectedTextAttribute(double /*TextSize*/, TaeAttributeVar Attrib,
                                        const ThxVariant& Value) {
  ThxShowController* controller = ShowController();
  if (!controller) return;
  // Steps are tested for the whole selection before anything is locked or changed. If a single
  // selected text cannot take the step, none of them is changed.
  if (Attrib == TaeAttributeVar::avFontSizeAdjust && !CanFontSizeAdjust(int(Value.ToInt64()))) return;
  if (Attrib == TaeAttributeVar::avParaListLevelAdjust && !CanListLevelAdjust(int(Value.ToInt64()))) return;
  ThxScopedModelLock<ThxShowController> lock(controller);
  ThxScopedUpdate controllerUpdate(controller);
  ThxScopedUpdate update(this);
  ThxPresentation* presentation = Presentation();
  const bool themeEdit = presentation && presentation->IsThemeEdit();
  const IhxDPIHelperPtr helper = DPIHelperOf(presentation);
  const TRect target = TargetOf(*this);
  for (int i = 0; i < ElementCount(); ++i) {
    ThxSlideElement& e = *Elements(i);
    if (!TakesPart(e) || !e.HasText()) continue;
    ThxTextResource* text = e.TextResource();
    if (!text) continue;
    // During theme editing the change goes into the template styles that the selected text uses,
    // not into the text itself. Otherwise the text resource takes the attribute directly.
    if (themeEdit) {
      ApplyThemeTextAttribute(e, *text, Attrib, Value, target, *helper);
    } else {
      text->SetAttribute(Attrib, Value);
      // A new list level can bring a different template style into play, so the element's text
      // styles are invalidated after the change.
      if (Attrib == TaeAttributeVar::avParaListLevelAdjust) e.InvalidateTextStyles();
    }
  }
  RestoreThemeIfNotModifed();
}

// ---- Enabling tests -----------------------------------------------------------------

namespace {

// One refusal ends the search with false. Without any selected text the answer is true, since
// there is nothing to refuse, but without a controller it is false.
bool EveryTextAnswers(ThxSlide& Slide, const std::function<bool(ThxTextResource&)>& Test) {
  ThxShowController* controller = Slide.ShowController();
  if (!controller) return false;
  ThxScopedModelLock<ThxShowController> lock(controller);
  for (int i = 0; i < Slide.ElementCount(); ++i) {
    ThxSlideElement& e = *Slide.Elements(i);
    if (!(e.Selected() || e.InternalSelected()) || !e.HasText()) continue;
    ThxTextResource* text = e.TextResource();
    if (text && !Test(*text)) return false;
  }
  return true;
}

}  // namespace

bool ThxSlide::CanFontSizeAdjust(int Value) {
  return EveryTextAnswers(*this, [Value](ThxTextResource& Text) { return Text.CanFontSizeAdjust(Value); });
}

// Always false during theme editing, which both disables the step and stops
// SetSelectedTextAttribute from applying it.
bool ThxSlide::CanListLevelAdjust(int Value) {
  ThxPresentation* presentation = Presentation();
  if (presentation && presentation->IsThemeEdit()) return false;
  return EveryTextAnswers(*this, [Value](ThxTextResource& Text) { return Text.CanListLevelAdjust(Value); });
}

// ---- Set levels -----------------------------------------------------------------------

ThxSlideSetLevels ThxSlide::GetSetLevels(int Flag) {
  ThxScopedModelLock<ThxSlide> lock(this);
  // Levels are combined with bitwise or, so a result can hold several levels at once, one from
  // each place where a section was changed.
  ThxSlideSetLevels l;
  l.SlideAdvance = GetStylePropertySetLevel(u"SlideAdvance");
  l.TransitionSetLevel = GetStylePropertySetLevel(u"TransitionIn");
  ThxPresentation* presentation = Presentation();
  const bool inTheme = presentation && presentation->IsTheme();
  const bool themeEdit = presentation && presentation->IsThemeEdit();
  for (int i = 0; i < ElementCount(); ++i) {
    const ThxSlideElement& e = *Elements(i);
    // In mode 1 the background gets no special treatment: it has to be selected and themed like
    // any other element, and its levels then go to the element fields.
    if (IsBackgroundElement(e) && Flag != 1) {
      l.BackgroundSetLevel |= e.GetStylePropertySetLevel(u"Background") |
                              e.GetStylePropertySetLevel(u"Foreground") |
                              e.GetStylePropertySetLevel(u"Element");
      continue;
    }
    const bool hasSource = e.HasStyleSource(1, true);
    const bool selected = e.Selected() || e.InternalSelected();
    const bool themed = hasSource || e.BelongsToTheme();
    // Flag picks the elements: 0 takes all themed ones, 1 the selected themed ones, 2 the themed
    // ones that are not selected, 3 every element, and 4 those for which hasSource holds.
    const bool counted = Flag == 3 || (Flag == 4 && hasSource) ||
                         (themed && (Flag == 0 || (Flag == 1 && selected) || (Flag == 2 && !selected)));
    if (!counted) {
      // Inside a theme, an element with no such source that does not belong to the theme counts as
      // a change of the slide itself, so the slide's own level is added even though the element's
      // sections are not read.
      if (inTheme && !e.HasStyleSource(2, true) && !e.BelongsToTheme()) l.SlideSetLevel |= Level();
      continue;
    }
    l.ElementSetLevel |= e.GetStylePropertySetLevel(u"Element");
    l.ElementBKSetLevel |= e.GetStylePropertySetLevel(u"Background");
    l.ElementFGSetLevel |= e.GetStylePropertySetLevel(u"Foreground");
    l.ShapeSetLevel |= e.GetStylePropertySetLevel(u"Shape");
    l.BorderSetLevel |= e.GetStylePropertySetLevel(u"Border");
    l.ShadowSetLevel |= e.GetStylePropertySetLevel(u"Shadow");
    l.ReflectionSetLevel |= e.GetStylePropertySetLevel(u"Reflection");
    for (const char16_t* text : {u"Text_Format", u"Text_Margins", u"Text_Layout"})
      l.TextSetLevel |= e.GetStylePropertySetLevel(text);
    // The Text section of a theme-type element counts only while a theme is being edited. Its
    // format, margins and layout count in either case.
    if (!(e.IsThemeType() && !themeEdit)) l.TextSetLevel |= e.GetStylePropertySetLevel(u"Text");
    // Goes through every template style and not just those in use, so a change to any one of them
    // shows in the combined level.
    for (int row = 0; row < kTemplateStyleCount; ++row)
      l.TextStylesSetLevel |= e.GetStylePropertySetLevel(TextStyleName(TemplateStyleRow(row).StyleNo));
    l.TextSetLevel |= l.TextStylesSetLevel;
  }
  // The levels are rolled up from the inside out: text styles into text within the loop, all parts
  // into the element here, and the element into the slide below. In another order an inner change
  // would be missing further out. The background reaches only the slide's level.
  l.ElementSetLevel |= l.ElementBKSetLevel | l.ElementFGSetLevel | l.BorderSetLevel | l.ShadowSetLevel |
                       l.ReflectionSetLevel | l.TextSetLevel | l.ShapeSetLevel;
  l.SlideSetLevel |= l.ElementSetLevel | l.SlideAdvance | l.TransitionSetLevel | l.BackgroundSetLevel;
  return l;
}

}  // namespace zv
