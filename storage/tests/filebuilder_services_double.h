// The media and PowerPoint layers as the library folder scanner sees them,
// in small, for the tests and the probe: a poster-frame store that records
// the uids it is asked to forget, and the PowerPoint information reader as
// it answers on Linux (never a PowerPoint file it can read).
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "ZV.FileBuilder6.h"

namespace zv::test {

class RecordingPosterFrames : public IhxPosterFrameCache {
 public:
  // OnDelete, when given, hears each uid as well.
  explicit RecordingPosterFrames(std::function<void(const std::u16string&)> OnDelete = nullptr)
      : on_delete_(std::move(OnDelete)) {}
  void DeletePosterFrame(const std::u16string& UID) override {
    std::lock_guard guard(lock_);
    deleted_.push_back(UID);
    if (on_delete_) on_delete_(UID);
  }
  std::vector<std::u16string> Deleted() {
    std::lock_guard guard(lock_);
    return deleted_;
  }

 private:
  std::mutex lock_;
  std::vector<std::u16string> deleted_;
  std::function<void(const std::u16string&)> on_delete_;
};

class NoPowerPointInfo : public IhxPowerPointInfoReader {
 public:
  bool GetPowerPointInfo(const std::u16string&, std::u16string&, std::u16string&, std::u16string&,
                         std::u16string&) override {
    return false;
  }
};

// Registers both for its lifetime.
class ScopedFileBuilderServices {
 public:
  explicit ScopedFileBuilderServices(std::shared_ptr<RecordingPosterFrames> Posters)
      : posters_(std::move(Posters)) {
    RegisterPosterFrameCache(posters_);
    RegisterPowerPointInfoReader(std::make_shared<NoPowerPointInfo>());
  }
  ~ScopedFileBuilderServices() {
    RegisterPowerPointInfoReader(nullptr);
    RegisterPosterFrameCache(nullptr);
  }
  ScopedFileBuilderServices(const ScopedFileBuilderServices&) = delete;
  ScopedFileBuilderServices& operator=(const ScopedFileBuilderServices&) = delete;

 private:
  std::shared_ptr<RecordingPosterFrames> posters_;
};

}  // namespace zv::test
