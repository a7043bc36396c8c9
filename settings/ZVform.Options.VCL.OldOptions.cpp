// The options window's import of an older generation's output options
// (see ZV.OldOptionsImport.h): the old options file's sections and keys
// carried into the globals and elements of a built-in global theme. Uses no
// window and no Qt.
#include <algorithm>
#include <memory>

#include "HX.Files.h"
#include "HX.IniFiles.h"
#include "HX.SysUtils.h"
#include "ZV.OldIniValues.h"
#include "ZV.OldOptionsImport.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsDefaults.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.PresentationsShared.h"
#include "ZVform.Options.VCL.h"
#include "ZVform.Options.Values.h"

namespace zv {

namespace {

// The old program's time edit holds at most one day less a millisecond.
constexpr int64_t kMaxDelayMs = 86399999;
// 0xFFFFFF, all three channels at 255.
constexpr TColor kDefaultFontColor = 16777215;  // white
// 0x515151, a dark grey with each channel at 81.
constexpr TColor kDefaultClockBackground = 5329233;
// TColor keeps red in the lowest byte, so 255 is pure red.
constexpr TColor kDefaultAlertBackground = 255;

// What the nested routines share while one theme is converted.
struct TOldOptions {
  // The pointers here are borrowed: the files and the callback belong to CopyOldZevarinthalOptions
  // or its caller and have to outlive this struct.
  ThxPresentation* Theme = nullptr;
  const ThxMemIniFile* Options = nullptr;
  const ThxMemIniFile* Computer = nullptr;  // null without an old computer settings file
  // Empty for live output and alerts, which gives the plain sections "Options" and "Fonts". The
  // fold-back value ends in a space, so that it gives "FoldBack Options" and "FoldBack Fonts".
  std::u16string Prefix;                    // of the options file's sections
  std::u16string MarginsSection;            // of the computer settings file
  // Replaced by the height of the old output rectangle before any conversion. Font sizes are
  // fractions of it.
  int OutputHeight = 768;
  const TzvOldOptionsWriteEvent* OnWrite = nullptr;

  // Reports a value after it has been stored; it changes nothing itself. A null Element marks a
  // global of the theme. Both a null pointer and an empty callback are accepted, so callers need
  // no test of their own.
  void Written(ThxSlideElement* Element, const std::u16string& Section, const std::u16string& Key,
               ThxFieldType FieldType, const ThxVariant& Value) const {
    if (OnWrite && *OnWrite) (*OnWrite)(Element, Section, Key, FieldType, Value);
  }

  std::u16string Text(const std::u16string& Section, const std::u16string& Key, const std::u16string& Default) const {
    return Options->ReadString(Section, Key, Default);
  }
  int32_t Int(const std::u16string& Section, const std::u16string& Key, int32_t Default) const {
    return OldIniInt(*Options, Section, Key, Default);
  }
  bool Bool(const std::u16string& Section, const std::u16string& Key, bool Default) const {
    return OldIniBool(*Options, Section, Key, Default);
  }
  std::u16string OptionsSection() const { return Prefix + u"Options"; }
  std::u16string FontsSection() const { return Prefix + u"Fonts"; }
};

// Throws instead of returning null, so ElementOf can use the result unchecked, and its own callers
// likewise.
ThxSlide* SlideOf(ThxPresentation* Theme, const std::u16string& UID) {
  ThxSlide* slide = Theme->FindSlideByUID(UID);
  if (!slide) throw Exception(u"The theme has no slide \"" + UID + u"\" to import the old options into.");
  return slide;
}

ThxSlideElement* ElementOf(ThxPresentation* Theme, const std::u16string& SlideUID, const std::u16string& UID) {
  ThxSlideElement* element = SlideOf(Theme, SlideUID)->FindElementByUID(UID);
  if (!element)
    throw Exception(u"The theme's slide \"" + SlideUID + u"\" has no element \"" + UID +
                    u"\" to import the old options into.");
  return element;
}

// Stores first and reports second, so the callback finds the new value already in the element.
// Writes that bypass this helper have to call Written themselves, or the callback misses them.
void SetStyle(const TOldOptions& O, ThxSlideElement* Element, const std::u16string& Section, const std::u16string& Key,
              ThxFieldType FieldType, const ThxVariant& Value) {
  Element->SetStylePropertyValue(Section, Key, FieldType, Value);
  O.Written(Element, Section, Key, FieldType, Value);
}

void SetGlobal(const TOldOptions& O, const std::u16string& Section, const std::u16string& Key, ThxFieldType FieldType,
               const ThxVariant& Value) {
  O.Theme->SetGlobalStylePropertyValue(u"P", Section, Key, FieldType, Value);
  O.Written(nullptr, Section, Key, FieldType, Value);
}

// The old files store "Enabled" or "Display" flags, so callers pass the negated value.
void SetHidden(const TOldOptions& O, ThxSlideElement* Element, bool Hidden) {
  Element->SetHidden(Hidden);
  O.Written(Element, u"Element", u"Hidden", dtBoolean, ThxVariant::Bool(Hidden));
}

void SetBackground(const TOldOptions& O, ThxSlideElement* Element, TColor Color) {
  ThxPresentationsLoader::SetElementColor(Element, Color, true, false);
  O.Written(Element, u"Element", u"Background_Color", dtInt, ThxVariant::Int(static_cast<int32_t>(Color)));
}

// Keeps left, top and width; the height so that the element ends Gap
// above the bottom.
void EndAbove(const TOldOptions& O, ThxSlideElement* Element, double Gap) {
  // Positions are fractions of the slide. With Top 0.1 and Gap 0.08 the height becomes 1 - 0.08 -
  // 0.1 = 0.82, so the element ends at 0.92. Gap and Top together have to stay below 1 for a
  // positive height. The report reads Dims again to give the height as the element now holds it.
  const ThxVectorRectF d = Element->Dims();
  Element->SetPosition(d.Left, d.Top, d.Width, static_cast<float>(1 - Gap - d.Top));
  O.Written(Element, u"Element", u"Height", dtNumeric, ThxVariant::Double(Element->Dims().Height));
}

// The bottom band of height Height, keeping left and width.
void PlaceAtBottom(const TOldOptions& O, ThxSlideElement* Element, double Height) {
  // A Height of 0.08 puts the top at 0.92. Callers pass the same figure to EndAbove for the
  // element above, so the two meet without a gap or an overlap.
  const ThxVectorRectF d = Element->Dims();
  Element->SetPosition(d.Left, static_cast<float>(1 - Height), d.Width, static_cast<float>(Height));
  O.Written(Element, u"Element", u"Top", dtNumeric, ThxVariant::Double(Element->Dims().Top));
  O.Written(Element, u"Element", u"Height", dtNumeric, ThxVariant::Double(Element->Dims().Height));
}

// Copies one old font, whose keys start with KeyPrefix, into the numbered text style of Element.
// Size is a fraction of the output height and comes from the caller, because the old size keys
// differ from font to font. The three flags limit what is touched: where one is false, the theme
// keeps its own alignment or margins.
void ConvertOldFont(const TOldOptions& O, ThxSlideElement* Element, int StyleNumber, const std::u16string& KeyPrefix,
                    double Size, bool WithTextAlignment, bool WithVerticalAlignment, bool WithMargins) {
  const std::u16string s = O.FontsSection();
  const std::u16string style = TextStyleName(StyleNumber);
  const std::u16string k = KeyPrefix + u" ";
  SetStyle(O, Element, style, u"Font_Name", dtStr, ThxVariant::Text(O.Text(s, k + u"Font", u"Tahoma")));
  SetStyle(O, Element, style, u"Font_Size", dtNumeric, ThxVariant::Double(Size));
  SetStyle(O, Element, style, u"Font_Color", dtInt, ThxVariant::Int(O.Int(s, k + u"Font Color", kDefaultFontColor)));
  // One text carries both attributes: "Bold Italic" sets both, and a text with neither word clears
  // both. The search is case-sensitive. A missing key counts as bold.
  const std::u16string fontStyle = O.Text(s, k + u"Font Style", u"Bold");
  SetStyle(O, Element, style, u"Font_Bold", dtBoolean, ThxVariant::Bool(fontStyle.find(u"Bold") != std::u16string::npos));
  SetStyle(O, Element, style, u"Font_Italic", dtBoolean,
           ThxVariant::Bool(fontStyle.find(u"Italic") != std::u16string::npos));
  SetStyle(O, Element, style, u"Font_Underline", dtBoolean, ThxVariant::Bool(O.Bool(s, k + u"Underline", false)));
  if (WithTextAlignment)
    SetStyle(O, Element, style, u"Text_Alignment", dtByte,
             ThxVariant::Byte(static_cast<uint8_t>(O.Int(s, k + u"Text Alignment", 1))));
  // This goes to the element's Text_Layout section, not to the numbered style, so all styles of an
  // element share it. For an element with several styles, only the call for its first style passes
  // true; otherwise a later font would overwrite the value.
  if (WithVerticalAlignment)
    SetStyle(O, Element, u"Text_Layout", u"Vertical_Alignment", dtByte,
             ThxVariant::Byte(static_cast<uint8_t>(O.Int(s, k + u"Vertical Alignment", 1))));

  // Shadow and outline weights are scaled in pixels against the font's pixel height: 768 * 0.112 =
  // 86.016 gives 86. The results are then turned into ratios with the same OutputHeight, which has
  // to match on both sides.
  const int pixelHeight = static_cast<int>(Round(O.OutputHeight * Size));
  // Read once, because it both enters the scaling and becomes Outline_Enabled.
  const bool outlineText = O.Bool(s, k + u"Outline Text", true);
  int shadowPixels = 0, outlinePixels = 0;
  ScaleOldShadowOutline(pixelHeight, shadowPixels, outlinePixels, O.Int(s, k + u"Shadow Weight", 0),
                        O.Int(s, k + u"Outline Weight", 0), outlineText);
  SetStyle(O, Element, style, u"Shadow_Enabled", dtBoolean, ThxVariant::Bool(O.Bool(s, k + u"Shadow Text", true)));
  SetStyle(O, Element, style, u"Shadow_Color", dtInt, ThxVariant::Int(O.Int(s, k + u"Shadow Color", 0)));
  SetStyle(O, Element, style, u"Shadow_Offset", dtNumeric,
           ThxVariant::Double(ValueToTargetRatio(O.OutputHeight, shadowPixels)));
  SetStyle(O, Element, style, u"Outline_Enabled", dtBoolean, ThxVariant::Bool(outlineText));
  SetStyle(O, Element, style, u"Outline_Color", dtInt, ThxVariant::Int(O.Int(s, k + u"Outline Color", 0)));
  SetStyle(O, Element, style, u"Outline_Size", dtNumeric,
           ThxVariant::Double(ValueToTargetRatio(O.OutputHeight, outlinePixels)));

  // Margins are kept in the computer settings file, so without one the theme's own margins stay.
  if (!WithMargins || !O.Computer) return;
  for (const char16_t* side : {u"Left", u"Right", u"Top", u"Bottom"}) {
    // The element's present margin is the default for a missing key. It passes through whole
    // percents, so 0.05 becomes 5 and returns as 0.05, while 0.034 becomes 3 and is stored as
    // 0.03.
    const double current = Element->GetStylePropertyValue(u"Text_Margins", side).ToDouble();
    const int32_t percent = OldIniInt(*O.Computer, O.MarginsSection, u"Text " + std::u16string(side) + u" Margin %",
                                      static_cast<int32_t>(Round(current * 100)));
    SetStyle(O, Element, u"Text_Margins", side, dtNumeric, ThxVariant::Double(percent / 100.0));
  }
}

// Step 4's text format keys go into the song element, and for a main
// output theme into its presentation elements too.
struct TTextFormatTargets {
  // A reference, so this object may not outlive the TOldOptions it was built from.
  const TOldOptions& O;
  std::vector<ThxSlideElement*> Elements;
  void Set(const std::u16string& Key, bool Value) const {
    for (ThxSlideElement* e : Elements) SetStyle(O, e, u"Text_Format", Key, dtBoolean, ThxVariant::Bool(Value));
  }
};

// Converts a single alert element with its globals. Any type other than nursery or fold-back
// message is treated as a message alert. Prefix is cleared because ConvertOldFont reads the alert
// fonts from the plain "Fonts" section.
void ConvertOldAlert(TOldOptions& O, ThxOptionsConvertType Type) {
  if (Type == octFoldBackMessage) return;  // the old program had no fold-back messages
  O.Prefix.clear();
  const bool nursery = Type == octLiveNursery;
  const std::u16string section = nursery ? u"NurseryAlert" : u"MessageAlert";
  ThxSlideElement* element = ElementOf(O.Theme, u"MASTER", nursery ? u"NURSERY_ALERT" : u"MESSAGE_ALERT");
  if (nursery) {
    SetGlobal(O, u"Nursery_Attributes", u"Location", dtByte,
              ThxVariant::Byte(static_cast<uint8_t>(O.Int(section, u"Location", 1))));
    // Seconds become milliseconds in 64 bits and are clamped before narrowing to 32. The default
    // 60 gives 60000, 100000 seconds end at 86399999, and a negative delay becomes 0.
    const int64_t delayMs = OldIniInt64(*O.Options, section, u"Delay", 60) * 1000;
    SetGlobal(O, u"Nursery_Attributes", u"Delay", dtInt,
              ThxVariant::Int(static_cast<int32_t>(std::clamp<int64_t>(delayMs, 0, kMaxDelayMs))));
  } else {
    // The message's location comes from its font's vertical alignment key, whereas the nursery
    // alert has a Location key in its own section.
    SetGlobal(O, u"Message_Attributes", u"Location", dtByte,
              ThxVariant::Byte(static_cast<uint8_t>(O.Int(u"Fonts", u"Message Vertical Alignment", 2))));
    const int speed = OldScrollSpeedToPercent(O.Int(section, u"Speed", 5));
    // Stored through the theme's own setter instead of SetGlobal, hence the separate report.
    O.Theme->SetMessageScrollSpeed(speed);
    O.Written(nullptr, u"Message_Attributes", u"Scroll_Speed", dtInt, ThxVariant::Int(speed));
  }
  SetHidden(O, element, !O.Bool(section, u"Enabled", true));
  SetBackground(O, element, static_cast<TColor>(O.Int(section, u"BackGround Color", kDefaultAlertBackground)));
  ConvertOldFont(O, element, nursery ? 500 : 600, nursery ? u"Nursery" : u"Message",
                 O.Int(section, u"Height %", 10) / 100.0, false, false, false);
}

void ConvertFoldBackPart(const TOldOptions& O, ThxSlideElement* Content, ThxSlideElement* NextItem,
                         ThxSlideElement* Clock) {
  const std::u16string options = O.OptionsSection();
  // One figure serves as font size, band height and gap. The default 8 gives 0.08: the content
  // ends at 0.92 and the next item fills the rest. The band is reserved even when the first line
  // is hidden.
  const double h = O.Int(options, u"First Line Height", 8) / 100.0;
  ConvertOldFont(O, NextItem, 400, u"First Line", h, true, false, false);
  SetHidden(O, NextItem, !O.Bool(options, u"Display First Line", true));
  EndAbove(O, Content, h);
  PlaceAtBottom(O, NextItem, h);
  SetBackground(O, NextItem, clNone);

  const std::u16string clock = u"FoldBack Clock";
  ConvertOldFont(O, Clock, 401, u"Clock", O.Int(clock, u"Height %", 8) / 100.0, false, false, false);
  SetHidden(O, Clock, !O.Bool(clock, u"Enabled", true));
  // The clock's place is a global of the theme, while its font, visibility and colour belong to
  // the element.
  SetGlobal(O, u"FoldBack_Attributes", u"Clock_Location", dtByte,
            ThxVariant::Byte(static_cast<uint8_t>(O.Int(clock, u"Location", 1))));
  SetBackground(O, Clock, static_cast<TColor>(O.Int(clock, u"BackGround Color", kDefaultClockBackground)));
}

}  // namespace

// Returns true on each path, also for a fold-back message, where nothing is written; a missing
// slide or element is reported by an exception.
bool TForm_Options::CopyOldZevarinthalOptions(ThxPresentation* Theme, ThxOptionsConvertType OptionsConvertType,
                                              const std::string& OldOptionsFile,
                                              const std::string& OldComputerSettingsFile,
                                              const TzvOldOptionsWriteEvent& OnWrite) {
  const TRect output = GetOldOutputRect(Theme);
  const ThxMemIniFile options(OldOptionsFile, ThxIniEncoding::FromBOM);
  std::unique_ptr<ThxMemIniFile> computer;
  // An empty name or an absent file leaves the pointer null, which only skips the margins.
  if (!OldComputerSettingsFile.empty() && FileExists(OldComputerSettingsFile))
    computer = std::make_unique<ThxMemIniFile>(OldComputerSettingsFile, ThxIniEncoding::FromBOM);

  TOldOptions o;
  o.Theme = Theme;
  o.Options = &options;
  o.Computer = computer.get();
  o.OutputHeight = output.Height();
  o.OnWrite = &OnWrite;

  ThxSlideElement *title = nullptr, *subtitle = nullptr, *content = nullptr;
  ThxSlideElement *foldContent = nullptr, *nextItem = nullptr, *clock = nullptr;
  // The elements are looked up here, and just below, before the first write, so if one of them is
  // missing the exception leaves the theme unchanged. The switch also has to set Prefix before
  // OptionsSection is called.
  switch (OptionsConvertType) {
    case octLive:
      o.MarginsSection = u"Output";
      title = ElementOf(Theme, u"PRESENTATION", u"TITLE");
      subtitle = ElementOf(Theme, u"PRESENTATION", u"SUBTITLE");
      content = ElementOf(Theme, u"PRESENTATION", u"CONTENT_PRESENTATION");
      break;
    case octFoldBack:
      o.Prefix = o.MarginsSection = u"FoldBack ";
      foldContent = ElementOf(Theme, u"MASTER", u"CONTENT");
      nextItem = ElementOf(Theme, u"MASTER", u"NEXT_SLIDE");
      clock = ElementOf(Theme, u"MASTER", u"FOLDBACK_CLOCK");
      break;
    default:
      ConvertOldAlert(o, OptionsConvertType);
      return true;
  }
  ThxSlideElement* song = ElementOf(Theme, u"SONG", u"CONTENT_SONG");
  ThxSlideElement* scripture = ElementOf(Theme, u"SCRIPTURE", u"CONTENT_SCRIPTURE");
  const std::u16string opts = o.OptionsSection();

  TTextFormatTargets format{o, {song}};
  // title is set only for a live conversion. Without that test a fold-back conversion would put
  // null elements into the list, and Set would use them.
  if (Theme->PresentationType() == ptTheme && title) format.Elements.insert(format.Elements.end(), {title, subtitle, content});
  format.Set(u"Word_Wrapping", o.Bool(opts, u"Default WordWrapping", true));
  format.Set(u"Capitalize_All", o.Bool(opts, u"Capitalize All Words", false));
  format.Set(u"Capitalize_First", o.Bool(opts, u"Capitalize First", false));
  format.Set(u"Capitalize_Proper", o.Bool(opts, u"Capitalize Proper", true));

  // The old limit is a percentage of the height, of which 80% is taken: 14 gives 0.14 * 0.8 =
  // 0.112.
  const double defaultSize = o.Int(opts, u"Font Size Limit", 14) / 100.0 * 0.8;
  const double scriptureSize = o.Int(opts, u"Scripture Font Size Limit", 14) / 100.0 * 0.8;
  SetGlobal(o, u"Text_Attributes", u"Proper_Words", dtStr, ThxVariant::Text(o.Text(opts, u"Proper Words", u"")));
  // Reduced to two values: 0 stays 0 and anything else, including the default 2, becomes 1.
  SetGlobal(o, u"Scripture_Attributes", u"Reference_Location", dtByte,
            ThxVariant::Byte(o.Int(o.FontsSection(), u"Reference Vertical Alignment", 2) != 0 ? 1 : 0));
  // Label and reference sizes are steps relative to the main text, each worth 0.02 of the height.
  // A reference step of -1 on 0.112 gives 0.092.
  const double labelSize = o.Int(opts, u"Song Label Size", 0) * 0.02 + defaultSize;
  const double referenceSize = o.Int(opts, u"Reference Size", -1) * 0.02 + scriptureSize;

  ConvertOldFont(o, song, 101, u"Default", defaultSize, true, true, true);
  ConvertOldFont(o, song, 102, u"Song Label", labelSize, true, false, false);
  ConvertOldFont(o, scripture, 201, u"Scripture", scriptureSize, true, true, true);
  ConvertOldFont(o, scripture, 202, u"Reference", referenceSize, true, false, false);
  // Style 203 takes the same old keys as 201, but leaves alignment and margins to the call for
  // 201.
  ConvertOldFont(o, scripture, 203, u"Scripture", scriptureSize, false, false, false);

  // Both tests are needed: nextItem is set only by a fold-back conversion, and the theme itself
  // may still be of another type.
  if (Theme->PresentationType() == ptFoldBack && nextItem) {
    ConvertFoldBackPart(o, foldContent, nextItem, clock);
  } else {
    if (!title) {  // a fold-back conversion of a theme of another type
      title = ElementOf(Theme, u"PRESENTATION", u"TITLE");
      subtitle = ElementOf(Theme, u"PRESENTATION", u"SUBTITLE");
      content = ElementOf(Theme, u"PRESENTATION", u"CONTENT_PRESENTATION");
    }
    // The old default font, which also feeds the song text, is used for all three presentation
    // elements. Their margins stay as the theme has them.
    ConvertOldFont(o, title, 300, u"Default", defaultSize, true, true, false);
    ConvertOldFont(o, subtitle, 301, u"Default", defaultSize, true, true, false);
    ConvertOldFont(o, content, 0, u"Default", defaultSize, true, true, false);
    ThxSlideElement* copyright = ElementOf(Theme, u"SONG", u"COPYRIGHT");
    // The key gives the height of the whole band, and the font takes half of it. The default 6
    // gives c = 0.03 and a band of 2 * c = 0.06, so the song text ends at 0.94.
    const double c = o.Int(opts, u"Copyright Height", 6) / 100.0 / 2;
    ConvertOldFont(o, copyright, 103, u"Copyright", c, true, false, false);
    SetHidden(o, copyright, !o.Bool(opts, u"Display Copyright", true));
    SetStyle(o, copyright, u"Song_Copyright_Attributes", u"License_Info", dtStr,
             ThxVariant::Text(o.Text(opts, u"License Info", u"")));
    EndAbove(o, song, 2 * c);
    PlaceAtBottom(o, copyright, 2 * c);
  }

  // Labels are hidden unless the old file turns them on.
  SetStyle(o, song, TextStyleName(102), u"Hidden", dtBoolean, ThxVariant::Bool(!o.Bool(opts, u"Show Verse Labels", false)));
  // Written on both sides even when the option is off, so a 0 replaces any indent the theme had.
  const double indent = o.Bool(opts, u"Reference Indent", false) ? 0.06 : 0;
  SetStyle(o, scripture, TextStyleName(202), u"Left_Margin", dtNumeric, ThxVariant::Double(indent));
  SetStyle(o, scripture, TextStyleName(202), u"Right_Margin", dtNumeric, ThxVariant::Double(indent));
  return true;
}

}  // namespace zv
