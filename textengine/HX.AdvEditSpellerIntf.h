// The text engine's view of a spell checker: a speller and one pass of it
// over the text of an input manager. The input manager, the rich-edit
// control and the text slide element check spelling only through these,
// so the spell-check component behind them can be replaced (and a test
// speller stands in for it).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zv {

class TaeInputManager;

class IaeSpellerParser {
 public:
  virtual ~IaeSpellerParser() = default;
  // The dictionaries or options changed.
  virtual void DoDictionaryConfigChange() = 0;
};
using IaeSpellerParserPtr = std::shared_ptr<IaeSpellerParser>;

class IaeSpeller {
 public:
  virtual ~IaeSpeller() = default;
  virtual bool ShowConfigDialog() = 0;
  virtual bool WantLiveSpelling() const = 0;
  // A new pass over the text of the manager, which must outlive the pass.
  virtual IaeSpellerParserPtr ParsingEngine_New(TaeInputManager& InputManager) = 0;
  virtual void ParsingEngine_InitializeForLiveSpelling(IaeSpellerParser& Parser) = 0;
  // The next word the checker does not accept with its 1-based character
  // position; an empty word at the end.
  virtual std::u16string ParsingEngine_NextSuspectWord(IaeSpellerParser& Parser, int32_t& Position) = 0;
  virtual void ParsingEngine_SetPosition(IaeSpellerParser& Parser, int32_t NewPosition) = 0;
  virtual void CheckParserDlg(IaeSpellerParser& Parser) = 0;
  virtual bool Checking() const = 0;
  virtual bool GetCanAddWord() = 0;
  virtual void AddWord(const std::u16string& NewWord) = 0;
  virtual bool IsAddedWord(const std::u16string& Text) = 0;
  virtual void RemoveAddedWord(const std::u16string& Text) = 0;
  virtual void Suggest(const std::u16string& Text, std::vector<std::u16string>& Suggestions) = 0;
};
using IaeSpellerPtr = std::shared_ptr<IaeSpeller>;

}  // namespace zv
