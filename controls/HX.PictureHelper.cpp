/*
 * Turns a picture property into a bitmap of the requested size in two steps: ResolveSize settles
 * the output size, then RenderToCache draws the picture at that size. Both look the picture up
 * afresh and prefer an SVG, then a shape, then a bitmap. A cache is matched by size alone, so
 * every change of content must pass through Changed, which drops the helper's own caches before
 * reporting. The embedded image, the collection link and the picture map are wired to that same
 * path.
 */
#include "HX.PictureHelper.h"

#include <algorithm>

#include "HX.BitmapUtils.h"
#include "HX.Colors.h"
#include "HX.SVGImage.h"
#include "HX.Shape.BitmapFactory.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"

namespace zv {

namespace {

// The picture's own size in pixels and whether it is an SVG.
struct TNaturalSize {
  double Width = 0;
  double Height = 0;
  bool IsSVG = false;
};

// Takes the first source present, in the order of the parameters, and answers false when there is
// none, so callers may pass null for the kinds they ruled out.
bool NaturalSizeOf(ThxSVGImage* SVG, const IhxShapePtr& Shape, ThxBitmap* Bitmap, TNaturalSize& Size) {
  if (SVG) {
    Size = {SVG->Width(), SVG->Height(), true};
  } else if (Shape) {
    Size = {double(Round(Shape->GetWidth())), double(Round(Shape->GetHeight())), false};
  } else if (Bitmap) {
    Size = {double(Bitmap->Width()), double(Bitmap->Height()), false};
  } else {
    return false;
  }
  // A side of 0 (an SVG view box under half a pixel) has no shape to scale.
  return Size.Width > 0 && Size.Height > 0;
}

void RenderShapeInto(const IhxShapePtr& Shape, ThxBitmap& Bitmap, int W, int H) {
  Bitmap.SetSize(W, H);
  Bitmap.ClearColor(0);
  // A derived side can round to 0: a shape of 1000 x 1 asked for width 100 gets height 0. Such a
  // bitmap is sized but not drawn into.
  if (W > 0 && H > 0) ThxShapeBitmapFactory::RenderShapeFit(Shape, Bitmap, true);
}

// Margins of one axis that together exceed the room shrink in proportion.
void FitMargins(int& A, int& B, int Room) {
  A = std::max(A, 0);
  B = std::max(B, 0);
  // Summed and multiplied in 64 bits so large margins cannot overflow. With A = 30, B = 10 and
  // Room = 20 the sum is 40, giving 15 and 5; the division truncates, so the two never exceed
  // Room.
  const int64_t sum = int64_t(A) + B;
  if (sum <= Room) return;
  A = static_cast<int>(int64_t(A) * Room / sum);
  B = static_cast<int>(int64_t(B) * Room / sum);
}

// A view into the same pixels, not a copy: the start address moves to (X, Y) and the pitch stays
// that of the whole bitmap. The caller keeps the block inside the mapped data.
ThxBitmapData SubBlock(const ThxBitmapData& Data, int X, int Y, int W, int H) {
  return ThxBitmapData(Data.LineAddress(Y) + intptr_t(X) * Data.BytesPerPixel, Data.Pitch, W, H,
                       Data.PixelFormat());
}

}  // namespace

// ---------------------------------------------------------------------------
// Life and changes

ThxPictureHelper::ThxPictureHelper()
    : FImage(std::make_unique<ThxImageCollectionImage>()),
      FImageCollectionChangeLink(std::make_unique<ThxImageCollectionChangeLink>()),
      FPictureMap(std::make_unique<ThxPictureMap>()) {
  FImageCollectionChangeLink->OnChange = [this](void*) { ChildChanged(); };
  FPictureMap->OnChange = [this](ThxPersistent*) { ChildChanged(); };
  FImage->OnChanged = [this](void*) { ChildChanged(); };
}

ThxPictureHelper::~ThxPictureHelper() {
  FImage.reset();
  FImageCollectionChangeLink.reset();
  ClearCache();
  FPictureMap.reset();
}

// The caches go even while updates are held back, because only the report is deferred; a drawing
// made inside an update therefore shows the new state.
void ThxPictureHelper::Changed() {
  ClearCache();
  ThxPersistent::Changed();
}

void ThxPictureHelper::ClearCache() {
  FBitmapCacheVCL.reset();
  FBitmapCache.reset();
}

// The link leaves the list before the name changes and is registered again under the new one.
// There is no early return for an equal name, because SetImageName relies on this call to drop the
// caches and report.
void ThxPictureHelper::SetImageCollectionName(const std::u16string& V) {
  ThxImageCollectionList* list = ImageCollectionList();
  if (list) list->UnRegisterChanges(FImageCollectionChangeLink.get());
  FImageCollectionName = V;
  if (list) list->RegisterChanges(V, FImageCollectionChangeLink.get());
  Changed();
}

void ThxPictureHelper::SetImageName(const std::u16string& V) {
  if (FImageName == V) return;
  FImageName = V;
  SetImageCollectionName(FImageCollectionName);
}

void ThxPictureHelper::SetSVGCutFlag(ThxSvgCutFlag V) { SetAndChange(FSVGCutFlag, V); }

// The destination's collection name is emptied first, so the new image name is not looked up in
// its old collection while the other values are copied; the real collection name comes last. Each
// setter reports on its own unless the caller holds an update open on the destination, as
// ThxPictureSet does.
void ThxPictureHelper::AssignTo(ThxPersistent& Dest) const {
  auto* dest = dynamic_cast<ThxPictureHelper*>(&Dest);
  if (!dest) {
    ThxPersistent::AssignTo(Dest);
    return;
  }
  dest->SetImage(*FImage);
  dest->SetImageCollectionName(u"");
  dest->SetImageName(FImageName);
  dest->SetPictureMap(*FPictureMap);
  dest->SetSVGCutFlag(FSVGCutFlag);
  dest->SetImageCollectionName(FImageCollectionName);
}

// ---------------------------------------------------------------------------
// Resolving the picture

namespace {

// Without an image name nothing is looked up, whereas an empty collection name is still passed to
// the list. The result is not stored, so a replaced collection is picked up at the next call.
ThxImageCollection* NamedCollection(const std::u16string& CollectionName, const std::u16string& ImageName) {
  if (ImageName.empty()) return nullptr;
  ThxImageCollectionList* list = ImageCollectionList();
  return list ? list->FindImageCollection(CollectionName) : nullptr;
}

}  // namespace

// The fallback to the named image is decided for this one kind of content, and GetBitmap and
// GetShape do the same for theirs.
ThxSVGImage* ThxPictureHelper::GetSVGImage() const {
  if (ThxSVGImage* svg = FImage->GetSVG()) return svg;
  ThxImageCollection* collection = NamedCollection(FImageCollectionName, FImageName);
  return collection ? collection->GetSVG(FImageName) : nullptr;
}

ThxBitmap* ThxPictureHelper::GetBitmap() const {
  if (ThxBitmap* bitmap = FImage->GetBitmap()) return bitmap;
  ThxImageCollection* collection = NamedCollection(FImageCollectionName, FImageName);
  return collection ? collection->GetBitmap(FImageName) : nullptr;
}

IhxShapePtr ThxPictureHelper::GetShape() const {
  if (IhxShapePtr shape = FImage->GetShape()) return shape;
  ThxImageCollection* collection = NamedCollection(FImageCollectionName, FImageName);
  return collection ? collection->GetShape(FImageName) : nullptr;
}

int ThxPictureHelper::GetWidth() const {
  if (ThxSVGImage* svg = GetSVGImage()) return static_cast<int>(Round(svg->Width()));
  if (IhxShapePtr shape = GetShape()) return static_cast<int>(Round(shape->GetWidth()));
  if (ThxBitmap* bitmap = GetBitmap()) return bitmap->Width();
  return 0;
}

int ThxPictureHelper::GetHeight() const {
  if (ThxSVGImage* svg = GetSVGImage()) return static_cast<int>(Round(svg->Height()));
  if (IhxShapePtr shape = GetShape()) return static_cast<int>(Round(shape->GetHeight()));
  if (ThxBitmap* bitmap = GetBitmap()) return bitmap->Height();
  return 0;
}

// Tells only that some content exists; ResolveSize can still refuse it when a natural side is 0.
bool ThxPictureHelper::GetValid() const { return GetSVGImage() || GetBitmap() || GetShape(); }

// ---------------------------------------------------------------------------
// Size negotiation and rendering

bool ThxPictureHelper::ResolveSize(int aWidth, int aHeight, int& OutWidth, int& OutHeight) const {
  // At most one of the three ends up non-null, which fixes the kind of picture for the rest of the
  // method.
  ThxSVGImage* svg = GetSVGImage();
  IhxShapePtr shape = svg ? nullptr : GetShape();
  ThxBitmap* bitmap = svg || shape ? nullptr : GetBitmap();
  TNaturalSize natural;
  if (!NaturalSizeOf(svg, shape, bitmap, natural)) return false;

  if (aWidth == 0 && aHeight == 0) {
    OutWidth = static_cast<int>(Round(natural.Width));
    OutHeight = static_cast<int>(Round(natural.Height));
  } else if (aWidth == 0) {
    // The missing side follows the natural proportions: a 200 x 100 picture asked for (0, 50)
    // becomes 200 / 100 * 50 = 100 wide and 50 high.
    OutWidth = static_cast<int>(Round(natural.Width / natural.Height * aHeight));
    OutHeight = aHeight;
  } else if (aHeight == 0) {
    OutWidth = aWidth;
    OutHeight = static_cast<int>(Round(natural.Height / natural.Width * aWidth));
  } else if (natural.IsSVG && FSVGCutFlag == scfNone) {
    // An uncut SVG keeps its proportions within the requested box, so the result may be smaller
    // than asked. Other pictures, and an SVG with a cut flag, take the requested size exactly.
    ThxRect fitted{};
    FitSizeAspect(fitted, aWidth, aHeight, natural.Width, natural.Height, false, 2);
    OutWidth = fitted.Right - fitted.Left;
    OutHeight = fitted.Bottom - fitted.Top;
  } else {
    OutWidth = aWidth;
    OutHeight = aHeight;
  }
  return true;
}

void ThxPictureHelper::RenderToCache(std::unique_ptr<ThxBitmap>& Cache, int W, int H) const {
  // Size is the only test here, so whoever owns the cache must reset it when the picture changes.
  if (Cache && Cache->Width() == W && Cache->Height() == H) return;
  Cache = std::make_unique<ThxBitmap>(W, H);

  ThxSVGImage* svg = GetSVGImage();
  IhxShapePtr shape = svg ? nullptr : GetShape();
  const TRect margins = FPictureMap->Borders();
  const bool sliced = !FPictureMap->Empty();

  if (svg || shape) {
    TNaturalSize natural;
    if (!NaturalSizeOf(svg, shape, nullptr, natural)) return;
    // A vector picture is sliced only with both a cut flag and margins. It is first rendered to
    // match one target side, then slicing stretches the other. With scfHorz, a 40 x 20 picture
    // with margins of 5 and a 200 x 40 target is rendered at 80 x 40, scale 2; the margins become
    // 10 and the middle grows from 60 to 180 pixels.
    if (FSVGCutFlag != scfNone && sliced) {
      int tw = W, th = H;
      double scale;
      if (FSVGCutFlag == scfHorz) {
        tw = static_cast<int>(Round(natural.Width / natural.Height * H));
        scale = H / natural.Height;
      } else {
        th = static_cast<int>(Round(natural.Height / natural.Width * W));
        scale = W / natural.Width;
      }
      auto scaled = [scale](int Margin) { return static_cast<int>(Round(Margin * scale)); };
      const TRect cut{scaled(margins.Left), scaled(margins.Top), scaled(margins.Right), scaled(margins.Bottom)};
      ThxBitmap temporary;
      if (svg)
        svg->RenderToBitmap(temporary, tw, th, true);
      else
        RenderShapeInto(shape, temporary, tw, th);
      CutBitmap(*Cache, temporary, cut);
    } else if (svg) {
      svg->RenderToBitmap(*Cache, W, H, true);
    } else {
      RenderShapeInto(shape, *Cache, W, H);
    }
    return;
  }
  if (ThxBitmap* bitmap = GetBitmap()) {
    if (sliced) {
      // For a bitmap the margins alone decide; the cut flag plays no part.
      CutBitmap(*Cache, *bitmap, margins);
    } else {
      Cache->Assign(*bitmap);
      Cache->Resize(W, H);
    }
  }
}

void ThxPictureHelper::CutBitmap(ThxBitmap& DstBitmap, ThxBitmap& SrcBitmap, const TRect& aCutMap) {
  const int SW = SrcBitmap.Width(), SH = SrcBitmap.Height();
  const int DW = DstBitmap.Width(), DH = DstBitmap.Height();
  if (SW <= 0 || SH <= 0 || DW <= 0 || DH <= 0) return;
  int L = aCutMap.Left, T = aCutMap.Top, R = aCutMap.Right, B = aCutMap.Bottom;
  // Source and destination share the same margins, limited by the smaller of the two, so corners
  // are copied unscaled. Margins of 20 and 20, from a source 60 wide to a target 30 wide, become
  // 15 and 15 and leave no middle.
  FitMargins(L, R, std::min(SW, DW));
  FitMargins(T, B, std::min(SH, DH));

  if (!DstBitmap.Canvas().BeginScene()) return;
  TBitmapData srcMapped, dstMapped;
  const bool srcOk = SrcBitmap.Map(TMapAccess::Read, srcMapped);
  // The destination is mapped only once the source is, and each flag later guards its own Unmap,
  // so a failed mapping copies nothing and still reaches EndScene.
  const bool dstOk = srcOk && DstBitmap.Map(TMapAccess::ReadWrite, dstMapped);
  if (dstOk) {
    const ThxBitmapData src(srcMapped), dst(dstMapped);
    struct TPart {
      int sx, sy, sw, sh, dx, dy, dw, dh;
    };
    // Each row holds the source rectangle, then the destination one: four corners, the left, top,
    // right and bottom edges, and the centre.
    const TPart parts[] = {
        {0, 0, L, T, 0, 0, L, T},
        {SW - R, 0, R, T, DW - R, 0, R, T},
        {0, SH - B, L, B, 0, DH - B, L, B},
        {SW - R, SH - B, R, B, DW - R, DH - B, R, B},
        {0, T, L, SH - T - B, 0, T, L, DH - T - B},
        {L, 0, SW - L - R, T, L, 0, DW - L - R, T},
        {SW - R, T, R, SH - T - B, DW - R, T, R, DH - T - B},
        {L, SH - B, SW - L - R, B, L, DH - B, DW - L - R, B},
        {L, T, SW - L - R, SH - T - B, L, T, DW - L - R, DH - T - B},
    };
    for (const TPart& p : parts) {
      // A margin of 0 or a used-up middle gives an empty part, which has nothing to copy or to
      // stretch into.
      if (p.sw <= 0 || p.sh <= 0 || p.dw <= 0 || p.dh <= 0) continue;
      CopyBitmapData(SubBlock(dst, p.dx, p.dy, p.dw, p.dh), SubBlock(src, p.sx, p.sy, p.sw, p.sh),
                     ThxResampleQuality::rqMedium);
    }
  }
  if (dstOk) DstBitmap.Unmap(dstMapped);
  if (srcOk) SrcBitmap.Unmap(srcMapped);
  DstBitmap.Canvas().EndScene();
}

TVCLBitmap* ThxPictureHelper::GetCachedBitmapVCL(int aWidth, int aHeight) {
  int w = 0, h = 0;
  if (!ResolveSize(aWidth, aHeight, w, h)) {
    FBitmapCacheVCL.reset();
    return nullptr;
  }
  if (FBitmapCacheVCL && FBitmapCacheVCL->Width() == w && FBitmapCacheVCL->Height() == h)
    return FBitmapCacheVCL.get();
  // FBitmapCache serves as the work area and is released on leaving, also by an exception, so a
  // pointer got earlier from GetCachedBitmap(int, int) does not survive a fresh rendering here.
  struct TFreeRendered {
    std::unique_ptr<ThxBitmap>& Cache;
    ~TFreeRendered() { Cache.reset(); }
  } freeRendered{FBitmapCache};
  RenderToCache(FBitmapCache, w, h);
  // Filled before it replaces the old one, so an exception during conversion leaves the previous
  // cache in place.
  auto vcl = std::make_unique<TVCLBitmap>();
  SaveToVCLBitmap(*FBitmapCache, *vcl);
  FBitmapCacheVCL = std::move(vcl);
  return FBitmapCacheVCL.get();
}

ThxBitmap* ThxPictureHelper::GetCachedBitmap(int aWidth, int aHeight) {
  return GetCachedBitmap(FBitmapCache, aWidth, aHeight);
}

// Works on a cache the caller owns. ClearCache does not reach it, so the caller must reset it
// after a change or the old picture is returned for the same size.
ThxBitmap* ThxPictureHelper::GetCachedBitmap(std::unique_ptr<ThxBitmap>& BitmapCache, int aWidth,
                                             int aHeight) const {
  int w = 0, h = 0;
  if (!ResolveSize(aWidth, aHeight, w, h)) {
    BitmapCache.reset();
    return nullptr;
  }
  RenderToCache(BitmapCache, w, h);
  return BitmapCache.get();
}

// ---------------------------------------------------------------------------
// Descendants

ThxPictureHelperBD::ThxPictureHelperBD() : FBorders(std::make_unique<ThxBorders>()) {
  FBorders->OnChange = [this](ThxPersistent*) { Changed(); };
}

void ThxPictureHelperBD::ChangeScale(int M, int D) {
  // The borders report through Changed as well; the open update folds their reports and the one
  // below into a single event at EndUpdate. Scaling by 144 / 96 takes a height of 16 to 24.
  BeginUpdate();
  FBorders->ChangeScale(M, D);
  // A zero divisor keeps the height, as it keeps the borders.
  if (D != 0) FDefaultHeight = MulDivRound(FDefaultHeight, M, D);
  Changed();
  EndUpdate();
}

}  // namespace zv
