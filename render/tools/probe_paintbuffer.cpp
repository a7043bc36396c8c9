// The paintbuffer subcommand: a producer faster than a slow consumer.
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include "HX.PaintBuffer.h"
#include "zvprobe.h"

namespace {

using zv::probe::Args;

constexpr const char* kUsage = "N DELAY_MS";

// Adds N one-pixel frames (time stamps 1 .. N) at once to a paint buffer
// whose consumer sleeps DELAY_MS in each OnPaint, then prints what the
// consumer was given.
int PaintBuffer(const Args& args) {
  zv::probe::NeedArgs(args, 2, kUsage);
  const long long n = zv::probe::ToInt(args[0], "N");
  const long long delay = zv::probe::ToInt(args[1], "DELAY_MS");
  if (n < 0 || delay < 0) throw zv::probe::Error("N and DELAY_MS must not be negative");

  std::mutex lock;
  std::vector<uint64_t> delivered;
  auto buffer = std::make_shared<zv::ThxPaintBuffer>(16);
  buffer->SetOnPaint([&](void*, const zv::IhxPaintBufferDataPtr& data) {
    std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    std::lock_guard<std::mutex> guard(lock);
    delivered.push_back(data->GetTimeStamp());
  });
  for (long long i = 1; i <= n; ++i) {
    const uint32_t pixel = uint32_t(i);
    buffer->AddFrame(1, 1, zv::TPixelFormat::BGRA, &pixel, 4, uint64_t(i));
  }
  // Each wait covers one frame in the consumer; two are enough for the last.
  for (int i = 0; i < 4 && !buffer->WaitForPaint(); ++i) {
  }
  buffer.reset();

  std::printf("frames added: %lld\n", n);
  std::printf("frames delivered: %zu\n", delivered.size());
  std::printf("time stamps:");
  for (uint64_t t : delivered) std::printf(" %llu", static_cast<unsigned long long>(t));
  std::printf("\n");
  std::printf("last delivered: %llu\n", delivered.empty() ? 0ull : static_cast<unsigned long long>(delivered.back()));
  return 0;
}

}  // namespace

ZV_PROBE_COMMAND("paintbuffer", kUsage, PaintBuffer);
