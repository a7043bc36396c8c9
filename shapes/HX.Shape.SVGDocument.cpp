/*
 * Turns SVG bytes into a librsvg handle, answers size questions about it and paints it with cairo
 * into pixels borrowed for one scene. BeginScene of a context maps the pixels and wraps them in a
 * cairo surface, SetMatrix and PaintDocument work on that surface, and EndScene flushes it and
 * gives the pixels back; outside a scene these three do nothing. Parsing and painting free the
 * GError of a failed librsvg call and raise its text as an Exception. The Base64 pair at the end
 * shares one alphabet table.
 */
#include "HX.Shape.SVGDocument.h"

#include <cairo.h>
#include <gio/gio.h>
#include <librsvg/rsvg.h>

#include <algorithm>

#include "HX.SysUtils.h"

namespace zv {

namespace {

// Pixels of a length at 96 dots per inch; Parent for percentages.
double LengthPixels(const RsvgLength& Length, double Parent) {
  // librsvg gives percentages as fractions: 50% arrives as 0.5 and makes 100 of a Parent of 200.
  // Em and ex use fixed factors, since no font size is known here; 72 pt gives 72 * 96 / 72 = 96
  // pixels.
  switch (Length.unit) {
    case RSVG_UNIT_PERCENT:
      return Length.length * Parent;
    case RSVG_UNIT_EM:
      return Length.length * 12;
    case RSVG_UNIT_EX:
      return Length.length * 6;
    case RSVG_UNIT_IN:
      return Length.length * 96;
    case RSVG_UNIT_CM:
      return Length.length * 96 / 2.54;
    case RSVG_UNIT_MM:
      return Length.length * 96 / 25.4;
    case RSVG_UNIT_PT:
      return Length.length * 96 / 72;
    case RSVG_UNIT_PC:
      return Length.length * 96 / 6;
    default:
      return Length.length;
  }
}

struct TDimensions {
  gboolean has_width = false, has_height = false, has_viewbox = false;
  RsvgLength width{}, height{};
  RsvgRectangle viewbox{};
};

TDimensions Dimensions(RsvgHandle* Handle) {
  TDimensions d;
  rsvg_handle_get_intrinsic_dimensions(Handle, &d.has_width, &d.width, &d.has_height, &d.height,
                                       &d.has_viewbox, &d.viewbox);
  return d;
}

float Number(gboolean Has, const RsvgLength& Length) {
  if (!Has) return 0;
  // Turns the fraction back into the written number: 0.5 becomes 50 for "50%".
  return static_cast<float>(Length.unit == RSVG_UNIT_PERCENT ? Length.length * 100 : Length.length);
}

// Paints with cairo into pixels handed out for one scene.
class ThxSVGPixelContext : public IhxSVGRenderContext {
 public:
  ThxSVGPixelContext(std::function<bool(TSVGPixels&)> Map, std::function<void()> Unmap)
      : FMap(std::move(Map)), FUnmap(std::move(Unmap)) {}
  // A scene left open is closed here, so that mapped pixels go back to their owner.
  ~ThxSVGPixelContext() override {
    if (FCairo) EndScene();
  }

  bool BeginScene() override {
    // Scenes do not nest: a second call keeps the running scene, and the first EndScene closes it.
    if (FCairo) return true;
    TSVGPixels pixels;
    if (!FMap(pixels)) return false;
    FSurface =
        cairo_image_surface_create_for_data(static_cast<unsigned char*>(pixels.Bits), CAIRO_FORMAT_ARGB32,
                                            pixels.Width, pixels.Height, pixels.Pitch);
    FCairo = cairo_create(FSurface);
    return true;
  }

  void EndScene() override {
    // The context goes before the surface it draws on, and the surface is flushed and released
    // before FUnmap, because it writes straight into the mapped pixels.
    if (!FCairo) return;
    cairo_destroy(FCairo);
    cairo_surface_flush(FSurface);
    cairo_surface_destroy(FSurface);
    FCairo = nullptr;
    FSurface = nullptr;
    FUnmap();
  }

  void SetMatrix(const TMatrix& M) override {
    if (!FCairo) return;
    cairo_matrix_t m;
    // Both sides keep the translation last: row 2 of TMatrix becomes cairo's x0 and y0. The matrix
    // replaces the current one and is not multiplied onto it.
    cairo_matrix_init(&m, M.m[0][0], M.m[0][1], M.m[1][0], M.m[1][1], M.m[2][0], M.m[2][1]);
    cairo_set_matrix(FCairo, &m);
  }

  void PaintDocument(ThxSVGDocument& Document, const TRectF& ViewBox, const TRectF& Viewport,
                     bool MaintainAspect, const std::string& Id) override {
    if (FCairo) Document.Paint(FCairo, ViewBox, Viewport, MaintainAspect, Id);
  }

 private:
  std::function<bool(TSVGPixels&)> FMap;
  std::function<void()> FUnmap;
  cairo_surface_t* FSurface = nullptr;
  cairo_t* FCairo = nullptr;
};

// A character's position is its 6-bit value. Lookups stop at 64, which keeps the terminating zero
// out of the search.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

ThxSVGDocumentPtr ThxSVGDocument::Parse(const std::string& Bytes) {
  // The stream only borrows the bytes (no destroy function is given); that suffices because the
  // synchronous read below ends before Bytes can go away.
  GInputStream* stream =
      g_memory_input_stream_new_from_data(Bytes.data(), static_cast<gssize>(Bytes.size()), nullptr);
  GError* error = nullptr;
  RsvgHandle* handle =
      rsvg_handle_new_from_stream_sync(stream, nullptr, RSVG_HANDLE_FLAGS_NONE, nullptr, &error);
  g_object_unref(stream);
  if (!handle) {
    std::string message = error && error->message ? error->message : "SVG parse error";
    if (error) g_error_free(error);
    throw Exception(message);
  }
  // The same 96 dots per inch as LengthPixels, so that physical units are drawn at the size
  // IntrinsicBounds reports.
  rsvg_handle_set_dpi(handle, 96);
  return ThxSVGDocumentPtr(new ThxSVGDocument(handle));
}

ThxSVGDocument::~ThxSVGDocument() { g_object_unref(FHandle); }

TRectF ThxSVGDocument::IntrinsicBounds(float ParentWidth, float ParentHeight) const {
  const TDimensions d = Dimensions(FHandle);
  const double w = d.has_width ? LengthPixels(d.width, ParentWidth) : ParentWidth;
  const double h = d.has_height ? LengthPixels(d.height, ParentHeight) : ParentHeight;
  return TRectF(0, 0, static_cast<float>(w), static_cast<float>(h));
}

bool ThxSVGDocument::GetViewBox(TRectF& ViewBox) const {
  const TDimensions d = Dimensions(FHandle);
  if (!d.has_viewbox) return false;
  // librsvg gives position and size, TRectF holds edges: x 10 with width 30 becomes Left 10, Right
  // 40. ViewBox stays untouched when there is none.
  ViewBox = TRectF(static_cast<float>(d.viewbox.x), static_cast<float>(d.viewbox.y),
                   static_cast<float>(d.viewbox.x + d.viewbox.width),
                   static_cast<float>(d.viewbox.y + d.viewbox.height));
  return true;
}

float ThxSVGDocument::WidthNumber() const {
  const TDimensions d = Dimensions(FHandle);
  return Number(d.has_width, d.width);
}

float ThxSVGDocument::HeightNumber() const {
  const TDimensions d = Dimensions(FHandle);
  return Number(d.has_height, d.height);
}

bool ThxSVGDocument::IsEmpty() const {
  // Measures the ink of the whole document in a trial view port of 300 by 300. A document that
  // cannot be measured counts as empty.
  const RsvgRectangle viewport{0, 0, 300, 300};
  RsvgRectangle ink{}, logical{};
  GError* error = nullptr;
  if (!rsvg_handle_get_geometry_for_layer(FHandle, nullptr, &viewport, &ink, &logical, &error)) {
    if (error) g_error_free(error);
    return true;
  }
  return ink.width <= 0 || ink.height <= 0;
}

bool ThxSVGDocument::HasElement(const std::string& Id) const {
  return rsvg_handle_has_sub(FHandle, Id.c_str());
}

void ThxSVGDocument::Paint(cairo_t* Cairo, const TRectF& ViewBox, const TRectF& Viewport, bool MaintainAspect,
                           const std::string& Id) const {
  const double vw = ViewBox.Width(), vh = ViewBox.Height();
  const double pw = Viewport.Width(), ph = Viewport.Height();
  if (vw <= 0 || vh <= 0 || pw <= 0 || ph <= 0) return;
  double sx = pw / vw, sy = ph / vh, dx = Viewport.Left, dy = Viewport.Top;
  if (MaintainAspect) {
    // The smaller scale wins and the rest is split evenly: a 100 x 50 view box in a 200 x 200 view
    // port has scales 2 and 4, takes 2, and moves down by (200 - 100) / 2 = 50.
    sx = sy = std::min(sx, sy);
    dx += (pw - vw * sx) / 2;
    dy += (ph - vh * sy) / 2;
  }
  cairo_save(Cairo);
  cairo_translate(Cairo, dx, dy);
  cairo_scale(Cairo, sx, sy);
  // The document's own view box maps one to one onto a view port of its
  // size; the stretch is all in the cairo scale.
  const RsvgRectangle viewport{0, 0, vw, vh};
  GError* error = nullptr;
  gboolean ok;
  if (Id.empty()) {
    ok = rsvg_handle_render_document(FHandle, Cairo, &viewport, &error);
  } else {
    ok = rsvg_handle_render_layer(FHandle, Cairo, Id.c_str(), &viewport, &error);
  }
  // Restored before the error is raised, so that the caller gets its cairo state back in either
  // case.
  cairo_restore(Cairo);
  if (!ok) {
    std::string message = error && error->message ? error->message : "SVG render error";
    if (error) g_error_free(error);
    throw Exception(message);
  }
}

IhxSVGRenderContextPtr CreateSVGBitmapContext(ThxBitmap& Bitmap) {
  // Shared by both lambdas: Unmap needs the very record that Map filled, and it must live as long
  // as the context.
  auto data = std::make_shared<TBitmapData>();
  return CreateSVGPixelContext(
      [&Bitmap, data](TSVGPixels& pixels) {
        if (!Bitmap.Canvas().BeginScene()) return false;
        if (!Bitmap.Map(TMapAccess::ReadWrite, *data)) {
          // The context calls Unmap only after a successful Map, so the canvas scene opened above
          // has to be closed here.
          Bitmap.Canvas().EndScene();
          return false;
        }
        pixels = {data->Data, data->Width, data->Height, data->Pitch};
        return true;
      },
      [&Bitmap, data] {
        Bitmap.Unmap(*data);
        Bitmap.Canvas().EndScene();
      });
}

IhxSVGRenderContextPtr CreateSVGPixelContext(std::function<bool(TSVGPixels&)> Map,
                                             std::function<void()> Unmap) {
  return std::make_shared<ThxSVGPixelContext>(std::move(Map), std::move(Unmap));
}

std::string EncodeBase64Lines(const std::string& Bytes) {
  std::string out;
  size_t line = 0;
  auto put = [&](char c) {
    // The break is written only when a 77th character comes, so the text never ends with one.
    if (line == 76) {
      out += "\r\n";
      line = 0;
    }
    out += c;
    ++line;
  };
  size_t i = 0;
  for (; i + 2 < Bytes.size(); i += 3) {
    // Three bytes form 24 bits, read as four 6-bit values: "Man" gives 19, 22, 5, 46, hence
    // "TWFu". The uint8_t casts stop bytes above 127 from spreading their sign bit.
    const uint32_t v =
        uint32_t(uint8_t(Bytes[i])) << 16 | uint32_t(uint8_t(Bytes[i + 1])) << 8 | uint8_t(Bytes[i + 2]);
    put(kAlphabet[v >> 18]);
    put(kAlphabet[(v >> 12) & 63]);
    put(kAlphabet[(v >> 6) & 63]);
    put(kAlphabet[v & 63]);
  }
  if (i < Bytes.size()) {
    // One or two bytes are left over, and padding fills the group to four: "M" gives "TQ==", "Ma"
    // gives "TWE=".
    uint32_t v = uint32_t(uint8_t(Bytes[i])) << 16;
    if (i + 1 < Bytes.size()) v |= uint32_t(uint8_t(Bytes[i + 1])) << 8;
    put(kAlphabet[v >> 18]);
    put(kAlphabet[(v >> 12) & 63]);
    put(i + 1 < Bytes.size() ? kAlphabet[(v >> 6) & 63] : '=');
    put('=');
  }
  return out;
}

std::string DecodeBase64(const std::string& Text) {
  std::string out;
  uint32_t buffer = 0;
  int bits = 0;
  for (char c : Text) {
    if (c == '=') break;
    const char* at = std::find(kAlphabet, kAlphabet + 64, c);
    if (at == kAlphabet + 64) continue;
    // Old bits fall off the top of the unsigned buffer, which does no harm: fewer than 8 are
    // pending between characters. "TQ" brings 12 bits; 8 make "M" and the last 4 are dropped.
    buffer = buffer << 6 | static_cast<uint32_t>(at - kAlphabet);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((buffer >> bits) & 0xFF);
    }
  }
  return out;
}

}  // namespace zv
