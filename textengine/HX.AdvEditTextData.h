// The formatted-text document: paragraphs of UTF-16 text (each ending with
// U+2029, the last one possibly without), each with its run list and its
// paragraph attributes, plus the document-wide operations on styles,
// scaling, auto-size, tag spans and tokens. Every change to a paragraph
// gives it a new change mark, so that a layout finds the paragraphs that
// changed since it ran without comparing them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HX.AdvEditAttributes.h"
#include "HX.AdvEditTextUtils.h"

namespace zv {

// How a token shows in text (edit: its name as a tag; display: its value as
// a tag; hybrid: its value as plain text).
enum class ThxTokenEditMode : uint8_t { temEdit, temDisplay, temHybrid };

class TaeTextData;

// One paragraph of the document. Everything a layout reads of it (text,
// runs and their attributes, paragraph attributes, flags) changes only
// through Write, which gives the paragraph a new change mark: a layout that
// finds the mark it laid out knows the paragraph is as it was without
// comparing it. The accessors that hand out something to change (a run, a
// run list, attributes) count as writes and mark the paragraph when they
// hand it out, so what is changed through it must be changed before the next
// layout; the Read accessors hand out the same for reading and mark nothing.
// The paragraph attributes object carries a stamp of its own, so that one
// kept across layouts and changed later is still seen.
class TaeRawParagraph {
 public:
  TaeRawParagraph(const std::u16string& RawText, std::unique_ptr<TaeTextRunAttributeList> OwnRunList,
                  const TaeParagraphAttributes* SourceParagraphAttributes);
  TaeRawParagraph(const TaeTextAttributes* SourceTextAttributes,
                  const TaeParagraphAttributes* SourceParagraphAttributes);
  TaeRawParagraph(const TaeRawParagraph* CopySource, bool KeepSpellingAttributes);
  TaeRawParagraph(const TaeRawParagraph&) = delete;
  TaeRawParagraph& operator=(const TaeRawParagraph&) = delete;
  std::unique_ptr<TaeRawParagraph> Clone() const;

  // A value no other paragraph and no earlier state of this one had (a copy
  // gets its own).
  uint64_t ChangeMark() const { return FChangeMark; }

  const std::u16string& Text() const { return FContent.RawText; }
  std::u16string TextNoObjs() const;
  int32_t TextLength() const { return static_cast<int32_t>(FContent.RawText.size()); }
  bool EmptyParagraph() const;
  int32_t RunCount() const { return FContent.Runs.RunCount(); }
  TaeTextRunAttributeList& RunAttributeList() const { return Write().Runs; }
  const TaeTextRunAttributeList& ReadRunAttributeList() const { return FContent.Runs; }
  TaeParagraphAttributes& ParagraphAttributes() const { return *Write().ParagraphAttributes; }
  // The paragraph attributes for reading only: a shared object stays shared.
  const TaeParagraphAttributes& ReadParagraphAttributes() const { return FContent.ParagraphAttributes.Read(); }
  bool AsNewline() const { return FContent.AsNewline; }
  void SetAsNewline(bool Value) {
    if (Value != FContent.AsNewline) Write().AsNewline = Value;
  }
  bool OutlineHidden() const { return FContent.OutlineHidden; }
  void SetOutlineHidden(bool Value) {
    if (Value != FContent.OutlineHidden) Write().OutlineHidden = Value;
  }
  bool WYSIWYGHidden() const { return FContent.WYSIWYGHidden; }
  void SetWYSIWYGHidden(bool Value) {
    if (Value != FContent.WYSIWYGHidden) Write().WYSIWYGHidden = Value;
  }
  const std::u16string& UID() const { return ReadParagraphAttributes().UID(); }
  void SetUID(const std::u16string& Value) { ParagraphAttributes().SetUID(Value); }
  const std::u16string& UID2() const { return ReadParagraphAttributes().UID2(); }
  void SetUID2(const std::u16string& Value) { ParagraphAttributes().SetUID2(Value); }
  bool TitleFlag() const { return ReadParagraphAttributes().TitleFlag(); }
  void SetTitleFlag(bool Value) { ParagraphAttributes().SetTitleFlag(Value); }
  int64_t Rev() const { return ReadParagraphAttributes().Rev(); }
  void SetRev(int64_t Value) { ParagraphAttributes().SetRev(Value); }
  bool StartsWithParaSeparator() const { return !Text().empty() && Text().front() == kParaSeparator; }
  bool EndsWithParaSeparator() const { return !Text().empty() && Text().back() == kParaSeparator; }
  bool ContainsParaSeparator() const { return Text().find(kParaSeparator) != std::u16string::npos; }

  void AppendText(const std::u16string& Text, const TaeTextAttributes* SourceAttributes, bool ForceNonImmutable);
  void AppendText(const std::u16string& Text, const TaeTextAttributes* SourceAttributes,
                  TaeTextRunImmutableType ImmutableType, const std::u16string& ImmutableGUID,
                  const std::u16string& TagGUID);
  void AppendTextFromParagraph(const TaeRawParagraph& SourceParagraph);
  // Takes over the source's paragraph attributes (the same object) and its
  // new-line and hidden flags, as when its text is joined behind this one's.
  void TakeParagraphPropertiesFrom(TaeRawParagraph& Source);
  void InsertText(const std::u16string& Text, int32_t Index, bool UseLeftAttribute,
                  const TaeTextAttributes* SourceAttributes, bool ForceNonImmutable);
  void DeleteText(int32_t Index, int32_t Count);
  void RemoveText(const std::u16string& Value);
  bool RemoveParaSeparator();
  void RemoveParaLineSeparators();
  void FixParaSeparator();
  std::unique_ptr<TaeRawParagraph> SplitParagraph(int32_t Index);
  void SplitRun(int32_t Index) { Write().Runs.Split(Index); }
  bool EmptyParagraphOrOnlySpaces() const;

  // Runs and attributes to change (each marks the paragraph) ...
  PaeTextRunAttributes GetRunAtPos(int32_t Pos) const { return Write().Runs.GetRunAtOffset(Pos); }
  TaeTextAttributes* GetAttributesAtPos(int32_t Pos) const { return Write().Runs.GetAttributesAtOffset(Pos); }
  TaeTextAttributes* GetFirstRunAttribute() const { return Write().Runs.GetFirstRunAttributes(); }
  TaeTextAttributes* GetLastRunAttribute() const { return Write().Runs.GetLastRunAttributes(); }
  TaeTextAttributes* GetRunAttributes(int32_t Index) const { return Write().Runs.GetRunAttributes(Index); }
  PaeTextRunAttributes GetRunPtr(int32_t Index) const { return Write().Runs.GetRunPtr(Index); }
  // ... and to read.
  const TaeTextRunAttributes* ReadRunPtr(int32_t Index) const { return FContent.Runs.GetRunPtr(Index); }
  const TaeTextRunAttributes* ReadRunAtPos(int32_t Pos) const { return FContent.Runs.GetRunAtOffset(Pos); }
  // The attributes at Pos (1-based), or null where there is no run.
  const TaeTextAttributes* ReadAttributesAtPos(int32_t Pos) const {
    const TaeTextRunAttributes* run = ReadRunAtPos(Pos);
    return run ? &run->Attributes.Read() : nullptr;
  }
  const TaeTextAttributes& ReadFirstRunAttribute() const { return FContent.Runs.ReadRunAttributes(0); }
  int32_t GetRunIndexAtPos(int32_t Pos) const { return FContent.Runs.GetRunIndexAtOffset(Pos); }
  int32_t GetRunOffset(int32_t Index) const { return FContent.Runs.GetRunOffset(Index); }
  int32_t GetRunLength(int32_t Index) const;
  std::u16string GetRunText(int32_t Index) const;

  void SetFontSize(float Value) { Write().Runs.SetFontSize(Value); }
  void SetScaleFactor(float Value);
  void ReScale(float ScaleAdjustment);
  void UnScale();
  void SetTemplateStyleNo(int32_t TemplateStyleNo);
  void SetAutoSizeFactor(float AutoSizeFactor, float BaseLine, int32_t TextStyle);
  void ClearAutoSizeFactor();
  bool AutoSizeFactorExists(float& AutoSizeFactor, float& BaseLine, int32_t& TextStyle) const {
    return ReadParagraphAttributes().AutoSizeFactorExists(AutoSizeFactor, BaseLine, TextStyle);
  }
  void ClearFontAttributes() { Write().Runs.ClearFontAttributes(); }
  bool ClearMisspellings();
  void CombineIdenticalAttribRuns() { Write().Runs.CombineIdenticalAttribRuns(); }
  void CopyDefaultTextAttributesFromDefaults(const TaeTextAttributes& SourceAttributes) {
    Write().Runs.CopyDefaultTextAttributesFromDefaults(SourceAttributes);
  }
  void AssignTextAttributesForPaste(const TaeTextAttributes& SourceAttributes) {
    Write().Runs.AssignTextAttributesForPaste(SourceAttributes);
  }
  void SetDefaultParagraphAttributes(const TaeParagraphAttributes& SourceAttributes) {
    ParagraphAttributes().AssignAsDefaults(SourceAttributes);
  }
  void ValidateImmutableTagSpans();
  // Paragraph and run attributes become the pool's objects of the same
  // fields (a text read from RTF shares its few styles this way).
  void ShareAttributes(TaeAttributesPool& Pool) {
    TContent& content = Write();
    Pool.Share(content.ParagraphAttributes);
    content.Runs.ShareAttributes(Pool);
  }

  void UpdateFNVHash(uint32_t& Hash) const;

 private:
  struct TContent {
    std::u16string RawText;
    TaeTextRunAttributeList Runs;
    TaeSharedOnWrite<TaeParagraphAttributes> ParagraphAttributes;
    bool AsNewline = false;
    bool OutlineHidden = false;
    bool WYSIWYGHidden = false;
  };
  // The one way to change the content: the paragraph gets a new mark.
  TContent& Write() const {
    FChangeMark = NewAttributesStamp();
    return FContent;
  }
  // Removes Count characters at Index (1-based) with their run positions.
  void DeleteRaw(int32_t Index, int32_t Count);
  // Appends the text (tabs as spaces) without fixing the separator; returns
  // the index from which a separator may stand out of place.
  size_t AppendRaw(const std::u16string& Text);
  // FixParaSeparator for a text whose characters before From hold no separator:
  // appending to a long paragraph costs the appended piece, not the paragraph.
  void FixParaSeparatorFrom(size_t From);
  void EnsureRun();

  // Before the content: a layout's scan reads it beside the text's length.
  mutable uint64_t FChangeMark = NewAttributesStamp();
  // Handed out for changing by the const accessors above, which mark.
  mutable TContent FContent;
};

struct TaeTextDataRunDetail {
  PaeTextRunAttributes RunAttribPtr = nullptr;
  TaeRawParagraph* RawParagraph = nullptr;
  int32_t ParagraphIndex = 0;
  int32_t RunTextLength = 0;
  int32_t ParagraphRunIndex = 0;
  int32_t OffsetInTextData = 0;
  int32_t OffsetInParagraph = 0;
  std::u16string RunText() const;
};
using TaeTextDataRunDetails = std::vector<TaeTextDataRunDetail>;

enum class TaeNewParagraphUseAttribute : uint8_t { paPrior, paNext, paNew };

class TaeTextData {
 public:
  using TResolveTemplateStyleEvent =
      std::function<int32_t(TaeTextData& Sender, int32_t ListLevel, int32_t ParaStyle, int32_t TemplateStyle, void* Data)>;
  using TNewDefaultParagraphEvent = std::function<void(TaeTextData& Sender, std::unique_ptr<TaeRawParagraph>& Paragraph)>;
  using TCombineUIDsEvent = std::function<void(TaeTextData& Sender, const std::u16string& UID1, const std::u16string& UID2)>;
  using TaeOnTokenAdd = std::function<bool(TaeTextData& Sender, const std::u16string& ResourceID,
                                           const std::u16string& UID, const std::u16string& CurrentText)>;
  using TaeOnTokenMerge =
      std::function<bool(TaeTextData& Sender, const std::u16string& ResourceUID, const std::u16string& UID,
                         ThxTokenEditMode EditMode, std::u16string& TokenName, std::u16string& TokenValue)>;

  TaeTextData();
  TaeTextData(const TaeTextData&) = delete;
  TaeTextData& operator=(const TaeTextData&) = delete;
  void Clear();
  void Assign(const TaeTextData& Source, bool KeepSpellingAttributes);
  std::unique_ptr<TaeTextData> Clone() const;

  int32_t ParagraphCount() const { return static_cast<int32_t>(FParagraphs.size()); }
  TaeRawParagraph& Paragraph(int32_t Index) const;
  const std::vector<std::unique_ptr<TaeRawParagraph>>& Paragraphs() const { return FParagraphs; }
  std::u16string RTF() const;
  void SetRTF(const std::u16string& Value);
  std::u16string Text() const;
  void SetText(const std::u16string& Value);
  std::u16string TextPlain() const;
  void SetTextPlain(const std::u16string& Value) { SetText(Value); }
  int32_t TextLength() const;
  int32_t TextDataLength() const;
  int32_t TextPlainLength() const { return static_cast<int32_t>(TextPlain().size()); }
  bool IsEmptyText() const;
  TaeSortedStringList& SpellIgnoreAllWords() { return FSpellIgnoreAllWords; }
  const TaeSortedStringList& SpellIgnoreAllWords() const { return FSpellIgnoreAllWords; }
  bool ExternalFormattedTextSource() const { return FExternalFormattedTextSource; }
  void SetExternalFormattedTextSource(bool Value);
  int32_t Version() const { return FVersion; }
  void SetVersion(int32_t Value) { FVersion = Value; }
  bool StartsWithParaSeparator() const;
  bool EndsWithParaSeparator() const;
  bool ContainsParaSeparator() const;

  TResolveTemplateStyleEvent OnResolveTemplateStyle;
  TNewDefaultParagraphEvent OnNewDefaultParagraph;
  TCombineUIDsEvent OnCombineUIDs;

  // Positions (1-based over the whole text, separators included).
  int32_t GetParagraphAtCharIndex(int32_t Index) const;
  int32_t GetCharIndexForParagraph(int32_t Index) const;
  int32_t GetIndexInParagraph(int32_t Pos) const;
  int32_t GetCharIndex(int32_t ParagraphIndex, int32_t CharPosInParagraph) const;
  char16_t GetCharAtIndex(int32_t Pos) const;
  TaeTextAttributes* GetAttributesAtPos(int32_t Pos) const;
  PaeTextRunAttributes GetRunAtPos(int32_t Pos) const;
  PaeTextRunAttributes GetRunAtPos2(int32_t Pos, int32_t& ParagraphIndex, int32_t& ParagraphInternalRunIndex) const;
  bool IsCharIndexPastParagraphDelimiterStart(int32_t Index) const;
  bool IsPartialParagraph(int32_t CharPosFirst, int32_t CharPosLast) const;
  bool IsParaSeparatorInSelection(int32_t SelTextStart, int32_t SelTextEnd) const;

  // Editing.
  void InsertText(const std::u16string& Text, int32_t Index, bool UseLeftAttribute,
                  const TaeTextAttributes* SourceAttributes);
  void AppendText(const std::u16string& Text, const TaeTextAttributes* SourceAttributes);
  void AppendTextNoLineParse(const std::u16string& Text, const TaeTextAttributes* SourceAttributes);
  void DeleteText(int32_t Index, int32_t Count, bool KeepEndOfParagraph);
  int32_t SplitParagraphAtCharIndex(int32_t CharIndex, bool NewParagraphAsNewLine);
  void ConcatenateFollowingParagraph(int32_t ParagraphIndex, bool EndOfParagraph);
  // Joins a paragraph with the following one as ConcatenateFollowingParagraph
  // does, but the joined paragraph is the following one with this text in
  // front: its attributes, flags and separator stay.
  void ConcatenateIntoFollowingParagraph(int32_t ParagraphIndex);
  void MergeAllParagraphsToSingleLine();
  TaeRawParagraph* NewParagraph(int32_t InsertIndex, TaeNewParagraphUseAttribute UseAttributes,
                                const TaeParagraphAttributes* SourceAttributesParagraph = nullptr,
                                const TaeTextAttributes* SourceAttributesText = nullptr);
  void InsertParagraph(int32_t InsertIndex, std::unique_ptr<TaeRawParagraph> Paragraph);
  void DeleteParagraph(int32_t Index);
  void AppendCopyOfParagraph(const TaeRawParagraph& SourceParagraph);
  void AppendParagraphCopies(const TaeTextData& SourceTextData);
  void InsertTextData(const TaeTextData& SourceTextData, int32_t Index, bool KeepLastParagraph,
                      bool ModifyInsertedAttributes, const TaeTextAttributes* AttributesAtInsertPoint,
                      bool KeepParagraphWithSeparator);
  bool AddWYSIWYGParagraphIfNeeded();
  bool ForceSpaced(int32_t Pos);

  // Copies and texts.
  void CopySection(int32_t TextPosFirst, int32_t TextPosLast, TaeTextData& TargetTextData, bool ForDragDrop) const;
  std::unique_ptr<TaeTextData> NewTextDataFromSection(int32_t TextPosFirst, int32_t TextPosLast,
                                                      bool ForDragDrop) const;
  std::u16string TextSpan(int32_t CharPosFirst, int32_t CharPosLast, bool ForDragDrop) const;
  std::u16string TextSpanPlain(int32_t CharPosFirst, int32_t CharPosLast, bool ForDragDrop) const;
  void SaveToStringList(std::vector<std::u16string>& StringList) const;
  void AddParsedWordListToStringList(TaeSortedStringList& DestStringList, int32_t OrData, bool LowerCase) const;

  // Runs.
  void GetAllRunDetails(TaeTextDataRunDetails& RunDetailList) const;
  TaeTextAttributesArray AttributeModificationRunArray(int32_t StartCharPos, int32_t Count);
  TaeTextDataRunDetails DetailedModificationRunArray(int32_t StartCharPos, int32_t Count);
  void CombineIdenticalAttribRuns();
  bool ClearMisspellings();
  void UpdateFNVHash(uint32_t& Hash) const;

  // Scaling.
  void ReScale(float ScaleAdjustment);
  void UnScale();
  void FixScaleFactor();
  void GetScaleMinMax(float& MinScale, float& MaxScale) const;
  float GetConsistentScaleFactor() const;
  void GetFontSizeDoubleMinMax(float& MinSize, float& MaxSize) const;
  void GetFontSizeIntMinMax(int32_t& Min, int32_t& Max) const;
  float GetMaxRealFontSize() const;

  // Auto-size.
  void SetAutoSizeFactor(float AutoSizeFactor, float BaseLine, int32_t TextStyle);
  void ClearAutoSizeFactor();
  bool CanReAutoSize(int32_t TemplateStyle) const;
  bool FontSizeBaseLineExists(float BaseLine, int32_t TemplateStyle) const;
  void GetFontSizeBaseLine(int32_t TextStyle, float& BaseLine, float& AutoAdjustFactor) const;
  bool AutoSizeFactorExists(float& AutoSizeFactor, float& BaseLine, int32_t& TextStyle) const;

  // Template styles and defaults.
  std::vector<int32_t> GetAttributesDefaultTemplateList();
  void SetDefaultParaAttributes(const TaeParagraphAttributes& SourceAttributes, int32_t TemplateStyle, void* Data);
  void SetDefaultTextAttributes(const TaeTextAttributes& SourceAttributes, int32_t TemplateStyle, void* Data);
  void SetDefaultAttributesForParagraph(TaeRawParagraph& Paragraph, const TaeParagraphAttributes& ParaAttributes,
                                        const TaeTextAttributes& TextAttributes, int32_t TemplateStyle, void* Data);

  // Tags and tokens.
  void SetSpanImmutable(int32_t CharPosFirst, int32_t Count, TaeTextRunImmutableType ImmutableType,
                        const std::u16string& TagGUID);
  void InsertImmutable(TaeTextRunImmutableType ImmutableType, const std::u16string& TagCaption,
                       const std::u16string& TagGUID, int32_t Index, int32_t& InsertLength, bool UseLeftAttribute,
                       const TaeTextAttributes* TextAttributes);
  void AppendImmutable(TaeTextRunImmutableType ImmutableType, const std::u16string& TagCaption,
                       const std::u16string& TagGUID, const TaeTextAttributes* TextAttributes);
  void ValidateImmutableTagSpans();
  bool PopulateTokenGUIDs(const std::u16string& ResourceID, const TaeOnTokenAdd& AddTokenDataCallBack);
  bool MergeTokens(const std::u16string& ResourceID, ThxTokenEditMode EditMode,
                   const TaeOnTokenMerge& TokenMergeCallBack);

 private:
  int32_t Resolve(int32_t listLevel, int32_t paraStyle, int32_t templateStyle, void* data);
  // DeleteText's work on the range it settled to whole characters.
  void DeleteTextLow(int32_t Index, int32_t Count, bool KeepEndOfParagraph);
  std::vector<std::unique_ptr<TaeRawParagraph>> FParagraphs;
  TaeSortedStringList FSpellIgnoreAllWords{true};
  int32_t FVersion = 2;
  bool FExternalFormattedTextSource = false;
};

// The caption wrapped in U+FFFC placeholders (each added only when missing).
std::u16string WrapTagCaption(const std::u16string& Caption);

}  // namespace zv
