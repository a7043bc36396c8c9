#include "ZV.SongSelectParser2.h"

#include "HX.WebBrowser.SongSelect.DLLFuncs.h"
#include "ZV.SongLabels.h"

namespace zv {

bool ThxSongSelectParserLib::CompareLabel(const std::u16string& Label1, const std::u16string& Label2) {
  return SongSelectFuncs::CompareLabel(Label1, Label2);
}

std::u16string ThxSongSelectParserLib::GetLabel(const std::u16string& aLabel) {
  return SongSelectFuncs::GetLabel(aLabel);
}

void RegisterSongLabelKinds() {
  RegisterLabelKindFunctions({&ThxSongSelectParserLib::CompareLabel, &ThxSongSelectParserLib::GetLabel});
}

}  // namespace zv
