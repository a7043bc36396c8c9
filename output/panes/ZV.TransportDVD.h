// The DVD side of the transport bar: which DVD player the current slide
// plays through, and the texts its menu shows for the disc's streams.
//
// A DVD player is the video player of the current slide's DVD data that
// also offers the DVD information and player interfaces the media layer
// declares (HX.DVD.PlayerIntf.h); a player without them is no DVD player.
// Language names are ICU's English names of the streams' two-letter codes;
// a code ICU cannot name gives no text, and the stream stays out of the
// menu. Main thread only.
#pragma once

#include <string>

#include "HX.DVD.StreamAttributes.h"

namespace zv {

class IhxDVDInfo;
class IhxDVDPlayer;
class IhxVideoPlayer;
class ThxShowController;

struct ThxTransportDVD {
  // The current slide has DVD data (with or without a DVD player).
  bool HasResource = false;
  // The data plays a cut-out title range rather than the disc.
  bool PlaysClip = false;
  IhxVideoPlayer* Player = nullptr;
  IhxDVDInfo* Info = nullptr;
  IhxDVDPlayer* Control = nullptr;
  bool ValidPlayer() const { return Info && Control; }
};

// Of the controller's current slide; empty without one.
ThxTransportDVD FindTransportDVD(ThxShowController* Controller);

// ICU's English name of a language code; empty when ICU has none.
std::u16string EnglishLanguageName(const std::string& Code);
// The language name with the suffix of its coding and channels; empty when
// the language cannot be named.
std::u16string AudioStreamCaption(const ThxDVD_AudioAttributes& Attributes);

}  // namespace zv
