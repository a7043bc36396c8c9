// The platform-neutral half of the text layout engine: formatting settings
// and their hash, target dimensions, list bullets, capitalisation, render
// attribute hooks, conversions between layout points and text positions,
// the renderer's selection, the caret size cache, the clip test, the wrap
// rows and cells lines are placed into, the automatic fill scale and text
// division, and the caret moves that need only the item links. Measuring
// and line building are supplied by the derived formatter.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "HX.AdvEditAttributes.h"
#include "HX.AdvEditFormatTypes.h"
#include "HX.AdvEditFormattedItem.h"
#include "HX.AdvEditSelectionTypes.h"
#include "HX.AdvEditTextData.h"
#include "HX.AdvEditTextUtils.h"
#include "HX.DPIHelper.h"

namespace zv {

// A map with a fixed capacity that forgets its least recently used entry.
// The formatter's caches use it so that a text that changes for hours (a
// clock, a timer) does not grow them without limit.
template <class K, class V>
class TaeLruCache {
 public:
  explicit TaeLruCache(size_t Capacity) : FCapacity(Capacity ? Capacity : 1) {}
  V* Find(const K& Key) {
    auto it = FMap.find(Key);
    if (it == FMap.end()) return nullptr;
    FOrder.splice(FOrder.begin(), FOrder, it->second);
    return &it->second->second;
  }
  V& Insert(const K& Key, V Value) {
    if (V* existing = Find(Key)) {
      *existing = std::move(Value);
      return *existing;
    }
    if (FMap.size() >= FCapacity) {
      FMap.erase(FOrder.back().first);
      FOrder.pop_back();
    }
    FOrder.emplace_front(Key, std::move(Value));
    FMap[Key] = FOrder.begin();
    return FOrder.front().second;
  }
  void Clear() {
    FMap.clear();
    FOrder.clear();
  }
  size_t Size() const { return FMap.size(); }
  size_t Capacity() const { return FCapacity; }

 private:
  size_t FCapacity;
  std::list<std::pair<K, V>> FOrder;
  std::unordered_map<K, typename std::list<std::pair<K, V>>::iterator> FMap;
};

struct TaeFormattingBullet {
  bool ValidBullet = false;
  bool VisibleBullet = false;
  std::u16string Text;
  int32_t Level = -1;
  int32_t LevelIndex = 0;
  std::unique_ptr<TaeTextRunAttributeList> RunAttributeList;
  int32_t ParagraphIndex = 0;
  // What the numbering read of the paragraph: a paragraph as it was reads the same.
  int32_t ListLevel = 0;
  int32_t IndexOverride = 0;
  TaeListBulletType Type = TaeListBulletType::lbtNone;
  bool HasBullet = false;  // not a zero-width bullet
  bool Shows = false;      // not empty, not a new line
  bool Hidden = false;
};

struct TaeFormatWrapCell {
  ThxRectF Bounds;
  int32_t Column = 0;
  int32_t Row = 0;
  int32_t CellIndex = 0;
  int32_t Z = 0;
  bool RealFits = false;
};

struct TaeFormatWrapRow {
  ThxRectF Bounds;
  int32_t Row = 0;
  std::vector<TaeFormatWrapCell> Cells;
};

class TaeTextFormatterBase;
using TaeGetParagraphAttributesEvent =
    std::function<void(TaeTextFormatterBase& Sender, TaeRawParagraph& Paragraph, TaeParagraphAttributes& Attributes)>;
using TaeGetRunAttributesEvent =
    std::function<void(TaeTextFormatterBase& Sender, TaeRawParagraph& Paragraph, TaeTextAttributes& Attributes)>;
using TaeGetRunRenderTextColorEvent = std::function<TColor(TaeTextFormatterBase& Sender, IaeFormattedItem& Item)>;
using TaeNotifyEvent = std::function<void(TaeTextFormatterBase& Sender)>;
using TaeTextDataArray = std::vector<std::unique_ptr<TaeTextData>>;
using TaeFormattedItemList = std::vector<IaeFormattedItemWinPtr>;

class TaeTextFormatterBase {
 public:
  explicit TaeTextFormatterBase(IhxDPIHelperPtr DPIHelper = nullptr);
  virtual ~TaeTextFormatterBase();
  TaeTextFormatterBase(const TaeTextFormatterBase&) = delete;
  TaeTextFormatterBase& operator=(const TaeTextFormatterBase&) = delete;

  // --- abstract operations of the measuring formatter --------------------------
  virtual float GetMaxBulletWidth(int32_t Level) const = 0;
  virtual float GetFormatHeight() const = 0;
  virtual bool GetOverflowed() const = 0;
  virtual int32_t GetOverflowedAmount() const = 0;
  virtual const std::vector<IaeFormattedItemPtr>& GetAllFormattedItems() = 0;
  virtual bool GetItemsSurviveReformatWidth() const = 0;
  virtual void DoReformatWidth(float NewWidth) = 0;
  virtual void DoReformatPolygonWrap(const IhxPolygonWrapPtr& PolygonWrap) = 0;
  virtual const TaeFormattedItemList& GetMeasuredItems() const = 0;
  virtual void MeasureCaretDims(const TaeTextAttributes& Attributes, const TaeRawParagraph* Paragraph, float& Height,
                                float& Offset) = 0;
  virtual int32_t LayoutLines(float OffsetY) = 0;
  virtual ThxRectF GetLinesBounds() const = 0;
  virtual void SetFormatFontsForPlatformRender(bool Value);
  virtual float GetMaxLineWidth() const = 0;
  virtual void GetLineTextRange(int32_t LineIndex, int32_t& First, int32_t& Last) const = 0;
  virtual float GetParagraphHeight(int32_t ParaIndex) const = 0;
  virtual void AssignSettings(const TaeTextFormatterBase& Src);
  virtual ThxPointF GetXYFromSelectionPoint(const TaeSelectionPoint& Point) = 0;
  virtual TaeSelectionPoint GetSelectionPointFromXY(float X, float Y, bool WithParagraphSpace) = 0;
  virtual void SelectionPointExpandToWord(const TaeSelectionPoint& Point, TaeSelectionPoint& Left,
                                          TaeSelectionPoint& Right) = 0;
  virtual TaeSelectionPoint SelectionPointAdvance(const TaeSelectionInfo& SelectionInfo, bool ToWordBreak,
                                                  bool VisibleOnly, bool Selecting) = 0;
  virtual TaeSelectionPoint SelectionPointRetire(const TaeSelectionInfo& SelectionInfo, bool ToWordBreak,
                                                 bool Selecting) = 0;
  virtual TaeSelectionPoint SelectionPointUp(const TaeSelectionInfo& SelectionInfo, bool Selecting,
                                             float OverrideX) = 0;
  virtual TaeSelectionPoint SelectionPointDown(const TaeSelectionInfo& SelectionInfo, bool Selecting,
                                               float OverrideX) = 0;
  virtual ThxPointF GetXYFromItem(IaeFormattedItem* Item, int32_t AfterCharPos) = 0;
  virtual IaeFormattedItem* GetItemPtrAtXY(float X, float Y) = 0;
  virtual void UpdateSettingsFNVHash(uint32_t& Value) const;
  virtual void Format(TaeTextData& TextData, float Width) = 0;
  virtual void Format(TaeTextData& TextData, const IhxPolygonWrapPtr& PolygonWrap) = 0;
  virtual void ReformatText(TaeTextData& TextData) = 0;
  virtual std::vector<IaeFormattedItemWinPtr> CreateParaFormattedItems(int32_t ParaIndex) = 0;
  virtual void ClearMeasurementCache() {}
  virtual void GetDefaultSystemFont(std::u16string& Family, float& Size) const = 0;

  // --- formatting entry points ----------------------------------------------------
  void Format(TaeTextData& TextData, const ThxFormatElementTargetDims& TargetDims);
  bool FormatDiff(const ThxFormatElementTargetDims& TargetDims) const;
  void ReformatDims(const ThxFormatElementTargetDims& NewDims);
  void ReformatWidth(float NewWidth);
  void ReformatPolygonWrap(const IhxPolygonWrapPtr& PolygonWrap);
  void ReplaceTargetDimsLow(const ThxFormatElementTargetDims& TargetDims);
  void InvalidateFormatting();
  void AssignCapWords(const std::u16string& CommaDelimitedText);

  // --- queries on the layout ------------------------------------------------------------
  const TaeFormattingBullet& GetFormattingBullet(int32_t ParagraphIndex) const;
  const TaeFormattingBullet& ParagraphBullet(int32_t Index) const { return GetFormattingBullet(Index); }
  float ParagraphHeight(int32_t Index) const { return GetParagraphHeight(Index); }
  virtual IaeFormattedItem* GetItemPtrAtCharPos(int32_t CharPos) const;
  TaeSelectionPoint GetFirstSelectionPoint() const;
  TaeSelectionPoint GetLastSelectionPoint() const;
  TaeSelectionPoint GetSelectionPointForParagraph(int32_t ParagraphIndex) const;
  TaeSelectionPos GetSelectionPosFromSelectionPoint(const TaeSelectionPoint& Point) const;
  TaeSelectionPoint GetSelectionPointFromSelectionPos(const TaeSelectionPos& Pos) const;
  bool GetSelectionCharsFromSelectionInfo(const TaeSelectionInfo& Info, int32_t& First, int32_t& Last,
                                          bool& Reversed) const;
  void SetSelectionInfoForRenderer(const TaeSelectionInfo& Info);
  void SetSelectionCharsForRenderer(int32_t First, int32_t Last);
  void GetSelectionCharsForRenderer(int32_t& First, int32_t& Last) const;
  void ClearSelectionInfoForRenderer();
  ThxRectF GetSelectedItemsBoundsForRenderer() const;
  ThxRectF CalcItemsLayoutBounds() const;
  std::vector<ThxRectF> GetFormatCellsBounds() const;
  TColor GetRunRenderTextColor(IaeFormattedItem& Item);
  TaeCaretDims GetCaretDimsForAttributes(const TaeTextAttributes& Attributes, const TaeRawParagraph* UsingParagraph);
  static uint32_t RunAttributesDictionaryKey(const TaeTextAttributes& RunAttributes) {
    return RunAttributes.AttributesHash();
  }
  bool ItemIntersectsClip(IaeFormattedItem& Item, const ThxRectF& Clip) const;

  // --- caret moves through the item links ------------------------------------------------
  TaeSelectionPoint SelectionPointVisualLineStart(const TaeSelectionPoint& Point) const;
  TaeSelectionPoint SelectionPointVisualLineEnd(const TaeSelectionPoint& Point) const;
  TaeSelectionPoint SelectionPointParaStart(const TaeSelectionPoint& Point, bool AllowPreviousPara) const;
  TaeSelectionPoint SelectionPointParaEnd(const TaeSelectionPoint& Point, bool AllowNextPara) const;
  TaeSelectionPoint SelectionPointParaPrev(const TaeSelectionPoint& Point) const;
  TaeSelectionPoint SelectionPointParaNext(const TaeSelectionPoint& Point) const;

  // --- wrap rows and cells ---------------------------------------------------------------------
  bool NextLineCell(bool HardBreak, TaeFormatWrapCell& Cell, float SpaceBefore, float MinWidth, float Height);
  bool GrowLastWrapRow(TaeFormatWrapCell& LastCell, float MinWidth, float Height);
  TaeFormatWrapCell GetLastWrapCell() const;
  void AddCellToLastRow(TaeFormatWrapCell& Cell);
  void AddWrapRow(TaeFormatWrapCell& Cell);
  int32_t WrapRowOfCellIndex(int32_t CellIndex) const;
  ThxRectF GetWrapRowBounds(int32_t Row) const;
  ThxRectF GetWrapCellBounds(int32_t Row, int32_t Column) const;
  bool IsRectangularWrap() const;
  void ClearWrapRows();
  void SetupWidthFormat(float Width);
  void SetupPolygonFormat(const IhxPolygonWrapPtr& PolygonWrap);
  void LayoutInPolygonWithVAlign();
  const std::vector<TaeFormatWrapRow>& FormatWrapRows() const { return FFormatWrapRows; }

  // --- automatic fill and text division ------------------------------------------------------
  float CalcOptimalFillFontScale(TaeTextData& TextData, float MaxPoint, float MinPoint,
                                 const ThxFormatElementTargetDims& TargetDims, bool ScaleMargins);
  float CalcOptimalFillFontScaleWithHeader(TaeTextData& TextData, TaeTextData* HeaderData, float MaxPoint,
                                           float MinPoint, const ThxFormatElementTargetDims& TargetDims,
                                           bool ScaleMargins);
  float CalcOptimalFillFontMultiple(float MaxPoint, float MinPoint, const ThxFormatElementTargetDims& TargetDims,
                                    bool Apply, const std::vector<TaeTextData*>& TextDataList);
  float CalcOptimalFillFontMultipleWithHeader(float MaxPoint, float MinPoint,
                                              const ThxFormatElementTargetDims& TargetDims, bool Apply,
                                              const std::vector<TaeTextData*>& TextDataList,
                                              TaeTextData* HeaderTextData);
  TaeTextDataArray DivideTextData(const TaeTextData& FormattedTextData, float TargetHeight);

  // --- properties ----------------------------------------------------------------------------------
  const IhxDPIHelperPtr& DPIHelper() const { return FDPIHelper; }
  void SetDPIHelper(IhxDPIHelperPtr Value) { FDPIHelper = std::move(Value); }
  TaeFormatMode FormatMode() const { return FFormatMode; }
  void SetFormatMode(TaeFormatMode Value);
  TaeTextScrollType TextScrolling() const { return FTextScrolling; }
  void SetTextScrolling(TaeTextScrollType Value);
  TaeTextScrollType ActualTextScrolling() const { return FActualTextScrolling; }
  void SetActualTextScrolling(TaeTextScrollType Value) { FActualTextScrolling = Value; }
  // The effective value: set, and the text is not scrolling.
  bool WordWrap() const { return FWordWrap && FActualTextScrolling != TaeTextScrollType::tstScrolling; }
  void SetWordWrap(bool Value);
  TaeVerticalAlign PolygonWrapVAlign() const { return FPolygonWrapVAlign; }
  void SetPolygonWrapVAlign(TaeVerticalAlign Value);
  TaeFormatTransforms Transforms() const { return FTransforms; }
  void SetTransforms(TaeFormatTransforms Value);
  bool AutoListLevelIndent() const { return FAutoListLevelIndent; }
  void SetAutoListLevelIndent(bool Value);
  float AutoListLevelMargin() const { return FAutoListLevelMargin; }
  void SetAutoListLevelMargin(float Value);
  bool FormatFontsForPlatformRender() const { return FFormatFontsForPlatformRender; }
  bool TagFormatting() const { return FTagFormatting; }
  void SetTagFormatting(bool Value);
  // Off (outputs): hidden paragraphs take no lines. On (an editing view):
  // they keep their lines, and their items are drawn only while the caret
  // is in them (faint there), so the caret can reach them.
  bool HiddenParagraphsAtCaret() const { return FHiddenParagraphsAtCaret; }
  void SetHiddenParagraphsAtCaret(bool Value);
  float FontScale() const { return FFontScale; }
  void SetFontScale(float Value);
  float FixedLineHeight() const { return FFixedLineHeight; }
  void SetFixedLineHeight(float Value) { FFixedLineHeight = Value; }
  bool OptimalVisualWrapping() const { return FOptimalVisualWrapping; }
  void SetOptimalVisualWrapping(bool Value) { FOptimalVisualWrapping = Value; }
  bool IgnoreAlignment() const { return FIgnoreAlignment; }
  void SetIgnoreAlignment(bool Value) { FIgnoreAlignment = Value; }
  int32_t ActiveParaIndex() const { return FActiveParaIndex; }
  void SetActiveParaIndex(int32_t Value) { FActiveParaIndex = Value; }
  bool Formatted() const { return FFormatted; }
  float FormatWidth() const { return FFormatWidth; }
  const IhxPolygonWrapPtr& FormatPolygonWrap() const { return FFormatPolygonWrap; }
  float FormatHeight() const { return GetFormatHeight(); }
  bool Overflowed() const { return GetOverflowed(); }
  int32_t OverflowedAmount() const { return GetOverflowedAmount(); }
  bool ItemsSurviveReformatWidth() const { return GetItemsSurviveReformatWidth(); }
  int32_t VisibleLineCount() const { return static_cast<int32_t>(FFormatWrapRows.size()); }
  int32_t VisualLineCount() const { return static_cast<int32_t>(FFormatWrapRows.size()); }
  uint32_t FormatSettingsHash() const;
  bool WrapOverflowed() const { return FWrapOverflowed; }
  const TaeSortedStringList& CapWords() const { return FCapWords; }

  TaeGetParagraphAttributesEvent OnGetRenderParagraphAttribtues;
  TaeGetRunAttributesEvent OnGetRenderRunAttribtues;
  // The owner's word that the two render hooks answer from the attributes
  // alone, the same every time (an editor's render defaults): a format may
  // then keep what it made of unchanged paragraphs.
  bool RenderHooksStable() const { return FRenderHooksStable; }
  void SetRenderHooksStable(bool Value) { FRenderHooksStable = Value; }
  TaeGetRunRenderTextColorEvent OnGetRunRenderTextColor;
  TaeNotifyEvent OnInvalidateSelectionPoints;
  TaeNotifyEvent OnBeforeReformatWidth;
  TaeNotifyEvent OnAfterReformatWidth;

  // --- helpers the measuring formatter uses --------------------------------------------------
  struct TaePreparedText {
    std::u16string Display;  // stored in the items; keeps U+2029 and U+2028
    std::u16string Shaping;  // the same with the separators as spaces
    bool Empty = false;
  };
  TaePreparedText PrepareParagraphText(const std::u16string& RawText) const;
  void ResetForFormat();
  // What a format that keeps the last format's unchanged paragraphs resets:
  // the attribute copies those paragraphs' items point to stay.
  void ResetForKeepingFormat();
  void BuildListBullets(TaeTextData& TextData);
  // BuildListBullets after an edit that left paragraphs [0, Before) and the
  // last After ones as they were (Last: the last format's bullets, taken):
  // their bullets are taken over, numbered again, and made again only where
  // the number changed; Reused[p] tells a bullet taken over as it was. The
  // paragraphs as they were are not read.
  void BuildListBulletsKeeping(TaeTextData& TextData, std::vector<TaeFormattingBullet>& Last, int32_t Before,
                               int32_t After, std::vector<bool>& Reused);
  // The paragraph's attributes as rendered (a copy kept until the next format when the hook is set).
  TaeParagraphAttributes* GetRenderParagraphAttributes(TaeRawParagraph& Paragraph);
  // The formatter's shared copy of a run's attributes and the render attributes made from it.
  TaeTextAttributes* SharedTextAttributes(const TaeTextAttributes& Attributes);
  TaeTextAttributes* GetRenderRunAttributes(TaeRawParagraph& Paragraph, TaeTextAttributes* Shared);
  void GetListIndents(const TaeParagraphAttributes& Attributes, int32_t ParagraphIndex, float& BulletIndent,
                      float& LevelIndent) const;
  float GetParagraphWidthAdjustment(const TaeParagraphAttributes& Attributes) const;
  TaeParagraphAttributes* AddParagraphAttributeCopy(const TaeParagraphAttributes& Attributes);
  const std::vector<int32_t>& MeasureBulletParagraphIndex() const { return FMeasureBulletParagraphIndex; }
  const std::vector<TaeFormattingBullet>& FormattingBulletList() const { return FFormattingBulletList; }

  // How many caret sizes the cache keeps.
  static constexpr size_t kCaretDimCacheCapacity = 512;

 protected:
  bool FitWrapCell(ThxPointF Origin, bool AdvanceYByHeight, float Height, float MinWidth, TaeFormatWrapCell& Cell);
  ThxRectF WrapArea() const;
  void AlignInPolygonBySearch(const ThxRectF& Area);
  float TryFillFontPoint(float P);

  std::unique_ptr<TaeLruCache<uint64_t, TaeCaretDims>> FCaretDimCache;
  int32_t FSelectionFirstTextPos = -1;
  int32_t FSelectionLastTextPos = -1;
  float FFixedLineHeight = 0;
  bool FWordWrap = true;
  TaeFormatTransforms FTransforms;
  TaeSortedStringList FCapWords{false};
  bool FAutoListLevelIndent = true;
  float FAutoListLevelMargin = 75;
  float FFontScale = 1;
  IhxDPIHelperPtr FDPIHelper;
  bool FOptimalVisualWrapping = true;
  bool FIgnoreAlignment = false;
  bool FTagFormatting = true;
  bool FHiddenParagraphsAtCaret = false;
  bool FFormatted = false;
  bool FRenderHooksStable = false;
  TaeTextScrollType FActualTextScrolling = TaeTextScrollType::tstNone;
  TaeTextScrollType FTextScrolling = TaeTextScrollType::tstNone;
  TaeFormatMode FFormatMode = TaeFormatMode::fmWYSIWYG;
  int32_t FActiveParaIndex = -1;
  std::u16string FLastAssignedCapWordsString;
  TaeVerticalAlign FPolygonWrapVAlign = TaeVerticalAlign::fvaTop;
  bool FWrapOverflowed = false;
  bool FFormatFontsForPlatformRender = false;
  std::vector<TaeFormatWrapRow> FFormatWrapRows;
  int32_t FLastLogicalLineIndex = -1;
  float FFormatWidth = 300;
  IhxPolygonWrapPtr FFormatPolygonWrap;
  float FFormatOffsetY = 0;
  IhxDPIHelperPtr FDPIHelperFormat;
  std::vector<TaeFormattingBullet> FFormattingBulletList;
  std::vector<int32_t> FMeasureBulletParagraphIndex;
  std::vector<std::unique_ptr<TaeParagraphAttributes>> FParagraphAttributeCopies;
  std::vector<std::unique_ptr<TaeParagraphAttributes>> FRenderParagraphAttributes;
  std::unordered_map<uint32_t, std::unique_ptr<TaeTextAttributes>> FRenderAttributes;
  std::unordered_map<uint32_t, std::unique_ptr<TaeTextAttributes>> FTextAttributesCopies;

  // Working state of a fill trial.
  struct TaeFillTrial {
    TaeTextData* TextData = nullptr;
    TaeTextData* HeaderData = nullptr;
    const ThxFormatElementTargetDims* TargetDims = nullptr;
    ThxFormatElementTargetDims Dims;
    bool ScaleMargins = false;
    int32_t Min = 0;
    float R = 0;
    bool O = false;
    int32_t E = 0;
  } FFill;
};

}  // namespace zv
