// A parser library built in the test tree, behaving as lyricgrab2 does at
// its borders: the six C-linkage exports, UTF-16 texts in its own memory,
// result objects counted from construction to their last release. Built
// complete, as a second build with another page script (the "newer" one an
// update serves), and without ParseLyrics.
//
// Its label words are the chorus and verse of the program's table and one
// word the program's table does not know ("Lobpreis", a chorus), so a test
// can tell whose label functions answered.
#include <atomic>
#include <cstdint>
#include <string>

#include "ZV.SongSelectParser2.h"

#ifdef TEST_LYRICGRAB2_NEWER
#define TEST_LYRICGRAB2_SCRIPT u"(function(){return JSON.stringify({LyricGrabSuccess:false,Build:2});})()"
#else
#define TEST_LYRICGRAB2_SCRIPT u"(function(){return JSON.stringify({LyricGrabSuccess:false});})()"
#endif

namespace {

std::atomic<int64_t> Alive{0};

class Counted {
 protected:
  Counted() { ++Alive; }
  virtual ~Counted() { --Alive; }
  void Ref() { ++FRefs; }
  void Unref() {
    if (--FRefs == 0) delete this;
  }

 private:
  std::atomic<int> FRefs{1};
};

class SongData final : public zv::IhxParsedSongData, Counted {
 public:
  explicit SongData(std::u16string Text) : FTitle(std::move(Text)) {
    FValid = FTitle.find(u"\"LyricGrabSuccess\":true") != std::u16string::npos;
  }
  void AddRef() override { Ref(); }
  void Release() override { Unref(); }
  bool GetValid() override { return FValid; }
  const char16_t* GetSongNumber() override { return u"30639"; }
  const char16_t* GetTitle() override { return FTitle.c_str(); }
  const char16_t* GetAuthor() override { return u""; }
  const char16_t* GetCopyright() override { return u""; }
  const char16_t* GetAdmin() override { return u""; }
  const char16_t* GetKey() override { return u""; }
  const char16_t* GetDownloadURL() override { return u""; }
  const char16_t* GetReferringURL() override { return u""; }
  const char16_t* GetUserAgent() override { return u""; }
  const char16_t* GetError() override { return FValid ? u"" : u"no result"; }

 private:
  std::u16string FTitle;
  bool FValid = false;
};

class LyricsData final : public zv::IhxParsedLyricsData, Counted {
 public:
  explicit LyricsData(std::u16string Text) : FWords(std::move(Text)) {}
  void AddRef() override { Ref(); }
  void Release() override { Unref(); }
  const char16_t* GetAgent() override { return u""; }
  const char16_t* GetSID() override { return u""; }
  const char16_t* GetSongNumber() override { return u""; }
  const char16_t* GetTitle() override { return u""; }
  const char16_t* GetAuthor() override { return u""; }
  const char16_t* GetCopyright() override { return u""; }
  const char16_t* GetAdmin() override { return u""; }
  const char16_t* GetKey() override { return u""; }
  const char16_t* GetWords() override { return FWords.c_str(); }
  bool GetValid() override { return !FWords.empty(); }

 private:
  std::u16string FWords;
};

// Words of two kinds: 0 chorus, 1 verse.
struct Word {
  const char16_t* Text;
  int Kind;
};
constexpr Word kWords[] = {{u"Chorus", 0}, {u"Lobpreis", 0}, {u"Verse", 1}};

char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c; }

bool SameAt(const std::u16string& Text, size_t At, const std::u16string& W) {
  for (size_t i = 0; i < W.size(); ++i)
    if (Lower(Text[At + i]) != Lower(W[i])) return false;
  return true;
}

const Word* Find(const char16_t* Text) {
  const std::u16string text = Text ? Text : u"";
  const Word* best = nullptr;
  for (const Word& w : kWords) {
    const std::u16string word = w.Text;
    if (text.size() < word.size() || (best && word.size() <= std::u16string(best->Text).size())) continue;
    if (SameAt(text, 0, word) || SameAt(text, text.size() - word.size(), word)) best = &w;
  }
  return best;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) const char16_t* GetSongSelectParserJS() { return TEST_LYRICGRAB2_SCRIPT; }

__attribute__((visibility("default"))) void ParseJavaScriptResultForSongData(const char16_t* JavaScriptResult,
                                                                             zv::IhxParsedSongData** Result) {
  auto* data = new SongData(JavaScriptResult ? JavaScriptResult : u"");
  if (data->GetValid()) {
    *Result = data;
  } else {
    data->Release();
    *Result = nullptr;
  }
}

__attribute__((visibility("default"))) int64_t GetDLLDataInstanceCount() { return Alive.load(); }

__attribute__((visibility("default"))) bool CompareLabel(const char16_t* Label1, const char16_t* Label2) {
  const Word* a = Find(Label1);
  const Word* b = Find(Label2);
  return a && b && a->Kind == b->Kind;
}

__attribute__((visibility("default"))) const char16_t* GetLabel(const char16_t* aLabel) {
  const Word* w = Find(aLabel);
  return w ? w->Text : u"";
}

#ifndef TEST_LYRICGRAB2_WITHOUT_PARSELYRICS
__attribute__((visibility("default"))) void ParseLyrics(const char16_t* Lyrics, zv::IhxParsedLyricsData** Result) {
  auto* data = new LyricsData(Lyrics ? Lyrics : u"");
  if (data->GetValid()) {
    *Result = data;
  } else {
    data->Release();
    *Result = nullptr;
  }
}
#endif

}  // extern "C"
