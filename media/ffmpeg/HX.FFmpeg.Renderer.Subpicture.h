// The subpicture renderer of the FFmpeg player: its thread
// ("FFmpegPlayer.Subpicture") decodes the subtitle stream's packets (DVD
// subpictures and other bitmap subtitles), turns each into a
// ThxSubpictureTexture, and decides when the player's shown subpicture
// (SubpicTexture) changes: a subpicture appears at its start, goes at its
// end (or stays until the next one or a clear without an end), and a unit
// whose colours or contrasts change inside it (subframes) is rendered again
// at each change. The DVD layer feeds it, through the player, the colour
// table, the menu button highlight and the forced-only flag.
//
// Messages of the queue beside the base's: 20 colour table, 21 highlight
// state, 22 forced-only, 23 clear, 24 timing step, 25 highlight active.
// Each public operation queues its message while the renderer is valid and
// otherwise stores its value at once (the timing step then does nothing);
// the stored values survive a reopen and are applied again.
//
// Guarantees:
// - A highlight whose button lies inside the subpicture shows only the
//   button's rectangle, in colours built from the colour table and the
//   button's colour entry; a button outside it hides the subpicture.
// - A newer subpicture never takes the place of one still waiting for its
//   start: the thread takes no further message until the waiting one is
//   shown (or a seek or a clear drops it), waiting outside its lock.
// - The renderer never holds the end of a file: with nothing queued it
//   wakes when the clock reaches the end and drains once; when its end is
//   taken back without a message (the decode thread running the graph
//   again after the end, on a Play), it wakes and drains again.
// - A subpicture never holds a seek or a frame step.
//
// Threads and locks: the public operations run on the player's threads and
// only queue; decoding, rendering and the hand-over to the player run on
// the subpicture thread under the base's FLock (see the base for the
// order). The player's SubpicTexture is swapped under the player's own
// texture lock, innermost.
#pragma once

#include <cstdint>
#include <memory>

#include "HX.Context.h"
#include "HX.DVD.VMTypes.h"
#include "HX.FFmpeg.Renderer.Base.h"
#include "HX.FFmpeg.Subpicture.h"
#include "HX.SubpictureTexture.h"
#include "HX.Thread.h"

namespace zv {

// What the subpicture renderer needs of its player beside the base's host.
class IhxFFmpegSubpictureRendererHost {
 public:
  virtual ~IhxFFmpegSubpictureRendererHost() = default;
  // The render context the textures are made with (null: none made).
  virtual IhxContextPtr Context() = 0;
  // The pictures are drawn premultiplied.
  virtual bool SubpicPreMultiplied() = 0;
  // The shown subpicture (null: none).
  virtual IhxSubpictureTexturePtr SubpicTexture() = 0;
  virtual void SetSubpicTexture(IhxSubpictureTexturePtr Value) = 0;
  virtual void FrameUpdated() = 0;
};

constexpr uint16_t kMsgSetColorTable = 20;
constexpr uint16_t kMsgSetHilightState = 21;
constexpr uint16_t kMsgSetForcedOnly = 22;
constexpr uint16_t kMsgClearSubpicture = 23;
constexpr uint16_t kMsgUpdateTiming = 24;
constexpr uint16_t kMsgSetHilightActive = 25;

// The rendered data of a subpicture under a button highlight: the button's
// rectangle cut out of the pixels, palette entries 0..3 from ColorTable and
// the button's colour entry; invalid when the button is empty or not
// inside the subpicture.
ThxSubpicData CutSubpicHighlight(const ThxSubpicData& Data, const ThxDVD_VM_BtnHilightInfo& Button,
                                 const ThxDVD_PGC_ColorTableRGB& ColorTable, bool PreMultiplied);

// The DVD subtitle decoder's "palette" option for a colour table
// ("rrggbb,rrggbb,...", 16 entries).
std::string DvdSubtitlePaletteOption(const ThxDVD_PGC_ColorTableRGB& ColorTable);

class ThxFFmpegPlayerSubpictureRenderer : public ThxFFmpegPlayerBaseRenderer {
 public:
  ThxFFmpegPlayerSubpictureRenderer();
  ~ThxFFmpegPlayerSubpictureRenderer() override;

  void SetSubpicHost(IhxFFmpegSubpictureRendererHost* Value) { FSubpicHost = Value; }
  // The stream is a subtitle stream with an open codec.
  bool SubpicValid() const { return FSubpicValid; }
  bool ForcedOnly() const { return FCurrentForcedOnly; }

  void SetColorTable(const ThxDVD_PGC_ColorTableRGB& ColorTable);
  void SetHilightState(const ThxDVD_VM_HilightState& HilightState);
  void SetForcedOnly(bool Value);
  void ClearSubpicture();
  void UpdateTiming();
  void SetHilightActive(bool Value);

  void StartLoop() override;
  void PauseLoop() override;

 protected:
  void DoDeInitBasicInfo() override;
  bool DoInitRenderer() override;
  void DoDeInitRenderer() override;
  IhxEventObjPtr GetAbortEvent() override;
  bool DecodePacketMsg(AVPacket* Packet, int& aResult, bool NotForced, bool InSeekTarget, bool WantFrame) override;
  void ProcessCustomMessage(const TOmniMessage& Msg) override;
  void EndOfStream() override;
  void EOFCleared() override;
  void FlushBuffers() override;

 private:
  // Queues Msg while valid (true), else leaves it to the caller.
  bool Post(TOmniMessage Msg);
  void Handle(const TOmniMessage& Msg);
  void ApplyColorTable();
  bool IsDvdSubtitle() const;
  bool PreMultiplied();
  void Present(const ThxSubpicData* Data);
  IhxSubpictureTexturePtr MakeTexture(const ThxSubpicData& Data, int32_t SubframeIndex);
  void ClearTextures();
  // Milliseconds until the next change (-1: none).
  int64_t TimingStep();
  // A subpicture waits for its start that the shown one is not.
  bool HoldsQueue();
  void SubpictureLoop();

  ThxThreadPtr<ThxThreadLoopProc> FThread;
  IhxFFmpegSubpictureRendererHost* FSubpicHost = nullptr;
  bool FSubpicValid = false;
  bool FColorTableValid = false;
  ThxDVD_PGC_ColorTableRGB FCurrentColorTable = {};
  ThxDVD_VM_HilightState FCurrentHilightState;
  bool FCurrentHilightActive = false;
  bool FCurrentForcedOnly = false;
  bool FNeedsRender = false;
  ThxSubpicData FLastSubPicData;
  IhxSubpictureTexturePtr FLastRender;
};

}  // namespace zv
