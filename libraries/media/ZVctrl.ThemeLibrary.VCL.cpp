/*
 * Fills the theme tree with library items whose tags are theme types, so that SelectedThemeType
 * can later turn the selected item's tag straight back into a theme kind.
 */
#include "ZVctrl.ThemeLibrary.VCL.h"

#include "ZV.IconNames.h"
#include "ZVctrl.PresentationLibrary.VCL.h"

namespace zv {

const char16_t* const sThemesTitle = u"THEMES";

ThxThemeLibrary::ThxThemeLibrary(ThxComponent* AOwner) : ThxLibrarySelector(AOwner) {
  SetResourceType(lrtThemes);
  // FHideMoreAvailable already holds its initial true here, so this first load leaves the extra
  // item out.
  LoadDefaults();
  SetLibraryTitle(sThemesTitle);
}

void ThxThemeLibrary::LoadThemeType(ThxPresentationType ThemeType) {
  const ThxLibraryItem presentation{u"Presentation", GetPresentationTypeIconName(ptPresentation),
                                    ptPresentationTheme};
  const ThxLibraryItem song{u"Song", GetPresentationTypeIconName(ptSong), ptSongTheme};
  const ThxLibraryItem scripture{u"Scripture", GetPresentationTypeIconName(ptScripture), ptScriptureTheme};
  switch (ThemeType) {
    case ptPresentationTheme: SetLibraryItems({presentation}); break;
    case ptSongTheme: SetLibraryItems({song}); break;
    case ptScriptureTheme: SetLibraryItems({scripture}); break;
    // ptTheme from LoadDefaults lands here, as does a type that is none of the three kinds.
    default: {
      std::vector<ThxLibraryItem> items{song, scripture, presentation};
      if (!FHideMoreAvailable) items.push_back({sMoreAvailable, u"", kMoreAvailableTag});
      SetLibraryItems(items);
    }
  }
}

ThxPresentationType ThxThemeLibrary::SelectedThemeType() {
  const ThxLibraryItem* item = SelectedType() == ltLibrary ? SelectedLibraryItem() : nullptr;
  // The range test relies on the three kinds being consecutive: tag 13 gives ptSongTheme, while a
  // tag below 12 or above 14 gives ptNone.
  return item && item->Tag >= ptPresentationTheme && item->Tag <= ptScriptureTheme ? ThxPresentationType(item->Tag)
                                                                                   : ptNone;
}

}  // namespace zv
