// Audio resources.
#include "ZV.SlideElementAudio.h"

#include "ZV.SlideElementColor.h"
#include "ZV.SlideElementFeed.h"
#include "ZV.SlideElementGradient.h"

namespace zv {

// Gives audio its own resource and live data classes over the video ones: the factory makes the
// resource, which makes live data and copies itself into it.
ThxShowResourceData* ThxAudioResource::CreateResourceData(uint32_t DataHash) {
  ThxShowResourceData* data = MakeResourceData<ThxAudioResourceData>(DataHash);
  if (data) data->Assign(static_cast<ThxShowResource*>(this));
  return data;
}

void RegisterAudioResourceKind() {
  ThxShowResource::RegisterClass(rtAudio, [](const std::u16string& UID) -> std::unique_ptr<ThxShowResource> {
    return std::make_unique<ThxAudioResource>(UID);
  });
}

// Each kind registers its own factory function, so a new kind needs its line here.
void RegisterMediaResourceKinds() {
  RegisterImageResourceKind();
  RegisterVideoResourceKinds();
  RegisterAudioResourceKind();
  RegisterFeedResourceKind();
  RegisterColorResourceKind();
  RegisterGradientResourceKind();
}

}  // namespace zv
