// Song lyrics as one rich text: slide index, separators and styles.
#include "ZV.AdvEditRTFSong.h"

#include <utility>

#include "HX.CodePages.h"
#include "HX.Locale.h"

namespace zv {

namespace {

// Ordinals of the model's ThxPresentationType, which never change.
constexpr ThxPresentationType kSongType = static_cast<ThxPresentationType>(6);
constexpr ThxPresentationType kScriptureType = static_cast<ThxPresentationType>(7);

TaeTemplateStyleFlagTest& StyleFlagTest() {
  static TaeTemplateStyleFlagTest test;
  return test;
}

// A function-local static is built on first use, so a registration made while other files' statics
// are still being set up finds it ready.
TaeSongLabelTest& LabelTest() {
  static TaeSongLabelTest test;
  return test;
}

// Throws until a style test is registered. IsPlain gets here only for a paragraph whose list level
// is not -1, so a text without list paragraphs never needs the test.
bool IsFlaggedStyle(int32_t Style) {
  const TaeTemplateStyleFlagTest& test = StyleFlagTest();
  if (!test)
    throw EaeRTFSongServiceMissing(
        "song lyrics need the template style table: register it with zv::RegisterRTFSongTemplateStyleFlags");
  return test(Style);
}

bool IsLabel(const std::u16string& Text) {
  const TaeSongLabelTest& test = LabelTest();
  if (!test)
    throw EaeRTFSongServiceMissing(
        "song lyrics need the song label test: register it with zv::RegisterRTFSongLabelTest");
  return test(Text, true);
}

// The paragraph's text without objects and without its separator.
std::u16string LineOf(const TaeRawParagraph& Paragraph) {
  // Works on a copy, so dropping the separator leaves the paragraph itself unchanged.
  std::u16string text = Paragraph.TextNoObjs();
  if (!text.empty() && text.back() == kParaSeparator) text.pop_back();
  return text;
}

}  // namespace

void RegisterRTFSongTemplateStyleFlags(TaeTemplateStyleFlagTest Test) { StyleFlagTest() = std::move(Test); }
void RegisterRTFSongLabelTest(TaeSongLabelTest Test) { LabelTest() = std::move(Test); }

TaeRTFSong::TaeRTFSong() : FTextData(std::make_unique<TaeTextData>()), FPresentationType(kSongType) {}

TaeRTFSong::~TaeRTFSong() = default;

// The index holds paragraph numbers into the text, so the two are emptied together.
void TaeRTFSong::Clear() {
  FTextData->Clear();
  FSlideParaIndex.clear();
}

std::u16string TaeRTFSong::RTF() const { return FTextData->RTF(); }

// Loading can change the text: IndexSlides may add separator paragraphs and fill in styles, so
// RTF() need not give back exactly this value.
void TaeRTFSong::SetRTF(const std::u16string& Value) {
  Clear();
  FTextData->SetRTF(Value);
  IndexSlides();
}

std::u16string TaeRTFSong::Text() const { return FTextData->Text(); }

void TaeRTFSong::SetText(const std::u16string& Value) {
  Clear();
  FTextData->SetText(Value);
  IndexSlides();
}

int32_t TaeRTFSong::TitleStyleFor(ThxPresentationType Type) {
  if (Type == kSongType) return 102;
  if (Type == kScriptureType) return 202;
  return 300;
}

int32_t TaeRTFSong::BodyStyleFor(ThxPresentationType Type) {
  if (Type == kSongType) return 101;
  if (Type == kScriptureType) return 201;
  return 302;
}

// A paragraph is plain when it is outside any list (level -1) or when its style is flagged,
// whatever its list level. ApplySlideStyles later sets the level of the flagged ones to -1 too.
bool TaeRTFSong::IsPlain(const TaeRawParagraph& Paragraph) const {
  const TaeParagraphAttributes& attributes = Paragraph.ReadParagraphAttributes();
  return attributes.ListLevel() == -1 || IsFlaggedStyle(attributes.TemplateStyle());
}

// The new paragraph takes position Index and pushes the one there down by one. An Index equal to
// the paragraph count appends.
void TaeRTFSong::InsertSeparator(int32_t Index) {
  TaeRawParagraph* separator = FTextData->NewParagraph(Index, TaeNewParagraphUseAttribute::paPrior);
  separator->ParagraphAttributes().SetSlideMarker(true);
}

// Rebuilds the list of first paragraphs, one per slide. Paragraph 0 always starts a slide, and
// just before every later start stands a paragraph with the slide marker, which
// GetSlideParagraphRange counts on.
void TaeRTFSong::IndexSlides() {
  FSlideParaIndex.clear();
  TaeTextData& text = *FTextData;
  if (text.ParagraphCount() == 0) return;
  // From version 2 on, slides are parted by markers; in older texts a blank paragraph followed by
  // a filled one parts them.
  const bool marked = text.Version() >= 2;
  FSlideParaIndex.push_back(0);
  for (int32_t i = 1; i < text.ParagraphCount(); ++i) {
    TaeRawParagraph& prior = text.Paragraph(i - 1);
    const TaeRawParagraph& current = text.Paragraph(i);
    // A plain paragraph right after a list paragraph starts a slide in both kinds of text, even
    // with no blank line or marker between them.
    const bool listEnds = IsPlain(current) && !IsPlain(prior);
    bool starts;
    if (marked) {
      starts = listEnds ||
               (prior.ReadParagraphAttributes().SlideMarker() && !current.ReadParagraphAttributes().SlideMarker());
    } else {
      starts = listEnds || (prior.EmptyParagraphOrOnlySpaces() && !current.EmptyParagraphOrOnlySpaces());
    }
    if (!starts) continue;
    if (prior.ReadParagraphAttributes().SlideMarker()) {
      // Already parted.
    } else if (!marked && prior.EmptyParagraphOrOnlySpaces()) {
      // The blank line itself becomes the separator. With lyrics at 0 and 1, blanks at 2 and 3 and
      // lyrics at 4, paragraph 3 gets the marker and the index becomes 0, 4; the blank at 2 is
      // trimmed when the range of slide 0 is read.
      prior.ParagraphAttributes().SetSlideMarker(true);
    } else {
      InsertSeparator(i);
      // The current paragraph has moved down by one, so i must follow it. For a list ending at i =
      // 3, the separator takes 3 and the slide starts at 4.
      ++i;
    }
    FSlideParaIndex.push_back(i);
  }
  // The next IndexSlides then goes by markers, so a blank line added inside a slide no longer
  // splits it.
  text.SetVersion(2);
  // Needs the finished index, because it walks the text slide by slide and looks at each slide's
  // first paragraph.
  ApplySlideStyles();
}

void TaeRTFSong::ApplySlideStyles() {
  const int32_t titleStyle = TitleStyleFor(FPresentationType);
  const int32_t bodyStyle = BodyStyleFor(FPresentationType);
  for (int32_t slide = 0; slide < SlideCount(); ++slide) {
    int32_t start = 0, count = 0;
    GetSlideParagraphRange(slide, start, count);
    for (int32_t p = start; p < start + count; ++p) {
      TaeRawParagraph& paragraph = FTextData->Paragraph(p);
      const bool plain = IsPlain(paragraph);
      if (plain) paragraph.ParagraphAttributes().SetListLevel(-1);
      // Only style 0 counts as unset; a style the text already carries is kept.
      if (paragraph.ReadParagraphAttributes().TemplateStyle() != 0) continue;
      // The label test runs only for the first paragraph of a song slide, and only if that
      // paragraph is not plain.
      const bool title =
          plain || (p == start && FPresentationType == kSongType && IsLabel(paragraph.TextNoObjs()));
      paragraph.SetTemplateStyleNo(title ? titleStyle : bodyStyle);
    }
  }
}

// Throws for a bad index, so the callers below check it first and return an empty result instead.
void TaeRTFSong::GetSlideParagraphRange(int32_t SlideIndex, int32_t& ParaStart, int32_t& ParaCount) const {
  if (SlideIndex < 0 || SlideIndex >= SlideCount()) throw EArgumentOutOfRangeException();
  ParaStart = FSlideParaIndex[size_t(SlideIndex)];
  // The extra 1 leaves out the separator before the next slide: starts 0 and 4 give slide 0 three
  // paragraphs, 0 to 2. The last slide runs to the end of the text. Blank paragraphs at the end
  // are then dropped, but a slide of blanks keeps one.
  if (SlideIndex + 1 < SlideCount())
    ParaCount = FSlideParaIndex[size_t(SlideIndex) + 1] - ParaStart - 1;
  else
    ParaCount = FTextData->ParagraphCount() - ParaStart;
  while (ParaCount > 1 && FTextData->Paragraph(ParaStart + ParaCount - 1).EmptyParagraphOrOnlySpaces()) --ParaCount;
}

void TaeRTFSong::SlideToTextData(int32_t SlideIndex, TaeTextData& TextDataTarget) const {
  TextDataTarget.Clear();
  if (SlideIndex < 0 || SlideIndex >= SlideCount()) return;
  int32_t start = 0, count = 0;
  GetSlideParagraphRange(SlideIndex, start, count);
  for (int32_t p = start; p < start + count; ++p) TextDataTarget.AppendCopyOfParagraph(FTextData->Paragraph(p));
}

void TaeRTFSong::SlideToPlainStringList(int32_t SlideIndex, std::vector<std::u16string>& StringListTarget) const {
  StringListTarget.clear();
  if (SlideIndex < 0 || SlideIndex >= SlideCount()) return;
  int32_t start = 0, count = 0;
  GetSlideParagraphRange(SlideIndex, start, count);
  for (int32_t p = start; p < start + count; ++p) StringListTarget.push_back(LineOf(FTextData->Paragraph(p)));
}

// Every line ends with CR LF, the last one included; a bad index gives an empty text.
std::u16string TaeRTFSong::GetSlidePlainText(int32_t SlideIndex) const {
  std::vector<std::u16string> lines;
  SlideToPlainStringList(SlideIndex, lines);
  std::u16string text;
  for (const std::u16string& line : lines) text += line + u"\r\n";
  return text;
}

void TaeRTFSong::AddReference(int32_t SlideIndex, const std::u16string& Reference, int32_t RefStyle) {
  if (SlideIndex < 0 || SlideIndex >= SlideCount()) return;
  const int32_t start = FSlideParaIndex[size_t(SlideIndex)];
  TaeRawParagraph* reference = FTextData->NewParagraph(start, TaeNewParagraphUseAttribute::paNext);
  // With a marker the reference would count as a separator, and the slide would start after it.
  reference->ParagraphAttributes().SetSlideMarker(false);
  reference->AppendText(Reference, nullptr, true);
  // Set before indexing, since ApplySlideStyles would give a paragraph still at style 0 a title or
  // body style.
  reference->SetTemplateStyleNo(RefStyle);
  // The added paragraph shifts every later slide down by one, so the old starts no longer hold.
  IndexSlides();
}

// Adds the whole source as a single slide and updates the index by hand. IndexSlides does not run,
// so the styles are not filled in here.
void TaeRTFSong::AppendTextData(const TaeTextData& TextDataSource) {
  TaeTextData& text = *FTextData;
  if (text.ParagraphCount() > 0) {
    // A text's last paragraph may end without its separator; inner ones
    // never do.
    text.Paragraph(text.ParagraphCount() - 1).FixParaSeparator();
    // With 5 paragraphs present, the separator becomes number 5 and the new slide starts at 6; in
    // an empty text it starts at 0 with no separator.
    InsertSeparator(text.ParagraphCount());
  }
  // The slide begins after its separator, with the first appended paragraph.
  FSlideParaIndex.push_back(text.ParagraphCount());
  text.AppendParagraphCopies(TextDataSource);
}

int32_t AnsiCodePageOfLanguage(const std::u16string& Language, const std::u16string& Country) {
  struct Row {
    const char16_t* Language;
    int32_t CodePage;
  };
  static const Row kRows[] = {
      {u"ru", 1251}, {u"uk", 1251}, {u"be", 1251}, {u"bg", 1251}, {u"mk", 1251}, {u"sr", 1251}, {u"kk", 1251},
      {u"ky", 1251}, {u"tt", 1251}, {u"mn", 1251}, {u"pl", 1250}, {u"cs", 1250}, {u"sk", 1250}, {u"hu", 1250},
      {u"ro", 1250}, {u"hr", 1250}, {u"sl", 1250}, {u"bs", 1250}, {u"sq", 1250}, {u"el", 1253}, {u"tr", 1254},
      {u"az", 1254}, {u"uz", 1254}, {u"he", 1255}, {u"yi", 1255}, {u"ar", 1256}, {u"fa", 1256}, {u"ur", 1256},
      {u"et", 1257}, {u"lv", 1257}, {u"lt", 1257}, {u"vi", 1258}, {u"th", 874},  {u"ja", 932},  {u"ko", 949},
      {u"en", 1252}, {u"de", 1252}, {u"fr", 1252}, {u"es", 1252}, {u"it", 1252}, {u"pt", 1252}, {u"nl", 1252},
      {u"da", 1252}, {u"sv", 1252}, {u"nb", 1252}, {u"nn", 1252}, {u"no", 1252}, {u"fi", 1252}, {u"is", 1252},
      {u"ca", 1252}, {u"eu", 1252}, {u"gl", 1252}, {u"af", 1252}, {u"id", 1252}, {u"ms", 1252}, {u"sw", 1252},
  };
  // Chinese is the one language here whose code page depends on the country; any other country, or
  // none, gives 936.
  if (Language == u"zh") return Country == u"TW" || Country == u"HK" || Country == u"MO" ? 950 : 936;
  for (const Row& row : kRows)
    if (Language == row.Language) return row.CodePage;
  // Zero means the language is not in the table; GetKeyboardCodePage then falls back to the system
  // code page.
  return 0;
}

int32_t TaeRTFSong::GetKeyboardCodePage() {
  const ThxLocaleDetails details = ParseICULocaleID(Locale()->DefaultUserLocale());
  const int32_t codePage = AnsiCodePageOfLanguage(details.Language, details.Country);
  return codePage != 0 ? codePage : kSystemAnsiCodePage;
}

}  // namespace zv
