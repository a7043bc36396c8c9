// A song-service parser library for the outline tests: lyrics whose first
// line reads "Title: NAME" parse into that title, song number 4711, the
// author "Ann Author" and the remaining lines as the words; other texts do
// not parse. The page-script and label exports answer nothing. Its result
// objects are counted, so the binding may unload it once they are gone.
#include <atomic>
#include <cstdint>
#include <string>

#include "ZV.SongSelectParser2.h"

namespace {

std::atomic<int64_t> LiveObjects{0};

class TitledLyrics final : public zv::IhxParsedLyricsData {
 public:
  TitledLyrics(std::u16string Title, std::u16string Words) : FTitle(std::move(Title)), FWords(std::move(Words)) {
    ++LiveObjects;
  }
  void AddRef() override { ++FRefs; }
  void Release() override {
    if (--FRefs == 0) {
      --LiveObjects;
      delete this;
    }
  }
  const char16_t* GetAgent() override { return u""; }
  const char16_t* GetSID() override { return u""; }
  const char16_t* GetSongNumber() override { return u"4711"; }
  const char16_t* GetTitle() override { return FTitle.c_str(); }
  const char16_t* GetAuthor() override { return u"Ann Author"; }
  const char16_t* GetCopyright() override { return u""; }
  const char16_t* GetAdmin() override { return u""; }
  const char16_t* GetKey() override { return u""; }
  const char16_t* GetWords() override { return FWords.c_str(); }
  bool GetValid() override { return true; }

 private:
  ~TitledLyrics() = default;
  std::atomic<int> FRefs{1};
  std::u16string FTitle, FWords;
};

}  // namespace

extern "C" {

__attribute__((visibility("default"))) const char16_t* GetSongSelectParserJS() { return u""; }

__attribute__((visibility("default"))) void ParseJavaScriptResultForSongData(const char16_t*,
                                                                             zv::IhxParsedSongData** Result) {
  *Result = nullptr;
}

__attribute__((visibility("default"))) int64_t GetDLLDataInstanceCount() { return LiveObjects.load(); }

__attribute__((visibility("default"))) bool CompareLabel(const char16_t*, const char16_t*) { return false; }

__attribute__((visibility("default"))) const char16_t* GetLabel(const char16_t*) { return u""; }

__attribute__((visibility("default"))) void ParseLyrics(const char16_t* Lyrics, zv::IhxParsedLyricsData** Result) {
  *Result = nullptr;
  const std::u16string text = Lyrics ? Lyrics : u"";
  const std::u16string head = u"Title: ";
  if (text.compare(0, head.size(), head) != 0) return;
  size_t end = text.find_first_of(u"\r\n");
  if (end == std::u16string::npos) end = text.size();
  size_t words = end;
  while (words < text.size() && (text[words] == u'\r' || text[words] == u'\n')) ++words;
  *Result = new TitledLyrics(text.substr(head.size(), end - head.size()), text.substr(words));
}
}
