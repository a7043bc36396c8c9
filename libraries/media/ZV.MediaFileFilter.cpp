/*
 * Sorts files into library types by extension and keeps the process-wide disc lookup that DVD
 * titles are checked against. The filters reduce each name to a lower-case extension with its dot
 * and compare it with the list for the type; the int variant only checks the range and hands on.
 * The lookup lives in one mutex-guarded slot, and readers take a shared copy, so a registration
 * from another thread cannot destroy it during a call. The remaining functions are stateless
 * helpers for sizes, names and SQL text.
 */
#include "ZV.MediaFileFilter.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>

#include "HX.LogList.h"
#include "ZV.PresentationsShared.h"

namespace zv {

namespace {

std::u16string LowerExtension(const std::u16string& File) {
  const size_t dot = File.rfind(u'.');
  const size_t slash = File.find_last_of(u"/\\");
  // A dot before the last slash belongs to a folder: "a.b/readme" has no extension and yields an
  // empty string.
  if (dot == std::u16string::npos || (slash != std::u16string::npos && dot < slash)) return {};
  return AsciiLower(File.substr(dot));
}

bool InList(const std::u16string& Ext, const std::vector<std::u16string>& List) {
  return std::find(List.begin(), List.end(), Ext) != List.end();
}

std::mutex& LookupLock() {
  static std::mutex lock;
  return lock;
}
std::shared_ptr<IhxDVDListLookup>& LookupSlot() {
  static std::shared_ptr<IhxDVDListLookup> slot;
  return slot;
}
std::atomic<bool> GLoggedNoLookup{false};

}  // namespace

bool FileFitsMediaType(const std::u16string& File, ThxPresentationType Type) {
  const std::u16string ext = LowerExtension(File);
  switch (Type) {
    case ptVideo: return InList(ext, VideoExtensions());
    case ptImage: return InList(ext, ImageExtensions());
    case ptAudio: return InList(ext, AudioExtensions());
    case ptPresentation: return ext == u".zvpx" || InList(ext, PowerPointExtensions());
    case ptPowerPoint: return InList(ext, PowerPointExtensions());
    case ptTheme:
    case ptPresentationTheme:
    case ptSongTheme:
    case ptScriptureTheme: return ext == u".zvtx";
    default: return true;
  }
}

bool FilterFilesByMediaType(std::vector<std::u16string>& Files, bool Remove, ThxPresentationType Type) {
  if (!Remove)
    return std::any_of(Files.begin(), Files.end(), [Type](const std::u16string& f) { return FileFitsMediaType(f, Type); });
  Files.erase(std::remove_if(Files.begin(), Files.end(),
                             [Type](const std::u16string& f) { return !FileFitsMediaType(f, Type); }),
              Files.end());
  return !Files.empty();
}

bool FilterFilesByMediaKind(std::vector<std::u16string>& Files, bool Remove, int Type) {
  // Out-of-range values must stop here, before the cast; Files is then left whole even with
  // Remove.
  if (Type < mtNone || Type > mtAudio) return !Files.empty();
  return FilterFilesByMediaType(Files, Remove, ThxPresentationType(Type));
}

std::u16string FormatMediaType(int MediaType) {
  static const char16_t* const kNames[] = {u"Video", u"Image", u"Feed", u"DVD", u"Audio"};
  return MediaType >= 1 && MediaType <= 5 ? kNames[MediaType - 1] : u"";
}

TRect FitOutputShare(const TRect& Size) {
  const double width = Size.Width();
  const double height = Size.Height();
  if (width <= 0 || height <= 0) return Size;
  double share = width / (16.0 / 9.0);
  for (int n = 1; n <= 6; ++n) {
    // Rounding comes before the test: 1960x1000 gives 1.96, rounded to 2.0, and fails, so n = 2
    // gives 1.0 and a width of 980. 3840x1080 also stops at n = 2, with 1920.
    const double ratio = std::nearbyint(width / n / height * 10) / 10;
    if (ratio > 0.5 && ratio < 2) {
      share = width / n;
      break;
    }
  }
  return TRect(Size.Left, Size.Top, Size.Left + int(std::nearbyint(share)), Size.Bottom);
}

// Changes code units one for one, so a position found in the result is valid in the original too;
// ReplaceQuotedColumn in the data source depends on it.
std::u16string AsciiLower(std::u16string Text) {
  for (char16_t& c : Text)
    if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
  return Text;
}

std::u16string MediaTypeSQLList(const std::vector<int>& Types) {
  std::u16string list = u"(";
  for (size_t i = 0; i < Types.size(); ++i) {
    if (i) list += u",";
    for (char c : std::to_string(Types[i])) list += char16_t(c);
  }
  return list + u")";
}

void RegisterDVDListLookup(std::shared_ptr<IhxDVDListLookup> Lookup) {
  std::lock_guard<std::mutex> lock(LookupLock());
  LookupSlot() = std::move(Lookup);
}

std::shared_ptr<IhxDVDListLookup> DVDListLookup() {
  std::shared_ptr<IhxDVDListLookup> lookup;
  {
    std::lock_guard<std::mutex> lock(LookupLock());
    lookup = LookupSlot();
  }
  // exchange returns the old flag, so of several threads only the first goes on to log, and it
  // does so after the lock is released.
  if (!lookup && !GLoggedNoLookup.exchange(true))
    if (ThxLogList* log = GlobalLogList())
      log->AddList({u"Media library: no disc list is registered, so no DVD is present"});
  return lookup;
}

int IndexOfDVDSerialNumber(const std::u16string& SerialNumber) {
  std::shared_ptr<IhxDVDListLookup> lookup = DVDListLookup();
  return lookup ? lookup->IndexOfSerialNumber(SerialNumber) : -1;
}

}  // namespace zv
