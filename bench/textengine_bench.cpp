// Reading and writing the RTF dialect: every stored song and slide text
// passes through it when a schedule loads.
#include <benchmark/benchmark.h>

#include <string>

#include "HX.AdvEditRTF.h"
#include "HX.AdvEditTextData.h"

namespace {

std::u16string SongText(int verses) {
  std::u16string text;
  for (int v = 0; v < verses; ++v) {
    if (!text.empty()) text += u"\u2029";
    text += u"Amazing grace, how sweet the sound\u2029That saved a wretch like me\u2029"
            u"I once was lost, but now am found\u2029Was blind but now I see";
  }
  return text;
}

void BM_RTFWrite(benchmark::State& state) {
  zv::TaeTextData data;
  data.SetTextPlain(SongText(static_cast<int>(state.range(0))));
  zv::TaeRTFParser parser;
  for (auto _ : state) benchmark::DoNotOptimize(parser.TextDataToRTF(data));
}
BENCHMARK(BM_RTFWrite)->Arg(1)->Arg(8);

void BM_RTFRead(benchmark::State& state) {
  zv::TaeTextData data;
  data.SetTextPlain(SongText(static_cast<int>(state.range(0))));
  zv::TaeRTFParser writer;
  const std::u16string rtf = writer.TextDataToRTF(data);
  for (auto _ : state) {
    zv::TaeTextData out;
    out.SetRTF(rtf);
    benchmark::DoNotOptimize(out.TextPlainLength());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(rtf.size() * 2));
}
BENCHMARK(BM_RTFRead)->Arg(1)->Arg(8);

}  // namespace

namespace {

void BM_RTFReadPlainOnly(benchmark::State& state) {
  zv::TaeTextData data;
  data.SetTextPlain(u"Amazing grace");
  zv::TaeRTFParser writer;
  const std::u16string rtf = writer.TextDataToRTF(data);
  zv::TaeRTFParser parser;
  for (auto _ : state) {
    zv::TaeTextData out;
    parser.RTFToTextData(rtf, &out, nullptr, nullptr);
    benchmark::DoNotOptimize(out.TextPlainLength());
  }
}
BENCHMARK(BM_RTFReadPlainOnly);

}  // namespace
