// Audio files on slide elements: the video resource and its live data for
// the rtAudio kind. The live data keeps showing its still (the editor's
// audio icon or the file's picture) while it plays, and always counts as
// transparent.
#pragma once

#include "ZV.SlideElementVideo.h"

namespace zv {

class ThxAudioResource : public ThxVideoResource {
 public:
  explicit ThxAudioResource(const std::u16string& UID) : ThxVideoResource(UID, rtAudio) {}
  ThxShowResourceData* CreateResourceData(uint32_t DataHash) override;
};

class ThxAudioResourceData : public ThxVideoResourceData {
 public:
  using ThxVideoResourceData::ThxVideoResourceData;
};

// Registers the audio kind (rtAudio) with the resource factory.
void RegisterAudioResourceKind();
// Every kind of these units: picture, video, DVD, audio, live feed, colour
// and gradient (the start-up's one call).
void RegisterMediaResourceKinds();

}  // namespace zv
