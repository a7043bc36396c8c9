#include "main.h"

#include "ZV.Presentations.h"

namespace zv {

// ---- Default-theme slots ----------------------------------------------------------

ThxDefaultThemeSlot::ThxDefaultThemeSlot() = default;
ThxDefaultThemeSlot::~ThxDefaultThemeSlot() = default;

void ThxDefaultThemeSlot::Borrow(ThxPresentation* Theme) {
  if (Theme == FTheme) return;
  FOwned.reset();
  FTheme = Theme;
}

void ThxDefaultThemeSlot::Take(std::unique_ptr<ThxPresentation> Theme) {
  FOwned = std::move(Theme);
  FTheme = FOwned.get();
}

void ThxDefaultThemeSlot::Clear() {
  FOwned.reset();
  FTheme = nullptr;
}

ThxPresentation* TFormZevarinthalMain::GetDefaultTheme(ThxPresentationType PresentationType) const {
  switch (PresentationType) {
    case ptSong:
      return FLiveSongTheme.Get();
    case ptScripture:
      return FLiveScriptureTheme.Get();
    default:
      return FLivePresentationTheme.Get();
  }
}

ThxPresentation* TFormZevarinthalMain::GetDefaultAltTheme(ThxPresentationType PresentationType) const {
  switch (PresentationType) {
    case ptSong:
      return FAltSongTheme.Get();
    case ptScripture:
      return FAltScriptureTheme.Get();
    case ptWeb:
    case ptPowerPoint:
      return nullptr;
    default:
      return FAltPresentationTheme.Get();
  }
}

}  // namespace zv
