// A lyric slide as the live output draws it: four lines of Tahoma bold 64 pt,
// centred in 1700 px, with outline and shadow, built, formatted and rendered
// into a 1920x1080 32-bit bitmap. Three cases: the same verse again (warm
// masks), 50 different verses in turn, and the mask cache cleared before each
// slide. Each reports, from the same run, the cost of one clear plus one
// full-frame source-over blend of a 1920x1080 bitmap (the memory-bound floor)
// and its own time as a multiple of it; the cleared case also its time
// against its goal (2 ms on a quiet machine, 5 ms under load).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include <emmintrin.h>
#include <unistd.h>

#include <cstdlib>

#include "bench_slide.h"

namespace {

using zv_bench::kHeight;
using zv_bench::kWidth;
using zv_bench::TSlideRig;
using zv_bench::Verse;

// Source-over of premultiplied pixels, four at a time: each 8-bit channel of
// d is scaled by 255 - the source alpha (>> 8) and s added. The channel
// products fit 16 bits, so pairs of channels go through 16-bit lanes.
void BlendSourceOver(uint32_t* Dst, const uint32_t* Src, size_t Count) {
  const __m128i lowBytes = _mm_set1_epi32(0x00FF00FF), highBytes = _mm_set1_epi32(int32_t(0xFF00FF00));
  const __m128i full = _mm_set1_epi32(255);
  size_t i = 0;
  for (; i + 4 <= Count; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Src + i));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Dst + i));
    const __m128i inv32 = _mm_sub_epi32(full, _mm_srli_epi32(s, 24));
    const __m128i inv = _mm_or_si128(inv32, _mm_slli_epi32(inv32, 16));
    const __m128i rb = _mm_srli_epi16(_mm_mullo_epi16(_mm_and_si128(d, lowBytes), inv), 8);
    const __m128i ag = _mm_and_si128(_mm_mullo_epi16(_mm_srli_epi16(d, 8), inv), highBytes);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(Dst + i), _mm_add_epi32(s, _mm_add_epi32(rb, ag)));
  }
  for (; i < Count; ++i) {
    const uint32_t s = Src[i], d = Dst[i], inv = 255 - (s >> 24);
    Dst[i] = s + ((((d & 0x00FF00FF) * inv) >> 8) & 0x00FF00FF) + ((((d >> 8) & 0x00FF00FF) * inv) & 0xFF00FF00);
  }
}

// One clear and one source-over blend of a premultiplied full frame, in
// milliseconds: the least of a few runs. Both passes run at the speed of
// memory, so this is what any full-frame draw costs at least.
double FloorMilliseconds() {
  static const double floor = [] {
    std::vector<uint32_t> src(size_t(kWidth) * kHeight), dst(src.size());
    for (size_t i = 0; i < src.size(); ++i) {
      const uint32_t a = uint32_t(i * 7) & 0xFF;
      src[i] = (a << 24) | ((a / 2) << 16) | ((a / 3) << 8) | (a / 4);
    }
    double best = 1e9;
    for (int run = 0; run < 20; ++run) {
      const auto start = std::chrono::steady_clock::now();
      std::fill(dst.begin(), dst.end(), 0u);
      BlendSourceOver(dst.data(), src.data(), src.size());
      benchmark::DoNotOptimize(dst.data());
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      best = std::min(best, ms);
    }
    return best;
  }();
  return floor;
}

// Runs Slide once per iteration and reports the floor beside the slide time;
// the slide time in milliseconds.
template <class Fn>
double TimeSlides(benchmark::State& state, Fn&& Slide) {
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) Slide();
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() /
                    double(std::max<benchmark::IterationCount>(state.iterations(), 1));
  const double floor = FloorMilliseconds();
  state.counters["slide_ms"] = ms;
  state.counters["floor_ms"] = floor;
  state.counters["x_floor"] = ms / floor;
  return ms;
}

void BM_SlideTextWarm(benchmark::State& state) {
  TSlideRig rig;
  const std::u16string verse = Verse(0);
  rig.Slide(verse);
  TimeSlides(state, [&] { rig.Slide(verse); });
}
BENCHMARK(BM_SlideTextWarm)->Unit(benchmark::kMillisecond);

void BM_SlideTextRotating50(benchmark::State& state) {
  TSlideRig rig;
  std::vector<std::u16string> verses;
  for (int i = 0; i < 50; ++i) verses.push_back(Verse(i));
  for (const auto& v : verses) rig.Slide(v);
  size_t next = 0;
  TimeSlides(state, [&] { rig.Slide(verses[next++ % verses.size()]); });
}
BENCHMARK(BM_SlideTextRotating50)->Unit(benchmark::kMillisecond);

void BM_SlideTextCachesCleared(benchmark::State& state) {
  TSlideRig rig;
  const std::u16string verse = Verse(0);
  rig.Slide(verse);
  const double ms = TimeSlides(state, [&] {
    rig.Cache.ClearCaches();
    rig.Slide(verse);
  });
  // The goal depends on the machine's load: at most 2 ms on a quiet one, 5
  // ms under load (a one-minute load average of at least half the cores).
  double load = 0;
  getloadavg(&load, 1);
  const long cores = sysconf(_SC_NPROCESSORS_ONLN);
  const double goal = load >= 0.5 * double(std::max(cores, 1L)) ? 5 : 2;
  state.counters["load_1min"] = load;
  state.counters["goal_ms"] = goal;
  state.counters["x_goal"] = ms / goal;
}
BENCHMARK(BM_SlideTextCachesCleared)->Unit(benchmark::kMillisecond);

// The floor itself: one clear plus one full-frame source-over blend.
void BM_SlideFloorClearAndBlend(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(FloorMilliseconds());
  state.counters["floor_ms"] = FloorMilliseconds();
}
BENCHMARK(BM_SlideFloorClearAndBlend)->Iterations(1);

}  // namespace
