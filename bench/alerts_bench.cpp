// The alert layer's share of a frame: a slide's text with a clock and two
// count-down tokens checked and merged once per frame, as the prepare
// thread does on a live output. The goal is under 0.2 ms a frame (a 60 Hz
// frame has 16.7 ms, shared with rendering).
#include <benchmark/benchmark.h>

#include "HX.AdvEditTextData.h"
#include "ZV.Clock.h"
#include "ZV.SteppedTime.h"
#include "ZV.TokenData.h"

namespace {

zv::ThxTokenItem Token(const std::u16string& UID, zv::ThxTokenType Type, const std::u16string& Format) {
  zv::ThxTokenItem item;
  item.UID = UID;
  item.Name = UID;
  item.TokenType = Type;
  item.SetFormat(Format);
  item.TimeValue = zv::TokenBaseDate() + zv::EncodeTimeSafe(0, 20, 0, 0);
  return item;
}

void BM_TokenFrame(benchmark::State& state) {
  const zv::TDateTime sunday = zv::EncodeDateSafe(2026, 12, 20);
  zv::ThxSteppedTimeScope time(sunday + zv::EncodeTimeSafe(9, 30, 0, 0));
  zv::GlobalClock().AddServiceInterval(sunday + zv::EncodeTimeSafe(10, 0, 0, 0),
                                       sunday + zv::EncodeTimeSafe(12, 0, 0, 0));
  zv::ThxTokenData store;
  store.SetEditModeValue(zv::ThxTokenEditMode::temDisplay);
  store.AddUpdate(Token(u"CLOCK", zv::ttClock, u"hh:nn am/pm"));
  store.AddUpdate(Token(u"SERVICE", zv::ttServiceAuto, u"hh:nn{ss}"));
  store.AddUpdate(Token(u"TIMER", zv::ttTimer, u"nn:ss"));
  store.StartPresentationTime();
  zv::TaeTextData text;
  text.AppendText(u"Welcome! The time is ", nullptr);
  text.AppendImmutable(zv::TaeTextRunImmutableType::itTagText, u"CLOCK", u"CLOCK", nullptr);
  text.AppendText(u"\u2029The service starts in ", nullptr);
  text.AppendImmutable(zv::TaeTextRunImmutableType::itTagText, u"SERVICE", u"SERVICE", nullptr);
  text.AppendText(u", the break ends in ", nullptr);
  text.AppendImmutable(zv::TaeTextRunImmutableType::itTagText, u"TIMER", u"TIMER", nullptr);
  store.LoadFromTextData(u"R", &text);
  for (auto _ : state) {
    // One frame of 60 Hz later.
    time.Advance(17);
    if (store.CheckResourceChanged(u"R")) benchmark::DoNotOptimize(store.MergeTokenTextData(u"R", text));
  }
  zv::GlobalClock().ClearServiceIntervals();
}
BENCHMARK(BM_TokenFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
