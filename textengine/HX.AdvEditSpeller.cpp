/*
 * Walks a document's text for the spell engine and turns the user's choices in a suggestion menu
 * into edits. A parser wrapper owns one text cursor, and the speller hands the engine that
 * cursor's length and character lookups, then stores the position the engine returns. A dialog
 * check takes the cursor out of its wrapper, which ends that wrapper's use. The engine also
 * remembers the previous word, shared by every pass of a speller, so starting or moving a pass
 * through the speller resets it. The menu must be initialised for a marked word before one of its
 * items is executed.
 */
#include "HX.AdvEditSpeller.h"

#include <cmath>

#include "HX.AdvEditFormat.h"
#include "HX.AdvEditInputManager.h"
#include "HX.AdvEditTextData.h"
#include "HX.SysUtils.h"

namespace zv {

// Text cursor.

TaeSpellControlParser::TaeSpellControlParser(TaeInputManager& InputManager) : FInputManager(InputManager) {}

// Runs work between OnLock and OnUnLock and passes its result on. The unlock sits in a destructor,
// so it happens after the result is computed and also when work throws. If OnLock itself throws,
// the guard was never built and OnUnLock is not called.
template <typename F>
auto TaeSpellControlParser::Locked(F work) {
  struct Guard {
    TaeSpellControlParser& p;
    explicit Guard(TaeSpellControlParser& parser) : p(parser) {
      if (p.OnLock) p.OnLock();
    }
    ~Guard() {
      if (p.OnUnLock) p.OnUnLock();
    }
  } guard(*this);
  return work();
}

// Takes no lock itself; MoveNext wraps the call in Locked.
int32_t TaeSpellControlParser::TextLength() {
  auto* data = FInputManager.TextData();
  return data ? data->TextLength() : 0;
}

char16_t TaeSpellControlParser::CharAt(int32_t Pos) {
  return Locked([&]() -> char16_t {
    auto* data = FInputManager.TextData();
    // The range test comes first, so the queries below get only positions inside the text. The 0
    // returned here ends a word for the engine in the same way as an excluded character does.
    if (!data || Pos < 1 || Pos > data->TextLength()) return 0;
    if (!FInputManager.PositionIsEditable(Pos) || FInputManager.PositionIsSuperSubNumber(Pos)) return 0;
    if (auto* formatter = FInputManager.TextFormatter()) {
      const int32_t paragraph = data->GetParagraphAtCharIndex(Pos);
      if (paragraph >= 0 && paragraph < data->ParagraphCount() &&
          formatter->ShouldExcludeParagraphFromSpellCheck(data->Paragraph(paragraph)))
        return 0;
    }
    return data->GetCharAtIndex(Pos);
  });
}

char16_t TaeSpellControlParser::GetChar() { return CharAt(FParsePos); }

std::u16string TaeSpellControlParser::GetLine() {
  return Locked([&]() -> std::u16string {
    auto* data = FInputManager.TextData();
    if (!data) return {};
    const int32_t paragraph = data->GetParagraphAtCharIndex(FParsePos);
    if (paragraph < 0 || paragraph >= data->ParagraphCount()) return {};
    return data->Paragraph(paragraph).Text();
  });
}

bool TaeSpellControlParser::MoveNext() {
  // An end of -1 means the pass runs to the end of the text, whose length is asked again at each
  // step.
  const int32_t end = FParsePosEnd == -1 ? Locked([&] { return TextLength(); }) : FParsePosEnd;
  // Compared before the step, while the step is taken either way. With an end of 5, a call at 4
  // returns true and leaves 5; a call at 5 returns false and leaves 6.
  const bool more = FParsePos < end;
  ++FParsePos;
  return more;
}

// Can step from 1 to 0, one place before the text, where CharAt gives 0. The next call then
// returns false and stays there.
bool TaeSpellControlParser::MovePrevious() {
  if (FParsePos <= 0) return false;
  --FParsePos;
  return true;
}

void TaeSpellControlParser::SetPosition(int32_t XPos, int32_t YPos, TPositionType PosType) {
  auto* data = FInputManager.TextData();
  if (!data) return;
  // The column is 0-based and the index within a paragraph 1-based, so column 0 asks for index 1.
  const int32_t index = data->GetCharIndex(YPos, XPos + 1);
  (PosType == ptCurrent ? FParsePos : FParsePosEnd) = index;
}

// The reverse of the conversion in SetPosition. Both results are 0 when there is no text data, so
// callers never read unset values.
void TaeSpellControlParser::PlaceOf(int32_t Pos, int32_t& XPos, int32_t& YPos) {
  auto* data = FInputManager.TextData();
  YPos = data ? data->GetParagraphAtCharIndex(Pos) : 0;
  XPos = data ? data->GetIndexInParagraph(Pos) - 1 : 0;
}

void TaeSpellControlParser::GetPosition(int32_t& XPos, int32_t& YPos) {
  Locked([&] {
    PlaceOf(FParsePos, XPos, YPos);
    return 0;
  });
}

void TaeSpellControlParser::GetCursorPosition(int32_t& XPos, int32_t& YPos) {
  Locked([&] {
    if (FInputManager.CaretValid())
      PlaceOf(FInputManager.CaretTextPos().TextDataCharIndex(), XPos, YPos);
    else
      PlaceOf(FParsePos, XPos, YPos);
    return 0;
  });
}

void TaeSpellControlParser::GetSelectionPosition(int32_t& XPosStart, int32_t& YPosStart, int32_t& XPosEnd,
                                                 int32_t& YPosEnd) {
  Locked([&] {
    int32_t start = 0, length = 0;
    FInputManager.GetSelection(start, length);
    PlaceOf(start, XPosStart, YPosStart);
    // The end is the place just after the last selected character: a start of 5 with a length of 3
    // gives position 8.
    PlaceOf(start + length, XPosEnd, YPosEnd);
    return 0;
  });
}

namespace {

// Each edge is rounded on its own, halves away from zero, so the size can change: edges 0.4 and
// 2.6, 2.2 apart, become 0 and 3.
TRect Rounded(const ThxRectF& r) {
  return TRect{static_cast<int32_t>(std::lround(r.Left)), static_cast<int32_t>(std::lround(r.Top)),
               static_cast<int32_t>(std::lround(r.Right)), static_cast<int32_t>(std::lround(r.Bottom))};
}

}  // namespace

void TaeSpellControlParser::GetControlScreenPosition(TRect& ControlPosition) {
  Locked([&] {
    ThxRectF bounds;
    FInputManager.GetScreenEditorBoundingRect(bounds);
    ControlPosition = Rounded(bounds);
    return 0;
  });
}

void TaeSpellControlParser::GetSelectionScreenPosition(TRect& SelectionPosition) {
  Locked([&] {
    ThxRectF bounds;
    FInputManager.GetScreenSelectionRect(bounds);
    SelectionPosition = Rounded(bounds);
    return 0;
  });
}

// Expects the pass to stand just after the word. At position 8 with a length of 3, the selection
// starts at 5.
void TaeSpellControlParser::SelectWord(int32_t Length) { FInputManager.SetSelection(FParsePos - Length, Length); }

void TaeSpellControlParser::ReplaceWord(const std::u16string& Replacement) {
  Locked([&] {
    FInputManager.InsertText(false, Replacement, false);
    FParsePos += static_cast<int32_t>(Replacement.size());
    return 0;
  });
}

void TaeSpellControlParser::IgnoreWord() {
  Locked([&] {
    // The pass resumes from wherever the caret is, not from its own earlier position.
    FParsePos = FInputManager.CaretTextPos().TextDataCharIndex();
    return 0;
  });
}

void TaeSpellControlParser::CenterSelection() {
  Locked([&] {
    FInputManager.CenterCaretLineForSpellcheck();
    return 0;
  });
}

void TaeSpellControlParser::SetCharPosition(int32_t CharPos) {
  auto* data = FInputManager.TextData();
  if (!data) return;
  // The 0-based position becomes 1-based for the lookups: 7 is looked up as 8. The 1 taken off the
  // column below is added back by SetPosition.
  const int32_t paragraph = data->GetParagraphAtCharIndex(CharPos + 1);
  SetPosition(data->GetIndexInParagraph(CharPos + 1) - 1, paragraph, ptCurrent);
}

// Parser wrapper.

TaeSpellControlParser& TaeSpellParserWrap::Parser() {
  if (!FParser) throw Exception("This parser is no longer valid.");
  return *FParser;
}

std::unique_ptr<TaeSpellControlParser> TaeSpellParserWrap::TakeParser() {
  // Called only for its exception: without it, a second take would hand out a null pointer.
  Parser();
  return std::move(FParser);
}

namespace {

// A parser of another class and one whose cursor was taken raise the same message, so callers need
// no null check.
TaeSpellControlParser& ParserOf(IaeSpellerParser& Parser) {
  auto* wrap = dynamic_cast<TaeSpellParserWrap*>(&Parser);
  if (!wrap) throw Exception("This parser is no longer valid.");
  return wrap->Parser();
}

}  // namespace

// Speller.

bool TaeSpellWrap::ShowConfigDialog() {
  // The handler is static and so shared by all spellers. The result is true even when none is
  // registered.
  if (ConfigDialog) ConfigDialog(*FEngine);
  return true;
}

// The cursor keeps a reference to the input manager, which must therefore outlive the parser.
IaeSpellerParserPtr TaeSpellWrap::ParsingEngine_New(TaeInputManager& InputManager) {
  return std::make_shared<TaeSpellParserWrap>(std::make_unique<TaeSpellControlParser>(InputManager));
}

void TaeSpellWrap::ParsingEngine_InitializeForLiveSpelling(IaeSpellerParser& Parser) {
  auto& parser = ParserOf(Parser);
  parser.SetParseTextDataPos(1);
  // Without the reset, the first word of this pass could be compared with the last word of an
  // earlier one and be taken for a repeat.
  FEngine->ResetPass();
}

std::u16string TaeSpellWrap::ParsingEngine_NextSuspectWord(IaeSpellerParser& Parser, int32_t& Position) {
  auto& parser = ParserOf(Parser);
  // The lambdas refer to local variables, so the source is valid only during this call.
  TaeSpellTextSource source{
      [&] { return parser.ParsePosEnd() == -1 ? parser.TextLength() : parser.ParsePosEnd(); },
      [&](int32_t pos) { return parser.CharAt(pos); }};
  int32_t pos = parser.ParseTextDataPos();
  std::u16string word = FEngine->NextSuspectWord(source, pos, Position);
  // Storing the advanced position lets the next call continue where this one stopped.
  parser.SetParseTextDataPos(pos);
  return word;
}

void TaeSpellWrap::ParsingEngine_SetPosition(IaeSpellerParser& Parser, int32_t NewPosition) {
  ParserOf(Parser).SetCharPosition(NewPosition);
  FEngine->ResetPass();
}

void TaeSpellWrap::CheckParserDlg(IaeSpellerParser& Parser) {
  auto* wrap = dynamic_cast<TaeSpellParserWrap*>(&Parser);
  if (!wrap) throw Exception("This parser is no longer valid.");
  // Taken before FChecking is set, so a parser that is no longer valid raises without leaving the
  // flag on. The wrapper is empty from here on, even when no dialog is registered.
  auto parser = wrap->TakeParser();
  FChecking = true;
  try {
    if (DialogCheck) DialogCheck(*FEngine, std::move(parser));
  } catch (...) {
    // Cleared on this path too; otherwise Checking would stay true after a failed dialog.
    FChecking = false;
    throw;
  }
  FChecking = false;
}

void TaeSpellWrap::AddWord(const std::u16string& NewWord) {
  // Only the active custom dictionary receives the word. A refused or already listed word passes
  // silently, as the result of Add is dropped.
  if (auto* custom = FEngine->CustomDictionary()) custom->Add(NewWord);
}

bool TaeSpellWrap::IsAddedWord(const std::u16string& Text) {
  auto* custom = FEngine->CustomDictionary();
  if (!custom) return false;
  // The text is tried as given first, so an entry such as "etc." is found with its full stop;
  // "(hello)" is then found as "hello".
  return custom->IsAdded(Text) || custom->IsAdded(TrimSpellPunctuation(Text));
}

void TaeSpellWrap::RemoveAddedWord(const std::u16string& Text) {
  auto* custom = FEngine->CustomDictionary();
  if (!custom) return;
  // Same order as in IsAddedWord, and only one entry goes: with "etc." and "etc" both listed,
  // "etc." removes just the first.
  if (custom->IsAdded(Text))
    custom->Remove(Text);
  else
    custom->Remove(TrimSpellPunctuation(Text));
}

void TaeSpellWrap::Suggest(const std::u16string& Text, std::vector<std::u16string>& Suggestions) {
  Suggestions = FEngine->Suggest(Text);
}

// Making a speller.

void ConfigureSpeller(TaeSpellEngine& Engine, const std::string& SharedDictionaryFolder,
                      const std::string& UserSpellingFolder, const std::string& ProgramFolder) {
  Engine.ConfigFileName = UserSpellingFolder + "spelling.cfg";
  Engine.SetLearningFile(UserSpellingFolder + "learning.adl");
  // The folders must be set before LoadConfig, which opens the dictionaries. Their order decides
  // which copy of a dictionary is used when several folders hold it.
  Engine.DictionaryFolders = {UserSpellingFolder};
  if (SharedDictionaryFolder != UserSpellingFolder) Engine.DictionaryFolders.push_back(SharedDictionaryFolder);
  Engine.DictionaryFolders.push_back(ProgramFolder);
  Engine.LoadConfig();
  // Done after loading, since the file can bring these bits back: a stored 685 contains soHTML
  // (128) and becomes 557.
  Engine.Options &= ~kSpellOptionsSwitchedOff;
}

IaeSpellerPtr CreateSpeller(const std::string& SharedDictionaryFolder, const std::string& UserSpellingFolder,
                            const std::string& ProgramFolder) {
  auto engine = std::make_shared<TaeSpellEngine>();
  ConfigureSpeller(*engine, SharedDictionaryFolder, UserSpellingFolder, ProgramFolder);
  return std::make_shared<TaeSpellWrap>(std::move(engine));
}

// The reference stays valid as long as something holds the engine; the speller itself does so for
// its lifetime.
TaeSpellEngine& GetSpellEngine(IaeSpeller& Speller) {
  auto* wrap = dynamic_cast<TaeSpellWrap*>(&Speller);
  if (!wrap) throw Exception("This speller does not support Addict dialog-based spell check.");
  return wrap->Engine();
}

// Suggestion menu.

void TaeLiveSpellPopupMenu::InitSpellMenu(TaeInputManager& InputManager, IaeSpeller& Speller,
                                          int32_t MisspelledWordIndex) {
  // The manager and the speller are kept as plain pointers and not owned, so both must still exist
  // when Execute runs.
  FInputManager = &InputManager;
  FMisspelledWordIndex = MisspelledWordIndex;
  FMisspelledWord = InputManager.GetMisspelledWord(MisspelledWordIndex);
  FSpeller = &Speller;
  FSpellerSuggestions.clear();
  FItems.clear();
  Speller.Suggest(FMisspelledWord, FSpellerSuggestions);
  // With 15 suggestions, 11 items are shown, tagged 0 to 10. The tag indexes FSpellerSuggestions,
  // so that list must stay unchanged until Execute.
  const int32_t shown = std::min<int32_t>(static_cast<int32_t>(FSpellerSuggestions.size()), kMaxSuggestions);
  for (int32_t i = 0; i < shown; ++i) FItems.push_back({FSpellerSuggestions[i], TItemKind::Suggestion, true, i});
  if (shown == 0) FItems.push_back({u"No Suggestions", TItemKind::NoSuggestions, false, 0});
  FItems.push_back({u"-", TItemKind::Separator, true, 0});
  FItems.push_back({u"Ignore", TItemKind::Ignore, true, 0});
  FItems.push_back({u"Ignore All", TItemKind::IgnoreAll, true, 0});
  if (Speller.GetCanAddWord()) FItems.push_back({u"Add to Dictionary", TItemKind::AddToDictionary, true, 0});
}

template <typename F>
void TaeLiveSpellPopupMenu::Bracketed(F change) {
  if (OnBeforeSpellChange) OnBeforeSpellChange();
  change();
  if (OnAfterSpellChange) OnAfterSpellChange();
}

void TaeLiveSpellPopupMenu::Execute(size_t ItemIndex) {
  if (ItemIndex >= FItems.size() || !FInputManager || !FSpeller || !FItems[ItemIndex].Enabled) return;
  // The item, word and index are copied because the handlers called below may rebuild this menu,
  // which would replace the members.
  const TItem item = FItems[ItemIndex];
  TaeInputManager& manager = *FInputManager;
  const std::u16string word = FMisspelledWord;
  const int32_t index = FMisspelledWordIndex;
  auto recheck = [&] { Bracketed([&] { manager.DoLiveSpellcheck(); }); };
  switch (item.Kind) {
    case TItemKind::Suggestion: {
      const std::u16string suggestion = FSpellerSuggestions.at(static_cast<size_t>(item.Tag));
      // Replacement and recheck share one bracket, so the change events fire once here. Ignore and
      // Ignore All use two brackets, with their own event between them.
      Bracketed([&] {
        manager.ReplaceMisspelledWord(index, suggestion);
        manager.DoLiveSpellcheck();
      });
      // The choice is counted only for this kind of speller, and only when a learning file is set.
      if (auto* wrap = dynamic_cast<TaeSpellWrap*>(FSpeller); wrap && wrap->Engine().Learning())
        wrap->Engine().Learning()->Learn(word, suggestion);
      break;
    }
    case TItemKind::Ignore:
      Bracketed([&] { manager.IgnoreMisspelledWordOnce(index); });
      if (OnSpellWordIgnore) OnSpellWordIgnore(*this, word, index);
      recheck();
      break;
    case TItemKind::IgnoreAll:
      Bracketed([&] { manager.IgnoreMisspelledWordAll(word); });
      if (OnSpellWordIgnoreAll) OnSpellWordIgnoreAll(*this, word, index);
      recheck();
      break;
    case TItemKind::AddToDictionary:
      // Asked again because the custom dictionary may have been closed since the menu was built.
      if (!FSpeller->GetCanAddWord()) break;
      FSpeller->AddWord(word);
      if (OnSpellWordAdded) OnSpellWordAdded(*this, word, index);
      recheck();
      break;
    // A separator is enabled and so gets this far; returning keeps the remembered index, as
    // nothing was done.
    default:
      return;
  }
  // The remembered index is used up once an action has run; InitSpellMenu sets the next one.
  FMisspelledWordIndex = -1;
}

}  // namespace zv
