// Colour resources and their live data.
#include "ZV.SlideElementColor.h"

#include "HX.Bitmap.h"
#include "HX.DataSet.h"
#include "ZV.Presentations.h"

namespace zv {
namespace {

using ThxResourceLock = ThxScopedModelLock<ThxShowResource>;
using ThxDataLock = ThxScopedModelLock<ThxShowResourceData>;

// Keeps one colour per resource and paints it for the renderer through live data. A changed
// resource colour alters both hashes and clears the prepared state. The live data copies the
// colour in Assign and drops its texture, and DrawToBitmap later fills a small bitmap with it.
// Setters and copies take the model locks themselves, so callers need not hold one.
constexpr int kColorBitmapSide = 5;

}  // namespace

ThxColorResource::ThxColorResource(const std::u16string& UID) {
  SetResourceType(rtColor);
  SetUID(UID);
}

TColor ThxColorResource::Color() {
  ThxResourceLock lock(this);
  return FColor;
}

void ThxColorResource::SetColor(TColor Value) {
  ThxResourceLock lock(this);
  // An equal colour leaves the prepared state and both hashes alone.
  if (FColor == Value) return;
  FColor = Value;
  SetPrepared(false);
  ResourceHashChanged();
  DataHashChanged();
}

void ThxColorResource::HashResource(uint32_t& Hash) {
  ThxShowResource::HashResource(Hash);
  HashBytes(&FColor, sizeof FColor, Hash);
}

void ThxColorResource::HashData(uint32_t& Hash) {
  ThxShowResource::HashData(Hash);
  // The colour is part of the data hash, so resources of different colours ask for different live
  // data.
  HashBytes(&FColor, sizeof FColor, Hash);
}

void ThxColorResource::Assign(ThxShowResource* Src) {
  if (!Src || Src == this) return;
  ThxScopedBothLock<ThxShowResource> both(*this, *Src);
  ThxShowResource::Assign(Src);
  // SetColor locks this resource again while both locks are held, so the model lock must be
  // re-entrant.
  if (auto* src = dynamic_cast<ThxColorResource*>(Src)) SetColor(src->FColor);
}

void ThxColorResource::Assign(TzvFileMgr* FileMgr, const std::vector<ThxDataSet*>& Src, bool MediaData,
                              ThxSQLDB* DB, const std::u16string& MediaPath, const std::u16string& MediaPathAlt) {
  if (MediaData) return;
  ThxResourceLock lock(this);
  ThxShowResource::Assign(FileMgr, Src, MediaData, DB, MediaPath, MediaPathAlt);
  SetColor(TColor(ResourceRowField(ResourceRow(Src, 1), u"color").AsInteger()));
}

void ThxColorResource::AssignTo(const std::vector<ThxDataSet*>& Src, bool MediaData, ThxSQLDB* DB,
                                ThxElementPainter* Painter) {
  if (MediaData) return;
  ThxResourceLock lock(this);
  ThxShowResource::AssignTo(Src, MediaData, DB, Painter);
  // Stored as a signed 32-bit number; Assign reads the same field and casts it back to TColor.
  ResourceRowField(ResourceRow(Src, 1), u"color").SetAsInteger(int32_t(FColor));
}

ThxShowResourceData* ThxColorResource::CreateResourceData(uint32_t DataHash) {
  ThxShowResourceData* data = MakeResourceData<ThxColorResourceData>(DataHash);
  if (data) data->Assign(static_cast<ThxShowResource*>(this));
  return data;
}

TColor ThxColorResourceData::Color() {
  ThxDataLock lock(this);
  return FColor;
}

void ThxColorResourceData::SetColor(TColor Value) {
  ThxDataLock lock(this);
  FColor = Value;
  // Dropped even when the colour is unchanged, unlike in the resource's setter.
  SetTexture(nullptr);
  SetPreparedLow(false);
}

void ThxColorResourceData::Assign(ThxShowResourceData* Src) {
  if (!Src || Src == this) return;
  ThxScopedBothLock<ThxShowResourceData> both(*this, *Src);
  ThxImageResourceDataBase::Assign(Src);
  if (auto* src = dynamic_cast<ThxColorResourceData*>(Src)) SetColor(src->FColor);
}

void ThxColorResourceData::Assign(ThxShowResource* Src) {
  if (!Src) return;
  ThxImageResourceDataBase::Assign(Src);
  // Color() has released the resource lock before SetColor takes the data lock, so this line does
  // not nest the two.
  if (auto* src = dynamic_cast<ThxColorResource*>(Src)) SetColor(src->Color());
}

void ThxColorResourceData::DrawToBitmap(ThxBitmap& Bitmap) {
  Bitmap.SetSize(kColorBitmapSide, kColorBitmapSide);
  Bitmap.ClearColor(ColorToOpaqueAlphaColor(Color()));
}

void RegisterColorResourceKind() {
  ThxShowResource::RegisterClass(rtColor, [](const std::u16string& UID) -> std::unique_ptr<ThxShowResource> {
    return std::make_unique<ThxColorResource>(UID);
  });
}

}  // namespace zv
