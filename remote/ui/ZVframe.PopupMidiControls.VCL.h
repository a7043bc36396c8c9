// The MIDI drop-down of the remote-control drop-down: a popup frame
// holding one TFrame_MidiControls list. Main thread only.
#pragma once

#include "HXframe.BasePopup.VCL.h"

namespace zv {

class ThxMidiControlList;
class ThxPanel;
class TFrame_MidiControls;

class TFrame_PopupMidiControls : public TFrame_BasePopup {
 public:
  explicit TFrame_PopupMidiControls(ThxComponent* AOwner);

  void Init(ThxMidiControlList* AMidiControlList);
  void Clear();

  ThxPanel* Panel_Main = nullptr;
  TFrame_MidiControls* Frame_MidiControls = nullptr;
};

}  // namespace zv
