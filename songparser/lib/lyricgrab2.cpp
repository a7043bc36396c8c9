// The exports of the song-service parser library liblyricgrab2.so: six
// C-linkage functions bound by name by the program's binding
// (ZV.SongSelectParser2). Result objects are handed out with one
// reference, which the caller releases; an invalid result is released here
// and the caller gets null. Texts returned by GetLabel live in a buffer of
// the calling thread until its next call (the binding copies them at once).
#include <cstdint>
#include <string>

#include "HX.SysUtils.h"
#include "HX.WebBrowser.SongSelect.DLLFuncs.h"
#include "ZV.LyricGrabJS.h"
#include "ZV.SongPageParser.h"

#define ZV_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::u16string Text(const char16_t* Value) { return Value ? std::u16string(Value) : std::u16string(); }

template <class T>
T* KeepIfValid(T* Object) {
  if (Object->GetValid()) return Object;
  Object->Release();
  return nullptr;
}

}  // namespace

ZV_EXPORT void ParseLyrics(const char16_t* Lyrics, zv::IhxParsedLyricsData** Result) {
  if (!Result) return;
  *Result = KeepIfValid(new zv::ThxParsedLyricsData(Text(Lyrics)));
}

ZV_EXPORT const char16_t* GetLabel(const char16_t* aLabel) {
  thread_local std::u16string label;
  label = zv::SongSelectFuncs::GetLabel(Text(aLabel));
  return label.c_str();
}

ZV_EXPORT bool CompareLabel(const char16_t* Label1, const char16_t* Label2) {
  return zv::SongSelectFuncs::CompareLabel(Text(Label1), Text(Label2));
}

ZV_EXPORT int64_t GetDLLDataInstanceCount() { return zv::LiveParsedObjectCount(); }

ZV_EXPORT void ParseJavaScriptResultForSongData(const char16_t* JavaScriptResult, zv::IhxParsedSongData** Result) {
  if (!Result) return;
  *Result = KeepIfValid(new zv::ThxSongSelectParsedSongData(zv::Utf16ToUtf8(Text(JavaScriptResult))));
}

ZV_EXPORT const char16_t* GetSongSelectParserJS() { return zv::ThxLyricGrabJS::Script(); }
