// The display control that paints slide thumbnails for the remote-control
// clients: a thumbnail-mode display control (dmThumbs) that keeps its own
// copy of the presentation now live and answers requests for pictures of its
// slides (or of the presentation itself) through a handle of the slide
// thumbnail builder.
//
// A request is answered at once from what the builder has (its memory, the
// lists' own pictures, this control's copy, the cache databases); otherwise
// it is queued and answered with nothing, and the client asks again later.
// The builder's thread then goes live on the slide in thumbnail mode, which
// paints the slide into its thumbnail, and OnThreadNewImage tells of the new
// picture. A render device lost while painting is reset and the picture tried
// again, at most twice. A request for another presentation, or for a slide row
// id the copy does not hold, is answered with nothing and nothing is queued.
//
// Threads: LoadFromPresentation, UpdatePresentation, RequestRemoteThumbnail
// and the size changes run on the main thread; the building, the offered
// pictures and OnThreadNewImage run on the builder's thread. Every access to
// the held copy is made under the show controller's lock. Loading another
// presentation (or changing the output size) first resets the builder handle,
// which stops its thread, so that nothing queued for the old copy is built
// afterwards. The handle is freed before anything else of the control; when
// the builder goes first, the control answers every request with nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "ZVctrl.PresentationWin.VCL.h"

namespace zv {

class ThxBitmap;
class ThxPresentation;
class ThxSlideThumbnailBuilder;
class ThxSlideThumbnailBuilderHandle;
class ThxSlideThumbnailInfo;

class ThxPresentationWinShared;

// Told on the builder's thread when a picture was made.
using ThxSTNBOnThreadNewImage =
    std::function<void(ThxPresentationWinShared* Sender, ThxSlideThumbnailInfo& ThumbnailInfo)>;

class ThxPresentationWinShared : public ThxPresentationWin {
 public:
  // Builder is the program's thumbnail builder; without one (null) every
  // request is answered with nothing.
  ThxPresentationWinShared(ThxComponent* AOwner, ThxSlideThumbnailBuilder* Builder);
  ~ThxPresentationWinShared() override;

  // Presentation 0 of the show controller; null when it holds none.
  ThxPresentation* Presentation() const;
  // Replaces the held copy by a copy of Presentation at its current slide
  // number (not going live); answers the copy.
  ThxPresentation* LoadFromPresentation(ThxPresentation* Presentation);
  // Brings the held copy up to date in place when it is a copy of the same
  // presentation (same uid), else loads it.
  void UpdatePresentation(ThxPresentation* Presentation);
  // The picture of the held presentation's slide with that row id (0: of the
  // presentation itself), owned by the caller; null when the presentation is
  // not the one held, the slide is unknown, or the picture is not made yet
  // (it is then queued).
  std::unique_ptr<ThxBitmap> RequestRemoteThumbnail(int64_t PresRowID, int64_t SlideRowID);

  ThxSTNBOnThreadNewImage OnThreadNewImage;
  ThxSlideThumbnailBuilderHandle* ThumbnailBuilder() const { return FThumbnailBuilder; }

  // How many times a lost render device is reset for one picture.
  static constexpr int BuildImageRetries = 2;

 protected:
  void ApplyOutputSize(const TRect& Rect) override;

 private:
  // The builder handle's events.
  bool FindImage(ThxSlideThumbnailInfo& Info, ThxBitmap* Image);
  void BuildImage(ThxSlideThumbnailInfo& Info);
  void QuickAddImage(ThxSlideThumbnailInfo& Info);
  // One painting of the picture into Info; false when there is nothing to
  // paint. Good reports whether the render device drew it.
  bool PaintImage(ThxSlideThumbnailInfo& Info, bool& Good);
  void ResetBuilder(bool WantSave);
  // The handle while its builder still lives.
  ThxSlideThumbnailBuilderHandle* LiveHandle() const;

  ThxSlideThumbnailBuilderHandle* FThumbnailBuilder = nullptr;
};

}  // namespace zv
