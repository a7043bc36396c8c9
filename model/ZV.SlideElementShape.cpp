// The stored shape resource: shape data and stroke settings, the default
// rectangle, rows, hashes, and the live data it owns.
#include "ZV.SlideElementShape.h"

#include <mutex>
#include <string>

#include "HX.DataSet.h"
#include "HX.Shape.DrawingML.Shape.h"
#include "HX.Shape.DrawingML.PresetGeom.h"
#include "HX.Shape.DrawingML.Utils.h"
#include "HX.Shape.Factories.h"
#include "HX.Shape.XMLNS.h"
#include "HX.SysUtils.h"
#include "ZV.Presentations.h"

namespace zv {
namespace {

using ThxResourceLock = ThxScopedModelLock<ThxShowResource>;

constexpr const char* kDefaultShapePreset = "defaultRect";

}  // namespace

ThxShapeResource::ThxShapeResource(const std::u16string& UID) {
  SetResourceType(rtShape);
  SetUID(UID);
}

ThxShapeResource::~ThxShapeResource() {
  if (FResourceData) {
    FResourceData->FResource = nullptr;
    FResourceData.reset();
  }
}

void ThxShapeResource::RegisterResourceClass() {
  RegisterClass(rtShape, [](const std::u16string& UID) { return std::make_unique<ThxShapeResource>(UID); });
}

bool ThxShapeResource::Editable() const {
  const ThxShowController* controller = ShowController();
  return controller && controller->DisplayMode() == dmEdit;
}

ThxShapeResourceData* ThxShapeResource::ResourceData() {
  if (FResourceData) return FResourceData.get();
  std::shared_ptr<ThxShowResourceDataList> list = OwnerDataList();
  if (!list || !CreateResourceData(DataHash())) return nullptr;
  // Made outside a painter: the list must know it, so that the painter
  // finds it rather than making another.
  list->Add(FResourceData.get());
  return FResourceData.get();
}

ThxShowResourceData* ThxShapeResource::CreateResourceData(uint32_t DataHash) {
  if (!ShowController()) return nullptr;
  std::shared_ptr<ThxShowResourceDataList> list = OwnerDataList();
  if (!list) return nullptr;
  auto data = std::make_unique<ThxShapeResourceData>(list, this);
  data->SetDataHash(DataHash);
  data->ThxShowResourceData::Assign(static_cast<ThxShowResource*>(this));
  data->SetAutoDestroy(false);
  data->FStrokeEnabled = FStrokeEnabled;
  data->FStrokeSize = FStrokeSize;
  data->FStrokeColor = FStrokeColor;
  data->SetStrokeJoin(FStrokeJoin);
  if (UndoStack()) data->InitUndoStackInfo(UndoStack());
  if (FResourceData) FResourceData->FResource = nullptr;
  FResourceData = std::move(data);
  return FResourceData.get();
}

// ---- Shape data ----------------------------------------------------------------

namespace {

const ThxShapeResource::ThxShapeText& EmptyShapeText() {
  static const ThxShapeResource::ThxShapeText empty = std::make_shared<const std::u16string>();
  return empty;
}

}  // namespace

std::u16string ThxShapeResource::ShapeData() {
  ThxResourceLock lock(this);
  return FShapeData ? *FShapeData : std::u16string();
}

ThxShapeResource::ThxShapeText ThxShapeResource::SharedShapeData() {
  ThxResourceLock lock(this);
  return FShapeData ? FShapeData : EmptyShapeText();
}

bool ThxShapeResource::SetShapeDataLow(const std::u16string& Value) {
  ThxResourceLock lock(this);
  if (FShapeData ? *FShapeData == Value : Value.empty()) return false;
  FShapeData = Value.empty() ? EmptyShapeText() : std::make_shared<const std::u16string>(Value);
  ResourceHashChanged();
  return true;
}

bool ThxShapeResource::SetShapeDataLow(const ThxShapeText& Value) {
  const ThxShapeText& value = Value ? Value : EmptyShapeText();
  ThxResourceLock lock(this);
  if (FShapeData == value) return false;
  const bool same = FShapeData ? *FShapeData == *value : value->empty();
  // An equal text is shared from now on, so the next comparison is quick.
  FShapeData = value;
  if (same) return false;
  ResourceHashChanged();
  return true;
}

void ThxShapeResource::ReportShapeDataChanged() {
  if (FResourceData) FResourceData->ShapeDataChanged();
}

void ThxShapeResource::SetShapeData(const std::u16string& Value) {
  if (SetShapeDataLow(Value)) ReportShapeDataChanged();
}

void ThxShapeResource::SetShapeData(const ThxShapeText& Value) {
  if (SetShapeDataLow(Value)) ReportShapeDataChanged();
}

void ThxShapeResource::SetShapeDataNoChange(const std::u16string& Value) { SetShapeDataLow(Value); }

bool ThxShapeResource::IsEmptyCustomShape() { return FResourceData && FResourceData->IsEmptyCustomShape(); }

std::u16string ThxShapeResource::GetDefaultShapeData() {
  ThxShapeText data = SharedDefaultShapeData();
  return data ? *data : std::u16string();
}

ThxShapeResource::ThxShapeText ThxShapeResource::SharedDefaultShapeData() {
  // Without presets the expansion fails every time (nothing is remembered
  // of a failure), and each element made asked again through an exception.
  if (!PresetGeomsAssigned()) return nullptr;
  std::string xml;
  try {
    xml = GetPresetShapeXMLCached(kDefaultShapePreset);
  } catch (const std::exception&) {
    return nullptr;
  }
  // Every element made gets the default rectangle, so a copied presentation
  // converted the same text once per element; the conversion is kept, and
  // shared, for as long as the presets give the same text.
  static std::mutex lock;
  static std::string lastXML;
  static ThxShapeText lastData;
  std::lock_guard<std::mutex> guard(lock);
  if (xml != lastXML || !lastData) {
    std::u16string data = Utf8ToUtf16(xml);
    lastData = data.empty() ? nullptr : std::make_shared<const std::u16string>(std::move(data));
    lastXML = std::move(xml);
  }
  return lastData;
}

void ThxShapeResource::SetEmptyShape(bool SessionUserCreatedPenEditMode) {
  ThxShapeResourceData* data = nullptr;
  {
    ThxResourceLock lock(this);
    IhxShapePtr shape = CreateEmptyDrawingMLShape();
    if (ThxSlideElement* element = Element()) {
      const TPointF size = ThxShapeResourceData::TargetSizeOf(*element);
      shape->SetWidth(size.X);
      shape->SetHeight(size.Y);
    }
    SetShapeDataLow(Utf8ToUtf16(ShapeToXML(shape)));
    FSessionUserCreated = SessionUserCreatedPenEditMode;
  }
  // Without a controller there is no list to own live data: pen drawing
  // starts when the element is shown in an editor. The data is made outside
  // the resource's lock, since making it reads the element's styles.
  if (SessionUserCreatedPenEditMode) data = ResourceData();
  if (data) data->StartPenDrawing();
  ReportShapeDataChanged();
}

// ---- Stroke ----------------------------------------------------------------------

bool ThxShapeResource::StrokeEnabled() {
  return FResourceData ? FResourceData->StrokeEnabled() : FStrokeEnabled;
}

void ThxShapeResource::SetStrokeEnabled(bool Value) {
  {
    ThxResourceLock lock(this);
    FStrokeEnabled = Value;
  }
  if (FResourceData) FResourceData->SetStrokeEnabled(Value);
}

TAlphaColor ThxShapeResource::StrokeColor() {
  return FResourceData ? FResourceData->StrokeColor() : FStrokeColor;
}

void ThxShapeResource::SetStrokeColor(TAlphaColor Value) {
  {
    ThxResourceLock lock(this);
    FStrokeColor = Value;
  }
  if (FResourceData) FResourceData->SetStrokeColor(Value);
}

float ThxShapeResource::StrokeSize() { return FResourceData ? FResourceData->StrokeSize() : FStrokeSize; }

void ThxShapeResource::SetStrokeSize(float Value) {
  {
    ThxResourceLock lock(this);
    FStrokeSize = Value;
  }
  if (FResourceData) FResourceData->SetStrokeSize(Value);
}

ThxElementBorderJoin ThxShapeResource::StrokeJoin() {
  return FResourceData ? FResourceData->StrokeJoin() : FStrokeJoin;
}

void ThxShapeResource::SetStrokeJoin(ThxElementBorderJoin Value) {
  {
    ThxResourceLock lock(this);
    FStrokeJoin = Value;
  }
  if (FResourceData) FResourceData->SetStrokeJoin(Value);
}

// ---- Overrides ---------------------------------------------------------------------

void ThxShapeResource::InitUndoStackInfo(const std::shared_ptr<IhxUndoStack>& UndoStack) {
  ThxShowResource::InitUndoStackInfo(UndoStack);
  if (FResourceData) FResourceData->InitUndoStackInfo(UndoStack);
}

void ThxShapeResource::HashResource(uint32_t& Hash) {
  ThxShowResource::HashResource(Hash);
  HashString(FShapeData ? *FShapeData : std::u16string(), Hash);
}

void ThxShapeResource::HashData(uint32_t& Hash) {
  ThxShowResource::HashData(Hash);
  HashString(UID(), Hash);
}

void ThxShapeResource::CheckPrepared() {
  ThxShowResource::CheckPrepared();
  if (FResourceData && FResourceData->LastRenderRectWasClipped()) SetPrepared(false);
}

void ThxShapeResource::Assign(ThxShowResource* Src) {
  auto* source = dynamic_cast<ThxShapeResource*>(Src);
  if (!source || source == this) {
    ThxShowResource::Assign(Src);
    return;
  }
  bool changed;
  {
    ThxScopedBothLock<ThxShowResource> both(*this, *source);
    ThxShowResource::Assign(Src);
    changed = SetShapeDataLow(source->FShapeData);
  }
  if (changed) ReportShapeDataChanged();
}

void ThxShapeResource::Assign(TzvFileMgr* FileMgr, const std::vector<ThxDataSet*>& Src, bool MediaData,
                              ThxSQLDB* DB, const std::u16string& MediaPath,
                              const std::u16string& MediaPathAlt) {
  if (MediaData) return;
  bool changed;
  {
    ThxResourceLock lock(this);
    // Both rows are checked before anything changes.
    ThxField& field = ResourceRowField(ResourceRow(Src, 1), u"shape_data");
    ThxShowResource::Assign(FileMgr, Src, MediaData, DB, MediaPath, MediaPathAlt);
    std::u16string value = field.AsString();
    if (value.empty()) {
      changed = SetShapeDataLow(SharedDefaultShapeData());
    } else {
      changed = SetShapeDataLow(value);
    }
  }
  if (changed) ReportShapeDataChanged();
}

bool ThxShapeResource::IsUntouchedDefaultRect() {
  if (!FResourceData) return false;
  IhxShapePtr shape = FResourceData->GetShape();
  if (!FResourceData->ShapeError().empty() || !HasZeroDefaultRectAdjustValues(shape)) return false;
  IhxShapeDrawingMLPtr ml = std::dynamic_pointer_cast<IhxShapeDrawingMLSupport>(shape)->GetDrawingML();
  if (!ml->PreserveGeometryAfterHandleMovement()) return false;
  pugi::xml_node geometry = ml->GetShapeNode();
  if (!IsXMLElement(geometry, "custGeom")) geometry = FindXMLChild(geometry, "custGeom");
  return geometry && std::string(geometry.attribute("hxmlFromDMLPreset").as_string()) == kDefaultShapePreset;
}

void ThxShapeResource::AssignTo(const std::vector<ThxDataSet*>& Src, bool MediaData, ThxSQLDB* DB,
                                ThxElementPainter* Painter) {
  if (MediaData) return;
  // An empty value loads as the default rectangle again. Asked before the
  // resource's lock is taken: the live shape is read under the data's lock,
  // which reads the shape data under the resource's.
  const bool untouched = IsUntouchedDefaultRect();
  ThxResourceLock lock(this);
  ThxField& field = ResourceRowField(ResourceRow(Src, 1), u"shape_data");
  ThxShowResource::AssignTo(Src, MediaData, DB, Painter);
  if (untouched) return;
  field.SetAsString(FShapeData ? *FShapeData : std::u16string());
}

}  // namespace zv
