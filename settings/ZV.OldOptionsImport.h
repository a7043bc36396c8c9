// The import of an older generation's output options into a new profile's
// output themes. When a profile of the older layout is converted and one of
// its five output settings databases is missing, the profile conversion
// (storage) asks ImportOldOptions for it: the output's built-in global
// theme is made, the old options file of the profile and the old computer
// settings file are copied into it (TForm_Options::CopyOldZevarinthalOptions,
// ZVform.Options.VCL.OldOptions.cpp), and the theme is written into the
// database file with the presentations writer.
//
// Guarantees:
// - The old files are only read: plain INI files in the system's ANSI code
//   page (a UTF-8 file with a byte-order mark is read as UTF-8), a missing
//   or broken value giving the old program's default.
// - A theme that lacks a slide or element the import writes raises an
//   Exception naming it; the database file is then left unwritten.
// - Pixel sizes are scaled by the output's height, taken from the theme's
//   computer settings; an output without a height counts as 1024 x 768.
//
// The program registers ImportOldOptions with RegisterOldOptionsImport at
// start-up. Needs the model's and the live output's services (the fold-back
// theme's clock tokens); any thread that may build themes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "HX.Field.h"
#include "HX.Geometry.h"

namespace zv {

class ThxPresentation;
class ThxSlideElement;
class TzvFileMgr;
class TzvProfile;

enum ThxOptionsConvertType : uint8_t { octLive, octFoldBack, octLiveNursery, octLiveMessage, octFoldBackMessage };

// One value the import wrote: a style value of Element, or with a null
// Element a global of group "P". The element's own "Hidden" and background
// colour are reported in the section "Element" ("Hidden",
// "Background_Color"), the message scroll speed as "Message_Attributes" /
// "Scroll_Speed".
using TzvOldOptionsWriteEvent =
    std::function<void(ThxSlideElement* Element, const std::u16string& Section, const std::u16string& Key,
                       ThxFieldType FieldType, const ThxVariant& Value)>;

// The conversion of settings database Index (0-4, the profile's numbering:
// main output, its message layer, its nursery layer, fold-back, its message
// layer); false outside it.
bool OptionsConvertTypeOfIndex(int Index, ThxOptionsConvertType& Type);
const char* OptionsConvertTypeName(ThxOptionsConvertType Type);
// The built-in global theme a conversion starts from.
std::unique_ptr<ThxPresentation> MakeOldOptionsTheme(ThxOptionsConvertType Type);

// The old speed 0-10 of a scrolling message as a percentage (any other
// value counts as 4): 0 gives 86, 5 gives 64, 10 gives 43.
int OldScrollSpeedToPercent(int Speed);
// The shadow offset and outline size in pixels of an old font PixelHeight
// pixels high.
void ScaleOldShadowOutline(int PixelHeight, int& ShadowPixels, int& OutlinePixels, int ShadowWeight,
                           int OutlineWeight, bool OutlineText);
// The output rectangle the theme's computer settings (group "C") place
// the output in: the NDI format's resolution at the desktop's top left, the
// custom rectangle, else the monitor's bounds (the first screen when the
// number names none); 1024 x 768 at the origin when that has no height.
TRect GetOldOutputRect(ThxPresentation* Theme);

// The registered import: settings database Index of Profile written as
// FileName (a new file), from the profile's old options file and FileMgr's
// old computer settings file.
bool ImportOldOptions(TzvFileMgr* FileMgr, TzvProfile& Profile, int Index, const std::string& FileName);

}  // namespace zv
