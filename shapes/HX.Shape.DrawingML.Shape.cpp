/*
 * Presents one DrawingML engine as a shape: XML passes straight through to the engine, while sizes
 * and the text rectangle are converted between the engine's EMUs and the caller's pixels. Loading
 * replaces the engine object, so a pointer taken earlier from GetDrawingML keeps referring to the
 * former geometry. The refit after a handle movement is called through a process-wide slot, which
 * has to be filled before the first movement that needs it.
 */
#include "HX.Shape.DrawingML.Shape.h"

#include <mutex>

#include "HX.Shape.DrawingML.PaintStyle.h"
#include "HX.Shape.XMLNS.h"
#include "HX.SysUtils.h"

namespace zv {

namespace {

// Built on first use, like the slot below, so that a static initializer of another file can
// register its procedure whatever the order of initialization.
std::mutex& RefitLock() {
  static std::mutex lock;
  return lock;
}
ThxRefitShapeGeometryProc& RegisteredRefit() {
  static ThxRefitShapeGeometryProc proc;
  return proc;
}

float WholeEmuFromPixels(float pixels) { return static_cast<float>(Round(PixelsToEmu(pixels))); }

}  // namespace

ThxDrawingMLShape::ThxDrawingMLShape(const std::string& XMLSnippet)
    : FDrawingML(CreateShapeDrawingMLFromSnippet(XMLSnippet)) {}

ThxDrawingMLShape::ThxDrawingMLShape(pugi::xml_node Node, bool ChildrenOnly)
    : FDrawingML(CreateShapeDrawingML(Node, ChildrenOnly)) {}

std::shared_ptr<ThxDrawingMLShape> ThxDrawingMLShape::CreateEmpty() {
  return std::shared_ptr<ThxDrawingMLShape>(new ThxDrawingMLShape(CreateEmptyShapeDrawingML()));
}

std::shared_ptr<ThxDrawingMLShape> ThxDrawingMLShape::CreateEmptyValidML() {
  return std::shared_ptr<ThxDrawingMLShape>(new ThxDrawingMLShape(CreateDefaultShapeDrawingML()));
}

void ThxDrawingMLShape::SaveToXML(pugi::xml_node ParentNode) { FDrawingML->SerializeTo(ParentNode); }

// The node is a mere container whose children make up the geometry; the paint style stays as it
// was.
void ThxDrawingMLShape::LoadFromXML(pugi::xml_node ParentNode) { FDrawingML = CreateShapeDrawingML(ParentNode, true); }

bool ThxDrawingMLShape::DoCustomFinishMovement(const IhxShapeTransformerPtr& Transformer) {
  if (FDrawingML->PreserveGeometryAfterHandleMovement()) return false;
  ThxRefitShapeGeometryProc refit;
  {
    // The procedure is copied under the lock and called after its release, so a refit that itself
    // registers a procedure cannot deadlock on this non-recursive mutex.
    std::lock_guard<std::mutex> guard(RefitLock());
    refit = RegisteredRefit();
  }
  if (!refit)
    throw Exception("No shape geometry refit registered: register RefitShapeGeometry with RegisterRefitShapeGeometry.");
  // shared_from_this needs a shape owned by a shared_ptr, as the factories below create it.
  refit(shared_from_this(), Transformer);
  return true;
}

IhxShapePaintStylePtr ThxDrawingMLShape::GetPaintStyle() {
  // Setting a null style therefore brings the default back at the next read.
  if (!FPaintStyle) FPaintStyle = GetDefaultShapePaintStyle();
  return FPaintStyle;
}

TSizeF ThxDrawingMLShape::GetDesignedSize() {
  const TSizeF extent = FDrawingML->GetEmuExtent();
  return TSizeF{EmuToPixels(extent.cx), EmuToPixels(extent.cy)};
}

void ThxDrawingMLShape::SetDesignedSize(const TSizeF& Value) {
  FDrawingML->SetEmuExtent(WholeEmuFromPixels(Value.cx), WholeEmuFromPixels(Value.cy));
}

void ThxDrawingMLShape::SetWidth(float Value) { SetDesignedSize(TSizeF{Value, GetHeight()}); }

void ThxDrawingMLShape::SetHeight(float Value) { SetDesignedSize(TSizeF{GetWidth(), Value}); }

TRectF ThxDrawingMLShape::GetTextRect() {
  float l, t, r, b;
  FDrawingML->GetEmuTextRect(l, t, r, b);
  auto pixels = [](float emu) { return EmuToPixels(static_cast<double>(Round(emu))); };
  return TRectF{pixels(l), pixels(t), pixels(r), pixels(b)};
}

IhxShapePtr CreateDrawingMLShape(const std::string& XMLSnippet) {
  return std::make_shared<ThxDrawingMLShape>(XMLSnippet);
}

IhxShapePtr CreateDrawingMLShapeFromNode(pugi::xml_node Node, bool ChildrenOnly) {
  return std::make_shared<ThxDrawingMLShape>(Node, ChildrenOnly);
}

IhxShapePtr CreateDrawingMLShapeWithoutDocument() { return ThxDrawingMLShape::CreateEmpty(); }

IhxShapePtr CreateEmptyDrawingMLShape() { return ThxDrawingMLShape::CreateEmptyValidML(); }

IhxShapePtr CreateDrawingMLShapeFromDocument(const pugi::xml_document& Document) {
  pugi::xml_node root;
  for (pugi::xml_node node = Document.first_child(); node; node = node.next_sibling()) {
    // Declarations and comments fail the type test; without a match the null node goes on to the
    // engine.
    if (node.type() == pugi::node_element && std::string_view(node.name()) == "xml") {
      root = node;
      break;
    }
  }
  return CreateDrawingMLShapeFromNode(root, true);
}

void RegisterRefitShapeGeometry(ThxRefitShapeGeometryProc Proc) {
  std::lock_guard<std::mutex> guard(RefitLock());
  RegisteredRefit() = std::move(Proc);
}

}  // namespace zv
