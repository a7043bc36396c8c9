// Indexing song lyrics into slides: every song that goes live or into a
// schedule passes through it. A long hymn has some tens of stanzas; 2,000
// and 20,000 stanzas show that indexing and reading every slide back grow
// linearly with the lyrics.
#include <benchmark/benchmark.h>

#include <string>

#include "HX.AdvEditTextData.h"
#include "ZV.AdvEditRTFSong.h"

namespace {

std::u16string Lyrics(int stanzas) {
  std::u16string text;
  for (int s = 0; s < stanzas; ++s)
    text += u"Verse\r\nAmazing grace, how sweet the sound\r\nThat saved a wretch like me\r\n"
            u"I once was lost, but now am found\r\nWas blind but now I see\r\n\r\n";
  return text;
}

void BM_RTFSongIndexAndReadSlides(benchmark::State& state) {
  zv::RegisterRTFSongTemplateStyleFlags([](int32_t) { return false; });
  zv::RegisterRTFSongLabelTest([](const std::u16string& text, bool) { return text == u"Verse"; });
  const std::u16string lyrics = Lyrics(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    zv::TaeRTFSong song;
    song.SetText(lyrics);
    song.IndexSlides();
    size_t chars = 0;
    for (int32_t s = 0; s < song.SlideCount(); ++s) chars += song.GetSlidePlainText(s).size();
    benchmark::DoNotOptimize(chars);
  }
  state.SetComplexityN(state.range(0));
  zv::RegisterRTFSongTemplateStyleFlags({});
  zv::RegisterRTFSongLabelTest({});
}
BENCHMARK(BM_RTFSongIndexAndReadSlides)->Arg(20)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
