/*
 * Converts font sizes between points, pixels and shares of the output height for one output
 * rectangle and its DPI. Setting a new rectangle looks up the DPI through a process-wide monitor
 * source, which has to be registered before that. A second process-wide hook can replace the
 * helper that Create returns. Both hooks share one plain mutex, while a helper's fields are
 * guarded by its own recursive lock, so its methods can call each other while holding it.
 */
#include "HX.DPIHelper.h"

#include "HX.Hash.h"
#include "HX.SysUtils.h"

namespace zv {
namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

// A local static is built on first use, so registering works even from another unit's static
// initialisers.
std::mutex& RegistrationLock() {
  static std::mutex lock;
  return lock;
}

ThxDPIHelper::CreateMethod& RegisteredCreateMethod() {
  static ThxDPIHelper::CreateMethod method;
  return method;
}

ThxMonitorPPIFromRectMethod& RegisteredMonitorPPI() {
  static ThxMonitorPPIFromRectMethod method;
  return method;
}

// The bytes are taken low end first by shifting, so the hash does not depend on the machine's byte
// order: 0x0102 is hashed as 02 01 00 00.
void HashInt32(int32_t value, uint32_t& hash) {
  uint8_t bytes[4];
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
  FNV1aUpdate(bytes, 4, hash);
}

}  // namespace

int32_t MonitorPPIFromRect(const TRect& rect) {
  // The method is copied under the lock and called after its release. The mutex is not recursive,
  // so a method that registers another one would otherwise block itself.
  ThxMonitorPPIFromRectMethod method;
  {
    std::lock_guard<std::mutex> guard(RegistrationLock());
    method = RegisteredMonitorPPI();
  }
  if (!method)
    throw Exception("No monitor pixels-per-inch source: call RegisterMonitorPPIFromRect (or RegisterSingleMonitorPPI)");
  int32_t ppi = method(rect);
  // An answer below 1 is replaced by 96, which keeps zero out of later divisions by a DPI taken
  // from here.
  return ppi < 1 ? 96 : ppi;
}

void RegisterMonitorPPIFromRect(ThxMonitorPPIFromRectMethod method) {
  std::lock_guard<std::mutex> guard(RegistrationLock());
  RegisteredMonitorPPI() = std::move(method);
}

void RegisterSingleMonitorPPI(int32_t ppi) {
  RegisterMonitorPPIFromRect([ppi](const TRect&) { return ppi; });
}

IhxDPIHelperPtr ThxDPIHelper::Create() {
  ThxDPIHelper::CreateMethod method;
  {
    std::lock_guard<std::mutex> guard(RegistrationLock());
    method = RegisteredCreateMethod();
  }
  if (method) {
    // A method that returns null falls through to the plain helper, so the result is never null.
    if (auto helper = method()) return helper;
  }
  return std::make_shared<ThxDPIHelper>();
}

// Affects later calls of Create; an empty method brings the plain helper back.
void ThxDPIHelper::RegisterDefaultCreateMethod(CreateMethod method) {
  std::lock_guard<std::mutex> guard(RegistrationLock());
  RegisteredCreateMethod() = std::move(method);
}

int32_t ThxDPIHelper::GetDPI() const {
  Guard guard(FLock);
  return FDPI;
}

void ThxDPIHelper::SetDPI(int32_t dpi) {
  Guard guard(FLock);
  FDPI = dpi;
}

int32_t ThxDPIHelper::GetOutputWidth() const {
  Guard guard(FLock);
  return FOutputSize.Width();
}

int32_t ThxDPIHelper::GetOutputHeight() const {
  Guard guard(FLock);
  return FOutputSize.Height();
}

void ThxDPIHelper::SetOutputSize(int32_t width, int32_t height) { SetOutputSize(TRect(0, 0, width, height)); }

TRect ThxDPIHelper::GetOutputSize() const {
  Guard guard(FLock);
  return FOutputSize;
}

void ThxDPIHelper::SetOutputSize(const TRect& rect) {
  Guard guard(FLock);
  // The same rectangle again leaves the DPI alone, so a value given through SetDPI survives and
  // the monitors are not asked.
  if (rect == FOutputSize) return;
  FOutputSize = rect;
  SetDPI(MonitorPPIFromRect(rect));
}

ThxHelperSizeMethod ThxDPIHelper::GetSizeMethod() const {
  Guard guard(FLock);
  return FSizeMethod;
}

void ThxDPIHelper::SetSizeMethod(ThxHelperSizeMethod method) {
  Guard guard(FLock);
  FSizeMethod = method;
}

bool ThxDPIHelper::GetHinting() const {
  Guard guard(FLock);
  return FHinting;
}

void ThxDPIHelper::SetHinting(bool hinting) {
  Guard guard(FLock);
  FHinting = hinting;
}

IhxDPIHelperPtr ThxDPIHelper::Clone() const {
  auto copy = std::make_shared<ThxDPIHelper>();
  // The copy needs no lock of its own, as no other thread can reach it yet.
  Guard guard(FLock);
  // A plain copy: the clone describes the same output, so it must not ask
  // the monitors again.
  copy->FDPI = FDPI;
  copy->FOutputSize = FOutputSize;
  copy->FSizeMethod = FSizeMethod;
  copy->FHinting = FHinting;
  return copy;
}

void ThxDPIHelper::Assign(const IhxDPIHelper& source) {
  if (&source == this) return;
  // The source's values are read together under its lock, then applied under
  // this one: the two locks are never held at once, so two helpers assigned
  // to each other from two threads cannot wait on each other.
  source.Lock();
  int32_t dpi = 0;
  TRect outputSize;
  ThxHelperSizeMethod sizeMethod{};
  bool hinting = false;
  try {
    dpi = source.GetDPI();
    outputSize = source.GetOutputSize();
    sizeMethod = source.GetSizeMethod();
    hinting = source.GetHinting();
  } catch (...) {
    source.Unlock();
    throw;
  }
  source.Unlock();
  // Held across the four setters, which lock again themselves, so other threads do not see a
  // half-assigned helper.
  Guard guard(FLock);
  SetDPI(dpi);
  SetOutputSize(outputSize);
  SetSizeMethod(sizeMethod);
  SetHinting(hinting);
}

// Pixel height, rounded to a whole number. By percent, fontPercent is a fraction of the output
// height and fontSize is ignored: 0.06 of 1000 gives 60. Otherwise 12 points at 96 DPI give 96 *
// 12 / 72 = 16.
double ThxDPIHelper::FontValueToHeight(double fontSize, double fontPercent) const {
  Guard guard(FLock);
  if (FSizeMethod == ThxHelperSizeMethod::hsmPercent)
    return static_cast<double>(Round(FOutputSize.Height() * fontPercent));
  return static_cast<double>(Round(FDPI * fontSize / 72.0));
}

int32_t ThxDPIHelper::FontValueToHeightInt(double fontSize, double fontPercent) const {
  return static_cast<int32_t>(Round(FontValueToHeight(fontSize, fontPercent)));
}

// The same choice in points: 0.06 of a height of 1000 at 96 DPI gives 60 * 72 / 96 = 45. Otherwise
// fontSize is just rounded.
double ThxDPIHelper::FontValueToSize(double fontSize, double fontPercent) const {
  Guard guard(FLock);
  if (FSizeMethod == ThxHelperSizeMethod::hsmPercent)
    return static_cast<double>(Round(FOutputSize.Height() * fontPercent * 72.0 / FDPI));
  return static_cast<double>(Round(fontSize));
}

int32_t ThxDPIHelper::FontValueToSizeInt(double fontSize, double fontPercent) const {
  return static_cast<int32_t>(Round(FontValueToSize(fontSize, fontPercent)));
}

double ThxDPIHelper::PercentToPoint(double percent) const {
  // The size and the DPI read under one hold, so that they belong together.
  Guard guard(FLock);
  return PercentToPoint(FOutputSize, percent);
}

// Not rounded, unlike FontValueToSize, so that PointToPercent can lead back to the same fraction.
double ThxDPIHelper::PercentToPoint(const TRect& rect, double percent) const {
  return rect.Height() * percent * 72.0 / GetDPI();
}

double ThxDPIHelper::PointToPercent(double point) const {
  // The size and the DPI read under one hold, so that they belong together.
  Guard guard(FLock);
  return PointToPercent(FOutputSize, point);
}

// The inverse of PercentToPoint: 45 points on a height of 1000 at 96 DPI give 0.045 * 96 / 72 =
// 0.06.
double ThxDPIHelper::PointToPercent(const TRect& rect, double point) const {
  return point / rect.Height() * GetDPI() / 72.0;
}

// Continues the caller's hash. The order of the fields is part of the result, so moving one
// changes the hash.
void ThxDPIHelper::UpdateFNVHash(uint32_t& hash) const {
  Guard guard(FLock);
  HashInt32(FDPI, hash);
  HashInt32(FOutputSize.Left, hash);
  HashInt32(FOutputSize.Top, hash);
  HashInt32(FOutputSize.Right, hash);
  HashInt32(FOutputSize.Bottom, hash);
  uint8_t method = static_cast<uint8_t>(FSizeMethod);
  FNV1aUpdate(&method, 1, hash);
}

}  // namespace zv
