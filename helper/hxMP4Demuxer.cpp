/*
 * Keeps one library and its class factory in file-wide state behind gLock. LoadDLL fills it, the
 * queries answer from it, and UnLoadDLL empties it and allows another load.
 */
#include "hxMP4Demuxer.h"

#include <mutex>

#include "HX.Files.h"
#include "HX.Strings.h"

namespace zv {

const TGUID CLSID_MP4Demuxer = {0x025BE2E4, 0x1787, 0x4DA4, {0xA5, 0x85, 0xC5, 0xB2, 0xB9, 0xEE, 0xB5, 0x7C}};
const char* const kMP4DemuxerLibrary = "libmp4demux.so";

namespace {

std::mutex gLock;
ThxDLLInfo gLibrary;
bool gTried = false;

}  // namespace

void ThxMP4Demuxer::LoadDLL(const std::string& Folder) {
  std::lock_guard<std::mutex> guard(gLock);
  if (gTried) return;
  // Set before the attempt, so a missing or refused library is not looked for again on later
  // calls.
  gTried = true;
  const std::string folder = Folder.empty() ? Utf16ToUtf8(ExePath()) : AddPathDelimiter(Folder);
  const std::string file = folder + kMP4DemuxerLibrary;
  // Absolute only: a relative folder would make the working folder decide.
  if (file.empty() || file.front() != '/' || !FileExists(file)) return;
  // A library that fails to load is closed at once rather than kept.
  if (!gLibrary.Load(file, CLSID_MP4Demuxer)) gLibrary.Close();
}

void ThxMP4Demuxer::UnLoadDLL() {
  std::lock_guard<std::mutex> guard(gLock);
  gLibrary.Close();
  gTried = false;
}

bool ThxMP4Demuxer::Available() {
  std::lock_guard<std::mutex> guard(gLock);
  return static_cast<bool>(gLibrary.SourceFactory);
}

bool ThxMP4Demuxer::ValidMP4Ext(const std::u16string& FileName) {
  if (!Available()) return false;
  static const char16_t* const kExtensions[] = {u".m4a", u".m4v", u".mov", u".mqv",
                                                u".mp4", u".mv4", u".qt",  u".mkv"};
  // Folded first, so "Clip.MP4" yields .mp4 and is accepted; a name without an extension matches
  // nothing.
  const std::u16string ext = FoldCase(Utf8ToUtf16(ExtractFileExt(Utf16ToUtf8(FileName))));
  for (const char16_t* accepted : kExtensions)
    if (ext == accepted) return true;
  return false;
}

bool ThxMP4Demuxer::ValidMP4File(const std::u16string& FileName) { return Available() && ValidMP4Ext(FileName); }

IhxBaseFilterPtr ThxMP4Demuxer::CreateMP4DemuxerFilter() {
  IhxClassFactoryPtr factory;
  {
    std::lock_guard<std::mutex> guard(gLock);
    // Copied out so that CreateInstance runs without the lock and does not hold up the other
    // queries; a failed creation ends as null, like a missing factory.
    factory = gLibrary.SourceFactory;
  }
  IhxBaseFilterPtr filter;
  if (factory && !Succeeded(factory->CreateInstance(filter))) filter.reset();
  return filter;
}

}  // namespace zv
