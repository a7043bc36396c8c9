// The model probe's "shape" command: one shape element on the program's
// dmEdit controller, in the program's start, over an output without a
// window made by the program's renderer factory, driven by script lines
//   clear | preset NAME | size W H | rotate DEG | zoom Z | select | deselect
//   press X Y | move X Y | release | pen-new | undo | redo | save | reload
// (points and sizes in screen pixels of a 1920 x 1080 output; zoom makes the
// target the output divided by Z, shown at the editor's zoom Z). After each
// line it prints the cursor and the pen action, the shape error, the stored
// and live shape XML hashes, the mask state, the texture sizes and the undo
// step on top. With --png DIR the last stroke, mask and handles textures go
// to DIR/stroke.png, mask.png and handles.png. "save" writes the resource's library rows as the loader
// does; "reload" reads a new resource back from them.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "HX.Context.h"
#include "HX.DataSet.h"
#include "HX.Shape.Factories.h"
#include "HX.SysUtils.h"
#include "HX.Thread.h"
#include "HX.UndoStack.h"
#include "ZV.RendererView.h"
#include "ZV.ShowController.Live.h"
#include "ZV.SlideElementShape.h"
#include "probe_program_show.h"
#include "zvprobe.h"

namespace {

using zv::probe::Args;
using zv::probe::Error;

std::string gPngDir;

const char* PenName(zv::TPenAction Action) {
  switch (Action) {
    case zv::paNewPath:
      return "new-path";
    case zv::paExtendPath:
      return "extend-path";
    case zv::paClosePath:
      return "close-path";
    default:
      return "none";
  }
}

std::string TextureSize(const std::shared_ptr<zv::IhxTexture>& Texture) {
  if (!Texture) return "none";
  return std::to_string(Texture->GetWidth()) + "x" + std::to_string(Texture->GetHeight());
}

// FNV-1a of a text as the resources hash it.
uint32_t TextHash(const std::u16string& Text) {
  uint32_t hash = 0x811C9DC5;
  zv::HashString(Text, hash);
  return hash;
}

constexpr int kWidth = 1920, kHeight = 1080;

// One shape element on a slide of the editor's controller; input in
// screen pixels through the element's own relays.
class ShapeStage {
 public:
  ShapeStage() {
    const zv::TRect output(0, 0, kWidth, kHeight);
    Controller.SetTargetSize(output);
    zv::probe::MakeWindowlessRenderer(Controller, output, false, kWidth, kHeight);
    Presentation = Controller.PresentationList().CreatePresentation(zv::ptPresentation);
    Slide = Presentation->SlideList().Add(std::make_unique<zv::ThxSlide>(&Presentation->SlideList()));
    Stack = zv::ThxUndoStack::Create(Presentation);
    Presentation->InitUndoStackInfo(Stack);
    Element = Slide->CreateElement(zv::etShape, -1);
    Element->InitUndoStackInfo(Stack);
    SetResource(std::make_unique<zv::ThxShapeResource>(u"shape-1"));
    Shape->LoadDefaultShape();
    SetScreenRect(480, 270, 960, 540);
  }
  ~ShapeStage() {
    Stack->Clear();
    Controller.AbortThreads();
    Controller.ClearPresentations();
    Controller.SetRenderer(nullptr);
    while (zv::ThxThread::CheckSynchronize()) {
    }
  }
  ShapeStage(const ShapeStage&) = delete;
  ShapeStage& operator=(const ShapeStage&) = delete;

  // The shape painter takes the resource (and frees the one it had).
  void SetResource(std::unique_ptr<zv::ThxShapeResource> Resource) {
    Shape = Resource.release();
    Element->ShapePainter()->SetResource(Shape);
    Shape->InitUndoStackInfo(Stack);
  }
  void SetScreenRect(float Left, float Top, float Width, float Height) {
    const zv::ThxVectorRectF output = Slide->OutputRect();
    Element->SetPositionLow((Left - output.Left) / output.Width, (Top - output.Top) / output.Height,
                            Width / output.Width, Height / output.Height);
  }
  // The target becomes the output divided by Zoom and the editor shows it
  // at that zoom, on the output's pixels: textures are drawn at that scale.
  void SetZoom(float Zoom) {
    Controller.SetTargetSize(zv::TRect(0, 0, int32_t(zv::Round(kWidth / Zoom)), int32_t(zv::Round(kHeight / Zoom))));
    zv::probe::SetEditorZoom(*Controller.Renderer(), Zoom);
  }
  // Prepares the element's shape as the prepare pass does; the live data.
  zv::ThxShapeResourceData* Prepare() {
    Element->PrepareShape(false);
    return Shape->ExistingResourceData();
  }
  bool Press(float X, float Y, zv::ThxCursor& Cursor) {
    Prepare();
    return Element->MouseDown(0, 0, Cursor, zv::TPointF(X, Y));
  }
  bool Move(float X, float Y, zv::ThxCursor& Cursor) {
    Prepare();
    return Element->MouseMove(0, zv::TPointF(X, Y), Cursor);
  }
  bool Release(float X, float Y, zv::ThxCursor& Cursor) {
    Prepare();
    return Element->MouseUp(0, 0, Cursor, zv::TPointF(X, Y));
  }
  // Writes the resource's rows as the loader does; the stored "shape_data"
  // (empty when the column was left alone).
  std::u16string Save() {
    ResourceRow = std::make_unique<zv::ThxDataSet>();
    for (const char16_t* name : {u"resource_uid", u"resource_type", u"resource_hash", u"title", u"author",
                                 u"copyright", u"description", u"tags"})
      ResourceRow->AddField(name, zv::dtStr);
    ResourceRow->AddRecord();
    ShapeRow = std::make_unique<zv::ThxDataSet>();
    ShapeRow->AddField(u"shape_data", zv::dtStr);
    ShapeRow->AddRecord();
    Shape->AssignTo({ResourceRow.get(), ShapeRow.get()}, false, nullptr, Element->ShapePainter());
    return ShapeRow->FieldByName(u"shape_data")->AsString();
  }
  // A new resource read from the rows of the last Save takes the element;
  // the old one goes, and with it what the undo steps refer to.
  void Reload() {
    if (!ResourceRow) throw Error("nothing saved to reload");
    Stack->Clear();
    auto resource = std::make_unique<zv::ThxShapeResource>(Shape->UID());
    resource->Assign(nullptr, {ResourceRow.get(), ShapeRow.get()}, false, nullptr, u"", u"");
    SetResource(std::move(resource));
  }

  zv::ThxLiveShowController Controller{zv::dmEdit};
  zv::ThxPresentation* Presentation = nullptr;
  zv::ThxSlide* Slide = nullptr;
  zv::ThxSlideElement* Element = nullptr;
  zv::ThxShapeResource* Shape = nullptr;
  std::shared_ptr<zv::ThxUndoStack> Stack;
  std::unique_ptr<zv::ThxDataSet> ResourceRow, ShapeRow;
};

class ShapeScript {
 public:
  ShapeScript() : FScene(std::make_unique<ShapeStage>()) { FScene->Prepare(); }

  void Run(const std::vector<std::string>& words) {
    const std::string& op = words[0];
    auto num = [&words](size_t i, const char* what) {
      if (i >= words.size()) throw Error(std::string("missing ") + what + " for " + words[0]);
      return zv::probe::ToFloat(words[i], what);
    };
    ShapeStage& s = *FScene;
    zv::ThxCursor cursor = 0;
    if (op == "clear") {
      s.Shape->SetShapeData(u"");
    } else if (op == "preset") {
      if (words.size() < 2) throw Error("missing name for preset");
      s.Shape->SetShapeData(zv::Utf8ToUtf16(words[1]));
    } else if (op == "size") {
      const zv::ThxVectorRectF r = s.Element->ScreenDims();
      s.SetScreenRect(r.Left, r.Top, num(1, "width"), num(2, "height"));
    } else if (op == "rotate") {
      s.Element->SetRotationLow(int(num(1, "degrees")));
    } else if (op == "zoom") {
      s.SetZoom(num(1, "zoom"));
    } else if (op == "select" || op == "deselect") {
      s.Element->SetSelected(op == "select");
    } else if (op == "press" || op == "move") {
      FLast = zv::TPointF(num(1, "x"), num(2, "y"));
      const bool handled =
          op == "press" ? s.Press(FLast.X, FLast.Y, cursor) : s.Move(FLast.X, FLast.Y, cursor);
      std::printf("handled: %s\ncursor: %d\n", handled ? "yes" : "no", int(cursor));
    } else if (op == "release") {
      const bool handled = s.Release(FLast.X, FLast.Y, cursor);
      std::printf("handled: %s\ncursor: %d\n", handled ? "yes" : "no", int(cursor));
    } else if (op == "pen-new") {
      s.Shape->SetEmptyShape(true);
    } else if (op == "undo" || op == "redo") {
      const bool undo = op == "undo";
      std::printf("%s: %s\n", op.c_str(),
                  zv::Utf16ToUtf8(undo ? s.Stack->UndoCaption() : s.Stack->RedoCaption()).c_str());
      if (!(undo ? s.Stack->Undo() : s.Stack->Redo())) std::printf("%s: nothing\n", op.c_str());
    } else if (op == "save") {
      const std::u16string stored = s.Save();
      if (stored.empty())
        std::printf("saved: unwritten\n");
      else
        std::printf("saved hash: %08x\n", TextHash(stored));
    } else if (op == "reload") {
      s.Reload();
    } else {
      throw Error("unknown line " + op);
    }
  }

  void Print() {
    ShapeStage& s = *FScene;
    zv::ThxShapeResourceData* data = s.Prepare();
    std::printf("stored hash: %08x\n", TextHash(s.Shape->ShapeData()));
    if (!data) {
      std::printf("live: none\n");
      return;
    }
    const std::u16string error = data->ShapeError();
    std::printf("live hash: %08x\n", TextHash(zv::Utf8ToUtf16(zv::ShapeToXML(data->GetShape()))));
    std::printf("shape error: %s\n", error.empty() ? "none" : zv::Utf16ToUtf8(error).c_str());
    std::printf("scale: %g\n", double(data->RequestScale()));
    std::printf("pen: %s\n", PenName(data->PenAction()));
    std::printf("solid mask: %s\n", data->SolidMask() ? "yes" : "no");
    std::printf("textures: stroke %s, mask %s, handles %s\n", TextureSize(data->Texture()).c_str(),
                TextureSize(data->MaskTexture()).c_str(), TextureSize(data->HandlesTexture()).c_str());
    const std::u16string top = s.Stack->UndoCaption();
    std::printf("undo top: %s\n", top.empty() ? "none" : zv::Utf16ToUtf8(top).c_str());
  }

  void Finish() {
    if (gPngDir.empty()) return;
    zv::ThxShapeResourceData* data = FScene->Prepare();
    if (!data) throw Error("no live data to write");
    const std::pair<const char*, std::shared_ptr<zv::IhxTexture>> textures[] = {
        {"stroke.png", data->Texture()},
        {"mask.png", data->MaskTexture()},
        {"handles.png", data->HandlesTexture()}};
    for (const auto& [name, texture] : textures)
      if (texture) texture->SaveToFile(gPngDir + "/" + name);
  }

 private:
  std::unique_ptr<ShapeStage> FScene;
  zv::TPointF FLast;
};

constexpr const char* kShapeUsage = "SCRIPT [--png DIR]";

int RunShape(const Args& args) {
  zv::probe::NeedArgs(args, 1, kShapeUsage);
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--png" && i + 1 < args.size())
      gPngDir = args[++i];
    else
      throw Error("unknown option " + args[i]);
  }
  return zv::probe::RunProgramScriptFile<ShapeScript>(args[0]);
}

ZV_PROBE_COMMAND("shape", kShapeUsage, RunShape);

}  // namespace
