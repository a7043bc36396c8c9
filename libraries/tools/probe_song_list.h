// The song library's own list (ThxSongSelector) over a data folder, for the
// probes that drive a list by script or on the screen. What it does is
// written down as it happens (the buffers it applies, whole and single-item
// repaints, selection notices, deletes asked for); each override passes on
// to the song list, so the behaviour printed is the program's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ZVctrl.SongSelector.VCL.h"

namespace zv::probe {

class TProbeSongList : public ThxSongSelector {
 public:
  explicit TProbeSongList(ThxComponent* AOwner);

  // Shows the whole library of DataDir (made by zvprobe-storage createdb)
  // and serves the queues until its rows are in, the events of the start
  // left out; raises Error when the folder holds no song library.
  void Open(const std::string& DataDir);

  // "applied: collection=C ids=…", "repaint", "selchange: index=F
  // selected=…", "overlay", "delete: ids=…".
  std::vector<std::string> Events;
  int ItemRepaints = 0;

  // A key or a character as the window delivers it, with the given keys held.
  void PressKey(uint16_t Key, TShiftState Shift) { KeyDown(Key, Shift); }
  void TypeChar(char16_t Key) { KeyPress(Key); }

  void Invalidate() override;
  void DoSelChange() override;
  void ApplyRefreshedData(std::unique_ptr<ThxDataSourceData> Data) override;
  void PaintOverlay(ThxCanvas& Canvas) override;
  bool DoDeleteSelected() override;

 protected:
  void InvalidateItemArea(const TRect& R) override;
};

}  // namespace zv::probe
