/*
 * Counts starts and stops under one lock, so that nested users share the services and only the
 * outermost pair sets them up and takes them down.
 */
#include "HX.AdvEditStartup.h"

#include <mutex>

#include "HX.AdvEditFontFallback.h"
#include "HX.WordWrapUtils.ICU.h"

namespace zv {

namespace {

std::mutex gLock;
int32_t gCount = 0;

}  // namespace

void InitTextEngine() {
  std::lock_guard<std::mutex> lock(gLock);
  if (gCount++ > 0) return;
  InitFontFallbacks();
  RegisterICUWordBreaks();
}

void DoneTextEngine() {
  std::lock_guard<std::mutex> lock(gLock);
  // At zero the test ends before the decrement, so a surplus stop cannot drive the count to -1.
  if (gCount == 0 || --gCount > 0) return;
  // The word iterator stays registered: it holds nothing.
  DoneFontFallbacks();
}

int32_t TextEngineInitCount() {
  std::lock_guard<std::mutex> lock(gLock);
  return gCount;
}

}  // namespace zv
