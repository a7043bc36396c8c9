// The interactive spelling check: one pass over a rich edit's whole text,
// stopping at every word the engine does not know. The word is selected
// in the text and the dialog shows it with the engine's suggestions; the
// user ignores it (once or for the rest of the pass), changes it (here or
// everywhere in the pass), adds it to the custom dictionary or ends the
// check. The pass continues after the word; "The spelling check is
// complete." ends a pass that reached the end of the text.
//
// ShowSpellCheckDialog is what the program puts into TaeSpellWrap's
// DialogCheck slot at start-up. RunSpellCheckPass is the pass itself, over
// any way of asking (the dialog, or a test's answers).
//
// Guarantees: a change is one typing step of the text's own undo (the
// replacement goes in through the input manager); the dialog is made and
// freed within the call, also when the pass raises; a word that is changed
// everywhere or ignored everywhere is not asked about again in the pass.
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HXform.Base.VCL.h"

namespace zv {

class TaeSpellEngine;
class TaeSpellControlParser;
class ThxButton;
class ThxEdit;
class ThxLabel;
class ThxListBox;

enum class TaeSpellAnswer { Ignore, IgnoreAll, Change, ChangeAll, Add, Stop };

struct TaeSpellQuestion {
  std::u16string Word;
  std::vector<std::u16string> Suggestions;
};

// The answer to one word; for Change and ChangeAll Replacement is the new word.
using TaeSpellAsk = std::function<TaeSpellAnswer(const TaeSpellQuestion& Question, std::u16string& Replacement)>;

// Runs the pass; true when it reached the end of the text (false: stopped).
bool RunSpellCheckPass(TaeSpellEngine& Engine, TaeSpellControlParser& Parser, const TaeSpellAsk& Ask);

// The dialog's pass over the parser's text, then the closing message.
void ShowSpellCheckDialog(TaeSpellEngine& Engine, std::unique_ptr<TaeSpellControlParser> Parser);

class TForm_SpellCheckDialog : public ThxForm {
 public:
  explicit TForm_SpellCheckDialog(ThxComponent* AOwner);
  // Shows the question modally and gives the answer (Stop for the close box).
  TaeSpellAnswer Ask(const TaeSpellQuestion& Question, std::u16string& Replacement);

  ThxLabel& WordLabel() const { return *FWord; }
  ThxEdit& ChangeTo() const { return *FChangeTo; }
  ThxListBox& Suggestions() const { return *FSuggestions; }
  // The buttons, in the order of TaeSpellAnswer.
  ThxButton& Button(TaeSpellAnswer Answer) const { return *FButtons[size_t(Answer)]; }

  // Called when the dialog shows a question (tests and the probes answer it).
  static void SetShownHook(std::function<void(TForm_SpellCheckDialog&)> Hook);

 private:
  ThxLabel* FWord = nullptr;
  ThxEdit* FChangeTo = nullptr;
  ThxListBox* FSuggestions = nullptr;
  std::vector<ThxButton*> FButtons;
};

}  // namespace zv
