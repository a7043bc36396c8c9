#include "HX.DPIHelper.h"

#include "HX.SysUtils.h"

namespace zv {
namespace {

std::mutex& CreateMethodLock() {
  static std::mutex lock;
  return lock;
}

ThxDPIHelper::CreateMethod& RegisteredCreateMethod() {
  static ThxDPIHelper::CreateMethod method;
  return method;
}

}  // namespace

IhxDPIHelperPtr ThxDPIHelper::Create() {
  ThxDPIHelper::CreateMethod method;
  {
    std::lock_guard<std::mutex> guard(CreateMethodLock());
    method = RegisteredCreateMethod();
  }
  if (method) {
    if (auto helper = method()) return helper;
  }
  return std::make_shared<ThxDPIHelper>();
}

void ThxDPIHelper::RegisterDefaultCreateMethod(CreateMethod method) {
  std::lock_guard<std::mutex> guard(CreateMethodLock());
  RegisteredCreateMethod() = std::move(method);
}

int32_t ThxDPIHelper::GetDPI() const {
  std::lock_guard<std::mutex> guard(FLock);
  return FDPI;
}

void ThxDPIHelper::SetDPI(int32_t dpi) {
  std::lock_guard<std::mutex> guard(FLock);
  FDPI = dpi;
}

int32_t ThxDPIHelper::GetOutputWidth() const {
  std::lock_guard<std::mutex> guard(FLock);
  return FOutputWidth;
}

int32_t ThxDPIHelper::GetOutputHeight() const {
  std::lock_guard<std::mutex> guard(FLock);
  return FOutputHeight;
}

void ThxDPIHelper::SetOutputSize(int32_t width, int32_t height) {
  std::lock_guard<std::mutex> guard(FLock);
  FOutputWidth = width;
  FOutputHeight = height;
}

ThxHelperSizeMethod ThxDPIHelper::GetSizeMethod() const {
  std::lock_guard<std::mutex> guard(FLock);
  return FSizeMethod;
}

void ThxDPIHelper::SetSizeMethod(ThxHelperSizeMethod method) {
  std::lock_guard<std::mutex> guard(FLock);
  FSizeMethod = method;
}

bool ThxDPIHelper::GetHinting() const {
  std::lock_guard<std::mutex> guard(FLock);
  return FHinting;
}

void ThxDPIHelper::SetHinting(bool hinting) {
  std::lock_guard<std::mutex> guard(FLock);
  FHinting = hinting;
}

IhxDPIHelperPtr ThxDPIHelper::Clone() const {
  auto copy = std::make_shared<ThxDPIHelper>();
  std::lock_guard<std::mutex> guard(FLock);
  copy->FDPI = FDPI;
  copy->FOutputWidth = FOutputWidth;
  copy->FOutputHeight = FOutputHeight;
  copy->FSizeMethod = FSizeMethod;
  copy->FHinting = FHinting;
  return copy;
}

double ThxDPIHelper::FontValueToHeight(double fontSize, double fontPercent) const {
  std::lock_guard<std::mutex> guard(FLock);
  if (FSizeMethod == ThxHelperSizeMethod::hsmPercent) return static_cast<double>(Round(FOutputHeight * fontPercent));
  return static_cast<double>(Round(FDPI * fontSize / 72.0));
}

int32_t ThxDPIHelper::FontValueToHeightInt(double fontSize, double fontPercent) const {
  return static_cast<int32_t>(FontValueToHeight(fontSize, fontPercent));
}

}  // namespace zv
