/*
 * Finds the DVD player behind the controller's current slide and builds the captions for its audio
 * streams. FindTransportDVD fills in as much as it finds, so a caller checks ValidPlayer before
 * using the interfaces. AudioStreamCaption builds on EnglishLanguageName and passes its empty
 * result on.
 */
#include "ZV.TransportDVD.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "HX.DVD.PlayerIntf.h"
#include "ZV.Presentations.Resources.h"
#include "ZV.ShowController.h"
#include "ZV.SlideElementVideo.h"

namespace zv {

ThxTransportDVD FindTransportDVD(ThxShowController* Controller) {
  ThxTransportDVD dvd;
  if (!Controller || !Controller->GetCurrentSlide()) return dvd;
  auto* data = dynamic_cast<ThxVideoResourceData*>(Controller->GetResourceDataFromType(rtDVD));
  if (!data) return dvd;
  dvd.HasResource = true;
  dvd.Player = &data->Player();
  dvd.PlaysClip = dvd.Player->PlayClip;
  // Both casts ask the same player object for a further interface and give null where it lacks
  // one. The pointers refer into the slide's resource data and own nothing.
  dvd.Info = dynamic_cast<IhxDVDInfo*>(dvd.Player);
  dvd.Control = dynamic_cast<IhxDVDPlayer*>(dvd.Player);
  return dvd;
}

std::u16string EnglishLanguageName(const std::string& Code) {
  if (Code.size() != 2) return {};
  const icu::Locale locale(Code.c_str());
  if (locale.isBogus()) return {};
  icu::UnicodeString name;
  locale.getDisplayLanguage(icu::Locale::getEnglish(), name);
  // ICU hands the code back when it has no name for it.
  if (name.isEmpty() || name.caseCompare(icu::UnicodeString(Code.c_str()), 0) == 0) return {};
  return std::u16string(name.getBuffer(), size_t(name.length()));
}

// "en" with AC3 and 6 channels gives "English  (5.1 Dolby)". Codings other than AC3 and DTS get a
// suffix for 2 channels alone; with 6 the plain language name is returned.
std::u16string AudioStreamCaption(const ThxDVD_AudioAttributes& Attributes) {
  std::u16string caption = EnglishLanguageName(Attributes.LanguageCode());
  if (caption.empty()) return caption;
  switch (Attributes.Coding()) {
    case ThxDVD_AudioAttributes::eAC3:
      if (Attributes.Channels() == 6)
        caption += u"  (5.1 Dolby)";
      else if (Attributes.Channels() == 2)
        caption += u"  (Surround)";
      else
        caption += u"  (AC3)";
      break;
    case ThxDVD_AudioAttributes::eDTS:
      caption += u"  (DTS)";
      break;
    default:
      if (Attributes.Channels() == 2) caption += u"  (Stereo)";
      break;
  }
  return caption;
}

}  // namespace zv
