// One shape element on a slide of a dmEdit controller, shown on an
// off-screen software renderer, for the shape tests and the model probe's
// "shape" command: an output of OutputWidth x OutputHeight over a target of
// TargetWidth x TargetHeight (the output scale is their ratio), input in
// screen pixels through the element's own relays, and the shape's library
// rows written and read back as the loader would.
#pragma once

#include <cstdlib>
#include <memory>
#include <string>

#include "HX.Context.h"
#include "HX.DataSet.h"
#include "HX.Shape.DrawingML.PresetGeom.h"
#include "HX.Shape.Factories.h"
#include "HX.SysUtils.h"
#include "HX.UndoStack.h"
#include "ZV.OffscreenRendererView.h"
#include "ZV.RecordingShowController.h"
#include "ZV.SlideElementShape.h"

namespace zv {

// The committed preset collection ($ZV_PRESET_FILE, else
// $ZV_SOURCE_ROOT/data/presetShapeDefinitions.xml), once per process.
inline void EnsureTestShapePresets() {
  if (PresetGeomsAssigned()) return;
  const char* file = std::getenv("ZV_PRESET_FILE");
  const char* root = std::getenv("ZV_SOURCE_ROOT");
  InitPresetGeom(file ? std::string(file)
                      : std::string(root ? root : ".") + "/data/presetShapeDefinitions.xml");
}

class ThxTestShapeScene {
 public:
  ThxTestShapeScene(int OutputWidth = 1920, int OutputHeight = 1080, int TargetWidth = 1920,
                    int TargetHeight = 1080) {
    EnsureTestShapePresets();
    ThxRendererRequest request;
    request.OutputSize = {0, 0, OutputWidth, OutputHeight};
    View = std::make_unique<ThxOffscreenRendererView>(request);
    View->SetOutputSize(TRect(0, 0, OutputWidth, OutputHeight));
    View->SetTargetSize(TRect(0, 0, TargetWidth, TargetHeight));
    IhxContextDims* dims = View->Context()->GetDims();
    dims->SetSimpleOutput(true);
    dims->SetOutputSize(ThxVectorRectF(request.OutputSize));
    Controller.SetRenderer(View.get());
    Controller.SetOutputSize(TRect(0, 0, TargetWidth, TargetHeight));
    Controller.SetTargetSize(TRect(0, 0, TargetWidth, TargetHeight));
    Presentation = Controller.PresentationList().CreatePresentation(ptPresentation);
    Slide = Presentation->SlideList().Add(std::make_unique<ThxSlide>(&Presentation->SlideList()));
    Stack = ThxUndoStack::Create(Presentation);
    Presentation->InitUndoStackInfo(Stack);
    Element = Slide->CreateElement(etShape, -1);
    Element->InitUndoStackInfo(Stack);
    SetResource(std::make_unique<ThxShapeResource>(u"shape-1"));
    Shape->LoadDefaultShape();
    SetScreenRect(480, 270, 960, 540);
  }
  ~ThxTestShapeScene() {
    Stack->Clear();
    Controller.SetRenderer(nullptr);
  }
  ThxTestShapeScene(const ThxTestShapeScene&) = delete;
  ThxTestShapeScene& operator=(const ThxTestShapeScene&) = delete;

  // The shape painter takes the resource (and frees the one it had).
  void SetResource(std::unique_ptr<ThxShapeResource> Resource) {
    Shape = Resource.release();
    Element->ShapePainter()->SetResource(Shape);
    Shape->InitUndoStackInfo(Stack);
  }
  // The element's rectangle in screen pixels.
  void SetScreenRect(float Left, float Top, float Width, float Height) {
    const ThxVectorRectF output = Slide->OutputRect();
    Element->SetPositionLow((Left - output.Left) / output.Width, (Top - output.Top) / output.Height,
                            Width / output.Width, Height / output.Height);
  }
  // The target becomes the output divided by Zoom: textures are drawn at
  // that scale.
  void SetZoom(float Zoom) {
    const TRect output = View->OutputSize();
    const TRect target(0, 0, int32_t(Round(output.Width() / Zoom)), int32_t(Round(output.Height() / Zoom)));
    View->SetTargetSize(target);
    Controller.SetOutputSize(target);
    Controller.SetTargetSize(target);
  }
  // Prepares the element's shape as the prepare pass does; the live data.
  ThxShapeResourceData* Prepare() {
    Element->PrepareShape(false);
    return Shape->ExistingResourceData();
  }
  ThxShapeResourceData* Data() const { return Shape->ExistingResourceData(); }

  bool Press(float X, float Y, ThxCursor& Cursor) {
    Prepare();
    return Element->MouseDown(0, 0, Cursor, TPointF(X, Y));
  }
  bool Move(float X, float Y, ThxCursor& Cursor) {
    Prepare();
    return Element->MouseMove(0, TPointF(X, Y), Cursor);
  }
  bool Release(float X, float Y, ThxCursor& Cursor) {
    Prepare();
    return Element->MouseUp(0, 0, Cursor, TPointF(X, Y));
  }

  // Writes the resource's rows; the stored "shape_data" (empty when the
  // column was left alone).
  std::u16string Save() {
    ResourceRow = std::make_unique<ThxDataSet>();
    for (const char16_t* name : {u"resource_uid", u"resource_type", u"resource_hash", u"title", u"author",
                                 u"copyright", u"description", u"tags"})
      ResourceRow->AddField(name, dtStr);
    ResourceRow->AddRecord();
    ShapeRow = std::make_unique<ThxDataSet>();
    ShapeRow->AddField(u"shape_data", dtStr);
    ShapeRow->AddRecord();
    Shape->AssignTo({ResourceRow.get(), ShapeRow.get()}, false, nullptr, Element->ShapePainter());
    return ShapeRow->FieldByName(u"shape_data")->AsString();
  }
  // A new resource read from the rows of the last Save takes the element.
  // The old resource goes, and with it what the undo steps refer to.
  void Reload() {
    Stack->Clear();
    auto resource = std::make_unique<ThxShapeResource>(Shape->UID());
    resource->Assign(nullptr, {ResourceRow.get(), ShapeRow.get()}, false, nullptr, u"", u"");
    SetResource(std::move(resource));
  }

  ThxRecordingShowController Controller{dmEdit};
  std::unique_ptr<ThxOffscreenRendererView> View;
  ThxPresentation* Presentation = nullptr;
  ThxSlide* Slide = nullptr;
  ThxSlideElement* Element = nullptr;
  ThxShapeResource* Shape = nullptr;
  std::shared_ptr<ThxUndoStack> Stack;
  std::unique_ptr<ThxDataSet> ResourceRow, ShapeRow;
};

// FNV-1a of a text as the resources hash it.
inline uint32_t TextHash(const std::u16string& Text) {
  uint32_t hash = 0x811C9DC5;
  HashString(Text, hash);
  return hash;
}

}  // namespace zv
