// The editing controller of the text engine. An input manager owns no
// document: it is attached to one text data and the formatter that lays it
// out, keeps the caret and the selection, moves them by keys and by the
// calls of its host, and logs every change into the host's undo stack as
// named property-set actions that it can itself undo and redo.
//
// Guarantees: the caret and the selection name items of the current layout
// only; whenever the formatter rebuilds its items they are cleared (or kept
// as text positions across a reformat that the manager starts), so no item
// reference outlives its layout. Positions are 1-based text positions.
//
// Main thread only: the document, the formatter and the undo stack are not
// locked. The host owns the manager, the document and the formatter, and
// detaches the manager before it frees either of them. The host routes the
// actions the manager logged back to its Undo and Redo.
//
// Every insertion and deletion replaces the selection, is one undo
// sequence and leaves the caret after what it put in (or where the removed
// text was); the redo of an insertion runs the insertion again at the
// caret the log put back.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HX.AdvEditFormat.h"
#include "HX.AdvEditKeyBindingResponderIntf.h"
#include "HX.AdvEditSelectionTypes.h"
#include "HX.AdvEditSpellerIntf.h"
#include "HX.AdvEditTextData.h"
#include "HX.DPIHelper.h"
#include "HX.Field.h"
#include "HX.IntLists.h"
#include "HX.UndoStack.h"

namespace zv {

class ThxPropertySet;

enum class TaeSetAttributesScope : uint8_t { sasSelected, sasAll };
enum class TaeMouseDoing : uint8_t {
  mdNothing,
  mdClicking,
  mdSelecting,
  mdDragging,
  mdDraggingImmutable,
  mdDropping
};
enum class TaePasteFlag : uint8_t { pfNone, pfInternal, pfPlain, pfSource };

enum class TaeMouseButton : uint8_t { mbLeft, mbRight, mbMiddle };
// The cursor the host shows over the text, as the host's cursor identifiers.
using TaeCursor = int16_t;
constexpr TaeCursor crArrow = -2;
constexpr TaeCursor crIBeam = -4;

// The host service that starts a drag of the selected texts; the id lets
// a drop target tell data of its own manager from other data.
class IaeDragBeginner {
 public:
  virtual ~IaeDragBeginner() = default;
  virtual void BeginAdvEditTextDrag(const std::u16string& PlainText, const std::u16string& RTFText,
                                    uint64_t InputManagerID) = 0;
};

struct TaeDragPixelThreshold {
  int32_t cx = 2;
  int32_t cy = 2;
};

class TaeInputManager;
using TaeInputManagerNotifyEvent = std::function<void(TaeInputManager& Sender)>;
using TaeIsValidTemplateStyleMix = std::function<void(TaeInputManager& Sender, int32_t TargetTemplateStyle,
                                                      int32_t SourceTemplateStyle, bool& ValidMix)>;
using TaeGetBoundsEvent = std::function<void(TaeInputManager& Sender, ThxRectF& Bounds)>;
using TaeGetPointEvent = std::function<void(TaeInputManager& Sender, ThxPointF& Point)>;
using TaeGetSelectedTextsEvent =
    std::function<void(TaeInputManager& Sender, std::u16string& RTFText, std::u16string& Unicode,
                       std::u16string& PlainText, bool ForDragDrop)>;
using TaePasteRTFEvent = std::function<void(TaeInputManager& Sender, const std::u16string& RTF,
                                            TaePasteFlag PasteFlag, bool WantSelection)>;
using TaePasteTextEvent = std::function<void(TaeInputManager& Sender, bool UserTyped,
                                             const std::u16string& Text, bool WantSelection)>;
using TaeGetPageHeightEvent = std::function<void(TaeInputManager& Sender, float& PageHeight)>;

// --- the undo log's actions -------------------------------------------------------------

// A property-set action of the manager: owned by the undo-aware object id,
// shown as Name, marked "ActionFromInputManager" = true.
std::shared_ptr<IhxUndoActionPropSet> CreateInputManagerUndoAction(const TGUID& ObjectID,
                                                                   const std::u16string& Name);
// The action offers the property set and is marked as the manager's.
bool IsInputManagerUndoAction(const IhxUndoActionPtr& Action);
// A copy of a paragraph for an undo step that keeps its end as it is: the
// text's last paragraph carries no paragraph mark, which a plain copy
// gains (an undone step then gave the text one character more than it
// had, and the steps before it refused on the length check).
std::unique_ptr<TaeRawParagraph> ExactParagraphCopy(const TaeRawParagraph& Paragraph);

// One position as Prefix + "-TextPos" and Prefix + "-AfterChar"; reading
// takes 0 and false for missing keys.
void WriteSelectionPosToPropertySet(ThxPropertySet& Set, const std::u16string& Prefix,
                                    const TaeSelectionPos& Pos);
void ReadSelectionPosFromPropertySet(const ThxPropertySet& Set, const std::u16string& Prefix,
                                     TaeSelectionPos& Pos);
// A saved selection as Prefix + "-Valid", "-Selecting", "-Caret…", "-Anchor…";
// reading is true when the caret's text position key exists.
void WriteSavedSelectionToPropertySet(ThxPropertySet& Set, const std::u16string& Prefix,
                                      const TaeSavedSelectionPos& Pos);
bool ReadSavedSelectionFromPropertySet(const ThxPropertySet& Set, const std::u16string& Prefix,
                                       TaeSavedSelectionPos& Pos);

class TaeInputManager : public IaeKeyBindingResponder {
 public:
  // Without a DPI helper a default one is made.
  explicit TaeInputManager(IhxDPIHelperPtr DPIHelper = nullptr);
  ~TaeInputManager() override;
  TaeInputManager(const TaeInputManager&) = delete;
  TaeInputManager& operator=(const TaeInputManager&) = delete;

  // --- attaching and reformatting ------------------------------------------------------
  // Attaching again without Detach keeps the caret and the selection by text position.
  void Attach(TaeTextData& TextData, TaeTextFormatterWin& TextFormatter, bool KeepCaretAttributes);
  void Detach();
  // Replaces the document reference only; the host reformats.
  void SetTextDataLow(TaeTextData* NewTextData) { FTextData = NewTextData; }
  void DoReformatExt(bool KeepCaretAttributes);
  void DoReformatKeepSelectionExt();
  void ReformatNowLow();
  void RefreshKeepCaret(bool FromLiveSpelling);
  void RefreshKeepSelection(bool FromLiveSpelling);
  // The formatter's callback when it rebuilt its items.
  void InvalidateSelectionPoints(TaeTextFormatterBase& Sender);
  // Adds a missing final paragraph (logged) and reformats, unless OnlyIfNeeded
  // and the layout is current.
  void CheckParagraph(bool OnlyIfNeeded);

  // --- shared notification steps ---------------------------------------------------------
  void CaretMoved(bool OnlyUpdateScale);
  void SelectionChanged();
  void TextChanged();
  void DropPointMoved();
  void EndWordTyping();

  // --- caret and selection -----------------------------------------------------------------
  // The one step through which every caret move passes; logs the move.
  void SetCaretPoint(const TaeSelectionPoint& Point, bool Selecting);
  // Mode 0: the tag's start, 1: its end, 2: the nearer edge (ties to the end).
  void SnapPointToTag(TaeSelectionPoint& Point, int32_t Mode);
  void NormalizeCaretPoint(TaeSelectionPoint& Point, bool FixLineBreak, bool StepPastLineBreak);
  void UpdateCaretAttributes(bool OnlyUpdateScale);
  void UpdateCaretDims();
  void GetSelection(int32_t& StartCharPos, int32_t& Length);
  void SetSelection(int32_t StartCharPos, int32_t Length);
  void DeSelect();
  void SaveSelectionPos(TaeSavedSelectionPos& Dest);
  void LoadSelectionPos(const TaeSavedSelectionPos& Source);
  ThxPointF GetScreenPoint(const TaeSelectionPoint& SelectionPoint);
  ThxPointF GetScreenPoint(IaeFormattedItem* Item);
  ThxPointF GetScreenPointAlignText(IaeFormattedItem* Item);
  ThxPointF PointAlignText(const ThxPointF& Point);
  ThxPointF PointAlignSelection();
  ThxRectF GetSelectedItemsLayoutBounds();
  void GetScreenEditorBoundingRect(ThxRectF& ScreenBounds);
  void GetScreenSelectionRect(ThxRectF& ScreenBounds);
  void CenterCaretLine();
  void CenterCaretLineForSpellcheck();
  void UpdateTextFormatterParaIndex();
  bool ItemIsEditable(const IaeFormattedItem* Item) const;
  bool PositionIsEditable(int32_t TextPos) const;
  bool PositionIsSuperSubNumber(int32_t TextPos) const;

  bool CaretValid() const;
  bool CaretValidEditPos() const;
  TaeSelectionPos CaretTextPos() const;
  void SetCaretTextPos(const TaeSelectionPos& Value);
  TaeSelectionPos SelectionAnchorPos() const;
  bool SelectionExists() const;
  TaeSelectionInfo& SelectionInfo() { return FSelectionInfo; }
  int32_t CaretParagraphIndex() const;
  void SetCaretParagraphIndex(int32_t Value) { CaretMoveToParagraph(Value); }
  int32_t CaretListIndex() const;
  bool CaretAtBeginningOfParagraph() const;
  bool CaretAtEndingOfParagraph() const;
  bool CaretAtEndingOfParagraph2() const;
  bool IsAllSelected() const;
  ThxPointF CaretScreenPos();
  float CaretScreenHeight() const;
  const TaeSelectionPoint& DropPoint() const { return FDragDroppingSelectionPoint; }
  bool DropPointValid() const;

  // --- navigation ----------------------------------------------------------------------------
  // Handles a bound key and then sets Key to 0.
  void KeyDown(uint16_t& Key, platform::TShiftState Shift);
  void NavAdvance(bool Selecting, bool WordBreak);
  void NavRetire(bool Selecting, bool WordBreak);
  // PageHeight is not used: the commands pass -1.
  void NavUp(bool Selecting, float PageHeight);
  void NavDown(bool Selecting, float PageHeight);
  void NavPage(bool Selecting, bool Down);
  void NavTextStart(bool Selecting);
  void NavTextEnd(bool Selecting);
  void NavLineStart(bool Selecting);
  void NavLineEnd(bool Selecting);
  void NavParaStart(bool Selecting);
  void NavParaEnd(bool Selecting);
  void NavParaPrev(bool Selecting);
  void NavParaNext(bool Selecting);
  void CaretMoveToStart();
  void CaretMoveToEnd();
  void CaretMoveToLineStart();
  void CaretMoveToLineEnd();
  void CaretMoveToParagraph(int32_t ParagraphIndex);
  bool CaretMoveToLine(int32_t Line, float Left);

  // --- typing and insertion ----------------------------------------------------------------
  // UserTyped: a character typed by the user (overwrite mode applies,
  // consecutive characters join one undo entry); WantSelection selects
  // what was inserted.
  void InsertText(bool UserTyped, const std::u16string& Text, bool WantSelection);
  // Inserts a copy; the source stays the caller's.
  void InsertTextData(const TaeTextData& SourceTextData, bool WantSelection);
  // Inserts nothing when the RTF cannot be read.
  void InsertRTF(const std::u16string& RTF, bool WantSelection);
  // OnPasteRTF or OnPasteText when assigned, else InsertRTF or InsertText.
  void PasteRTF(const std::u16string& RTF, TaePasteFlag PasteFlag, bool WantSelection);
  void PasteText(bool UserTyped, const std::u16string& Text, bool WantSelection);
  void InsertImmutable(TaeTextRunImmutableType ImmutableType, const std::u16string& TagCaption,
                       const std::u16string& TagGUID);
  void InsertTag(const std::u16string& TagCaption, const std::u16string& TagGUID);
  // Splits the paragraph at the caret; with Shift the new paragraph is a new line.
  void TypeLinefeed(bool Shift);
  // Typing into text whose spelling was ignored has it checked again.
  void ResumeSpellingAtCaret();

  // --- deletion ------------------------------------------------------------------------------
  // Backspace or forward Delete; ForceClusterSelection removes a whole
  // character cluster, else Backspace removes one code unit (both halves
  // of a surrogate pair together).
  void Delete(bool Backspace, bool ForceClusterSelection);
  // Deletes the selected characters (logged); Pos becomes the selection's
  // start, or the caret when nothing was selected (false).
  bool DeleteSelectionLow(TaeSelectionPos& Pos, bool KeepEndOfParagraph);

  // --- formatting ------------------------------------------------------------------------------
  // The text setter changes the caret attributes and, with a selection,
  // every selected run; the paragraph setter the caret paragraph attributes
  // and the selected paragraphs (or the caret's). Each is one undo entry
  // named after the attribute; Value is a variant as the attribute needs
  // (toggles take a TaeToggleStyleState ordinal).
  void SetTextAttribute(TaeAttributeVar Attribute, const ThxVariant& Value);
  void SetTextAttributeDefault(TaeAttributeVar Attribute);
  void SetParagraphAttribute(TaeAttributeVar Attribute, const ThxVariant& Value);
  void SetParagraphAttributeDefault(TaeAttributeVar Attribute);
  static std::u16string AttributeUndoName(TaeAttributeVar Attribute);

  void SetFont(const std::u16string& FontName) {
    SetTextAttribute(TaeAttributeVar::avFont, ThxVariant::Text(FontName));
  }
  void SetFontDefault() { SetTextAttributeDefault(TaeAttributeVar::avFont); }
  void SetSize(float Size) { SetTextAttribute(TaeAttributeVar::avSize, ThxVariant::Double(Size)); }
  void SetSizeDefault() { SetTextAttributeDefault(TaeAttributeVar::avSize); }
  void SetColor(TColor Color) { SetTextAttribute(TaeAttributeVar::avColor, ThxVariant::Int64(Color)); }
  void SetColorDefault() { SetTextAttributeDefault(TaeAttributeVar::avColor); }
  void SetBGColor(TColor Color) { SetTextAttribute(TaeAttributeVar::avBGColor, ThxVariant::Int64(Color)); }
  void SetBGColorDefault() { SetTextAttributeDefault(TaeAttributeVar::avBGColor); }
  void SetAlpha(uint8_t Alpha) { SetTextAttribute(TaeAttributeVar::avAlpha, ThxVariant::Int(Alpha)); }
  void SetAlphaDefault() { SetTextAttributeDefault(TaeAttributeVar::avAlpha); }
  void SetBold(TaeToggleStyleState State) { SetToggle(TaeAttributeVar::avBold, State); }
  void SetBoldDefault() { SetTextAttributeDefault(TaeAttributeVar::avBold); }
  void SetItalic(TaeToggleStyleState State) { SetToggle(TaeAttributeVar::avItalic, State); }
  void SetItalicDefault() { SetTextAttributeDefault(TaeAttributeVar::avItalic); }
  void SetStrikeThrough(TaeToggleStyleState State) { SetToggle(TaeAttributeVar::avStrikeThrough, State); }
  void SetStrikeThroughDefault() { SetTextAttributeDefault(TaeAttributeVar::avStrikeThrough); }
  void SetUnderline(TaeToggleStyleState State) { SetToggle(TaeAttributeVar::avUnderline, State); }
  void SetUnderlineDefault() { SetTextAttributeDefault(TaeAttributeVar::avUnderline); }
  void SetSuperscript(TaeToggleStyleState State) { SetToggle(TaeAttributeVar::avSuperscript, State); }
  void SetSuperscriptDefault() { SetTextAttributeDefault(TaeAttributeVar::avSuperscript); }
  void SetSubscript(TaeToggleStyleState State) { SetToggle(TaeAttributeVar::avSubscript, State); }
  void SetSubscriptDefault() { SetTextAttributeDefault(TaeAttributeVar::avSubscript); }
  void SetStroke(TaeToggleStyleState State) { SetToggle(TaeAttributeVar::avStroke, State); }
  void SetStrokeDefault() { SetTextAttributeDefault(TaeAttributeVar::avStroke); }
  void SetStrokeColor(TColor Color) {
    SetTextAttribute(TaeAttributeVar::avStrokeColor, ThxVariant::Int64(Color));
  }
  void SetStrokeColorDefault() { SetTextAttributeDefault(TaeAttributeVar::avStrokeColor); }
  void SetStrokeAlpha(uint8_t Alpha) {
    SetTextAttribute(TaeAttributeVar::avStrokeAlpha, ThxVariant::Int(Alpha));
  }
  void SetStrokeAlphaDefault() { SetTextAttributeDefault(TaeAttributeVar::avStrokeAlpha); }
  void SetStrokeWidth(float Width) {
    SetTextAttribute(TaeAttributeVar::avStrokeWidth, ThxVariant::Double(Width));
  }
  void SetStrokeWidthDefault() { SetTextAttributeDefault(TaeAttributeVar::avStrokeWidth); }
  void SetStrokeJoin(TaeStrokeJoin Join) {
    SetTextAttribute(TaeAttributeVar::avStrokeJoin, ThxVariant::Int(static_cast<int32_t>(Join)));
  }
  void SetStrokeJoinDefault() { SetTextAttributeDefault(TaeAttributeVar::avStrokeJoin); }
  void SetStrokePosition(TaeStrokePosition Position) {
    SetTextAttribute(TaeAttributeVar::avStrokePosition, ThxVariant::Int(static_cast<int32_t>(Position)));
  }
  void SetStrokePositionDefault() { SetTextAttributeDefault(TaeAttributeVar::avStrokePosition); }
  void SetShadow(TaeToggleStyleState State) { SetToggle(TaeAttributeVar::avShadow, State); }
  void SetShadowDefault() { SetTextAttributeDefault(TaeAttributeVar::avShadow); }
  void SetShadowColor(TColor Color) {
    SetTextAttribute(TaeAttributeVar::avShadowColor, ThxVariant::Int64(Color));
  }
  void SetShadowColorDefault() { SetTextAttributeDefault(TaeAttributeVar::avShadowColor); }
  void SetShadowAlpha(uint8_t Alpha) {
    SetTextAttribute(TaeAttributeVar::avShadowAlpha, ThxVariant::Int(Alpha));
  }
  void SetShadowAlphaDefault() { SetTextAttributeDefault(TaeAttributeVar::avShadowAlpha); }
  void SetShadowRadius(uint8_t Radius) {
    SetTextAttribute(TaeAttributeVar::avShadowRadius, ThxVariant::Int(Radius));
  }
  void SetShadowRadiusDefault() { SetTextAttributeDefault(TaeAttributeVar::avShadowRadius); }
  void SetShadowAngle(int16_t Angle) {
    SetTextAttribute(TaeAttributeVar::avShadowAngle, ThxVariant::Int(Angle));
  }
  void SetShadowAngleDefault() { SetTextAttributeDefault(TaeAttributeVar::avShadowAngle); }
  void SetShadowOffset(int16_t Offset) {
    SetTextAttribute(TaeAttributeVar::avShadowOffset, ThxVariant::Int(Offset));
  }
  void SetShadowOffsetDefault() { SetTextAttributeDefault(TaeAttributeVar::avShadowOffset); }
  void SetTextPropertiesDefault() { SetTextAttributeDefault(TaeAttributeVar::avEverything); }
  void FontSizeDec() { SetTextAttribute(TaeAttributeVar::avFontSizeAdjust, ThxVariant::Int(-1)); }
  void FontSizeInc() { SetTextAttribute(TaeAttributeVar::avFontSizeAdjust, ThxVariant::Int(1)); }
  void SetParaAlignment(TaeParagraphAlignment Alignment) {
    SetParagraphAttribute(TaeAttributeVar::avParaAlignment, ThxVariant::Int(static_cast<int32_t>(Alignment)));
  }
  void SetParaAlignmentDefault() { SetParagraphAttributeDefault(TaeAttributeVar::avParaAlignment); }
  void SetParaMarginLeft(int32_t Margin) {
    SetParagraphAttribute(TaeAttributeVar::avParaMarginLeft, ThxVariant::Int(Margin));
  }
  void SetParaMarginLeftDefault() { SetParagraphAttributeDefault(TaeAttributeVar::avParaMarginLeft); }
  void SetParaMarginTop(int32_t Margin) {
    SetParagraphAttribute(TaeAttributeVar::avParaMarginTop, ThxVariant::Int(Margin));
  }
  void SetParaMarginTopDefault() { SetParagraphAttributeDefault(TaeAttributeVar::avParaMarginTop); }
  void SetParaMarginRight(int32_t Margin) {
    SetParagraphAttribute(TaeAttributeVar::avParaMarginRight, ThxVariant::Int(Margin));
  }
  void SetParaMarginRightDefault() { SetParagraphAttributeDefault(TaeAttributeVar::avParaMarginRight); }
  void SetParaMarginBottom(int32_t Margin) {
    SetParagraphAttribute(TaeAttributeVar::avParaMarginBottom, ThxVariant::Int(Margin));
  }
  void SetParaMarginBottomDefault() { SetParagraphAttributeDefault(TaeAttributeVar::avParaMarginBottom); }
  void SetParaListLevel(int32_t Level) {
    SetParagraphAttribute(TaeAttributeVar::avParaListLevel, ThxVariant::Int(Level));
  }
  void SetParaListLevelDefault() { SetParagraphAttributeDefault(TaeAttributeVar::avParaListLevel); }
  void SetParaBulletType(TaeListBulletType BulletType) {
    SetParagraphAttribute(TaeAttributeVar::avParaBulletType,
                          ThxVariant::Int(static_cast<int32_t>(BulletType)));
  }
  void SetParaBulletTypeDefault() { SetParagraphAttributeDefault(TaeAttributeVar::avParaBulletType); }
  void SetParaBulletText(const std::u16string& Text) {
    SetParagraphAttribute(TaeAttributeVar::avParaBulletText, ThxVariant::Text(Text));
  }
  void SetParaBulletTextDefault() { SetParagraphAttributeDefault(TaeAttributeVar::avParaBulletText); }
  void SetParaBulletTextIndent(int32_t Indent) {
    SetParagraphAttribute(TaeAttributeVar::avParaBulletTextIndent, ThxVariant::Int(Indent));
  }
  void SetParaBulletTextIndentDefault() {
    SetParagraphAttributeDefault(TaeAttributeVar::avParaBulletTextIndent);
  }
  void SetParaListIndexOverride(int32_t Index) {
    SetParagraphAttribute(TaeAttributeVar::avParaListIndexStart, ThxVariant::Int(Index));
  }
  void SetParaListIndexOverrideDefault() {
    SetParagraphAttributeDefault(TaeAttributeVar::avParaListIndexStart);
  }
  void ListLevelInc() { SetParagraphAttribute(TaeAttributeVar::avParaListLevelAdjust, ThxVariant::Int(1)); }
  void ListLevelDec() { SetParagraphAttribute(TaeAttributeVar::avParaListLevelAdjust, ThxVariant::Int(-1)); }
  void SetTemplateStyleNo(int32_t TemplateStyleNo, bool ParagraphAttribute, bool TextAttribute);

  // Applies one attribute to the selection (or the caret's line end) or to
  // the whole text, and to the paragraphs in scope: a value equal to the
  // default returns the attribute to its default.
  void SetAttributeHi(TaeSetAttributesScope Scope, TaeAttributeVar Attribute, const ThxVariant& Value,
                      bool RetainOutlineModeAttributes);
  bool CanFontSizeAdjust(TaeSetAttributesScope Scope, int32_t Value);
  bool CanFontSizeDec(TaeSetAttributesScope Scope) { return CanFontSizeAdjust(Scope, -1); }
  bool CanFontSizeInc(TaeSetAttributesScope Scope) { return CanFontSizeAdjust(Scope, 1); }
  bool CanListLevelAdjust(TaeSetAttributesScope Scope, int32_t Value);
  bool CanListLevelDec(TaeSetAttributesScope Scope) { return CanListLevelAdjust(Scope, -1); }
  bool CanListLevelInc(TaeSetAttributesScope Scope) { return CanListLevelAdjust(Scope, 1); }
  void SetAllParagraphAttributesToDefaults(bool RetainOutlineModeAttributes);
  // The document's defaults for a template style (not logged).
  void SetDefaultAttributes(const TaeTextAttributes& SourceTextAttributes,
                            const TaeParagraphAttributes& SourceParagraphAttributes, int32_t TemplateStyle);
  void SetDefaultTextAttributes(const TaeTextAttributes& SourceAttributes, int32_t TemplateStyle);
  std::vector<int32_t> GetAttributesDefaultTemplateList();
  // The attributes of the selection, members that differ marked indeterminate.
  void GetSelectionTextAttributes(TaeTextAttributes& SelectionTextAttributes);
  void GetSelectionParaAttributes(TaeParagraphAttributes& SelectionParaAttributes);
  // Merges into the given objects without resetting them.
  void UpdateSelectionAttributes(TaeSetAttributesScope Scope, TaeTextAttributes& SelTextAttribs,
                                 TaeParagraphAttributes& SelParaAttribs);
  // The sorted distinct template styles in scope; the caller owns the list.
  std::unique_ptr<ThxInt32List> CreateSelectedTextStyleList(TaeSetAttributesScope Scope);

  // --- live spelling ---------------------------------------------------------------------------
  // Setting none removes every underline at once.
  void SetLiveSpeller(IaeSpellerPtr Value);
  const IaeSpellerPtr& LiveSpeller() const { return FLiveSpeller; }
  int32_t MisspelledWordCount() const { return static_cast<int32_t>(FMisspelledWords.size()); }
  // Raises for an index that names no word (negative or past the end).
  std::u16string GetMisspelledWord(int32_t WordIndex) const;
  // Marks the suspect words of the live speller; the hosts run it from a timer.
  void DoLiveSpellcheck();
  bool ClearLiveSpelling();
  bool UserIsTypingWordInPosition(int32_t StartPos, int32_t Len) const;
  // The caret item's mark: -1 none, -2 ignored once, else the word's index.
  int32_t MisspelledWordIndexAtCaret() const;
  // Raises for an index that names no word; does nothing when the text at
  // the word's place no longer holds the word.
  void ReplaceMisspelledWord(int32_t WordIndex, const std::u16string& NewWord);
  void IgnoreMisspelledWordOnce(int32_t WordIndex);
  void IgnoreMisspelledWordAll(const std::u16string& IgnoreWord);
  void IgnoreSpellingSelected(bool All);
  bool SpellingIgnoredByPosition(int32_t CharPos) const;
  bool SpellingIgnoredByWord(const std::u16string& Text) const;
  void GetWordAtCaret(std::u16string& Text, ThxPointF& BottomLeft);
  // With RequireHit the point must lie on the item, give or take half a line.
  void GetWordAtPoint(float X, float Y, bool RequireHit, std::u16string& Text, ThxPointF& BottomLeft);
  void SpellDialogEnsureVisible();

  // --- clipboard, drag and drop, mouse ---------------------------------------------------------
  bool CanCopy() const;
  bool CanCut() const;
  bool CanPaste() const;
  void Paste(TaePasteFlag PasteFlag);
  // Empty (for RTF: the RTF of an empty document) without a selection.
  std::u16string SelectedRTF(bool ForDragDrop) const;
  std::u16string SelectedText(bool ForDragDrop) const;
  std::u16string SelectedTextPlain(bool ForDragDrop) const;
  // The host's texts when OnGetSelectedTexts is assigned, else the above.
  void GetSelectedTexts(bool ForDragDrop, std::u16string& RTFText, std::u16string& Unicode,
                        std::u16string& PlainText);
  // The whole document's RTF as plain and Unicode text, for diagnosis.
  void DumpRTFSourceToClipboard();
  IaeDragBeginner* DragBeginner() const { return FDragBeginner; }
  void SetDragBeginner(IaeDragBeginner* Value) { FDragBeginner = Value; }
  void DoDrag();
  // Editor coordinates; the drop point never lies inside a tag.
  void UpdateDropPoint(const ThxPointF& DropPoint);
  void ClearDropPoint();
  void DropData(const std::u16string& Data, bool IsRTF, bool WantSelection);
  // Moves the selected text to the drop point and selects it there;
  // nothing when the drop point lies in the selection.
  void MoveSelectionToDropPoint();
  ThxPointF DropPointScreenPos();
  float DropPointScreenHeight() const;
  void MouseDown(TaeMouseButton Button, platform::TShiftState Shift, float X, float Y, TaeCursor& Cursor);
  void MouseMove(platform::TShiftState Shift, float X, float Y, TaeCursor& Cursor);
  void MouseUp(TaeMouseButton Button, platform::TShiftState Shift, float X, float Y, TaeCursor& Cursor);
  // Selects the word around the point, or the whole tag it lies in.
  void SelectWordAtSelPoint(const TaeSelectionPoint& SelectionPoint);

  // --- undo log ------------------------------------------------------------------------------
  void SetUndoStack(const IhxUndoStackPtr& UndoStack, const TGUID& UndoAwareObjectID);
  const IhxUndoStackPtr& UndoStack() const { return FUndoStack; }
  const TGUID& UndoObjectID() const { return FUndoObjectID; }
  void DisableUndoLog() { ++FDisableLog; }
  void EnableUndoLog() { FDisableLog = FDisableLog > 0 ? FDisableLog - 1 : 0; }
  // True when the action was recognised and applied; raises "Incorrect undo
  // object" for an action that is not this manager's.
  bool Undo(const IhxUndoActionPtr& UndoAction);
  bool Redo(const IhxUndoActionPtr& UndoAction);
  void SaveSelectionToUndoAction(IhxUndoActionPropSet& UndoAction);
  bool RestoreSelectionFromUndoAction(IhxUndoActionPropSet& UndoAction);
  void ResetTextDataInputChangeUndoFlag();
  bool TextDataInputChangeUndoFlag() const { return FTextDataInputChangeUndoFlag; }
  // Sequences and actions for the editing operations.
  bool BeginUndoSeq(bool CanExtend, const std::u16string& Tag, const std::u16string& Name);
  void EndUndoSeq();
  // A new action inside the open sequence, or nullptr when nothing is logged.
  std::shared_ptr<IhxUndoActionPropSet> LogAction(const std::u16string& Tag, const std::u16string& Name);
  void LogCaret(bool WithCaretAttributes, IhxUndoActionPropSet* Action = nullptr);

  // --- properties ------------------------------------------------------------------------------
  TaeTextData* TextData() const { return FTextData; }
  TaeTextFormatterWin* TextFormatter() const { return FTextFormatter; }
  const IhxDPIHelperPtr& DPIHelper() const { return FDPIHelper; }
  void SetDPIHelper(IhxDPIHelperPtr Value) { FDPIHelper = std::move(Value); }
  // This manager's identity in drag data, different for every manager.
  // Made when first asked: most managers never take part in a drag.
  uint64_t SourceID() const;
  // The decimal text that drag data carries, and reading it back (false
  // for anything but the exact decimal form of a 64-bit unsigned number).
  static std::u16string SourceIDToText(uint64_t SourceID);
  static bool SourceIDFromText(const std::u16string& Text, uint64_t& SourceID);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value) { FReadOnly = Value; }
  bool DisallowUserEdit() const { return FDisallowUserEdit; }
  void SetDisallowUserEdit(bool Value) { FDisallowUserEdit = Value; }
  bool OverwriteMode() const { return FOverwriteMode; }
  void SetOverwriteMode(bool Value);
  bool ToggleOverwriteOnInsertKey() const { return FToggleOverwriteOnInsertKey; }
  void SetToggleOverwriteOnInsertKey(bool Value) { FToggleOverwriteOnInsertKey = Value; }
  bool ScrubExternalFonts() const { return FScrubExternalFonts; }
  void SetScrubExternalFonts(bool Value) { FScrubExternalFonts = Value; }
  bool ScrubExternalParagraphAttributes() const { return FScrubExternalParagraphAttributes; }
  void SetScrubExternalParagraphAttributes(bool Value) { FScrubExternalParagraphAttributes = Value; }
  bool ImmediateImmutableDrag() const { return FImmediateImmutableDrag; }
  void SetImmediateImmutableDrag(bool Value) { FImmediateImmutableDrag = Value; }
  bool ProcessClipboardShortcuts() const { return FProcessClipboardShortcuts; }
  void SetProcessClipboardShortcuts(bool Value) { FProcessClipboardShortcuts = Value; }
  const TaeDragPixelThreshold& DragPixelThreshold() const { return FDragPixelThreshold; }
  void SetDragPixelThreshold(const TaeDragPixelThreshold& Value) { FDragPixelThreshold = Value; }
  TaeTextAttributes& CaretTextAttributes() { return *FCaretTextAttributes; }
  const TaeParagraphAttributes& CaretParaAttributes() const { return *FCaretParaAttributes; }
  TaeMouseDoing MouseDoing() const { return FMouseDoing; }
  float NavigatingX() const { return FNavigatingX; }
  const TaeCaretDims& CaretDims() const { return FCaretDims; }

  // --- events ------------------------------------------------------------------------------------
  TaeInputManagerNotifyEvent OnForceInvalidate;
  TaeInputManagerNotifyEvent OnSelChange;
  TaeInputManagerNotifyEvent OnCaretMove;
  TaeInputManagerNotifyEvent OnDropPointMove;
  TaeInputManagerNotifyEvent OnTextChange;
  TaeInputManagerNotifyEvent OnDragSelection;
  TaeIsValidTemplateStyleMix OnIsValidTemplateStyleMix;
  TaeInputManagerNotifyEvent OnBeforeCompleteTextDataInsert;
  TaeInputManagerNotifyEvent OnShouldCenterCaretLine;
  TaeGetBoundsEvent OnGetEditorScreenBounds;
  TaeGetPointEvent OnTranslateEditorPointToScreen;
  TaeInputManagerNotifyEvent OnForceInvalidateSpelling;
  TaeInputManagerNotifyEvent OnSpellDialogEnsureVisible;
  TaeGetSelectedTextsEvent OnGetSelectedTexts;
  TaePasteRTFEvent OnPasteRTF;
  TaePasteTextEvent OnPasteText;
  TaeGetPageHeightEvent OnGetPageHeight;
  TaeInputManagerNotifyEvent OnAfterUndoSeqComplete;

  // --- the key-binding responder -------------------------------------------------------------
  void Cut() override;
  void Copy() override;
  void Paste() override;
  void SelectAll() override;
  void ToggleOverwriteMode() override;
  void BackspaceWholeCharacter() override;
  void BackspaceByDecomposing() override;
  void Delete() override;
  void CenterSelectionInVisibleArea() override;
  void DeleteToBeginningOfLine() override;
  void DeleteToEndOfParagraph() override;
  void DeleteWordBackward() override;
  void DeleteWordForward() override;
  void InsertLineBreak() override;
  void InsertNewline() override;
  void InsertBacktab() override;
  void InsertTab() override;
  void MoveDown() override { NavDown(false, -1); }
  void MoveDownAndModifySelection() override { NavDown(true, -1); }
  void MoveLeft() override { NavRetire(false, false); }
  void MoveLeftAndModifySelection() override { NavRetire(true, false); }
  void MoveBackward() override { NavRetire(false, false); }
  void MoveBackwardAndModifySelection() override { NavRetire(true, false); }
  void MoveRight() override { NavAdvance(false, false); }
  void MoveRightAndModifySelection() override { NavAdvance(true, false); }
  void MoveForward() override { NavAdvance(false, false); }
  void MoveForwardAndModifySelection() override { NavAdvance(true, false); }
  void MoveUp() override { NavUp(false, -1); }
  void MoveUpAndModifySelection() override { NavUp(true, -1); }
  void MoveToBeginningOfDocument() override { NavTextStart(false); }
  void MoveToBeginningOfDocumentAndModifySelection() override { NavTextStart(true); }
  void MoveToEndOfDocument() override { NavTextEnd(false); }
  void MoveToEndOfDocumentAndModifySelection() override { NavTextEnd(true); }
  void MoveToBeginningOfLine() override { NavLineStart(false); }
  void MoveToBeginningOfLineAndModifySelection() override { NavLineStart(true); }
  void MoveToBeginningOfParagraph() override { NavParaStart(false); }
  void MoveToBeginningOfParagraphAndModifySelection() override { NavParaStart(true); }
  void MoveToEndOfLine() override { NavLineEnd(false); }
  void MoveToEndOfLineAndModifySelection() override { NavLineEnd(true); }
  void MoveToEndOfParagraph() override { NavParaEnd(false); }
  void MoveToEndOfParagraphAndModifySelection() override { NavParaEnd(true); }
  void MoveToLeftEndOfLine() override { NavLineStart(false); }
  void MoveToLeftEndOfLineAndModifySelection() override { NavLineStart(true); }
  void MoveToRightEndOfLine() override { NavLineEnd(false); }
  void MoveToRightEndOfLineAndModifySelection() override { NavLineEnd(true); }
  void MoveParagraphBackward() override { NavParaPrev(false); }
  void MoveParagraphBackwardAndModifySelection() override { NavParaPrev(true); }
  void MoveParagraphForward() override { NavParaNext(false); }
  void MoveParagraphForwardAndModifySelection() override { NavParaNext(true); }
  void MoveWordBackward() override { NavRetire(false, true); }
  void MoveWordBackwardAndModifySelection() override { NavRetire(true, true); }
  void MoveWordForward() override { NavAdvance(false, true); }
  void MoveWordForwardAndModifySelection() override { NavAdvance(true, true); }
  void MoveWordLeft() override { NavRetire(false, true); }
  void MoveWordLeftAndModifySelection() override { NavRetire(true, true); }
  void MoveWordRight() override { NavAdvance(false, true); }
  void MoveWordRightAndModifySelection() override { NavAdvance(true, true); }
  void PageDown() override { NavPage(false, true); }
  void PageDownAndModifySelection() override { NavPage(true, true); }
  void PageUp() override { NavPage(false, false); }
  void PageUpAndModifySelection() override { NavPage(true, false); }

 private:
  // Attaching and width changes.
  void ResetSelectionPoints();
  void BeforeReformatWidth();
  void AfterReformatWidth();
  void UnhookFormatter();
  void SaveCaretAndAnchor(TaeSelectionPos& Caret, TaeSelectionPos& Anchor) const;
  void Refresh(bool KeepSelection, bool FromLiveSpelling);
  bool ApplyingUndoAction() const { return FProcessingUndoAction > 0; }

  // Insertion steps.
  // A selection ending on a line break ends before it instead (with
  // OnlyLastParagraphMark, only at the document's last paragraph mark).
  void PullBackSelectionEndFromLineBreak(bool OnlyLastParagraphMark);
  // Deletes a selection, reformats and puts the caret where it was.
  void DeleteSelectionForInsert();
  bool PrepareInsert(TaeSelectionPos& Pos, bool& InEmptyParagraph, bool DeleteLineBreak);
  void PlaceCaretAfterInsert(TaeSelectionPos Pos, bool InEmptyParagraph, bool WantSelection, int32_t Length);
  void MergeInsertedParagraphMark(int32_t At, int32_t Gained, bool KeepLastParagraph, bool AtParagraphStart);
  std::u16string JoinTypedSurrogates(const std::u16string& Text);
  void ScrubInsertedRuns(const TaeTextData& Source, int32_t At, int32_t Length);

  // Deletion steps.
  void DeleteCharsLogged(int32_t First, int32_t Last, bool KeepEndOfParagraph);
  // The characters First..Last go, the paragraph marks among them stay
  // (no paragraphs join): logged piece by piece, each piece what it took,
  // so that undo puts back exactly that.
  void DeleteKeepingParagraphEnds(int32_t First, int32_t Last);
  // The document's deletion, but the text's last paragraph stays, empty,
  // when exactly its whole text goes.
  void DeleteTextKeepingLastParagraph(int32_t Index, int32_t Count, bool KeepEndOfParagraph);
  void RemoveParagraphLogged(int32_t Index);
  void JoinParagraphsLogged(int32_t Index);
  bool DeleteStepRange();
  bool DeleteTagAtCaret(bool Backspace, TaeSelectionPos& Pos);
  void DeleteToPoint(const TaeSelectionPoint& Point, const std::u16string& Tag, const std::u16string& Name);
  void DeleteWord(bool Forward);

  // Formatting steps.
  void SetToggle(TaeAttributeVar Attribute, TaeToggleStyleState State);
  void ApplyTextAttribute(TaeAttributeVar Attribute, const ThxVariant& Value, bool ToDefault);
  void ApplyParagraphAttribute(TaeAttributeVar Attribute, const ThxVariant& Value, bool ToDefault);
  void ApplyTextValue(TaeTextAttributes& A, TaeAttributeVar Attribute, const ThxVariant& Value) const;
  void TextSetOrDefault(TaeTextAttributes& A, TaeAttributeVar Attribute, const ThxVariant& Value) const;
  void ChangeRunsLogged(int32_t First, int32_t Count, const std::function<void(TaeTextAttributes&)>& Change);
  void ChangeParagraphsLogged(int32_t First, int32_t Last,
                              const std::function<void(TaeParagraphAttributes&)>& Change);
  void LogAttributeFormat();
  bool SelectedChars(int32_t& First, int32_t& Last) const;
  bool SelectedParagraphs(int32_t& First, int32_t& Last) const;
  void RefreshAfterDefaults(bool ReformatWithoutCaret);
  void ForSelectedItems(const std::function<void(IaeFormattedItem&)>& Visit) const;

  // Spelling steps.
  void MarkSpelling(int32_t Position, int32_t Length, int32_t Mark);
  bool MarkMisspelledWords();
  void WordAround(const TaeSelectionPoint& Point, std::u16string& Text, ThxPointF& BottomLeft);

  // Mouse steps.
  bool MouseReady() const;
  bool PointWithinSelection(float X, float Y) const;
  bool PointOnTag(float X, float Y) const;
  // The hit test at (X, Y) snapped to the nearer tag edge.
  TaeSelectionPoint HitPoint(float X, float Y, bool WithParagraphSpace);
  TaeCursor MouseCursor(float X, float Y) const;

  // Caret helpers.
  TaeSelectionPoint PointFromPos(const TaeSelectionPos& Pos) const;
  TaeSelectionPos PosFromPoint(const TaeSelectionPoint& Point) const;
  void GetSelectedItemRange(IaeFormattedItem*& First, IaeFormattedItem*& Last) const;
  TaeSelectionPoint TagEdge(const TaeSelectionPoint& Point, bool End) const;
  const TaeParagraphAttributes* ParagraphAttributesOf(const IaeFormattedItem* Item) const;
  void FinishNavigation(TaeSelectionPoint Point, bool Selecting, bool DroppingSelection);
  void NavStep(bool Selecting, bool WordBreak, bool Forward);
  void NavVertical(bool Selecting, bool Up);
  // A move to the point Target computes, when the layout (and, with
  // NeedsCaret, the caret) is valid.
  void NavTo(bool Selecting, bool NeedsCaret, const std::function<TaeSelectionPoint()>& Target);

  // Undo helpers.
  // Opens an undo sequence and closes it when it goes, also on an exception.
  class TaeUndoSeqScope {
   public:
    TaeUndoSeqScope(TaeInputManager& Manager, bool CanExtend, const std::u16string& Tag,
                    const std::u16string& Name)
        : FManager(Manager) {
      FManager.BeginUndoSeq(CanExtend, Tag, Name);
    }
    ~TaeUndoSeqScope() { FManager.EndUndoSeq(); }
    TaeUndoSeqScope(const TaeUndoSeqScope&) = delete;
    TaeUndoSeqScope& operator=(const TaeUndoSeqScope&) = delete;

   private:
    TaeInputManager& FManager;
  };
  // LogAction, with MarksChange false for actions that leave the document
  // as it is (caret logs), so they do not raise the change flag.
  std::shared_ptr<IhxUndoActionPropSet> LogActionLow(const std::u16string& Tag, const std::u16string& Name,
                                                     bool MarksChange);
  void EndProcessUndoAction();
  bool LoggingAllowed() const;
  bool MayExtendLastSequence(const std::u16string& Tag, bool& RemovedRedoSignal);
  void LogSignal(const std::u16string& Type);
  void LogTextDataChangedFlag(bool Value);
  std::shared_ptr<IhxUndoActionPropSet> PushAction(const std::u16string& Tag, const std::u16string& Name);
  bool ApplyUndoAction(const IhxUndoActionPtr& UndoAction, bool IsUndo);
  bool ApplyAction(IhxUndoActionPropSet& Action, bool IsUndo);
  bool ApplyParagraphAction(IhxUndoActionPropSet& Action, const std::u16string& Id, bool IsUndo);
  bool ApplyTextAction(IhxUndoActionPropSet& Action, const std::u16string& Id, bool IsUndo);
  bool ApplyAttributeAction(IhxUndoActionPropSet& Action, const std::u16string& Id, bool IsUndo);
  void FinishUndoSequence();
  void ReformatDocument();
  // Splits the paragraph at CharIndex (the document's split); the new
  // paragraph keeps the hidden-on-slide flag of the one it came from, as
  // it keeps its attributes. The start of the second half.
  int32_t SplitParagraphKeepingFlags(int32_t CharIndex, bool Shift);
  // Joins paragraph Index with the next; when the next is the text's
  // unmarked last paragraph the joined one stays unmarked (the document
  // joins keeping a mark, so one paragraph fewer had as many characters).
  void JoinParagraphsKeepingEnd(int32_t Index);
  // The text's last paragraph carries no mark: after an insertion that
  // brought none, a mark the document gave it (its insertions end what
  // they touch with one) goes again. WasUnmarked: before the insertion.
  bool LastParagraphUnmarked() const;
  void KeepLastParagraphUnmarked(bool WasUnmarked, bool Brought);
  // Every logged change keeps the document's length before and after it,
  // so that applying it back can tell a log that no longer matches the
  // document (and fail the undo) from one that does.
  void NoteDocumentLengths(IhxUndoActionPropSet* Action, int32_t Before) const;
  bool DocumentLengthIsLogged(IhxUndoActionPropSet& Action, const char16_t* Key) const;

  IhxUndoStackPtr FUndoStack;
  TGUID FUndoObjectID;
  int32_t FProcessingUndoAction = 0;
  int32_t FLoggingUndoAction = 0;
  int32_t FDisableLog = 0;
  // Per open sequence: whether it opened (or extended) a sequence of the stack.
  std::vector<bool> FUndoSeqOpened;
  TaeDragPixelThreshold FDragPixelThreshold;
  bool FTextDataInputChangeUndoFlag = false;
  mutable std::atomic<uint64_t> FSourceID{0};
  bool FReadOnly = false;
  TaeCaretDims FCaretDims;
  TaeTextData* FTextData = nullptr;
  TaeTextFormatterWin* FTextFormatter = nullptr;
  bool FTypingWord = false;
  // The first half of a surrogate pair typed on its own, waiting for its
  // second half: half a character is never put into the document.
  char16_t FPendingLeadSurrogate = 0;
  bool FOverwriteMode = false;
  bool FToggleOverwriteOnInsertKey = true;
  ThxPointF FLastDownClick;
  TaeMouseDoing FMouseDoing = TaeMouseDoing::mdNothing;
  std::unique_ptr<TaeTextAttributes> FCaretTextAttributes;
  std::unique_ptr<TaeParagraphAttributes> FCaretParaAttributes;
  bool FHardSelectionSaveForWidthChange = false;
  TaeSelectionInfo FSelectionInfo;
  TaeSavedSelectionPos FReformattingWidthSelectionPos;
  bool FReformattingWidthSelectionPosValid = false;
  TaeSelectionPoint FDragDroppingSelectionPoint;
  float FNavigatingX = -1.0f;
  bool FProcessClipboardShortcuts = true;
  bool FDisallowUserEdit = false;
  bool FImmediateImmutableDrag = false;
  bool FScrubExternalFonts = true;
  bool FScrubExternalParagraphAttributes = false;
  IhxDPIHelperPtr FDPIHelper;
  IaeSpellerPtr FLiveSpeller;
  IaeDragBeginner* FDragBeginner = nullptr;
  struct TMisspelledWord {
    std::u16string Word;
    int32_t Position = 0;  // 1-based, where the check found it
  };
  std::vector<TMisspelledWord> FMisspelledWords;
};

}  // namespace zv
