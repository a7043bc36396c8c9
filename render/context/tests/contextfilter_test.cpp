// The context's two built-in filters: made with the device, the shrink
// capability, the texture-stage values handed to the texture-stage filter,
// a failed shrink filter not tried again, and the log line.
#include <gtest/gtest.h>

#include "HX.LogList.h"
#include "HX.SysUtils.h"
#include "context_fixture.h"

namespace zv {
namespace {

using test::InitialisedContext;
using test::Matching;
using test::ScopedRecordingFilters;

TEST(ContextFilters, BothAreMadeWithTheDeviceAndShrinkingIsACapability) {
  ScopedRecordingFilters filters;
  auto context = InitialisedContext();
  ASSERT_TRUE(context->ShrinkFilter());
  ASSERT_TRUE(context->TextStageFilter());
  EXPECT_TRUE(context->GetDeviceCaps().Contains(ccShrinkFilter));
  // The switch is global and the capability follows it at once, although this context has already
  // made its shrink filter.
  SetShrinkFilterEnabled(false);
  EXPECT_FALSE(context->GetDeviceCaps().Contains(ccShrinkFilter));
  // Also puts the global switch back for the tests that run after this one.
  SetShrinkFilterEnabled(true);
  EXPECT_TRUE(context->GetDeviceCaps().Contains(ccShrinkFilter));
}

TEST(ContextFilters, TextureStageValuesGoToTheFilterNotTheDevice) {
  ScopedRecordingFilters filters;
  auto context = InitialisedContext();
  auto stage = context->TextStageFilter();
  // The defaults from ResetStates.
  EXPECT_EQ(stage->GetFilterValuesAsInteger("ColorOp"), 1);
  // Spelled in lower case on purpose: value names are found whatever their case.
  EXPECT_EQ(stage->GetFilterValuesAsInteger("colorarg1"), 16);
  EXPECT_EQ(stage->GetFilterValuesAsInteger("AlphaOp"), 1);
  EXPECT_EQ(stage->GetFilterValuesAsInteger("AlphaArg1"), 16);

  const std::pair<ThxTextureStageState, const char*> names[] = {
      {tssAlphaOp, "AlphaOp"},     {tssColorOp, "ColorOp"},     {tssColorArg1, "ColorArg1"},
      {tssColorArg2, "ColorArg2"}, {tssAlphaArg1, "AlphaArg1"}, {tssAlphaArg2, "AlphaArg2"}};
  // Counted up before each use, so the six states get 101 to 106. As no value repeats, one stored
  // under a neighbour's name would be noticed.
  uint32_t value = 100;
  for (auto [state, name] : names) {
    context->SetTextureStageState(state, ++value);
    EXPECT_EQ(stage->GetFilterValuesAsInteger(name), int32_t(value)) << name;
  }
  context->SetTFactorColor(0x80FF0000);
  EXPECT_EQ(stage->GetFilterValuesAsColor("TFactorColor"), 0x80FF0000u);
  EXPECT_TRUE(Matching(context->Recorder()->Take(), {"Set"}).empty());  // no device state
}

TEST(ContextFilters, AShrinkFilterThatFailedIsNotTriedAgain) {
  // Declared before the filters that keep its address, so it outlives them.
  int calls = 0;
  ScopedRecordingFilters filters(false, &calls);
  auto first = InitialisedContext();
  auto second = InitialisedContext();
  // Two contexts but one attempt: the failure is remembered outside the context, so the second one
  // does not try again.
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(first->ShrinkFilter());
  EXPECT_FALSE(second->GetDeviceCaps().Contains(ccShrinkFilter));
  EXPECT_TRUE(second->TextStageFilter());  // made for every context
}

TEST(ContextFilters, AResetMakesNewFilters) {
  ScopedRecordingFilters filters;
  auto context = InitialisedContext();
  auto before = context->TextStageFilter();
  context->Lose();
  ASSERT_TRUE(context->Reset());
  EXPECT_TRUE(context->TextStageFilter());
  // Another object has to come back, so a filter fetched before a reset must be fetched again
  // afterwards.
  EXPECT_NE(context->TextStageFilter(), before);
}

TEST(ContextFilters, TheProgramLogHearsOfTheShrinkFilterOnce) {
  ScopedRecordingFilters filters;
  InitialisedContext();
  InitialisedContext();
  // The log belongs to the whole program, so the count covers both contexts above and whatever ran
  // earlier in the same process.
  const std::u16string text = GlobalLogList()->GetText();
  size_t count = 0;
  // Each search starts one character behind the last hit, so the loop moves on and ends at npos.
  for (size_t at = text.find(u"Shrink Filter - "); at != std::u16string::npos;
       at = text.find(u"Shrink Filter - ", at + 1))
    ++count;
  EXPECT_EQ(count, 1u);
}

}  // namespace
}  // namespace zv
