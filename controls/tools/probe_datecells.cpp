// zvprobe-controls datecells: the cells of a date format, or of a displayed
// date text located through its format map: index, type, start, end and
// text of each, then (with a text) the cell each character position
// belongs to. Names and patterns are the process-wide locale's.
#include <cstdio>
#include <string>

#include "DatMisc.h"
#include "HX.Strings.h"
#include "zvprobe.h"

using namespace zv;
using zv::probe::Args;

namespace {

const char* TypeName(TCellType Type) {
  static const char* const names[] = {"ctM",   "ctMM",   "ctMMM",     "ctMMMM",      "ctD",
                                      "ctDD",  "ctDDD",  "ctDDDD",    "ctY",         "ctYY",
                                      "ctYYY", "ctYYYY", "ctUnknown", "ctSeparator", "ctText"};
  return Type <= ctText ? names[Type] : "?";
}

int DateCells(const Args& args) {
  const char* usage = "datecells FORMAT [TEXT MAP]";
  probe::NeedArgs(args, 1, usage);
  if (args.size() != 1 && args.size() != 3) throw probe::Error(std::string("usage: ") + usage);
  const std::u16string format = Utf8ToUtf16(args[0]);
  const std::u16string text = args.size() == 3 ? Utf8ToUtf16(args[1]) : format;
  const std::u16string map = args.size() == 3 ? Utf8ToUtf16(args[2]) : u"";
  if (args.size() == 3 && text.size() != map.size())
    throw probe::Error("the map must be as long as the text");
  const int count = CellCount(format, map);
  std::printf("cells: %d\n", count);
  for (int i = 1; i <= count; ++i)
    std::printf("%d %s %d %d \"%s\"\n", i, TypeName(CellType(i, format)), CellStart(i, text, map),
                CellEnd(i, text, map), Utf16ToUtf8(CellText(i, text, map)).c_str());
  if (!map.empty()) {
    std::printf("positions:");
    for (int pos = 1; pos <= static_cast<int>(text.size()); ++pos)
      std::printf(" %d:%d", pos, CellAtPosition(text, map, pos));
    std::printf("\n");
  }
  return 0;
}

}  // namespace

ZV_PROBE_COMMAND("datecells", "datecells FORMAT [TEXT MAP]  index, type, start, end and text of every cell",
                 DateCells);
