// zvprobe-shapes: the transformer's corners, handles, cursors and hit tests,
// DrawingML arcs as cubic curves, and the painted selection handles.
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "HX.Bitmap.h"
#include "HX.Shape.DrawingML.Shape.h"
#include "HX.Shape.DrawingML.Utils.h"
#include "HX.Shape.FMX.Canvas.h"
#include "HX.Shape.FMX.HandleRender.h"
#include "HX.Shape.FMX.Utils.h"
#include "HX.Shape.Transformer.h"
#include "HX.Shape.XMLNS.h"
#include "HX.SysUtils.h"
#include "zvprobe.h"

namespace {

using zv::probe::Args;

std::string Text(float value) { return zv::FormatSingle(value); }
std::string Text(const zv::TPointF& p) { return Text(p.X) + " " + Text(p.Y); }

float Number(const std::string& text, const char* what) { return zv::probe::ToFloat(text, what); }
// The commands take angles in degrees, while the rotation setter and PathArcTo are handed radians.
// 90 becomes about 1.5708.
float Radians(float degrees) { return degrees * std::numbers::pi_v<float> / 180; }

// The enumerator's integer value is the index, so the order of the names has to follow the
// declaration of ThxHandleAction. The table covers values 0 to 10, and an enumerator added or
// moved there needs the same change here.
const char* ActionName(zv::ThxHandleAction action) {
  static const char* const kNames[] = {"rotation", "border_move", "fill_move", "top_left", "top", "top_right",
                                       "left",     "right",       "bottom_left", "bottom", "bottom_right"};
  return kNames[static_cast<int>(action)];
}

// "X,Y" as a device point.
zv::TPointF ParsePoint(const std::string& text) {
  // Splits at the first comma, so "12.5,40" gives X 12.5 and Y 40. Text after a second comma stays
  // in the Y part and is left to the number parser.
  const size_t comma = text.find(',');
  if (comma == std::string::npos) throw zv::probe::Error("bad point (X,Y expected): " + text);
  return {Number(text.substr(0, comma), "point X"), Number(text.substr(comma + 1), "point Y")};
}

// A plain W x H DrawingML shape on a transformer at Origin.
zv::IhxShapeTransformerPtr PlaceShape(float w, float h, const zv::TPointF& origin, float zoom, float rotation_degrees) {
  // Written as a negated comparison so that NaN is refused along with zero and negative sizes; w
  // <= 0 would let NaN through.
  if (!(w > 0) || !(h > 0)) throw zv::probe::Error("W and H must be above 0");
  if (!(zoom > 0)) throw zv::probe::Error("ZOOM must be above 0");
  zv::IhxShapePtr shape = zv::CreateEmptyDrawingMLShape();
  shape->SetDesignedSize({w, h});
  zv::IhxShapeTransformerPtr transformer = zv::CreateShapeTransformer(false, nullptr, nullptr, nullptr);
  // Size and rotation are both in place before InitShape binds the shape, so the transformer takes
  // on the shape with its final geometry.
  transformer->SetRotationNoNotify(Radians(rotation_degrees));
  transformer->InitShape(shape, origin, zoom);
  return transformer;
}

int Transform(const Args& args) {
  zv::probe::NeedArgs(args, 6, "transform W H X Y ZOOM ROTATION_DEGREES [X,Y...]");
  zv::IhxShapeTransformerPtr transformer =
      PlaceShape(Number(args[0], "W"), Number(args[1], "H"), {Number(args[2], "X"), Number(args[3], "Y")},
                 Number(args[4], "ZOOM"), Number(args[5], "ROTATION"));
  // The call fills the corners in the order top left, top right, bottom left, bottom right,
  // whereas the output goes round the outline and so prints bottom right before bottom left.
  zv::TPointF tl, tr, bl, br;
  transformer->GetDeviceCorners(tl, tr, bl, br);
  std::printf("corner_top_left: %s\ncorner_top_right: %s\ncorner_bottom_right: %s\ncorner_bottom_left: %s\n",
              Text(tl).c_str(), Text(tr).c_str(), Text(br).c_str(), Text(bl).c_str());
  // The outer handles are reached through the concrete class. A cast to a reference throws
  // std::bad_cast on a mismatch instead of giving null, and the shared pointer above keeps the
  // object alive while the reference is used.
  auto& outer = dynamic_cast<zv::ThxShapeTransformer&>(*transformer);
  auto print_handle = [&](const zv::IhxShapeAdjustmentHandlePtr& handle) {
    auto& h = dynamic_cast<zv::ThxOuterHandle&>(*handle);
    std::printf("handle_%s: %s cursor %d\n", ActionName(h.Action()), Text(h.GetDevicePoint()).c_str(), h.Cursor());
  };
  print_handle(outer.RotationAdjustHandle());
  print_handle(outer.BorderHandle());
  zv::IhxShapeAdjustmentHandlesPtr sizing = outer.BoundsAdjustHandles();
  for (int i = 0; i < sizing->HandleCount(); ++i) print_handle(sizing->GetHandle(i));
  // The fill handle stands where the border handle does; it is found by the fill test.
  for (size_t i = 6; i < args.size(); ++i) {
    const zv::TPointF p = ParsePoint(args[i]);
    // A null result means that no handle was hit at the point and is printed as "none". It is
    // tested before the cast below, which dereferences the pointer.
    zv::IhxShapeAdjustmentHandlePtr hit = transformer->GetHandleAtXY(p.X, p.Y);
    const char* name = hit ? ActionName(dynamic_cast<zv::ThxOuterHandle&>(*hit).Action()) : "none";
    std::printf("hit %s: %s\n", args[i].c_str(), name);
  }
  return 0;
}

// The path stands on an ellipse around (200, 200) at the start angle and
// the DrawingML arc is appended there.
int Arc(const Args& args) {
  zv::probe::NeedArgs(args, 1, "arc SWING_DEGREES [WR HR START_DEGREES]");
  const float swing = Radians(Number(args[0], "SWING"));
  // One radius gives a circle, because HR falls back to WR. With no radii the circle has radius
  // 100 and starts at angle 0, the point (300, 200).
  const float wr = args.size() > 1 ? Number(args[1], "WR") : 100;
  const float hr = args.size() > 2 ? Number(args[2], "HR") : wr;
  const float start = args.size() > 3 ? Radians(Number(args[3], "START")) : 0;
  zv::TPathData path;
  // A DrawingML angle gives the direction of the ray from the centre, not the parameter of the
  // ellipse, so it is converted first. With WR 100, HR 50 and START 45 degrees, t is about 63.4
  // degrees and the point is about (244.7, 244.7), which lies on the 45 degree ray. Using the
  // start angle directly would be right only for a circle or on the axes.
  const float t = std::atan2(wr * std::sin(start), hr * std::cos(start));
  path.MoveTo({200 + wr * std::cos(t), 200 + hr * std::sin(t)});
  zv::PathArcTo(path, wr, hr, start, swing);
  int curves = 0;
  for (const zv::TPathPoint& p : path.PointList())
    if (p.Kind == zv::TPathPointKind::CurveTo) ++curves;
  // A cubic is stored as three CurveTo points, two controls and the end point, so six such points
  // make two curves.
  std::printf("cubics: %d\n", curves / 3);
  std::printf("end: %s\n", Text(path.LastPoint()).c_str());
  pugi::xml_document document;
  pugi::xml_node path_list = document.append_child("a:pathLst");
  // The prefix is declared on the wrapper element, so the path written below it uses a bound
  // namespace.
  path_list.append_attribute("xmlns:a").set_value(zv::kDrawingMLNamespace);
  zv::WritePathToDrawingML(path, zv::AddDrawingMLChild(path_list, "path"));
  std::printf("drawingml:\n%s", zv::WriteXMLDocument(document).c_str());
  return 0;
}

int Handles(const Args& args) {
  zv::probe::NeedArgs(args, 5, "handles W H ZOOM ROTATION_DEGREES OUT.png");
  const float w = Number(args[0], "W"), h = Number(args[1], "H"), zoom = Number(args[2], "ZOOM");
  const float rotation = Number(args[3], "ROTATION");
  // Measure first, then place the shape so that everything painted fits
  // with a margin; whole-pixel origins keep the half-pixel rule visible.
  constexpr float kMargin = 4;
  zv::IhxShapeTransformerPtr transformer = PlaceShape(w, h, {0, 0}, zoom, rotation);
  // A null canvas together with the true flag makes these two calls measure only. They share one
  // rectangle, which has to hold both the border and the handles before the origin and picture
  // size are derived from it.
  zv::TRectF bounds;
  zv::PaintTransformerBorder(nullptr, transformer, true, bounds);
  zv::PaintTransformerHandles(nullptr, transformer, true, bounds);
  // With bounds.Left at -7.5 the origin is ceil(11.5) = 12, which puts the left edge at 4.5.
  // Rounding up keeps at least the full margin at the left and top, and takes less than a pixel
  // from the margin opposite.
  const zv::TPointF origin{static_cast<float>(std::ceil(kMargin - bounds.Left)),
                           static_cast<float>(std::ceil(kMargin - bounds.Top))};
  transformer = PlaceShape(w, h, origin, zoom, rotation);
  const int width = static_cast<int>(std::ceil(bounds.Width() + 2 * kMargin));
  const int height = static_cast<int>(std::ceil(bounds.Height() + 2 * kMargin));
  // Checked before SetSize, so an oversized request fails without allocating the bitmap.
  if (width > 8192 || height > 8192) throw zv::probe::Error("picture too large");
  zv::ThxBitmap bitmap;
  bitmap.SetSize(width, height);
  // Kept apart from the measured bounds, which belong to a shape at (0, 0). This one is filled by
  // the real painting and is printed in picture coordinates.
  zv::TRectF painted;
  {
    // The inner scope destroys the canvas before the bitmap is saved, so the file is written after
    // the canvas has finished with it.
    zv::ThxFMXCanvas canvas(bitmap);
    canvas.Clear(0xFFFFFFFF);
    zv::PaintTransformerBorder(&canvas, transformer, false, painted);
    zv::PaintTransformerHandles(&canvas, transformer, false, painted);
  }
  bitmap.SaveToFile(args[4]);
  std::printf("size: %d %d\norigin: %s\nbounds: %s %s %s %s\n", width, height, Text(origin).c_str(),
              Text(painted.Left).c_str(), Text(painted.Top).c_str(), Text(painted.Right).c_str(),
              Text(painted.Bottom).c_str());
  return 0;
}

// The usage text here is a second copy of the one given to NeedArgs in the handler, so a change of
// arguments has to be made in both places.
ZV_PROBE_COMMAND("transform", "W H X Y ZOOM ROTATION_DEGREES [X,Y...]  corners, handles, cursors and hit tests",
                 Transform);
ZV_PROBE_COMMAND("arc", "SWING_DEGREES [WR HR START_DEGREES]  a DrawingML arc as cubic curves, written back", Arc);
ZV_PROBE_COMMAND("handles", "W H ZOOM ROTATION_DEGREES OUT.png  paint the selection border and handles", Handles);

}  // namespace
