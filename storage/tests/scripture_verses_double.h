// A verse table standing in for the scripture selector in the loader's
// tests: each verse with its selected mark and the run the selector would
// widen it to; translation 0 is loaded as "ABC", book 43 is John (Jn).
#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "HX.Strings.h"
#include "ZV.PresentationsLoader.h"

namespace zv::test {

class VerseTable : public IhxScriptureVerses {
 public:
  struct Verse {
    bool selected = true;
    ThxScriptureRun run;
  };
  std::vector<Verse> verses;
  std::map<int, std::u16string> translations{{0, u"ABC"}};

  int Count() override { return int(verses.size()); }
  bool Selected(int Index) override { return verses.at(size_t(Index - 1)).selected; }
  ThxScriptureRun RunAt(int Index) override { return verses.at(size_t(Index - 1)).run; }
  bool TranslationAbbreviation(int Translation, std::u16string& Abbreviation) override {
    auto it = translations.find(Translation);
    if (it == translations.end()) return false;
    Abbreviation = it->second;
    return true;
  }
  std::u16string BookName(const ThxScriptureRun& Run, bool Alternative) override {
    return Run.Book == 43 ? (Alternative ? u"Jn" : u"John") : u"Psalms";
  }
  std::u16string VerseText(int Index) override { return u"verse " + Utf8ToUtf16(std::to_string(Index)); }

  // Count verses in chapters of Run verses, every one selected.
  void Chapters(int Count, int Run) {
    for (int i = 0; i < Count; ++i) {
      const int chapter = i / Run + 1, first = (i / Run) * Run;
      verses.push_back({true, {0, 19, chapter, 1, std::min(Run, Count - first)}});
    }
  }
};

}  // namespace zv::test
