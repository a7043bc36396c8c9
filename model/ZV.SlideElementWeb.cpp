// Web-page resources, their live data and the address rewrites.
#include "ZV.SlideElementWeb.h"

#include <string_view>

#include "HX.Bitmap.h"
#include "HX.Context.h"
#include "HX.ContextSurfaceBridge.h"
#include "HX.DataSet.h"
#include "HX.InternetUtils.h"
#include "HX.SysUtils.h"
#include "ZV.Presentations.h"
#include "ZV.RendererView.h"
#include "ZV.SlideElementImage.h"

namespace zv {
namespace {

using ThxResourceLock = ThxScopedModelLock<ThxShowResource>;
using ThxDataLock = ThxScopedModelLock<ThxShowResourceData>;

// Changes A to Z alone and passes other characters through, so a lowered text keeps its length and
// its positions.
char16_t AsciiLower(char16_t C) { return C >= u'A' && C <= u'Z' ? char16_t(C - u'A' + u'a') : C; }

std::u16string AsciiLowerCase(std::u16string_view Text) {
  std::u16string out(Text);
  for (char16_t& c : out) c = AsciiLower(c);
  return out;
}

bool IsAsciiAlnum(char16_t C) {
  return (C >= u'0' && C <= u'9') || (C >= u'a' && C <= u'z') || (C >= u'A' && C <= u'Z');
}

bool IsHexOrColon(char16_t C) {
  const char16_t c = AsciiLower(C);
  return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || c == u':';
}

bool IsWhiteSpace(char16_t C) { return C == u' ' || C == u'\t' || C == u'\r' || C == u'\n' || C == u'\f'; }

// A video id that may go into an address as it is.
bool IsSafeVideoID(std::u16string_view ID) {
  // An empty id is refused here because the loop below would let it pass, and an embed address
  // would then end without a video.
  if (ID.empty()) return false;
  for (char16_t c : ID)
    if (!IsAsciiAlnum(c) && c != u'-' && c != u'_') return false;
  return true;
}

// Where Needle (lower case) starts in Haystack, ignoring case; npos when
// absent.
size_t FindText(const std::u16string& Haystack, std::u16string_view Needle, size_t From = 0) {
  // Lowering maps one character to one character, so the position found in the lowered copy is
  // valid in Haystack itself. Needle is compared as given, so a capital letter in it would match
  // nothing.
  return AsciiLowerCase(Haystack).find(Needle, From);
}

// "<youtube>/watch_popup?...v=ID" becomes "https://www.<youtube>/embed/ID".
bool RewriteWatchPopup(std::u16string& URL) {
  std::u16string marker = std::u16string(kVideoDomains.YouTube) + u"/watch_popup?";
  if (FindText(URL, marker) == std::u16string::npos) return false;
  std::u16string id;
  // URL is written after this check, so a missing or refused id leaves the caller's address
  // untouched.
  if (!VideoIDParam(URL, id)) return false;
  URL = u"https://www." + std::u16string(kVideoDomains.YouTube) + u"/embed/" + id;
  return true;
}

bool IsYouTubeEmbed(const std::u16string& URL) {
  const std::u16string marker = std::u16string(kVideoDomains.YouTube) + u"/embed/";
  const size_t at = FindText(URL, marker);
  if (at == std::u16string::npos) return false;
  const size_t id = at + marker.size();
  // The length test must come first, since an address may end right after the marker. A separator
  // at this place means that there is no id, as in "/embed/?rel=0".
  return id < URL.size() && URL[id] != u'/' && URL[id] != u'?' && URL[id] != u'&';
}

// "player.<vimeo>" then a path without white space whose last segment is
// hexadecimal digits and colons and ends the address.
bool IsVimeoPlayer(const std::u16string& URL) {
  const std::u16string host = u"player." + std::u16string(kVideoDomains.Vimeo);
  // Each occurrence of the host is tried, because an earlier one may fail the tests below while a
  // later one passes. Moving on by one character is enough to get past the current match.
  for (size_t at = FindText(URL, host); at != std::u16string::npos; at = FindText(URL, host, at + 1)) {
    const std::u16string_view path = std::u16string_view(URL).substr(at + host.size());
    // The slash must follow the host at once; in "player.vimeo.com.example/1" a dot follows, so
    // this occurrence is passed over.
    if (path.empty() || path[0] != u'/') continue;
    bool clean = true;
    // A query or fragment after the host also rules the match out, so an address that already
    // carries parameters does not count as a player address here.
    for (char16_t c : path)
      if (IsWhiteSpace(c) || c == u'?' || c == u'#') clean = false;
    if (!clean) continue;
    // The path starts with a slash, so rfind succeeds. "/video/76979871" gives "76979871", while a
    // path that ends in a slash gives an empty segment and is passed over.
    const std::u16string_view last = path.substr(path.rfind(u'/') + 1);
    if (last.empty()) continue;
    bool hex = true;
    for (char16_t c : last) hex = hex && IsHexOrColon(c);
    if (hex) return true;
  }
  return false;
}

}  // namespace

// ---- Address helpers ------------------------------------------------------------

bool VideoIDParam(const std::u16string& URL, std::u16string& ID) {
  // ID is meaningful when the result is true; on false it may hold a value that failed the check.
  return GetURLParameter(URL, u"v", ID) && IsSafeVideoID(ID);
}

std::u16string WebURLToGoLive(const std::u16string& URL) {
  std::u16string out = URL;
  // This step must run before the embed test: a rewritten pop-up address then counts as an embed
  // address and gets the player parameters too. The result is not needed, since an address that
  // was not rewritten may already be in embed form.
  RewriteWatchPopup(out);
  if (IsYouTubeEmbed(out)) {
    SetURLParameter(out, u"autoplay", u"1");
    SetURLParameter(out, u"autohide", u"1");
    SetURLParameter(out, u"modestbranding", u"1");
    SetURLParameter(out, u"rel", u"0");
  }
  if (IsVimeoPlayer(out)) {
    SetURLParameter(out, u"autoplay", u"1");
    SetURLParameter(out, u"byline", u"0");
    SetURLParameter(out, u"title", u"0");
    SetURLParameter(out, u"transparent", u"0");
  }
  return out;
}

// ---- Stored resource --------------------------------------------------------------

ThxWebResource::ThxWebResource(const std::u16string& UID) {
  SetResourceType(rtWeb);
  SetUID(UID);
}

// Shared by both hashes, so a change of the address or of the scroll bar flag shows in the
// resource hash and in the data hash alike. A new stored field that affects the page belongs here
// as well.
void ThxWebResource::HashFields(uint32_t& Hash) {
  HashString(URL, Hash);
  HashByte(RemoveScrollBars ? 1 : 0, Hash);
}

void ThxWebResource::HashResource(uint32_t& Hash) {
  ThxShowResource::HashResource(Hash);
  HashFields(Hash);
}

void ThxWebResource::HashData(uint32_t& Hash) {
  ThxShowResource::HashData(Hash);
  HashFields(Hash);
}

void ThxWebResource::Assign(ThxShowResource* Src) {
  // Leaving early on self-assignment keeps the code from locking the same object as both sides of
  // the pair.
  if (!Src || Src == this) return;
  // Both locks stay held through the base copy and the two fields, so the address and the flag are
  // copied as a matching pair.
  ThxScopedBothLock<ThxShowResource> both(*this, *Src);
  ThxShowResource::Assign(Src);
  // A source of another kind hands over its base fields alone; the address and the flag here keep
  // their values.
  if (auto* src = dynamic_cast<ThxWebResource*>(Src)) {
    URL = src->URL;
    RemoveScrollBars = src->RemoveScrollBars;
  }
}

void ThxWebResource::Assign(TzvFileMgr* FileMgr, const std::vector<ThxDataSet*>& Src, bool MediaData,
                            ThxSQLDB* DB, const std::u16string& MediaPath,
                            const std::u16string& MediaPathAlt) {
  ThxShowResource::Assign(FileMgr, Src, MediaData, DB, MediaPath, MediaPathAlt);
  ThxResourceLock lock(this);
  // The row index and the two field names must match those in AssignTo, or a saved page would not
  // load back.
  ThxDataSet& row = ResourceRow(Src, 1);
  URL = ResourceRowField(row, u"url").AsString();
  RemoveScrollBars = ResourceRowField(row, u"remove_scroll_bars").AsBoolean();
}

void ThxWebResource::AssignTo(const std::vector<ThxDataSet*>& Src, bool MediaData, ThxSQLDB* DB,
                              ThxElementPainter* Painter) {
  ThxShowResource::AssignTo(Src, MediaData, DB, Painter);
  ThxDataSet& row = ResourceRow(Src, 1);
  ResourceRowField(row, u"url").SetAsString(URL);
  ResourceRowField(row, u"remove_scroll_bars").SetAsBoolean(RemoveScrollBars);
}

ThxShowResourceData* ThxWebResource::CreateResourceData(uint32_t DataHash) {
  ThxShowResourceData* data = MakeResourceData<ThxWebResourceData>(DataHash);
  // The new data gets its own copy of the address and flag, so Prepare can later work without the
  // resource. The cast names the overload that takes a resource, and a null result is passed on to
  // the caller.
  if (data) data->Assign(static_cast<ThxShowResource*>(this));
  return data;
}

// ---- Live data ----------------------------------------------------------------------

ThxWebResourceData::ThxWebResourceData(const std::shared_ptr<ThxShowResourceDataList>& aOwner)
    : ThxShowResourceData(aOwner),
      FSurfaceBridge(ThxContextSurfaceBridge::Create()),
      FLink(std::make_shared<ThxBridgeLink>()) {
  // The link is filled in before the handlers are installed, so the first event already finds its
  // target. The handlers hold the shared link and not the data, so a handler that outlives the
  // data still has a valid lock and a null pointer to test.
  FLink->Data = this;
  ThxLinkPtr link = FLink;
  FSurfaceBridge->SetOnManualUpdate(
      [link](ThxContextSurfaceBridge*) { CallLinked(link, &ThxWebResourceData::CaptureSnapshot); });
  FSurfaceBridge->SetOnChanged(
      [link](ThxContextSurfaceBridge*) { CallLinked(link, &ThxWebResourceData::SurfaceChanged); });
}

ThxWebResourceData::~ThxWebResourceData() {
  {
    // Taking the lock waits for an event that is already running in CallLinked; once the pointer
    // is cleared, later ones return at once. The lock is released before the bridge is touched.
    std::lock_guard<std::mutex> guard(FLink->Lock);
    FLink->Data = nullptr;
  }
  FSurfaceBridge->SetOnManualUpdate(nullptr);
  FSurfaceBridge->SetOnChanged(nullptr);
  FSurfaceBridge.reset();
}

// The lock is held for the whole call, which keeps the destructor from going on while Method still
// uses the data. The mutex is not recursive, so Method must not lead to freeing this data on the
// same thread.
void ThxWebResourceData::CallLinked(const ThxLinkPtr& Link, void (ThxWebResourceData::*Method)()) {
  std::lock_guard<std::mutex> guard(Link->Lock);
  if (Link->Data) (Link->Data->*Method)();
}

IhxRendererView* ThxWebResourceData::ControllerRenderer() const { return Renderer(); }

void ThxWebResourceData::SetContext(const std::shared_ptr<IhxContext>& Value) {
  // Prepare comes through here each time it does its work, so a repeated preparation keeps the
  // first context. A null value is skipped and leaves room for a real one later.
  if (!Value || FSurfaceBridge->GetContext()) return;
  FSurfaceBridge->SetContext(Value);
  FSurfaceBridge->SetBridgeMode(sbmManual);
}

std::shared_ptr<IhxContext> ThxWebResourceData::BridgeContext() const { return FSurfaceBridge->GetContext(); }
bool ThxWebResourceData::ActivePreview() const { return FSurfaceBridge->GetActivePreview(); }
void ThxWebResourceData::SetActivePreview(bool Value) { FSurfaceBridge->SetActivePreview(Value); }
uint32_t ThxWebResourceData::PreviewInterval() const { return FSurfaceBridge->GetPreviewInterval(); }
void ThxWebResourceData::SetPreviewInterval(uint32_t Value) { FSurfaceBridge->SetPreviewInterval(Value); }

void ThxWebResourceData::SetTransitioning(bool Value) {
  // Setting the same value again does nothing, so the still is not rebuilt in the middle of a
  // transition. When the flag is cleared, the still's texture and size stay as they are.
  if (FTransitioning == Value) return;
  FTransitioning = Value;
  if (Value) FreezeLastSnapshot();
}

void ThxWebResourceData::FreezeLastSnapshot() {
  std::shared_ptr<IhxTexture> texture;
  int width = 0, height = 0;
  {
    // The snapshot lock covers the texture's creation, so CaptureSnapshot cannot replace the
    // bitmap while it is being read. It is released before the data lock is taken, so the two are
    // not held together here.
    std::lock_guard<std::mutex> guard(FSnapshotLock);
    std::shared_ptr<IhxContext> context = Context();
    if (FLastSnapshot && !FLastSnapshot->IsEmpty() && context) {
      texture = context->CreateTexture(*FLastSnapshot, {rtTexture}, nullptr);
      // The size is taken over when the texture exists; if its creation fails, the data ends up
      // with no texture and 0 by 0.
      if (texture) {
        width = FLastSnapshot->Width();
        height = FLastSnapshot->Height();
      }
    }
  }
  ThxDataLock lock(this);
  // Texture and size are set together under the data lock, also when there is none, so a still
  // from an earlier transition does not remain.
  SetTexture(texture);
  SetWidth(width);
  SetHeight(height);
}

std::unique_ptr<ThxBitmap> ThxWebResourceData::CreatePreview() {
  IhxRendererView* renderer = ControllerRenderer();
  return renderer ? renderer->CreateBitmapFromBrowser() : nullptr;
}

std::shared_ptr<IhxTexture> ThxWebResourceData::GetSurface() { return FSurfaceBridge->GetSurface(); }

void ThxWebResourceData::CaptureSnapshot() {
  // The grab runs before the snapshot lock is taken, so a slow browser does not hold up
  // FreezeLastSnapshot. A failed grab returns early and keeps the previous still.
  std::unique_ptr<ThxBitmap> snapshot = CreatePreview();
  if (!snapshot) return;
  // The bridge must get the bitmap before the move below, which leaves the local pointer null.
  FSurfaceBridge->AddBitmap(*snapshot);
  std::lock_guard<std::mutex> guard(FSnapshotLock);
  FLastSnapshot = std::move(snapshot);
}

void ThxWebResourceData::SurfaceChanged() {
  // The element is unknown until Prepare has run, and an element may lack a slide or a
  // presentation; in each of these cases the event passes without a repaint.
  ThxSlideElement* element = FElement;
  ThxShowController* controller = ShowController();
  if (!element || !controller) return;
  ThxSlide* slide = element->Slide();
  ThxPresentation* presentation = slide ? slide->Presentation() : nullptr;
  if (presentation && presentation == controller->GetCurrentPresentation()) Invalidate();
}

bool ThxWebResourceData::Prepare(bool Force, ThxSlideElement* Element, ThxShowResource* /*Resource*/) {
  // False means that nothing was done because the data is already prepared; Force runs the whole
  // preparation again.
  if (Prepared() && !Force) return false;
  std::u16string url;
  bool removeScrollBars = false;
  {
    // The address and flag are copied under the lock so that they belong together, and the lock is
    // released before the renderer is called. InProgress tells others that preparation is under
    // way between the two locked blocks.
    ThxDataLock lock(this);
    FInProgress = true;
    url = URL;
    removeScrollBars = RemoveScrollBars;
    SetInteractive(false);
    ThxPresentation* presentation = Element ? Element->Presentation() : nullptr;
    SetContext(ThxShowController::ContextOf(presentation ? presentation->ShowController() : nullptr));
    FElement = Element;
  }
  // Without a renderer no page goes live, yet the data still counts as prepared; a later attempt
  // then needs Force.
  if (IhxRendererView* renderer = ControllerRenderer())
    renderer->GoLiveWeb(WebURLToGoLive(url), removeScrollBars);
  {
    ThxDataLock lock(this);
    SetPreparedLow(true);
    FInProgress = false;
  }
  return true;
}

int ThxWebResourceData::GetWidth() {
  // The width comes from the renderer's current output at each call, not from the value stored
  // with a still, and is 0 without a controller or renderer.
  IhxRendererView* renderer = ShowController() ? ControllerRenderer() : nullptr;
  return renderer ? renderer->OutputSize().Width() : 0;
}

int ThxWebResourceData::GetHeight() {
  IhxRendererView* renderer = ShowController() ? ControllerRenderer() : nullptr;
  return renderer ? renderer->OutputSize().Height() : 0;
}

bool ThxWebResourceData::KeyDown(uint16_t& Key, ThxShiftState Shift) {
  IhxRendererView* renderer = ControllerRenderer();
  // False tells the caller that the browser did not take the key. Key is passed on by reference,
  // so the handler can change it for the caller.
  return renderer && renderer->WebKeyDown(Key, Shift);
}

bool ThxWebResourceData::MouseDown(ThxMouseButton Button, ThxShiftState Shift, ThxCursor& Cursor,
                                   const TPointF& Point) {
  IhxRendererView* renderer = ControllerRenderer();
  return renderer && renderer->WebMouseDown(Button, Shift, Cursor, Point);
}

bool ThxWebResourceData::MouseMove(ThxShiftState Shift, const TPointF& Point, ThxCursor& Cursor) {
  IhxRendererView* renderer = ControllerRenderer();
  return renderer && renderer->WebMouseMove(Shift, Point, Cursor);
}

bool ThxWebResourceData::MouseUp(ThxMouseButton Button, ThxShiftState Shift, ThxCursor& Cursor,
                                 const TPointF& Point) {
  IhxRendererView* renderer = ControllerRenderer();
  return renderer && renderer->WebMouseUp(Button, Shift, Cursor, Point);
}

void ThxWebResourceData::Assign(ThxShowResourceData* Src) {
  if (!Src || Src == this) return;
  ThxScopedBothLock<ThxShowResourceData> both(*this, *Src);
  ThxShowResourceData::Assign(Src);
  if (auto* src = dynamic_cast<ThxWebResourceData*>(Src)) {
    URL = src->URL;
    RemoveScrollBars = src->RemoveScrollBars;
  }
}

void ThxWebResourceData::Assign(ThxShowResource* Src) {
  if (!Src) return;
  auto* src = dynamic_cast<ThxWebResource*>(Src);
  // A resource of another kind has no address to give, so the base copy is enough and the pair of
  // locks below is not needed.
  if (!src) {
    ThxShowResourceData::Assign(Src);
    return;
  }
  // The data and the resource together, without a lock order between them.
  LockBoth([this] { return TryLock(); }, [this] { UnLock(); }, [Src] { return Src->TryLock(); });
  // Both locks are held by hand from here on, so an exception from the base copy or from copying
  // the string must release both before it travels on.
  try {
    ThxShowResourceData::Assign(Src);
    URL = src->URL;
    RemoveScrollBars = src->RemoveScrollBars;
  } catch (...) {
    Src->UnLock();
    UnLock();
    throw;
  }
  Src->UnLock();
  UnLock();
}

void RegisterWebResourceKind() {
  // The factory can build a web resource from its UID through this function, so registration has
  // to come before the first rtWeb resource is requested from it.
  ThxShowResource::RegisterClass(rtWeb, [](const std::u16string& UID) -> std::unique_ptr<ThxShowResource> {
    return std::make_unique<ThxWebResource>(UID);
  });
}

// ---- The renderer's browser ---------------------------------------------------------

void IhxRendererView::SetWebHandlers(ThxRendererWebHandlers Handlers) {
  // The handlers are replaced as one set, so a reader gets either the old set or the new one, not
  // a mixture.
  std::lock_guard<std::mutex> guard(FWebLock);
  FWebHandlers = std::move(Handlers);
}

// Returns a copy, so handlers run outside the lock and may themselves call SetWebHandlers. A call
// that began with the old set may still be running after a replacement, so what a handler refers
// to must outlive such a call.
ThxRendererWebHandlers IhxRendererView::WebHandlers() const {
  std::lock_guard<std::mutex> guard(FWebLock);
  return FWebHandlers;
}

void IhxRendererView::GoLiveWeb(const std::u16string& URL, bool RemoveScrollBars) {
  if (auto handler = WebHandlers().GoLive) handler(URL, RemoveScrollBars);
}

std::unique_ptr<ThxBitmap> IhxRendererView::CreateBitmapFromBrowser() {
  auto handler = WebHandlers().Snapshot;
  // Without a handler the result is null, which CaptureSnapshot treats as a failed grab.
  return handler ? handler() : nullptr;
}

bool IhxRendererView::WebKeyDown(uint16_t& Key, ThxShiftState Shift) {
  auto handler = WebHandlers().KeyDown;
  // An unset handler counts as input not taken; the three mouse methods below follow the same
  // rule.
  return handler && handler(Key, Shift);
}

bool IhxRendererView::WebMouseDown(ThxMouseButton Button, ThxShiftState Shift, ThxCursor& Cursor,
                                   const TPointF& Point) {
  auto handler = WebHandlers().MouseDown;
  return handler && handler(Button, Shift, Cursor, Point);
}

bool IhxRendererView::WebMouseMove(ThxShiftState Shift, const TPointF& Point, ThxCursor& Cursor) {
  auto handler = WebHandlers().MouseMove;
  return handler && handler(Shift, Point, Cursor);
}

bool IhxRendererView::WebMouseUp(ThxMouseButton Button, ThxShiftState Shift, ThxCursor& Cursor,
                                 const TPointF& Point) {
  auto handler = WebHandlers().MouseUp;
  return handler && handler(Button, Shift, Cursor, Point);
}

}  // namespace zv
