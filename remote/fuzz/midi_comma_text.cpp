// libFuzzer: the comma text of the MIDI control database's command and note
// lists. Any text (UTF-16, NUL and lone surrogates included) splits without
// hanging, and the list written back as comma text splits into the same
// items again.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "ZV.MidiControlsHelper.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  std::u16string text(Size / 2, u'\0');
  for (size_t i = 0; i < text.size(); ++i) text[i] = char16_t(Data[2 * i] | (Data[2 * i + 1] << 8));
  const std::vector<std::u16string> items = zv::MidiSplitCommaText(text);
  for (const std::u16string& item : items)
    if (item.find(u'\0') != std::u16string::npos) std::abort();  // a NUL ends the text
  if (zv::MidiSplitCommaText(zv::MidiCommaText(items)) != items) std::abort();
  return 0;
}
