// Subcommands for words: "wordbreak" prints a text file's words and
// line-break runs as the word-wrap procedures see them.
#include <algorithm>
#include <cstdio>
#include <string>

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
  for (size_t offset = 1; offset <= text.size();) {
    bool newLine = false;
    std::u16string word = words->GetNextWordAtOffset(static_cast<int32_t>(offset), newLine);
    std::printf("%zu %s \"%s\"\n", offset, newLine ? "newline" : "word", probe::Escaped(word).c_str());
    offset += std::max<size_t>(1, word.size());
  }
  return 0;
}

}  // namespace

ZV_PROBE_COMMAND("wordbreak", "TEXTFILE (prints each word and line-break run with its 1-based offset)",
                 WordBreakCommand);
