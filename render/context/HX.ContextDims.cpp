/*
 * Converts points and rectangles between screen pixels, element fractions (0 to 1 across the
 * output), world units and buffer pixels, and derives the projection and view matrices that go
 * with them. In world space the longer output side measures 1 at any zoom and Y points up, so
 * converted heights are negative. Setters store a value and then redo the layout, where LayOut
 * computes zoom, centre, scroll, camera and matrices that UpdateMatrices stores. State is guarded
 * by a re-entrant lock held through TLockScope, and change events wait until the outermost scope
 * ends. StartBuffering and EndBuffering must be paired, as the second restores the first's
 * snapshot.
 */
#include "HX.ContextDims.h"

#include <cmath>
#include <exception>
#include <numbers>

#include "HX.SysUtils.h"

namespace zv {

namespace {

// The comparisons of the original run-time library: with a NaN operand they
// answer the second argument for Min and Max alike.
float MinF(float a, float b) { return a < b ? a : b; }
float MaxF(float a, float b) { return a > b ? a : b; }

// The result is rounded to float on purpose of its users: 90 degrees becomes slightly more than
// pi/2, and TriangleASA relies on the sign its tangent gets from that.
float DegToRadF(float degrees) { return static_cast<float>(double(degrees) * (std::numbers::pi / 180.0)); }

constexpr float kFieldOfView = 0.43633232f;  // 25 degrees
constexpr float kNearPlane = 0;
constexpr float kFarPlane = 100;
// World position of screen pixel (0, 0) when the camera is at zero. The position conversions add
// it, while the size conversions leave it out.
const TPointF kWorldTopLeft(-0.5f, 0.5f);

// Left-handed perspective projection with a vertical field of view.
TMatrix3D PerspectiveFovLH(float fov, double aspect, float zn, float zf) {
  // For 25 degrees this is 1 / tan(12.5 degrees), about 4.51. The horizontal scale is divided by
  // the aspect so that a square stays square on a wide screen.
  const float y_scale = static_cast<float>(1.0 / std::tan(double(fov) / 2));
  const float x_scale = static_cast<float>(y_scale / aspect);
  TMatrix3D m = TMatrix3D::Zero();
  m.m[0][0] = x_scale;
  m.m[1][1] = y_scale;
  m.m[2][2] = zf / (zf - zn);
  // Vectors are rows multiplied from the left, so this entry copies the view depth into w, and the
  // later division by w gives the perspective.
  m.m[2][3] = 1;
  m.m[3][2] = -zn * zf / (zf - zn);
  return m;
}

// Left-handed look-at view matrix.
TMatrix3D LookAtLH(const TPoint3D& eye, const TPoint3D& target, const TPoint3D& up) {
  // The cross products depend on this order: z first, then x from up and z, then y from z and x.
  // An eye on the negative Z axis looking at the origin with up (0, 1, 0) gives the plain X, Y and
  // Z axes. The up vector must not be parallel to the viewing direction, or x has no length to
  // normalize.
  const TPoint3D z = (target - eye).Normalize();
  const TPoint3D x = up.Cross(z).Normalize();
  const TPoint3D y = z.Cross(x);
  TMatrix3D m;
  m.m[0][0] = x.X, m.m[0][1] = y.X, m.m[0][2] = z.X, m.m[0][3] = 0;
  m.m[1][0] = x.Y, m.m[1][1] = y.Y, m.m[1][2] = z.Y, m.m[1][3] = 0;
  m.m[2][0] = x.Z, m.m[2][1] = y.Z, m.m[2][2] = z.Z, m.m[2][3] = 0;
  m.m[3][0] = -x.Dot(eye), m.m[3][1] = -y.Dot(eye), m.m[3][2] = -z.Dot(eye), m.m[3][3] = 1;
  return m;
}

TPointF RoundPoint(const TPointF& p) { return {float(zv::Round(p.X)), float(zv::Round(p.Y))}; }

// Divides by the factors first and adds the offsets afterwards, to the position only. With xFactor
// 2 and xOffset 0.25, Left 0.5 stays 0.5 and Width 0.5 becomes 0.25. WorldToElement undoes these
// steps in reverse order. The factors must not be zero.
ThxVectorRectF ApplyAspectDims(const ThxVectorRectF& v, const ThxContextAspectDims& a) {
  return ThxVectorRectF::Create(TPointF(float(v.Left / a.xFactor + a.xOffset), float(v.Top / a.yFactor + a.yOffset)),
                                float(v.Width / a.xFactor), float(v.Height / a.yFactor));
}

}  // namespace

ThxContextDims::ThxContextDims() {
  // Written directly instead of through SetOutputSize, so that this starting size does not count
  // as one chosen by the caller.
  FOutputSize = ThxVectorRectF::Create(TPointF(0, 0), 1, 1);
  OutputSizeChanged();
}

// Only the source is locked, since no other thread can reach an object still being constructed.
ThxContextDims::ThxContextDims(const ThxContextDims& Source) : IhxContextDims(Source) {
  TLockScope lock(Source);
  static_cast<ThxContextDimsFields&>(*this) = Source;
}

ThxContextDims& ThxContextDims::operator=(const ThxContextDims& Source) {
  if (&Source == this) return *this;
  // The temporary keeps the two locks from ever being held together. Otherwise two threads
  // assigning a = b and b = a could each hold one lock and wait for the other.
  ThxContextDimsFields copied;
  {
    TLockScope lock(Source);
    copied = Source;
  }
  TLockScope lock(*this);
  static_cast<ThxContextDimsFields&>(*this) = std::move(copied);
  return *this;
}

// The const_cast lets const conversions take the lock too. The depth is changed only while the
// lock is held, so it counts the nested scopes of the owning thread.
ThxContextDims::TLockScope::TLockScope(const ThxContextDims& Dims) : FDims(const_cast<ThxContextDims&>(Dims)) {
  FDims.FLock.lock();
  ++FDims.FLockDepth;
}

// Declared noexcept(false) because the handlers run from here and may throw; a destructor is
// otherwise noexcept and an exception would end the program.
ThxContextDims::TLockScope::~TLockScope() noexcept(false) {
  uint8_t pending = 0;
  // Inner scopes leave the pending bits alone. A setter that calls other setters therefore raises
  // each event once, after the whole change is complete.
  if (--FDims.FLockDepth == 0) {
    pending = FDims.FPendingEvents;
    FDims.FPendingEvents = 0;
  }
  // The handlers are copied while the lock is still held, so the calls below need no access to the
  // shared fields.
  ThxContextDimsEvent world, proj, view;
  if (pending & kWorldEvent) world = FDims.FOnWorldMatrixChanged;
  if (pending & kProjEvent) proj = FDims.FOnProjMatrixChanged;
  if (pending & kViewEvent) view = FDims.FOnViewMatrixChanged;
  FDims.FLock.unlock();
  // Raised once per change, after the lock: a handler reads the values
  // back (and takes locks of its own) without holding ours.
  if (std::uncaught_exceptions() > 0) return;
  // The order is world, projection, view. If one handler throws, the later ones are not called,
  // and their pending bits have already been cleared.
  if (world) world(&FDims);
  if (proj) proj(&FDims);
  if (view) view(&FDims);
}

// --- setters ---------------------------------------------------------------

void ThxContextDims::SetOutputSize(const ThxVectorRectF& Value) {
  TLockScope lock(*this);
  if (Value == FOutputSize) return;
  // From now on UpdateSizes keeps this size and no longer derives the output from the actual
  // screen size.
  FOutputSizeSet = true;
  FOutputSize = Value;
  OutputSizeChanged();
}

void ThxContextDims::SetSimpleOutput(bool Value) {
  TLockScope lock(*this);
  if (Value == FSimpleOutput) return;
  FSimpleOutput = Value;
  OutputSizeChanged();
}

void ThxContextDims::SetZoom(float Value) {
  TLockScope lock(*this);
  if (Value == FZoom) return;  // a NaN never compares equal: it counts as a change
  FZoom = Value;
  // With automatic zoom left on, LayOut would replace the value at once. It still limits the value
  // to FZoomMin and FZoomMax, and a zoom change centres the output again.
  FZoomAuto = false;
  UpdateMatrices(kReasonZoom);
}

void ThxContextDims::SetZoomAuto(bool Value) {
  TLockScope lock(*this);
  if (Value == FZoomAuto) return;
  // Switching off keeps the zoom last computed, because UpdateMatrices has stored it in FZoom and
  // LayOut starts from there.
  FZoomAuto = Value;
  UpdateMatrices(kReasonLayout);
}

void ThxContextDims::SetZoomBorder(float Value) {
  TLockScope lock(*this);
  if (Value == FZoomBorder) return;
  FZoomBorder = Value;
  UpdateMatrices(kReasonLayout);
}

void ThxContextDims::SetZoomMax(float Value) {
  TLockScope lock(*this);
  if (Value == FZoomMax) return;
  FZoomMax = Value;
  UpdateMatrices(kReasonLayout);
}

void ThxContextDims::SetZoomMin(float Value) {
  TLockScope lock(*this);
  if (Value == FZoomMin) return;
  FZoomMin = Value;
  UpdateMatrices(kReasonLayout);
}

void ThxContextDims::SetScrollPos(const TPointF& Value) {
  TLockScope lock(*this);
  if (Value == FScrollPos) return;
  FScrollPos = Value;
  // This reason makes LayOut derive the centre from the scroll position. Other reasons recentre
  // the output and overwrite the scroll position.
  UpdateMatrices(kReasonScroll);
}

void ThxContextDims::SetMinMaxDims(const ThxVectorRectF& Value) {
  TLockScope lock(*this);
  if (Value == FMinMaxDims) return;
  FMinMaxDims = Value;
  // Pull the scroll position back so that the screen stays inside the area.
  const TPointF d = ScreenToWorldDimsLow(TPointF(FScreenWidth, FScreenHeight));  // d.Y < 0
  // The scroll position is the top-left corner of the visible area. With the area from -0.5 to 0.5
  // and 0.4 visible, X = 0.3 would end at 0.7, so it is pulled back to 0.1. The right and bottom
  // limits are applied last and win when the area is smaller than the screen.
  TPointF p = FScrollPos;
  p.X = MaxF(p.X, Value.Left);
  p.Y = MinF(p.Y, Value.Top);
  if (p.X + d.X > Value.Right()) p.X = Value.Right() - d.X;
  if (p.Y + d.Y < Value.Bottom()) p.Y = Value.Bottom() - d.Y;
  SetScrollPos(p);
}

// There is no comparison with the old value, so each call announces a change. The matrix lasts
// until the next UpdateMatrices, which computes projection and view anew and resets the world
// matrix; the same holds for the two setters below.
void ThxContextDims::SetProjMatrix(const TMatrix3D& Value) {
  TLockScope lock(*this);
  FProjMatrix = Value;
  FPendingEvents |= kProjEvent;
}

void ThxContextDims::SetViewMatrix(const TMatrix3D& Value) {
  TLockScope lock(*this);
  FViewMatrix = Value;
  FPendingEvents |= kViewEvent;
}

void ThxContextDims::SetWorldMatrix(const TMatrix3D& Value) {
  TLockScope lock(*this);
  FWorldMatrix = Value;
  FPendingEvents |= kWorldEvent;
}

// Returns true when the caller has to redo the layout. The DPI is stored even when the size is
// unchanged, but a new DPI alone does not ask for a layout.
bool ThxContextDims::SetScreenSizeLow(float Width, float Height, int32_t DPI) {
  TLockScope lock(*this);
  FOutputDPI = DPI;
  if (Width == FActualScreenWidth && Height == FActualScreenHeight) return false;
  FActualScreenWidth = Width;
  FActualScreenHeight = Height;
  // With a simple output the effective screen is the output: nothing moves.
  return !FSimpleOutput;
}

void ThxContextDims::SetScreenSize(float Width, float Height, int32_t DPI) {
  TLockScope lock(*this);
  if (SetScreenSizeLow(Width, Height, DPI)) OutputSizeChanged();
}

void ThxContextDims::ResetAllMatrix() {
  // This outer scope joins the three resets, so the handlers run after all of them.
  TLockScope lock(*this);
  ResetWorldMatrix();
  ResetViewMatrix();
  ResetProjMatrix();
}

// View and projection follow the sizes; resetting them only re-announces them.
void ThxContextDims::ResetViewMatrix() {
  TLockScope lock(*this);
  FPendingEvents |= kViewEvent;
}
void ThxContextDims::ResetProjMatrix() {
  TLockScope lock(*this);
  FPendingEvents |= kProjEvent;
}

void ThxContextDims::ResetWorldMatrix() {
  TLockScope lock(*this);
  FWorldMatrix = TMatrix3D::Identity();
  FPendingEvents |= kWorldEvent;
}

ThxVectorRectF ThxContextDims::GetClipRect() const {
  TLockScope lock(*this);
  return ThxVectorRectF::Create(TPointF(0, 0), FScreenWidth, FScreenHeight);
}

ThxVectorRectF ThxContextDims::GetDisplayArea() const {
  TLockScope lock(*this);
  return WorldToScreen(ElementToWorld(ThxVectorRectF::Full()));
}

// --- layout ----------------------------------------------------------------

void ThxContextDims::UpdateSizes(int Reason) {
  // No lock is taken here, so the caller must hold it. Until an output size is set explicitly, the
  // output follows the actual screen.
  if (!FOutputSizeSet) FOutputSize = ThxVectorRectF::Create(TPointF(0, 0), FActualScreenWidth, FActualScreenHeight);
  FOutputWidth = FOutputSize.Width;
  FOutputHeight = FOutputSize.Height;
  FOutputAspect = double(FOutputWidth) / FOutputHeight;
  // These are the effective screen sizes that layout and conversions use; the actual ones are kept
  // apart so that simple output can be switched off again.
  FScreenWidth = FSimpleOutput ? FOutputWidth : FActualScreenWidth;
  FScreenHeight = FSimpleOutput ? FOutputHeight : FActualScreenHeight;
  // Outside buffering the buffer mirrors the output, which makes the paint conversions use the
  // same scale as the screen conversions.
  if (!FBuffering) FBufferSize = ThxVectorRectF::Create(TPointF(0, 0), FOutputWidth, FOutputHeight);
  FBufferWidth = FBufferSize.Width;
  FBufferHeight = FBufferSize.Height;
  FBufferAspect = double(FBufferWidth) / FBufferHeight;
  // EndBuffering passes kReasonSizesOnly because it restores the layout values itself.
  if (Reason != kReasonSizesOnly) UpdateMatrices(Reason);
}

void ThxContextDims::UpdateMatrices(int Reason) {
  // The caller must hold the lock. Without it, each matrix setter called here would be an
  // outermost scope and would raise its event in the middle of the update.
  ResetWorldMatrix();
  const Layout working{FZoom, FCenterPos, FScrollPos, FCamera, FProjMatrix, FViewMatrix};
  Layout result;
  if (FBuffering) {
    // The buffer is laid out as its own screen showing its own output; only
    // the paint values take the result.
    result = LayOut(Reason, FBufferWidth, FBufferHeight, FBufferWidth, FBufferHeight, working);
    // FZoom, FCenterPos, FScrollPos and FCamera keep describing the main view, because
    // ScreenToElement and ElementToWorldPaint need them to locate the buffer within the output.
    FBufferZoom = result.zoom;
    FBufferCamera = TPointF(0, 0);
  } else {
    result = LayOut(Reason, FScreenWidth, FScreenHeight, FOutputWidth, FOutputHeight, working);
    FZoom = result.zoom;
    FBufferZoom = result.zoom;
    FCenterPos = result.centre;
    FScrollPos = result.scroll;
    FCamera = result.camera;
    FBufferCamera = FCamera;
  }
  SetProjMatrix(result.proj);
  SetViewMatrix(result.view);
  // Comes last because it reads the zoom stored above.
  FMinMaxDims = CalculateMinMaxDims();
}

ThxContextDims::Layout ThxContextDims::LayOut(int Reason, float SW, float SH, float OW, float OH, Layout w) {
  // A height of practically zero gives aspect 1 instead of a division by zero.
  FAspectRatio = std::fabs(SH) <= 1e-40 ? 1.0 : double(SW) / SH;
  w.proj = PerspectiveFovLH(kFieldOfView, FAspectRatio, kNearPlane, kFarPlane);

  // The longer output side, which becomes one world unit. An output of 1920 x 1080 covers 1 x
  // 0.5625 units.
  const float M = OW > OH ? OW : OH;
  if (FBuffering) {
    w.zoom = 1;
  } else {
    // The smaller ratio lets the whole output fit. A 1000 x 800 screen and a 2000 x 1000 output
    // give min(0.5, 0.8) = 0.5, and a border of 0.05 leaves 0.45. The border is thus a zoom
    // amount, not a number of pixels.
    if (FZoomAuto) w.zoom = MinF(SW / OW, SH / OH) - FZoomBorder;
    // A NaN zoom becomes FZoomMin here, as the comparison fails. The maximum is applied second and
    // wins if the two limits cross.
    w.zoom = MaxF(w.zoom, FZoomMin);
    w.zoom = MinF(w.zoom, FZoomMax);
  }

  // The world size the screen shows.
  const float sw = SW / (M * w.zoom);
  const float sh = SH / (M * w.zoom);
  if (!FBuffering && Reason == kReasonScroll) {
    // Half the visible size is added in X but subtracted in Y, since the scroll position is the
    // top-left corner and Y points up.
    w.centre = TPointF(w.scroll.X + sw / 2, w.scroll.Y - sh / 2);
  } else {
    // The middle of the output in world units. For 1920 x 1080 this is (0, 0.21875), halfway
    // between the top at 0.5 and the bottom at -0.0625.
    w.centre = TPointF(-(M - OW) / (2 * M), (M - OH) / (2 * M));
    w.scroll = TPointF(w.centre.X - sw / 2, w.centre.Y + sh / 2);
  }
  // This equals the scroll position minus kWorldTopLeft, so a camera of zero shows the world's
  // top-left corner at pixel (0, 0).
  w.camera = TPointF(w.centre.X + (1 - sw) / 2, w.centre.Y - (1 - sh) / 2);

  // The eye stands where the field of view spans exactly the visible height.
  const float d = TriangleASA(90, sh / 2, 77.5f, true);
  // The 77.5 degrees above are 90 minus half of the 25-degree field of view, so the two constants
  // must change together. A visible height of 0.5625 puts the eye about 1.27 units in front of the
  // plane Z = 0.
  w.view = LookAtLH(TPoint3D(w.centre.X, w.centre.Y, -d), TPoint3D(w.centre.X, w.centre.Y, 0), TPoint3D(0, 1, 0));
  return w;
}

ThxVectorRectF ThxContextDims::CalculateMinMaxDims() const {
  TLockScope lock(*this);
  const ThxVectorRectF W = ElementToWorld(ThxVectorRectF::Full());
  const TPointF s = ScreenToWorldDimsLow(TPointF(FScreenWidth, FScreenHeight));
  // Half the amount by which the screen exceeds the output, negative when the output is larger.
  // With 1.5 units visible and a width of 1, a is 0.25 and the area runs from -0.75 to 0.75. With
  // 0.5 visible, the area stays the output itself.
  const float a = (s.X - W.Width) / 2;
  const float b = (s.Y - W.Height) / 2;
  ThxVectorRectF r;
  r.Left = MinF(W.Left, W.Left - a);
  r.Top = MaxF(W.Top, W.Top - b);
  r.Width = MaxF(W.Width, W.Width + 2 * a);
  r.Height = MinF(W.Height, W.Height + 2 * b);  // heights are negative: min is the larger extent
  return r;
}

// --- conversions -----------------------------------------------------------

float ThxContextDims::Scale() const { return FZoom * (FOutputWidth > FOutputHeight ? FOutputWidth : FOutputHeight); }

// Buffer pixels per world unit. Like Scale, it takes no lock and relies on the caller's.
float ThxContextDims::PaintScale() const {
  return FBufferZoom * (FBufferWidth > FBufferHeight ? FBufferWidth : FBufferHeight);
}

TPointF ThxContextDims::ScreenToWorldDims(const TPointF& Value) const {
  TLockScope lock(*this);
  return ScreenToWorldDimsLow(Value);
}

TPointF ThxContextDims::ScreenToWorldDimsLow(const TPointF& Value) const {
  TLockScope lock(*this);
  const float S = Scale();
  // Only Y changes sign, so a positive pixel height becomes a negative world height.
  return {Value.X / S, -Value.Y / S};
}

// The camera is left out here; ScreenToWorld is the variant that includes it.
TPointF ThxContextDims::ScreenToWorldPos(const TPointF& Value) const {
  TLockScope lock(*this);
  return ScreenToWorldDims(Value) + kWorldTopLeft;
}

ThxVectorRectF ThxContextDims::ScreenToWorldPos(const ThxVectorRectF& Value) const {
  TLockScope lock(*this);
  return ThxVectorRectF::Create(ScreenToWorldPos(Value.Location()), ScreenToWorldPos(Value.BottomRight()));
}

ThxVectorRectF ThxContextDims::ScreenToWorld(const ThxVectorRectF& Value) const {
  TLockScope lock(*this);
  const TPointF size = ScreenToWorldDims(Value.Size());
  return ThxVectorRectF::Create(ScreenToWorldDims(Value.Location()) + FCamera + kWorldTopLeft, size.X, size.Y);
}

TPointF ThxContextDims::WorldToScreenPos(const TPointF& Value) const {
  TLockScope lock(*this);
  const float S = Scale();
  return {(Value.X + 0.5f) * S, (0.5f - Value.Y) * S};
}

ThxVectorRectF ThxContextDims::WorldToScreenPos(const ThxVectorRectF& Value) const {
  TLockScope lock(*this);
  return ThxVectorRectF::Create(WorldToScreenPos(Value.Location()), WorldToScreenPos(Value.BottomRight()));
}

ThxVectorRectF ThxContextDims::WorldToScreen(const ThxVectorRectF& Value) const {
  TLockScope lock(*this);
  ThxVectorRectF r = Value;
  // Removing the camera first makes this the inverse of ScreenToWorld.
  r.Offset(TPointF(0, 0) - FCamera);
  return WorldToScreenPos(r);
}

TPointF ThxContextDims::ScreenToWorldPaintDims(const TPointF& Value) const {
  TLockScope lock(*this);
  const float Sb = PaintScale();
  return {Value.X / Sb, -Value.Y / Sb};
}

TPointF ThxContextDims::ScreenToWorldPaintPos(const TPointF& Value) const {
  TLockScope lock(*this);
  return ScreenToWorldPaintDims(RoundPoint(Value - FBufferSize.Location())) + kWorldTopLeft;
}

// Called with the lock held. The buffer camera is zero while buffering and equals the main camera
// otherwise, so both cases share this formula.
ThxVectorRectF ThxContextDims::BufferRectToWorld(const TPointF& Location, const TPointF& Size) const {
  const TPointF size = ScreenToWorldPaintDims(Size);
  return ThxVectorRectF::Create(ScreenToWorldPaintDims(Location) + FBufferCamera + kWorldTopLeft, size.X, size.Y);
}

// Position and size are rounded separately, so rectangles of equal size stay equal wherever they
// lie. Left 10.4 with width 5.4 becomes 10 and 5, although the exact right edge is 15.8.
ThxVectorRectF ThxContextDims::ScreenToWorldPaint(const ThxVectorRectF& Value) const {
  TLockScope lock(*this);
  // Whole paint pixels, so that textures land on pixel boundaries.
  return BufferRectToWorld(RoundPoint(Value.Location() - FBufferSize.Location()), RoundPoint(Value.Size()));
}

ThxVectorRectF ThxContextDims::ScreenToWorldPaintNPA(const ThxVectorRectF& Value) const {
  TLockScope lock(*this);
  return BufferRectToWorld(Value.Location() - FBufferSize.Location(), Value.Size());
}

ThxVectorRectF ThxContextDims::ElementToWorld(const ThxVectorRectF& Value, double aOutputAspect) {
  const double a = aOutputAspect;
  ThxVectorRectF r = Value;
  // The longer side keeps its length and the shorter one is scaled by the aspect. The element
  // rectangle (0, 0, 1, 1) becomes (-0.5, 0.5, 1, -0.5) for aspect 2, and (-0.5, 0.5, 0.5, -1) for
  // aspect 0.5.
  if (a >= 1) {
    r.Left = Value.Left - 0.5f;
    r.Top = float(0.5 - Value.Top / a);
    r.Width = Value.Width;
    r.Height = float(-Value.Height / a);
  } else {
    r.Left = float(a * Value.Left - 0.5);
    r.Top = 0.5f - Value.Top;
    r.Width = float(a * Value.Width);
    r.Height = -Value.Height;
  }
  return r;
}

ThxVectorRectF ThxContextDims::ElementToWorld(const ThxVectorRectF& Value) const {
  TLockScope lock(*this);
  return ElementToWorld(Value, FOutputAspect);
}

ThxVectorRectF ThxContextDims::ElementToWorld(const ThxVectorRectF& ElementDims,
                                              const ThxContextAspectDims& AspectDims) const {
  TLockScope lock(*this);
  return ElementToWorld(ApplyAspectDims(ElementDims, AspectDims));
}

ThxVectorRectF ThxContextDims::ElementToWorldPaint(const ThxVectorRectF& Value) const {
  TLockScope lock(*this);
  if (!FBuffering) return ElementToWorld(Value, FBufferAspect);
  // Express the element rectangle relative to the buffer's own slide.
  const ThxVectorRectF B = ScreenToElement(FBufferSize);
  // Turns a fraction of the zoomed output into a fraction of the buffer. With zoom 1, an output
  // 1000 wide and a buffer 250 wide, kx is 4, so an element of width 0.25 starting at the buffer's
  // left edge fills it.
  const float kx = (FOutputWidth * FZoom) / (FBufferWidth * FBufferZoom);
  const float ky = (FZoom * FOutputHeight) / (FBufferZoom * FBufferHeight);
  const ThxVectorRectF v =
      ThxVectorRectF::Create(TPointF((Value.Left - B.Left) * kx, (Value.Top - B.Top) * ky), Value.Width * kx,
                             Value.Height * ky);
  return ElementToWorld(v, FBufferAspect);
}

ThxVectorRectF ThxContextDims::ElementToWorldPaint(const ThxVectorRectF& ElementDims,
                                                   const ThxContextAspectDims& AspectDims) const {
  TLockScope lock(*this);
  return ElementToWorldPaint(ApplyAspectDims(ElementDims, AspectDims));
}

ThxVectorRectF ThxContextDims::WorldToElement(const ThxVectorRectF& Value,
                                              const ThxContextAspectDims& AspectDims) const {
  TLockScope lock(*this);
  // Must choose the same branch as ElementToWorld for a given aspect, since each branch undoes its
  // counterpart there.
  const double A = FOutputAspect;
  double x, y, w, h;
  if (A >= 1) {
    x = Value.Left + 0.5;
    y = A * (0.5 - Value.Top);
    w = Value.Width;
    h = -A * Value.Height;
  } else {
    x = (Value.Left + 0.5) / A;
    y = 0.5 - Value.Top;
    w = Value.Width / A;
    h = -Value.Height;
  }
  return ThxVectorRectF::Create(
      TPointF(float((x - AspectDims.xOffset) * AspectDims.xFactor), float((y - AspectDims.yOffset) * AspectDims.yFactor)),
      float(w * AspectDims.xFactor), float(h * AspectDims.yFactor));
}

TPointF ThxContextDims::WorldValToElement(const TPointF& Value) const {
  TLockScope lock(*this);
  const double A = FOutputAspect;
  // Converts a distance, so no origin is subtracted. With aspect 2, (0.5, -0.25) becomes (0.5,
  // 0.5).
  if (!(A < 1)) return {Value.X, float(-Value.Y * A)};
  return {float(Value.X / A), -Value.Y};
}

TPointF ThxContextDims::ValToWorldDims(const TPointF& Value) const {
  TLockScope lock(*this);
  // Zoom plays no part here: the value is measured in unzoomed buffer pixels.
  const float Mb = FBufferWidth > FBufferHeight ? FBufferWidth : FBufferHeight;
  return {Value.X / Mb, -Value.Y / Mb};
}

TPointF ThxContextDims::ValToWorld(const TPointF& Value) const {
  TLockScope lock(*this);
  return ValToWorldDims(Value) + kWorldTopLeft;
}

TPointF ThxContextDims::ValToElement(const TPointF& Value, bool ValueZoomed) const {
  TLockScope lock(*this);
  // A zoomed value is in screen pixels, so the zoom is divided out first. At zoom 2 and output
  // width 1000, X = 500 gives 0.25, or 0.5 if it is not zoomed.
  const TPointF p = ValueZoomed ? Value / FZoom : Value;
  return {p.X / FOutputWidth, p.Y / FOutputHeight};
}

TPointF ThxContextDims::MouseValToElement(const TPointF& Value, bool ValueZoomed) const {
  TLockScope lock(*this);
  if (!FBuffering) return ValToElement(Value, ValueZoomed);
  const TPointF p = ValueZoomed ? Value / FZoom : Value;
  // While buffering, mouse values are measured against the effective screen instead of the output.
  // ElementToMouse makes the same choice and must stay in step.
  return {p.X / FScreenWidth, p.Y / FScreenHeight};
}

TPointF ThxContextDims::ElementToValPt(const TPointF& Value, bool ResultZoomed) const {
  TLockScope lock(*this);
  const TPointF p = ResultZoomed ? Value * FZoom : Value;
  return {p.X * FOutputWidth, p.Y * FOutputHeight};
}

ThxVectorRectF ThxContextDims::ElementToVal(const ThxVectorRectF& Value, bool ResultZoomed) const {
  TLockScope lock(*this);
  const TPointF size = ElementToValPt(Value.Size(), ResultZoomed);
  return ThxVectorRectF::Create(ElementToValPt(Value.Location(), ResultZoomed), size.X, size.Y);
}

ThxVectorRectF ThxContextDims::ScreenToElement(const ThxVectorRectF& Value) const {
  TLockScope lock(*this);
  const TPointF size = ValToElement(Value.Size(), true);
  // The camera shifts the position only; the size does not depend on it.
  return ThxVectorRectF::Create(ValToElement(Value.Location(), true) + CameraInElement(), size.X, size.Y);
}

ThxVectorRectF ThxContextDims::ElementToScreenBy(const ThxVectorRectF& Value, float Width, float Height) const {
  // The camera is still in element units and must be removed before scaling. The right and bottom
  // edges are then computed from the scaled left and top.
  const TPointF L = Value.Location() - CameraInElement();
  const float kx = Width * FZoom;
  const float ky = FZoom * Height;
  ThxVectorRectF r = ThxVectorRectF::Create(TPointF(L.X * kx, L.Y * ky));
  r.SetRight(Value.Width * kx + r.Left);
  r.SetBottom(Value.Height * ky + r.Top);
  return r;
}

ThxVectorRectF ThxContextDims::ElementToScreen(const ThxVectorRectF& Value) const {
  TLockScope lock(*this);
  return ElementToScreenBy(Value, FOutputWidth, FOutputHeight);
}

TPointF ThxContextDims::MouseToElement(const TPointF& Value) const {
  TLockScope lock(*this);
  return MouseValToElement(Value, true) + CameraInElement();
}

ThxVectorRectF ThxContextDims::ElementToMouse(const ThxVectorRectF& Value) const {
  TLockScope lock(*this);
  if (!FBuffering) return ElementToScreen(Value);
  return ElementToScreenBy(Value, FScreenWidth, FScreenHeight);
}

// --- buffering -------------------------------------------------------------

ThxContextBufferingInfo ThxContextDims::StartBuffering(const ThxVectorRectF& BufferSize) {
  TLockScope lock(*this);
  // The snapshot has to be complete before the flag changes, because the new layout overwrites
  // several of these values. It includes the buffering state itself, so calls can be nested if
  // they are ended in reverse order.
  ThxContextBufferingInfo info;
  info.Buffering = FBuffering;
  info.BufferSize = FBufferSize;
  info.Zoom = FZoom;
  info.BufferZoom = FBufferZoom;
  info.CenterPos = FCenterPos;
  info.ScrollPos = FScrollPos;
  info.Camera = FCamera;
  info.BufferCamera = FBufferCamera;
  info.ProjMatrix = FProjMatrix;
  info.ViewMatrix = FViewMatrix;
  info.MinMaxDims = FMinMaxDims;
  info.ViewPort = FViewPort;
  info.ViewPortPost = FViewPortPost;
  FBuffering = true;
  FBufferSize = BufferSize;
  OutputSizeChanged();
  return info;
}

void ThxContextDims::EndBuffering(const ThxContextBufferingInfo& BufferingInfo) {
  TLockScope lock(*this);
  FBuffering = BufferingInfo.Buffering;
  FBufferSize = BufferingInfo.BufferSize;
  // Runs after the flag and buffer size are restored, because the derived sizes depend on both,
  // and before the values below, which are taken from the snapshot instead of a new layout.
  UpdateSizes(kReasonSizesOnly);
  FZoom = BufferingInfo.Zoom;
  FBufferZoom = BufferingInfo.BufferZoom;
  FCenterPos = BufferingInfo.CenterPos;
  FScrollPos = BufferingInfo.ScrollPos;
  FCamera = BufferingInfo.Camera;
  FBufferCamera = BufferingInfo.BufferCamera;
  // Going through the setters marks both events, which are raised once the remaining fields are
  // restored as well, unless an outer scope delays them further.
  SetProjMatrix(BufferingInfo.ProjMatrix);
  SetViewMatrix(BufferingInfo.ViewMatrix);
  FMinMaxDims = BufferingInfo.MinMaxDims;
  FViewPort = BufferingInfo.ViewPort;
  FViewPortPost = BufferingInfo.ViewPortPost;
}

// --- class-level helpers ---------------------------------------------------

float ThxContextDims::TriangleASA(float Angle1, float Side1, float Angle2, bool LeftSide) {
  // With Angle1 = 90 the 32-bit radian lies just past pi/2: t1 is a large
  // negative number and the left side comes out as Side1 * tan(Angle2).
  const double t1 = std::tan(double(DegToRadF(Angle1)));
  const double t2 = std::tan(double(DegToRadF(Angle2)));
  // The height meets the base at distance a from the first corner, so h = t1 * a = t2 * (Side1 -
  // a), which is solved for a. Angles of 45 and 45 on a side of 2 give a = 1, h = 1 and a result
  // of about 1.414. LeftSide selects the side that starts at Angle1.
  const double a = Side1 * t2 / (t1 + t2);
  const double h = t1 * a;
  const double other = LeftSide ? a : Side1 - a;
  return static_cast<float>(std::sqrt(other * other + h * h));
}

void ThxContextDims::AbsCords(float& X, float& Y, float& Width, float& Height) {
  if (Width < 0) {
    // The origin moves while the width is still negative, so the rectangle covers the same area: X
    // = 10 with width -4 becomes X = 6 with width 4.
    X += Width;
    Width = std::fabs(Width);
  }
  if (Height < 0) {
    Y += Height;
    Height = std::fabs(Height);
  }
}

bool ThxContextDims::IntersectRect(ThxVectorRectF& Rect, const ThxVectorRectF& R1, const ThxVectorRectF& R2) {
  // An empty R1 means no restriction yet, so R2 is passed on and the answer is true even if R2 is
  // empty. An empty R2 gets no such treatment.
  if (R1.IsEmpty()) {
    Rect = R2;
    return true;
  }
  return ThxVectorRectF::Intersect(Rect, R1, R2);
}

}  // namespace zv
