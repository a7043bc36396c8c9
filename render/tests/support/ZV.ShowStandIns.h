// What the headless show's probe and tests answer in place of the layers
// above storage that are not part of them: the main window's default
// themes (the built-in song, scripture and presentation themes, made as
// the main window makes them) and the libraries' song-section label test
// (no line is a label). Made after the show start-up, taken back before it
// goes.
#pragma once

#include <memory>

#include "ZV.AdvEditRTFSong.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsDefaults.h"

namespace zv::test {

class ThxShowStandIns {
 public:
  ThxShowStandIns() {
    FThemes.push_back(std::make_unique<TzvSongTheme>(nullptr));
    FThemes.push_back(std::make_unique<TzvScriptureTheme>(nullptr));
    FThemes.push_back(std::make_unique<TzvPresentationTheme>(nullptr));
    RegisterDefaultThemeLookup([this](ThxPresentationType Type) -> ThxPresentation* {
      for (auto& theme : FThemes)
        if (theme->PresentationType() == Type) return theme.get();
      return nullptr;
    });
    RegisterRTFSongLabelTest([](const std::u16string&, bool) { return false; });
  }
  ~ThxShowStandIns() {
    RegisterRTFSongLabelTest({});
    RegisterDefaultThemeLookup({});
  }
  ThxShowStandIns(const ThxShowStandIns&) = delete;
  ThxShowStandIns& operator=(const ThxShowStandIns&) = delete;

 private:
  std::vector<std::unique_ptr<ThxPresentation>> FThemes;
};

}  // namespace zv::test
