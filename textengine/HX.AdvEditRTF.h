// The RTF dialect in which all formatted text is stored and exchanged: the
// lenient reader (ordinary RTF from other programs as far as its subset
// reaches) and the writer, which writes only what changes from run to run.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "HX.AdvEditAttributes.h"
#include "HX.AdvEditTextData.h"
#include "HX.AdvEditTextUtils.h"
#include "HX.Strings.h"

namespace zv {

class TaeRTFWriter;

// The writer's hooks on the attributes about to be written (the formatter's
// render hooks, with the formatter as sender, keep the plain names).
using TaeRTFWriterGetParagraphAttributesEvent =
    std::function<void(TaeRTFWriter& Sender, TaeRawParagraph& Paragraph, TaeParagraphAttributes& ParagraphAttributes)>;
using TaeRTFWriterGetRunAttributesEvent =
    std::function<void(TaeRTFWriter& Sender, TaeRawParagraph& Paragraph, TaeTextAttributes& RunAttributes)>;

// Paragraph margins are stored in twips converted at this fixed resolution,
// so that a text reads back the same on every machine.
constexpr int kRTFMarginPixelsPerInch = 96;

// The deepest nesting of groups the reader accepts; a deeper text raises an
// Exception (real documents nest a few dozen groups at most).
constexpr int kRTFMaxGroupDepth = 1000;

class TaeRTFFontTable {
 public:
  explicit TaeRTFFontTable(const std::u16string& InitDefFontName);
  std::u16string DefaultFontName;
  int32_t DefaultCharset = 0;
  int32_t CurrentIndex = 0;
  std::map<int32_t, std::u16string> FontNames;
  std::map<int32_t, int32_t> FontCharsets;
  std::u16string GetFontName(int32_t Index) const;
  int32_t GetFontCharset(int32_t Index) const;
  void ResetFontIndex(int32_t Index);
  void SetCurrentFontIndex(int32_t Index) { CurrentIndex = Index; }
  void SetCurrentFontName(const std::u16string& Name) { FontNames[CurrentIndex] = Name; }
  std::u16string GetCurrentFontName() const;
  void SetCurrentFontCharset(int32_t Charset) { FontCharsets[CurrentIndex] = Charset; }
};

class TaeRTFColorTable {
 public:
  explicit TaeRTFColorTable(TColor InitDefaultColor) { Colors.push_back(InitDefaultColor); }
  std::vector<TColor> Colors;
  void AddColor() { Colors.push_back(0); }
  void SetLastColorR(uint8_t Value);
  void SetLastColorG(uint8_t Value);
  void SetLastColorB(uint8_t Value);
  TColor GetColor(int32_t Index) const;
  int32_t ColorCount() const { return static_cast<int32_t>(Colors.size()); }
  // The writer's lookup: the index of the resolved RGB colour, appended when
  // new; clNone is the auto colour 0, which reads back as no colour.
  int32_t GetColorIndex(TColor Color);
};

uint32_t RTFCharsetToCodePage(int32_t Charset, uint32_t Default);

class TaeRTFParser {
 public:
  TaeRTFParser();
  ~TaeRTFParser();
  TaeRTFParser(const TaeRTFParser&) = delete;
  TaeRTFParser& operator=(const TaeRTFParser&) = delete;

  bool RTFToTextData(const std::u16string& RTF, TaeTextData* TextData,
                     const TaeTextAttributes* DefaultTextAttributes,
                     const TaeParagraphAttributes* DefaultParagraphAttributes);
  std::u16string TextDataToRTF(const TaeTextData& TextData);
  void RTFToStringList(const std::u16string& RTF, std::vector<std::u16string>& List);
  std::u16string RTFToPlainText(const std::u16string& RTF, bool SingleLine);
  bool RTFToWordList(const std::u16string& RTF, TaeSortedStringList& List, int32_t OrData);

  TaeRTFWriterGetRunAttributesEvent OnGetRunAttribtues;
  TaeRTFWriterGetParagraphAttributesEvent OnGetParagraphAttribtues;

  struct Impl;  // the compiled token expression and the code-page converters

 private:
  std::unique_ptr<Impl> FImpl;
  bool FLastAutoSizeInited = false;
  double FLastAutoSizeFactor = 0;
  double FLastAutoSizeBaseLine = 0;
  int32_t FLastAutoSizeTextStyle = 0;
};

class TaeRTFWriter {
 public:
  TaeRTFWriter();
  ~TaeRTFWriter();
  TaeRTFWriter(const TaeRTFWriter&) = delete;
  TaeRTFWriter& operator=(const TaeRTFWriter&) = delete;

  void AddTextData(const TaeTextData& TextData);
  void AddTextData(const TaeTextData& TextData, int32_t TextPosFirst, int32_t TextPosLast, bool EndWithSpace);
  void AddParagraph(TaeRawParagraph& RawParagraph);
  void AddParagraph(TaeRawParagraph& RawParagraph, int32_t StartPos, int32_t Count);
  void AddParagraphAuto(TaeRawParagraph& RawParagraph, int32_t StartPos, int32_t Count, bool EndWithSpace);
  std::u16string RTF();

  TaeSortedStringList& SpellIgnoreAllWords() { return FSpellIgnoreAllWords; }
  TaeRTFWriterGetRunAttributesEvent OnGetRunAttribtues;
  TaeRTFWriterGetParagraphAttributesEvent OnGetParagraphAttribtues;

 private:
  void WriteParagraphRange(TaeRawParagraph& Paragraph, int32_t StartPos, int32_t Count, bool Open, bool Close,
                           bool TrailingSpace);
  void WriteParagraphWords(TaeRawParagraph& Paragraph);
  void WriteCharacter(TaeRawParagraph& Paragraph, const TaeTextRunAttributes& Run, char16_t C);
  void WriteAttributes(const TaeTextAttributes& N, TaeTextAttributeVars Set);
  const TaeTextAttributes* AttributesToWrite(TaeRawParagraph& Paragraph, const TaeTextRunAttributes& Run);
  void Word(const char* word);
  void Word(const char* word, int64_t value);
  void Group(const char* word, const std::u16string& value);
  void Raw(const std::u16string& text) { RTFContent += text; }
  void Raw(const char* text);
  int32_t FontIndex(const std::u16string& Font);

  TaeRTFColorTable ColorTable{static_cast<TColor>(-1)};
  std::vector<std::u16string> FontList;
  std::u16string RTFContent;
  const std::u16string ImmutableTagNone;
  TaeSortedStringList FSpellIgnoreAllWords{true};
  std::map<uint32_t, std::unique_ptr<TaeTextAttributes>> FAttributes;
  bool FLastDelim = false;
  bool FLastAutoSizeInited = false;
  double FLastAutoSizeFactor = 0;
  double FLastAutoSizeBaseLine = 0;
  int32_t FLastAutoSizeTextStyle = 0;
  // Per paragraph range: the attributes written last and the open tags.
  const TaeTextAttributes* FPrevious = nullptr;
  std::vector<std::u16string> FTagStack;
};

std::u16string EscapeRTFText(const std::u16string& Text);
std::u16string EncodeRTFUnicode(const std::u16string& Text);
std::u16string PlainTextToRTF(const std::u16string& Text);
// The default locale's number format with "." as decimal separator.
TFormatSettings GetRTFFloatFormatSettings();
// The shortest text that reads back as the same float ("24.5", "0.1", "1").
std::u16string RTFFloatText(double Value);

}  // namespace zv
