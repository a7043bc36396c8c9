// The lyric slide the slide-text and PNG benchmarks draw: four lines of
// Tahoma bold 64 pt with outline and shadow, centred in 1700 px of a
// 1920x1080 32-bit bitmap.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "HX.AdvEditFontFallback.h"
#include "HX.AdvEditFormat.h"
#include "HX.AdvEditRenderAgg.h"
#include "HX.AdvEditTextData.h"
#include "HX.Bitmap.h"
#include "HX.DPIHelper.h"

namespace zv_bench {

// Verse turns an index into text, and TSlideRig::Slide styles that text, lays it out and draws it
// into the rig's own pixel buffer. The text data and formatter are made anew on each call, so
// every draw includes styling and layout. The bitmap cache and the pixels live as long as the rig,
// so a later slide meets them as the earlier ones left them.
constexpr int kWidth = 1920, kHeight = 1080;
constexpr float kTextWidth = 1700;

const char16_t* const kWords[] = {u"grace", u"amazing", u"sound", u"sweet", u"wretch", u"saved", u"lost",
                                  u"found", u"blind", u"see",   u"fears", u"heart", u"taught", u"relieved",
                                  u"precious", u"hour", u"first", u"believed", u"dangers", u"toils",
                                  u"snares", u"come", u"safe", u"home", u"lead", u"thus", u"far"};

// Verse 0 is the classic; the others are four lines of five to seven words
// drawn from the same vocabulary.
inline std::u16string Verse(int index) {
  if (index == 0)
    return u"Amazing grace how sweet the sound\u2029That saved a wretch like me\u2029"
           u"I once was lost but now am found\u2029Was blind but now I see";
  // The seed depends on the index alone, so an index gives the same verse on every run; the
  // unsigned product wraps.
  uint32_t seed = 2654435761u * uint32_t(index + 1);
  // The comma yields the advanced seed without its low 8 bits, which repeat with short periods in
  // a generator modulo 2^32.
  auto next = [&seed] { return seed = seed * 1664525u + 1013904223u, seed >> 8; };
  std::u16string text;
  for (int line = 0; line < 4; ++line) {
    if (line) text += u"\u2029";
    const int words = 5 + int(next() % 3);
    for (int w = 0; w < words; ++w) {
      std::u16string word = kWords[next() % std::size(kWords)];
      // Capitalises by ASCII offset, 'g' (103) to 'G' (71), so every entry of kWords must start
      // with a lowercase a to z.
      if (w == 0) word[0] = char16_t(word[0] - 32);
      text += (w ? u" " : u"") + word;
    }
  }
  return text;
}

inline void StyleSlide(zv::TaeTextData& data) {
  for (zv::TaeTextAttributes* attrs : data.AttributeModificationRunArray(1, data.TextPlainLength())) {
    attrs->SetFont(u"Tahoma");
    attrs->SetBold(true);
    attrs->SetSize(64);
    attrs->SetColor(0xFFFFFF);
    attrs->SetStrokeOn();
    attrs->SetStrokeColor(0x000000);
    attrs->SetStrokeWidthFactor(0.04f);
    attrs->SetStrokePosition(zv::TaeStrokePosition::spOutside);
    attrs->SetShadowOn();
    attrs->SetShadowColor(0x000000);
    attrs->SetShadowAlpha(160);
    attrs->SetShadowOffsetFactor(0.06f);
    attrs->SetShadowRadiusFactor(0.05f);
  }
  for (int32_t p = 0; p < data.ParagraphCount(); ++p)
    data.Paragraph(p).ParagraphAttributes().SetAlignment(zv::TaeParagraphAlignment::aepaCenter);
}

struct TSlideRig {
  zv::TaeRenderBitmapCache Cache;
  zv::TaeRenderAgg Renderer;
  // View keeps a pointer into this buffer, so Pixels must stay declared before it and must not be
  // resized.
  std::vector<uint8_t> Pixels = std::vector<uint8_t>(size_t(kWidth) * kHeight * 4);
  zv::ThxBitmapData View{Pixels.data(), kWidth * 4, kWidth, kHeight, zv::TPixelFormat::BGRA};
  TSlideRig() {
    zv::InitFontFallbacks();
    Cache.SetAutoCleanCache(false);
    // The renderer is given a pointer to Cache, which is declared first and so destroyed after it.
    Renderer.SetNonGlobalCache(&Cache);
  }
  void Slide(const std::u16string& text) {
    zv::TaeTextData data;
    data.SetTextPlain(text);
    StyleSlide(data);
    zv::TaeTextFormatterWin formatter(zv::ThxDPIHelper::Create());
    formatter.Format(data, kTextWidth);
    // The left edge is (1920 - 1700) / 2 = 110 px.
    Renderer.Render(View, formatter, zv::ThxPointF{(kWidth - kTextWidth) / 2, 300}, false, 0, true, false, false);
    benchmark::DoNotOptimize(Pixels.data());
  }
};

}  // namespace zv_bench
