// The speller of the text engine over its spell-check engine: the speller
// and parser interfaces, the text cursor through which the engine's parsing
// loop reads the text of an input manager, the functions that make and
// configure a speller with the program's folders, and the suggestion menu
// of a word marked by live spelling.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HX.AdvEditSpellEngine.h"
#include "HX.Geometry.h"
#include "HX.AdvEditSpellerIntf.h"

namespace zv {

class TaeInputManager;

// The text cursor of one pass: 1-based positions over the input manager's text.
class TaeSpellControlParser {
 public:
  enum TPositionType { ptCurrent, ptEnd };
  explicit TaeSpellControlParser(TaeInputManager& InputManager);

  // 0 where the text is not editable, is a superscript or subscript number,
  // or is in a paragraph the formatter leaves out of spell checking.
  char16_t GetChar();
  char16_t CharAt(int32_t Pos);
  std::u16string GetLine();
  bool MoveNext();
  bool MovePrevious();
  // XPos is the 0-based column in paragraph YPos.
  void SetPosition(int32_t XPos, int32_t YPos, TPositionType PosType);
  void GetPosition(int32_t& XPos, int32_t& YPos);
  void SelectWord(int32_t Length);
  void ReplaceWord(const std::u16string& Replacement);
  void IgnoreWord();
  void CenterSelection();
  // The caret's place when it is valid, else the pass's.
  void GetCursorPosition(int32_t& XPos, int32_t& YPos);
  void GetSelectionPosition(int32_t& XPosStart, int32_t& YPosStart, int32_t& XPosEnd, int32_t& YPosEnd);
  // Screen rectangles of the editor and of the selection, rounded.
  void GetControlScreenPosition(TRect& ControlPosition);
  void GetSelectionScreenPosition(TRect& SelectionPosition);
  void UndoLast() {}
  // The pass continues after the 0-based character position.
  void SetCharPosition(int32_t CharPos);
  int32_t TextLength();

  int32_t ParseTextDataPos() const { return FParsePos; }
  void SetParseTextDataPos(int32_t Value) { FParsePos = Value; }
  int32_t ParsePosEnd() const { return FParsePosEnd; }
  TaeInputManager& InputManager() const { return FInputManager; }

  std::function<void()> OnLock;
  std::function<void()> OnUnLock;

 private:
  template <typename F>
  auto Locked(F work);
  // Paragraph and 0-based column of a 1-based character position.
  void PlaceOf(int32_t Pos, int32_t& XPos, int32_t& YPos);
  TaeInputManager& FInputManager;
  int32_t FParsePos = 1;
  int32_t FParsePosEnd = -1;
};

class TaeSpellParserWrap : public IaeSpellerParser {
 public:
  explicit TaeSpellParserWrap(std::unique_ptr<TaeSpellControlParser> Parser) : FParser(std::move(Parser)) {}
  void DoDictionaryConfigChange() override {}
  // Raises "This parser is no longer valid." once a dialog check took it.
  TaeSpellControlParser& Parser();
  std::unique_ptr<TaeSpellControlParser> TakeParser();

 private:
  std::unique_ptr<TaeSpellControlParser> FParser;
};

class TaeSpellWrap : public IaeSpeller {
 public:
  explicit TaeSpellWrap(std::shared_ptr<TaeSpellEngine> Engine) : FEngine(std::move(Engine)) {}
  bool ShowConfigDialog() override;
  bool WantLiveSpelling() const override { return (FEngine->Options & soLiveSpelling) != 0; }
  IaeSpellerParserPtr ParsingEngine_New(TaeInputManager& InputManager) override;
  void ParsingEngine_InitializeForLiveSpelling(IaeSpellerParser& Parser) override;
  std::u16string ParsingEngine_NextSuspectWord(IaeSpellerParser& Parser, int32_t& Position) override;
  void ParsingEngine_SetPosition(IaeSpellerParser& Parser, int32_t NewPosition) override;
  void CheckParserDlg(IaeSpellerParser& Parser) override;
  bool Checking() const override { return FChecking; }
  bool GetCanAddWord() override { return FEngine->CustomDictionary() != nullptr; }
  void AddWord(const std::u16string& NewWord) override;
  bool IsAddedWord(const std::u16string& Text) override;
  void RemoveAddedWord(const std::u16string& Text) override;
  void Suggest(const std::u16string& Text, std::vector<std::u16string>& Suggestions) override;

  TaeSpellEngine& Engine() const { return *FEngine; }

  // The options dialog and the interactive check belong to the windowed
  // layer, which registers them here.
  static inline std::function<void(TaeSpellEngine&)> ConfigDialog;
  static inline std::function<void(TaeSpellEngine&, std::unique_ptr<TaeSpellControlParser>)> DialogCheck;

 private:
  std::shared_ptr<TaeSpellEngine> FEngine;
  bool FChecking = false;
};

// Folders end with a path delimiter. The configuration and the learning file
// live in the user's folder; dictionaries are searched in the user's folder,
// the shared folder (when another) and the program's folder.
IaeSpellerPtr CreateSpeller(const std::string& SharedDictionaryFolder, const std::string& UserSpellingFolder,
                            const std::string& ProgramFolder);
void ConfigureSpeller(TaeSpellEngine& Engine, const std::string& SharedDictionaryFolder,
                      const std::string& UserSpellingFolder, const std::string& ProgramFolder);
// The engine behind a speller made here; raises "This speller does not
// support Addict dialog-based spell check." for any other speller.
TaeSpellEngine& GetSpellEngine(IaeSpeller& Speller);

// The suggestion menu of a word marked by live spelling, as a list of
// items the windowed layer shows, and the action of each item.
class TaeLiveSpellPopupMenu {
 public:
  enum class TItemKind { Suggestion, NoSuggestions, Separator, Ignore, IgnoreAll, AddToDictionary };
  struct TItem {
    std::u16string Caption;
    TItemKind Kind;
    bool Enabled = true;
    int32_t Tag = 0;  // a suggestion's index
  };
  using TWordEvent = std::function<void(TaeLiveSpellPopupMenu& Sender, const std::u16string& AWord,
                                        int32_t MisspelledWordIndex)>;
  static constexpr int32_t kMaxSuggestions = 11;

  void InitSpellMenu(TaeInputManager& InputManager, IaeSpeller& Speller, int32_t MisspelledWordIndex);
  const std::vector<TItem>& Items() const { return FItems; }
  // Carries out the item's action on the remembered word.
  void Execute(size_t ItemIndex);
  int32_t MisspelledWordIndex() const { return FMisspelledWordIndex; }
  const std::u16string& MisspelledWord() const { return FMisspelledWord; }

  std::function<void()> OnBeforeSpellChange;
  std::function<void()> OnAfterSpellChange;
  TWordEvent OnSpellWordIgnore;
  TWordEvent OnSpellWordIgnoreAll;
  TWordEvent OnSpellWordAdded;
  void* TagObject = nullptr;

 private:
  template <typename F>
  void Bracketed(F change);
  std::vector<TItem> FItems;
  std::vector<std::u16string> FSpellerSuggestions;
  IaeSpeller* FSpeller = nullptr;
  int32_t FMisspelledWordIndex = -1;
  std::u16string FMisspelledWord;
  TaeInputManager* FInputManager = nullptr;
};

}  // namespace zv
