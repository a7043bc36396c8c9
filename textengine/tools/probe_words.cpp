// Subcommands for words: "wordbreak" prints a text file's words and
// line-break runs as the word-wrap procedures see them; "spell" checks a
// text file as live spelling does in an editor and prints each suspect
// word with its position and its suggestion menu.
#include <algorithm>
#include <cstdio>
#include <string>

#include "HX.AdvEditFontFallback.h"
#include "HX.AdvEditInputManager.h"
#include "HX.AdvEditSpeller.h"
#include "HX.SysUtils.h"
#include "HX.WordWrapUtils.ICU.h"
#include "HX.WordWrapUtils.h"
#include "probe_text.h"
#include "zvprobe.h"

namespace {

using namespace zv;
using zv::probe::Args;

int WordBreakCommand(const Args& args) {
  zv::probe::NeedArgs(args, 1, "wordbreak TEXTFILE");
  std::u16string text = Utf8ToUtf16(probe::ReadBytes(args[0]));
  RegisterICUWordBreaks();
  auto words = ThxWordBreaks::Create(text);
  std::printf("offset kind text\n");
  // Offsets are 1-based and count UTF-16 units, so the last valid one equals text.size(). An empty
  // text prints the heading alone.
  for (size_t offset = 1; offset <= text.size();) {
    bool newLine = false;
    std::u16string word = words->GetNextWordAtOffset(static_cast<int32_t>(offset), newLine);
    std::printf("%zu %s \"%s\"\n", offset, newLine ? "newline" : "word", probe::Escaped(word).c_str());
    // Moves on by the length of the run just printed: a word of 5 units at offset 1 puts the next
    // one at 6. The minimum of 1 keeps the loop from standing still if an empty word comes back.
    offset += std::max<size_t>(1, word.size());
  }
  return 0;
}

int SpellCommand(const Args& args) {
  std::string file, dict = "en_US", custom;
  std::vector<std::u16string> added;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool valued = a == "--dict" || a == "--custom" || a == "--add";
    // One check for all three options with a value, so that each args[++i] below stays within the
    // list.
    if (valued && i + 1 >= args.size()) throw zv::probe::Error("missing value for " + a);
    if (a == "--dict")
      dict = args[++i];
    else if (a == "--custom")
      custom = args[++i];
    else if (a == "--add")
      added.push_back(Utf8ToUtf16(args[++i]));
    else if (file.empty())
      file = a;
    else
      throw zv::probe::Error("unexpected argument " + a);
  }
  if (file.empty()) throw zv::probe::Error("usage: spell TEXTFILE [--dict en_US] [--custom FILE] [--add WORD]");
  auto engine = std::make_shared<TaeSpellEngine>();
  if (!engine->OpenDictionary(Utf8ToUtf16(dict))) throw zv::probe::Error("no dictionary " + dict);
  if (!custom.empty()) engine->SetCustomDictionary(custom);
  auto speller = std::make_shared<TaeSpellWrap>(engine);
  // The words go in before either check runs, so the speller's pass and live spelling work with
  // the same custom dictionary.
  for (const auto& w : added) {
    if (!speller->GetCanAddWord()) throw zv::probe::Error("--add needs --custom");
    speller->AddWord(w);
  }

  TaeTextData text;
  text.SetText(Utf8ToUtf16(probe::ReadBytes(file)));
  InitFontFallbacks();
  TaeTextFormatterWin formatter(ThxDPIHelper::Create());
  // Text and formatter are declared before the manager that they are attached to, and so are
  // destroyed after it.
  formatter.Format(text, 400.0f);
  TaeInputManager manager;
  manager.Attach(text, formatter, false);
  manager.SetLiveSpeller(speller);

  // The positions from a pass of the speller, the menus from live spelling.
  std::vector<int32_t> positions;
  auto pass = speller->ParsingEngine_New(manager);
  speller->ParsingEngine_InitializeForLiveSpelling(*pass);
  // The call in the condition does the work: it returns the next suspect word and updates
  // position, from which the following call goes on. An empty word ends the pass.
  for (int32_t position = 0; !speller->ParsingEngine_NextSuspectWord(*pass, position).empty();)
    positions.push_back(position);
  manager.DoLiveSpellcheck();
  TaeLiveSpellPopupMenu menu;
  std::printf("suspect words: %d\n", manager.MisspelledWordCount());
  // Live spelling's words and the positions from the pass are matched by index alone, so both must
  // find the same words in the same order.
  for (int32_t i = 0; i < manager.MisspelledWordCount(); ++i) {
    menu.InitSpellMenu(manager, *speller, i);
    std::string items;
    // Joins the captions into one line, for example "first | second (disabled)".
    for (const auto& item : menu.Items())
      items += (items.empty() ? "" : " | ") + Utf16ToUtf8(item.Caption) + (item.Enabled ? "" : " (disabled)");
    // Where the pass found fewer words than live spelling, 0 is printed, which cannot be mistaken
    // for a 1-based position.
    std::printf("%d \"%s\": %s\n", i < static_cast<int32_t>(positions.size()) ? positions[i] : 0,
                Utf16ToUtf8(menu.MisspelledWord()).c_str(), items.c_str());
  }
  return 0;
}

}  // namespace

ZV_PROBE_COMMAND("spell",
                 "TEXTFILE [--dict en_US] [--custom FILE] [--add WORD]... (prints each suspect word with its "
                 "1-based position and its suggestion menu; --add puts words into the custom dictionary first)",
                 SpellCommand);
ZV_PROBE_COMMAND("wordbreak", "TEXTFILE (prints each word and line-break run with its 1-based offset)",
                 WordBreakCommand);
