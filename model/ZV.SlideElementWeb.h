// Web pages on slide elements.
//
// ThxWebResource (rtWeb) stores a page's address and whether the page's
// scroll bars are removed; it is one "resource_web" library row. Its live
// data, ThxWebResourceData, renders nothing itself: preparing it asks the
// renderer of its show controller to take the page live in the output's
// embedded browser (the web layer registers that browser on the renderer
// view), and the browser's picture comes back as snapshot bitmaps through a
// surface bridge in manual mode. Keys and mouse input on the element go to
// the browser. Addresses of the two video services are rewritten into
// their embeddable player form with autoplay before they go live.
//
// Guarantees:
//  - the data never waits for the GUI thread while a transition freezes it:
//    the still it shows during a transition is the last snapshot the bridge
//    already received (a browser grab runs on the GUI thread, which may be
//    waiting for the controller lock the frame thread holds);
//  - a video id is taken into an embed address only when it is letters,
//    digits, "-" and "_"; any other id leaves the address as it was;
//  - bridge events that arrive while the data is being freed do nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "ZV.Presentations.Resources.h"
#include "ZV.Presentations.h"

namespace zv {

class IhxTexture;
class ThxBitmap;
class ThxContextSurfaceBridge;

// ---- Address helpers ------------------------------------------------------------

// The two video services whose addresses are rewritten into their player
// form: one table, so a changed domain is changed once (the web tab's
// snapshot presentations read it too).
struct ThxVideoServiceDomains {
  std::u16string_view YouTube;
  std::u16string_view Vimeo;
};
inline constexpr ThxVideoServiceDomains kVideoDomains{u"youtube.com", u"vimeo.com"};

// The "v" parameter of URL when it is a video id that may go into an
// address as it is (letters, digits, "-" and "_"); false otherwise.
bool VideoIDParam(const std::u16string& URL, std::u16string& ID);

// The address a web element takes live: a YouTube pop-up watch address
// becomes the embed address of its video, a YouTube embed address gets
// autoplay=1, autohide=1, modestbranding=1 and rel=0, a Vimeo player
// address of a hexadecimal id gets autoplay=1, byline=0, title=0 and
// transparent=0; any other address is returned unchanged.
std::u16string WebURLToGoLive(const std::u16string& URL);

// ---- Stored resource --------------------------------------------------------------

class ThxWebResource : public ThxShowResource {
 public:
  explicit ThxWebResource(const std::u16string& UID);

  std::u16string URL;
  bool RemoveScrollBars = false;

  void HashResource(uint32_t& Hash) override;
  void HashData(uint32_t& Hash) override;
  void Assign(ThxShowResource* Src) override;
  void Assign(TzvFileMgr* FileMgr, const std::vector<ThxDataSet*>& Src, bool MediaData, ThxSQLDB* DB,
              const std::u16string& MediaPath, const std::u16string& MediaPathAlt) override;
  void AssignTo(const std::vector<ThxDataSet*>& Src, bool MediaData, ThxSQLDB* DB,
                ThxElementPainter* Painter) override;
  using ThxShowResource::AssignTo;
  ThxShowResourceData* CreateResourceData(uint32_t DataHash) override;

 private:
  void HashFields(uint32_t& Hash);
};

// ---- Live data ----------------------------------------------------------------------

class ThxWebResourceData : public ThxShowResourceData, public IhxLiveViewData {
 public:
  explicit ThxWebResourceData(const std::shared_ptr<ThxShowResourceDataList>& aOwner);
  // The bridge's events are cut off and the bridge freed first.
  ~ThxWebResourceData() override;

  std::u16string URL;
  bool RemoveScrollBars = false;
  // The slide element the data was last prepared for (not owned).
  ThxSlideElement* Element() const { return FElement; }
  bool InProgress() const { return FInProgress; }

  // The bridge takes the first context it is given and switches to manual
  // snapshots; later calls change nothing.
  void SetContext(const std::shared_ptr<IhxContext>& Value);
  std::shared_ptr<IhxContext> BridgeContext() const;
  bool ActivePreview() const;
  void SetActivePreview(bool Value);
  uint32_t PreviewInterval() const;
  void SetPreviewInterval(uint32_t Value);

  // Set by the show controller around a transition. Set: the last snapshot
  // becomes the data's texture and size (no snapshot: no texture, 0 by 0).
  bool Transitioning() const override { return FTransitioning; }
  void SetTransitioning(bool Value) override;
  // A web page has no slides of its own.
  void SetCurrentSlide(int /*SlideNo*/) override {}
  // A new snapshot of the renderer's browser; null without a controller,
  // a renderer or a snapshot handler. The caller owns it.
  std::unique_ptr<ThxBitmap> CreatePreview();
  // The bridge's newest picture.
  std::shared_ptr<IhxTexture> GetSurface();
  // What the bridge asks for in manual mode: a snapshot handed to it (and
  // kept as the still for a transition).
  void CaptureSnapshot();
  // The bridge has a new picture: the output repaints when the element's
  // slide belongs to the controller's current presentation.
  void SurfaceChanged();

  bool Prepare(bool Force, ThxSlideElement* Element, ThxShowResource* Resource) override;
  int GetWidth() override;
  int GetHeight() override;
  bool KeyDown(uint16_t& Key, ThxShiftState Shift) override;
  bool MouseDown(ThxMouseButton Button, ThxShiftState Shift, ThxCursor& Cursor,
                 const TPointF& Point) override;
  bool MouseMove(ThxShiftState Shift, const TPointF& Point, ThxCursor& Cursor) override;
  bool MouseUp(ThxMouseButton Button, ThxShiftState Shift, ThxCursor& Cursor, const TPointF& Point) override;
  void Assign(ThxShowResourceData* Src) override;
  void Assign(ThxShowResource* Src) override;

 private:
  // What the bridge's events reach: cleared under its lock before the data
  // goes, so a late event finds nothing.
  struct ThxBridgeLink {
    std::mutex Lock;
    ThxWebResourceData* Data = nullptr;
  };
  using ThxLinkPtr = std::shared_ptr<ThxBridgeLink>;
  static void CallLinked(const ThxLinkPtr& Link, void (ThxWebResourceData::*Method)());
  // The renderer of the owning controller, null without one.
  IhxRendererView* ControllerRenderer() const;
  // Under the data lock: the last snapshot's texture and size, or none.
  void FreezeLastSnapshot();

  std::shared_ptr<ThxContextSurfaceBridge> FSurfaceBridge;
  ThxLinkPtr FLink;
  ThxSlideElement* FElement = nullptr;
  bool FTransitioning = false;
  bool FInProgress = false;
  // The newest snapshot the bridge received, kept for transitions.
  mutable std::mutex FSnapshotLock;
  std::unique_ptr<ThxBitmap> FLastSnapshot;
};

// Registers the web kind (rtWeb) with the resource factory.
void RegisterWebResourceKind();

}  // namespace zv
