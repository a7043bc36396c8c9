// The media layer in small, for the loader's tests and the storage probe:
// media details from the model's in-tree clip descriptions (a file of
// "key: value" lines such as "duration: 5", "width: 1920", "height: 1080"),
// and a DVD layer whose discs are in no drive, enough for a DVD item to
// become a resource (its clip settings are read from the rows).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ZV.SlideElementVideo.h"
#include "ZV.TestMedia.h"

namespace zv::test {

class NoDriveDVD : public IhxDVDBackend {
 public:
  std::u16string GetDrive(const std::u16string&) override { return u""; }
};

// Registers both for its lifetime.
class ScopedMediaLayer {
 public:
  ScopedMediaLayer() {
    RegisterVideoBackend(std::make_shared<ThxTestVideoBackend>());
    RegisterDVDBackend(std::make_shared<NoDriveDVD>());
  }
  ~ScopedMediaLayer() {
    RegisterDVDBackend(nullptr);
    RegisterVideoBackend(nullptr);
  }
  ScopedMediaLayer(const ScopedMediaLayer&) = delete;
  ScopedMediaLayer& operator=(const ScopedMediaLayer&) = delete;
};

}  // namespace zv::test
