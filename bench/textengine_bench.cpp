// Reading and writing the RTF dialect: every stored song and slide text
// passes through it when a schedule loads. Reading grows linearly: with the
// length of one paragraph (25k, 50k and 100k characters of alternating runs)
// and with the size of a styled document (1 MB).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <memory>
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

namespace {

// One paragraph of Characters characters whose runs alternate between plain
// and italic every eight characters, as our writer writes it: every run is a
// piece of text appended to the growing paragraph.
std::u16string LongParagraphRTF(int Characters) {
  std::u16string text;
  const std::u16string words = u"Amazing grace, how sweet the sound ";
  while (static_cast<int>(text.size()) < Characters) text += words;
  text.resize(static_cast<size_t>(Characters));
  zv::TaeTextData data;
  data.SetTextPlain(text);
  auto& p = data.Paragraph(0);
  for (int32_t at = 9; at <= Characters; at += 8) p.SplitRun(at);
  for (int32_t r = 1; r < p.RunCount(); r += 2) p.GetRunAttributes(r)->SetItalicOn();
  return zv::TaeRTFParser().TextDataToRTF(data);
}

// Reads the RTF once per iteration and reports its size in bytes (UTF-16).
void ReadEachIteration(benchmark::State& state, const std::u16string& rtf) {
  zv::TaeRTFParser parser;
  for (auto _ : state) {
    zv::TaeTextData out;
    parser.RTFToTextData(rtf, &out, nullptr, nullptr);
    benchmark::DoNotOptimize(out.TextLength());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(rtf.size() * 2));
}

void BM_RTFReadLongParagraph(benchmark::State& state) {
  ReadEachIteration(state, LongParagraphRTF(static_cast<int>(state.range(0))));
  state.counters["characters"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_RTFReadLongParagraph)->Arg(25000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);

// About 1 MB of RTF: stanzas of 32 lines (line breaks inside the paragraph),
// each line with an italic word, a coloured word and a size change, as songs are
// stored; a stanza is a few thousand characters of short runs.
std::u16string StyledDocumentRTF(size_t Bytes) {
  const std::u16string line = u"Amazing grace how sweet the sound that saved a wretch";
  const int32_t lineLength = static_cast<int32_t>(line.size()) + 1;  // with its break
  std::u16string stanza;
  for (int32_t i = 0; i < 32; ++i) stanza += (i ? u"\u2028" : u"") + line;
  zv::TaeRTFParser writer;
  std::u16string rtf;
  int32_t stanzas = 8;
  for (;;) {
    std::u16string text;
    for (int32_t s = 0; s < stanzas; ++s) text += (s ? u"\n" : u"") + stanza;
    zv::TaeTextData data;
    data.SetTextPlain(text);
    for (int32_t s = 0; s < data.ParagraphCount(); ++s) {
      auto& p = data.Paragraph(s);
      for (int32_t i = 31; i >= 0; --i) {  // from the end, so run indexes below stay put
        const int32_t at = 1 + i * lineLength;
        for (int32_t cut : {at + 8, at + 13, at + 28, at + 33, at + 38}) p.SplitRun(cut);
        const int32_t first = p.GetRunIndexAtPos(at + 8);
        p.GetRunAttributes(first)->SetItalicOn();
        p.GetRunAttributes(first + 2)->SetColor(zv::TColor(0x2080F0 + (s + i) % 7));
        p.GetRunAttributes(first + 3)->SetSize(30);
      }
    }
    rtf = writer.TextDataToRTF(data);
    if (rtf.size() >= Bytes) return rtf;
    stanzas = static_cast<int32_t>(stanzas * (static_cast<double>(Bytes) / static_cast<double>(rtf.size())) + 1);
  }
}

void BM_RTFReadStyledDocument(benchmark::State& state) {
  const std::u16string rtf = StyledDocumentRTF(static_cast<size_t>(state.range(0)));
  ReadEachIteration(state, rtf);
  state.counters["rtf_bytes"] = static_cast<double>(rtf.size());
}
BENCHMARK(BM_RTFReadStyledDocument)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// Heap bytes in use (glibc).
size_t HeapInUse() {
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

// Ten megabytes of RTF in short paragraphs, as another program writes them:
// the heap the text data keeps per paragraph is the counter to watch (the
// paragraphs carry no attributes of their own and share their objects).
void BM_RTFReadShortParagraphsMemory(benchmark::State& state) {
  std::u16string rtf = u"{\\rtf1\\ansi ";
  while (rtf.size() < (size_t(10) << 20)) rtf += u"Amazing grace\\par\r\n";
  rtf += u"}";
  zv::TaeRTFParser parser;
  double perParagraph = 0;
  for (auto _ : state) {
    const size_t before = HeapInUse();
    auto out = std::make_unique<zv::TaeTextData>();
    parser.RTFToTextData(rtf, out.get(), nullptr, nullptr);
    perParagraph = static_cast<double>(HeapInUse() - before) / out->ParagraphCount();
    state.PauseTiming();
    out.reset();
    state.ResumeTiming();
  }
  state.counters["heap_bytes_per_paragraph"] = perParagraph;
  state.counters["rtf_bytes"] = static_cast<double>(rtf.size());
}
BENCHMARK(BM_RTFReadShortParagraphsMemory)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace
