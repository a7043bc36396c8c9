// The names the model probe's commands read and print for the model's
// enumerations, in the enumerations' order, and the parse of one of them
// (a name that is none of them is a probe error).
#pragma once

#include <cstddef>
#include <string>
#include <utility>

#include "ZV.PresentationsTypes.h"
#include "zvprobe.h"

namespace zv::probe {

inline const char* const kPresentationTypeNames[] = {
    "ptNone",   "ptVideo",      "ptImage", "ptFeed",         "ptDVD",           "ptAudio",
    "ptSong",   "ptScripture",  "ptPresentation", "ptWeb",   "ptPowerPoint",    "ptTheme",
    "ptPresentationTheme", "ptSongTheme", "ptScriptureTheme", "ptFoldBack", "ptNursery", "ptMessage"};

inline const char* const kElementTypeNames[] = {"etNone",  "etVideo", "etImage",   "etFeed",        "etDVD",
                                                "etAudio", "etText",  "etShape",   "etWeb",         "etComment",
                                                "etPlaceHolder", "etFoldBackTarget", "etPowerPoint"};

inline const char* const kStyleTypeNames[] = {
    "estNone",    "estDefault",     "estText",          "estPresentation",  "estSong",        "estScripture",
    "estTitle",   "estSubTitle",    "estCopyright",     "estMedia",         "estFoldBack",    "estFoldBackNextItem",
    "estFoldBackClock", "estNurseryAlert", "estMessageAlert", "estFoldBackSI"};

inline const char* const kSizerNames[] = {"esNone",        "esMove",         "esHandle",     "esRotate",
                                          "esTopLeft",     "esTopCenter",    "esTopRight",   "esRightCenter",
                                          "esBottomRight", "esBottomCenter", "esBottomLeft", "esLeftCenter"};

// The controller's render states, in ThxRenderStateKind's order.
inline const char* const kRenderStateNames[] = {"current", "active", "paused",      "delayed",
                                                "prepare", "paint",  "last-active", "bookmark"};

inline const std::pair<ThxMasterOverrideFlag, const char*> kOverrideNames[] = {
    {mofDims, "mofDims"},           {mofBackground, "mofBackground"}, {mofForeground, "mofForeground"},
    {mofLayerOrder, "mofLayerOrder"}, {mofText, "mofText"},           {mofShape, "mofShape"}};

// The flags' names joined by ","; "-" for none.
inline std::string OverrideNames(ThxMasterOverrideFlags Flags) {
  std::string text;
  for (const auto& [flag, name] : kOverrideNames)
    if (Flags & flag) text += (text.empty() ? "" : ",") + std::string(name);
  return text.empty() ? "-" : text;
}

template <class Enum, size_t N>
Enum EnumArg(const char* const (&Names)[N], const std::string& Text, const char* What) {
  for (size_t i = 0; i < N; ++i)
    if (Text == Names[i]) return Enum(i);
  throw Error(std::string("unknown ") + What + ": " + Text);
}

}  // namespace zv::probe
