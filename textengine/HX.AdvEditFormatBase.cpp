/*
 * Keeps the settings of the text formatter, starts and resets layouts, numbers list bullets,
 * prepares paragraph text for shaping and answers questions about the finished layout. A changed
 * setting marks the layout as stale through FFormatted, and several selection queries return an
 * empty result until that flag is set again. A format call chooses between a plain width and a
 * polygon, and the resets drop what the previous layout left behind. Bullets have to be built
 * before indents are asked for, because the indents read the bullet list. Selection queries
 * translate between a place in an item and a position in the whole text, and the renderer's
 * selection is held as a pair of such positions.
 */
#include "HX.AdvEditFormatBase.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "HX.Hash.h"
#include "HX.SysUtils.h"

namespace zv {

namespace {

// Hashes the bytes of the value as they lie in memory, so it suits plain numbers; a type with
// padding or pointers would give unstable hashes.
template <class T>
void HashValue(const T& value, uint32_t& hash) {
  FNV1aUpdate(&value, sizeof(value), hash);
}

// Written out as 0 or 1, so the hash does not depend on how a bool is stored.
void HashByte(bool value, uint32_t& hash) {
  const uint8_t b = value ? 1 : 0;
  FNV1aUpdate(&b, 1, hash);
}

void HashByte(uint8_t value, uint32_t& hash) { FNV1aUpdate(&value, 1, hash); }

// An empty rectangle is not treated specially and would pull its own corner into the result, so
// callers start from the first real rectangle.
ThxRectF UnionRect(const ThxRectF& a, const ThxRectF& b) {
  return ThxRectF{std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
                  std::max(a.Bottom, b.Bottom)};
}

// The comparisons are strict: rectangles that only share an edge, such as 0 to 10 and 10 to 20, do
// not intersect.
bool RectsIntersect(const ThxRectF& a, const ThxRectF& b) {
  return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

ThxRectF Inflate(const ThxRectF& r, float d) { return ThxRectF{r.Left - d, r.Top - d, r.Right + d, r.Bottom + d}; }

// Looks at a single UTF-16 unit, so a letter stored as a surrogate pair does not count as one.
bool IsLetter(char16_t c) { return u_isalpha(c); }

// Relies on the order of the enum: in each number style the period, parenthesis and double
// parenthesis types must follow one another, as the distance from the period type picks the
// ending. For k = 7, distances 0, 1 and 2 give "7.", "7)" and "(7)". A type outside these styles
// gives an empty string.
std::u16string BulletNumberText(TaeListBulletType type, int32_t k) {
  using T = TaeListBulletType;
  auto ending = [](std::u16string n, int kind) {
    switch (kind) {
      case 0: return n + u".";
      case 1: return n + u")";
      default: return u"(" + n + u")";
    }
  };
  const int t = static_cast<int>(type);
  if (type == T::lbtNumberPeriod || type == T::lbtNumberParen || type == T::lbtNumberDblParen)
    return ending(Utf8ToUtf16(std::to_string(k)), t - static_cast<int>(T::lbtNumberPeriod));
  auto upper = [](std::u16string s) {
    for (auto& c : s) c = static_cast<char16_t>(u_toupper(c));
    return s;
  };
  if (t >= static_cast<int>(T::lbtRomanUpperPeriod) && t <= static_cast<int>(T::lbtRomanUpperDblParen))
    return ending(upper(IntToRoman(k)), t - static_cast<int>(T::lbtRomanUpperPeriod));
  if (t >= static_cast<int>(T::lbtRomanLowerPeriod) && t <= static_cast<int>(T::lbtRomanLowerDblParen))
    return ending(LowerCaseInvariant(IntToRoman(k)), t - static_cast<int>(T::lbtRomanLowerPeriod));
  if (t >= static_cast<int>(T::lbtLatinUpperPeriod) && t <= static_cast<int>(T::lbtLatinUpperDblParen))
    return ending(upper(IntToLatinLetters(k)), t - static_cast<int>(T::lbtLatinUpperPeriod));
  if (t >= static_cast<int>(T::lbtLatinLowerPeriod) && t <= static_cast<int>(T::lbtLatinLowerDblParen))
    return ending(LowerCaseInvariant(IntToLatinLetters(k)), t - static_cast<int>(T::lbtLatinLowerPeriod));
  return {};
}

}  // namespace

// A null helper is replaced by a newly created one.
TaeTextFormatterBase::TaeTextFormatterBase(IhxDPIHelperPtr DPIHelper)
    : FDPIHelper(DPIHelper ? std::move(DPIHelper) : ThxDPIHelper::Create()) {}

TaeTextFormatterBase::~TaeTextFormatterBase() = default;

// --- settings ----------------------------------------------------------------------------

void TaeTextFormatterBase::SetFormatMode(TaeFormatMode Value) {
  // Setting the same value again returns early, here and in the setters below, so it does not cost
  // a new layout.
  if (FFormatMode == Value) return;
  FFormatMode = Value;
  InvalidateFormatting();
}

void TaeTextFormatterBase::SetTextScrolling(TaeTextScrollType Value) {
  if (FTextScrolling == Value) return;
  FTextScrolling = Value;
  InvalidateFormatting();
}

void TaeTextFormatterBase::SetWordWrap(bool Value) {
  if (FWordWrap == Value) return;
  FWordWrap = Value;
  InvalidateFormatting();
}

void TaeTextFormatterBase::SetPolygonWrapVAlign(TaeVerticalAlign Value) {
  if (FPolygonWrapVAlign == Value) return;
  FPolygonWrapVAlign = Value;
  InvalidateFormatting();
}

void TaeTextFormatterBase::SetTransforms(TaeFormatTransforms Value) {
  if (FTransforms == Value) return;
  FTransforms = Value;
  InvalidateFormatting();
}

void TaeTextFormatterBase::SetAutoListLevelIndent(bool Value) {
  if (FAutoListLevelIndent == Value) return;
  FAutoListLevelIndent = Value;
  InvalidateFormatting();
}

void TaeTextFormatterBase::SetAutoListLevelMargin(float Value) {
  if (FAutoListLevelMargin == Value) return;
  FAutoListLevelMargin = Value;
  // The margin takes part in the layout only while automatic indents are on; otherwise the present
  // layout stays valid.
  if (FAutoListLevelIndent) InvalidateFormatting();
}

void TaeTextFormatterBase::SetFormatFontsForPlatformRender(bool Value) {
  if (FFormatFontsForPlatformRender == Value) return;
  FFormatFontsForPlatformRender = Value;
  InvalidateFormatting();
}

void TaeTextFormatterBase::SetTagFormatting(bool Value) {
  if (FTagFormatting == Value) return;
  FTagFormatting = Value;
  InvalidateFormatting();
}

void TaeTextFormatterBase::SetHiddenParagraphsAtCaret(bool Value) {
  if (FHiddenParagraphsAtCaret == Value) return;
  FHiddenParagraphsAtCaret = Value;
  InvalidateFormatting();
}

// Only marks the layout as stale. Unlike the other setters it leaves the renderer's selection
// alone and raises no event.
void TaeTextFormatterBase::SetFontScale(float Value) {
  if (FFontScale == Value) return;
  FFontScale = Value;
  FFormatted = false;
}

// The event fires only when a valid layout is lost, so a run of setter calls notifies once. The
// flag is cleared before the handler runs, so a handler that asks sees the layout as stale.
void TaeTextFormatterBase::InvalidateFormatting() {
  const bool was = FFormatted;
  FFormatted = false;
  ClearSelectionInfoForRenderer();
  if (was && OnInvalidateSelectionPoints) OnInvalidateSelectionPoints(*this);
}

// Copies settings and the renderer's selection, but no layout, wrap shape or event handlers. The
// DPI helper is shared with the source.
void TaeTextFormatterBase::AssignSettings(const TaeTextFormatterBase& Src) {
  FFormatted = false;
  FFixedLineHeight = Src.FFixedLineHeight;
  FWordWrap = Src.FWordWrap;
  FTransforms = Src.FTransforms;
  FFontScale = Src.FFontScale;
  FOptimalVisualWrapping = Src.FOptimalVisualWrapping;
  FIgnoreAlignment = Src.FIgnoreAlignment;
  FTagFormatting = Src.FTagFormatting;
  FHiddenParagraphsAtCaret = Src.FHiddenParagraphsAtCaret;
  FActualTextScrolling = Src.FActualTextScrolling;
  FTextScrolling = Src.FTextScrolling;
  FFormatMode = Src.FFormatMode;
  FAutoListLevelIndent = Src.FAutoListLevelIndent;
  FAutoListLevelMargin = Src.FAutoListLevelMargin;
  FDPIHelper = Src.FDPIHelper;
  FFormatFontsForPlatformRender = Src.FFormatFontsForPlatformRender;
  // The raw string travels with the word list, because AssignCapWords compares against it to
  // decide whether the list is up to date.
  FLastAssignedCapWordsString = Src.FLastAssignedCapWordsString;
  FCapWords.SetCommaText(Src.FCapWords.CommaText());
  FActiveParaIndex = Src.FActiveParaIndex;
  FSelectionFirstTextPos = Src.FSelectionFirstTextPos;
  FSelectionLastTextPos = Src.FSelectionLastTextPos;
}

void TaeTextFormatterBase::AssignCapWords(const std::u16string& CommaDelimitedText) {
  if (CommaDelimitedText == FLastAssignedCapWordsString) return;
  FLastAssignedCapWordsString = CommaDelimitedText;
  FCapWords.Clear();
  size_t start = 0;
  // The <= lets the loop look at the empty word after a trailing comma, which is then dropped; an
  // empty text ends after one pass. "NATO, ,usa" gives the two words "NATO" and "usa".
  while (start <= CommaDelimitedText.size()) {
    size_t comma = CommaDelimitedText.find(u',', start);
    if (comma == std::u16string::npos) comma = CommaDelimitedText.size();
    std::u16string word = CommaDelimitedText.substr(start, comma - start);
    while (!word.empty() && IsWhiteSpace(word.front())) word.erase(0, 1);
    while (!word.empty() && IsWhiteSpace(word.back())) word.pop_back();
    if (!word.empty()) FCapWords.Add(word);
    start = comma + 1;
  }
  InvalidateFormatting();
}

// Mixes the settings into a hash the caller has already started. The result depends on the order
// of the fields, so moving or inserting one changes the hash of every formatter.
void TaeTextFormatterBase::UpdateSettingsFNVHash(uint32_t& Value) const {
  HashValue(FFixedLineHeight, Value);
  HashByte(FWordWrap, Value);
  HashByte(FTransforms.Bits(), Value);
  HashValue(FFontScale, Value);
  HashByte(FOptimalVisualWrapping, Value);
  HashByte(FIgnoreAlignment, Value);
  HashByte(FTagFormatting, Value);
  // Only when set, so every formatter without it hashes as it always did.
  if (FHiddenParagraphsAtCaret) HashByte(FHiddenParagraphsAtCaret, Value);
  HashByte(static_cast<uint8_t>(FActualTextScrolling), Value);
  HashByte(static_cast<uint8_t>(FTextScrolling), Value);
  HashByte(static_cast<uint8_t>(FFormatMode), Value);
  HashByte(FAutoListLevelIndent, Value);
  HashValue(FAutoListLevelMargin, Value);
  HashByte(FFormatFontsForPlatformRender, Value);
  // An empty word string is hashed as a marker, so it still leaves a trace in the hash.
  if (FLastAssignedCapWordsString.empty())
    FNV1aUpdate(FNV1aNullMarker, sizeof(FNV1aNullMarker), Value);
  else
    FNV1aUpdateUTF16(FLastAssignedCapWordsString, Value);
  if (FDPIHelper) HashValue(FDPIHelper->GetDPI(), Value);
}

uint32_t TaeTextFormatterBase::FormatSettingsHash() const {
  uint32_t hash = FNV1aInit();
  UpdateSettingsFNVHash(hash);
  return hash;
}

// --- formatting entry points ----------------------------------------------------------------

void TaeTextFormatterBase::Format(TaeTextData& TextData, const ThxFormatElementTargetDims& TargetDims) {
  if (TargetDims.PolygonWrap) {
    // Written directly and not through the setter, since the format that follows replaces the
    // layout anyway.
    FPolygonWrapVAlign = TargetDims.VAlignPoly;
    Format(TextData, TargetDims.PolygonWrap);
  } else {
    Format(TextData, TargetDims.Size.cx);
  }
}

// Tells whether these dimensions differ from the ones last set up. In width mode a new height
// makes no difference, as only the width shapes the lines; polygons are compared by hash and
// alignment.
bool TaeTextFormatterBase::FormatDiff(const ThxFormatElementTargetDims& TargetDims) const {
  if ((TargetDims.PolygonWrap != nullptr) != (FFormatPolygonWrap != nullptr)) return true;
  if (!TargetDims.PolygonWrap) return FFormatWidth != TargetDims.Size.cx;
  return TargetDims.VAlignPoly != FPolygonWrapVAlign ||
         TargetDims.PolygonWrap->GetFNVHash() != FFormatPolygonWrap->GetFNVHash();
}

void TaeTextFormatterBase::ReformatDims(const ThxFormatElementTargetDims& NewDims) {
  if (NewDims.PolygonWrap) {
    FPolygonWrapVAlign = NewDims.VAlignPoly;
    ReformatPolygonWrap(NewDims.PolygonWrap);
  } else {
    ReformatWidth(NewDims.Size.cx);
  }
}

// The two events bracket the new layout, so a handler can save something that depends on the old
// one and restore it afterwards.
void TaeTextFormatterBase::ReformatWidth(float NewWidth) {
  if (OnBeforeReformatWidth) OnBeforeReformatWidth(*this);
  DoReformatWidth(NewWidth);
  if (OnAfterReformatWidth) OnAfterReformatWidth(*this);
}

void TaeTextFormatterBase::ReformatPolygonWrap(const IhxPolygonWrapPtr& PolygonWrap) {
  if (OnBeforeReformatWidth) OnBeforeReformatWidth(*this);
  DoReformatPolygonWrap(PolygonWrap);
  if (OnAfterReformatWidth) OnAfterReformatWidth(*this);
}

// Swaps the dimensions without laying out, clearing rows or raising events, so the present rows
// still belong to the old dimensions until the caller reformats. The width is rounded as in
// SetupPolygonFormat.
void TaeTextFormatterBase::ReplaceTargetDimsLow(const ThxFormatElementTargetDims& TargetDims) {
  if (TargetDims.PolygonWrap) {
    FPolygonWrapVAlign = TargetDims.VAlignPoly;
    FFormatPolygonWrap = TargetDims.PolygonWrap->Clone();
    FFormatWidth = static_cast<float>(Round(FFormatPolygonWrap->GetBounds().Width()));
  } else {
    // Width dimensions leave polygon mode, so that a reformat lays out by the new width.
    FFormatPolygonWrap.reset();
    FFormatWidth = TargetDims.Size.cx;
  }
}

// --- reset, bullets, attributes ---------------------------------------------------------------

void TaeTextFormatterBase::ResetForFormat() {
  FFormatted = false;
  ClearSelectionInfoForRenderer();
  // Raised here even when there was no valid layout, unlike in InvalidateFormatting.
  if (OnInvalidateSelectionPoints) OnInvalidateSelectionPoints(*this);
  // These containers own the attribute copies handed out during formatting. Pointers taken from
  // them end here, so items of the old layout must not use their attributes afterwards.
  FTextAttributesCopies.clear();
  FRenderAttributes.clear();
  FMeasureBulletParagraphIndex.clear();
  FParagraphAttributeCopies.clear();
  FRenderParagraphAttributes.clear();
  FFormattingBulletList.clear();
  ClearWrapRows();
}

// The reset for a layout that reuses earlier items. Text attribute and paragraph attribute copies
// stay, because kept items may still point to them, and the wrap rows stay too. The bullet list is
// cleared, so a caller that wants to pass the old bullets to BuildListBulletsKeeping must move
// them out first.
void TaeTextFormatterBase::ResetForKeepingFormat() {
  FFormatted = false;
  ClearSelectionInfoForRenderer();
  if (OnInvalidateSelectionPoints) OnInvalidateSelectionPoints(*this);
  FMeasureBulletParagraphIndex.clear();
  FFormattingBulletList.clear();
  // Items hold copies of the paragraphs' render attributes, not these.
  FRenderParagraphAttributes.clear();
}

// Without a handler the result is the paragraph's own object with its const cast away, so callers
// must not write to it. With a handler it is a new clone on each call, owned by the formatter
// until the next reset.
TaeParagraphAttributes* TaeTextFormatterBase::GetRenderParagraphAttributes(TaeRawParagraph& Paragraph) {
  // Read only: taking the attributes to change would mark the paragraph as changed.
  if (!OnGetRenderParagraphAttribtues)
    return const_cast<TaeParagraphAttributes*>(&Paragraph.ReadParagraphAttributes());
  FRenderParagraphAttributes.push_back(Paragraph.ReadParagraphAttributes().Clone());
  TaeParagraphAttributes* copy = FRenderParagraphAttributes.back().get();
  OnGetRenderParagraphAttribtues(*this, Paragraph, *copy);
  return copy;
}

// Runs with the same key share one copy, so a long text with few styles needs few attribute
// objects. The pointer lasts until ResetForFormat.
TaeTextAttributes* TaeTextFormatterBase::SharedTextAttributes(const TaeTextAttributes& Attributes) {
  const uint32_t key = RunAttributesDictionaryKey(Attributes);
  auto it = FTextAttributesCopies.find(key);
  if (it != FTextAttributesCopies.end()) return it->second.get();
  return (FTextAttributesCopies[key] = Attributes.Clone()).get();
}

// The handler works on a clone, because Shared may serve many runs in other paragraphs. The hash
// is taken after the handler has made its changes, so runs that end up alike share one object and
// the spare clone is dropped.
TaeTextAttributes* TaeTextFormatterBase::GetRenderRunAttributes(TaeRawParagraph& Paragraph, TaeTextAttributes* Shared) {
  if (!OnGetRenderRunAttribtues) return Shared;
  std::unique_ptr<TaeTextAttributes> clone = Shared->Clone();
  OnGetRenderRunAttribtues(*this, Paragraph, *clone);
  const uint32_t key = clone->AttributesHash();
  auto it = FRenderAttributes.find(key);
  if (it != FRenderAttributes.end()) return it->second.get();
  return (FRenderAttributes[key] = std::move(clone)).get();
}

// Each call stores a new copy, without looking for an equal one; it lasts until ResetForFormat.
TaeParagraphAttributes* TaeTextFormatterBase::AddParagraphAttributeCopy(const TaeParagraphAttributes& Attributes) {
  FParagraphAttributeCopies.push_back(Attributes.Clone());
  return FParagraphAttributeCopies.back().get();
}

namespace {

// The list numbering from one paragraph to the next.
struct TBulletNumbering {
  // Holds the next number of each outer level while a deeper level is being counted.
  std::vector<int32_t> Stack;
  // L is the current level, with -1 outside any list, and N is the number the next bullet at that
  // level would take.
  int32_t L = -1, N = 1;
  // The type of the paragraph before. A bullet of another type starts again at 1.
  TaeListBulletType T = TaeListBulletType::lbtNone;

  // Numbers the bullet from what it read of its paragraph (its level and
  // index, and whether it is valid and visible).
  void Step(TaeFormattingBullet& Bullet) {
    // Going deeper saves the outer number and starts at 1, and coming back restores it. For
    // bullets of one type at levels 0, 0, 1, 1, 0 the numbers are 1, 2, 1, 2, 3: the 3 is saved on
    // entering level 1 and taken back at the end.
    while (L < Bullet.ListLevel) {
      Stack.push_back(N);
      ++L;
      N = 1;
    }
    while (L >= 0 && Bullet.ListLevel < L) {
      N = Stack.empty() ? 1 : Stack.back();
      if (!Stack.empty()) Stack.pop_back();
      --L;
    }
    // A positive override wins, and counting goes on from it: after a visible bullet forced to 5
    // the next of that type is 6.
    int32_t K = Bullet.IndexOverride > 0 ? Bullet.IndexOverride : (Bullet.Type == T ? N : 1);
    T = Bullet.Type;
    Bullet.Level = L;
    Bullet.LevelIndex = K;
    Bullet.ValidBullet = Bullet.HasBullet;
    Bullet.VisibleBullet = Bullet.HasBullet && Bullet.Shows;
    // Only a visible bullet uses up its number. An empty paragraph numbered 3 is followed by
    // another 3, so no gap appears in the list as shown.
    if (Bullet.VisibleBullet) ++K;
    // A hidden paragraph ends the list: the level and type are forgotten, and the next bullet
    // starts at 1 unless it has an override.
    if (Bullet.Hidden) {
      Bullet.ValidBullet = false;
      Bullet.VisibleBullet = false;
      Bullet.Level = -1;
      T = TaeListBulletType::lbtNone;
      L = -1;
      K = 0;
    }
    N = K;
  }
};

// What the numbering reads of the paragraph.
void ReadBulletInputs(TaeFormattingBullet& Bullet, const TaeRawParagraph& Paragraph,
                      const TaeParagraphAttributes& A) {
  // These values are stored in the bullet so that Step can run again later without reading the
  // paragraph, which BuildListBulletsKeeping depends on.
  Bullet.ListLevel = A.ListLevel();
  Bullet.IndexOverride = A.ListIndexOverride();
  Bullet.Type = A.ListBulletType();
  Bullet.HasBullet = !A.ZeroWidthBullet();
  Bullet.Shows = !Paragraph.EmptyParagraph() && !Paragraph.AsNewline();
  Bullet.Hidden = Paragraph.WYSIWYGHidden() || A.HiddenWYSIWYG();
}

// The bullet's text and attributes, once it is numbered.
void MakeBulletText(TaeFormattingBullet& Bullet, const TaeRawParagraph& Paragraph, const TaeParagraphAttributes& A) {
  // Cleared first because a kept bullet may still carry the text of its old number.
  Bullet.Text.clear();
  Bullet.RunAttributeList.reset();
  // Tests for a valid bullet, not a visible one, so an empty paragraph in a list gets its bullet
  // text as well.
  if (!Bullet.ValidBullet) return;
  Bullet.RunAttributeList = std::make_unique<TaeTextRunAttributeList>();
  const TaeTextAttributes* source = A.ListBulletAttributes() ? A.ListBulletAttributes() : &Paragraph.ReadFirstRunAttribute();
  Bullet.RunAttributeList->AddRunToEnd(1, source);
  TaeTextAttributes* attrs = Bullet.RunAttributeList->GetFirstRunAttributes();
  // A bullet without attributes of its own takes those of the paragraph's first run; underlined or
  // struck text must not pass that on to its bullet.
  attrs->SetUnderlineOff();
  attrs->SetStrikeThroughOff();
  Bullet.Text = A.ListBulletType() == TaeListBulletType::lbtBullet ? A.BulletText()
                                                                    : BulletNumberText(A.ListBulletType(), Bullet.LevelIndex);
}

}  // namespace

// Appends one bullet for each paragraph, so the list must be empty at the start for its index to
// equal the paragraph index. Paragraphs have to be taken in order, as each number depends on those
// before it.
void TaeTextFormatterBase::BuildListBullets(TaeTextData& TextData) {
  TBulletNumbering numbering;
  for (int32_t p = 0; p < TextData.ParagraphCount(); ++p) {
    TaeRawParagraph& para = TextData.Paragraph(p);
    const TaeParagraphAttributes& A = *GetRenderParagraphAttributes(para);
    TaeFormattingBullet bullet;
    bullet.ParagraphIndex = p;
    ReadBulletInputs(bullet, para, A);
    numbering.Step(bullet);
    MakeBulletText(bullet, para, A);
    FFormattingBulletList.push_back(std::move(bullet));
  }
}

// Rebuilds the list after an edit, keeping the bullets of the first Before and last After
// paragraphs. Before plus After must not exceed either the old or the new paragraph count. Reused
// tells the caller which bullets are unchanged.
void TaeTextFormatterBase::BuildListBulletsKeeping(TaeTextData& TextData, std::vector<TaeFormattingBullet>& Last,
                                                   int32_t Before, int32_t After, std::vector<bool>& Reused) {
  const int32_t N = TextData.ParagraphCount(), M = static_cast<int32_t>(Last.size());
  // The bullets of the paragraphs between are made afresh in place.
  std::vector<TaeFormattingBullet>& list = FFormattingBulletList;
  list = std::move(Last);
  // Cuts out the old middle and puts in blank bullets for the new one. With 10 old and 12 new
  // paragraphs, Before 4 and After 5, one bullet goes and three come: 4 + 3 + 5 = 12.
  list.erase(list.begin() + Before, list.begin() + (M - After));
  std::vector<TaeFormattingBullet> fresh(static_cast<size_t>(N - After - Before));
  list.insert(list.begin() + Before, std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()));
  Reused.assign(static_cast<size_t>(N), false);
  TBulletNumbering numbering;
  for (int32_t p = 0; p < N; ++p) {
    TaeFormattingBullet& bullet = list[size_t(p)];
    // Bullets behind the edit have moved when the paragraph count changed.
    bullet.ParagraphIndex = p;
    if (p < Before || p >= N - After) {
      // Only its number can have changed.
      const int32_t level = bullet.Level, index = bullet.LevelIndex;
      // Kept bullets are stepped too, because the numbering has to run through them to reach later
      // ones. The old level and index were saved just before, as Step overwrites them.
      numbering.Step(bullet);
      if (bullet.Level == level && bullet.LevelIndex == index) {
        Reused[size_t(p)] = true;
        continue;
      }
    }
    TaeRawParagraph& para = TextData.Paragraph(p);
    const TaeParagraphAttributes& A = *GetRenderParagraphAttributes(para);
    // A kept bullet that got a new number has been stepped already. A second step would count it
    // twice, so it goes straight to new text.
    if (!(p < Before || p >= N - After)) {
      ReadBulletInputs(bullet, para, A);
      numbering.Step(bullet);
    }
    MakeBulletText(bullet, para, A);
  }
}

// Throws for an index outside the list, so the bullets must have been built.
const TaeFormattingBullet& TaeTextFormatterBase::GetFormattingBullet(int32_t ParagraphIndex) const {
  return FFormattingBulletList.at(static_cast<size_t>(ParagraphIndex));
}

// Both indents depend on the level stored in the bullet list. A hidden paragraph, or an index with
// no bullet, has no level and gets no indent.
void TaeTextFormatterBase::GetListIndents(const TaeParagraphAttributes& Attributes, int32_t ParagraphIndex,
                                          float& BulletIndent, float& LevelIndent) const {
  const bool hasLevel = ParagraphIndex >= 0 && ParagraphIndex < static_cast<int32_t>(FFormattingBulletList.size()) &&
                        FFormattingBulletList[ParagraphIndex].Level >= 0;
  // At level 2 with a margin of 20 and a scale factor of 1.5 the indent is 2 * 20 * 1.5 = 60.
  LevelIndent = FAutoListLevelIndent && hasLevel
                    ? Attributes.ListLevel() * FAutoListLevelMargin * Attributes.ScaleFactor()
                    : 0;
  BulletIndent = 0;
  if (!Attributes.ZeroWidthBullet() && hasLevel) {
    BulletIndent = GetMaxBulletWidth(Attributes.ListLevel());
    // The gap before the text is added only when the level's bullets have a width; otherwise the
    // text would be pushed in with nothing before it.
    if (BulletIndent > 0) BulletIndent += static_cast<float>(Attributes.BulletTextIndentScaled());
  }
}

// Gives a value to add to the available width, negative when space is taken up. It goes by the
// attributes alone and does not look at the bullet list. With margins of 10, level 1, bullets 15
// wide, a gap of 5 and an automatic margin of 20 at scale 1 it is -10 - 20 - 20 = -50.
float TaeTextFormatterBase::GetParagraphWidthAdjustment(const TaeParagraphAttributes& Attributes) const {
  float adjust = -Attributes.TotalHorzMarginScaled();
  if (Attributes.ListLevel() >= 0 && !Attributes.ZeroWidthBullet())
    adjust -= GetMaxBulletWidth(Attributes.ListLevel()) + static_cast<float>(Attributes.BulletTextIndentScaled());
  if (FAutoListLevelIndent && Attributes.ListLevel() > 0)
    adjust -= Attributes.ListLevel() * FAutoListLevelMargin * Attributes.ScaleFactor();
  return adjust;
}

// --- paragraph text --------------------------------------------------------------------------

TaeTextFormatterBase::TaePreparedText TaeTextFormatterBase::PrepareParagraphText(const std::u16string& RawText) const {
  TaePreparedText t;
  // Paragraphs store their closing separator; "one space" means the text before it.
  std::u16string_view body(RawText);
  // The body is a view into RawText, so trimming it neither copies nor changes the text.
  if (!body.empty() && body.back() == kParaSeparator) body.remove_suffix(1);
  // A paragraph with no text or a single space counts as empty, and its text becomes the separator
  // alone. Any other paragraph ends in a separator, added if it was absent.
  if (!body.empty() && body != u" ") {
    t.Display = RawText;
    if (t.Display.back() != kParaSeparator) t.Display += kParaSeparator;
  } else {
    t.Display = u"\u2029";
    t.Empty = true;
  }
  std::u16string& d = t.Display;
  // Capitals throughout make the other two transforms pointless, so they are skipped. Characters
  // are replaced one for one, which keeps text positions valid.
  if (FTransforms.Contains(TaeFormatTransform::ftCapAll)) {
    for (auto& c : d) c = static_cast<char16_t>(u_toupper(c));
  } else {
    if (FTransforms.Contains(TaeFormatTransform::ftCapCertainWords) && !FCapWords.Empty()) {
      // A word is a run of letters, so "don't" is looked up as "don" and "t".
      for (size_t i = 0; i < d.size();) {
        if (!IsLetter(d[i])) {
          ++i;
          continue;
        }
        size_t end = i;
        while (end < d.size() && IsLetter(d[end])) ++end;
        if (!u_isupper(d[i]) && FCapWords.IndexOf(std::u16string_view(d).substr(i, end - i)) >= 0)
          d[i] = static_cast<char16_t>(u_toupper(d[i]));
        i = end;
      }
    }
    // Raises the first character of the paragraph that is not white space, whatever lines the text
    // is later broken into.
    if (FTransforms.Contains(TaeFormatTransform::ftCapFirstLineChar)) {
      size_t i = 0;
      while (i < d.size() && IsWhiteSpace(d[i])) ++i;
      if (i < d.size() && u_islower(d[i])) d[i] = static_cast<char16_t>(u_toupper(d[i]));
    }
  }
  // Taken after the transforms, so the shaped text has the same capitals. Separators become spaces
  // one for one; both strings keep the same length, and an index into one fits the other.
  t.Shaping = d;
  for (auto& c : t.Shaping)
    if (c == kParaSeparator || c == kLineSeparator) c = u' ';
  return t;
}

// --- queries --------------------------------------------------------------------------------------

IaeFormattedItem* TaeTextFormatterBase::GetItemPtrAtCharPos(int32_t CharPos) const {
  const TaeFormattedItemList& items = GetMeasuredItems();
  if (items.empty()) return nullptr;
  if (items.size() == 1) return items[0].get();
  // Binary search that needs the items in rising order of text offset. An item's end is exclusive:
  // of items covering 0 to 5 and 5 to 9, position 5 belongs to the second.
  int32_t lo = 0, hi = static_cast<int32_t>(items.size()) - 1, probe = 0;
  while (lo <= hi) {
    probe = (lo + hi) / 2;
    const IaeFormattedItemWin& item = *items[probe];
    const int32_t start = item.GetOffsetInText();
    const int32_t end = start + static_cast<int32_t>(item.GetText().size());
    if (CharPos < start)
      hi = probe - 1;
    else if (CharPos >= end)
      lo = probe + 1;
    else
      return items[probe].get();
  }
  // A position that no item holds gives the item probed last, a near neighbour, so callers must
  // not assume the item contains it. A list of one item returns that item for any position.
  return items[probe].get();
}

TaeSelectionPoint TaeTextFormatterBase::GetFirstSelectionPoint() const {
  for (const auto& item : GetMeasuredItems())
    if (!item->GetInvisible()) return TaeSelectionPoint{item.get(), 0};
  return {};
}

TaeSelectionPoint TaeTextFormatterBase::GetLastSelectionPoint() const {
  const TaeFormattedItemList& items = GetMeasuredItems();
  for (size_t i = items.size(); i-- > 0;) {
    if (items[i]->GetInvisible()) continue;
    // An empty paragraph has its separator as text, but the caret can stand only at its start.
    const int32_t pos = items[i]->GetEmptyParagraph() ? 0 : static_cast<int32_t>(items[i]->GetText().size());
    return TaeSelectionPoint{items[i].get(), pos};
  }
  return {};
}

TaeSelectionPoint TaeTextFormatterBase::GetSelectionPointForParagraph(int32_t ParagraphIndex) const {
  const TaeFormattedItemList& items = GetMeasuredItems();
  if (!FFormatted || items.empty()) return {};
  // Walks to the first visible item at or after the paragraph. If the paragraph is hidden, the
  // point lies in a later one; if nothing visible follows, it is empty.
  IaeFormattedItemPtr item = items[0];
  while (item && item->GetParagraphIndex() < ParagraphIndex) item = item->GetNextRealItem();
  while (item && item->GetInvisible()) item = item->GetNextRealItem();
  if (!item) return {};
  return TaeSelectionPoint{item.get(), 0};
}

// A point at the end of an item is stored as "after its last character", not as the start of the
// next item, so the end of one line stays distinct from the start of the next. For an item at
// offset 10 with 4 characters, place 2 gives position 12, and place 4 gives 13 with AfterChar set.
TaeSelectionPos TaeTextFormatterBase::GetSelectionPosFromSelectionPoint(const TaeSelectionPoint& Point) const {
  TaeSelectionPos pos;
  if (!FFormatted || !Point.Item) return pos;
  const int32_t length = static_cast<int32_t>(Point.Item->GetText().size());
  if (Point.AfterCharPos < length) {
    pos.TextPos = Point.Item->GetOffsetInText() + Point.AfterCharPos;
  } else {
    pos.TextPos = Point.Item->GetOffsetInText() + length - 1;
    pos.AfterChar = true;
  }
  return pos;
}

// The reverse of the method above: 13 with AfterChar set, in an item at offset 10, gives 13 - 10 +
// 1 = 4.
TaeSelectionPoint TaeTextFormatterBase::GetSelectionPointFromSelectionPos(const TaeSelectionPos& Pos) const {
  if (!FFormatted || GetMeasuredItems().empty()) return {};
  IaeFormattedItem* item = GetItemPtrAtCharPos(Pos.TextPos);
  if (!item) return {};
  const int32_t length = static_cast<int32_t>(item->GetText().size());
  int32_t after = Pos.TextPos - item->GetOffsetInText() + (Pos.AfterChar ? 1 : 0);
  // A position that no item holds (none, or inside hidden text before the
  // item found) is the item's start, never a place before it.
  after = std::clamp(after, 0, length);
  if (item->GetEmptyParagraph()) after = 0;
  return TaeSelectionPoint{item, after};
}

bool TaeTextFormatterBase::GetSelectionCharsFromSelectionInfo(const TaeSelectionInfo& Info, int32_t& First,
                                                              int32_t& Last, bool& Reversed) const {
  First = Last = 0;
  Reversed = false;
  if (!Info.SelectAnchor.Item || !Info.CaretPos.Item || !Info.Selecting()) return false;
  // Turns a point into the position of the character before it, so both kinds of position can be
  // compared.
  auto value = [&](const TaeSelectionPoint& p) {
    TaeSelectionPos pos = GetSelectionPosFromSelectionPoint(p);
    return pos.AfterChar ? pos.TextPos : pos.TextPos - 1;
  };
  const int32_t anchor = value(Info.SelectAnchor), caret = value(Info.CaretPos);
  // First and Last are both inclusive. An anchor before character 12 counts as 11 and a caret
  // after character 15 as 15, which gives 12 to 15; swapping the two gives the same range with
  // Reversed set.
  First = std::min(anchor, caret) + 1;
  Last = std::max(anchor, caret);
  Reversed = caret < anchor;
  return First > 0;
}

void TaeTextFormatterBase::SetSelectionInfoForRenderer(const TaeSelectionInfo& Info) {
  int32_t first, last;
  bool reversed;
  if (GetSelectionCharsFromSelectionInfo(Info, first, last, reversed))
    SetSelectionCharsForRenderer(first, last);
  else
    ClearSelectionInfoForRenderer();
}

void TaeTextFormatterBase::SetSelectionCharsForRenderer(int32_t First, int32_t Last) {
  FSelectionFirstTextPos = First;
  FSelectionLastTextPos = Last;
}

void TaeTextFormatterBase::GetSelectionCharsForRenderer(int32_t& First, int32_t& Last) const {
  First = FSelectionFirstTextPos;
  Last = FSelectionLastTextPos;
}

// The pair -1, -1 stands for no selection.
void TaeTextFormatterBase::ClearSelectionInfoForRenderer() { SetSelectionCharsForRenderer(-1, -1); }

ThxRectF TaeTextFormatterBase::GetSelectedItemsBoundsForRenderer() const {
  ThxRectF bounds;
  if (FSelectionFirstTextPos <= 0 || FSelectionLastTextPos <= 0) return bounds;
  // Tells the first rectangle from the rest, so that the default rectangle does not become part of
  // the union.
  bool any = false;
  for (const auto& item : GetMeasuredItems()) {
    if (!item->IsPartOfTextRange1(FSelectionFirstTextPos, FSelectionLastTextPos)) continue;
    bounds = any ? UnionRect(bounds, item->GetLayoutBoundsPadded()) : item->GetLayoutBoundsPadded();
    any = true;
  }
  return bounds;
}

ThxRectF TaeTextFormatterBase::CalcItemsLayoutBounds() const {
  ThxRectF bounds;
  bool any = false;
  for (const auto& item : GetMeasuredItems()) {
    bounds = any ? UnionRect(bounds, item->GetLayoutBoundsPadded()) : item->GetLayoutBoundsPadded();
    any = true;
  }
  return bounds;
}

// Cells come row by row and left to right, the order in which they were numbered, so a position in
// the result equals the cell's CellIndex.
std::vector<ThxRectF> TaeTextFormatterBase::GetFormatCellsBounds() const {
  std::vector<ThxRectF> cells;
  for (const auto& row : FFormatWrapRows)
    for (const auto& cell : row.Cells) cells.push_back(cell.Bounds);
  return cells;
}

// A handler decides the colour alone. Without one, an item that has no render attributes gets
// colour value 0.
TColor TaeTextFormatterBase::GetRunRenderTextColor(IaeFormattedItem& Item) {
  if (OnGetRunRenderTextColor) return OnGetRunRenderTextColor(*this, Item);
  return Item.GetRenderAttributes() ? Item.GetRenderAttributes()->Color() : TColor(0);
}

// Measuring is done once for each key and then answered from a bounded cache. The result is
// returned by value, so it stays good if the entry is later pushed out.
TaeCaretDims TaeTextFormatterBase::GetCaretDimsForAttributes(const TaeTextAttributes& Attributes,
                                                             const TaeRawParagraph* UsingParagraph) {
  if (!FCaretDimCache) FCaretDimCache = std::make_unique<TaeLruCache<uint64_t, TaeCaretDims>>(kCaretDimCacheCapacity);
  // The font scale is part of the key: the same attributes measure
  // differently at another scale.
  uint32_t scaleBits;
  std::memcpy(&scaleBits, &FFontScale, sizeof(scaleBits));
  // The exact bits of the scale fill the upper half and the attribute hash the lower, so the two
  // can't mix: a scale of 1.0 puts 3F800000 on top.
  const uint64_t key = (static_cast<uint64_t>(scaleBits) << 32) | Attributes.GetFormatCacheHash(*FDPIHelper);
  if (TaeCaretDims* hit = FCaretDimCache->Find(key)) return *hit;
  TaeCaretDims dims;
  MeasureCaretDims(Attributes, UsingParagraph, dims.Height, dims.Offset);
  FCaretDimCache->Insert(key, dims);
  return dims;
}

bool TaeTextFormatterBase::ItemIntersectsClip(IaeFormattedItem& Item, const ThxRectF& Clip) const {
  ThxRectF bounds = Item.GetLayoutBounds();
  // Grown by its own height on every side, since glyphs can reach outside their layout box. An
  // item 100 wide and 20 high is tested as 140 by 60.
  bounds = Inflate(bounds, bounds.Height());
  if (RectsIntersect(bounds, Clip)) return true;
  const TaeTextAttributes* attrs = Item.GetRenderAttributes();
  if (!attrs) return false;
  // The helper set for formatting goes first, and the general one is used when there is none.
  const IhxDPIHelper& dpi = FDPIHelperFormat ? *FDPIHelperFormat : *FDPIHelper;
  if (attrs->IsStroked()) return RectsIntersect(Inflate(bounds, attrs->GetStrokeWidth(dpi)), Clip);
  if (attrs->IsShadowed()) {
    ThxRectF shadow = Inflate(bounds, attrs->GetShadowRadius(dpi));
    const double angle = attrs->ShadowAngle() * M_PI / 180.0;
    const float offset = attrs->GetShadowOffset(dpi);
    // The sine is negated because y grows downwards while angles turn counterclockwise. At 270
    // degrees and an offset of 4 the shadow moves 4 down.
    const float dx = static_cast<float>(std::cos(angle) * offset), dy = static_cast<float>(-std::sin(angle) * offset);
    shadow = ThxRectF{shadow.Left + dx, shadow.Top + dy, shadow.Right + dx, shadow.Bottom + dy};
    return RectsIntersect(shadow, Clip);
  }
  return false;
}

}  // namespace zv
