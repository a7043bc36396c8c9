// ThxSlide: the editor's interactive changes of the element selection:
// moving (with its snap pass), sizing by any of the eight handles with the
// aspect kept or freed and about the centre, rotating with its snapping,
// the hit tests of elements and handles and the rubber band. All of them
// work in screen pixels of the edit view and measure a drag from the
// bookmarks the elements took at the press.
#include <algorithm>
#include <cmath>
#include <vector>

#include "HX.Context.h"
#include "HX.SysUtils.h"
#include "Platform.VirtualKeys.h"
#include "ZV.Presentations.ShapeView.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsShared.h"

namespace zv {
namespace {

constexpr float kPi = 3.14159265358979323846f;

bool HasPushType(const ThxSlideElement& Element) {
  return GetThemeElementInfo(Element.UID()).PushType != tptNone;
}

// Point turned by Angle whole degrees about Centre, as elements are turned.
TPointF TurnPoint(const TPointF& Point, int Angle, const TPointF& Centre) {
  return Point * ThxVectorRectF::GetAngleMatrix(Angle, Centre);
}

// The updates of the controller and the slide and the undo sequence that
// frame one call of a drag, so that the repaint happens once at its end.
class ThxScopedDragStep {
 public:
  ThxScopedDragStep(ThxShowController* Controller, ThxSlide& Slide, const char16_t* SequenceID,
                    const char16_t* Caption)
      : FControllerUpdate(Controller), FSlideUpdate(&Slide), FSequence(Slide, true, SequenceID, Caption) {}

 private:
  ThxScopedUpdate FControllerUpdate;
  ThxScopedUpdate FSlideUpdate;
  ThxScopedSlideSequence FSequence;
};

// The element records the dimension change it gets meanwhile as its own
// (a master override); the mark goes also when the change raises.
class ThxScopedDimsChange {
 public:
  explicit ThxScopedDimsChange(ThxSlideElement& Element) : FElement(Element) {
    FElement.SetInDimsChange(true);
  }
  ~ThxScopedDimsChange() { FElement.SetInDimsChange(false); }
  ThxScopedDimsChange(const ThxScopedDimsChange&) = delete;
  ThxScopedDimsChange& operator=(const ThxScopedDimsChange&) = delete;

 private:
  ThxSlideElement& FElement;
};

bool IsFrameSizer(ThxSlideElementSizer Sizer) { return Sizer >= esTopLeft && Sizer <= esLeftCenter; }

// Which sides of the rectangle a handle of the element's own frame moves.
struct THandleSides {
  bool Right = false, Bottom = false;
};

THandleSides HandleSides(ThxSlideElementSizer Sizer) {
  THandleSides s;
  s.Right = Sizer == esTopRight || Sizer == esRightCenter || Sizer == esBottomRight;
  s.Bottom = Sizer == esBottomRight || Sizer == esBottomCenter || Sizer == esBottomLeft;
  return s;
}

// The rectangle a handle drag gives, in the element's unrotated frame.
// R is where the drag measures from, BM the bookmark; D comes in as the
// drag and goes out as the change measured from the bookmark, which the
// other selected elements then get.
struct ThxHandleDrag {
  ThxVectorRectF R, BM;
  float Aspect = 0;
  bool Constrain = false, Centred = false, UseCurrent = false;

  // One axis of an edge handle: the start and size of the span the edge
  // moves (Far: the right or bottom edge), and D's part on that axis
  // rewritten as the change from the bookmark.
  void EdgeSpan(float RStart, float RSize, float BMStart, float BMSize, bool Far, float& D, float& Start,
                float& Size) const {
    const float X = D;
    if (Far) {
      Start = Centred ? RStart - X : RStart;
      Size = Centred ? RSize + 2 * X : RSize + X;
      D = X + RSize - BMSize;
    } else {
      Start = RStart + X;
      Size = Centred ? RSize - 2 * X : RSize - X;
      D = RStart + X - BMStart;
    }
  }

  // With the aspect kept, the other side grows about its middle.
  ThxVectorRectF HorizontalEdge(bool Right, TPointF& D) const {
    ThxVectorRectF Out = R;
    EdgeSpan(R.Left, R.Width, BM.Left, BM.Width, Right, D.X, Out.Left, Out.Width);
    D.Y = 0;
    if (Constrain) {
      Out.Height = Out.Width / Aspect;
      Out.Top = R.Top - (Out.Height - R.Height) / 2;
    }
    return Out;
  }

  ThxVectorRectF VerticalEdge(bool Bottom, TPointF& D) const {
    ThxVectorRectF Out = R;
    EdgeSpan(R.Top, R.Height, BM.Top, BM.Height, Bottom, D.Y, Out.Top, Out.Height);
    D.X = 0;
    if (Constrain) {
      Out.Width = Out.Height * Aspect;
      Out.Left = R.Left - (Out.Width - R.Width) / 2;
    }
    return Out;
  }

  ThxVectorRectF Corner(THandleSides Sides, TPointF& D) const {
    const float a = Sides.Right ? -D.X : D.X;
    const float b = Sides.Bottom ? -D.Y : D.Y;
    ThxVectorRectF Out = R;
    if (Constrain) {
      ThxVectorRectF byWidth = R, byHeight = R;
      byWidth.Left = R.Left + a;
      byWidth.Top = R.Top + a / Aspect;
      byWidth.Width = Centred ? R.Width - 2 * a : R.Width - a;
      byWidth.Height = byWidth.Width / Aspect;
      byHeight.Top = R.Top + b;
      byHeight.Left = R.Left + b * Aspect;
      byHeight.Height = Centred ? R.Height - 2 * b : R.Height - b;
      byHeight.Width = byHeight.Height * Aspect;
      if (!UseCurrent || (a != 0 && b != 0))
        Out = byWidth.Width * byWidth.Height > byHeight.Width * byHeight.Height ? byWidth : byHeight;
      else
        Out = b != 0 ? byHeight : byWidth;
    } else {
      Out.Left = R.Left + a;
      Out.Top = R.Top + b;
      Out.Width = Centred ? R.Width - 2 * a : R.Width - a;
      Out.Height = Centred ? R.Height - 2 * b : R.Height - b;
    }
    D.X = Sides.Right ? Out.Width - BM.Width : Out.Left - BM.Left;
    D.Y = Sides.Bottom ? Out.Height - BM.Height : Out.Top - BM.Top;
    if (!Centred) {
      if (Sides.Right) Out.Left = R.Left;
      if (Sides.Bottom) Out.Top = R.Top;
    }
    return Out;
  }

  ThxVectorRectF Apply(ThxSlideElementSizer S, TPointF& D) const {
    const THandleSides sides = HandleSides(S);
    switch (S) {
      case esRightCenter:
      case esLeftCenter:
        return HorizontalEdge(sides.Right, D);
      case esTopCenter:
      case esBottomCenter:
        return VerticalEdge(sides.Bottom, D);
      default:
        return Corner(sides, D);
    }
  }
};

// The drag angle snaps to 0 within 5 degrees and to the other multiples
// of 45 within 5 degrees either side.
int SnapRotation(int A) {
  if ((A >= 0 && A <= 5) || (A >= 355 && A <= 359)) return 0;
  for (int m = 45; m <= 315; m += 45)
    if (A >= m - 5 && A <= m + 5) return m;
  return A;
}

bool AudioWithResource(const ThxSlideElement& Element) {
  return Element.UID() == u"AUDIO" && Element.HasResource();
}

// Every selected element at its bookmark moved by Distance while the mouse
// is down, else (keys) from where it is; true when one of them has a push
// type.
bool MoveAllSelected(ThxSlide& Slide, const TPointF& Distance) {
  ThxShowController* controller = Slide.ShowController();
  const bool fromBookMark = controller && controller->MouseDragging();
  bool pushed = false;
  for (int i = 0; i < Slide.ElementCount(); ++i) {
    ThxSlideElement* element = Slide.Elements(i);
    if (!element->Selected()) continue;
    Slide.SaveThemeIfNeeded();
    ThxVectorRectF moved = fromBookMark ? element->BookMarkDims() : element->ScreenDims();
    moved.Offset(Distance);
    {
      ThxScopedDimsChange dimsChange(*element);
      element->SetDims(Slide.ScreenToElement(moved));
    }
    pushed = HasPushType(*element) || pushed;
  }
  return pushed;
}

// What one sizing call hands every element: the handle and keys, the
// mouse-down element and where its change from the bookmark goes.
struct TElementSizing {
  ThxSlideElementSizer Sizer;
  ThxShiftState Shift;
  ThxSlideElement* DownElement;
  TPointF* Effective;
};

// E sized by the drag D, from its bookmark or (UseCurrent) from where it
// is; true when it has a push type.
bool SizeElement(ThxSlide& Slide, ThxSlideElement* E, TPointF D, bool UseCurrent,
                 const TElementSizing& Sizing) {
  if (E->ElementType() == etAudio || !E->Selected()) return false;
  E->SetResizing(true);
  const int rot = E->Rotation();
  const ThxSlideElementSizer S = ThxSlide::RotateSizer(Sizing.Sizer, -rot);
  if (!IsFrameSizer(S)) return false;
  D = TurnPoint(D, -rot, TPointF(0, 0));

  ThxHandleDrag drag;
  drag.BM = E->BookMarkDims();
  drag.R = UseCurrent ? E->ScreenDims() : drag.BM;
  drag.Aspect = UseCurrent ? drag.R.Width / drag.R.Height : E->BookMarkAspect();
  // An element with a zero side has no aspect to keep (it would be 0 or
  // infinite and the rectangle NaN): it sizes freely.
  drag.Constrain = (E->ConstrainDims() != platform::HasShift(Sizing.Shift, platform::ssShift)) &&
                   std::isfinite(drag.Aspect) && drag.Aspect != 0;
  drag.Centred = platform::HasShift(Sizing.Shift, platform::ssAlt);
  drag.UseCurrent = UseCurrent;

  ThxScopedDimsChange dimsChange(*E);
  ThxVectorRectF Out = drag.Apply(S, D);
  if (rot != 0) {
    // The rectangle keeps its size and turns about R's centre, so that the
    // edge or corner opposite the handle stays where it was on the screen.
    D = TurnPoint(D, rot, TPointF(0, 0));
    const TPointF centre = TurnPoint(Out.CenterPoint(), rot, drag.R.CenterPoint());
    Out.Left = centre.X - Out.Width / 2;
    Out.Top = centre.Y - Out.Height / 2;
  }
  if (E == Sizing.DownElement) *Sizing.Effective = D;
  E->SetDims(Slide.ScreenToElement(Out));
  return HasPushType(*E);
}

// From the top layer down, the first element of one of Types (any type
// when empty) that the editor may pick at pt.
ThxSlideElement* FindElementAtPoint(ThxSlide& Slide, const TPointF& pt,
                                    const std::vector<ThxSlideElementType>& Types) {
  const ThxPresentation* presentation = Slide.Presentation();
  const bool themeEdit = presentation && presentation->IsThemeEdit();
  const TRectF pixel(pt.X, pt.Y, pt.X + 1, pt.Y + 1);
  for (int i = Slide.ElementCount() - 1; i >= 0; --i) {
    ThxSlideElement* element = Slide.Elements(i);
    if (element->Hidden() || (element->StaticElement() && !themeEdit)) continue;
    if (!Types.empty() && std::find(Types.begin(), Types.end(), element->ElementType()) == Types.end())
      continue;
    if (element->UID() == u"BACKGROUND") continue;
    if (element->UID() == u"AUDIO" && !AudioWithResource(*element)) continue;
    if (element->IntersectsWith(pixel) || element->GetSizerAtPoint(pt) != esNone) return element;
  }
  return nullptr;
}

}  // namespace

void ThxSlide::SetBookMarks() {
  for (int i = 0; i < ElementCount(); ++i) Elements(i)->SetBookMark();
}

void ThxSlide::MoveSelectedElements(const TPointF& Distance, bool WantSnap) {
  ThxShowController* controller = ShowController();
  if (!controller) return;
  ThxScopedDragStep step(controller, *this, u"sl-move-elements", u"Move");
  bool moved = MoveAllSelected(*this, Distance);
  if (WantSnap) {
    TPointF offset;
    SnapSelection(false, offset);
    ThxSlideElement* down = controller->MouseDownElement();
    if (down && (offset.X != 0 || offset.Y != 0)) {
      const TPointF travelled = down->ScreenDims().Location() - down->BookMarkDims().Location();
      moved = MoveAllSelected(*this, travelled + offset) || moved;
    }
  }
  if (moved) CheckAllMarginLimits();
}

void ThxSlide::SizeSelectedElements(const TPointF& Distance, ThxSlideElementSizer Sizer,
                                    ThxShiftState Shift) {
  ThxShowController* controller = ShowController();
  ThxSlideElement* M = controller ? controller->MouseDownElement() : nullptr;
  if (!M) return;
  ThxScopedDragStep step(controller, *this, u"sl-size-elements", u"Size");
  TPointF effective(0, 0);
  const TElementSizing sizing{Sizer, Shift, M, &effective};
  bool changed = SizeElement(*this, M, Distance, false, sizing);
  if (!platform::HasShift(Shift, platform::ssCtrl)) {
    TPointF snap;
    SnapSelection(false, snap);
    if (snap.X != 0 || snap.Y != 0) {
      if (M->HasShapeData())
        if (const IhxShapeDataView* shape = ShapeDataViewOf(*M))
          snap = shape->GetScreenDimsDistFromOuterDist(snap);
      changed = SizeElement(*this, M, snap, true, sizing) || changed;
    }
  }
  for (int i = 0; i < ElementCount(); ++i) {
    ThxSlideElement* element = Elements(i);
    if (element != M) changed = SizeElement(*this, element, effective, false, sizing) || changed;
  }
  if (changed) CheckAllMarginLimits();
}

void ThxSlide::RotateSelectedElements(const TPointF& Distance, ThxSlideElementSizer /*Sizer*/,
                                      ThxShiftState Shift) {
  ThxShowController* controller = ShowController();
  ThxSlideElement* M = controller ? controller->MouseDownElement() : nullptr;
  if (!M) return;
  ThxScopedDragStep step(controller, *this, u"sl-rotate-elements", u"Rotate");
  const ThxVectorRectF screen = M->ScreenDims();
  const TPointF p = controller->MouseDownPos + Distance - screen.Location();
  double angle = std::atan2(double(screen.Width / 2 - p.X), double(screen.Height / 2 - p.Y));
  if (angle < 0) angle += 2 * double(kPi);
  int A = int(Round(angle * 180 / double(kPi)));
  if (!platform::HasShift(Shift, platform::ssCtrl)) A = SnapRotation(A);
  const int delta = A - M->Rotation();
  bool pushed = false;
  for (int i = 0; i < ElementCount(); ++i) {
    ThxSlideElement* element = Elements(i);
    if (!element->Selected()) continue;
    SaveThemeIfNeeded();
    element->SetRotation((element->Rotation() + delta) % 360);
    pushed = HasPushType(*element) || pushed;
  }
  if (pushed) CheckAllMarginLimits();
}

ThxSlideElement* ThxSlide::GetElementAtPoint(const TPointF& pt) {
  if (ThxSlideElement* audio = FindElementAtPoint(*this, pt, {etAudio}))
    if (audio->ForegroundPainter() && audio->ForegroundPainter()->Resource()) return audio;
  if (ThxSlideElement* comment = FindElementAtPoint(*this, pt, {etComment})) return comment;
  return FindElementAtPoint(*this, pt, {});
}

ThxSlideElementSizer ThxSlide::GetSizerAtPoint(const TPointF& pt, ThxSlideElement*& Element) {
  Element = nullptr;
  const ThxPresentation* presentation = Presentation();
  ThxShowController* controller = ShowController();
  if (!presentation || !controller || !Renderer() || !Context()) return esNone;
  const bool themeEdit = presentation->IsThemeEdit();
  const float T = float(controller->ScaledFactor() * 4);
  for (int i = ElementCount() - 1; i >= 0; --i) {
    ThxSlideElement* E = Elements(i);
    if (E->Hidden() || !E->Selected() || E->Focused() || E->ElementType() == etAudio) continue;
    if (E->StaticElement() && !themeEdit) continue;
    const ThxSlideElementSizer own = E->GetSizerAtPoint(pt);
    if (E->HasShapeData())
      if (const IhxShapeDataView* shape = ShapeDataViewOf(*E); shape && shape->EditPointsMode()) return own;
    ThxVectorRectF R = E->ScreenDims();
    const TPointF P = TurnPoint(pt, 360 - E->Rotation(), R.CenterPoint());
    if (own != esNone) R.Inflate(T, T);
    const auto near = [&](float x, float y) { return std::fabs(P.X - x) <= T && std::fabs(P.Y - y) <= T; };
    const float right = R.Left + R.Width, bottom = R.Top + R.Height;
    const float W = float(Round(R.Width)), H = float(Round(R.Height));
    ThxSlideElementSizer sizer = own;
    if (near(R.Left, R.Top))
      sizer = esTopLeft;
    else if (near(R.Left, bottom))
      sizer = esBottomLeft;
    else if (near(right, bottom))
      sizer = esBottomRight;
    else if (near(right, R.Top))
      sizer = esTopRight;
    else if (near(R.Left + W / 2, R.Top))
      sizer = esTopCenter;
    else if (near(R.Left + W / 2, bottom))
      sizer = esBottomCenter;
    else if (near(R.Left, R.Top + H / 2))
      sizer = esLeftCenter;
    else if (near(right, R.Top + H / 2))
      sizer = esRightCenter;
    else if (controller->RotateTexture() && E->RotateIconRect().Contains(P))
      sizer = esRotate;
    if (own == esNone) sizer = RotateSizer(sizer, E->Rotation());
    if (sizer != esNone) {
      Element = E;
      return sizer;
    }
  }
  return esNone;
}

ThxSlideElementSizer ThxSlide::RotateSizer(ThxSlideElementSizer Sizer, int Rotation) {
  if (Sizer < esTopLeft) return Sizer;
  const int k = ((std::abs(Rotation) % 360) + 22) / 45 % 8;
  const int t = Rotation > 0 ? k : Rotation < 0 ? -k : 0;
  const int place = ((int(Sizer) - int(esTopLeft) - t) % 8 + 8) % 8;
  return ThxSlideElementSizer(int(esTopLeft) + place);
}

void ThxSlide::SelectElementsInRange(const TPointF& pt1, const TPointF& pt2) {
  if (!ShowController()) return;
  const ThxPresentation* presentation = Presentation();
  const bool themeEdit = presentation && presentation->IsThemeEdit();
  const TRectF band(std::min(pt1.X, pt2.X), std::min(pt1.Y, pt2.Y), std::max(pt1.X, pt2.X),
                    std::max(pt1.Y, pt2.Y));
  ThxScopedSlideSequence sequence(*this, true, u"ua-generic-selection", u"Element Selection");
  for (int i = ElementCount() - 1; i >= 0; --i) {
    ThxSlideElement* element = Elements(i);
    if (element->Hidden() || (element->StaticElement() && !themeEdit) || element->ElementType() == etComment)
      continue;
    if (element->UID() == u"BACKGROUND") continue;
    if (element->UID() == u"AUDIO" && !AudioWithResource(*element)) continue;
    const bool covered = element->IntersectsWith(band);
    element->SetSelected(covered ? !element->BookMarkSelected() : element->BookMarkSelected());
  }
}

}  // namespace zv
