// Our SVG engine over librsvg and cairo: a parsed document, its intrinsic
// size (percentages taken against a parent rectangle), its view box, and
// render contexts that paint a document, or one element of it, into a view
// port. The bitmap context paints with cairo straight into a bitmap's
// premultiplied BGRA pixels, over what is there.
//
// Documents are parsed from memory without a base location, so external
// references (images, other files) are never resolved.
//
// A document is used by one thread at a time.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "HX.Bitmap.h"
#include "HX.Geometry.h"
#include "HX.Shape.Intf.h"

using RsvgHandle = struct _RsvgHandle;
using cairo_t = struct _cairo;

namespace zv {

class ThxSVGDocument {
 public:
  // Raises Exception with the parser's message for a text it rejects.
  static ThxSVGDocumentPtr Parse(const std::string& Bytes);
  ~ThxSVGDocument();
  ThxSVGDocument(const ThxSVGDocument&) = delete;
  ThxSVGDocument& operator=(const ThxSVGDocument&) = delete;

  // (0, 0, w, h) of the document's width and height in pixels at 96 dots per
  // inch; percentages (and a missing width or height, which is 100%) are
  // taken of the parent's size.
  TRectF IntrinsicBounds(float ParentWidth, float ParentHeight) const;
  bool GetViewBox(TRectF& ViewBox) const;
  // The numbers of the width and height attributes, units not considered
  // (a percentage counts by its number); 0 when absent.
  float WidthNumber() const;
  float HeightNumber() const;
  // Nothing visible is drawn.
  bool IsEmpty() const;
  // Whether the document has an element with this id ("#id").
  bool HasElement(const std::string& Id) const;

  // Paints the whole document (or only the element Id, at its place in the
  // document, when Id is not empty) with the part ViewBox of it shown in
  // Viewport: stretched to fill, or scaled uniformly and centred with
  // MaintainAspect. Nothing is drawn when a side of either is 0 or less.
  void Paint(cairo_t* Cairo, const TRectF& ViewBox, const TRectF& Viewport, bool MaintainAspect,
             const std::string& Id) const;

 private:
  explicit ThxSVGDocument(RsvgHandle* Handle) : FHandle(Handle) {}
  RsvgHandle* FHandle;
};

// Where an SVG document is drawn.
class IhxSVGRenderContext {
 public:
  virtual ~IhxSVGRenderContext() = default;
  // False when the scene cannot begin.
  virtual bool BeginScene() = 0;
  virtual void EndScene() = 0;
  virtual void SetMatrix(const TMatrix& Matrix) = 0;
  virtual void PaintDocument(ThxSVGDocument& Document, const TRectF& ViewBox, const TRectF& Viewport,
                             bool MaintainAspect, const std::string& Id) = 0;
};
using IhxSVGRenderContextPtr = std::shared_ptr<IhxSVGRenderContext>;

// A scene of a context for the life of the object: begun by the
// constructor, ended by the destructor (also after a failure) when it began.
class TSVGScene {
 public:
  explicit TSVGScene(IhxSVGRenderContext& Context) : FContext(Context), FBegun(Context.BeginScene()) {}
  ~TSVGScene() {
    if (FBegun) FContext.EndScene();
  }
  TSVGScene(const TSVGScene&) = delete;
  TSVGScene& operator=(const TSVGScene&) = delete;
  bool Begun() const { return FBegun; }

 private:
  IhxSVGRenderContext& FContext;
  bool FBegun;
};

// Paints into a bitmap (which must outlive the context).
IhxSVGRenderContextPtr CreateSVGBitmapContext(ThxBitmap& Bitmap);

// Premultiplied BGRA rows a pixel context paints into.
struct TSVGPixels {
  void* Bits = nullptr;
  int Width = 0;
  int Height = 0;
  int Pitch = 0;
};
// Paints into the pixels Map hands out for one scene (false: no scene) and
// Unmap takes back at the scene's end; other bitmap kinds use it.
IhxSVGRenderContextPtr CreateSVGPixelContext(std::function<bool(TSVGPixels&)> Map,
                                             std::function<void()> Unmap);

// Base64 as the shape XML stores it: a CR LF after every 76 characters.
// Decoding skips every character outside the alphabet.
std::string EncodeBase64Lines(const std::string& Bytes);
std::string DecodeBase64(const std::string& Text);

}  // namespace zv
