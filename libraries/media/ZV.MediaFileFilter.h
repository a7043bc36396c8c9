// Which dropped or chosen files fit a library type, the share of a spanned
// output that one media thumbnail imitates, the media type names of the
// media list, and the disc lookup the media list asks whether a DVD title's
// disc is in a drive. Free functions without Qt, usable by every list and
// the main window; the filters change only the list they are given.
//
// The disc lookup is registered by the DVD layer at start-up
// (RegisterDVDListLookup); with none registered no disc is present, which
// is logged once, so DVD rows show as not enabled.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "HX.MsgHandler.h"
#include "HX.Geometry.h"
#include "ZV.PresentationsTypes.h"

namespace zv {

// The message the disc lookup posts to its notify handles when a disc came
// or went.
constexpr uint32_t WM_DVDLISTCHANGED = 36889;

// True when the extension of File (from the last ".", case ignored) is one
// the library type Type takes; every file fits a type without a list.
bool FileFitsMediaType(const std::u16string& File, ThxPresentationType Type);
// With Remove the files that do not fit are taken out of Files and the
// answer is whether files remain; without it Files stays and the answer is
// whether at least one fits.
bool FilterFilesByMediaType(std::vector<std::u16string>& Files, bool Remove, ThxPresentationType Type);
// mtNone .. mtAudio as the presentation type of the same number; any other
// value answers whether Files is not empty.
bool FilterFilesByMediaKind(std::vector<std::u16string>& Files, bool Remove, int Type);

// "Video", "Image", "Feed", "DVD", "Audio" for 1 to 5, else empty.
std::u16string FormatMediaType(int MediaType);

// The share of one output of a size that may span several monitors:
// keeping left, top and height, the width divided by the smallest n from 1
// to 6 for which (width / n) / height, rounded to one decimal, lies strictly
// between 0.5 and 2, else divided by 16/9; whole pixels. A size without
// width or height comes back unchanged.
TRect FitOutputShare(const TRect& Size);

// Text with A to Z made lower case (names and keys, never prose).
std::u16string AsciiLower(std::u16string Text);

// "(1,2,5)" of the types.
std::u16string MediaTypeSQLList(const std::vector<int>& Types);

// The program's list of discs in the drives.
class IhxDVDListLookup {
 public:
  virtual ~IhxDVDListLookup() = default;
  // The index of the disc with SerialNumber among the discs in the drives,
  // -1 when it is in none.
  virtual int IndexOfSerialNumber(const std::u16string& SerialNumber) = 0;
  virtual void AddNotifyHandle(const IhxMsgHandlePtr& Handle) = 0;
  virtual void RemoveNotifyHandle(const IhxMsgHandlePtr& Handle) = 0;
};
// Null clears it.
void RegisterDVDListLookup(std::shared_ptr<IhxDVDListLookup> Lookup);
// The registered lookup, null when none is (logged once).
std::shared_ptr<IhxDVDListLookup> DVDListLookup();
// -1 without a lookup.
int IndexOfDVDSerialNumber(const std::u16string& SerialNumber);

}  // namespace zv
