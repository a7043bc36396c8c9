// The list of the program's MIDI controls: one TFrame_MidiControl row per
// control, sorted by caption in ordinal order (upper case before lower
// case), an add button whose menu adds an input or an output control, and
// "No MIDI controls configured" when there is none.
//
// A row's change (its configuration window closed) rebuilds the list only
// through a queued call on the main thread: the rebuild frees every row,
// and the row and button whose handlers are still running must outlive
// them. A rebuild still queued when the list goes is dropped. Main thread
// only.
#pragma once

#include <vector>

#include "HX.MsgHandler.h"
#include "HXframe.Base.VCL.h"
#include "ZV.MidiControl.h"

class QMenu;

namespace zv {

class ThxLabel;
class ThxMidiControlList;
class ThxPanel;
class ThxScrollBox;
class ThxSpeedButton;
class TFrame_MidiControl;

class TFrame_MidiControls : public TFrame_Base {
 public:
  explicit TFrame_MidiControls(ThxComponent* AOwner);
  ~TFrame_MidiControls() override;

  void Init(ThxMidiControlList* AMidiControlList);
  void Clear();
  void Rebuild();
  // Adds a control of that type, rebuilds, and configures it (the menu's items).
  void AddControl(ThxMidiControlType Type);

  std::vector<TFrame_MidiControl*> Rows() const { return FRows; }
  bool Changed() const { return FChanged; }

  ThxPanel* Panel_ToolBar = nullptr;
  ThxSpeedButton* Button_Add = nullptr;
  ThxScrollBox* ScrollBox = nullptr;
  ThxLabel* Label_NoControls = nullptr;
  QMenu* Menu_Add = nullptr;

 private:
  void LockRedraw();
  void UnlockRedraw();
  void QueueRebuild();

  ThxMidiControlList* FMidiControlList = nullptr;
  int FMidiFrameChildCtr = 0;
  bool FChanged = false;
  int FLock = 0;
  std::vector<TFrame_MidiControl*> FRows;
  IhxMsgHandlePtr FRebuildHandle;
};

}  // namespace zv
