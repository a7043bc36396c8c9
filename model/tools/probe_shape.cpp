// The model probe's "shape" command: one shape element on a dmEdit
// controller over the off-screen software renderer, driven by script lines
//   clear | preset NAME | size W H | rotate DEG | zoom Z | select | deselect
//   press X Y | move X Y | release | pen-new | undo | redo | save | reload
// (points and sizes in screen pixels of a 1920 x 1080 output; zoom makes the
// target the output divided by Z). After each line it prints the cursor and
// the pen action, the shape error, the stored and live shape XML hashes, the
// mask state, the texture sizes and the undo step on top. With --png DIR the
// last stroke, mask and handles textures go to DIR/stroke.png, mask.png and
// handles.png.
#include <cstdio>
#include <string>
#include <vector>

#include "HX.Context.h"
#include "HX.DPIHelper.h"
#include "HX.Shape.Factories.h"
#include "HX.SysUtils.h"
#include "ZV.TestShapeScene.h"
#include "probe_lines.h"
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

class ShapeScript {
 public:
  ShapeScript() : FScene(std::make_unique<zv::ThxTestShapeScene>()) { FScene->Prepare(); }

  void Run(const std::vector<std::string>& words) {
    const std::string& op = words[0];
    auto num = [&words](size_t i, const char* what) {
      if (i >= words.size()) throw Error(std::string("missing ") + what + " for " + words[0]);
      return zv::probe::ToFloat(words[i], what);
    };
    zv::ThxTestShapeScene& s = *FScene;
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
        std::printf("saved hash: %08x\n", zv::TextHash(stored));
    } else if (op == "reload") {
      s.Reload();
    } else {
      throw Error("unknown line " + op);
    }
  }

  void Print() {
    zv::ThxTestShapeScene& s = *FScene;
    zv::ThxShapeResourceData* data = s.Prepare();
    std::printf("stored hash: %08x\n", zv::TextHash(s.Shape->ShapeData()));
    if (!data) {
      std::printf("live: none\n");
      return;
    }
    const std::u16string error = data->ShapeError();
    std::printf("live hash: %08x\n", zv::TextHash(zv::Utf8ToUtf16(zv::ShapeToXML(data->GetShape()))));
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
  std::unique_ptr<zv::ThxTestShapeScene> FScene;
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
  zv::RegisterSingleMonitorPPI(96);
  return zv::probe::RunScriptFile<ShapeScript>(args[0]);
}

ZV_PROBE_COMMAND("shape", kShapeUsage, RunShape);

}  // namespace
