/*
 * Lists the monitors and works out which one a rectangle belongs to, its pixels per inch and where
 * a window fits on it. Screens() is the common source: it returns the override's list while one is
 * set and otherwise asks Qt again on each call. NearestToRect builds on it, and the
 * pixels-per-inch and work-area lookups for a rectangle build on that. The platform monitor list
 * reads Qt directly, so an override has to replace that list as well as the one here.
 */
#include "HX.Screens.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <climits>
#include <mutex>

#include "HX.DPIHelper.h"
#include "HX.SysUtils.h"

namespace zv {
namespace {

// Guards g_override, which is read and replaced under this lock.
std::mutex g_lock;
std::shared_ptr<std::vector<ThxScreen>> g_override;

int SanePPI(int ppi) { return ppi < 1 ? 96 : ppi; }

std::vector<ThxScreen> QtScreens() {
  std::vector<ThxScreen> out;
  if (!QGuiApplication::instance()) return out;
  const auto screens = QGuiApplication::screens();
  QScreen* primary = QGuiApplication::primaryScreen();
  int index = 0;
  for (QScreen* s : screens) {
    ThxScreen screen;
    QRect g = s->geometry();
    screen.Info.MonitorNum = index++;
    screen.Info.Primary = s == primary;
    screen.Info.Left = g.x();
    screen.Info.Top = g.y();
    screen.Info.Width = g.width();
    screen.Info.Height = g.height();
    screen.Info.DeviceName = s->name().toStdString();
    screen.Info.DeviceID = (s->manufacturer() + QLatin1Char('/') + s->model() + QLatin1Char('/') + s->serialNumber()).toStdString();
    // Three empty parts leave just the two separators, which counts as no ID.
    if (screen.Info.DeviceID == "//") screen.Info.DeviceID.clear();
    screen.PixelsPerInch = SanePPI(static_cast<int>(Round(s->logicalDotsPerInchY())));
    QRect a = s->availableGeometry();
    // Right and bottom are exclusive here, one more than QRect's own right() and bottom().
    screen.WorkArea = TRect(a.x(), a.y(), a.x() + a.width(), a.y() + a.height());
    out.push_back(screen);
  }
  return out;
}

class QtMonitorList : public platform::IhxMonitorList {
 public:
  std::vector<platform::ThxMonitorInfo> Monitors() override {
    std::vector<platform::ThxMonitorInfo> out;
    for (const ThxScreen& s : QtScreens()) out.push_back(s.Info);
    return out;
  }
};

// Area in common, in 64 bits so that the product cannot overflow. Rectangles that merely touch
// give 0.
int64_t Overlap(const TRect& a, const TRect& b) {
  int64_t w = std::min(a.Right, b.Right) - std::max(a.Left, b.Left);
  int64_t h = std::min(a.Bottom, b.Bottom) - std::max(a.Top, b.Top);
  return w > 0 && h > 0 ? w * h : 0;
}

// Squared gap between the rectangles; an axis on which they overlap adds 0. A gap of 30 across and
// 40 down gives 900 + 1600 = 2500.
int64_t Distance(const TRect& a, const TRect& b) {
  int64_t dx = std::max<int64_t>({0, int64_t(b.Left) - a.Right, int64_t(a.Left) - b.Right});
  int64_t dy = std::max<int64_t>({0, int64_t(b.Top) - a.Bottom, int64_t(a.Top) - b.Bottom});
  return dx * dx + dy * dy;
}

}  // namespace

void ThxScreens::RegisterQtScreens() {
  platform::RegisterMonitorList(std::make_shared<QtMonitorList>());
  RegisterMonitorPPIFromRect([](const TRect& r) { return ThxScreens::MonitorPPIFromRect(r); });
}

void ThxScreens::UnregisterQtScreens() {
  RegisterMonitorPPIFromRect(nullptr);
  platform::RegisterMonitorList(nullptr);
}

std::vector<ThxScreen> ThxScreens::Screens() {
  {
    std::lock_guard<std::mutex> guard(g_lock);
    if (g_override) return *g_override;
  }
  return QtScreens();
}

// Without screens the result is a 0 x 0 monitor at 96, so callers need no special case. Ties go to
// the earlier screen, since both comparisons are strict.
ThxScreen ThxScreens::NearestToRect(const TRect& R) {
  auto screens = Screens();
  if (screens.empty()) return MakeScreen(0, 0, 96);
  const ThxScreen* best = nullptr;
  int64_t bestOverlap = 0;
  for (const auto& s : screens) {
    int64_t o = Overlap(R, s.Bounds());
    if (o > bestOverlap) best = &s, bestOverlap = o;
  }
  // Reached when nothing overlaps, which includes a rectangle without area.
  if (!best) {
    int64_t bestDistance = INT64_MAX;
    for (const auto& s : screens) {
      int64_t d = Distance(R, s.Bounds());
      if (d < bestDistance) best = &s, bestDistance = d;
    }
  }
  return *best;
}

int ThxScreens::MonitorPPIFromRect(const TRect& R) { return SanePPI(NearestToRect(R).PixelsPerInch); }

int ThxScreens::ScreenPPI() {
  auto screens = Screens();
  for (const auto& s : screens)
    if (s.Info.Primary) return SanePPI(s.PixelsPerInch);
  return screens.empty() ? 96 : SanePPI(screens[0].PixelsPerInch);
}

TRect ThxScreens::WorkAreaOf(const ThxScreen& Screen) {
  if (Screen.WorkArea.Width() <= 0 || Screen.WorkArea.Height() <= 0) return Screen.Bounds();
  return Screen.WorkArea;
}

TRect ThxScreens::FitIntoWorkArea(const TRect& Bounds) {
  const TRect work = WorkAreaOf(NearestToRect(Bounds));
  auto inside = [&](int x, int y) { return x >= work.Left && x <= work.Right && y >= work.Top && y <= work.Bottom; };
  if (inside(Bounds.Left, Bounds.Top) && inside(Bounds.Right, Bounds.Bottom)) return Bounds;
  // Shrinking comes first, so that moving one edge inside cannot push the opposite one out. With a
  // work area 1920 wide from 0, a window from 1800 to 2200 keeps its width of 400 and moves to
  // 1520.
  const int w = std::min(Bounds.Width(), work.Width()), h = std::min(Bounds.Height(), work.Height());
  int l = Bounds.Left, t = Bounds.Top;
  if (l + w > work.Right) l = work.Right - w;
  if (t + h > work.Bottom) t = work.Bottom - h;
  if (l < work.Left) l = work.Left;
  if (t < work.Top) t = work.Top;
  return TRect(l, t, l + w, t + h);
}

ThxScreensOverride::ThxScreensOverride(std::vector<ThxScreen> Screens) {
  std::vector<platform::ThxMonitorInfo> infos;
  // Copied out before Screens is moved from below.
  for (const auto& s : Screens) infos.push_back(s.Info);
  FMonitors = std::make_unique<platform::ThxMonitorListOverride>(infos);
  std::lock_guard<std::mutex> guard(g_lock);
  // Overrides nest: each puts back the list it found, so they must end in the reverse order of
  // their creation.
  FPrevious = g_override;
  g_override = std::make_shared<std::vector<ThxScreen>>(std::move(Screens));
}

ThxScreensOverride::~ThxScreensOverride() {
  std::lock_guard<std::mutex> guard(g_lock);
  g_override = FPrevious;
}

// The work area stays empty, so WorkAreaOf answers with the full bounds.
ThxScreen MakeScreen(int Width, int Height, int PixelsPerInch, bool Primary) {
  ThxScreen s;
  s.Info.Primary = Primary;
  s.Info.Width = Width;
  s.Info.Height = Height;
  s.Info.DeviceName = "TEST-1";
  s.PixelsPerInch = PixelsPerInch;
  return s;
}

}  // namespace zv
