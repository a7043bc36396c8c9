// The two parsers of the song-service parser library: ThxSongSelectParsedSongData
// reads the JSON text the page script returns (title, song number, author,
// copyright and administrator, the lyrics download address, the referring
// page and the browser's user agent), ThxParsedLyricsData reads the plain
// lyrics text file the song service delivers (title, song number, author,
// copyright, administrator and the words in stanzas, the footer found by
// its song-number and licence markers in 13 languages).
//
// Both do all their work in the constructor and are read-only afterwards;
// they are reference-counted (made with one reference, freed by the last
// Release) and take part in the library's live-object count, which the
// program reads before it may unload or replace the library.
//
// Regular expressions are PCRE2 on UTF-16, case-sensitive, "." not
// matching line breaks, empty matches refused. Nothing here raises: bad
// input makes an object that is not valid.
//
// Thread-safe: objects are independent; the count is atomic.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "ZV.SongSelectParser2.h"

namespace zv {

// The live objects of either class.
int64_t LiveParsedObjectCount();

// Counts itself from construction to destruction; one reference at start.
class ThxParsedObject {
 public:
  ThxParsedObject();
  ThxParsedObject(const ThxParsedObject&) = delete;
  ThxParsedObject& operator=(const ThxParsedObject&) = delete;

 protected:
  virtual ~ThxParsedObject();
  void Ref() { FRefs.fetch_add(1); }
  void Unref() {
    if (FRefs.fetch_sub(1) == 1) delete this;
  }

 private:
  std::atomic<int32_t> FRefs{1};
};

class ThxSongSelectParsedSongData final : public IhxParsedSongData, public ThxParsedObject {
 public:
  explicit ThxSongSelectParsedSongData(const std::string& JSON);

  void AddRef() override { Ref(); }
  void Release() override { Unref(); }
  bool GetValid() override { return FValid; }
  const char16_t* GetSongNumber() override { return FSongNumber.c_str(); }
  const char16_t* GetTitle() override { return FTitle.c_str(); }
  const char16_t* GetAuthor() override { return FAuthor.c_str(); }
  const char16_t* GetCopyright() override { return FCopyright.c_str(); }
  const char16_t* GetAdmin() override { return FAdmin.c_str(); }
  const char16_t* GetKey() override { return FKey.c_str(); }
  const char16_t* GetDownloadURL() override { return FDownloadURL.c_str(); }
  const char16_t* GetReferringURL() override { return FReferringURL.c_str(); }
  const char16_t* GetUserAgent() override { return FUserAgent.c_str(); }
  const char16_t* GetError() override { return FError.c_str(); }

 private:
  bool FValid = false;
  std::u16string FSongNumber, FTitle, FAuthor, FCopyright, FAdmin, FKey, FDownloadURL, FReferringURL, FUserAgent,
      FError;
};

class ThxParsedLyricsData final : public IhxParsedLyricsData, public ThxParsedObject {
 public:
  explicit ThxParsedLyricsData(const std::u16string& Lyrics);

  void AddRef() override { Ref(); }
  void Release() override { Unref(); }
  const char16_t* GetAgent() override { return FAgent.c_str(); }
  const char16_t* GetSID() override { return FSID.c_str(); }
  const char16_t* GetSongNumber() override { return FSongNumber.c_str(); }
  const char16_t* GetTitle() override { return FTitle.c_str(); }
  const char16_t* GetAuthor() override { return FAuthor.c_str(); }
  const char16_t* GetCopyright() override { return FCopyright.c_str(); }
  const char16_t* GetAdmin() override { return FAdmin.c_str(); }
  const char16_t* GetKey() override { return FKey.c_str(); }
  const char16_t* GetWords() override { return FWords.c_str(); }
  bool GetValid() override { return FValid; }

 private:
  bool Parse(std::vector<std::u16string> Lines);

  std::u16string FAgent, FSID, FSongNumber, FTitle, FAuthor, FCopyright, FAdmin, FKey, FWords;
  bool FValid = false;
};

// The helpers, for the tests.
std::u16string StripTrailingSeparators(const std::u16string& Text);
std::u16string ExtractSongNumberDigits(const std::u16string& Text);
void SplitCopyrightAdmin(const std::u16string& Text, std::u16string& Copyright, std::u16string& Admin);
// Column 0: song-number markers, 1: licence-line markers.
size_t MarkerLength(const std::u16string& Line, int Column);
std::u16string TextAfterMarker(const std::u16string& Line, int Column);
std::u16string DropLabelNumberLine(const std::u16string& Line, const std::u16string& Label);
std::u16string UnwrapParenthesizedLabel(const std::u16string& Line);

}  // namespace zv
