/*
 * Fills one property set with the default value of each style group, item attribute and text
 * template style, and hands out the process-wide copy of it. The constructor runs three fill
 * functions, which write through a small chaining helper into named sections. CreateGlobal builds
 * a whole set first and then swaps it in atomically, so Global gives readers a finished set or
 * raises. Separately, a mutex guards the registered theme lookup, which GetDefaultThemeForType
 * copies under the lock and calls after releasing it.
 */
#include "ZV.PresentationsDefaults.h"

#include <atomic>
#include <mutex>

#include "HX.SysUtils.h"
#include "ZV.PresentationsShared.h"

namespace zv {
namespace {

// Owns the set it points to. The atomic covers the swap of the pointer only; the contents rely on
// nobody writing after publication.
std::atomic<ThxPresentationDefaults*> gDefaults{nullptr};

std::mutex gThemeLookupLock;
ThxDefaultThemeLookup gThemeLookup;

// Writes typed values into one section of a set. Each setter returns the Filler itself, so calls
// chain on a temporary; only a reference to the section is kept, so the set must outlive it.
class Filler {
 public:
  Filler(ThxPropertySet& Set, const std::u16string& Section) : FSection(*Set.Field(Section, true, dtPropSet)->GetPropSet()) {}
  Filler& Bool(const char16_t* Name, bool Value) { return Put(Name, dtBoolean, ThxVariant::Bool(Value)); }
  Filler& Byte(const char16_t* Name, uint8_t Value) { return Put(Name, dtByte, ThxVariant::Byte(Value)); }
  Filler& Int(const char16_t* Name, int32_t Value) { return Put(Name, dtInt, ThxVariant::Int(Value)); }
  Filler& Real(const char16_t* Name, double Value) { return Put(Name, dtNumeric, ThxVariant::Double(Value)); }
  Filler& Text(const char16_t* Name, const std::u16string& Value) { return Put(Name, dtStr, ThxVariant::Text(Value)); }
  ThxPropertySet& Section() { return FSection; }

 private:
  // The field type and the variant must agree. The public setters pair them, which is why Put is
  // private.
  Filler& Put(const char16_t* Name, ThxFieldType Type, const ThxVariant& Value) {
    FSection.SetPropertyValue(Name, Type, Value);
    return *this;
  }
  ThxPropertySet& FSection;
};

// Turns a length on a 1024 pixel scale into a fraction: Px(4) gives 0.00390625.
constexpr double Px(double Pixels) { return Pixels / 1024; }

// Specialised sections such as Text_Format_Copyright hold just the values written here, not a copy
// of Text_Format. That one has Word_Wrapping and nothing else, so a reader finds no
// Capitalize_Proper in it.
void FillStyleGroups(ThxPropertySet& Set) {
  Filler(Set, u"Element").Bool(u"Hidden", false).Byte(u"Opacity", 100).Bool(u"ConstrainDims", false).Bool(u"Static", false);
  Filler(Set, u"Border").Byte(u"Style", 0).Int(u"Color", 0).Int(u"Size", 4).Byte(u"Join", 0).Byte(u"Position", 0)
      .Byte(u"Opacity", 100);
  Filler(Set, u"Shadow").Bool(u"Enabled", false).Int(u"Color", 0).Int(u"Radius", 5).Int(u"Angle", 315)
      .Int(u"Offset", 10).Byte(u"Opacity", 90);
  Filler(Set, u"Reflection").Bool(u"Enabled", false).Int(u"Distance", 0).Int(u"Size", 75).Byte(u"Opacity", 50);
  for (const char16_t* layer : {u"Background", u"Foreground"})
    Filler(Set, layer).Byte(u"AspectRatio", 0).Bool(u"Movie", false).Byte(u"Opacity", 100).Int(u"Volume", 100)
        .Bool(u"Mute", false);
  for (const char16_t* transition : {u"TransitionIn", u"TransitionInBlack", u"TransitionInLogo", u"TransitionInClear"})
    Filler(Set, transition).Text(u"UID", u"hxDXBlend").Int(u"Duration", 500).Byte(u"Ramp", trLinear)
        .Bool(u"LockBackground", false);
  Filler(Set, u"SlideAdvance").Byte(u"Action", 0).Int(u"Delay", 0);
  Filler(Set, u"Text_Margins").Real(u"Left", 0.01).Real(u"Top", 0.01).Real(u"Right", 0.01).Real(u"Bottom", 0.01);
  Filler(Set, u"Text_Format").Byte(u"Auto_Size", tasText).Bool(u"Normalize_Text", true).Bool(u"Word_Wrapping", true)
      .Bool(u"Capitalize_All", false).Bool(u"Capitalize_First", false).Bool(u"Capitalize_Proper", true)
      .Int(u"ScrollSpeed", 50);
  Filler(Set, u"Text_Format_Scripture").Bool(u"Capitalize_Proper", false);
  Filler(Set, u"Text_Format_Copyright").Bool(u"Word_Wrapping", false);
  for (const char16_t* foldBack :
       {u"Text_Format_FoldBack_NextItem", u"Text_Format_FoldBack_Clock", u"Text_Format_FoldBack_SI"})
    Filler(Set, foldBack).Bool(u"Normalize_Text", false).Bool(u"Word_Wrapping", false);
  // Capitalize_All and Capitalize_First repeat the values of Text_Format, so changing them there
  // leaves the alert sections as they are.
  Filler(Set, u"Text_Format_Nursery_Alert").Bool(u"Normalize_Text", false).Bool(u"Word_Wrapping", false)
      .Byte(u"Auto_Size", tasNone).Bool(u"Capitalize_All", false).Bool(u"Capitalize_First", false)
      .Bool(u"Capitalize_Proper", false);
  Filler(Set, u"Text_Format_Message_Alert").Bool(u"Capitalize_All", false).Bool(u"Capitalize_First", false)
      .Bool(u"Capitalize_Proper", false);
  for (const char16_t* margins : {u"Text_Margins_FoldBack_Clock", u"Text_Margins_FoldBack_SI"})
    Filler(Set, margins).Real(u"Top", 0).Real(u"Bottom", 0);
  Filler(Set, u"Text_Margins_Nursery_Alert").Real(u"Top", 0);
  Filler(Set, u"Text_Margins_FoldBack_Target").Real(u"Top", 0).Real(u"Bottom", 0).Real(u"Left", 0).Real(u"Right", 0);
  Filler(Set, u"Text_Layout").Byte(u"Vertical_Alignment", evaCenter).Byte(u"Reference_Alignment", 0);
  Filler(Set, u"Text_Layout_Presentation").Byte(u"Vertical_Alignment", evaTop);
  Filler(Set, u"Song_Copyright_Attributes").Bool(u"Visible", true);
}

void FillItemAttributes(ThxPropertySet& Set) {
  // p refers to the section inside Set, not to the temporary Filler, so it stays valid after this
  // statement. The sections below are nested in it.
  ThxPropertySet& p = Filler(Set, u"P").Section();
  Filler(p, u"Text_Attributes").Real(u"Maximum_Size_Limit", 0.08).Real(u"Minimum_Size_Limit", 0.07)
      .Text(u"Proper_Words",
            u"CHRIST,FATHER,GOD,HE,HIS,HIM,HIMSELF,\"HOLY GHOST\",I,JEHOVAH,JESUS,LORD,SAVIOR,SPIRIT,YOU,YOUR");
  Filler(p, u"Scripture_Attributes").Bool(u"One_Verse_Per_Slide", false).Bool(u"Abbr_Book_Names", false)
      .Bool(u"Show_Reference", true).Byte(u"Reference_Location", 1).Bool(u"Show_Complete_Passage", false)
      .Bool(u"Only_Show_Reference", false).Bool(u"Enable_Scripture_Flow", true);
  Filler(p, u"FoldBack_Attributes").Byte(u"Clock_Location", 1).Byte(u"SI_Location", 0);
  Filler(p, u"Nursery_Attributes").Byte(u"Location", 1).Bool(u"Auto_Remove", true).Int(u"Delay", 60000);
  Filler(p, u"Message_Attributes").Byte(u"Location", 2).Bool(u"EnableMessageUse", true).Int(u"ScrollSpeed", 50);
}

// The four sizes of the small text styles (copyright, fold-back, nursery).
Filler& SmallSizes(Filler& Style) {
  // Roughly 0.0029, 0.0020 and 0.0020, against 10, 5 and 4 pixels for style 0. Returns the same
  // Filler so that the caller can go on chaining.
  return Style.Real(u"Shadow_Offset", Px(3)).Real(u"Shadow_Blur", Px(2)).Real(u"Outline_Size", Px(2));
}

void FillTextStyles(ThxPropertySet& Set) {
  // Style 0 has the fullest set of values; the other styles write only a few. Font_Relative_Size
  // and the four margins are not among them and appear only in some of the later styles.
  Filler(Set, TextStyleName(0)).Text(u"Font_Name", u"Tahoma").Bool(u"Font_Bold", true).Bool(u"Font_Italic", false)
      .Bool(u"Font_Underline", false).Bool(u"Font_Superscript", false).Bool(u"Font_Subscript", false)
      .Int(u"Font_Color", 0xFFFFFF).Real(u"Font_Size", 0.09).Int(u"Font_Opacity", 100)
      .Bool(u"Shadow_Enabled", true).Int(u"Shadow_Angle", 315).Int(u"Shadow_Color", 0)
      .Real(u"Shadow_Offset", Px(10)).Real(u"Shadow_Blur", Px(5)).Int(u"Shadow_Opacity", 90)
      .Bool(u"Outline_Enabled", true).Int(u"Outline_Color", 0).Byte(u"Outline_Join", 0).Byte(u"Outline_Position", 0)
      .Real(u"Outline_Size", Px(4)).Int(u"Outline_Opacity", 100).Bool(u"Hidden", false).Byte(u"Text_Alignment", 1)
      .Int(u"Indent_Level", 0).Byte(u"Bullet_Type", 0).Text(u"Bullet_Text", u"\u25CF");
  Filler(Set, TextStyleName(100)).Int(u"Indent_Level", -1);
  // Constructing the Filler is the whole effect: the section exists but gets no values.
  Filler(Set, TextStyleName(101));
  Filler(Set, TextStyleName(102)).Real(u"Font_Relative_Size", 1.0).Bool(u"Hidden", true).Bool(u"Font_Underline", true)
      .Byte(u"Text_Alignment", 1).Int(u"Indent_Level", -1);
  // The temporary Filler lives until the end of the full statement, so the reference SmallSizes
  // returns may be chained here but not stored.
  SmallSizes(Filler(Set, TextStyleName(103)).Real(u"Font_Size", 0.04)).Byte(u"Text_Alignment", 0);
  Filler(Set, TextStyleName(201)).Byte(u"Text_Alignment", 2);
  // Font_Size 0.06 is two thirds of the 0.09 of style 0, matching the relative size; change them
  // together. The 2.0 keeps the division from being an integer one that gives 0.
  Filler(Set, TextStyleName(202)).Real(u"Font_Relative_Size", 2.0 / 3).Byte(u"Text_Alignment", 2)
      .Real(u"Font_Size", 0.06).Real(u"Left_Margin", 0.06).Real(u"Right_Margin", 0.06).Real(u"Top_Margin", 0)
      .Real(u"Bottom_Margin", 0).Int(u"Indent_Level", -1);
  Filler(Set, TextStyleName(203)).Real(u"Font_Relative_Size", 1.0).Bool(u"Font_Superscript", true);
  Filler(Set, TextStyleName(300)).Int(u"Indent_Level", -1);
  // Gives styles 302 to 309 the indent levels 0 to 7; level 3, for example, is style 305.
  for (int level = 0; level < 8; ++level)
    Filler(Set, TextStyleName(302 + level)).Byte(u"Text_Alignment", 0).Int(u"Indent_Level", level)
        .Byte(u"Bullet_Type", 1);
  // Pairs of style number and Text_Alignment.
  const std::pair<int, uint8_t> kSmallStyles[] = {{400, 0}, {401, 1}, {402, 1}, {500, 2}};
  for (const auto& [style, alignment] : kSmallStyles)
    SmallSizes(Filler(Set, TextStyleName(style)).Real(u"Font_Size", 0.09)).Byte(u"Text_Alignment", alignment);
}

}  // namespace

// The three functions write to different sections, so none overwrites the values of another.
ThxPresentationDefaults::ThxPresentationDefaults() {
  FillStyleGroups(*this);
  FillItemAttributes(*this);
  FillTextStyles(*this);
}

const ThxPresentationDefaults& ThxPresentationDefaults::Global() {
  const ThxPresentationDefaults* defaults = gDefaults.load();
  if (!defaults) throw Exception("The presentation defaults need the model start-up: create a ThxModelStartup first");
  return *defaults;
}

// The new set is complete before the exchange, so if building it raises, the old one stays in
// place. The old set is deleted at once, which ends every reference obtained from Global before;
// no reader may still hold one.
void ThxPresentationDefaults::CreateGlobal() { delete gDefaults.exchange(new ThxPresentationDefaults); }
// A repeated call gets null from the exchange, and deleting null does nothing.
void ThxPresentationDefaults::FreeGlobal() { delete gDefaults.exchange(nullptr); }

std::u16string TextStyleName(int StyleNo) { return u"Text_Style_" + IntToUStr(StyleNo); }

// A thread that has already copied the previous lookup can still call it after this returns, so
// whatever that lookup captured must outlive such calls.
void RegisterDefaultThemeLookup(ThxDefaultThemeLookup Lookup) {
  std::lock_guard guard(gThemeLookupLock);
  gThemeLookup = std::move(Lookup);
}

ThxPresentation* GetDefaultThemeForType(ThxPresentationType PresentationType) {
  // Types not named below keep this value, so a newly added type gets the presentation theme
  // unless it is given a branch.
  ThxPresentationType theme = ptPresentationTheme;
  if (PresentationType == ptSong || PresentationType == ptSongTheme)
    theme = ptSongTheme;
  else if (PresentationType == ptScripture || PresentationType == ptScriptureTheme)
    theme = ptScriptureTheme;
  ThxDefaultThemeLookup lookup;
  {
    // The lock covers only the copy. The mutex is not recursive, so a lookup that registered
    // another one while it was held would block itself.
    std::lock_guard guard(gThemeLookupLock);
    lookup = gThemeLookup;
  }
  if (!lookup)
    throw Exception("No default themes are registered: the main window registers them with RegisterDefaultThemeLookup");
  return lookup(theme);
}

}  // namespace zv
