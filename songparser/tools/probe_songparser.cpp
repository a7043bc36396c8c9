// zvprobe-songparser: the parser library's parsers and page script on real
// input: a lyrics text file, a page script result, the script itself.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "HX.Files.h"
#include "HX.SysUtils.h"
#include "ZV.LyricGrabJS.h"
#include "ZV.SongPageParser.h"
#include "zvprobe.h"

namespace zv::probe {
namespace {

// Binary mode keeps line breaks exactly as they are in the file; a file that cannot be opened
// throws.
std::string ReadAll(const std::string& Path) {
  std::ifstream in(Path, std::ios::binary);
  if (!in) throw Error("cannot read " + Path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Lines of a multi-line text as escaped single lines.
std::string OneLine(const char16_t* Text) {
  std::string out;
  // Working on single UTF-8 bytes is sound, because CR and LF never occur inside a multi-byte
  // character. Backslashes already in the text are not escaped, so the output cannot always be
  // turned back.
  for (char c : Utf16ToUtf8(Text ? Text : u"")) {
    if (c == '\r') out += "\\r";
    else if (c == '\n') out += "\\n";
    else out += c;
  }
  return out;
}

void Field(const char* Name, const char16_t* Value) { std::printf("%s: %s\n", Name, OneLine(Value).c_str()); }

int Lyrics(const Args& a) {
  NeedArgs(a, 1, "lyrics FILE");
  auto* data = new ThxParsedLyricsData(Utf8ToUtf16(ReadAll(a[0])));
  std::printf("valid: %d\n", data->GetValid() ? 1 : 0);
  Field("title", data->GetTitle());
  Field("song_number", data->GetSongNumber());
  Field("author", data->GetAuthor());
  Field("copyright", data->GetCopyright());
  Field("admin", data->GetAdmin());
  Field("words", data->GetWords());
  // The getters return pointers into the object, so all fields are printed before this; the count
  // follows it and shows 0 once the object is gone.
  data->Release();
  std::printf("objects: %lld\n", (long long)LiveParsedObjectCount());
  // An invalid text also ends with 0; callers must read the valid line.
  return 0;
}

int PageResult(const Args& a) {
  NeedArgs(a, 1, "pageresult JSON|FILE");
  // An argument that names an existing file is read from disk, anything else is taken as the JSON
  // itself.
  const std::string json = FileExists(a[0]) ? ReadAll(a[0]) : a[0];
  auto* data = new ThxSongSelectParsedSongData(json);
  std::printf("valid: %d\n", data->GetValid() ? 1 : 0);
  Field("error", data->GetError());
  Field("title", data->GetTitle());
  Field("song_number", data->GetSongNumber());
  Field("author", data->GetAuthor());
  Field("copyright", data->GetCopyright());
  Field("admin", data->GetAdmin());
  Field("download_url", data->GetDownloadURL());
  Field("referring_url", data->GetReferringURL());
  Field("user_agent", data->GetUserAgent());
  data->Release();
  std::printf("objects: %lld\n", (long long)LiveParsedObjectCount());
  return 0;
}

int Script(const Args&) {
  std::printf("%s\n", Utf16ToUtf8(ThxLyricGrabJS::Script()).c_str());
  return 0;
}

ZV_PROBE_COMMAND("lyrics", "lyrics FILE", Lyrics);
ZV_PROBE_COMMAND("pageresult", "pageresult JSON|FILE", PageResult);
ZV_PROBE_COMMAND("script", "script", Script);

}  // namespace
}  // namespace zv::probe
