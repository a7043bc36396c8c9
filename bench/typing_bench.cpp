// Typing into long texts, as an editor does it: every keystroke goes
// through the input manager with an undo stack, so it extends one long
// "Typing" entry, changes the document and lays the text out again. The
// cost of one keystroke is measured after 1,000 and after 10,000 typed
// characters, into one paragraph and into paragraphs of about 25
// characters (400 of them at 10,000); the goal is at most 1 ms a keystroke
// at the end, and a cost per keystroke that stays flat (within 2x) from
// 1,000 to 10,000 characters.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "HX.AdvEditFontFallback.h"
#include "HX.AdvEditFormat.h"
#include "HX.AdvEditInputManager.h"
#include "HX.DPIHelper.h"
#include "edit_support.h"

namespace {

using namespace zv;

// An editor with Count characters typed so far, a key at a time.
struct TTypingEditor {
  TaeTextData Text;
  TaeTextFormatterWin Formatter{ThxDPIHelper::Create()};
  TaeInputManager Manager;
  std::unique_ptr<edittest::TaeUndoHost> Host;
  bool Paragraphs;
  int Typed = 0;

  explicit TTypingEditor(bool ShortParagraphs) : Paragraphs(ShortParagraphs) {
    InitFontFallbacks();
    Text.SetText(u"");
    Formatter.Format(Text, 600.0f);
    Manager.Attach(Text, Formatter, false);
    Host = std::make_unique<edittest::TaeUndoHost>(Manager);
  }
  ~TTypingEditor() {
    Host.reset();
    Manager.Detach();
  }
  // Words of a hymn line; every 25th character ends a paragraph when typing
  // short paragraphs.
  void TypeOne() {
    static const std::u16string line = u"Amazing grace how sweet the sound that saved a wretch like me ";
    ++Typed;
    if (Paragraphs && Typed % 25 == 0) {
      Manager.TypeLinefeed(false);
      return;
    }
    Manager.InsertText(true, std::u16string(1, line[size_t(Typed) % line.size()]), false);
  }
};

// One editor per shape and length, typed up to that length once: the
// benchmark's runs go on typing into it.
TTypingEditor& EditorAt(bool ShortParagraphs, int Count) {
  static std::map<std::pair<bool, int>, std::unique_ptr<TTypingEditor>> editors;
  auto& editor = editors[{ShortParagraphs, Count}];
  if (!editor) {
    editor = std::make_unique<TTypingEditor>(ShortParagraphs);
    while (editor->Typed < Count) editor->TypeOne();
  }
  return *editor;
}

void TypeKeystrokes(benchmark::State& state, bool ShortParagraphs) {
  TTypingEditor& editor = EditorAt(ShortParagraphs, static_cast<int>(state.range(0)));
  for (auto _ : state) editor.TypeOne();
  state.counters["paragraphs"] = editor.Text.ParagraphCount();
  state.counters["undo_actions"] = editor.Host->Stack().ActionCount();
}

void BM_TypingOneParagraph(benchmark::State& state) { TypeKeystrokes(state, false); }
BENCHMARK(BM_TypingOneParagraph)->Arg(1000)->Arg(10000)->Iterations(300)->Unit(benchmark::kMicrosecond);

void BM_TypingShortParagraphs(benchmark::State& state) { TypeKeystrokes(state, true); }
BENCHMARK(BM_TypingShortParagraphs)->Arg(1000)->Arg(10000)->Iterations(300)->Unit(benchmark::kMicrosecond);

}  // namespace
