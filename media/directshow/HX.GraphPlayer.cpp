/*
 * Adapts the graph player to the interface the model drives, and starts up and shuts down the
 * layer beneath it. Calls pass straight to the owned ThxVideoPlayer, with argument lists and
 * results converted where the two sides differ. The play range, repeat flag and clip are plain
 * fields here and reach the inner player only when something is opened. The registration functions
 * fill the filter registry, load the optional libraries and set the factory that makes these
 * players.
 */
#include "HX.GraphPlayer.h"

#include "HX.DirectShow.AudioRenderer.h"
#include "HX.DirectShow.FFmpegFilters.h"
#include "HX.DirectShow.MidiSource.h"
#include "HX.DirectShow.VMR9.h"
#include "HX.OptionalFilters.h"
#include "HX.VideoPlayerWrapper.h"

namespace zv {

namespace {

constexpr ThxCursor kHandPoint = -21;

}  // namespace

ThxGraphVideoPlayer::ThxGraphVideoPlayer() : FPlayer(std::make_unique<ThxVideoPlayer>()) {
  // OnGraphComplete is read when the event fires, so a handler may be set after construction. The
  // last two arguments change places on the way.
  FPlayer->OnGraphComplete = [this](void* Sender, int64_t Duration, bool& DoDefault) {
    if (OnGraphComplete) OnGraphComplete(Sender, DoDefault, Duration);
  };
}

ThxGraphVideoPlayer::~ThxGraphVideoPlayer() = default;

// Changing these fields after an open has no effect here until the next OpenFile or OpenDVD.
void ThxGraphVideoPlayer::TakeFields() {
  FPlayer->StartPos = StartPos;
  FPlayer->EndPos = EndPos;
  FPlayer->Repeating = Repeating;
  FPlayer->SetPlayClip(PlayClip);
}

bool ThxGraphVideoPlayer::OpenFile(const std::u16string& FileName) {
  TakeFields();
  return FPlayer->OpenFile(FileName);
}

bool ThxGraphVideoPlayer::OpenDVD(const std::u16string& Drive) {
  TakeFields();
  return FPlayer->OpenDVD(Drive);
}

bool ThxGraphVideoPlayer::KeyDown(uint16_t& Key, ThxShiftState) { return FPlayer->KeyDown(Key); }

bool ThxGraphVideoPlayer::MouseDown(ThxMouseButton, ThxShiftState, ThxCursor&, const TPointF& Point) {
  return FPlayer->MouseDown(Point.X, Point.Y);
}

bool ThxGraphVideoPlayer::MouseMove(ThxShiftState, const TPointF& Point, ThxCursor& Cursor) {
  bool hand = false;
  const bool handled = FPlayer->MouseMove(Point.X, Point.Y, hand);
  // Cursor is written only when the player asks for the hand, otherwise the caller's cursor
  // stands.
  if (hand) Cursor = kHandPoint;
  return handled;
}

bool ThxGraphVideoPlayer::MouseUp(ThxMouseButton, ThxShiftState, ThxCursor&, const TPointF& Point) {
  return FPlayer->MouseUp(Point.X, Point.Y);
}

bool ThxGraphVideoPlayer::SetDVDBookMark(const std::vector<uint8_t>& BookMark) {
  // Only S_OK counts: another success code, such as S_FALSE, is reported as false.
  return FPlayer->SetDVDBookMark(BookMark, true) == S_OK;
}

void RegisterGraphFilters(ThxFilterRegistry& Registry) {
  RegisterFFmpegFilters(Registry);
  Registry.Register({u"MIDI Source", CLSID_MidiSource, MERIT_PREFERRED,
                     [] { return std::make_shared<ThxMidiSourceFilter>(); }, ThxMidiSourceFilter::ReadsFile});
  Registry.Register({u"Video Mixing Renderer 9", CLSID_VideoMixingRenderer9, MERIT_DO_NOT_USE,
                     [] { return std::make_shared<ThxVideoMixingRenderer9>(); }, nullptr});
  Registry.Register({u"Default DirectSound Device", CLSID_DSoundRender, MERIT_PREFERRED,
                     [] { return std::make_shared<ThxAudioRendererFilter>(); }, nullptr});
}

void RegisterGraphPlayer(const ThxGraphPlayerOptions& Options) {
  RegisterGraphFilters(*GlobalFilterRegistry());
  LoadQuickTimeSource(Options.OptionalFiltersFolder);
  LoadDScalerFilters(Options.OptionalFiltersFolder);
  // Comes last, so that a player made by the factory finds the filters and optional libraries in
  // place.
  RegisterSecondPlayerFactory([] { return std::make_unique<ThxGraphVideoPlayer>(); });
}

void UnregisterGraphPlayer() {
  // The factory goes first, so that no new player is made through it while the libraries are being
  // unloaded.
  RegisterSecondPlayerFactory(nullptr);
  CloseDScalerFilters();
  UnloadQuickTimeSource();
}

}  // namespace zv
