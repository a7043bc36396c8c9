// Alignment and anchors of the children of a windowed control, in the
// VCL's order.
#include <algorithm>

#include "HX.Controls.h"

namespace zv {

// Only the call that brings the level to 0 aligns, and only if a Realign was held back meanwhile.
// A surplus call leaves the level at 0.
void ThxWinControl::EnableAlign() {
  if (FAlignLevel > 0) --FAlignLevel;
  if (FAlignLevel == 0 && FAlignPending) Realign();
}

void ThxWinControl::Loaded() {
  ThxControl::Loaded();
  Realign();
}

void ThxWinControl::Realign() {
  // A request that comes too early is remembered, not lost; EnableAlign or Loaded takes it up
  // later.
  if (FAlignLevel > 0 || InState(csLoading) || InState(csDestroying)) {
    FAlignPending = true;
    return;
  }
  FAlignPending = false;
  TRect r = ClientRect();
  AlignControls(nullptr, r);
}

void ThxWinControl::AdjustClientRect(TRect& Rect) const {
  Rect.Left += FPadding.Left();
  Rect.Top += FPadding.Top();
  Rect.Right -= FPadding.Right();
  Rect.Bottom -= FPadding.Bottom();
}

void ThxWinControl::AlignControls(ThxControl* AControl, TRect& Rect) {
  // Setting a child's bounds may lead back here; the flag turns such a nested call away. It is
  // cleared on an exception too, or no later alignment would run.
  if (FAligning) return;
  FAligning = true;
  try {
    AdjustClientRect(Rect);
    ApplyAnchors();
    // The order decides who gets the corners. In a 200 x 100 area, a top child 20 high takes the
    // full width, a left child 50 wide then gets the 80 rows below it, and the client child gets
    // 150 x 80.
    for (TAlign a : {alTop, alBottom, alLeft, alRight, alClient, alCustom}) DoAlignGroup(a, AControl, Rect);
  } catch (...) {
    FAligning = false;
    throw;
  }
  FAligning = false;
}

void ThxWinControl::ApplyAnchors() {
  TRect client = ClientRect();
  for (ThxControl* c : FControls) {
    // A child still loading has no anchor rules yet: they are made when it is loaded.
    if (c->Align() != alNone || c->FAnchorParentWidth < 0 || c->InState(csLoading)) continue;
    TAnchors a = c->Anchors();
    if (a == DefaultAnchors) continue;
    // Works from the recorded bounds, not the current ones, so the halves rounded off below do not
    // add up over many resizes.
    const TRect& o = c->FAnchorBounds;
    int dw = client.Width() - c->FAnchorParentWidth, dh = client.Height() - c->FAnchorParentHeight;
    int l = o.Left, t = o.Top, w = o.Width(), h = o.Height();
    // If the parent grew from 200 to 230, dw is 30: anchored on both sides the child widens by 30,
    // on the right only it moves by 30, on neither side it moves by 15.
    if ((a & akLeft) && (a & akRight)) w += dw;
    else if (a & akRight) l += dw;
    else if (!(a & akLeft)) l += dw / 2;
    if ((a & akTop) && (a & akBottom)) h += dh;
    else if (a & akBottom) t += dh;
    else if (!(a & akTop)) t += dh / 2;
    c->SetBounds(l, t, w, h);
  }
}

namespace {

// True when C1 is to be placed before C2, that is, nearer the edge. On equal edges top and left
// keep the list order, while bottom and right put C1 first.
bool InsertBefore(ThxControl* C1, ThxControl* C2, TAlign AAlign) {
  switch (AAlign) {
    case alTop: return C1->Top() < C2->Top();
    case alBottom: return C1->Top() + C1->Height() >= C2->Top() + C2->Height();
    case alLeft: return C1->Left() < C2->Left();
    case alRight: return C1->Left() + C1->Width() >= C2->Left() + C2->Width();
    default: return false;  // alCustom keeps the child order
  }
}

}  // namespace

void ThxWinControl::CustomAlignPosition(ThxControl* Control, int& NewLeft, int& NewTop, int& NewWidth,
                                        int& NewHeight, TRect&) {
  // Without a handler the control keeps the place it has.
  if (!Control->OnAlignPosition) return;
  TRect placed(NewLeft, NewTop, NewLeft + NewWidth, NewTop + NewHeight);
  Control->OnAlignPosition(Control, placed);
  NewLeft = placed.Left, NewTop = placed.Top, NewWidth = placed.Width(), NewHeight = placed.Height();
}

void ThxWinControl::DoAlignGroup(TAlign AAlign, ThxControl* AControl, TRect& Rect) {
  std::vector<ThxControl*> list;
  if (AControl && AControl->Align() == AAlign && AControl->Visible()) list.push_back(AControl);
  for (ThxControl* c : FControls) {
    // Hidden children take no space at run time but do in the designer.
    if (c == AControl || c->Align() != AAlign || !(c->Visible() || InState(csDesigning))) continue;
    size_t j = 0;
    // Insertion by position: c goes in front of the first entry it should precede, else at the
    // end.
    while (j < list.size() &&
           !(AAlign == alCustom ? CustomAlignInsertBefore(c, list[j]) : InsertBefore(c, list[j], AAlign)))
      ++j;
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(j), c);
  }
  for (ThxControl* c : list) {
    int ml = 0, mt = 0, mr = 0, mb = 0;
    if (c->AlignWithMargins()) {
      ml = c->Margins().Left(), mt = c->Margins().Top(), mr = c->Margins().Right(), mb = c->Margins().Bottom();
    }
    // The space the control takes, margins included.
    int newLeft = c->Left() - ml, newTop = c->Top() - mt;
    // A control 10 high with margins of 3 above and below claims 16.
    int newWidth = c->Width() + ml + mr, newHeight = c->Height() + mt + mb;
    switch (AAlign) {
      case alTop:
        newLeft = Rect.Left, newTop = Rect.Top, newWidth = Rect.Width();
        // Each placed child shrinks Rect, so the next one in this group or a later group starts
        // where this one ends.
        Rect.Top += newHeight;
        break;
      case alBottom:
        newLeft = Rect.Left, newWidth = Rect.Width(), newTop = Rect.Bottom - newHeight;
        Rect.Bottom -= newHeight;
        break;
      case alLeft:
        newLeft = Rect.Left, newTop = Rect.Top, newHeight = Rect.Height();
        Rect.Left += newWidth;
        break;
      case alRight:
        newTop = Rect.Top, newHeight = Rect.Height(), newLeft = Rect.Right - newWidth;
        Rect.Right -= newWidth;
        break;
      case alClient:
        newLeft = Rect.Left, newTop = Rect.Top, newWidth = Rect.Width(), newHeight = Rect.Height();
        break;
      case alCustom: CustomAlignPosition(c, newLeft, newTop, newWidth, newHeight, Rect); break;
      default:
        break;
    }
    // The margins come off again, leaving them as empty space around the control.
    c->SetBounds(newLeft + ml, newTop + mt, newWidth - ml - mr, newHeight - mt - mb);
    // A control that did not take the size (constraints) gives the rest back.
    int dw = newWidth - ml - mr - c->Width(), dh = newHeight - mt - mb - c->Height();
    if (dw == 0 && dh == 0) continue;
    switch (AAlign) {
      // If 40 was claimed and the control stayed at 30, dh is 10 and the next child starts 10
      // higher. A control that insisted on 50 gives dh -10 and pushes the next one down.
      case alTop: Rect.Top -= dh; break;
      case alBottom: Rect.Bottom += dh; break;
      case alLeft: Rect.Left -= dw; break;
      case alRight: Rect.Right += dw; break;
      case alClient:
        Rect.Right -= dw;
        Rect.Bottom -= dh;
        break;
      default: break;
    }
  }
}

}  // namespace zv
