// The song library's own list (ThxSongSelector) over a data folder, for the
// probes that drive a list by script or on the screen. What it does is read
// through its public side as it happens: the buffers it applies (its data
// change notice, once for each new buffer), selection notices (its
// selection notice, until a probe takes that for its own), and keys come
// through its window as the window system delivers them, and its repaint
// requests and overlay paints through its paint notice, as it makes them
// (the window system's paints merge the requests). It overrides nothing of
// the song list.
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
  // selected=…", "overlay", and "delete: ids=…" from NoteDeleteAsked.
  std::vector<std::string> Events;
  int ItemRepaints = 0;

  // A key press and release (a Qt key, without its text), or a typed
  // character, sent to the list's window as the window system sends them.
  void PressKey(int QtKey, TShiftState Shift);
  void TypeChar(char16_t Key);
  // The list asks whether its selected rows go (its remove question is
  // on screen): "delete: ids=…".
  void NoteDeleteAsked();

 private:
  void NoteData();
  const void* FShownData = nullptr;
  uint64_t FShownSerial = 0;
};

}  // namespace zv::probe
