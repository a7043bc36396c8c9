// What the library-list benchmarks share: a temporary library folder named
// for the benchmark and the process (removed at the end), the fixed-seed
// generator and made-up vocabulary of their generated rows, and the
// millisecond clock and median of their reports.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

namespace zv::bench {

class TLibraryFolder {
 public:
  explicit TLibraryFolder(const std::string& Name)
      : FFolder(std::filesystem::temp_directory_path() / (Name + "_" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(FFolder);
  }
  ~TLibraryFolder() {
    std::error_code ec;
    std::filesystem::remove_all(FFolder, ec);
  }
  TLibraryFolder(const TLibraryFolder&) = delete;
  TLibraryFolder& operator=(const TLibraryFolder&) = delete;
  // With a trailing "/".
  std::string Path() const { return FFolder.string() + "/"; }

 private:
  std::filesystem::path FFolder;
};

// The same rows on every run.
class TSeededRandom {
 public:
  explicit TSeededRandom(uint64_t Seed) : FSeed(Seed) {}
  uint32_t Next() {
    FSeed = FSeed * 6364136223846793005ull + 1442695040888963407ull;
    return uint32_t(FSeed >> 33);
  }
  int Between(int Low, int High) { return Low + int(Next() % uint32_t(High - Low + 1)); }

 private:
  uint64_t FSeed;
};

// Words made of syllables after the given ones, Count in all.
inline std::vector<std::u16string> MadeUpVocabulary(std::vector<std::u16string> Words, size_t Count,
                                                    TSeededRandom& Random) {
  const char16_t* const parts[] = {u"ba", u"ce", u"di", u"fo", u"gu", u"ha", u"je", u"ki", u"lo", u"mu",
                                   u"na", u"pe", u"ri", u"so", u"tu", u"va", u"we", u"xi", u"an", u"ith"};
  while (Words.size() < Count) {
    std::u16string word;
    for (int n = Random.Between(1, 4); n > 0; --n) word += parts[Random.Next() % std::size(parts)];
    Words.push_back(word);
  }
  return Words;
}

inline double Milliseconds(std::chrono::steady_clock::time_point Start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Start).count();
}

inline double Median(std::vector<double> Values) {
  if (Values.empty()) return 0;
  std::sort(Values.begin(), Values.end());
  return Values[Values.size() / 2];
}

}  // namespace zv::bench
