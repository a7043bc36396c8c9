/*
 * Adapts a graph player to the interface the DVD clip editor works with, and picks the player to
 * use for a wrapper. DVDEditorPlayerOf looks at the wrapper's second player at each call; calls on
 * the adapter go straight to the graph player, whose events come back through the adapter's own
 * handlers. The adapter lives in the caller's Holder and is replaced when the second player
 * changes, so a returned pointer is good only while both stay as they are.
 */
#include "HX.DVDEditorPlayer.h"

#include "HX.Bitmap.h"
#include "HX.GraphPlayer.h"
#include "HX.VideoPlayerWrapper.h"

namespace zv {

namespace {

// The graph player's DVD operations; its events come back as ours.
class ThxGraphDVDEditorPlayer : public IhxDVDEditorPlayer {
 public:
  explicit ThxGraphDVDEditorPlayer(std::shared_ptr<IhxVideoPlayer> Owner, ThxVideoPlayer& Player)
      : FOwner(std::move(Owner)), FPlayer(Player) {
    // The outer handler is tested when the event is raised, so the editor may set or clear it at
    // any time after construction. The reported location is dropped; the editor asks for it with
    // DVDGetLocation.
    FPlayer.OnPositionChanged = [this](void*, int64_t, const ThxDVDPlaybackLocation2&) {
      if (OnPositionChanged) OnPositionChanged(this);
    };
    FPlayer.OnDVDUOPSChange = [this](void*, const ThxDVDUOPS& UOPS) {
      if (OnDVDUOPSChange) OnDVDUOPSChange(this, UOPS);
    };
    FPlayer.OnDomainChanged = [this](void*) {
      if (OnDomainChanged) OnDomainChanged(this);
    };
  }
  ~ThxGraphDVDEditorPlayer() override {
    // The lambdas capture this adapter, so they must go before it does; the graph player can
    // outlive it.
    FPlayer.OnPositionChanged = nullptr;
    FPlayer.OnDVDUOPSChange = nullptr;
    FPlayer.OnDomainChanged = nullptr;
  }
  IhxVideoPlayer* Owner() const { return FOwner.get(); }

  bool ValidPlayer() override { return FPlayer.ValidDVDPlayer(); }
  int32_t LastResult() override { return int32_t(FPlayer.LastResult()); }
  int64_t Duration() override { return FPlayer.Duration(); }
  int64_t Position() override { return FPlayer.Position(); }
  bool InSeek() override { return FPlayer.InSeek(); }
  void SeekEnd() override { FPlayer.SeekEnd(); }
  int32_t TrySetPosition(int64_t Value) override { return int32_t(FPlayer.TrySetPosition(Value)); }
  bool DVDGetLocation(ThxDVDPlaybackLocation2& Location) override { return FPlayer.DVDGetLocation(Location); }
  uint32_t DVDTitle() override { return FPlayer.DVDTitle(); }
  uint32_t DVDChapter() override { return FPlayer.DVDChapter(); }
  uint32_t DVDAngle() override { return FPlayer.DVDAngle(); }
  uint32_t DVDAudio() override { return FPlayer.DVDAudio(); }
  uint32_t DVDSubPicture() override { return FPlayer.DVDSubPicture(); }
  uint32_t DVDFPSFlag() override { return FPlayer.DVDFPSFlag; }
  std::shared_ptr<std::vector<uint8_t>> GetDVDBookMark() override { return FPlayer.GetDVDBookMark(); }
  int32_t SetDVDBookMark(const std::vector<uint8_t>& Stream, bool SetClipProps) override {
    return int32_t(FPlayer.SetDVDBookMark(Stream, SetClipProps));
  }
  bool GetCurrentBitmap(ThxBitmap& Bitmap) override { return FPlayer.GetCurrentBitmap(Bitmap, false); }

 private:
  // Keeps the graph player alive while the adapter holds its events.
  std::shared_ptr<IhxVideoPlayer> FOwner;
  ThxVideoPlayer& FPlayer;
};

}  // namespace

IhxDVDEditorPlayer* DVDEditorPlayerOf(ThxVideoPlayerWrapper& Wrapper, std::shared_ptr<IhxDVDEditorPlayer>& Holder) {
  std::shared_ptr<IhxVideoPlayer> second = Wrapper.SecondPlayer();
  if (!second) {
    Holder.reset();
    return nullptr;
  }
  if (auto* own = dynamic_cast<IhxDVDEditorPlayer*>(second.get())) {
    Holder.reset();
    return own;
  }
  auto* graph = dynamic_cast<ThxGraphVideoPlayer*>(second.get());
  if (!graph) {
    Holder.reset();
    return nullptr;
  }
  auto* kept = dynamic_cast<ThxGraphDVDEditorPlayer*>(Holder.get());
  // Comparing owners is what detects an exchanged second player; a kept adapter retains the
  // handlers already set on it.
  if (!kept || kept->Owner() != second.get()) {
    Holder.reset();  // the old adapter gives the old player's events back first
    Holder = std::make_shared<ThxGraphDVDEditorPlayer>(second, graph->Player());
  }
  return Holder.get();
}

}  // namespace zv
