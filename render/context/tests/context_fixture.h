// Small helpers for the context tests: a recording context that is set up
// and initialised, the lines of its log that match a prefix, and waiting
// while the main thread runs its queue.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HX.Bitmap.h"
#include "HX.ContextRecording.h"
#include "HX.Thread.h"

namespace zv::test {

// A recording context with an output window, initialised; its log is
// emptied before it is handed out.
inline std::shared_ptr<ThxContextRecording> InitialisedContext() {
  auto context = ThxContextRecording::Create();
  auto params = std::make_shared<ThxContextInitParams>();
  params->SetOutputHandle(std::make_shared<ThxRecordingHandle>(ThxWindowHandle(42)));
  context->SetInitParams(params);
  EXPECT_TRUE(context->InitContext(nullptr));
  context->Recorder()->Take();
  return context;
}

// The lines that start with one of the prefixes, in order.
inline std::vector<std::string> Matching(const std::vector<std::string>& lines,
                                         const std::vector<std::string>& prefixes) {
  std::vector<std::string> out;
  for (const auto& line : lines)
    for (const auto& p : prefixes)
      if (line.rfind(p, 0) == 0) {
        out.push_back(line);
        break;
      }
  return out;
}

// Waits (running the main thread's queue) until Done holds, at most 5 s.
template <class F>
bool Eventually(F done) {
  for (int i = 0; i < 500; ++i) {
    if (done()) return true;
    ThxThread::CheckSynchronize(10);
  }
  return done();
}

// Recording filters as every new context's built-in filters, for the
// scope; the shrink creator can be left out (a device without it) and its
// calls counted.
class ScopedRecordingFilters {
 public:
  explicit ScopedRecordingFilters(bool WithShrink = true, int* ShrinkCalls = nullptr) {
    auto make = [](const char* name) {
      return [name](const IhxContextPtr& context) -> IhxContextFilterPtr {
        auto recording = std::dynamic_pointer_cast<ThxContextRecording>(context);
        return std::make_shared<ThxRecordingFilter>(name, context, recording->Recorder());
      };
    };
    auto shrink = make("shrink");
    RegisterContextFilterCreateMethods(
        [WithShrink, ShrinkCalls, shrink](const IhxContextPtr& context) -> IhxContextFilterPtr {
          if (ShrinkCalls) ++*ShrinkCalls;
          return WithShrink ? shrink(context) : nullptr;
        },
        make("stage"));
  }
  ~ScopedRecordingFilters() { RegisterContextFilterCreateMethods(nullptr, nullptr); }
  ScopedRecordingFilters(const ScopedRecordingFilters&) = delete;
  ScopedRecordingFilters& operator=(const ScopedRecordingFilters&) = delete;
};

// One pixel of a bitmap, 0 when it is outside.
inline uint32_t PixelAt(ThxBitmap& bitmap, int x, int y) {
  TBitmapData data;
  if (!bitmap.Map(TMapAccess::Read, data)) return 0;
  uint32_t value = 0;
  if (x >= 0 && y >= 0 && x < data.Width && y < data.Height)
    value = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(data.Data) + ptrdiff_t(y) * data.Pitch)[x];
  bitmap.Unmap(data);
  return value;
}

inline std::string Id(const IhxContextResourcePtr& r) { return "#" + std::to_string(r->GetUniqueID()); }

}  // namespace zv::test
