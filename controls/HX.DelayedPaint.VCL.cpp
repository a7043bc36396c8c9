/*
 * Records the geometry of a tree of windowed controls, then compares it with the tree's later
 * state and asks Qt to update only what differs. Construction walks the tree through Snapshot and
 * fills a list of entries. PaintControl walks it again through Repaint, finds each entry by
 * handle, marks the areas to paint and then flushes them. A count per handle, shared by all
 * painters, lets IsDelayedPaintWatching answer without knowing any painter. The destructor gives
 * back the counts and the widget attributes that Snapshot set.
 */
#include "HX.DelayedPaint.VCL.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <functional>
#include <map>

#include "HX.WinUtils.VCL.h"
#include "HXctrl.Controls.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.ScrollBox.VCL.h"

namespace zv {

namespace {

// Windows held by a live snapshot, with the number of painters holding
// each (handles are never reused, so a window that went meanwhile is no
// threat to a newer one).
std::map<HWND, int>& WatchedWindows() {
  static std::map<HWND, int> watched;
  return watched;
}

void ForEachWindowedChild(ThxWinControl* Control, const std::function<void(ThxWinControl*)>& Step) {
  for (int i = 0; i < Control->ControlCount(); ++i)
    if (auto* child = dynamic_cast<ThxWinControl*>(Control->Controls(i))) Step(child);
}

// The first matching base decides: a ThxCustomControl answers for itself, and its IhxRedrawFlags,
// if it has one, is not consulted.
bool WantsFullRedraw(ThxControl* Control) {
  if (auto* custom = dynamic_cast<ThxCustomControl*>(Control)) return custom->WantInvalidate();
  auto* client = dynamic_cast<IhxRedrawFlags*>(Control);
  return client && client->WantFullRedraw();
}

// A moved control that asks for it paints its uncovered strip the quick way.
void OfferQuickPaint(ThxControl* Control) {
  if (auto* custom = dynamic_cast<ThxCustomControl*>(Control)) {
    if (custom->WantQuickPaint()) custom->SetQuickPaint(true);
  } else if (auto* client = dynamic_cast<IhxRedrawFlags*>(Control); client && client->WantQuickPaint()) {
    client->SetQuickPaint(true);
  }
}

}  // namespace

uint16_t ControlRedrawFlags(ThxControl* Control) {
  if (auto* custom = dynamic_cast<ThxCustomControl*>(Control)) return custom->GetRedrawFlags();
  // A panel's own flags (a captioned one repaints whole: its caption is centred).
  if (auto* panel = dynamic_cast<ThxCustomPanel*>(Control)) return panel->GetRedrawFlags();
  if (auto* box = dynamic_cast<ThxScrollBox*>(Control)) return box->GetRedrawFlags();
  auto* client = dynamic_cast<IhxRedrawFlags*>(Control);
  return client ? client->GetRedrawFlags() : 0;
}

bool IsDelayedPaintWatching(const ThxWinControl* Control) {
  auto* control = const_cast<ThxWinControl*>(Control);
  // Presence is enough as a test, because the destructor erases an entry as soon as its count
  // reaches zero.
  return control && control->HandleAllocated() && WatchedWindows().count(control->Handle()) != 0;
}

QRegion ThxDelayedPaint::VisibleClientRegion(ThxWinControl* Control) {
  QRegion region = GetVisibleClientRegion(Control);
  // Visible windowed children paint themselves, so their bounds are cut out. A client area 100
  // wide with a full-height child over its left 40 keeps the 60 on the right. Once nothing is
  // left, the loop stops early.
  for (int i = 0; i < Control->ControlCount() && !region.isEmpty(); ++i) {
    ThxControl* child = Control->Controls(i);
    if (child->IsWindowed() && child->Visible()) region -= ToQRect(child->BoundsRect());
  }
  return region;
}

QRegion ThxDelayedPaint::VisibleNonClientRegion(ThxWinControl* Control) {
  return GetVisibleNonClientRegion(Control);
}

TRect ThxDelayedPaint::ScreenWindowRect(ThxWinControl* Control) {
  const TPoint origin = Control->ClientOrigin();
  const TRect inset = Control->ClientInset();
  // Stepping back from the client origin by the inset gives the outer corner: an origin of (110,
  // 230) with an inset of 2 and 20 gives (108, 210).
  const int left = origin.X - inset.Left, top = origin.Y - inset.Top;
  return TRect(left, top, left + Control->Width(), top + Control->Height());
}

ThxDelayedPaint::ThxDelayedPaint(ThxWinControl* Control) : FControl(Control) {
  if (Control) Snapshot(Control);
}

ThxDelayedPaint::~ThxDelayedPaint() {
  // The QPointer is null for a widget destroyed meanwhile, so such a widget is skipped.
  for (const QPointer<QWidget>& widget : FStaticSet)
    if (widget) widget->setAttribute(Qt::WA_StaticContents, false);
  auto& watched = WatchedWindows();
  for (const TEntry& entry : FList) {
    auto found = watched.find(entry.Handle);
    // With two painters on one window the count goes from 2 to 1 here, and the window stays
    // watched until the second painter goes.
    if (found != watched.end() && --found->second == 0) watched.erase(found);
  }
}

void ThxDelayedPaint::Snapshot(ThxWinControl* Control) {
  // A control without a handle ends the walk here, so its children get no entries either.
  if (!Control->HandleAllocated()) return;
  TEntry entry;
  entry.Handle = Control->Handle();
  entry.ClientRect = Control->ClientRect();
  entry.VisibleClient = VisibleClientRegion(Control);
  entry.VisibleNonClient = VisibleNonClientRegion(Control);
  entry.WindowRect = ScreenWindowRect(Control);
  FList.push_back(entry);
  ++WatchedWindows()[entry.Handle];
  // A widget that already has the attribute is not recorded, so the destructor leaves it set.
  if (QWidget* widget = Control->Widget(); widget && !widget->testAttribute(Qt::WA_StaticContents)) {
    widget->setAttribute(Qt::WA_StaticContents, true);
    FStaticSet.emplace_back(widget);
  }
  ForEachWindowedChild(Control, [this](ThxWinControl* child) { Snapshot(child); });
}

const ThxDelayedPaint::TEntry* ThxDelayedPaint::Find(HWND Handle) const {
  for (const TEntry& entry : FList)
    if (entry.Handle == Handle) return &entry;
  return nullptr;
}

void ThxDelayedPaint::PaintControl(ThxWinControl* Control) {
  if (!Control) return;
  Repaint(Control);
  // What waits is painted now, not on the next turn of the loop.
  if (QWidget* widget = Control->Widget())
    QCoreApplication::sendPostedEvents(widget->window(), QEvent::UpdateRequest);
}

void ThxDelayedPaint::Repaint(ThxWinControl* Control) {
  // Children come first and before the checks below, so they are still visited when this control
  // has no handle or no entry.
  ForEachWindowedChild(Control, [this](ThxWinControl* child) { Repaint(child); });
  if (!Control->HandleAllocated()) return;
  const TEntry* old = Find(Control->Handle());
  if (!old) return;
  QWidget* widget = Control->Widget();
  const TRect windowRect = ScreenWindowRect(Control);
  const QRegion visibleClient = VisibleClientRegion(Control);
  const QRegion visibleNonClient = VisibleNonClientRegion(Control);
  const uint16_t flags = ControlRedrawFlags(Control);
  // The scroll box's bars live in its ring, which may have changed with its range.
  if (dynamic_cast<ThxScrollBox*>(Control) && !visibleNonClient.isEmpty()) widget->update(visibleNonClient);
  const TRect client = Control->ClientRect();
  const bool widthChanged = client.Right != old->ClientRect.Right;
  const bool heightChanged = client.Bottom != old->ClientRect.Bottom;
  // A full update takes precedence over the move. If Right goes from 200 to 240, hxRedrawOnWidth
  // repaints the whole control, while hxRedrawOnHeight alone does not.
  if (WantsFullRedraw(Control) || ((flags & hxRedrawOnWidth) && widthChanged) ||
      ((flags & hxRedrawOnHeight) && heightChanged)) {
    widget->update();
  } else if (windowRect.Left != old->WindowRect.Left || windowRect.Top != old->WindowRect.Top) {
    // Qt has moved the pixels with the widget and marked what it uncovered.
    OfferQuickPaint(Control);
  }
  const TRect inset = Control->ClientInset();
  if (visibleClient != old->VisibleClient) {
    // Only the gain counts: a region that merely shrank leaves this empty. The regions are in
    // client coordinates and update() takes widget coordinates, hence the shift by the inset; with
    // a left inset of 2, an exposed strip starting at 200 is updated from 202.
    const QRegion exposed = visibleClient - old->VisibleClient;
    if (!exposed.isEmpty()) widget->update(exposed.translated(inset.Left, inset.Top));
  }
  // The ring is updated whole when it changed, not by difference, and needs no shift because it is
  // already in window coordinates.
  if (visibleNonClient != old->VisibleNonClient && !visibleNonClient.isEmpty())
    widget->update(visibleNonClient);
}

}  // namespace zv
