// The PowerPoint layer's resource in small, for the tests and the probe:
// a picture-like resource of the PowerPoint kind holding the file fields.
#pragma once

#include <memory>

#include "ZV.SlideElementImage.h"

namespace zv::test {

class TestPowerPointResource : public ThxImageResource {
 public:
  explicit TestPowerPointResource(const std::u16string& UID) : ThxImageResource(UID, rtPowerPoint) {}
};

// Registers the class for the PowerPoint kind for its lifetime.
class ScopedPowerPointResource {
 public:
  ScopedPowerPointResource() {
    ThxShowResource::RegisterClass(rtPowerPoint,
                                   [](const std::u16string& UID) -> std::unique_ptr<ThxShowResource> {
                                     return std::make_unique<TestPowerPointResource>(UID);
                                   });
  }
  ~ScopedPowerPointResource() { ThxShowResource::RegisterClass(rtPowerPoint, nullptr); }
  ScopedPowerPointResource(const ScopedPowerPointResource&) = delete;
  ScopedPowerPointResource& operator=(const ScopedPowerPointResource&) = delete;
};

}  // namespace zv::test
