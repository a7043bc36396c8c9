/*
 * Fixed tables and small functions that turn uids, file names, type ordinals and style numbers
 * into the records and names the presentation model works with. A theme element uid is split into
 * a bare name and a number, the name is searched in the theme table, and the row found also serves
 * as the bit position of the element's flag. The kind conversions are casts behind one shared
 * range test, so they rest on matching ordinals. The property set readers all start from one
 * section lookup that treats a missing section as a normal case.
 */
#include "ZV.PresentationsShared.h"

#include <array>
#include <limits>

#include "HX.ContextTypes.h"
#include "HX.PropertySet.h"

namespace zv {
namespace {

// The order of the rows matters: ThemeElementIndex answers the position and ThemeElementFlag
// shifts by it, so moving a row changes the flags of the elements behind it. The rows PHOTO:2 and
// PHOTO:3 are reached by row number only, because a uid lookup compares the name after the number
// has been cut off.
const std::array<TThemeElementInfo, kThemeElementCount> kThemeElements = {{
    {u"BACKGROUND", u"", tptNone, estNone},
    {u"AUDIO", u"", tptNone, estNone},
    {u"TITLE", u"title", tptNone, estTitle},
    {u"SUBTITLE", u"subtitle", tptNone, estSubTitle},
    {u"CONTENT", u"content", tptTarget, estNone},
    {u"CONTENT_SONG", u"song", tptTarget, estSong},
    {u"CONTENT_SCRIPTURE", u"scripture", tptTarget, estScripture},
    {u"CONTENT_PRESENTATION", u"content", tptTarget, estPresentation},
    {u"PHOTO", u"photo", tptNone, estNone},
    {u"PHOTO:2", u"photo2", tptNone, estNone},
    {u"PHOTO:3", u"photo3", tptNone, estNone},
    {u"COPYRIGHT", u"copyright", tptSource, estCopyright},
    {u"FOOTER", u"footer", tptNone, estNone},
    {u"SLIDENO", u"slideno", tptNone, estNone},
    {u"NEXT_SLIDE", u"", tptSource, estFoldBackNextItem},
    {u"FOLDBACK_TARGET", u"", tptTarget, estFoldBack},
    {u"FOLDBACK_CLOCK", u"", tptSource, estFoldBackClock},
    {u"FOLDBACK_SI", u"", tptSource, estFoldBackSI},
    {u"NURSERY_ALERT", u"", tptNone, estNurseryAlert},
    {u"MESSAGE_ALERT", u"", tptNone, estMessageAlert},
    {u"ALT_TARGET", u"", tptNone, estFoldBack},
}};

// Lives as long as the program, since ThemeElementRow hands out a reference to it.
const TThemeElementInfo kNoThemeElement{};

}  // namespace

// The -1 that ThemeElementIndex gives for an unknown uid lands on the empty record, which is why
// GetThemeElementInfo can chain the two without a test.
const TThemeElementInfo& ThemeElementRow(int Row) {
  if (Row < 0 || Row >= kThemeElementCount) return kNoThemeElement;
  return kThemeElements[size_t(Row)];
}

std::optional<int32_t> TryStrToInt(std::u16string_view Text) {
  size_t i = 0;
  bool negative = false;
  if (i < Text.size() && (Text[i] == u'+' || Text[i] == u'-')) negative = Text[i++] == u'-';
  // Catches both empty text and a lone sign, which would otherwise read as 0.
  if (i == Text.size()) return std::nullopt;
  int64_t value = 0;
  for (; i < Text.size(); ++i) {
    const char16_t c = Text[i];
    if (c < u'0' || c > u'9') return std::nullopt;
    value = value * 10 + (c - u'0');
    // The bound is one above the largest int32_t, so that the digits of -2147483648 get through
    // before the sign is applied. Testing after each digit also keeps the 64-bit value from
    // overflowing, however long the text is.
    if (value > int64_t(std::numeric_limits<int32_t>::max()) + 1) return std::nullopt;
  }
  if (negative) value = -value;
  // Refuses 2147483648 without a minus, which the looser bound in the loop let pass.
  if (value > std::numeric_limits<int32_t>::max()) return std::nullopt;
  return int32_t(value);
}

std::u16string IntToUStr(int64_t Value) {
  // Digits and the minus are ASCII, so widening char by char gives the right UTF-16 text.
  const std::string text = std::to_string(Value);
  return std::u16string(text.begin(), text.end());
}

// "PHOTO:2#7" gives PHOTO and 2, and "TITLE#7" gives TITLE and 1. For "PHOTO:x" the answer is
// false, yet Name has already become PHOTO while Number keeps its old value.
bool ParseThemeElementName(std::u16string_view UID, std::u16string& Name, int& Number) {
  // Without a "#" find gives npos, and substr then takes the whole uid. As the colon is searched
  // in this part only, one behind the "#" has no effect.
  const std::u16string_view bare = UID.substr(0, UID.find(u'#'));
  const size_t colon = bare.find(u':');
  if (colon == std::u16string_view::npos) {
    Name = std::u16string(bare);
    Number = 1;
    return true;
  }
  Name = std::u16string(bare.substr(0, colon));
  const auto number = TryStrToInt(bare.substr(colon + 1));
  if (!number) return false;
  Number = *number;
  return true;
}

int ThemeElementIndex(std::u16string_view UID) {
  std::u16string name;
  int number = 0;
  if (!ParseThemeElementName(UID, name, number)) return -1;
  for (int row = 0; row < kThemeElementCount; ++row)
    if (kThemeElements[size_t(row)].UID == name) return row;
  return -1;
}

// TITLE is row 2 and gives 4. The last row, 20, gives 1 << 20, so the flags of the whole table fit
// one int.
int ThemeElementFlag(std::u16string_view UID) {
  const int row = ThemeElementIndex(UID);
  return row < 0 ? 0 : 1 << row;
}

TThemeElementInfo GetThemeElementInfo(std::u16string_view UID) { return ThemeElementRow(ThemeElementIndex(UID)); }

bool IsThemePresentationType(ThxPresentationType PresentationType) {
  switch (PresentationType) {
    case ptTheme:
    case ptPresentationTheme:
    case ptSongTheme:
    case ptScriptureTheme:
    case ptFoldBack:
      return true;
    default:
      return false;
  }
}

std::u16string ContentLayoutName(ThxPresentationType PresentationType) {
  switch (PresentationType) {
    case ptSong:
    case ptSongTheme:
      return u"CONTENT_SONG";
    case ptScripture:
    case ptScriptureTheme:
      return u"CONTENT_SCRIPTURE";
    default:
      return u"CONTENT_PRESENTATION";
  }
}

std::u16string DisplayModeToStr(ThxPresentationDisplayMode Mode) {
  static const char16_t* const kNames[] = {u"Edit",     u"Preview",     u"PreviewEdit",       u"Live",
                                           u"FoldBack", u"PreviewTran", u"PreviewEditorTran", u"Thumbs"};
  // The cast turns a negative value into a large one, so one comparison guards both ends. The
  // names stand in the order of the mode ordinals, and the 8 must follow the length of the list.
  return unsigned(Mode) < 8 ? kNames[Mode] : u"unknown";
}

// ---- Resource strings ----------------------------------------------------

const std::u16string& ResourceString(ThxResourceString Id) {
  // Indexed by ThxResourceString, so the order must stay that of the enumeration.
  static const std::u16string kStrings[] = {u"CLOCK", u"SERVICE INTERVAL", u"Slide"};
  static const std::u16string kNone;
  return unsigned(Id) < std::size(kStrings) ? kStrings[Id] : kNone;
}

// ---- Kinds and file types ----------------------------------------------

namespace {

const std::vector<std::u16string> kVideoExtensions = {
    u".mp4", u".m4v", u".mv4", u".wmv", u".mov", u".qt",   u".mqv", u".avi", u".mpeg", u".mpg",
    u".mp2", u".m2v", u".m2ts", u".gif", u".flv", u".webm", u".mkv", u".ogv", u".3gp",  u".3g2"};
// The ".gif" entry counts only for readers of this list; PresentationTypeFromExt meets it in the
// video list first.
const std::vector<std::u16string> kImageExtensions = {u".bmp", u".jpg", u".jpeg", u".png",
                                                      u".tif", u".gif", u".ico"};
const std::vector<std::u16string> kAudioExtensions = {u".mp3", u".m4a", u".wav", u".wma", u".aac",
                                                      u".mid", u".midi", u".rmi", u".ogg", u".m2a"};
const std::vector<std::u16string> kPowerPointExtensions = {u".ppt",  u".pps",  u".pptx",
                                                           u".pptm", u".ppsx", u".ppsm"};
const std::vector<std::u16string> kPresentationExtensions = {u".zvpx"};
const std::vector<std::u16string> kThemeExtensions = {u".zvtx"};

// Folds A to Z only, independent of any locale. Just the file's side is folded, so entries of the
// extension lists must be written in lower case.
std::u16string AsciiLower(std::u16string_view Text) {
  std::u16string lower(Text);
  for (char16_t& c : lower)
    if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
  return lower;
}

// The range on which the casts between the kind enumerations rest: an ordinal from 1 to 5 means
// the same kind in each of them.
bool IsMediaKind(int Ordinal) { return Ordinal >= 1 && Ordinal <= 5; }

}  // namespace

const std::vector<std::u16string>& VideoExtensions() { return kVideoExtensions; }
const std::vector<std::u16string>& ImageExtensions() { return kImageExtensions; }
const std::vector<std::u16string>& AudioExtensions() { return kAudioExtensions; }
const std::vector<std::u16string>& PowerPointExtensions() { return kPowerPointExtensions; }

// "Intro.Final.MP4" is cut to ".MP4", folded to ".mp4" and found as ptVideo. When the last dot
// belongs to a folder, the cut text holds the rest of the path, matches no entry and gives ptNone.
ThxPresentationType PresentationTypeFromExt(std::u16string_view FileName) {
  const size_t dot = FileName.rfind(u'.');
  if (dot == std::u16string_view::npos) return ptNone;
  const std::u16string ext = AsciiLower(FileName.substr(dot));
  // Pointers keep the lists from being copied on each call. The first list with a match decides,
  // so the order of the pairs is part of the result.
  const std::pair<const std::vector<std::u16string>*, ThxPresentationType> kLists[] = {
      {&kVideoExtensions, ptVideo},       {&kImageExtensions, ptImage},
      {&kAudioExtensions, ptAudio},       {&kPowerPointExtensions, ptPowerPoint},
      {&kPresentationExtensions, ptPresentation}, {&kThemeExtensions, ptTheme}};
  for (const auto& [list, type] : kLists)
    for (const std::u16string& candidate : *list)
      if (candidate == ext) return type;
  return ptNone;
}

ThxMediaType PresentationTypeToMediaType(ThxPresentationType Type) {
  return IsMediaKind(Type) ? ThxMediaType(Type) : mtNone;
}
ThxPresentationType MediaTypeToPresentationType(ThxMediaType Type) {
  return IsMediaKind(Type) ? ThxPresentationType(Type) : ptNone;
}
ThxSlideElementType MediaTypeToElementType(ThxMediaType Type) {
  return IsMediaKind(Type) ? ThxSlideElementType(Type) : etNone;
}
ThxShowResourceType MediaTypeToResourceType(ThxMediaType Type) {
  return IsMediaKind(Type) ? ThxShowResourceType(Type) : rtNone;
}
ThxSlideElementType ResourceTypeToElementType(ThxShowResourceType Type) {
  return IsMediaKind(Type) ? ThxSlideElementType(Type) : etNone;
}

bool IsMediaPresentationType(ThxPresentationType PresentationType) {
  return IsMediaKind(PresentationType) || PresentationType == ptWeb;
}

ThxPresentationType PresentationTypeToThemeType(ThxPresentationType PresentationType) {
  switch (PresentationType) {
    case ptScripture:
    case ptScriptureTheme:
      return ptScriptureTheme;
    case ptPresentation:
    case ptPresentationTheme:
      return ptPresentationTheme;
    default:
      return ptSongTheme;
  }
}

std::u16string ResourceTypeToTableName(ThxShowResourceType Type) {
  switch (Type) {
    case rtVideo: return u"resource_video";
    case rtImage: return u"resource_image";
    case rtFeed: return u"resource_feed";
    case rtDVD: return u"resource_dvd";
    case rtAudio: return u"resource_audio";
    case rtText: return u"resource_text";
    case rtColor: return u"resource_color";
    case rtGradient: return u"resource_gradient";
    case rtPowerPoint: return u"resource_powerpoint";
    case rtWeb: return u"resource_web";
    case rtShape: return u"resource_shape";
    default: return u"";
  }
}

std::u16string FillSectionToStr(ThxFillSection Section) {
  switch (Section) {
    case fsBackground: return u"SlideBackground";
    case fsElement: return u"Background";
    default: return u"";
  }
}

int SizerToCursor(ThxSlideElementSizer Sizer) {
  // Indexed by the sizer's ordinal. From entry 4 on, a cycle of four cursors runs twice, so
  // ordinals four apart share one: 4 and 8 both give -8.
  static const int kCursors[] = {0, -2, -21, -2, -8, -7, -6, -9, -8, -7, -6, -9};
  return unsigned(Sizer) < std::size(kCursors) ? kCursors[Sizer] : 0;
}

// A single unacceptable type refuses the whole drop. A song takes a video together with a
// scripture, but the same drop with a presentation added is refused. Targets that no branch names,
// such as ptPowerPoint, accept no type at all.
bool PresentationTypesAccepted(ThxPresentationType Target, ThxPresentationTypes Types, bool Allow) {
  // Comes before the look at Allow, so a target without a type accepts everything even when Allow
  // is false.
  if (Target == ptNone) return true;
  for (int t = 0; t < kPresentationTypeCount; ++t) {
    if (!(Types & PresentationTypeBit(ThxPresentationType(t)))) continue;
    bool acceptable = false;
    if (IsMediaKind(Target) || Target == ptPresentation)
      acceptable = IsMediaKind(t) || t == ptScripture || t == ptPresentation;
    else if (Target == ptSong)
      acceptable = IsMediaKind(t) || t == ptSong || t == ptScripture;
    else if (Target == ptScripture)
      acceptable = IsMediaKind(t) || t == ptScripture;
    // Allow is looked at only for a type that is present, so an empty set of types is accepted
    // either way.
    if (!acceptable || !Allow) return false;
  }
  return true;
}

// ---- Geometry -----------------------------------------------------------

void UniteNonEmptyRect(ThxVectorRectF& R, const ThxVectorRectF& Other) {
  // An empty rectangle still has a position, which must not count as covered area.
  if (Other.Width == 0 || Other.Height == 0) return;
  R = ThxVectorRectF::Union(R, Other);
}

// With a reference of 1920, 480 becomes 0.25 and TargetRatioToValue turns that back into 480. With
// a reference of 0 the value is lost, as both directions give 0.
double ValueToTargetRatio(int ReferenceSize, double Value) { return ReferenceSize == 0 ? 0 : Value / ReferenceSize; }
double TargetRatioToValue(int ReferenceSize, double Ratio) { return ReferenceSize * Ratio; }

// ---- Sections of property sets -----------------------------------------

namespace {

// The section's set when it exists and holds one; never made here.
const ThxPropertySet* FindSection(const ThxPropertySet& Set, const std::u16string& Section) {
  ThxPropertyValue* value = Set.Field(Section);
  // A field of another type or a null one counts as no section, and GetPropSet is reached only
  // once both are ruled out.
  if (!value || value->FieldType() != dtPropSet || value->IsNull()) return nullptr;
  return value->GetPropSet();
}

// Every non-marker key of A is in B with an equal value.
bool SectionCovers(const ThxPropertySet* A, const ThxPropertySet* B, const std::u16string& Section) {
  // A missing section has nothing to cover, so it equals another missing one and also one that
  // holds only marker keys.
  if (!A) return true;
  for (const auto& [key, value] : A->Values()) {
    if (IsMarkerKey(key)) continue;
    ThxPropertyValue* other = B ? B->Field(key) : nullptr;
    if (!other || !StyleValuesEqual(Section, key, value->AsVariant(), other->AsVariant())) return false;
  }
  return true;
}

}  // namespace

bool IsMarkerKey(std::u16string_view Key) {
  // The empty test must come first, as Key[0] may not be read on an empty view.
  return Key.empty() || Key[0] == u'$' || Key[0] == u'@' || Key[0] == u'!';
}

ThxVariant GetStylePropertyValue(const ThxPropertySet& Set, const std::u16string& Section,
                                 const std::u16string& Field, const ThxVariant& Default) {
  const ThxPropertySet* section = FindSection(Set, Section);
  // The marker wins over a stored value: a section holding both "$Font_Size" and "Font_Size" still
  // answers Default.
  if (!section || section->Contains(u"$" + Field)) return Default;
  ThxPropertyValue* value = section->Field(Field);
  if (!value) return Default;
  return value->AsVariant();
}

bool StyleValuesEqual(const std::u16string&, const std::u16string&, const ThxVariant& A, const ThxVariant& B) {
  return A == B;
}

bool SectionsEqual(const ThxPropertySet& A, const ThxPropertySet& B, const std::u16string& Section) {
  const ThxPropertySet* a = FindSection(A, Section);
  const ThxPropertySet* b = FindSection(B, Section);
  // One direction proves only a subset: a section with a size alone is covered by one with a size
  // and a color, and only the reverse test tells them apart.
  return SectionCovers(a, b, Section) && SectionCovers(b, a, Section);
}

bool SectionIsEmpty(const ThxPropertySet& Set, const std::u16string& Section) {
  const ThxPropertySet* section = FindSection(Set, Section);
  if (!section) return true;
  for (const auto& entry : section->Values())
    if (!IsMarkerKey(entry.first)) return false;
  return true;
}

// ---- Text template styles ----------------------------------------------

namespace {

// Style 0 is the root and the direct parent of all other styles. A walk up the parents ends by
// itself, since the root names -1 and GetTemplateStyle(-1) is null.
const std::array<TTemplateStyleInfo, kTemplateStyleCount> kTemplateStyles = {{
    {0, -1, false},  {100, 0, true},  {101, 0, false}, {102, 0, true},  {103, 0, false}, {201, 0, false},
    {202, 0, true},  {203, 0, false}, {300, 0, true},  {301, 0, false}, {302, 0, false}, {303, 0, false},
    {304, 0, false}, {305, 0, false}, {306, 0, false}, {307, 0, false}, {308, 0, false}, {309, 0, false},
    {400, 0, false}, {401, 0, false}, {402, 0, false}, {500, 0, false}, {600, 0, false},
}};

}  // namespace

// Unlike ThemeElementRow this raises std::out_of_range for a bad row; a negative one becomes a
// huge size_t and is caught too.
const TTemplateStyleInfo& TemplateStyleRow(int Row) { return kTemplateStyles.at(size_t(Row)); }

int TemplateStyleIndex(int StyleNo) {
  for (int row = 0; row < kTemplateStyleCount; ++row)
    if (kTemplateStyles[size_t(row)].StyleNo == StyleNo) return row;
  return -1;
}

// The pointer leads into the fixed table, so it stays valid and must not be freed.
const TTemplateStyleInfo* GetTemplateStyle(int StyleNo) {
  const int row = TemplateStyleIndex(StyleNo);
  return row < 0 ? nullptr : &kTemplateStyles[size_t(row)];
}

std::u16string ThemeElementCaption(int Index) {
  std::u16string caption = u"Double click to edit";
  if (Index < 0 || Index >= kThemeElementCount) return caption;
  const TThemeElementInfo& row = kThemeElements[size_t(Index)];
  // This row's hint stands alone, without the invitation to edit.
  if (row.UID == u"COPYRIGHT") return row.HintText;
  caption += u" " + row.HintText;
  std::u16string name;
  int number = 1;
  // The number comes from the row's own uid: PHOTO:3 ends in "photo3(3)", while a row without a
  // number parses as 1 and gets no suffix.
  if (ParseThemeElementName(row.UID, name, number) && number != 1) caption += u"(" + IntToUStr(number) + u")";
  return caption;
}

}  // namespace zv
