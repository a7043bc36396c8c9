// Helpers for the GL device's tests: an initialised GL context (the test
// skips, saying why, where EGL gives none) and the comparison of two
// pictures within the tolerance the two devices are held to.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "HX.ContextGL.h"

namespace zv::test {

// A GL context presenting to Window (0: no window), initialised; null when
// EGL gives no device (Reason says why).
inline std::shared_ptr<ThxContextGL> GLContext(std::string& Reason, ThxWindowHandle Window = 0) {
  if (!ThxGLDisplay::Get(&Reason)) return nullptr;
  auto context = ThxContextGL::Create();
  auto params = std::make_shared<ThxContextInitParams>();
  params->SetOutputHandle(ThxDirectXHandle::CreateFromHandle(Window));
  context->SetInitParams(params);
  if (!context->InitContext(nullptr)) {
    Reason = "the GL context did not start";
    return nullptr;
  }
  return context;
}

#define ZV_GL_CONTEXT(name, ...)                                   \
  std::string name##_reason;                                       \
  auto name = ::zv::test::GLContext(name##_reason, ##__VA_ARGS__); \
  if (!name) GTEST_SKIP() << "no GL device: " << name##_reason

// The process's EGL display made again on another X server (and again as
// before when the object goes): the display is chosen once per process.
class ScopedGLDisplayOn {
 public:
  explicit ScopedGLDisplayOn(const std::string& Display) {
    TerminateGLDisplay();
    if (const char* old = std::getenv("DISPLAY")) FOld = old, FHadOld = true;
    setenv("DISPLAY", Display.c_str(), 1);
  }
  ~ScopedGLDisplayOn() {
    TerminateGLDisplay();
    if (FHadOld) setenv("DISPLAY", FOld.c_str(), 1);
    else unsetenv("DISPLAY");
  }
  ScopedGLDisplayOn(const ScopedGLDisplayOn&) = delete;
  ScopedGLDisplayOn& operator=(const ScopedGLDisplayOn&) = delete;

 private:
  std::string FOld;
  bool FHadOld = false;
};

// The pixels of a texture, top line first, BGRA.
inline std::vector<uint32_t> TexturePixels(const IhxTexturePtr& Texture) {
  std::vector<uint32_t> out;
  auto lock = Texture->LockRect(nullptr, {tlfReadOnly});
  if (!lock) return out;
  const uint32_t w = Texture->GetWidth(), h = Texture->GetHeight();
  out.resize(size_t(w) * h);
  for (uint32_t y = 0; y < h; ++y)
    std::memcpy(&out[size_t(y) * w], static_cast<const uint8_t*>(lock->GetData()) + ptrdiff_t(y) * lock->GetPitch(),
                size_t(w) * 4);
  return out;
}

// Pixels whose channels differ by more than Tolerance (and the largest
// difference seen).
inline size_t PixelsOver(const std::vector<uint32_t>& A, const std::vector<uint32_t>& B, int Tolerance,
                         int* Largest = nullptr) {
  size_t over = 0;
  int largest = 0;
  for (size_t i = 0; i < std::min(A.size(), B.size()); ++i) {
    int worst = 0;
    for (int shift = 0; shift < 32; shift += 8)
      worst = std::max(worst, std::abs(int((A[i] >> shift) & 0xFF) - int((B[i] >> shift) & 0xFF)));
    largest = std::max(largest, worst);
    if (worst > Tolerance) ++over;
  }
  if (Largest) *Largest = largest;
  return over + (A.size() > B.size() ? A.size() - B.size() : B.size() - A.size());
}

// Within 2 per channel on all but 0.5 % of the pixels.
inline ::testing::AssertionResult NearlyEqual(const std::vector<uint32_t>& Drawn, const std::vector<uint32_t>& Golden) {
  int largest = 0;
  const size_t over = PixelsOver(Drawn, Golden, 2, &largest);
  if (!Golden.empty() && Drawn.size() == Golden.size() && over * 200 <= Golden.size())
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << over << " of " << Golden.size() << " pixels over 2 (largest difference "
                                       << largest << ", sizes " << Drawn.size() << " and " << Golden.size() << ")";
}

}  // namespace zv::test
