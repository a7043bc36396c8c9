/*
 * Turns SVG text into pixels and parses it only on demand. Loading, Assign, SetSVG and a changed
 * root id merely store their data and set FNeedsParsing; the size properties and renders go
 * through ParseIfNeeded first and then cope with a missing document. RenderToBitmap draws into a
 * bitmap, and its overload for surfaces renders to such a bitmap and copies the rows.
 */
#include "HX.SVGImage.h"

#include <cmath>

#include "HX.SysUtils.h"

namespace zv {

void ThxSVGImage::LoadFromFile(const std::string& FileName) {
  TFileStream stream(FileName, fmOpenRead);
  LoadFromStream(stream);
}

void ThxSVGImage::LoadFromStream(TStream& Stream) {
  std::string text;
  char buffer[65536];
  for (int64_t n; (n = Stream.Read(buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  std::vector<std::string> lines;
  size_t start = 0;
  // A final line break adds no empty line: "a\r\nb\n" gives "a" and "b". The carriage returns are
  // lost, so SaveToStream writes bare line feeds.
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  SetSVG(lines);
}

void ThxSVGImage::SaveToStream(TStream& Stream) {
  for (const std::string& line : FSVG) {
    Stream.WriteBuffer(line.data(), static_cast<int64_t>(line.size()));
    Stream.WriteBuffer("\n", 1);
  }
}

void ThxSVGImage::Assign(const ThxSVGImage& Source) {
  FSVG = Source.FSVG;
  FRootID = Source.FRootID;
  FNeedsParsing = true;
}

void ThxSVGImage::SetSVG(const std::vector<std::string>& Lines) {
  FSVG = Lines;
  FNeedsParsing = true;
}

void ThxSVGImage::SetRootID(const std::string& Value) {
  if (Value == FRootID) return;
  FRootID = Value;
  FNeedsParsing = true;
}

void ThxSVGImage::ParseIfNeeded() {
  if (!FNeedsParsing) return;
  FNeedsParsing = false;
  // Dropped first, so that a rejected text does not leave the previous picture in place.
  FSVGRoot.reset();
  std::string text;
  for (const std::string& line : FSVG) text += line + "\n";
  try {
    FSVGRoot = ThxSVGDocument::Parse(text);
  } catch (const Exception&) {
    // a broken text leaves an empty picture
  }
}

TRectF ThxSVGImage::ViewBox() {
  ParseIfNeeded();
  if (!FSVGRoot) return TRectF();
  TRectF box;
  if (FSVGRoot->GetViewBox(box)) return box;
  return TRectF(0, 0, FSVGRoot->WidthNumber(), FSVGRoot->HeightNumber());
}

float ThxSVGImage::Width() {
  const TRectF box = ViewBox();
  // Each edge is rounded by itself: a box from 0.4 to 10.6 is 11 wide, though its length of 10.2
  // would round to 10.
  return static_cast<float>(Round(box.Right) - Round(box.Left));
}

float ThxSVGImage::Height() {
  const TRectF box = ViewBox();
  return static_cast<float>(Round(box.Bottom) - Round(box.Top));
}

float ThxSVGImage::AspectRatio() {
  ParseIfNeeded();
  if (!FSVGRoot || FSVGRoot->HeightNumber() == 0) return 0;
  return FSVGRoot->WidthNumber() / FSVGRoot->HeightNumber();
}

bool ThxSVGImage::Empty() {
  ParseIfNeeded();
  return !FSVGRoot || FSVGRoot->IsEmpty();
}

std::string ThxSVGImage::ElementIRI() const {
  if (FRootID.empty()) return "";
  // Both "pic.svg#icon" and "icon" give "#icon"; "pic.svg#" names no element and so stands for the
  // whole document.
  const size_t hash = FRootID.find('#');
  const std::string fragment = hash == std::string::npos ? FRootID : FRootID.substr(hash + 1);
  return fragment.empty() ? "" : "#" + fragment;
}

void ThxSVGImage::RenderToBitmap(ThxBitmap& Bitmap, int Width, int Height, bool MaintainAspect) {
  ParseIfNeeded();
  Bitmap.SetSize(Width, Height);
  if (Bitmap.IsEmpty()) return;
  // Cleared before the document is checked, so that a broken text gives a transparent bitmap and
  // not old pixels.
  Bitmap.ClearColor(0);
  if (!FSVGRoot) return;
  TRectF box;
  if (!FSVGRoot->GetViewBox(box))
    box = FSVGRoot->IntrinsicBounds(static_cast<float>(Width), static_cast<float>(Height));
  IhxSVGRenderContextPtr context = CreateSVGBitmapContext(Bitmap);
  // Declared after the context, so it is destroyed first and the scene ends while the context
  // still exists.
  TSVGScene scene(*context);
  if (!scene.Begun()) return;
  context->PaintDocument(*FSVGRoot, box, TRectF(0, 0, static_cast<float>(Width), static_cast<float>(Height)),
                         MaintainAspect, ElementIRI());
}

void ThxSVGImage::RenderToBitmap(TBitmapSurface& Bitmap, int Width, int Height, bool MaintainAspect) {
  ThxBitmap picture;
  RenderToBitmap(picture, Width, Height, MaintainAspect);
  Bitmap.SetSize(Width, Height);
  TBitmapData data;
  if (!picture.Map(TMapAccess::Read, data)) return;
  // Mapped rows lie Pitch bytes apart, which can be more than the 4 * Width bytes of pixels, so
  // they are copied one by one.
  for (int y = 0; y < Height; ++y)
    std::copy_n(static_cast<const uint8_t*>(data.Data) + static_cast<ptrdiff_t>(y) * data.Pitch, 4 * Width,
                Bitmap.Scanline(y));
  picture.Unmap(data);
}

}  // namespace zv
