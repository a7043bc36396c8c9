// zvprobe-controls incedit: the type-ahead edit typed into key by key,
// printing after each key the text, its format map, the selection (start
// and length, 0-based) and the current cell. Keys are characters, or names
// in braces: {BS} {DEL} {TAB} {S-TAB} {LEFT} {RIGHT} {S-LEFT} {S-RIGHT}
// {HOME} {END} {ENTER}. --lookup WORDS (comma-separated) completes the
// alphabetic cells with the first word that starts with the typed letters,
// ignoring case, and rejects letters no word starts with.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "HX.Strings.h"
#include "HXctrl.IncEdit.VCL.h"
#include "probe_controls.h"
#include "zvprobe.h"

using namespace zv;
using zv::probe::Args;

namespace zv {
void SetKeyboardShiftState(TShiftState State);
}

namespace {

struct TProbeKey {
  std::u16string Name;  // as printed
  uint16_t VK = 0;      // 0: a character
  char16_t Char = 0;    // the character message that follows, 0 none
  TShiftState Shift = 0;
};

std::vector<TProbeKey> ParseKeys(const std::u16string& Keys) {
  static const std::map<std::u16string, TProbeKey> named = {
      {u"BS", {u"{BS}", platform::VK_BACK, 8, 0}},
      {u"DEL", {u"{DEL}", platform::VK_DELETE, 0, 0}},
      {u"TAB", {u"{TAB}", platform::VK_TAB, 9, 0}},
      {u"S-TAB", {u"{S-TAB}", platform::VK_TAB, 9, platform::ssShift}},
      {u"LEFT", {u"{LEFT}", platform::VK_LEFT, 0, 0}},
      {u"RIGHT", {u"{RIGHT}", platform::VK_RIGHT, 0, 0}},
      {u"S-LEFT", {u"{S-LEFT}", platform::VK_LEFT, 0, platform::ssShift}},
      {u"S-RIGHT", {u"{S-RIGHT}", platform::VK_RIGHT, 0, platform::ssShift}},
      {u"HOME", {u"{HOME}", platform::VK_HOME, 0, 0}},
      {u"END", {u"{END}", platform::VK_END, 0, 0}},
      {u"ENTER", {u"{ENTER}", platform::VK_RETURN, 13, 0}},
  };
  std::vector<TProbeKey> out;
  for (size_t i = 0; i < Keys.size(); ++i) {
    if (Keys[i] == u'{') {
      const size_t close = Keys.find(u'}', i);
      if (close == std::u16string::npos) throw probe::Error("unclosed { in the keys");
      const auto found = named.find(Keys.substr(i + 1, close - i - 1));
      if (found == named.end())
        throw probe::Error("unknown key " + Utf16ToUtf8(Keys.substr(i, close - i + 1)) +
                           " (BS DEL TAB S-TAB LEFT RIGHT S-LEFT S-RIGHT HOME END ENTER)");
      out.push_back(found->second);
      i = close;
      continue;
    }
    // A pair's first half is sent silently; the state shows after the second.
    if (Keys[i] >= 0xD800 && Keys[i] <= 0xDBFF && i + 1 < Keys.size()) {
      out.push_back({u"", 0, Keys[i], 0});
      out.push_back({Keys.substr(i, 2), 0, Keys[i + 1], 0});
      ++i;
      continue;
    }
    out.push_back({std::u16string(1, Keys[i]), 0, Keys[i], 0});
  }
  return out;
}

std::vector<std::u16string> ParseWords(const std::string& Words) {
  std::vector<std::u16string> out;
  size_t start = 0;
  while (start <= Words.size()) {
    const size_t comma = Words.find(',', start);
    const std::string word =
        Words.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (!word.empty()) out.push_back(Utf8ToUtf16(word));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return out;
}

int IncEdit(const Args& args) {
  const char* usage = "incedit FORMAT KEYS [--lookup WORDS]";
  probe::NeedArgs(args, 2, usage);
  std::vector<std::u16string> words;
  bool lookup = false;
  for (size_t i = 2; i < args.size(); ++i) {
    if (args[i] == "--lookup" && i + 1 < args.size()) {
      words = ParseWords(args[++i]);
      lookup = true;
    } else {
      throw probe::Error(std::string("usage: ") + usage);
    }
  }
  const std::vector<TProbeKey> keys = ParseKeys(Utf8ToUtf16(args[1]));
  probe::TProbeApp app;
  ThxCustomIncEdit edit(nullptr);
  edit.SetFormat(Utf8ToUtf16(args[0]));
  if (lookup) {
    edit.OnLookupValueEvent = [&](int Cell, std::u16string& Text, int&) {
      const TIncCellType type = IncCellTypeOf(edit.Format(), Cell, false);
      if (type != ictAlpha && type != ictAlphaClosed) return true;
      const std::u16string typed = FoldCase(Text);
      for (const std::u16string& word : words) {
        if (FoldCase(word).starts_with(typed)) {
          Text = word;
          return true;
        }
      }
      return false;
    };
  }
  edit.Perform(WM_SETFOCUS);
  for (const TProbeKey& key : keys) {
    SetKeyboardShiftState(key.Shift);
    bool passed = true;
    if (key.VK != 0) passed = edit.Perform(WM_KEYDOWN, key.VK, 1) != 0;
    if (passed && key.Char != 0) edit.Perform(WM_CHAR, key.Char, 1);
    SetKeyboardShiftState(0);
    if (key.Name.empty()) continue;  // the second half of a pair
    std::printf("key: %s\ntext: %s\nmap: %s\nsel: %d %d\ncell: %d\n", Utf16ToUtf8(key.Name).c_str(),
                Utf16ToUtf8(edit.Text()).c_str(), Utf16ToUtf8(edit.FormatMap()).c_str(), edit.SelStart(),
                edit.SelLength(), edit.CurrentCell());
  }
  return 0;
}

}  // namespace

ZV_PROBE_COMMAND("incedit", "incedit FORMAT KEYS [--lookup WORDS]  type into the type-ahead edit", IncEdit);
