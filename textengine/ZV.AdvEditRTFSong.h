// Song lyrics as one rich text. A song (or a scripture or other text item)
// keeps its whole lyrics as one text in the program's RTF dialect, while each
// slide shows only its own part. TaeRTFSong holds the lyrics as one text
// data, finds where each slide begins, marks the separator paragraph between
// two slides (SlideMarker), gives every paragraph its template text style,
// and copies single slides out of the text or appends slide texts to it.
// The song builders, the outline editor, the database conversion and the
// old schedule reader all make their song slides and song RTF through it.
//
// Guarantees:
// - After IndexSlides (run by every load) the text is of version 2: every
//   pair of neighbouring slides is parted by exactly one marked separator,
//   which belongs to no slide, and an old text saved again carries them.
// - A slide's range leaves out the separator after it and trailing blank
//   paragraphs, but always keeps the slide's first paragraph.
// - Not thread-safe: one owner uses it at a time.
//
// Two answers come from higher layers, which register them at start-up:
// whether a template style is one of the flagged styles of the model's
// style table (RegisterRTFSongTemplateStyleFlags), and whether a text is a
// song section label (RegisterRTFSongLabelTest). Indexing that needs one of
// them with nothing registered raises EaeRTFSongServiceMissing naming the
// registration.
//
// On Linux there is no keyboard-layout locale; GetKeyboardCodePage answers
// for the user's locale.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HX.AdvEditTextData.h"
#include "HX.SysUtils.h"

namespace zv {

// The presentation model's item kinds; the full enumeration is the model's.
// Only the fixed ordinals of songs and scripture matter here.
enum ThxPresentationType : uint8_t;

class EaeRTFSongServiceMissing : public Exception {
 public:
  using Exception::Exception;
};

// True for the template styles that the style table flags (never a list
// item): a paragraph in one counts as plain.
using TaeTemplateStyleFlagTest = std::function<bool(int32_t TemplateStyle)>;
void RegisterRTFSongTemplateStyleFlags(TaeTemplateStyleFlagTest Test);
// True when the text is a song section label ("Verse 1", "Chorus").
using TaeSongLabelTest = std::function<bool(const std::u16string& Text, bool AllowGeneric)>;
void RegisterRTFSongLabelTest(TaeSongLabelTest Test);

class TaeRTFSong {
 public:
  TaeRTFSong();
  ~TaeRTFSong();
  TaeRTFSong(const TaeRTFSong&) = delete;
  TaeRTFSong& operator=(const TaeRTFSong&) = delete;

  void Clear();

  std::u16string RTF() const;
  std::u16string GetRTF() const { return RTF(); }
  // Clears, loads the RTF and indexes the slides.
  void SetRTF(const std::u16string& Value);
  std::u16string Text() const;
  std::u16string GetText() const { return Text(); }
  // Clears, loads plain text as an externally formatted source (slides
  // parted by blank lines) and indexes the slides.
  void SetText(const std::u16string& Value);

  // Rebuilds the slide index, the separators and the paragraph styles.
  void IndexSlides();

  int32_t SlideCount() const { return static_cast<int32_t>(FSlideParaIndex.size()); }
  int32_t GetSlideCount() const { return SlideCount(); }
  // Raises EArgumentOutOfRangeException for a slide beyond the slides.
  void GetSlideParagraphRange(int32_t SlideIndex, int32_t& ParaStart, int32_t& ParaCount) const;
  // Empties the target and copies the slide's paragraphs into it (none for
  // a slide beyond the slides).
  void SlideToTextData(int32_t SlideIndex, TaeTextData& TextDataTarget) const;
  // Empties the list and adds each paragraph's text (without its
  // separator) of the slide.
  void SlideToPlainStringList(int32_t SlideIndex, std::vector<std::u16string>& StringListTarget) const;
  // Those lines, each followed by CR LF; empty beyond the slides.
  std::u16string GetSlidePlainText(int32_t SlideIndex) const;
  std::u16string SlidePlainText(int32_t SlideIndex) const { return GetSlidePlainText(SlideIndex); }
  // A new paragraph holding Reference in template style RefStyle in front
  // of the slide; nothing beyond the slides.
  void AddReference(int32_t SlideIndex, const std::u16string& Reference, int32_t RefStyle);
  // Appends the source's paragraphs as a new slide, after a separator when
  // the text is not empty.
  void AppendTextData(const TaeTextData& TextDataSource);

  TaeTextData& TextData() { return *FTextData; }
  const TaeTextData& TextData() const { return *FTextData; }
  ThxPresentationType PresentationType() const { return FPresentationType; }
  void SetPresentationType(ThxPresentationType Value) { FPresentationType = Value; }

  // The title and body template styles of a presentation type's slides.
  static int32_t TitleStyleFor(ThxPresentationType Type);
  static int32_t BodyStyleFor(ThxPresentationType Type);

  // The Windows ANSI code page of the user's locale's language; the
  // system's ANSI code page when the locale names none.
  static int32_t GetKeyboardCodePage();

 private:
  bool IsPlain(const TaeRawParagraph& Paragraph) const;
  // A new empty marked paragraph at Index with the attributes of the one
  // before it.
  void InsertSeparator(int32_t Index);
  void ApplySlideStyles();

  std::unique_ptr<TaeTextData> FTextData;
  std::vector<int32_t> FSlideParaIndex;
  ThxPresentationType FPresentationType;
};

// The code page of a locale's language (a POSIX or ICU language code such
// as "ru" or "zh_TW"); 0 when the table has none.
int32_t AnsiCodePageOfLanguage(const std::u16string& Language, const std::u16string& Country);

}  // namespace zv
