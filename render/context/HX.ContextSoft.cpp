/*
 * Implements a rendering device whose surfaces are plain memory: textures, locks, copies, clears,
 * choice of monitor and present parameters. InitDevice creates the device state, CreateTextureLow
 * wraps surfaces in textures, and RenderTargetChanged picks the surface that clears and draws go
 * to. A full clear of a 32-bit colour surface is only noted and is written when the pixels are
 * next needed, so code that touches pixels directly must settle the surface first and mark what it
 * writes. Each surface has its own mutex, while separate locks guard the target, the event
 * handler, the shared handles and the global switches. A lost device stays lost until InitDevice
 * runs again.
 */
#include "HX.ContextSoft.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>

#include "HX.Bitmap.h"
#include "HX.BitmapUtils.h"
#include "HX.ContextFilter.h"
#include "HX.SysUtils.h"
#include "Platform.Monitors.h"
#include "Platform.Ticks.h"

namespace zv {

// ---- Switches and the debug log ---------------------------------------------

namespace {

// Guards both the switches and the log callback below.
std::mutex gSwitchLock;
ThxSoftContextSwitches gSwitches;
ThxSoftDebugLog gDebugLog;

}  // namespace

// The callback is copied under the lock and called after it is released, so a log function may
// itself read the switches or replace the log without a deadlock. With no callback set, the line
// goes to standard error.
void SoftContextDebugLine(const std::string& Line) {
  ThxSoftDebugLog log;
  {
    std::lock_guard<std::mutex> guard(gSwitchLock);
    log = gDebugLog;
  }
  if (log)
    log(Line);
  else
    std::fprintf(stderr, "render: %s\n", Line.c_str());
}

// A switch is on when a file of that name exists in the folder; its content is not read.
ThxSoftContextSwitches ReadSoftContextSwitches(const std::string& Folder) {
  auto exists = [&](const char* name) {
    // With an error code the test does not throw on a file system error, and a path that cannot be
    // examined counts as absent.
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::path(Folder) / name, ec);
  };
  ThxSoftContextSwitches s;
  s.Debugging = exists("debugging");
  s.DisableFlipMode = exists("disable_flip_mode");
  s.DisableDWMFlush = exists("disable_dwm_flush");
  s.DisableThreadBoost = exists("disable_thread_boost");
  return s;
}

ThxSoftContextSwitches SoftContextSwitches() {
  std::lock_guard<std::mutex> guard(gSwitchLock);
  return gSwitches;
}

void SetSoftContextSwitches(const ThxSoftContextSwitches& Value) {
  std::lock_guard<std::mutex> guard(gSwitchLock);
  gSwitches = Value;
}

void SetSoftContextDebugLog(ThxSoftDebugLog Log) {
  std::lock_guard<std::mutex> guard(gSwitchLock);
  gDebugLog = std::move(Log);
}

// ---- Formats --------------------------------------------------------------------

namespace {

// Pixel format -> device format code, in the order of the pixel formats.
constexpr uint32_t kDeviceFormats[] = {0,  33, 32, 22, 21, 36, 23, 26, 0,   25,  24,  35,
                                       31, 50, 51, 52, 81, 28, 111, 112, 113, 114, 115, 116};

}  // namespace

// Returns 0 for a format without a device code and for a value past the table. CreateTextureLow
// relies on that to refuse such formats.
uint32_t SoftDeviceFormat(TPixelFormat PF) {
  const auto i = size_t(PF);
  return i < std::size(kDeviceFormats) ? kDeviceFormats[i] : 0;
}

TPixelFormat SoftPixelFormat(uint32_t DeviceFormat) {
  // The table holds 0 in more than one place, so 0 cannot name a format and is answered before the
  // search.
  if (DeviceFormat == 0) return TPixelFormat::None;
  for (size_t i = 0; i < std::size(kDeviceFormats); ++i)
    if (kDeviceFormats[i] == DeviceFormat) return TPixelFormat(i);
  return TPixelFormat::None;
}

// ---- Surfaces ---------------------------------------------------------------------

namespace {

// The bytes of one row, computed wide: a row no int32 pitch can hold is
// refused instead of wrapping to a small pitch over a large width.
int32_t SurfacePitch(uint32_t Width, TPixelFormat PF) {
  // At 4 bytes a pixel, a width of 536870911 gives 2147483644 and fits; one pixel more gives
  // 2147483648 and throws.
  const int64_t pitch = int64_t(Width) * BitmapPixelFormatBytes(PF);
  if (pitch > INT32_MAX) throw std::length_error("a surface row of " + std::to_string(pitch) + " bytes");
  return int32_t(pitch);
}

}  // namespace

ThxSoftSurface::ThxSoftSurface(uint32_t AWidth, uint32_t AHeight, TPixelFormat APF)
    : Width(AWidth), Height(AHeight), PF(APF), Pitch(SurfacePitch(AWidth, APF)) {
  Pixels.resize(size_t(Pitch) * AHeight);  // zero, from calloc
}

// Notes the colour without touching the pixels, which stay stale until a settle. The release store
// makes sure that a thread which sees the flag also sees the colour.
void ThxSoftSurface::DeferClear(uint32_t Color) {
  ClearColor = Color;
  ClearPending.store(true, std::memory_order_release);
}

// The first test avoids the mutex when nothing is pending. SettleLocked tests again, since another
// thread may have settled in between. A caller that already holds Lock must call SettleLocked
// instead.
void ThxSoftSurface::Settle(ThxSoftWorkers* Workers) {
  if (!ClearPending.load(std::memory_order_acquire)) return;
  std::lock_guard<std::mutex> guard(Lock);
  SettleLocked(Workers);
}

// Writes whole 32-bit pixels, so the surface must have a 4-byte format, and R must lie inside it
// because nothing is clipped here. Without workers the calling thread fills every row.
void ThxSoftSurface::FillRows(const TRect& R, uint32_t Color, ThxSoftWorkers* Workers) {
  auto rows = [&](int32_t Begin, int32_t End) {
    for (int32_t y = Begin; y < End; ++y)
      SoftFillRow(reinterpret_cast<uint32_t*>(Pixels.data() + ptrdiff_t(y) * Pitch) + R.Left, R.Width(), Color);
  };
  if (Workers)
    Workers->Rows(R.Top, R.Bottom, int64_t(R.Width()) * R.Height(), rows);
  else
    rows(R.Top, R.Bottom);
}

// Needs Lock to be held. After a settle the surface has one known colour, BackColor, everywhere
// but in the Marked boxes. A repeated clear can then refill just those boxes: one box of 100 x 50
// on a 1920 x 1080 surface costs 5000 pixels instead of 2073600.
void ThxSoftSurface::SettleLocked(ThxSoftWorkers* Workers) {
  if (!ClearPending.load(std::memory_order_acquire)) return;
  const uint32_t color = ClearColor;
  if (ClearKeepsOutside()) {
    for (int i = 0; i < MarkedCount; ++i) FillRows(Marked[i], color, Workers);
  } else {
    FillRows(TRect(0, 0, int32_t(Width), int32_t(Height)), color, Workers);
  }
  // The whole surface now has the clear colour, so the list of exceptions starts empty.
  BackKnown = true;
  BackColor = color;
  MarkedCount = 0;
  // Lowered last and with release order: a thread that skips the mutex in Settle because the flag
  // is down must find the pixels filled.
  ClearPending.store(false, std::memory_order_release);
}

void ThxSoftSurface::SettleOutside(const TRect& R, ThxSoftWorkers* Workers) {
  if (!ClearPending.load(std::memory_order_acquire)) return;
  const uint32_t color = ClearColor;
  if (ClearKeepsOutside())
    for (int i = 0; i < MarkedCount; ++i)
      if (!(Marked[i].Left >= R.Left && Marked[i].Top >= R.Top && Marked[i].Right <= R.Right &&
            Marked[i].Bottom <= R.Bottom))
        FillRows(Marked[i], color, Workers);
  BackKnown = true;
  BackColor = color;
  MarkedCount = 0;
  // Recorded after BackKnown is set and the list emptied, since MarkWritten does nothing while the
  // background is unknown.
  MarkWritten(R);
  ClearPending.store(false, std::memory_order_release);
}

// Records that R may no longer hold the background colour. It must be called, with Lock held, for
// every write to the pixels; otherwise a later clear that refills only the boxes would leave old
// pixels standing.
void ThxSoftSurface::MarkWritten(const TRect& R) {
  // Without a known background there is nothing for a box to be an exception to.
  if (!BackKnown) return;
  TRect box(std::max(R.Left, 0), std::max(R.Top, 0), std::min(R.Right, int32_t(Width)),
            std::min(R.Bottom, int32_t(Height)));
  if (box.Right <= box.Left || box.Bottom <= box.Top) return;
  auto take = [&box](const TRect& other) {
    box = TRect(std::min(box.Left, other.Left), std::min(box.Top, other.Top), std::max(box.Right, other.Right),
                std::max(box.Bottom, other.Bottom));
  };
  // A box that overlaps another takes it in, so that boxes stay apart.
  for (int i = 0; i < MarkedCount;) {
    const TRect& m = Marked[i];
    // Strict comparisons: boxes that merely share an edge do not overlap and stay separate.
    if (m.Left < box.Right && box.Left < m.Right && m.Top < box.Bottom && box.Top < m.Bottom) {
      take(m);
      // The last box fills the gap, so take must run first, as m refers to this very slot.
      Marked[i] = Marked[--MarkedCount];
      // The grown box may now reach boxes already passed. Take (0, 0, 10, 10) and (0, 20, 40, 30)
      // as marked and (30, 5, 35, 25) as new: it misses the first, takes in the second and becomes
      // (0, 5, 40, 30), which does overlap the first.
      i = 0;
    } else {
      ++i;
    }
  }
  // With the list full, all boxes merge with the new one into a single bounding box. That may
  // refill more pixels than needed, but never fewer.
  if (MarkedCount == kMarkedBoxes) {
    for (int i = 0; i < MarkedCount; ++i) take(Marked[i]);
    MarkedCount = 0;
  }
  Marked[MarkedCount++] = box;
}

namespace {

// Shareable surfaces by handle; a handle opens the same memory.
struct SharedSurfaces {
  std::mutex Lock;
  uintptr_t Last = 0;
  // Weak references: the table does not keep a surface alive once its last texture and lock are
  // gone.
  std::map<uintptr_t, std::weak_ptr<ThxSoftSurface>> Items;
};

SharedSurfaces& Shared() {
  static SharedSurfaces shared;
  return shared;
}

// Handles count up from 1 and are not reused, which leaves 0 free to mean not shared. Entries of
// freed surfaces are swept out on each call, so the table does not grow without end.
uintptr_t ShareSurface(const ThxSoftSurfacePtr& surface) {
  auto& s = Shared();
  std::lock_guard<std::mutex> guard(s.Lock);
  for (auto it = s.Items.begin(); it != s.Items.end();) it = it->second.expired() ? s.Items.erase(it) : ++it;
  s.Items[++s.Last] = surface;
  return s.Last;
}

// Null for an unknown handle as well as for one whose surface has been freed.
ThxSoftSurfacePtr OpenSharedSurface(uintptr_t handle) {
  auto& s = Shared();
  std::lock_guard<std::mutex> guard(s.Lock);
  auto it = s.Items.find(handle);
  return it == s.Items.end() ? nullptr : it->second.lock();
}

// The pixel pointer is separate from the surface so that GpuCopy can describe a copied buffer with
// the same layout. For pitch 40, 4 bytes a pixel and a corner at (2, 3), the data starts at byte
// 128. The rectangle must have been checked with Inside.
ThxBitmapData DataOf(ThxSoftSurface& s, uint8_t* pixels, int32_t pitch, const TRect& r) {
  const int bpp = BitmapPixelFormatBytes(s.PF);
  return ThxBitmapData(pixels + ptrdiff_t(r.Top) * pitch + ptrdiff_t(r.Left) * bpp, pitch, r.Width(), r.Height(),
                       s.PF);
}

// The signs are tested first, so the casts to unsigned cannot turn a negative edge into a large
// valid one. An empty rectangle is refused too.
bool Inside(const TRect& r, uint32_t width, uint32_t height) {
  return r.Left >= 0 && r.Top >= 0 && r.Right > r.Left && r.Bottom > r.Top && uint32_t(r.Right) <= width &&
         uint32_t(r.Bottom) <= height;
}

// Copies the rectangle R of the lines Src into the same rectangle of Dst
// (both of one surface's pitch).
void CopyRows(uint8_t* dst, const uint8_t* src, int32_t pitch, const TRect& r, int bpp) {
  for (int32_t y = r.Top; y < r.Bottom; ++y) {
    const ptrdiff_t at = ptrdiff_t(y) * pitch + ptrdiff_t(r.Left) * bpp;
    std::memcpy(dst + at, src + at, size_t(r.Width()) * bpp);
  }
}

// Fills the rectangle with a colour given as premultiplied ARGB.
void FillSurface(ThxSoftSurface& s, TAlphaColor color, const TRect& r, ThxSoftWorkers& workers) {
  std::lock_guard<std::mutex> guard(s.Lock);
  if (s.PF == TPixelFormat::BGRA || s.PF == TPixelFormat::BGRX) {
    // A full clear replaces everything, so for the 4-byte formats it can be deferred, and an
    // earlier pending clear is simply overwritten.
    if (r == TRect(0, 0, int32_t(s.Width), int32_t(s.Height))) {
      s.DeferClear(color);
      return;
    }
    // A partial fill needs the pending clear written first; settling later would paint over the
    // rectangle.
    s.SettleLocked(&workers);
    s.MarkWritten(r);
    workers.Rows(r.Top, r.Bottom, int64_t(r.Width()) * r.Height(), [&](int32_t Begin, int32_t End) {
      for (int32_t y = Begin; y < End; ++y)
        SoftFillRow(reinterpret_cast<uint32_t*>(s.Pixels.data() + ptrdiff_t(y) * s.Pitch) + r.Left, r.Width(),
                    uint32_t(color));
    });
    return;
  }
  s.MarkWritten(r);
  // Other formats go through the converter. The source is a single row with a pitch of 0, so each
  // destination row reads the same pixels again.
  std::vector<uint32_t> row(size_t(r.Width()), uint32_t(color));
  const ThxBitmapData src(row.data(), 0, r.Width(), r.Height(), TPixelFormat::BGRA);
  CopyBitmapData(DataOf(s, s.Pixels.data(), s.Pitch, r), src, ThxResampleQuality::rqLow);
}

}  // namespace

// ---- Textures and locks -------------------------------------------------------------

ThxTextureSoft::ThxTextureSoft(ThxSoftSurfacePtr Surface, ThxSoftSurfaceKind Kind, ThxResourceFlags Flags,
                               uintptr_t SharedHandle)
    : FSurface(std::move(Surface)), FKind(Kind), FSharedHandle(SharedHandle) {
  FResourceFlags = Flags;
  // A texture with a handle always carries the shareable flag, whatever flags the caller passed.
  if (SharedHandle != 0) FResourceFlags.Include(rfShareable);
}

ThxTextureSoft::~ThxTextureSoft() { DetachAndFree(); }

// The way to reach the pixels for reading or copying: a pending clear is written out first, on the
// device's workers when the texture belongs to a software context and on the calling thread
// otherwise. Null once the device object is freed.
ThxSoftSurfacePtr ThxTextureSoft::Surface() const {
  // The local reference keeps the surface alive should FreeDeviceObject store null on another
  // thread meanwhile.
  ThxSoftSurfacePtr surface = FSurface.load();
  if (surface && surface->ClearPending.load(std::memory_order_acquire)) {
    auto device = std::dynamic_pointer_cast<ThxContextSoft>(GetContext());
    surface->Settle(device ? &device->Workers() : nullptr);
  }
  return surface;
}

// When false, LockRectLow hands out a system-memory copy, and Release writes it back.
bool ThxTextureSoft::LocksInPlace() const {
  return FResourceFlags.Contains(rfLockable) || FKind == ThxSoftSurfaceKind::OffScreen;
}

namespace {
// Does nothing when the context is null or not a software one.
void TellDevice(const ThxContextResource& r, const IhxContextPtr& context, const char* event) {
  if (auto soft = std::dynamic_pointer_cast<ThxContextSoft>(context)) soft->ResourceEvent(r, event);
}
}  // namespace

// The event goes out before the base class reacts to the loss.
void ThxTextureSoft::DeviceLost() {
  TellDevice(*this, GetContext(), "DeviceLost");
  ThxTexture::DeviceLost();
}

void ThxTextureSoft::DeviceChanged() {
  TellDevice(*this, GetContext(), "DeviceChanged");
  ThxTexture::DeviceChanged();
}

void ThxSwapChainSoft::DeviceLost() {
  TellDevice(*this, GetContext(), "DeviceLost");
  ThxSwapChain::DeviceLost();
}

void ThxSwapChainSoft::DeviceChanged() {
  TellDevice(*this, GetContext(), "DeviceChanged");
  ThxSwapChain::DeviceChanged();
}

void ThxTextureSoft::FreeDeviceObject() {
  // Only this texture's reference is dropped. An open lock or another texture on the same shared
  // handle keeps the memory alive.
  FSurface.store(nullptr);
  FSharedHandle = 0;
}

// Data may point into the Copy argument. That stays valid, because moving a vector hands over its
// buffer without relocating the elements.
ThxTextureLockSoft::ThxTextureLockSoft(ThxSoftSurfacePtr Surface, uint8_t* Data, int32_t Pitch, const TRect& Rect,
                                       std::vector<uint8_t> Copy)
    : FSurface(std::move(Surface)), FData(Data), FPitch(Pitch), FRect(Rect), FCopy(std::move(Copy)) {}

ThxTextureLockSoft::~ThxTextureLockSoft() { Release(); }

// Safe to call twice: the first call empties FSurface, so the destructor does nothing after an
// explicit unlock.
void ThxTextureLockSoft::Release() {
  if (!FSurface) return;
  // This lock may hold the surface's last reference (its texture freed
  // meanwhile): the surface goes only after its mutex is unlocked.
  const ThxSoftSurfacePtr surface = std::move(FSurface);
  {
    std::lock_guard<std::mutex> guard(surface->Lock);
    // A clear deferred while the lock was held comes before what it writes.
    surface->SettleLocked();
    if (!GetFlags().Contains(tlfReadOnly)) {
      // The copy has the layout of the whole surface, so the same offsets serve both sides and
      // just the locked rectangle is written back.
      if (HoldsCopy())
        CopyRows(surface->Pixels.data(), FCopy.data(), surface->Pitch, FRect, BitmapPixelFormatBytes(surface->PF));
      // Also for a lock in place: its writes may have come after a settle.
      surface->MarkWritten(FRect);
    }
    // Only now can LockRectLow lock this surface again; until then it returns null.
    surface->Locked = false;
  }
  FCopy.clear();
}

// ---- The device -----------------------------------------------------------------------

ThxContextSoft::ThxContextSoft(ThxSoftDeviceCaps Caps) : FCaps(Caps) {}

ThxContextSoft::~ThxContextSoft() {
  DestroyContext();
  FThreadBoost.reset();
}

IhxContextPtr ThxContextSoft::CreateContext() { return Create(); }

std::shared_ptr<ThxContextSoft> ThxContextSoft::Create(ThxSoftDeviceCaps Caps) {
  return std::make_shared<ThxContextSoft>(Caps);
}

// The flag stays up until InitDevice succeeds. Meanwhile IsResetNeeded reports it on a valid
// context and PresentLow returns false.
void ThxContextSoft::SimulateDeviceLoss() { FLost = true; }

void ThxContextSoft::SetOnResourceEvent(ThxResourceEvent Value) {
  std::lock_guard<std::mutex> guard(FEventLock);
  FOnResourceEvent = std::move(Value);
}

// Copied under the lock and called outside it, so a handler may replace or remove itself.
void ThxContextSoft::ResourceEvent(const IhxContextResource& Resource, const char* Event) {
  ThxResourceEvent event;
  {
    std::lock_guard<std::mutex> guard(FEventLock);
    event = FOnResourceEvent;
  }
  if (event) event(Resource, Event);
}

bool ThxContextSoft::IsResetNeeded() const { return GetValid() && FLost; }

namespace {

// Shared area in pixels, computed in 64 bits. Rectangles that only touch, or lie apart, give 0 and
// not a negative product.
int64_t Overlap(const TRect& a, const platform::ThxMonitorInfo& m) {
  const int64_t w = std::min<int64_t>(a.Right, m.Left + m.Width) - std::max<int64_t>(a.Left, m.Left);
  const int64_t h = std::min<int64_t>(a.Bottom, m.Top + m.Height) - std::max<int64_t>(a.Top, m.Top);
  return w > 0 && h > 0 ? w * h : 0;
}

// Squared distance from the rectangle's centre to the monitor.
int64_t Distance(const TRect& a, const platform::ThxMonitorInfo& m) {
  const int64_t cx = (int64_t(a.Left) + a.Right) / 2, cy = (int64_t(a.Top) + a.Bottom) / 2;
  // The last column of a monitor is Left + Width - 1: with Left 0 and Width 1920, a centre at 2000
  // is 81 away, and one at 1919 is 0 away.
  const int64_t dx = cx < m.Left ? m.Left - cx : cx >= m.Left + m.Width ? cx - (m.Left + m.Width - 1) : 0;
  const int64_t dy = cy < m.Top ? m.Top - cy : cy >= m.Top + m.Height ? cy - (m.Top + m.Height - 1) : 0;
  return dx * dx + dy * dy;
}

// A missing monitor list is treated as an empty one; FindContextAdapter then answers 0 and the
// present parameters do without a monitor.
std::vector<platform::ThxMonitorInfo> MonitorsOrNone() {
  try {
    return platform::GetMonitors();
  } catch (const platform::EMonitorListMissing&) {
    return {};
  }
}

}  // namespace

int32_t ThxContextSoft::FindAdapter(ThxWindowHandle Window, TRect& Rect) const {
  return FindContextAdapter(*this, Window, Rect);
}

ThxPresentParamsEx ThxContextSoft::ComputePresentParams(ThxWindowHandle Window, bool FlipWanted) const {
  return ComputeContextPresentParams(*this, Window, FlipWanted);
}

// Returns the index of the monitor that shows most of the output and leaves the output's rectangle
// in Rect. In dxmmFixed mode that is the configured output size, otherwise the window's rectangle.
// With neither, Rect stays empty and the monitor nearest the origin is chosen.
int32_t FindContextAdapter(const IhxContext& Context, ThxWindowHandle Window, TRect& Rect) {
  Rect = TRect();
  if (Context.GetInitParams()->GetMarshMode() == dxmmFixed) {
    const ThxVectorRectF out = Context.GetDims()->GetOutputSize();
    Rect = TRect(int32_t(Round(out.Left)), int32_t(Round(out.Top)), int32_t(Round(out.Left + out.Width)),
                 int32_t(Round(out.Top + out.Height)));
  } else if (auto ws = platform::GetWindowSystem(); ws && Window != 0) {
    platform::WindowRect r;
    if (ws->GetWindowRect(Window, r)) Rect = TRect(r.Left, r.Top, r.Left + r.Width, r.Top + r.Height);
  }
  const auto monitors = MonitorsOrNone();
  int32_t best = 0;
  for (size_t i = 1; i < monitors.size(); ++i) {
    const auto& m = monitors[i];
    const auto& b = monitors[size_t(best)];
    const int64_t o = Overlap(Rect, m), ob = Overlap(Rect, b);
    // The larger overlap wins; distance decides only when neither monitor is touched. Across two
    // monitors 1920 wide, a window from 1800 to 2100 covers 120 columns of the first and 180 of
    // the second, so the second wins. On a tie the lower index stays.
    if (o > ob || (o == 0 && ob == 0 && Distance(Rect, m) < Distance(Rect, b))) best = int32_t(i);
  }
  return best;
}

ThxPresentParamsEx ComputeContextPresentParams(const IhxContext& Context, ThxWindowHandle Window, bool FlipWanted) {
  const ThxSoftContextSwitches sw = SoftContextSwitches();
  auto ws = platform::GetWindowSystem();
  ThxPresentParamsEx p;
  p.DWMEnabled = ws && ws->CompositionEnabled();
  // Flip mode takes three things: the caller asks for it, no switch forbids it, and desktop
  // composition is on.
  p.FlipModeEnabled = FlipWanted && !sw.DisableFlipMode && p.DWMEnabled;
  // Also fills p.WindowRect, which the next lines read.
  p.MonitorNum = FindContextAdapter(Context, Window, p.WindowRect);
  const TRect& w = p.WindowRect;
  // The window's own rectangle serves for the refresh rate query when no monitor is listed.
  platform::WindowRect monitor{w.Left, w.Top, w.Width(), w.Height()};
  const auto monitors = MonitorsOrNone();
  if (size_t(p.MonitorNum) < monitors.size()) {
    const auto& m = monitors[size_t(p.MonitorNum)];
    monitor = {m.Left, m.Top, m.Width, m.Height};
    p.DisplayMode.Width = uint32_t(std::max(0, m.Width));
    p.DisplayMode.Height = uint32_t(std::max(0, m.Height));
  }
  uint32_t rate = ws ? ws->RefreshRate(monitor) : 0;
  // An unknown rate counts as 60, which also keeps the division below from dividing by 0. At 60
  // the interval is 16, as whole milliseconds.
  if (rate == 0) rate = 60;
  p.DisplayMode.RefreshRate = rate;
  p.DisplayMode.Format = SoftDeviceFormat(TPixelFormat::BGRA);
  p.VertRetrace = rate;
  p.VertRetraceInterval = 1000 / rate;
  // Flushing through the compositor and boosting the thread exclude each other: the boost is
  // wanted only where the flush is not used.
  p.UseDWMRetrace = p.DWMEnabled && !sw.DisableDWMFlush;
  p.WantThreadBoost = !p.UseDWMRetrace && !sw.DisableThreadBoost;
  if (sw.Any()) {
    if (FlipWanted) SoftContextDebugLine(p.FlipModeEnabled ? "Flip Mode Enabled" : "Flip Mode Disabled");
    SoftContextDebugLine(p.UseDWMRetrace ? "DWM Flush Enabled" : "DWM Flush Disable");
    SoftContextDebugLine(p.WantThreadBoost ? "Thread Boost Enabled" : "Thread Boost Disabled");
  }
  return p;
}

// Creates the device or refreshes an existing one, and may be called repeatedly. A shared context
// of another kind makes it fail before anything has changed.
bool ThxContextSoft::InitDevice(bool ForceNew, const IhxContextPtr& SharedContext) {
  auto handle = GetInitParams()->GetOutputHandle();
  const ThxWindowHandle window = handle ? handle->GetHandle() : 0;
  if (SharedContext) {
    auto shared = std::dynamic_pointer_cast<ThxContextSoft>(SharedContext);
    if (!shared) return false;
    // Textures can be shared only if both sides agree on handles, so this capability is taken from
    // the other context.
    FCaps.SharedHandles = shared->FCaps.SharedHandles;
  }
  FPresentParamsEx = ComputePresentParams(window, false);
  if (!SharedContext && !ForceNew && FDevice && FPresentParamsEx.MonitorNum != FMonitorNum) {
    FreeDevice();
    ForceNew = true;
  }
  const TRect& r = FPresentParamsEx.WindowRect;
  // A window without area, or no window at all, leaves the screen size as it was.
  if (r.Width() > 0 && r.Height() > 0) GetDims()->SetScreenSizeLow(float(r.Width()), float(r.Height()), 96);
  if (ForceNew || !FDevice) {
    // The device and its own 1 x 1 back buffer with its depth buffer.
    FMonitorNum = 0;
    FImplicitBackBuffer = std::make_shared<ThxSoftSurface>(1, 1, TPixelFormat::BGRA);
    {
      std::lock_guard<std::mutex> guard(FTargetLock);
      FDepthStencil = TPoint(1, 1);
    }
    FDevice = true;
    ++FDeviceCreations;
  }
  SetDeviceCap(ccSharedHandleSupport, FCaps.SharedHandles);
  // Ends a device loss, also when the existing device was kept.
  FLost = false;
  GetDims()->OutputSizeChanged();
  return true;
}

// The pixels of textures are untouched; drawing and clearing stop because DeviceRenderTarget now
// returns null.
void ThxContextSoft::FreeDevice() {
  FDevice = false;
  FImplicitBackBuffer.reset();
  std::lock_guard<std::mutex> guard(FTargetLock);
  FDeviceRenderTarget.reset();
}

// The chain starts without a buffer and the handle is not used here; ThxSwapChainSoft::CreateChain
// does the work later.
IhxSwapChainPtr ThxContextSoft::CreateSwapChainLow(const IhxContextHandlePtr& Handle) {
  return std::make_shared<ThxSwapChainSoft>();
}

// ---- Textures ---------------------------------------------------------------------------

void ThxContextSoft::TextureDims(uint32_t& Width, uint32_t& Height) {
  // Rounds up: 300 becomes 512, 512 stays and 0 stays 0. The bound on p matters, because shifting
  // past the top bit would give 0 and the loop would never end.
  auto pow2 = [](uint32_t v) {
    uint32_t p = 1;
    while (p < v && p < 0x80000000u) p <<= 1;
    return v == 0 ? 0 : p;
  };
  if (FCaps.PowerOfTwoOnly && !FCaps.NonPowerOfTwoConditional) {
    Width = pow2(Width);
    Height = pow2(Height);
  }
  // Applied after the rounding, so 512 x 256 becomes 512 x 512 and remains a power of two.
  if (FCaps.SquareOnly) Width = Height = std::max(Width, Height);
}

IhxTexturePtr ThxContextSoft::CreateTextureLow(uint32_t& Width, uint32_t& Height, ThxResourceTypes ResourceTypes,
                                               const IhxTexturePtr& SharedTexture, TPixelFormat& PF) {
  const bool shareable = ResourceTypes.Contains(rtShareable);
  const bool sharedHandles = HasDeviceCap(ccSharedHandleSupport);
  // Sharing needs handle support, and off-screen surfaces cannot be shared. Refusals in this
  // method are a null result, not an exception.
  if (!FDevice || (shareable && (!sharedHandles || ResourceTypes.Contains(rtOffScreen)))) return nullptr;
  // Width, Height and PF are in-out: the caller reads back the values actually used, here the
  // default format.
  if (PF == TPixelFormat::None) PF = TPixelFormat::BGRA;
  if (SoftDeviceFormat(PF) == 0) return nullptr;

  ThxSoftSurfaceKind kind;
  ThxResourceFlags flags;
  if (ResourceTypes.Contains(rtOffScreen)) {
    kind = ThxSoftSurfaceKind::OffScreen;
  } else if (ResourceTypes.Contains(rtRenderTarget) &&
             (!ResourceTypes.Contains(rtTexture) || ResourceTypes.Contains(rtLockable))) {
    // Taken for a target that is not also a texture, and for any lockable target. Its size is not
    // adjusted by TextureDims.
    kind = ThxSoftSurfaceKind::RenderTargetSurface;
    flags = {rfVolatile};
    if (ResourceTypes.Contains(rtLockable)) flags.Include(rfLockable);
  } else if (ResourceTypes.Contains(rtTexture)) {
    TextureDims(Width, Height);
    if (ResourceTypes.Contains(rtRenderTarget)) {
      kind = ThxSoftSurfaceKind::RenderTargetTexture;
      flags = {rfVolatile};
    } else if (sharedHandles) {
      // A dynamic texture in device memory, as a device with shared
      // handles makes it.
      kind = ThxSoftSurfaceKind::Texture;
      flags = {rfVolatile, rfLockable};
    } else {
      // Managed: keeps its pixels over a device loss, never shared.
      kind = ThxSoftSurfaceKind::Texture;
      flags = {rfLockable};
    }
  } else {
    return nullptr;
  }
  // Tested after the adjustment, so the limit applies to the final size: a width of 3000 rounded
  // to 4096 fails where the limit is 4000.
  if (Width == 0 || Height == 0) return nullptr;
  if (Width > FCaps.MaxTextureSize || Height > FCaps.MaxTextureSize) return nullptr;

  // A shared handle of another texture opens that texture's memory.
  uintptr_t handle = 0;
  ThxSoftSurfacePtr surface;
  const bool managed = kind == ThxSoftSurfaceKind::Texture && !flags.Contains(rfVolatile);
  if (sharedHandles && kind != ThxSoftSurfaceKind::OffScreen && !managed) {
    if (auto other = std::dynamic_pointer_cast<ThxTextureSoft>(SharedTexture); other && other->SharedHandle()) {
      surface = OpenSharedSurface(other->SharedHandle());
      // The memory is used as it is, so size and format must match exactly. A mismatch, or a
      // handle whose surface is gone, fails the call rather than giving an unshared texture.
      if (!surface || surface->Width != Width || surface->Height != Height || surface->PF != PF) return nullptr;
      handle = other->SharedHandle();
    }
  }
  if (!surface) {
    surface = std::make_shared<ThxSoftSurface>(Width, Height, PF);
    // Registered only on request; a handle opened from another texture is passed on unchanged, so
    // all sharers carry the same one.
    if (shareable && !managed) handle = ShareSurface(surface);
  }
  if (shareable && handle == 0) return nullptr;
  return std::make_shared<ThxTextureSoft>(std::move(surface), kind, flags, handle);
}

IhxTextureLockPtr ThxContextSoft::LockRectLow(const IhxTexturePtr& Texture, const TRect* Rect,
                                             ThxTextureLockFlags Flags) {
  auto texture = std::dynamic_pointer_cast<ThxTextureSoft>(Texture);
  ThxSoftSurfacePtr surface = texture ? texture->Surface() : nullptr;
  if (!surface) return nullptr;
  const TRect whole(0, 0, int32_t(surface->Width), int32_t(surface->Height));
  const TRect r = Rect ? *Rect : whole;
  // A rectangle that is empty or reaches outside is refused, not clipped.
  if (!Inside(r, surface->Width, surface->Height)) return nullptr;
  const ptrdiff_t offset = ptrdiff_t(r.Top) * surface->Pitch + ptrdiff_t(r.Left) * BitmapPixelFormatBytes(surface->PF);
  std::vector<uint8_t> copy;
  uint8_t* data;
  {
    std::lock_guard<std::mutex> guard(surface->Lock);
    // One lock at a time: a second request gets null and does not wait. The mutex is held just for
    // this block, while Locked marks the surface as taken until Release.
    if (surface->Locked) return nullptr;
    surface->Locked = true;
    // Written in place or copied back, the rectangle may change.
    if (!Flags.Contains(tlfReadOnly)) surface->MarkWritten(r);
    if (texture->LocksInPlace()) {
      data = surface->Pixels.data() + offset;
    } else {
      // Device memory is not lockable: a system-memory copy stands in,
      // holding the current pixels unless they are discarded.
      if (Flags.Contains(tlfDiscard))
        copy.assign(surface->Pixels.size(), 0);
      else
        copy.assign(surface->Pixels.begin(), surface->Pixels.end());
      // The copy spans the whole surface, so the offset is the same as in place. After a discard
      // it starts as zeros, and pixels of the rectangle left unwritten come back as zeros.
      data = copy.data() + offset;
    }
  }
  auto lock = std::make_shared<ThxTextureLockSoft>(surface, data, surface->Pitch, r, std::move(copy));
  // Release reads these flags to decide whether anything is written back, so they must be set
  // before the lock is handed out.
  lock->SetTexture(Texture, Flags);
  return lock;
}

// A lock that is not of this device's type is ignored.
void ThxContextSoft::UnlockRectLow(IhxTextureLock& Lock) {
  if (auto* soft = dynamic_cast<ThxTextureLockSoft*>(&Lock)) soft->Release();
}

// Copies a rectangle without scaling and returns false if a side is not a software texture, has no
// surface or does not contain its rectangle. Nothing is clipped.
bool ThxContextSoft::GpuCopy(const IhxTexturePtr& Dst, const IhxTexturePtr& Src, const TPoint& DstOrigin,
                             const TRect& SrcRect) {
  auto dstTexture = std::dynamic_pointer_cast<ThxTextureSoft>(Dst);
  auto srcTexture = std::dynamic_pointer_cast<ThxTextureSoft>(Src);
  if (!FDevice || !dstTexture || !srcTexture) return false;
  ThxSoftSurfacePtr dst = dstTexture->Surface(), src = srcTexture->Surface();
  if (!dst || !src) return false;
  const TRect to = TRect::Create(DstOrigin, SrcRect.Width(), SrcRect.Height());
  if (!Inside(SrcRect, src->Width, src->Height) || !Inside(to, dst->Width, dst->Height)) return false;
  // A render target read back whole into an off-screen surface and any
  // other rectangle copy are the same memory copy here.
  if (dst == src) {
    std::lock_guard<std::mutex> guard(src->Lock);
    // Source and destination may overlap, so the pixels are first copied aside. One guard is
    // enough, and locking the same mutex twice would hang.
    const std::vector<uint8_t> from(src->Pixels.begin(), src->Pixels.end());
    ThxBitmapData from_data = DataOf(*src, const_cast<uint8_t*>(from.data()), src->Pitch, SrcRect);
    dst->MarkWritten(to);
    return CopyBitmapDataSame(DataOf(*dst, dst->Pixels.data(), dst->Pitch, to), from_data);
  }
  // Takes both locks together, so two threads copying in opposite directions between the same
  // surfaces cannot block each other.
  std::scoped_lock guard(dst->Lock, src->Lock);
  dst->MarkWritten(to);
  const ThxBitmapData d = DataOf(*dst, dst->Pixels.data(), dst->Pitch, to);
  const ThxBitmapData s = DataOf(*src, src->Pixels.data(), src->Pitch, SrcRect);
  // Equal formats are copied as they are; different ones are converted pixel by pixel at the same
  // size.
  if (dst->PF == src->PF) return CopyBitmapDataSame(d, s);
  return CopyBitmapData(d, s, ThxResampleQuality::rqLow);
}

void ThxContextSoft::CopyTo(const IhxTexturePtr& DstTexture, const IhxTexturePtr& SrcTexture) {
  if (!DstTexture || !SrcTexture) return;
  const TRect whole(0, 0, int32_t(SrcTexture->GetWidth()), int32_t(SrcTexture->GetHeight()));
  // A destination smaller than the source fails the bounds check, for example, and the general
  // copy of the base class takes over.
  if (!GpuCopy(DstTexture, SrcTexture, TPoint(0, 0), whole)) ThxContextBase::CopyTo(DstTexture, SrcTexture);
}

void ThxContextSoft::CopyTo(const IhxTexturePtr& DstTexture, const IhxTexturePtr& SrcTexture, const TRect& SrcRect,
                            const TPoint& DstOrigin) {
  GpuCopy(DstTexture, SrcTexture, DstOrigin, SrcRect);
}

// Takes the short way only for render targets that cannot be locked; the rest, and a bitmap that
// cannot be mapped, go through the base class.
void ThxContextSoft::CopyTo(ThxBitmap& Dst, const IhxTexturePtr& SrcTexture) {
  if (SrcTexture && SrcTexture->GetResourceTypes().Contains(rtRenderTarget) &&
      !SrcTexture->GetResourceFlags().Contains(rfLockable)) {
    // A render target read back into system memory: here it is memory
    // already, copied straight into the bitmap.
    auto soft = std::dynamic_pointer_cast<ThxTextureSoft>(SrcTexture);
    ThxSoftSurfacePtr surface = soft ? soft->Surface() : nullptr;
    TBitmapData mapped;
    if (surface && Dst.Map(TMapAccess::Write, mapped)) {
      try {
        std::lock_guard<std::mutex> guard(surface->Lock);
        const TRect whole(0, 0, int32_t(surface->Width), int32_t(surface->Height));
        CopyBitmapData(ThxBitmapData(mapped), DataOf(*surface, surface->Pixels.data(), surface->Pitch, whole),
                       ThxResampleQuality::rqMedium);
      } catch (...) {
        // The bitmap must not stay mapped when the copy throws, so it is unmapped before the
        // exception travels on.
        Dst.Unmap(mapped);
        throw;
      }
      Dst.Unmap(mapped);
      return;
    }
  }
  ThxContextBase::CopyTo(Dst, SrcTexture);
}

// ---- Render targets and clearing ------------------------------------------------------

void ThxContextSoft::ResizeDepthStencilSurfaceIfNeeded(int32_t Width, int32_t Height, bool Force) {
  std::lock_guard<std::mutex> guard(FTargetLock);
  // A negative size never asks for growth in that direction.
  const bool narrower = Width >= 0 && FDepthStencil.X < Width;
  const bool lower = Height >= 0 && FDepthStencil.Y < Height;
  // Grows each side on its own and never shrinks: 800 x 600 asked for 1024 x 400 becomes 1024 x
  // 600. Even Force keeps the larger of old and new.
  if (Force || narrower || lower) FDepthStencil = TPoint(std::max(FDepthStencil.X, Width), std::max(FDepthStencil.Y, Height));
}

TPoint ThxContextSoft::DepthStencilSize() const {
  std::lock_guard<std::mutex> guard(FTargetLock);
  return FDepthStencil;
}

ThxSoftWorkers& ThxContextSoft::Workers() {
  // The workers are made at first use, exactly once even if several threads ask together.
  std::call_once(FWorkersOnce, [this] { FWorkers = std::make_unique<ThxSoftWorkers>(); });
  return *FWorkers;
}

ThxSoftSurfacePtr ThxContextSoft::DeviceRenderTarget() const {
  std::lock_guard<std::mutex> guard(FTargetLock);
  // Returned as a shared reference, so a draw in progress keeps its surface when the target is
  // switched.
  return FDeviceRenderTarget;
}

void ThxContextSoft::RenderTargetChanged() {
  if (!FDevice) return;
  IhxTexturePtr target = GetRenderTarget();
  if (target) {
    ResizeDepthStencilSurfaceIfNeeded(int32_t(target->GetWidth()), int32_t(target->GetHeight()),
                                      FForceNewStencilSurface);
    FForceNewStencilSurface = false;
    auto soft = std::dynamic_pointer_cast<ThxTextureSoft>(target);
    std::lock_guard<std::mutex> guard(FTargetLock);
    // A target that is not a software texture leaves this null, and draws and clears then do
    // nothing.
    FDeviceRenderTarget = soft ? soft->TargetSurface() : nullptr;
    return;
  }
  if (!FImplicitBackBuffer) return;
  // No target: the device's own back buffer becomes the context's target.
  auto wrap = std::make_shared<ThxTextureSoft>(FImplicitBackBuffer, ThxSoftSurfaceKind::RenderTargetSurface,
                                               ThxResourceFlags{rfVolatile});
  // Must match the one-pixel buffer that InitDevice makes.
  wrap->SetCreated(1, 1, TPixelFormat::BGRA);
  wrap->SetResourceTypes({rtRenderTarget});
  wrap->SetContext(Self());
  SetRenderTarget(wrap);
}

void ThxContextSoft::ClearLow(TAlphaColor Color) {
  if (auto s = DeviceRenderTarget())
    FillSurface(*s, Color, TRect(0, 0, int32_t(s->Width), int32_t(s->Height)), Workers());
}

void ThxContextSoft::ClearRectLow(TAlphaColor Color, const ThxVectorRectF& Rect) {
  auto s = DeviceRenderTarget();
  if (!s) return;
  // The edges are rounded, not the width: Left 10.4 and Width 5.4 cover 10 to 16. Rectangles that
  // share an edge therefore meet without a gap. The result is clipped to the surface, because
  // FillSurface does not clip.
  TRect r(int32_t(Round(Rect.Left)), int32_t(Round(Rect.Top)), int32_t(Round(Rect.Left + Rect.Width)),
          int32_t(Round(Rect.Top + Rect.Height)));
  r.Left = std::max(r.Left, 0);
  r.Top = std::max(r.Top, 0);
  r.Right = std::min(r.Right, int32_t(s->Width));
  r.Bottom = std::min(r.Bottom, int32_t(s->Height));
  if (r.Right > r.Left && r.Bottom > r.Top) FillSurface(*s, Color, r, Workers());
}

// ---- Boost and present ----------------------------------------------------------------

void ThxContextSoft::BoostStarted() {
  // The boost lasts as long as the object: it is made only with a swap chain, a wanted retrace
  // check and parameters that ask for it, and BoostEnded drops it.
  if (GetSwapChain() && GetInitParams()->GetWantRetraceCheck() && FPresentParamsEx.WantThreadBoost)
    FThreadBoost = std::make_unique<ThxThreadBoost>(platform::ThreadPriority::TimeCritical);
}

void ThxContextSoft::BoostEnded() { FThreadBoost.reset(); }

// A fast pass skips the wait but still marks the time, so the next paced frame is measured from
// it.
bool ThxContextSoft::PresentLow(bool FastPass) {
  // The device's own back buffer is never shown: presenting it is pacing.
  if (!FastPass) FPacer.Wait(1000000 / std::max<uint32_t>(FPresentParamsEx.VertRetrace, 1));
  FPacer.Mark();
  return !FLost;
}

// ---- Start-up -------------------------------------------------------------------------

void RegisterSoftContext() {
  // Read from the working directory before the create methods are registered, so contexts made
  // through them already see the switches.
  SetSoftContextSwitches(ReadSoftContextSwitches("."));
  ThxContext::RegisterDefaultCreateMethod(&ThxContextSoft::CreateContext);
  ThxContextHandle::RegisterDefaultCreateMethod(&ThxDirectXHandle::CreateFromHandle);
  RegisterBuiltInContextFilters();
}

}  // namespace zv
