// What the headless show's probe and tests answer in place of the layers
// above storage that are not part of them: the main window's default
// themes (an empty "BLANK" theme of each kind, so a song's slides keep
// their own layout) and the libraries' song-section label test (no line is
// a label). Made after the show start-up, taken back before it goes.
#pragma once

#include <memory>

#include "ZV.AdvEditRTFSong.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsDefaults.h"

namespace zv::test {

class ThxShowStandIns {
 public:
  ThxShowStandIns() {
    for (ThxPresentationType type : {ptSongTheme, ptScriptureTheme, ptPresentationTheme}) {
      auto theme = std::make_unique<ThxPresentation>(type);
      theme->SetUID(u"BLANK");
      theme->SetRevUID(u"BLANK");
      FThemes.push_back(std::move(theme));
    }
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
