// The drop-down that holds a single volume slider (0..100), opened by both
// transport bars. Every change of the slider is raised with its position;
// releasing the mouse on the slider closes the popup container that holds
// the frame. Main thread only.
#pragma once

#include <functional>

#include "HXframe.BasePopup.VCL.h"

namespace zv {

class ThxImageTrackBar;
class ThxPanel;

using ThxVolumeChangeEvent = std::function<void(ThxComponent* Sender, int Volume)>;

class TFrame_VolumePopup : public TFrame_BasePopup {
 public:
  explicit TFrame_VolumePopup(ThxComponent* AOwner);

  int Volume() const;
  void SetVolume(int Value);

  ThxVolumeChangeEvent OnVolumeChange;

  ThxPanel* Panel_Main;
  ThxImageTrackBar* VolumeBar;
};

}  // namespace zv
