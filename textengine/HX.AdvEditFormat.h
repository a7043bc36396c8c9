// The text formatter: turns every paragraph of a text data into measured
// formatted items (pieces of one run within one script item, shaped with
// fallback fonts), then breaks them into lines placed in wrap cells, in
// visual order, aligned, with bullets, links and draw-line runs. The two
// halves are separate so that a reformat for new dimensions reuses the
// measured items. Measurements are cached across formats by FNV keys.
//
// A format keeps each paragraph's measured items as they were made; the
// next format makes the items of a paragraph that did not change (same
// text, runs, paragraph attributes and bullet, same format settings) from
// them instead of measuring it again, so that an edit costs the measuring
// of the paragraphs it changed. The items and the layout are the same as a
// format from nothing gives. Render-attribute and picture-size callbacks
// may answer differently each time: with them every paragraph is measured.
//
// A width format after an edit keeps more: the items and lines of the
// paragraphs before the changed ones stay as they are, only the changed
// paragraphs are measured and laid out, and the lines after them move down
// or up as a block as soon as a paragraph after them starts as it did in
// the last layout. Anything the kept layout depends on that changed (the
// width, the layout options, a list level's widest bullet, a tag next to
// the change, an overflow) makes it a full format.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "HX.AdvEditFormatBase.h"
#include "HX.AdvEditScript.h"

namespace zv {

struct TaeFormattedLineInfo {
  int32_t FirstItem = 0;
  int32_t LastItem = 0;
  int32_t ParagraphIndex = 0;
  TaeParagraphAttributes* ParagraphAttributes = nullptr;
  TaeParagraphAttributes* RenderParagraphAttributes = nullptr;
  float BaselineOffset = 0;
  ThxRectF Bounds;
  float HorizontalPixelsUsed = 0;
  bool SoftLineBreak = false;
  int32_t LogicalRow = 0;
  int32_t LogicalColumn = 0;
  int32_t LogicalCellIndex = 0;
  bool Overflow = false;
  // Where the line's items were placed: the top of its first item's line
  // and the line's pixel height.
  float PixelTop = 0;
  float PixelHeight = 0;
  // The balancing of centred lines moved the end of the line before to
  // this line's start: the layout broke the lines elsewhere.
  bool BalancedStart = false;
};

class TaeTextFormatterWin;
// Size of a picture tag, asked from the owner: may change Width, Height and VerticalCenter.
using TaeTextFormatterGetImmutableDims =
    std::function<void(TaeTextFormatterWin& Sender, TaeTextRunImmutableType ImmutableType,
                       const std::u16string& TagCaption, float& Width, float& Height, bool& VerticalCenter)>;

class TaeTextFormatterWin : public TaeTextFormatterBase {
 public:
  explicit TaeTextFormatterWin(IhxDPIHelperPtr DPIHelper = nullptr);
  ~TaeTextFormatterWin() override;

  // How many entries the bounded caches keep.
  static constexpr size_t kMeasurementsCacheCapacity = 8192;
  static constexpr size_t kScriptCacheCapacity = 128;

  using TaeTextFormatterBase::Format;
  void Format(TaeTextData& TextData, float Width) override;
  void Format(TaeTextData& TextData, const IhxPolygonWrapPtr& PolygonWrap) override;
  void ReformatText(TaeTextData& TextData) override;
  std::vector<IaeFormattedItemWinPtr> CreateParaFormattedItems(int32_t ParaIndex) override;
  void ClearMeasurementCache() override;
  void GetDefaultSystemFont(std::u16string& Family, float& Size) const override;

  float GetMaxBulletWidth(int32_t Level) const override;
  float GetFormatHeight() const override { return FFormatHeight; }
  bool GetOverflowed() const override { return FOverflowed; }
  int32_t GetOverflowedAmount() const override { return FOverflowedAmount; }
  const std::vector<IaeFormattedItemPtr>& GetAllFormattedItems() override;
  bool GetItemsSurviveReformatWidth() const override { return true; }
  void DoReformatWidth(float NewWidth) override;
  void DoReformatPolygonWrap(const IhxPolygonWrapPtr& PolygonWrap) override;
  const TaeFormattedItemList& GetMeasuredItems() const override { return FMeasuredItems; }
  void MeasureCaretDims(const TaeTextAttributes& Attributes, const TaeRawParagraph* Paragraph, float& Height,
                        float& Offset) override;
  int32_t LayoutLines(float OffsetY) override;
  ThxRectF GetLinesBounds() const override;
  float GetMaxLineWidth() const override { return FMaxLineWidth; }
  void GetLineTextRange(int32_t LineIndex, int32_t& First, int32_t& Last) const override;
  float GetParagraphHeight(int32_t ParaIndex) const override;

  ThxPointF GetXYFromSelectionPoint(const TaeSelectionPoint& Point) override;
  TaeSelectionPoint GetSelectionPointFromXY(float X, float Y, bool WithParagraphSpace) override;
  void SelectionPointExpandToWord(const TaeSelectionPoint& Point, TaeSelectionPoint& Left,
                                  TaeSelectionPoint& Right) override;
  TaeSelectionPoint SelectionPointAdvance(const TaeSelectionInfo& SelectionInfo, bool ToWordBreak, bool VisibleOnly,
                                          bool Selecting) override;
  TaeSelectionPoint SelectionPointRetire(const TaeSelectionInfo& SelectionInfo, bool ToWordBreak,
                                         bool Selecting) override;
  TaeSelectionPoint SelectionPointUp(const TaeSelectionInfo& SelectionInfo, bool Selecting, float OverrideX) override;
  TaeSelectionPoint SelectionPointDown(const TaeSelectionInfo& SelectionInfo, bool Selecting,
                                       float OverrideX) override;
  ThxPointF GetXYFromItem(IaeFormattedItem* Item, int32_t AfterCharPos) override;
  IaeFormattedItem* GetItemPtrAtXY(float X, float Y) override;

  int32_t LineAtXY(float X, float Y) const;
  IaeFormattedItem* GetLastVisibleItem() const;
  int32_t GetVisibleLineItemCount(int32_t LineIndex) const;
  int32_t VisibleLineItemCount(int32_t LineIndex) const { return GetVisibleLineItemCount(LineIndex); }

  void FormatLines(float Width);
  void FormatLines(const IhxPolygonWrapPtr& PolygonWrap);
  void EnumerateFormattedItemsClipped(const ThxRectF& ClipRect, const std::function<void(IaeFormattedItem&)>& Callback);
  bool ShouldExcludeParagraphFromSpellCheck(const TaeRawParagraph& Paragraph) const;

  // Properties.
  bool VisibleLines() const { return FVisibleLines; }
  const TaeFormattedItemList& FormattedEditItems() const { return FMeasuredItems; }
  const TaeFormattedItemList& FormattedBulletItems() const { return FMeasuredBulletItems; }
  const std::vector<IaeFormattedItemPtr>& ImmutableItems();
  float LastFormatActualWidth() const { return FMaxLineWidth; }
  float MaxLineWidth() const { return FMaxLineWidth; }
  float MaxLineHeight() const { return FMaxLineHeight; }
  const std::vector<TaeFormattedLineInfo>& Lines() const { return FLogicalLines; }
  const std::vector<std::vector<IaeFormattedItemWinPtr>>& FormattedLogicalLines() const {
    return FFormattedLogicalLines;
  }
  int32_t TotalItemCount() const { return static_cast<int32_t>(FMeasuredItems.size() + FMeasuredBulletItems.size()); }
  bool CacheMeasurements() const { return FCacheMeasurements; }
  void SetCacheMeasurements(bool Value);
  TaeTextFormatterGetImmutableDims OnGetImmutableDims;

  // Measurement cache use since the formatter was made (for diagnostics).
  int64_t MeasureCacheHits() const { return FMeasureCacheHits; }
  int64_t MeasureCacheMisses() const { return FMeasureCacheMisses; }
  size_t MeasureCacheCount() const { return FMeasurementsCache.Size(); }
  size_t ScriptCacheCount() const { return FScriptCaches.Size(); }

  // The script cache slot of a font: attributes, script word and fallback family.
  TaeScriptFontPtr GetScriptCache(const TaeTextAttributes& Attributes, uint16_t eScript,
                                  const std::u16string& OverrideFont);

 private:
  using TFormatLinesProc = std::function<void()>;
  // One paragraph's items as the measuring pass made them (offsets within
  // the paragraph), with what they were made from.
  struct TaeParagraphMeasure {
    // The paragraph's text and runs in brief: a paragraph that changed
    // since the last format is being edited and is not kept until it
    // stays the same for one format (keeping its items costs as much as
    // making them).
    uint32_t ContentHash = 0;
    int32_t ContentLength = -1;
    std::unique_ptr<TaeRawParagraph> Paragraph;
    std::unique_ptr<TaeParagraphAttributes> Attributes;
    bool ValidBullet = false;
    bool VisibleBullet = false;
    std::u16string BulletText;
    int32_t BulletLevel = -1;
    uint32_t BulletAttributesHash = 0;
    std::vector<TaeFormatterItemData> Items;
    std::vector<TaeFormatterItemData> BulletItems;
  };
  // What every measurement depends on besides the paragraph itself.
  struct TaeMeasureSettings {
    TaeFormatMode FormatMode = TaeFormatMode::fmWYSIWYG;
    bool TagFormatting = true;
    float FontScale = 1;
    int32_t DPI = 0;
    int32_t SizeMethod = 0;
    bool Hinting = false;
    TRect OutputSize;
    TaeFormatTransforms Transforms{};
    std::u16string CapWords;
    bool operator==(const TaeMeasureSettings&) const = default;
  };
  void MeasureAndFormat(TaeTextData& TextData, const TFormatLinesProc& FormatLinesProc);

  // --- formats that keep the unchanged paragraphs (HX.AdvEditFormat.Keep.cpp) ---
  // What the last format made of one paragraph: what it was made from and
  // how many items it gave.
  struct TaeParagraphRecord {
    std::unique_ptr<TaeRawParagraph> Paragraph;
    std::unique_ptr<TaeParagraphAttributes> Attributes;
    // The paragraph's change mark and its attributes' stamp: while both
    // stand, the paragraph is as it was without a comparison.
    uint64_t Mark = 0;
    uint64_t AttributesStamp = 0;
    bool Hidden = false;  // takes no lines
    bool ValidBullet = false;
    bool VisibleBullet = false;
    std::u16string BulletText;
    int32_t BulletLevel = -1;
    uint32_t BulletAttributesHash = 0;
    int32_t TextLength = 0;
    int32_t ItemCount = 0;
    int32_t BulletCount = 0;
    float BulletWidth = 0;
    int32_t ScriptItems = 0;
  };
  // Where a paragraph's first line began in the last line layout, with what
  // the lines before it leave to it; one more for the end of the items.
  struct TaeLineStart {
    int32_t Item = 0;
    int32_t Line = 0;
    int32_t Row = 0;
    float Bottom = 0;
    float PendingBottom = 0;
    bool AnyLine = false;
    bool FirstRow = true;
    bool AfterSeparator = false;
    // A line wider than the width overflows the layout, and every line
    // after it: the items laid out since then are counted.
    bool WrapOverflowed = false;
    bool Overflowed = false;
    int32_t OverflowedAmount = 0;
    bool SameFlow(const TaeLineStart& O) const {
      return PendingBottom == O.PendingBottom && AnyLine == O.AnyLine && FirstRow == O.FirstRow &&
             AfterSeparator == O.AfterSeparator && SameOverflow(O);
    }
    bool SameOverflow(const TaeLineStart& O) const {
      return WrapOverflowed == O.WrapOverflowed && Overflowed == O.Overflowed;
    }
  };
  // The options the line layout depends on besides the items.
  struct TaeLayoutSettings {
    float Width = 0;
    bool WordWrap = true;
    float FixedLineHeight = 0;
    bool AutoListLevelIndent = true;
    float AutoListLevelMargin = 0;
    bool OptimalVisualWrapping = true;
    bool IgnoreAlignment = false;
    bool operator==(const TaeLayoutSettings&) const = default;
  };
  // The state of the line layout between two items.
  struct TaeLineFlow {
    float X = 0, LineHeight = 0, CellWidth = 0, PendingBottom = 0;
    bool LineHeightSet = false, Fits = true, FirstRow = true, AfterSeparator = false, AnyLine = false,
         LineOpen = false;
    // The first item starts a new line as a wrap would (a layout resumed inside a paragraph).
    bool ForceWrap = false;
    TaeFormattedLineInfo Line;
  };
  using TResyncProc = std::function<bool(const TaeLineStart& Start)>;
  TaeLayoutSettings CurrentLayoutSettings(float Width) const;
  bool FormatKeepingParagraphs(TaeTextData& TextData, float Width);
  // How many items of the one edited paragraph at ItemBegin can stay, the
  // edit being the only change to it; the items from there on are made
  // from character From (0: none stay).
  int32_t KeepableItems(const TaeParagraphRecord& Record, TaeRawParagraph& Paragraph, int32_t ParaIndex,
                        int32_t ItemBegin, int32_t ParaStart, int32_t& From);
  // Whether the paragraph's text, runs, attributes and hidden state are as
  // the record has them (a paragraph found the same by comparison takes its
  // marks into the record).
  bool ParagraphHolds(TaeParagraphRecord& Record, TaeRawParagraph& Paragraph);
  bool BulletHolds(const TaeParagraphRecord& Record, int32_t ParaIndex) const;
  bool ParagraphHidden(TaeRawParagraph& Paragraph, const TaeParagraphAttributes& Attributes) const;
  // Hidden and taking no lines (see HiddenParagraphsAtCaret).
  bool ParagraphSkipped(TaeRawParagraph& Paragraph, const TaeParagraphAttributes& Attributes) const {
    return !FHiddenParagraphsAtCaret && ParagraphHidden(Paragraph, Attributes);
  }
  void FillParagraphRecord(TaeParagraphRecord& Record, const TaeRawParagraph& Paragraph,
                           const TaeParagraphAttributes& Attributes, const TaeFormattingBullet& Bullet,
                           bool Hidden) const;
  void RebuildBulletParagraphIndex();
  // Lays out FMeasuredItems from Begin on; at each paragraph start at or
  // after ResyncFrom asks Resync and stops there when it answers true
  // (returns that item, else the item count).
  int32_t FlowLines(int32_t Begin, TaeLineFlow& Flow, int32_t ResyncFrom, const TResyncProc& Resync);
  // Finishes the open line and notes where the next paragraph (or the end) starts.
  const TaeLineStart& NoteLineStart(int32_t Item, TaeLineFlow& Flow);
  void MeasureTextExtent();
  std::vector<TaeParagraphRecord> FParagraphRecords;
  bool FParagraphRecordsValid = false;
  std::vector<TaeLineStart> FLineStarts;
  bool FLineStartsValid = false;
  TaeLayoutSettings FLineStartsSettings;
  int64_t FParagraphsKept = 0;
  int64_t FItemsKept = 0;

  TaeMeasureSettings CurrentMeasureSettings() const;
  bool MeasuresReusable() const;
  // The kept measure of paragraph ParaIndex when it still holds, else null.
  TaeParagraphMeasure* FindParagraphMeasure(int32_t ParaIndex, int32_t ParaCount, const TaeRawParagraph& Paragraph,
                                            const TaeParagraphAttributes& Attributes,
                                            const TaeFormattingBullet& Bullet);
  // Whether the paragraph should be kept: it is as it was at the last format.
  bool ParagraphSettled(int32_t ParaIndex, int32_t ParaCount, uint32_t ContentHash, int32_t ContentLength) const;
  void RecordParagraphMeasure(TaeParagraphMeasure& Measure, const TaeRawParagraph& Paragraph,
                              const TaeParagraphAttributes& Attributes, const TaeFormattingBullet& Bullet) const;
  // Items made again from a kept measure, as CreateItemsForText makes them.
  void CreateItemsFromMeasure(TaeRawParagraph& Paragraph, const std::vector<TaeFormatterItemData>& Measured,
                              TaeFormattedItemList& TargetList, int32_t ParagraphIndex, int32_t TextStart,
                              const TaeTextRunAttributeList& RunList, TaeParagraphAttributes* Attributes);
  static void KeepMeasuredItems(const TaeFormattedItemList& List, size_t Begin, int32_t TextStart,
                                std::vector<TaeFormatterItemData>& Kept);
  // From > 0 makes only the items from that character on, as a whole
  // paragraph's items would be, on the caller's word that the text before
  // it is as it was; it answers false (and makes nothing) unless the rest
  // is one script item of the analysis Expected.
  bool CreateItemsForText(TaeRawParagraph& Paragraph, const std::u16string& Text, bool UseGivenAttributes,
                          bool IsBullet, bool VisibleWithoutCaret, bool EditItem, TaeFormattedItemList& TargetList,
                          int32_t ParagraphIndex, int32_t TextStart, const TaeTextRunAttributeList& RunList,
                          TaeParagraphAttributes* Attributes, int32_t From = 0,
                          const TScriptAnalysis* Expected = nullptr);
  // Script items of the last text CreateItemsForText made items of.
  int32_t FLastScriptItemCount = 0;
  std::shared_ptr<const TaeItemMeasurements> GetItemMeasurements(const std::u16string& Text,
                                                                 const TaeTextAttributes& Attributes,
                                                                 const TScriptAnalysis& ScriptAnalysis);
  void MeasureText(TaeItemMeasurements& M, const std::u16string& Text, const TScriptAnalysis& ScriptAnalysis,
                   const TaeTextAttributes& Attributes);
  const TaeOutlineTextmetric* GetOutlineTextMetric(const TaeTextAttributes& Attributes, const std::u16string& Family);
  int32_t ScaledFontSize(const TaeTextAttributes& Attributes) const;
  int32_t SelectedPointSize(const TaeTextAttributes& Attributes) const;
  void ApplySuperSubAdjust(IaeFormattedItemWin& Item) const;
  void ApplyImmutableDims(IaeFormattedItemWin& Item);
  void ApplyTagPadding(size_t From, size_t To);
  float MeasureBulletItemsWidth(int32_t Begin, int32_t End) const;

  // Line layout.
  void RunFormatLines(bool Polygon);
  int32_t MeasureBreakGroup(int32_t Index, float& W, float& H, float& HS) const;
  void FinishLine(TaeFormattedLineInfo& Line, float UsedWidth, bool Fits);
  void TrimLineEnd(TaeFormattedLineInfo& Line, bool KeepFlags, float& Width);
  void BalanceCentredLines(int32_t From, int32_t To);
  bool BalanceStep(int32_t Index);
  void OrderLinesVisually(int32_t From, int32_t To);
  void PlaceItemsVertically(int32_t From, int32_t To);
  void AlignLines(int32_t From, int32_t To);
  void MeasureAndPlaceBullets(int32_t ParagraphIndex, int32_t LineIndex, bool MeasureOnly, float& Width);
  void LinkItems(int32_t From, int32_t To);
  void MarkDrawLineRuns(int32_t From, int32_t To);
  void DropOnRequestLists();

  // Caret helpers.
  int32_t RowOfItem(const IaeFormattedItem* Item) const;
  int32_t LineOfItem(const IaeFormattedItem* Item) const;
  void StepIntoNextItem(IaeFormattedItem*& Item, int32_t& Pos, const IaeFormattedItem* Start, bool Collapsing) const;
  void StepIntoPreviousItem(IaeFormattedItem*& Item, int32_t& Pos, const IaeFormattedItem* Start) const;
  TaeSelectionPoint WordResult(IaeFormattedItem* F, bool Selecting, const TaeSelectionPoint& A) const;
  TaeSelectionPoint VerticalMove(const TaeSelectionInfo& SelectionInfo, bool Selecting, float OverrideX, bool Up);

  bool FCacheMeasurements = true;
  float FFormatHeight = 0;
  float FMaxLineHeight = 0;
  float FMaxLineWidth = 0;
  bool FVisibleLines = false;
  bool FOverflowed = false;
  int32_t FOverflowedAmount = 0;
  std::map<int32_t, float> FMaxBulletWidths;
  TaeLruCache<uint32_t, TaeScriptFontPtr> FScriptCaches{kScriptCacheCapacity};
  std::unordered_map<uint32_t, std::unique_ptr<TaeOutlineTextmetric>> FOutlineTextMetricCache;
  TaeLruCache<uint32_t, std::shared_ptr<TaeItemMeasurements>> FMeasurementsCache{kMeasurementsCacheCapacity};
  std::vector<IaeFormattedItemPtr> FAllFormattedItems;
  bool FAllFormattedItemsBuilt = false;
  std::vector<IaeFormattedItemPtr> FAllImmutableItems;
  bool FAllImmutableItemsBuilt = false;
  TaeFormattedItemList FMeasuredBulletItems;
  TaeFormattedItemList FMeasuredItems;
  std::vector<TaeFormattedLineInfo> FLogicalLines;
  std::vector<std::vector<IaeFormattedItemWinPtr>> FFormattedLogicalLines;
  bool FLineSelectingFix = false;
  int64_t FMeasureCacheHits = 0;
  int64_t FMeasureCacheMisses = 0;
  std::vector<TaeParagraphMeasure> FParagraphMeasures;
  // The last format's items that nothing else holds: the next format makes
  // its items of them, so that a format of thousands of items does not
  // free and allocate thousands of arrays again.
  std::vector<IaeFormattedItemWinPtr> FSpareItems;
  IaeFormattedItemWinPtr NewItem();
  TaeMeasureSettings FParagraphMeasureSettings;
  int64_t FParagraphsReused = 0;

 public:
  // Paragraphs whose items a format made from the last one's or kept (for diagnostics).
  int64_t ParagraphsReused() const { return FParagraphsReused; }
  // Paragraphs whose items and lines a format kept from the last one (for diagnostics).
  int64_t ParagraphsKept() const { return FParagraphsKept; }
  // Items of edited paragraphs that a format kept from the last one (for diagnostics).
  int64_t ItemsKept() const { return FItemsKept; }
};

}  // namespace zv
