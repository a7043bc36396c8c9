// Gradient resources and their live data.
#include "ZV.SlideElementGradient.h"

#include <algorithm>

#include "HX.Bitmap.h"
#include "HX.DataSet.h"
#include "HX.SysUtils.h"
#include "ZV.Presentations.h"

namespace zv {
namespace {

using ThxResourceLock = ThxScopedModelLock<ThxShowResource>;
using ThxDataLock = ThxScopedModelLock<ThxShowResourceData>;

constexpr int kGradientDrawSide = 256;
constexpr int kGradientKeptSide = 32;
// Handed to OrdinalToEnum together with the stored ordinal when a row is loaded, so a ramp added
// to the enum needs this count raised as well.
constexpr int kGradientRampCount = 3;

// Side by side: Long on the longer side, the other after the aspect, each
// at least 1.
void AspectSize(float Aspect, int Long, int& Width, int& Height) {
  // The longer side gets Long and the other follows: for Long 256, aspect 2 gives 256 x 128 and
  // aspect 0.5 gives 128 x 256. The division is reached only with an aspect of 1 or more, so it
  // cannot divide by zero.
  if (Aspect >= 1) {
    Width = Long;
    Height = int(Round(Long / double(Aspect)));
  } else {
    Width = int(Round(double(Aspect) * Long));
    Height = Long;
  }
  // Extreme shapes round to nothing: at Long 32 and aspect 100 the height is 0.32, which rounds to
  // 0 and is raised to 1.
  Width = std::max(Width, 1);
  Height = std::max(Height, 1);
}

}  // namespace

float ElementAspect(ThxSlideElement* Element) {
  return Element ? RectAspect(Element->ScreenDims()) : 1.0f;
}

float RectAspect(const ThxVectorRectF& dims) {
  // The edges are rounded, not the size, so the result is the extent on the pixel grid. Left 0.4
  // with width 10.2 runs from 0 to 11 and counts as 11, where rounding the width alone would give
  // 10. An empty height answers 1, a square.
  const int64_t width = Round(dims.Left + dims.Width) - Round(dims.Left);
  const int64_t height = Round(dims.Top + dims.Height) - Round(dims.Top);
  return height == 0 ? 1.0f : float(width) / float(height);
}

ThxGradientResource::ThxGradientResource(const std::u16string& UID) {
  SetResourceType(rtGradient);
  SetUID(UID);
}

int ThxGradientResource::Angle() {
  ThxResourceLock lock(this);
  return FAngle;
}

void ThxGradientResource::SetAngle(int Value) {
  ThxResourceLock lock(this);
  // Setting the same angle again leaves the prepared state and both hashes alone.
  if (FAngle == Value) return;
  FAngle = Value;
  SetPrepared(false);
  ResourceHashChanged();
  DataHashChanged();
}

void ThxGradientResource::GetGradientColors(ThxGradientColors& Colors) {
  ThxResourceLock lock(this);
  Colors.Assign(FGradientColors);
}

void ThxGradientResource::SetGradientColors(const ThxGradientColors& Colors) {
  ThxResourceLock lock(this);
  // Unlike the angle, the colours are not compared first, so even an equal set marks the resource
  // unprepared. Both hashes are announced because HashGradient feeds both.
  FGradientColors.Assign(Colors);
  SetPrepared(false);
  ResourceHashChanged();
  DataHashChanged();
}

// Takes no lock itself. It hashes field by field, so padding bytes inside a colour range cannot
// influence the result, and the order of the ranges counts.
void ThxGradientResource::HashGradient(uint32_t& Hash) {
  HashBytes(&FAngle, sizeof FAngle, Hash);
  for (int i = 0; i < FGradientColors.Count(); ++i) {
    const ThxGradientColor& range = FGradientColors.GetItems(i);
    // Colours are hashed in the same converted form that AssignTo writes to the rows, so the hash
    // reflects what is stored.
    const TColor from = AlphaColorToColorOrNone(range.ColorFrom), to = AlphaColorToColorOrNone(range.ColorTo);
    HashBytes(&from, sizeof from, Hash);
    HashBytes(&to, sizeof to, Hash);
    HashBytes(&range.PercentFrom, sizeof range.PercentFrom, Hash);
    HashBytes(&range.PercentTo, sizeof range.PercentTo, Hash);
    HashByte(uint8_t(range.Ramp), Hash);
  }
}

void ThxGradientResource::HashResource(uint32_t& Hash) {
  ThxShowResource::HashResource(Hash);
  HashGradient(Hash);
}

void ThxGradientResource::HashData(uint32_t& Hash) {
  ThxShowResource::HashData(Hash);
  HashGradient(Hash);
}

void ThxGradientResource::Assign(ThxShowResource* Src) {
  if (!Src || Src == this) return;
  ThxScopedBothLock<ThxShowResource> both(*this, *Src);
  // The inherited part is copied for a source of any kind. A source that is not a gradient leaves
  // the angle and colours unchanged and announces no hash change.
  ThxShowResource::Assign(Src);
  auto* src = dynamic_cast<ThxGradientResource*>(Src);
  if (!src) return;
  FAngle = src->FAngle;
  FGradientColors.Assign(src->FGradientColors);
  ResourceHashChanged();
  DataHashChanged();
}

void ThxGradientResource::Assign(TzvFileMgr* FileMgr, const std::vector<ThxDataSet*>& Src, bool MediaData,
                                 ThxSQLDB* DB, const std::u16string& MediaPath,
                                 const std::u16string& MediaPathAlt) {
  if (MediaData) return;
  ThxResourceLock lock(this);
  ThxShowResource::Assign(FileMgr, Src, MediaData, DB, MediaPath, MediaPathAlt);
  // Row set 1 holds the angle and row set 2 holds one record per colour range. AssignTo writes the
  // same layout, so the two must change together.
  const int angle = ResourceRowField(ResourceRow(Src, 1), u"angle").AsInteger();
  ThxDataSet& ranges = ResourceRow(Src, 2);
  // The ranges are gathered in a local first. If reading a field raises, the angle and colours
  // held so far stay intact.
  ThxGradientColors colors;
  // Record numbers start at 1, so the last record is RecordCount itself. An empty set yields a
  // gradient without ranges.
  for (int rec = 1; rec <= ranges.RecordCount(); ++rec) {
    ranges.SetRecNo(rec);
    colors.AddTColor(TColor(ResourceRowField(ranges, u"color_from").AsInteger()),
                     TColor(ResourceRowField(ranges, u"color_to").AsInteger()),
                     float(ResourceRowField(ranges, u"percent_from").AsDouble()),
                     float(ResourceRowField(ranges, u"percent_to").AsDouble()),
                     OrdinalToEnum<ThxGradientRamp>(ResourceRowField(ranges, u"ramp").AsInteger(), kGradientRampCount));
  }
  FAngle = angle;
  FGradientColors.Assign(colors);
  SetPrepared(false);
  ResourceHashChanged();
  DataHashChanged();
}

void ThxGradientResource::AssignTo(const std::vector<ThxDataSet*>& Src, bool MediaData, ThxSQLDB* DB,
                                   ThxElementPainter* Painter) {
  if (MediaData) return;
  ThxResourceLock lock(this);
  ThxShowResource::AssignTo(Src, MediaData, DB, Painter);
  ResourceRowField(ResourceRow(Src, 1), u"angle").SetAsInteger(FAngle);
  ThxDataSet& ranges = ResourceRow(Src, 2);
  for (int i = 0; i < FGradientColors.Count(); ++i) {
    const ThxGradientColor& range = FGradientColors.GetItems(i);
    // Each range is appended as a new record, and the fields that follow are written to it.
    // Records already in the set are not removed here.
    ranges.AddRecord();
    ResourceRowField(ranges, u"color_from").SetAsInteger(int32_t(AlphaColorToColorOrNone(range.ColorFrom)));
    ResourceRowField(ranges, u"color_to").SetAsInteger(int32_t(AlphaColorToColorOrNone(range.ColorTo)));
    ResourceRowField(ranges, u"percent_from").SetAsDouble(range.PercentFrom);
    ResourceRowField(ranges, u"percent_to").SetAsDouble(range.PercentTo);
    ResourceRowField(ranges, u"ramp").SetAsInteger(int32_t(range.Ramp));
  }
}

uint32_t ThxGradientResource::PainterDataHash(ThxElementPainter* ElementPainter) {
  uint32_t hash = DataHash();
  const float aspect = ElementAspect(ElementPainter ? ElementPainter->Element() : nullptr);
  // Mixing in the aspect gives equal gradients on differently shaped elements different hashes:
  // 400 x 200 adds 2.0 and 300 x 300 adds 1.0. A missing painter or element counts as square.
  HashBytes(&aspect, sizeof aspect, hash);
  return hash;
}

ThxShowResourceData* ThxGradientResource::CreateResourceData(uint32_t DataHash) {
  ThxShowResourceData* data = MakeResourceData<ThxGradientResourceData>(DataHash);
  // The data takes its own copy of the angle and colours, because drawing reads the data's fields
  // and not the resource.
  if (data) data->Assign(static_cast<ThxShowResource*>(this));
  return data;
}

bool ThxGradientResourceData::Prepare(bool Force, ThxSlideElement* Element, ThxShowResource* Resource) {
  {
    ThxDataLock lock(this);
    ThxVectorRectF rect;
    GetScreenRect(Element, rect);
    const float aspect = Element ? RectAspect(rect) : 1.0f;
    // An exact comparison is enough, since the aspect is a quotient of whole pixel counts: an
    // element that moves but covers the same number of pixels gives the same value and causes no
    // redraw. A new aspect has to be stored before DrawToBitmap runs, which sizes the bitmap from
    // it.
    if (aspect != FLastAspect) {
      SetPreparedLow(false);
      FLastAspect = aspect;
    }
  }
  return ThxImageResourceDataBase::Prepare(Force, Element, Resource);
}

void ThxGradientResourceData::Assign(ThxShowResourceData* Src) {
  if (!Src || Src == this) return;
  ThxScopedBothLock<ThxShowResourceData> both(*this, *Src);
  ThxImageResourceDataBase::Assign(Src);
  if (auto* src = dynamic_cast<ThxGradientResourceData*>(Src)) {
    FAngle = src->FAngle;
    FGradientColors.Assign(src->FGradientColors);
  }
}

void ThxGradientResourceData::Assign(ThxShowResource* Src) {
  if (!Src) return;
  ThxImageResourceDataBase::Assign(Src);
  if (auto* src = dynamic_cast<ThxGradientResource*>(Src)) {
    ThxGradientColors colors;
    // The getters lock the resource on their own and finish before the data lock is taken, so this
    // method's own data lock is never held while it waits for the resource.
    src->GetGradientColors(colors);
    const int angle = src->Angle();
    ThxDataLock lock(this);
    FAngle = angle;
    FGradientColors.Assign(colors);
  }
}

void ThxGradientResourceData::DrawToBitmap(ThxBitmap& Bitmap) {
  ThxGradientColors colors;
  int angle;
  float aspect;
  {
    // Takes a snapshot under the lock and draws from the copies, so the slow part does not block
    // users of the data.
    ThxDataLock lock(this);
    colors.Assign(FGradientColors);
    angle = FAngle;
    aspect = FLastAspect;
  }
  int drawWidth, drawHeight, keptWidth, keptHeight;
  AspectSize(aspect, kGradientDrawSide, drawWidth, drawHeight);
  AspectSize(aspect, kGradientKeptSide, keptWidth, keptHeight);
  FDrawWidth = drawWidth;
  FDrawHeight = drawHeight;
  // Drawn large, then reduced: aspect 2 is drawn at 256 x 128 and kept at 32 x 16, while
  // FDrawWidth and FDrawHeight record the larger size. The bitmap has the element's shape because
  // the angle applies to its pixels; a slanted gradient drawn square and stretched to 2:1 would
  // change its slope.
  Bitmap.SetSize(drawWidth, drawHeight);
  FillBitmapGradientAngle(Bitmap, colors, angle);
  Bitmap.Resize(keptWidth, keptHeight);
}

void RegisterGradientResourceKind() {
  // The new resource knows only its uid; angle and colours arrive later through Assign or the
  // setters.
  ThxShowResource::RegisterClass(rtGradient, [](const std::u16string& UID) -> std::unique_ptr<ThxShowResource> {
    return std::make_unique<ThxGradientResource>(UID);
  });
}

}  // namespace zv
