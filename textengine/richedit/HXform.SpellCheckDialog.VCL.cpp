/*
 * Walks a parser's text for words the spelling engine suspects and settles each one by an answer,
 * which may replace the word in the text. RunSpellCheckPass holds the loop and the pass's memory,
 * the ignored and changed tables, and gets its answers through a callback. ShowSpellCheckDialog
 * supplies a callback that creates one form at the first question and reuses it for later ones.
 * The form's buttons carry the answer as a modal result, which Ask turns back into a
 * TaeSpellAnswer.
 */
#include "HXform.SpellCheckDialog.VCL.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <map>
#include <set>

#include "HX.AdvEditInputManager.h"
#include "HX.AdvEditSpellEngine.h"
#include "HX.AdvEditSpeller.h"
#include "HX.MessageDlg.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.Edit.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.ListBox.VCL.h"

namespace zv {

namespace {

// One hook for the whole process, built at first use and empty until set, so it is tested before
// each call.
std::function<void(TForm_SpellCheckDialog&)>& ShownHook() {
  static std::function<void(TForm_SpellCheckDialog&)> hook;
  return hook;
}

// Makes the key for both tables of a pass, so an answer for "Teh" also covers "teh".
std::u16string Lower(const std::u16string& Word) {
  return QString::fromStdU16String(Word).toLower().toStdU16String();
}

}  // namespace

bool RunSpellCheckPass(TaeSpellEngine& Engine, TaeSpellControlParser& Parser, const TaeSpellAsk& Ask) {
  // The end is worked out anew at each call, because replacements change the text length; -1
  // stands for the end of the text.
  TaeSpellTextSource source{[&] { return Parser.ParsePosEnd() == -1 ? Parser.TextLength() : Parser.ParsePosEnd(); },
                            [&](int32_t Pos) { return Parser.CharAt(Pos); }};
  TaeInputManager& input = Parser.InputManager();
  std::set<std::u16string> ignored;
  std::map<std::u16string, std::u16string> changed;
  Engine.ResetPass();
  int32_t pos = Parser.ParseTextDataPos();
  for (;;) {
    int32_t start = 0;
    const std::u16string word = Engine.NextSuspectWord(source, pos, start);
    // Positions count from 1, so a start of 0 means that no suspect was found.
    if (word.empty() || start <= 0) return true;
    const std::u16string key = Lower(word);
    if (ignored.count(key)) continue;
    std::u16string replacement;
    TaeSpellAnswer answer = TaeSpellAnswer::Change;
    // A word already answered with ChangeAll keeps the preset answer Change and takes the same
    // replacement path, without a question.
    if (auto all = changed.find(key); all != changed.end()) {
      replacement = all->second;
    } else {
      // SelectWord receives only a length, so the parser's position has to be set first.
      Parser.SetParseTextDataPos(pos);
      Parser.SelectWord(static_cast<int32_t>(word.size()));
      Parser.CenterSelection();
      answer = Ask({word, Engine.Suggest(word)}, replacement);
    }
    switch (answer) {
      case TaeSpellAnswer::Stop:
        return false;
      case TaeSpellAnswer::IgnoreAll:
        ignored.insert(key);
        break;
      case TaeSpellAnswer::Add:
        if (TaeCustomDictionary* custom = Engine.CustomDictionary()) custom->Add(word);
        // Done even without a custom dictionary, so the word is not asked about again in this
        // pass.
        ignored.insert(key);
        break;
      case TaeSpellAnswer::ChangeAll:
        changed[key] = replacement;
        [[fallthrough]];
      case TaeSpellAnswer::Change:
        // An unchanged word is left alone, so no empty edit reaches the undo list.
        if (replacement == word) break;
        // The word is selected: typing the replacement takes its place.
        input.SetSelection(start, static_cast<int32_t>(word.size()));
        input.InsertText(false, replacement, false);
        // Continues right behind the new text, which is not checked itself: "alot" at 5 replaced
        // by "a lot" gives 5 + 5 = 10.
        pos = start + static_cast<int32_t>(replacement.size());
        Engine.ResetPass();
        break;
      case TaeSpellAnswer::Ignore:
        break;
    }
    Parser.SetParseTextDataPos(pos);
  }
}

void ShowSpellCheckDialog(TaeSpellEngine& Engine, std::unique_ptr<TaeSpellControlParser> Parser) {
  std::unique_ptr<TForm_SpellCheckDialog> form;
  const bool complete = RunSpellCheckPass(Engine, *Parser, [&](const TaeSpellQuestion& Q, std::u16string& Replacement) {
    if (!form) form = std::make_unique<TForm_SpellCheckDialog>(nullptr);
    return form->Ask(Q, Replacement);
  });
  // Frees the form before the message box opens.
  form.reset();
  if (complete) ThxMessageDlg::hxMessageDlg(u"The spelling check is complete.", mtInformation, {mbOK}, 0, mrOk);
}

// ---- The dialog ---------------------------------------------------------------

TForm_SpellCheckDialog::TForm_SpellCheckDialog(ThxComponent* AOwner) : ThxForm(AOwner, false) {
  SetBounds(0, 0, 420, 250);
  auto label = [this](const std::u16string& Text, int Top) {
    auto* l = new ThxLabel(this);
    l->SetParent(this);
    l->SetBounds(12, Top, 280, 16);
    l->SetCaption(Text);
    return l;
  };
  label(u"Not in dictionary:", 12);
  FWord = label(u"", 30);
  label(u"Change to:", 54);
  FChangeTo = new ThxEdit(this);
  FChangeTo->SetParent(this);
  FChangeTo->SetBounds(12, 72, 280, 22);
  label(u"Suggestions:", 100);
  FSuggestions = new ThxListBox(this);
  FSuggestions->SetParent(this);
  FSuggestions->SetBounds(12, 118, 280, 118);
  FSuggestions->OnClick = [this](TCustomListBox*) {
    const int i = FSuggestions->ItemIndex();
    if (i >= 0 && i < int(FSuggestions->Items().size())) FChangeTo->SetText(FSuggestions->Items()[size_t(i)]);
  };
  // The order must match TaeSpellAnswer, since Button() and the lines below index FButtons by the
  // enum's value.
  static const char16_t* const captions[] = {u"&Ignore", u"I&gnore All", u"&Change", u"Change A&ll", u"&Add",
                                             u"Close"};
  for (int i = 0; i < 6; ++i) {
    auto* b = new ThxButton(this);
    b->SetParent(this);
    b->SetBounds(304, 12 + i * 36, 104, 26);
    b->SetCaption(captions[i]);
    // The modal result carries the answer: 100 and up, one for each.
    b->SetModalResult(TModalResult(100 + i));
    FButtons.push_back(b);
  }
  FButtons[size_t(TaeSpellAnswer::Stop)]->SetCancel(true);
  FButtons[size_t(TaeSpellAnswer::Change)]->SetDefault(true);
  InitTheme();
  if (QWidget* w = Widget()) w->setWindowTitle(QStringLiteral("Spelling"));
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    // Centres on the area left free by panels; without a screen the form stays at 0, 0.
    SetBounds(area.center().x() - Width() / 2, area.center().y() - Height() / 2, Width(), Height());
  }
}

TaeSpellAnswer TForm_SpellCheckDialog::Ask(const TaeSpellQuestion& Question, std::u16string& Replacement) {
  FWord->SetCaption(Question.Word);
  FSuggestions->SetItems(Question.Suggestions);
  // Without suggestions the word itself is filled in, so pressing Change at once edits nothing.
  FChangeTo->SetText(Question.Suggestions.empty() ? Question.Word : Question.Suggestions.front());
  if (!Question.Suggestions.empty()) FSuggestions->SetItemIndex(0);
  // The window can hear more than one show event for one showing: the
  // question is handed out once.
  auto handedOut = std::make_shared<bool>(false);
  OnShow = [this, handedOut](ThxForm*) {
    if (ShownHook() && !*handedOut) ShownHook()(*this);
    *handedOut = true;
  };
  const TModalResult result = ShowModal();
  Replacement = FChangeTo->Text();
  // 103 gives ChangeAll, for example; a result outside the buttons' range, as from the close box,
  // counts as Stop.
  if (result >= 100 && result <= 105) return TaeSpellAnswer(result - 100);
  return TaeSpellAnswer::Stop;
}

void TForm_SpellCheckDialog::SetShownHook(std::function<void(TForm_SpellCheckDialog&)> Hook) {
  ShownHook() = std::move(Hook);
}

}  // namespace zv
