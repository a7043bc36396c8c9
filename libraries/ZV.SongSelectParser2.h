// The binding of the song-service parser library (lyricgrab2): the song-
// section label functions the program registers with the settings store's
// label table, answered by the library when it is loaded and by the
// foundation's own build of the same table otherwise.
#pragma once

#include <string>

namespace zv {

class ThxSongSelectParserLib {
 public:
  static bool CompareLabel(const std::u16string& Label1, const std::u16string& Label2);
  static std::u16string GetLabel(const std::u16string& aLabel);
};

// Registers ThxSongSelectParserLib's CompareLabel and GetLabel as the label
// table's kind functions (RegisterLabelKindFunctions).
void RegisterSongLabelKinds();

}  // namespace zv
