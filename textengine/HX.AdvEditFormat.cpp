/*
 * Measures the paragraphs of a text and cuts them into formatted items, the pieces that the line
 * layout then places. A format first tries to keep earlier paragraphs; otherwise MeasureAndFormat
 * walks the paragraphs, builds text and bullet items and hands over to FormatLines. Itemizing,
 * breaking and shaping follow the Uniscribe model, with font fallback for missing glyphs. Work is
 * saved at three levels: fonts and metrics by attributes, measurements by piece of text, and the
 * finished items of a paragraph whose content and settings have not changed. FDPIHelperFormat has
 * to be set before anything is measured, because the cache keys and the font sizes are computed
 * from it.
 */
#include "HX.AdvEditFormat.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "HX.AdvEditFontFallback.h"
#include "HX.Hash.h"
#include "HX.SysUtils.h"

namespace zv {

namespace {

// Upper limit of a piece in UTF-16 units. A word of 450 units without a break becomes pieces of
// 200, 200 and 50, provided both cuts fall on character stops.
constexpr int32_t kMaxPieceLength = 200;

// An empty string feeds a marker into the hash, so that "no family" is still a step of its own in
// the key. GetItemMeasurements uses the same function for the text of a piece.
void HashFamily(const std::u16string& family, uint32_t& hash) {
  if (family.empty())
    FNV1aUpdate(FNV1aNullMarker, sizeof(FNV1aNullMarker), hash);
  else
    FNV1aUpdateUTF16(family, hash);
}

bool IsSoftBreakOrWhite(const TScriptLogAttr& a) { return a.fSoftBreak || a.fWhiteSpace; }

// The flags are bit-fields within one byte; copying that byte out lets the caller compare all of
// them at once.
uint8_t LogAttrBits(const TScriptLogAttr& a) {
  uint8_t b;
  std::memcpy(&b, &a, 1);
  return b;
}

}  // namespace

namespace {

// Texts compared as memory: the character-wise compare of the standard
// string is several times slower, and every paragraph of a long text is
// compared at every keystroke.
bool SameText(const std::u16string& A, const std::u16string& B) {
  return A.size() == B.size() && (A.empty() || std::memcmp(A.data(), B.data(), A.size() * sizeof(char16_t)) == 0);
}

// Run order counts, and the text attributes are compared by their hashes rather than field by
// field. The run counts are checked first, which makes the index r valid in both lists.
bool SameRuns(const TaeTextRunAttributeList& A, const TaeTextRunAttributeList& B) {
  if (A.RunCount() != B.RunCount()) return false;
  for (int32_t r = 0; r < A.RunCount(); ++r) {
    const TaeTextRunAttributes& a = *A.GetRunPtr(r);
    const TaeTextRunAttributes& b = *B.GetRunPtr(r);
    if (a.StartOffset != b.StartOffset || a.ImmutableType != b.ImmutableType || a.WYSIWYGHidden != b.WYSIWYGHidden ||
        !(a.ImmutableGUID == b.ImmutableGUID) || !SameText(a.TagGUID, b.TagGUID) ||
        a.Attributes.Read().AttributesHash() != b.Attributes.Read().AttributesHash())
      return false;
  }
  return true;
}

// A cheap fingerprint of text, run starts, immutable types and run attributes. Paragraph
// attributes, GUIDs and bullets are left out, so it only serves ParagraphSettled as a hint;
// FindParagraphMeasure makes the full comparison before anything is reused.
uint32_t ParagraphContentHash(const TaeRawParagraph& Paragraph) {
  uint32_t hash = FNV1aInit();
  FNV1aUpdateUTF16(Paragraph.Text(), hash);
  const TaeTextRunAttributeList& runs = Paragraph.ReadRunAttributeList();
  for (int32_t r = 0; r < runs.RunCount(); ++r) {
    const TaeTextRunAttributes& run = *runs.GetRunPtr(r);
    // Three values of 32 bits leave no padding between them, so hashing the array as raw bytes
    // gives the same result for equal runs.
    const uint32_t values[] = {static_cast<uint32_t>(run.StartOffset), static_cast<uint32_t>(run.ImmutableType),
                               run.Attributes.Read().AttributesHash()};
    FNV1aUpdate(values, sizeof values, hash);
  }
  return hash;
}

// An unchanged object keeps its stamp: most paragraphs of a long text
// answer without a comparison of their fields.
bool SameParagraphAttributes(const TaeParagraphAttributes& A, const TaeParagraphAttributes& B) {
  return A.ChangeStamp() == B.ChangeStamp() || A.SameState(B);
}

// Only the first run of the bullet counts. A bullet without runs gives 0, so two such bullets
// compare as equal.
uint32_t BulletAttributesHash(const TaeFormattingBullet& Bullet) {
  if (!Bullet.RunAttributeList || Bullet.RunAttributeList->RunCount() == 0) return 0;
  return Bullet.RunAttributeList->ReadRunAttributes(0).AttributesHash();
}

}  // namespace

TaeTextFormatterWin::TaeTextFormatterWin(IhxDPIHelperPtr DPIHelper) : TaeTextFormatterBase(std::move(DPIHelper)) {}

TaeTextFormatterWin::~TaeTextFormatterWin() = default;

void TaeTextFormatterWin::GetDefaultSystemFont(std::u16string& Family, float& Size) const {
  Family = u"Segoe UI";
  Size = 9;
}

// The same paragraph may be checked in one mode and left out in another, as each mode looks at its
// own hidden flag. Outside these two modes nothing is excluded.
bool TaeTextFormatterWin::ShouldExcludeParagraphFromSpellCheck(const TaeRawParagraph& Paragraph) const {
  switch (FFormatMode) {
    case TaeFormatMode::fmWYSIWYG: return Paragraph.WYSIWYGHidden();
    case TaeFormatMode::fmOutline: return Paragraph.OutlineHidden();
    default: return false;
  }
}

void TaeTextFormatterWin::SetCacheMeasurements(bool Value) {
  FCacheMeasurements = Value;
  if (!Value) ClearMeasurementCache();
}

// Drops the measured pieces and the kept paragraphs, and marks the paragraph records as unusable.
// The caches of fonts and outline metrics stay, which matters because measured items point into
// the latter.
void TaeTextFormatterWin::ClearMeasurementCache() {
  FMeasurementsCache.Clear();
  FParagraphMeasures.clear();
  FParagraphRecordsValid = false;
}

// The widths are gathered during the measuring pass, so in the middle of it the answer covers just
// the paragraphs seen so far. A level not met yet gives 0.
float TaeTextFormatterWin::GetMaxBulletWidth(int32_t Level) const {
  auto it = FMaxBulletWidths.find(Level);
  return it == FMaxBulletWidths.end() ? 0 : it->second;
}

// --- entry points ------------------------------------------------------------------------------

void TaeTextFormatterWin::Format(TaeTextData& TextData, float Width) {
  // A zero or negative width is raised to 1, and both the shortcut and the full pass get the
  // raised value.
  const float width = std::max(Width, 1.0f);
  if (FormatKeepingParagraphs(TextData, width)) return;
  MeasureAndFormat(TextData, [this, width] { FormatLines(width); });
}

// With a polygon wrap there is no attempt to keep paragraphs as a whole; the measuring pass runs
// each time, though it can still reuse kept measures.
void TaeTextFormatterWin::Format(TaeTextData& TextData, const IhxPolygonWrapPtr& PolygonWrap) {
  MeasureAndFormat(TextData, [this, PolygonWrap] { FormatLines(PolygonWrap); });
}

// A polygon wrap takes precedence over the stored width. Format gets a copy of the wrap pointer,
// so its argument is not an alias of the member.
void TaeTextFormatterWin::ReformatText(TaeTextData& TextData) {
  // The current dimensions are the last format's or those stored by ReplaceTargetDimsLow.
  if (FFormatPolygonWrap)
    Format(TextData, IhxPolygonWrapPtr(FFormatPolygonWrap));
  else
    Format(TextData, FFormatWidth);
}

// Searches both item lists from end to end, so the cost grows with the whole text, not with the
// paragraph. Text items come before bullet items, and a paragraph that was skipped gives an empty
// list.
std::vector<IaeFormattedItemWinPtr> TaeTextFormatterWin::CreateParaFormattedItems(int32_t ParaIndex) {
  std::vector<IaeFormattedItemWinPtr> list;
  for (const auto& item : FMeasuredItems)
    if (item->GetParagraphIndex() == ParaIndex) list.push_back(item);
  for (const auto& item : FMeasuredBulletItems)
    if (item->GetParagraphIndex() == ParaIndex) list.push_back(item);
  return list;
}

// Built at the first request and then handed out again until DropOnRequestLists runs. Text items
// come first, bullets after them, so the order is not that of the text.
const std::vector<IaeFormattedItemPtr>& TaeTextFormatterWin::GetAllFormattedItems() {
  if (!FAllFormattedItemsBuilt) {
    FAllFormattedItems.assign(FMeasuredItems.begin(), FMeasuredItems.end());
    FAllFormattedItems.insert(FAllFormattedItems.end(), FMeasuredBulletItems.begin(), FMeasuredBulletItems.end());
    FAllFormattedItemsBuilt = true;
  }
  return FAllFormattedItems;
}

// Filled on request like the list of all items, but from the text items alone; bullets are not
// looked at.
const std::vector<IaeFormattedItemPtr>& TaeTextFormatterWin::ImmutableItems() {
  if (!FAllImmutableItemsBuilt) {
    FAllImmutableItems.clear();
    for (const auto& item : FMeasuredItems)
      if (item->GetImmutableType() != TaeTextRunImmutableType::itNone) FAllImmutableItems.push_back(item);
    FAllImmutableItemsBuilt = true;
  }
  return FAllImmutableItems;
}

// Has to run whenever the measured lists change, or the next request would return items of the
// previous format. The lists also share ownership of the items and so would keep them from being
// reused.
void TaeTextFormatterWin::DropOnRequestLists() {
  FAllFormattedItems.clear();
  FAllFormattedItemsBuilt = false;
  FAllImmutableItems.clear();
  FAllImmutableItemsBuilt = false;
}

// Bullets are passed after all text items, whatever paragraph they belong to.
void TaeTextFormatterWin::EnumerateFormattedItemsClipped(const ThxRectF& ClipRect,
                                                         const std::function<void(IaeFormattedItem&)>& Callback) {
  for (const auto& item : FMeasuredItems)
    if (ItemIntersectsClip(*item, ClipRect)) Callback(*item);
  for (const auto& item : FMeasuredBulletItems)
    if (ItemIntersectsClip(*item, ClipRect)) Callback(*item);
}

// --- the measuring pass --------------------------------------------------------------------------

void TaeTextFormatterWin::MeasureAndFormat(TaeTextData& TextData, const TFormatLinesProc& FormatLinesProc) {
  ResetForFormat();
  // The whole pass works with one copy of the DPI settings, and the items keep a pointer to it. A
  // later change in FDPIHelper therefore does not reach items already measured.
  FDPIHelperFormat = FDPIHelper->Clone();
  FFormatHeight = 0;
  FMaxLineHeight = 0;
  FOverflowed = false;
  FOverflowedAmount = 0;
  FVisibleLines = false;
  FMaxBulletWidths.clear();
  FLogicalLines.clear();
  FFormattedLogicalLines.clear();
  DropOnRequestLists();
  FSpareItems.clear();
  // Items that nobody else holds go to the pool of NewItem. This comes after DropOnRequestLists,
  // whose lists would otherwise add a second owner to each item; one still held from outside has a
  // count above 1 and is left untouched.
  for (TaeFormattedItemList* list : {&FMeasuredItems, &FMeasuredBulletItems})
    for (IaeFormattedItemWinPtr& item : *list)
      if (item.use_count() == 1) FSpareItems.push_back(std::move(item));
  FMeasuredItems.clear();
  FMeasuredBulletItems.clear();
  BuildListBullets(TextData);
  const TaeMeasureSettings settings = CurrentMeasureSettings();
  // Kept measures are valid only under the settings they were made with. One difference, such as
  // another font scale, drops them all.
  const bool reuse = MeasuresReusable() && settings == FParagraphMeasureSettings;
  if (!reuse) FParagraphMeasures.clear();
  // The new measures are collected apart from the old ones, because FindParagraphMeasure and
  // ParagraphSettled go on reading the old list until the loop is over.
  std::vector<TaeParagraphMeasure> measures(static_cast<size_t>(TextData.ParagraphCount()));
  const bool records = MeasuresReusable();
  FParagraphRecords.clear();
  FParagraphRecordsValid = false;
  if (records) FParagraphRecords.resize(static_cast<size_t>(TextData.ParagraphCount()));
  // Text positions start at 1. Paragraphs with lengths of 6 and 4 start at 1 and 7, and the next
  // one at 11.
  int32_t textStart = 1;
  for (int32_t p = 0; p < TextData.ParagraphCount(); ++p) {
    TaeRawParagraph& para = TextData.Paragraph(p);
    const int32_t paraStart = textStart;
    // Advanced before a paragraph can be skipped, since a skipped paragraph still takes up its
    // positions in the text.
    textStart += para.TextLength();
    // Also done ahead of the skip, so every paragraph adds one entry, holding the index where its
    // bullet items begin.
    FMeasureBulletParagraphIndex.push_back(static_cast<int32_t>(FMeasuredBulletItems.size()));
    TaeParagraphAttributes* A = GetRenderParagraphAttributes(para);
    const TaeFormattingBullet& bullet = FFormattingBulletList[p];
    const bool hidden = ParagraphHidden(para, *A), skipped = ParagraphSkipped(para, *A);
    TaeParagraphRecord* record = records ? &FParagraphRecords[size_t(p)] : nullptr;
    // Skipped paragraphs get a record as well; otherwise the records would not line up with the
    // paragraph indexes.
    if (record) FillParagraphRecord(*record, para, *A, bullet, skipped);
    if (skipped) continue;
    // A hidden paragraph that keeps its lines is measured afresh: its
    // items differ from the same text shown.
    TaeParagraphMeasure* kept =
        reuse && !hidden ? FindParagraphMeasure(p, TextData.ParagraphCount(), para, *A, bullet) : nullptr;
    TaeParagraphMeasure& measure = measures[size_t(p)];
    const uint32_t contentHash = ParagraphContentHash(para);
    // A paragraph is copied for reuse only once its content has been the same in two formats.
    // Typing changes the hash each time, so the paragraph being edited is not copied; the first
    // format after the typing stops records it, and the one after that can reuse it.
    bool keep = false;
    if (kept) {
      // Moving empties the Paragraph pointer of the old entry, so the same measure cannot be found
      // a second time for another paragraph.
      measure = std::move(*kept);
      ++FParagraphsReused;
    } else if ((keep = !hidden && ParagraphSettled(p, TextData.ParagraphCount(), contentHash, para.TextLength()))) {
      RecordParagraphMeasure(measure, para, *A, bullet);
    }
    // Stored even when nothing else is kept: the next format compares against them to see whether
    // the paragraph has settled.
    measure.ContentHash = contentHash;
    measure.ContentLength = para.TextLength();
    // Starts from the widest bullet found so far at this level. With bullets of 12 and then 18 at
    // one level the entry becomes 18, and a later one of 15 leaves it there.
    float W = GetMaxBulletWidth(bullet.Level);
    if (bullet.ValidBullet) {
      const size_t begin = FMeasuredBulletItems.size();
      if (kept) {
        CreateItemsFromMeasure(para, measure.BulletItems, FMeasuredBulletItems, p, paraStart,
                               *bullet.RunAttributeList, A);
      } else {
        CreateItemsForText(para, bullet.Text, false, true, bullet.VisibleBullet && !hidden, false,
                           FMeasuredBulletItems, p, paraStart, *bullet.RunAttributeList, A);
        if (keep) KeepMeasuredItems(FMeasuredBulletItems, begin, paraStart, measure.BulletItems);
      }
      const float bulletWidth =
          MeasureBulletItemsWidth(static_cast<int32_t>(begin), static_cast<int32_t>(FMeasuredBulletItems.size()));
      W = std::max(W, bulletWidth);
      if (record) {
        record->BulletCount = static_cast<int32_t>(FMeasuredBulletItems.size() - begin);
        record->BulletWidth = bulletWidth;
      }
    }
    // Also written for a paragraph without a valid bullet, whose level then gets an entry of 0 or
    // keeps its width.
    FMaxBulletWidths[bullet.Level] = W;
    const size_t begin = FMeasuredItems.size();
    if (kept) {
      CreateItemsFromMeasure(para, measure.Items, FMeasuredItems, p, paraStart, para.ReadRunAttributeList(), A);
    } else {
      CreateItemsForText(para, para.Text(), false, false, !hidden, true, FMeasuredItems, p, paraStart,
                         para.ReadRunAttributeList(), A);
      // Set only for a paragraph itemized in this pass. For a reused one FLastScriptItemCount
      // would still belong to some earlier text, so its record keeps the default.
      if (record) record->ScriptItems = FLastScriptItemCount;
      if (keep) KeepMeasuredItems(FMeasuredItems, begin, paraStart, measure.Items);
    }
    if (record) record->ItemCount = static_cast<int32_t>(FMeasuredItems.size() - begin);
  }
  // From here on the new measures stand for the previous format, and the settings stored with them
  // must be the ones they were made under.
  FParagraphMeasures = std::move(measures);
  FParagraphMeasureSettings = settings;
  FSpareItems.clear();
  // Padding depends on the neighbours on both sides, so all items must exist first, and the line
  // layout needs the final widths and break flags. The kept copies were taken earlier and hold no
  // padding.
  ApplyTagPadding(0, FMeasuredItems.size());
  FormatLinesProc();
  // Set only after the layout is done. If measuring or layout throws, the records stay marked as
  // invalid.
  FParagraphRecordsValid = records;
  FFormatted = true;
}

// --- paragraphs measured before -----------------------------------------------------------------

TaeTextFormatterWin::TaeMeasureSettings TaeTextFormatterWin::CurrentMeasureSettings() const {
  // Gathers what influences the measures but is not stored in a paragraph. The DPI values come
  // from FDPIHelperFormat, so that has to be the copy for the current format already.
  TaeMeasureSettings settings;
  settings.FormatMode = FFormatMode;
  settings.TagFormatting = FTagFormatting;
  settings.FontScale = FFontScale;
  const IhxDPIHelper& dpi = *FDPIHelperFormat;
  settings.DPI = dpi.GetDPI();
  settings.SizeMethod = static_cast<int32_t>(dpi.GetSizeMethod());
  settings.Hinting = dpi.GetHinting();
  settings.OutputSize = dpi.GetOutputSize();
  settings.Transforms = FTransforms;
  settings.CapWords = FCapWords.CommaText();
  return settings;
}

bool TaeTextFormatterWin::MeasuresReusable() const {
  // Hooks that supply render attributes rule out reuse unless they are declared stable, because
  // their answer could change while the paragraph does not. A hook for immutable sizes rules it
  // out in any case.
  return FCacheMeasurements && (FRenderHooksStable || (!OnGetRenderParagraphAttribtues && !OnGetRenderRunAttribtues)) &&
         !OnGetImmutableDims;
}

// Returns a pointer into FParagraphMeasures, or null if no candidate matches in full. The caller
// moves the content out, so an entry serves once.
TaeTextFormatterWin::TaeParagraphMeasure* TaeTextFormatterWin::FindParagraphMeasure(
    int32_t ParaIndex, int32_t ParaCount, const TaeRawParagraph& Paragraph, const TaeParagraphAttributes& Attributes,
    const TaeFormattingBullet& Bullet) {
  auto holds = [&](TaeParagraphMeasure& m) {
    // Paragraph is null for an entry that holds only a hash and for one already moved away. The
    // null test has to stay first, and the comparison of the runs, the longest one, comes last.
    return m.Paragraph && m.Paragraph->Text() == Paragraph.Text() && m.ValidBullet == Bullet.ValidBullet &&
           m.VisibleBullet == Bullet.VisibleBullet && m.BulletText == Bullet.Text && m.BulletLevel == Bullet.Level &&
           m.BulletAttributesHash == BulletAttributesHash(Bullet) &&
           SameParagraphAttributes(*m.Attributes, Attributes) &&
           SameRuns(m.Paragraph->ReadRunAttributeList(), Paragraph.ReadRunAttributeList());
  };
  // The same place, or the same place counted from the end: an edit adds
  // or removes paragraphs in one place, before or after this one.
  const int32_t oldCount = static_cast<int32_t>(FParagraphMeasures.size());
  // With 10 paragraphs before and 11 now, paragraph 7 is looked for at 7 and then at 7 + 10 - 11 =
  // 6, its old place if one was inserted above it. With equal counts both indexes are the same.
  for (int32_t index : {ParaIndex, ParaIndex + oldCount - ParaCount}) {
    if (index < 0 || index >= oldCount) continue;
    TaeParagraphMeasure& m = FParagraphMeasures[size_t(index)];
    if (holds(m)) return &m;
  }
  return nullptr;
}

// Tells whether the paragraph had the same content in the previous format, at its place counted
// from the start or from the end. Only then is it worth the copies made by RecordParagraphMeasure.
bool TaeTextFormatterWin::ParagraphSettled(int32_t ParaIndex, int32_t ParaCount, uint32_t ContentHash,
                                           int32_t ContentLength) const {
  if (!MeasuresReusable()) return false;
  const int32_t oldCount = static_cast<int32_t>(FParagraphMeasures.size());
  if (oldCount == 0) return true;  // the first format keeps everything
  for (int32_t index : {ParaIndex, ParaIndex + oldCount - ParaCount}) {
    if (index < 0 || index >= oldCount) continue;
    const TaeParagraphMeasure& m = FParagraphMeasures[size_t(index)];
    // Two different texts with the same hash and length do no harm here: the paragraph is recorded
    // one format early, with its present content.
    if (m.ContentLength == ContentLength && m.ContentHash == ContentHash) return true;
  }
  return false;
}

// Stores what FindParagraphMeasure compares. A field added to that comparison has to be recorded
// here too, or entries would match wrongly or not at all.
void TaeTextFormatterWin::RecordParagraphMeasure(TaeParagraphMeasure& Measure, const TaeRawParagraph& Paragraph,
                                                 const TaeParagraphAttributes& Attributes,
                                                 const TaeFormattingBullet& Bullet) const {
  Measure.Paragraph = std::make_unique<TaeRawParagraph>(&Paragraph, true);
  Measure.Attributes = Attributes.ExactCopy();
  Measure.ValidBullet = Bullet.ValidBullet;
  Measure.VisibleBullet = Bullet.VisibleBullet;
  Measure.BulletText = Bullet.Text;
  Measure.BulletLevel = Bullet.Level;
  Measure.BulletAttributesHash = BulletAttributesHash(Bullet);
}

// The hidden flag in the paragraph attributes counts only in WYSIWYG mode; in outline mode the
// paragraph's own flag decides alone.
bool TaeTextFormatterWin::ParagraphHidden(TaeRawParagraph& Paragraph, const TaeParagraphAttributes& Attributes) const {
  return (Paragraph.OutlineHidden() && FFormatMode == TaeFormatMode::fmOutline) ||
         (FFormatMode == TaeFormatMode::fmWYSIWYG && (Attributes.HiddenWYSIWYG() || Paragraph.WYSIWYGHidden()));
}

void TaeTextFormatterWin::FillParagraphRecord(TaeParagraphRecord& Record, const TaeRawParagraph& Paragraph,
                                              const TaeParagraphAttributes& Attributes,
                                              const TaeFormattingBullet& Bullet, bool Hidden) const {
  // Clears counts and widths left from before; MeasureAndFormat fills them in once the items
  // exist.
  Record = TaeParagraphRecord();
  Record.Paragraph = std::make_unique<TaeRawParagraph>(&Paragraph, true);
  // The copy always ends with a mark; a last paragraph without one would
  // then never match its record, and nothing after an edit would be kept.
  if (!Paragraph.EndsWithParaSeparator()) Record.Paragraph->RemoveParaSeparator();
  Record.Attributes = Attributes.ExactCopy();
  // Mark and stamp are taken from the paragraph itself, whereas Attributes above holds the render
  // attributes, which a hook may have supplied.
  Record.Mark = Paragraph.ChangeMark();
  Record.AttributesStamp = Paragraph.ReadParagraphAttributes().ChangeStamp();
  Record.Hidden = Hidden;
  Record.ValidBullet = Bullet.ValidBullet;
  Record.VisibleBullet = Bullet.VisibleBullet;
  Record.BulletText = Bullet.Text;
  Record.BulletLevel = Bullet.Level;
  Record.BulletAttributesHash = BulletAttributesHash(Bullet);
  Record.TextLength = Paragraph.TextLength();
}

// Tells whether a paragraph is still the one its record describes. Equal marks answer at once;
// otherwise the content is compared field by field. The bullet is not covered, that is the part of
// BulletHolds.
bool TaeTextFormatterWin::ParagraphHolds(TaeParagraphRecord& Record, TaeRawParagraph& Paragraph) {
  if (!Record.Paragraph) return false;
  const uint64_t mark = Paragraph.ChangeMark(), stamp = Paragraph.ReadParagraphAttributes().ChangeStamp();
  // The quick way does not even ask for the render attributes, so no hook is called for an
  // untouched paragraph.
  if (Record.Mark == mark && Record.AttributesStamp == stamp) return true;
  const TaeParagraphAttributes& attributes = *GetRenderParagraphAttributes(Paragraph);
  if (Record.TextLength != Paragraph.TextLength() || !SameText(Record.Paragraph->Text(), Paragraph.Text()) ||
      Record.Hidden != ParagraphSkipped(Paragraph, attributes) ||
      Record.Paragraph->AsNewline() != Paragraph.AsNewline() ||
      Record.Paragraph->WYSIWYGHidden() != Paragraph.WYSIWYGHidden() ||
      !SameParagraphAttributes(*Record.Attributes, attributes) ||
      !SameRuns(Record.Paragraph->ReadRunAttributeList(), Paragraph.ReadRunAttributeList()))
    return false;
  // The content is equal although the marks differ, for example after a change that was undone.
  // Taking over the new marks lets the next call use the quick way; on a mismatch the record is
  // left as it was.
  Record.Mark = mark;
  Record.AttributesStamp = stamp;
  return true;
}

// Reads the bullet from FFormattingBulletList, so that list must already be built for the present
// text and ParaIndex must lie within it.
bool TaeTextFormatterWin::BulletHolds(const TaeParagraphRecord& Record, int32_t ParaIndex) const {
  const TaeFormattingBullet& bullet = FFormattingBulletList[size_t(ParaIndex)];
  return Record.ValidBullet == bullet.ValidBullet && Record.VisibleBullet == bullet.VisibleBullet &&
         Record.BulletLevel == bullet.Level && SameText(Record.BulletText, bullet.Text) &&
         Record.BulletAttributesHash == BulletAttributesHash(bullet);
}

// Copies the items from Begin to the end of the list, so it has to be called right after the
// paragraph's items were added and before any others follow.
void TaeTextFormatterWin::KeepMeasuredItems(const TaeFormattedItemList& List, size_t Begin, int32_t TextStart,
                                            std::vector<TaeFormatterItemData>& Kept) {
  Kept.clear();
  Kept.reserve(List.size() - Begin);
  for (size_t i = Begin; i < List.size(); ++i) {
    Kept.push_back(*List[i]->Data());
    // Offsets are kept relative to the paragraph, so they survive a move in the text. An item at
    // 108 in a paragraph starting at 101 is kept as 7; if the paragraph later starts at 131,
    // CreateItemsFromMeasure puts it at 138.
    Kept.back().OffsetInText -= TextStart;
  }
}

void TaeTextFormatterWin::CreateItemsFromMeasure(TaeRawParagraph& Paragraph,
                                                 const std::vector<TaeFormatterItemData>& Measured,
                                                 TaeFormattedItemList& TargetList, int32_t ParagraphIndex,
                                                 int32_t TextStart, const TaeTextRunAttributeList& RunList,
                                                 TaeParagraphAttributes* Attributes) {
  // One copy of the paragraph attributes is shared by all items made here.
  TaeParagraphAttributes* itemParaAttributes = AddParagraphAttributeCopy(*Attributes);
  for (const TaeFormatterItemData& kept : Measured) {
    IaeFormattedItemWinPtr item = NewItem();
    TaeFormatterItemData& d = *item->Data();
    // Takes over glyphs, widths and flags as measured. The fields tied to the earlier format are
    // replaced below, and all of them must be, or the item would refer to attributes and positions
    // of a past pass.
    d = kept;
    // What belongs to this format: its attribute copies, its DPI helper,
    // the paragraph's place in the text.
    const TaeTextRunAttributes& run = *RunList.GetRunAtOffset(kept.OffsetInText + 1);
    d.Attributes = SharedTextAttributes(*run.Attributes);
    d.RenderAttributes = GetRenderRunAttributes(Paragraph, const_cast<TaeTextAttributes*>(d.Attributes));
    d.ParagraphAttributes = itemParaAttributes;
    d.RenderParagraphAttributes = itemParaAttributes;
    d.DPIHelper = FDPIHelperFormat;
    d.ParagraphIndex = ParagraphIndex;
    d.OffsetInText = TextStart + kept.OffsetInText;
    TargetList.push_back(item);
  }
}

// Takes an item from the pool that MeasureAndFormat fills before its loop and clears after it.
// With an empty pool a new one is created.
IaeFormattedItemWinPtr TaeTextFormatterWin::NewItem() {
  if (FSpareItems.empty()) return CreateFormattedItemWin();
  IaeFormattedItemWinPtr item = std::move(FSpareItems.back());
  FSpareItems.pop_back();
  // Needed because not every field is set again: CreateItemsForText writes LastInParagraph only
  // for the last item and leaves Padding alone, so old values would show up in the new text.
  item->ClearForReuse();
  return item;
}

float TaeTextFormatterWin::MeasureBulletItemsWidth(int32_t Begin, int32_t End) const {
  float width = 0;
  for (int32_t i = Begin; i < End; ++i) width += FMeasuredBulletItems[i]->PaddedWidth();
  return width;
}

// Splits a text into pieces that share script, run and break behaviour, measures each and appends
// one item per piece. Split points are collected in one table from script items, tags, break flags
// and run starts, then the loop at the end cuts along them. With From above 0 only the tail is
// made, and false means that the tail could not be continued; nothing has been added to the list
// then.
bool TaeTextFormatterWin::CreateItemsForText(TaeRawParagraph& Paragraph, const std::u16string& Text,
                                             bool UseGivenAttributes, bool IsBullet, bool VisibleWithoutCaret,
                                             bool EditItem, TaeFormattedItemList& TargetList, int32_t ParagraphIndex,
                                             int32_t TextStart, const TaeTextRunAttributeList& RunList,
                                             TaeParagraphAttributes* Attributes, int32_t From,
                                             const TScriptAnalysis* Expected) {
  // Shaping is the text given to the shaper, Display the text the item shows. Both are indexed
  // with the same positions, so their lengths have to agree.
  TaePreparedText prepared = PrepareParagraphText(Text);
  std::u16string& shaping = prepared.Shaping;
  const std::u16string& display = prepared.Display;
  const int32_t n = static_cast<int32_t>(shaping.size());

  // The last entry is only an end mark holding the end position, which is why the loops below stop
  // one short and always have an entry s + 1 to read.
  std::vector<TaeScriptItem> scriptItems =
      ScriptItemize(From > 0 ? std::u16string_view(shaping).substr(size_t(From)) : std::u16string_view(shaping));
  if (From > 0) {
    // A tail is accepted only as a single script item, that is two entries with the end mark, and
    // only if its analysis equals the expected one byte for byte.
    if (scriptItems.size() != 2 || !Expected ||
        std::memcmp(&scriptItems[0].a, Expected, sizeof(TScriptAnalysis)) != 0)
      return false;
    // The tail was itemized on its own and counts from 0; this brings the positions back to those
    // of the whole text.
    for (TaeScriptItem& item : scriptItems) item.iCharPos += From;
  }
  FLastScriptItemCount = static_cast<int32_t>(scriptItems.size()) - 1;
  // With UseGivenAttributes set the items carry no paragraph attributes at all, and no copy is
  // added.
  TaeParagraphAttributes* itemParaAttributes = UseGivenAttributes ? nullptr : AddParagraphAttributeCopy(*Attributes);
  // One entry more than there are characters, so that a split after the last one can be marked
  // without a range check.
  std::vector<bool> split(static_cast<size_t>(n) + 1, false);
  std::vector<int32_t> itemOfChar(static_cast<size_t>(n), 0);
  std::vector<TScriptLogAttr> logAttrs(static_cast<size_t>(n));
  for (size_t s = 0; s + 1 < scriptItems.size(); ++s) {
    const int32_t start = scriptItems[s].iCharPos, end = scriptItems[s + 1].iCharPos;
    split[start] = true;
    for (int32_t i = start; i < end; ++i) itemOfChar[i] = static_cast<int32_t>(s);
    ScriptBreak(std::u16string_view(shaping).substr(start, end - start), scriptItems[s].a, &logAttrs[start]);
  }

  // Break opportunities between script items depend on both sides: take
  // the soft breaks of the whole text as well.
  if (scriptItems.size() > 2) {
    std::vector<TScriptLogAttr> whole(static_cast<size_t>(n));
    ScriptBreak(shaping, TScriptAnalysis{}, whole.data());
    // Soft breaks are only added, never taken away. A single script item needs none of this, as it
    // was already broken as a whole.
    for (int32_t i = 0; i < n; ++i)
      if (whole[i].fSoftBreak) logAttrs[i].fSoftBreak = 1;
  }
  // Run offsets start at 1 while the tables here start at 0. With runs at 1 and 6 the first one
  // ends at 6 - 1 = 5, exclusive, and the last run reaches to n.
  auto runEnd = [&](int32_t runIndex) {
    return runIndex + 1 < RunList.RunCount() ? RunList.GetRunOffset(runIndex + 1) - 1 : n;
  };
  // Makes a tag one piece even when it consists of several runs. Its start is a split, and the
  // break flags inside are wiped so that spaces in the tag do not cut it.
  if (FTagFormatting) {
    const std::u16string* previousGUID = nullptr;
    for (int32_t r = 0; r < RunList.RunCount(); ++r) {
      const TaeTextRunAttributes& run = *RunList.GetRunPtr(r);
      if (run.ImmutableType != TaeTextRunImmutableType::itTagText) continue;
      const int32_t a = std::clamp(run.StartOffset - 1, 0, n), b = std::clamp(runEnd(r), a, n);
      if (a >= b) continue;
      // A placeholder at either end of a tag run becomes a piece of its own and is shaped as a
      // zero-width space, while Display keeps the placeholder. For a run of one character both
      // positions are the same, which changes nothing.
      for (int32_t at : {a, b - 1}) {
        if (display[at] != kObjectPlaceholder) continue;
        split[at] = split[at + 1] = true;
        shaping[at] = 0x200B;
      }
      // Runs in a row with the same TagGUID belong to one tag: only the first gets a split, and
      // the later ones have their flags wiped from their first character on.
      const bool changed = !previousGUID || *previousGUID != run.TagGUID;
      if (changed) split[a] = true;
      // A line separator the user put inside a tag still ends its line: it
      // stays a piece of its own, so the tag goes on on the next line.
      for (int32_t i = changed ? a + 1 : a; i < b; ++i) {
        if (display[i] == 0x2028) {
          split[i] = split[i + 1] = true;
          logAttrs[i].fWhiteSpace = 1;
          continue;
        }
        // Wipes the character stop as well. The loop below looks for flags that are exactly a
        // character stop, so it adds no break after a space inside a tag.
        logAttrs[i] = TScriptLogAttr{};
      }
      previousGUID = &run.TagGUID;
    }
  }
  TScriptLogAttr charStopOnly{};
  charStopOnly.fCharStop = 1;
  for (int32_t i = From; i + 1 < n; ++i) {
    // A character after white space that has a character stop and no other flag is made a break
    // and word start, so that the text following the white space can begin a line.
    if (logAttrs[i].fWhiteSpace && LogAttrBits(logAttrs[i + 1]) == LogAttrBits(charStopOnly)) {
      logAttrs[i + 1].fSoftBreak = 1;
      logAttrs[i + 1].fWordStop = 1;
    }
  }
  // White characters are pieces of their own: "ab cd" gives "ab", " " and "cd", and two spaces in
  // a row give two pieces.
  for (int32_t i = From; i < n; ++i)
    if (IsSoftBreakOrWhite(logAttrs[i])) split[i] = true;
  for (int32_t r = 0; r < RunList.RunCount(); ++r) {
    const TaeTextRunAttributes& run = *RunList.GetRunPtr(r);
    const int32_t a = run.StartOffset - 1;
    // A piece has the attributes of one run, so it must not reach over a run start. Tag text runs
    // are excepted: a tag of several runs stays together and is measured with the attributes of
    // the run where the piece begins.
    if (run.ImmutableType != TaeTextRunImmutableType::itTagText && a >= 0 && a < n) split[a] = true;
  }

  IaeFormattedItemWinPtr lastMade;
  // A tail does not begin the paragraph, so none of its items is marked as the first.
  bool first = From == 0;
  bool startsAtForcedCut = false;
  for (int32_t s = From; s < n;) {
    int32_t e = s + 1;
    while (e < n && !split[e] && e - s < kMaxPieceLength) ++e;
    // A piece that begins where a too-long word was cut may start a line.
    const bool forced = startsAtForcedCut;
    // A piece that has 200 units but ends at a regular split is no forced cut, nor is one that
    // ends with the text.
    startsAtForcedCut = e < n && !split[e] && e - s >= kMaxPieceLength;
    // Such a cut falls between two characters, not inside a surrogate pair
    // or between a letter and its marks, which would shape as missing glyphs.
    if (startsAtForcedCut)
      for (int32_t c = e; c > s; --c)
        if (logAttrs[c].fCharStop) {
          // If the second half of a surrogate pair stands at 200, it has no character stop and the
          // cut moves back to 199. Without any stop in the piece, as in a long tag whose flags
          // were wiped, the cut stays where it was.
          e = c;
          break;
        }
    const TaeTextRunAttributes& run = *RunList.GetRunAtOffset(s + 1);
    // Hidden runs make no item, yet s moves on, so the offsets of later items still count them.
    // The first item actually made is the one marked as first in the paragraph.
    if (run.WYSIWYGHidden && FFormatMode == TaeFormatMode::fmWYSIWYG) {
      s = e;
      continue;
    }
    TaeTextAttributes* attributes = SharedTextAttributes(*run.Attributes);
    TaeTextAttributes* renderAttributes = GetRenderRunAttributes(Paragraph, attributes);
    const TScriptAnalysis& analysis = scriptItems[itemOfChar[s]].a;
    const std::u16string piece = shaping.substr(s, e - s);
    std::shared_ptr<const TaeItemMeasurements> measured;
    if (FCacheMeasurements) {
      measured = GetItemMeasurements(piece, *renderAttributes, analysis);
    } else {
      auto m = std::make_shared<TaeItemMeasurements>();
      MeasureText(*m, piece, analysis, *renderAttributes);
      measured = m;
    }
    IaeFormattedItemWinPtr item = NewItem();
    TaeFormatterItemData& d = *item->Data();
    d.DPIHelper = FDPIHelperFormat;
    d.ScriptAnalysis = analysis;
    d.ScriptLogAttrs.assign(logAttrs.begin() + s, logAttrs.begin() + e);
    d.IsBullet = IsBullet;
    d.VisibleWithoutCaret = VisibleWithoutCaret;
    d.NonEditItem = !EditItem;
    d.ImmutableType = run.ImmutableType;
    d.ImmutableGUID = run.ImmutableGUID;
    d.TagGUID = run.TagGUID;
    d.ParagraphIndex = ParagraphIndex;
    d.VerticalCenter = false;
    d.ParagraphAttributes = itemParaAttributes;
    d.RenderParagraphAttributes = itemParaAttributes;
    d.Attributes = attributes;
    d.RenderAttributes = renderAttributes;
    // Tells whether a line may start with this piece; it is judged by the flags of its first
    // character or by the forced cut before it.
    d.CanBreak = IsSoftBreakOrWhite(logAttrs[s]) || forced;
    d.FirstInParagraph = first;
    // TextStart is the position of the paragraph's first character: with 101 and s = 7 the item
    // lies at 108.
    d.OffsetInText = TextStart + s;
    d.EmptyParagraph = prepared.Empty;
    d.Text = display.substr(s, e - s);
    d.Width = measured->Width;
    d.Height = measured->Height;
    d.OverrideFont = measured->OverrideFont;
    d.GlyphCount = measured->GlyphCount;
    d.Glyphs = measured->Glyphs;
    d.GlyphABCs = measured->GlyphABCs;
    d.Clust = measured->Clust;
    d.VisAttrs = measured->VisAttrs;
    d.AdvanceWidths = measured->AdvanceWidths;
    d.GlyphOffsets = measured->GlyphOffsets;
    d.ABC = measured->ABC;
    d.OutlineTextMetricPtr = measured->OutlineTextMetricPtr;
    d.PixelDescent =
        measured->OutlineTextMetricPtr ? measured->OutlineTextMetricPtr->ItemMeasurements.otmTextMetrics.tmDescent : 0;
    ApplySuperSubAdjust(*item);
    // Comes after the measured size has been stored, as it passes that size to the hook and may
    // replace it.
    ApplyImmutableDims(*item);
    TargetList.push_back(item);
    lastMade = item;
    first = false;
    s = e;
  }
  // The mark goes to the last item made, which need not hold the last character if the runs at the
  // end are hidden. If all are hidden there is no item to mark.
  if (lastMade) lastMade->Data()->LastInParagraph = true;
  return true;
}

// The product is rounded once, at the end: size 11 with a scale factor of 1 and a font scale of
// 1.2 is 13.2 and gives 13.
int32_t TaeTextFormatterWin::ScaledFontSize(const TaeTextAttributes& Attributes) const {
  return static_cast<int32_t>(Round(static_cast<double>(Attributes.Size()) * Attributes.ScaleFactor() * FFontScale));
}

// Superscript and subscript use 65 percent of the scaled size, so 20 becomes 13.
int32_t TaeTextFormatterWin::SelectedPointSize(const TaeTextAttributes& Attributes) const {
  int32_t size = ScaledFontSize(Attributes);
  if (Attributes.IsSuperscript() || Attributes.IsSubscript()) size = GdiMulDiv(size, 65, 100);
  return size;
}

// Returns the font for one script and one family, made at the first request. An empty OverrideFont
// means the family named in the attributes.
TaeScriptFontPtr TaeTextFormatterWin::GetScriptCache(const TaeTextAttributes& Attributes, uint16_t eScript,
                                                     const std::u16string& OverrideFont) {
  const IhxDPIHelper& dpi = *FDPIHelperFormat;
  uint32_t key = Attributes.GetFormatCacheHash(dpi);
  FNV1aUpdate(&eScript, sizeof(eScript), key);
  HashFamily(OverrideFont, key);
  // The font scale is the formatter's and not stored in the attributes, so the scaled size has to
  // enter the key separately.
  const int32_t scaled = ScaledFontSize(Attributes);
  FNV1aUpdate(&scaled, sizeof(scaled), key);
  if (TaeScriptFontPtr* hit = FScriptCaches.Find(key)) return *hit;
  const std::u16string& family = OverrideFont.empty() ? Attributes.Font() : OverrideFont;
  // Serves only to turn the point size into pixels at the current DPI, the unit in which the font
  // below is made.
  TaeLogicalFont probe = TaeLogicalFont::FromPointSize(family, SelectedPointSize(Attributes), dpi.GetDPI(),
                                                       Attributes.IsBold(), Attributes.IsItalic());
  auto font = std::make_shared<TaeScriptFont>(family, probe.PixelsPerEm(), Attributes.IsBold(), Attributes.IsItalic());
  return FScriptCaches.Insert(key, font);
}

// The result is owned by FOutlineTextMetricCache. Each record is allocated by itself, so pointers
// held by items stay valid while the map grows.
const TaeOutlineTextmetric* TaeTextFormatterWin::GetOutlineTextMetric(const TaeTextAttributes& Attributes,
                                                                      const std::u16string& Family) {
  const IhxDPIHelper& dpi = *FDPIHelperFormat;
  uint32_t key = Attributes.GetFormatCacheHash(dpi);
  HashFamily(Family, key);
  // The selected size is part of the key: the formatter's font scale changes
  // the font without changing the attributes.
  const int32_t size = SelectedPointSize(Attributes);
  FNV1aUpdate(&size, sizeof(size), key);
  auto it = FOutlineTextMetricCache.find(key);
  if (it != FOutlineTextMetricCache.end()) return it->second.get();
  auto record = std::make_unique<TaeOutlineTextmetric>();
  record->Hash = key;
  TaeLogicalFont font =
      TaeLogicalFont::FromPointSize(Family, size, dpi.GetDPI(), Attributes.IsBold(), Attributes.IsItalic());
  font.GetOutlineTextMetrics(record->ItemMeasurements);
  record->SpaceWidth = static_cast<float>(font.TextWidth(u" "));
  return (FOutlineTextMetricCache[key] = std::move(record)).get();
}

// Looks a piece up by text, attributes, script word and scaled size, and measures it on a miss.
// The result is shared between the cache and the items that use it.
std::shared_ptr<const TaeItemMeasurements> TaeTextFormatterWin::GetItemMeasurements(
    const std::u16string& Text, const TaeTextAttributes& Attributes, const TScriptAnalysis& ScriptAnalysis) {
  const uint32_t formatHash = Attributes.GetFormatCacheHash(*FDPIHelperFormat);
  const int32_t scaled = ScaledFontSize(Attributes);
  const uint16_t word = ScriptAnalysisWord(ScriptAnalysis);
  uint32_t key = formatHash;
  HashFamily(Text, key);
  FNV1aUpdate(&word, sizeof(word), key);
  FNV1aUpdate(&scaled, sizeof(scaled), key);
  for (;;) {
    std::shared_ptr<TaeItemMeasurements>* hit = FMeasurementsCache.Find(key);
    if (!hit) break;
    const TaeItemMeasurements& m = **hit;
    // Equal keys do not prove equal content, so the entry's own fields are compared before it is
    // used.
    if (m.AttributeFormatCacheHash == formatHash && m.Text == Text && m.ScaledFontSize == scaled) {
      ++FMeasureCacheHits;
      return *hit;
    }
    // Each lookup of the same text steps through the same series of keys, so an entry inserted
    // after a collision is found again on the same path.
    HashFamily(Text, key);  // collision: move on to another key
  }
  ++FMeasureCacheMisses;
  auto m = std::make_shared<TaeItemMeasurements>();
  MeasureText(*m, Text, ScriptAnalysis, Attributes);
  FMeasurementsCache.Insert(key, m);
  return m;
}

// Tries in turn: the run's own font, each fallback font, the own font without a particular script,
// and finally spaces in place of the text. If that fails too, M becomes a piece without glyphs, so
// the caller gets a result in any case.
void TaeTextFormatterWin::MeasureText(TaeItemMeasurements& M, const std::u16string& Text,
                                      const TScriptAnalysis& ScriptAnalysis, const TaeTextAttributes& Attributes) {
  TScriptAnalysis analysis = ScriptAnalysis;
  std::u16string text = Text;
  bool retriedAsSpaces = false;
  for (;;) {
    M = TaeItemMeasurements();
    // Keeps the text as passed in, even when spaces are shaped instead, because
    // GetItemMeasurements compares this field with the text it looks for.
    M.Text = Text;
    M.AttributeFormatCacheHash = Attributes.GetFormatCacheHash(*FDPIHelperFormat);
    M.ScaledFontSize = ScaledFontSize(Attributes);
    TaeScriptFontPtr slot = GetScriptCache(Attributes, ScriptAnalysisWord(analysis), u"");
    TFindFontLinkFallback search;
    bool searching = false;
    bool missing = false;
    bool shaped = ScriptShapeAndPlace(*slot, text, analysis, M, missing);
    // A font the shaper cannot read (a bitmap font) has no glyphs for any
    // script: look for a fallback as for missing glyphs.
    if (!shaped && !slot->Valid() && !searching) shaped = missing = true;
    while (shaped && missing) {
      // The first call starts the search from the run's font; later calls continue it, so a font
      // that lacked some glyphs is followed by the next candidate.
      bool found = searching ? (search.FOpen && FindNextFontLinkFallback(search))
                             : FindFontLinkFallback(Attributes.Font(), text, search);
      searching = true;
      if (found) {
        M.OverrideFont = search.FontName;
        slot = GetScriptCache(Attributes, ScriptAnalysisWord(analysis), M.OverrideFont);
        shaped = ScriptShapeAndPlace(*slot, text, analysis, M, missing);
        continue;
      }
      // No font has the glyphs: keep the run's own font with no particular script.
      SetScriptAnalysisWord(analysis, 0);
      // With the override cleared, the outline metrics further down are those of the run's own
      // font again, the one shaped here.
      M.OverrideFont.clear();
      slot = GetScriptCache(Attributes, 0, u"");
      shaped = ScriptShapeAndPlace(*slot, text, analysis, M, missing);
      // Ends the search even if glyphs are still missing, as there is no other font left to try.
      break;
    }
    if (!shaped && !retriedAsSpaces) {
      retriedAsSpaces = true;
      // As many spaces as there were characters, so the cluster table still has one entry per
      // character. The flag allows this just once and so ends the outer loop.
      text.assign(Text.size(), u' ');
      continue;
    }
    if (!shaped) {
      M.GlyphCount = 0;
      M.ABC = TABC{};
      M.SetGlyphBufferSize(0);
      M.GlyphABCs.clear();
      M.GlyphOffsets.clear();
      // One advance of 0 and a cluster entry of 0 per character keep the arrays usable although
      // there are no glyphs.
      M.AdvanceWidths.assign(1, 0);
      M.Clust.assign(Text.size(), 0);
    }
    M.Height = static_cast<float>(slot->Height());
    M.OutlineTextMetricPtr = GetOutlineTextMetric(Attributes, M.OverrideFont.empty() ? Attributes.Font() : M.OverrideFont);
    // abcB is unsigned, so a negative extent would appear as a huge number; such a value counts as
    // 0.
    if (M.ABC.abcB > 2147483646u) M.ABC.abcB = 0;
    // Added in 64 bits, because abcA and abcC may be negative while abcB is unsigned: -2 + 10 + 1
    // gives 9. The width is never below 1, even for a piece without glyphs.
    const int64_t width = static_cast<int64_t>(M.ABC.abcA) + M.ABC.abcB + M.ABC.abcC;
    M.Width = static_cast<float>(std::max<int64_t>(width, 1));
    return;
  }
}

// Height was measured with the font at 65 percent, so it is first brought back to full size: 13
// gives 20, and the shift is -6 for superscript or 2 for subscript. The value is set and not added
// to, so a second call does no harm.
void TaeTextFormatterWin::ApplySuperSubAdjust(IaeFormattedItemWin& Item) const {
  TaeFormatterItemData& d = *Item.Data();
  const TaeTextAttributes* attrs = d.RenderAttributes;
  const float full = d.Height * 100 / 65;
  if (attrs && attrs->IsSuperscript())
    d.SuperSubAdjust = full * -30 / 100;
  else if (attrs && attrs->IsSubscript())
    d.SuperSubAdjust = full * 10 / 100;
  else
    d.SuperSubAdjust = 0;
}

void TaeTextFormatterWin::ApplyImmutableDims(IaeFormattedItemWin& Item) {
  TaeFormatterItemData& d = *Item.Data();
  if (d.ImmutableType != TaeTextRunImmutableType::itTagPNG || !OnGetImmutableDims) return;
  // The hook starts from the measured size, so whatever it leaves alone keeps its measured value.
  float width = d.Width, height = d.Height;
  bool center = false;
  OnGetImmutableDims(*this, d.ImmutableType, d.Text, width, height, center);
  d.Width = width;
  d.Height = height;
  d.VerticalCenter = center;
}

// Handles the items from From up to To, exclusive, but looks at neighbours in the whole list, also
// outside that range.
void TaeTextFormatterWin::ApplyTagPadding(size_t From, size_t To) {
  if (!FTagFormatting || FMeasuredItems.empty()) return;
  for (size_t i = From; i < To; ++i) {
    TaeFormatterItemData& d = *FMeasuredItems[i]->Data();
    const TaeFormatterItemData* prev = i > 0 ? FMeasuredItems[i - 1]->Data() : nullptr;
    const TaeFormatterItemData* next = i + 1 < FMeasuredItems.size() ? FMeasuredItems[i + 1]->Data() : nullptr;
    const bool tag = d.ImmutableType == TaeTextRunImmutableType::itTagPNG ||
                     d.ImmutableType == TaeTextRunImmutableType::itTagText;
    // A line must not start inside a tag, so a piece that continues the tag before it loses its
    // break. A line separator is exempt, since it has to end the line even there.
    if (tag && prev && prev->ImmutableType == d.ImmutableType && prev->ImmutableGUID == d.ImmutableGUID &&
        d.Text != u"\u2028")
      d.CanBreak = false;
    if (d.ImmutableType != TaeTextRunImmutableType::itTagText || d.Text == u"\u2028") continue;
    // Each line of a tag broken by a line separator gets its own rounded ends.
    auto ends = [&](const TaeFormatterItemData* side) {
      return !side || side->ImmutableGUID != d.ImmutableGUID || side->Text == u"\u2028";
    };
    // Half the height on each outer side: a tag piece 20 high and standing alone gets 10 left and
    // 10 right. In a tag of several pieces the ones in the middle get none.
    if (ends(prev)) d.Padding.Left = d.Height / 2;
    if (ends(next)) d.Padding.Right = d.Height / 2;
  }
}

// Builds a temporary paragraph with a single space in the given attributes, runs it through the
// normal item creation and reads the caret from the first item. The lists of the current layout
// are not touched.
void TaeTextFormatterWin::MeasureCaretDims(const TaeTextAttributes& Attributes, const TaeRawParagraph* Paragraph,
                                           float& Height, float& Offset) {
  Height = Offset = 0;
  auto runs = std::make_unique<TaeTextRunAttributeList>();
  runs->AddRunToEnd(1, &Attributes);
  TaeParagraphAttributes defaults;
  TaeRawParagraph temp(u" ", std::move(runs), Paragraph ? &Paragraph->ParagraphAttributes() : &defaults);
  // The size is cached under the current DPI helper's settings, so it is
  // measured with them, not with those of the last format; the layout
  // keeps its own.
  IhxDPIHelperPtr layoutDPIHelper = FDPIHelperFormat;
  FDPIHelperFormat = FDPIHelper->Clone();
  struct TRestore {
    IhxDPIHelperPtr& Field;
    IhxDPIHelperPtr Value;
    // Runs on every way out, including the early return and an exception. If there was no format
    // before, Value is null and the field keeps the new copy.
    ~TRestore() {
      if (Value) Field = std::move(Value);
    }
  } restore{FDPIHelperFormat, std::move(layoutDPIHelper)};
  TaeParagraphAttributes* attributes = GetRenderParagraphAttributes(temp);
  TaeFormattedItemList items;
  CreateItemsForText(temp, temp.Text(), true, false, true, true, items, -2147483647 - 1, -2147483647 - 1,
                     temp.RunAttributeList(), attributes);
  // Without an item both results stay at the 0 set at the start.
  if (items.empty()) return;
  ApplySuperSubAdjust(*items[0]);
  items[0]->GetCaretDims(Offset, Height);
}

}  // namespace zv
