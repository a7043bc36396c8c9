// zvprobe-shapes: presets, handle drags and shape-properties documents.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "HX.Bitmap.h"
#include "HX.Files.h"
#include "HX.PolygonWrap.h"
#include "HX.Shape.BVE.SVGObj.h"
#include "HX.Shape.BitmapFactory.h"
#include "HX.Shape.DrawingML.AdjustHandles.h"
#include "HX.Shape.DrawingML.PresetGeom.h"
#include "HX.Shape.DrawingML.Shape.h"
#include "HX.Shape.DrawingML.UserEdit.h"
#include "HX.Shape.DrawingML.Utils.h"
#include "HX.Shape.DrawingML.h"
#include "HX.Shape.FMX.DrawingMLRender.h"
#include "HX.Shape.FMX.MLPathExt.h"
#include "HX.Shape.Factories.h"
#include "HX.Shape.HandleVisibleProps.h"
#include "HX.Shape.List.h"
#include "HX.Shape.Transformer.h"
#include "HX.Shape.XMLNS.h"
#include "HX.Strings.h"
#include "zvprobe.h"

namespace {

using zv::probe::Args;

// ZV_PRESET_FILE names the file itself and wins over ZV_SOURCE_ROOT, which names a tree holding
// data/presetShapeDefinitions.xml. A variable that is set but empty counts as unset, and the path
// fixed at build time comes last. Whether the file exists is not checked here.
std::string PresetFile() {
  if (const char* file = std::getenv("ZV_PRESET_FILE"); file && *file) return file;
  if (const char* root = std::getenv("ZV_SOURCE_ROOT"); root && *root)
    return std::string(root) + "/data/presetShapeDefinitions.xml";
  return ZV_DEFAULT_PRESET_FILE;
}

// Commands that build a shape from a preset name call this first, since the snippet carries only
// the name and adjust values, not the geometry.
void LoadPresets() { zv::InitPresetGeom(PresetFile()); }

std::string Text(float value) { return zv::FormatSingle(value); }

// "<p:spPr><a:prstGeom prst=NAME><a:avLst><a:gd .../>...": the shape of a
// preset with the given adjust values of its own.
std::string PresetSnippet(const std::string& name, const Args& args, size_t first_adjust) {
  pugi::xml_document document;
  pugi::xml_node shape_properties = document.append_child("p:spPr");
  // Both prefixes are declared on the root because the result is handed on as text and parsed
  // again on its own.
  shape_properties.append_attribute("xmlns:p").set_value(zv::kPresentationMLNamespace);
  shape_properties.append_attribute("xmlns:a").set_value(zv::kDrawingMLNamespace);
  pugi::xml_node geometry = shape_properties.append_child("a:prstGeom");
  geometry.append_attribute("prst").set_value(name.c_str());
  pugi::xml_node adjust_values = geometry.append_child("a:avLst");
  // The caller chooses where the adjust values begin. Passing args.size(), or an empty list with
  // 0, skips the loop and leaves a:avLst empty, so the shape has no values of its own.
  for (size_t i = first_adjust; i < args.size(); ++i) {
    const size_t equals = args[i].find('=');
    // "adj=25000" becomes name "adj" and formula "val 25000". An argument without "=" or with
    // nothing before it is refused; only the first "=" splits.
    if (equals == std::string::npos || equals == 0) throw zv::probe::Error("bad adjust value: " + args[i]);
    pugi::xml_node gd = adjust_values.append_child("a:gd");
    gd.append_attribute("name").set_value(args[i].substr(0, equals).c_str());
    gd.append_attribute("fmla").set_value(("val " + args[i].substr(equals + 1)).c_str());
  }
  return zv::WriteXMLNode(shape_properties);
}

void PrintTextRect(zv::IhxShapeDrawingML& drawing) {
  float l, t, r, b;
  drawing.GetEmuTextRect(l, t, r, b);
  std::printf("text_rect: %s %s %s %s\n", Text(l).c_str(), Text(t).c_str(), Text(r).c_str(), Text(b).c_str());
}

int Preset(const Args& args) {
  const char* usage = "preset NAME CX CY [adj=VALUE...]";
  zv::probe::NeedArgs(args, 3, usage);
  LoadPresets();
  zv::IhxShapeDrawingMLPtr drawing = zv::CreateShapeDrawingMLFromSnippet(PresetSnippet(args[0], args, 3));
  // The extent is set before anything is read, because the text rectangle and the guides are
  // worked out from the width and height of the shape.
  drawing->SetEmuExtent(zv::probe::ToFloat(args[1], "CX"), zv::probe::ToFloat(args[2], "CY"));
  PrintTextRect(*drawing);
  for (const auto& [name, value] : zv::GetGuideValues(*drawing))
    std::printf("%s = %s\n", name.c_str(), Text(value).c_str());
  return 0;
}

int DragHandle(const Args& args) {
  const char* usage = "drag-handle NAME CX CY INDEX X Y [TOLERANCE]";
  zv::probe::NeedArgs(args, 6, usage);
  LoadPresets();
  // Built as the concrete class because the handle nodes, the adjust values and the preset node
  // are read through it below. The arguments after NAME are not adjust values here, so args.size()
  // keeps them out of the snippet.
  auto drawing = std::make_shared<zv::ThxShapeDrawingML>(PresetSnippet(args[0], args, args.size()));
  drawing->SetEmuExtent(zv::probe::ToFloat(args[1], "CX"), zv::probe::ToFloat(args[2], "CY"));
  // The index is checked as a signed 64-bit number before it is cast to size_t. Cast first, -1
  // would turn into a huge index.
  const long long index = zv::probe::ToInt(args[3], "INDEX");
  const zv::ThxXMLNodeList& handles = drawing->GetAdjustHandleNodes();
  if (index < 0 || index >= static_cast<long long>(handles.size()))
    throw zv::probe::Error("no handle " + args[3] + " (the shape has " + std::to_string(handles.size()) + ")");
  // Half a pixel at 96 dpi and zoom 1, what a drag on the canvas would use.
  const double tolerance = args.size() > 6 ? zv::probe::ToDouble(args[6], "TOLERANCE") : 4762;
  // Text of the preset's geometry before the drag. It is compared with the text afterwards to tell
  // whether the drag changed the shared definition and not just this shape's own adjust values.
  const std::string preset_before = zv::WriteXMLNode(drawing->GetPresetGeomNode());
  drawing->AdjustHandle(handles[static_cast<size_t>(index)], zv::probe::ToFloat(args[4], "X"),
                        zv::probe::ToFloat(args[5], "Y"), static_cast<float>(tolerance));
  // Read after the drag, so the nodes and the values calculated from their names are those the
  // drag left behind.
  for (pugi::xml_node node : drawing->AdjustValueNodes()) {
    const std::string name = node.attribute("name").value();
    std::printf("%s = %s\n", name.c_str(), Text(drawing->CalcValue(name, pugi::xml_node())).c_str());
  }
  const bool unchanged = zv::WriteXMLNode(drawing->GetPresetGeomNode()) == preset_before;
  std::printf("preset_document: %s\n", unchanged ? "unchanged" : "changed");
  pugi::xml_document own;
  drawing->SerializeTo(own.append_child("xml"));
  std::printf("xml:\n%s", zv::WriteXMLDocument(own).c_str());
  return 0;
}

int Load(const Args& args) {
  zv::probe::NeedArgs(args, 1, "load FILE");
  // Presets that are already assigned are kept; the file is read only when there are none.
  if (zv::PresetGeomsAssigned() == false) {
    try {
      LoadPresets();
    } catch (const std::exception&) {
      // custom geometry needs no presets; a preset shape reports the missing file
    }
  }
  pugi::xml_document document;
  zv::LoadXMLFile(document, args[0]);
  zv::IhxShapeDrawingMLPtr drawing = zv::CreateShapeDrawingML(document.document_element(), false);
  // PresetName belongs to the concrete class, hence the cast, which is made only in the preset
  // branch.
  if (drawing->IsPreset())
    std::printf("geometry: preset %s\n",
                dynamic_cast<zv::ThxShapeDrawingML&>(*drawing).PresetName().c_str());
  else
    std::printf("geometry: custom\n");
  const zv::TSizeF extent = drawing->GetEmuExtent();
  std::printf("extent: %s %s\n", Text(extent.cx).c_str(), Text(extent.cy).c_str());
  std::printf("empty: %s\n", drawing->IsEmptyGeometry() ? "yes" : "no");
  // A text rectangle that cannot be calculated is part of the report, not a failure of the
  // command. The geometry, extent and empty lines are already printed, and the exit code stays 0.
  try {
    PrintTextRect(*drawing);
  } catch (const std::exception& e) {
    std::printf("text_rect_error: %s\n", e.what());
  }
  return 0;
}

// The name of a preset's first adjust value; empty when it has none.
std::string FirstAdjustName(const std::string& preset) {
  // The node list is a reference into this local object. The name is copied into the returned
  // string before the object is destroyed, so no reference outlives it.
  zv::ThxShapeDrawingML drawing(PresetSnippet(preset, {}, 0));
  const zv::ThxXMLNodeList& values = drawing.AdjustValueNodes();
  return values.empty() ? "" : values.front().attribute("name").value();
}

std::string RectText(float l, float t, float r, float b) {
  return Text(l) + " " + Text(t) + " " + Text(r) + " " + Text(b);
}

// Prints the raster bounds of a shape and writes its picture (and mask).
void RenderShapeFile(const zv::IhxShapePtr& shape, float zoom, const std::string& out, const std::string& mask_file) {
  // Calculated once and passed to both renderings below, so the picture and the mask get the same
  // size and origin and line up pixel for pixel.
  const zv::ThxShapeBitmapFactoryRasterBounds bounds =
      zv::ThxShapeBitmapFactory::GetBoundsMulti(shape, {0, 0}, zv::TRectF(), nullptr, zoom);
  const zv::TRectF& v = bounds.ClientVectorBounds;
  const zv::TRect& r = bounds.ClientRasterBounds;
  std::printf("vector_bounds: %s\n", RectText(v.Left, v.Top, v.Right, v.Bottom).c_str());
  std::printf("raster_bounds: %d %d %d %d\n", r.Left, r.Top, r.Right, r.Bottom);
  std::printf("bitmap_size: %d %d\n", bounds.BitmapSize.cx, bounds.BitmapSize.cy);
  std::printf("internal_origin: %s %s\n", Text(bounds.BitmapInternalOrigin.X).c_str(),
              Text(bounds.BitmapInternalOrigin.Y).c_str());
  zv::ThxBitmap bitmap;
  zv::ThxShapeBitmapFactory::RenderShapeAndSizeBitmap(bounds, shape, bitmap, false, zv::srlAllLayers, nullptr);
  bitmap.SaveToFile(out);
  if (!mask_file.empty()) {
    zv::ThxBitmap mask;
    // Same call as for the picture except for the flag, which is true for the mask.
    zv::ThxShapeBitmapFactory::RenderShapeAndSizeBitmap(bounds, shape, mask, true, zv::srlAllLayers, nullptr);
    mask.SaveToFile(mask_file);
  }
}

int Render(const Args& args) {
  const char* usage = "render PRESET W H ZOOM OUT.png [--mask OUTMASK.png] [--adj VALUE]";
  zv::probe::NeedArgs(args, 5, usage);
  std::string mask_file, adjust;
  // Options come in pairs of name and value, hence the step of two. With six arguments the last
  // option has no value and the test below reports the usage. When an option is repeated, the last
  // one wins.
  for (size_t i = 5; i < args.size(); i += 2) {
    if (i + 1 >= args.size()) throw zv::probe::Error(std::string("usage: ") + usage);
    if (args[i] == "--mask")
      mask_file = args[i + 1];
    else if (args[i] == "--adj")
      adjust = args[i + 1];
    else
      throw zv::probe::Error("unknown option " + args[i]);
  }
  // Has to come before FirstAdjustName, which builds a shape from the preset to read its adjust
  // values.
  LoadPresets();
  Args adjust_values;
  if (!adjust.empty()) {
    const std::string name = FirstAdjustName(args[0]);
    if (name.empty()) throw zv::probe::Error("preset " + args[0] + " has no adjust value");
    // The user gives a bare value, and the preset supplies the name. With a first adjust value
    // called "adj", "--adj 25000" becomes "adj=25000", the form PresetSnippet splits again.
    adjust_values.push_back(name + "=" + adjust);
  }
  zv::IhxShapePtr shape = zv::CreateDrawingMLShape(PresetSnippet(args[0], adjust_values, 0));
  shape->SetDesignedSize({zv::probe::ToFloat(args[1], "W"), zv::probe::ToFloat(args[2], "H")});
  RenderShapeFile(shape, zv::probe::ToFloat(args[3], "ZOOM"), args[4], mask_file);
  return 0;
}

int Svg(const Args& args) {
  zv::probe::NeedArgs(args, 4, "svg FILE W H OUT.png [ZOOM]");
  zv::IhxShapePtr shape = zv::ThxBVESVGShape::CreateFromFile(args[0]);
  // Width and height are set independently, so the proportions of the drawing are not kept.
  shape->SetDesignedSize({zv::probe::ToFloat(args[1], "W"), zv::probe::ToFloat(args[2], "H")});
  const float zoom = args.size() > 4 ? zv::probe::ToFloat(args[4], "ZOOM") : 1;
  // The empty mask name makes RenderShapeFile write the picture only.
  RenderShapeFile(shape, zoom, args[3], "");
  return 0;
}

int XmlRoundtrip(const Args& args) {
  zv::probe::NeedArgs(args, 1, "xml-roundtrip FILE");
  // A failed load is swallowed, so a shape with custom geometry can make the round trip on a
  // machine without the preset file.
  if (!zv::PresetGeomsAssigned()) {
    try {
      LoadPresets();
    } catch (const std::exception&) {
      // only preset shapes need the collection
    }
  }
  // Opened in binary mode so that line ends arrive untranslated. The comparison below is byte for
  // byte, and a translated line end would count as a difference.
  std::ifstream in(args[0], std::ios::binary);
  if (!in) throw zv::probe::Error("cannot read " + args[0]);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  const std::string text = bytes.str();
  zv::IhxShapePtr shape = zv::ShapeFromXML(text);
  if (!shape) throw zv::probe::Error("no shape element in " + args[0]);
  const std::string again = zv::ShapeToXML(shape);
  std::printf("shape: %s\n", zv::ShapeElementName(shape).c_str());
  // A difference is a result and not an error: the new text is printed for comparison and the
  // command still returns 0.
  std::printf("identical: %s\n", again == text ? "yes" : "no");
  if (again != text) std::printf("xml:\n%s", again.c_str());
  return 0;
}

// One editing session: the shape, its transformer at the device origin with
// zoom 1, and a render pass before every step that needs the drawn paths or
// handles.
struct EditSession {
  // Null until the first preset line of the script. A later preset line replaces it, and editing
  // goes on with the new shape.
  zv::IhxShapePtr shape;
  // Created and configured once by Edit before the first line runs, then bound to each new shape
  // through InitShape.
  zv::IhxShapeTransformerPtr transformer;

  void Render() {
    if (!shape) throw zv::probe::Error("no shape yet: start with preset NAME");
    // A one by one pixel target is enough, because the picture is dropped with the renderer. The
    // pass is run for the paths and handles it leaves in the transformer.
    zv::IhxShapeRendererPtr renderer = zv::NewDrawingMLMemRenderer(1, 1);
    renderer->SetTransformer(transformer);
    renderer->Render(shape, {0, 0}, zv::srlAllLayers, 1);
  }
  // The inside handle that stands for point N of the editable geometry.
  zv::IhxShapeAdjustmentHandlePtr PointHandle(long long n) {
    // Handles are taken from the latest render pass, so it is repeated here in case an earlier
    // edit changed the geometry. Callers need not render first.
    Render();
    auto inside =
        std::dynamic_pointer_cast<zv::IhxShapeInsideAdjustHandles>(transformer)->InsideAdjustHandles();
    // Point 3 is looked up as "x3". The handle must both change that guide (gdRefX) and stand on
    // it (the x of a:pos), so a handle that matches in only one of the two is passed over. If none
    // matches, the search ends in an exception and not in a null handle.
    const std::string name = "x" + std::to_string(n);
    for (int i = 0; i < inside->HandleCount(); ++i) {
      zv::IhxShapeAdjustmentHandlePtr handle = inside->GetHandle(i);
      pugi::xml_node node = zv::GetAdjustHandleNode(handle);
      if (name == node.attribute("gdRefX").value() && name == node.child("a:pos").attribute("x").value())
        return handle;
    }
    throw zv::probe::Error("no handle for point " + std::to_string(n));
  }
};

const char* YesNo(bool value) { return value ? "yes" : "no"; }

int Edit(const Args& args) {
  const char* usage = "edit SCRIPT [--png OUT.png]";
  zv::probe::NeedArgs(args, 1, usage);
  std::string png;
  // Only one argument, or three with --png in the middle, is accepted. Two arguments or a
  // misplaced option end in the usage error.
  if (args.size() == 3 && args[1] == "--png")
    png = args[2];
  else if (args.size() != 1)
    throw zv::probe::Error(std::string("usage: ") + usage);
  std::ifstream script(args[0]);
  if (!script) throw zv::probe::Error("cannot read " + args[0]);
  LoadPresets();
  EditSession s;
  // The path extension factory is supplied here, unlike in commands that only draw, because the
  // edit operations work on the paths recorded during rendering.
  s.transformer = zv::CreateShapeTransformer(false, zv::NewShapeFMXMLPathExt, nullptr, nullptr);
  s.transformer->SetHandleVisibleProperties(zv::CreateHandleVisibleProperties());
  // Only inside adjust handles are requested, the kind PointHandle searches.
  s.transformer->SetSupportHandles({zv::ThxShapeTransformerHandle::stfInsideAdjust});
  std::string line;
  while (std::getline(script, line)) {
    std::istringstream words(line);
    std::string command;
    // Blank lines and lines whose first word starts with "#" are skipped without being echoed.
    if (!(words >> command) || command[0] == '#') continue;
    Args rest;
    for (std::string word; words >> word;) rest.push_back(word);
    // Captures the words of the current line by reference and checks the index first, so a line
    // that is too short is quoted in the error instead of being read past its end.
    auto number = [&rest, &line](size_t i) {
      if (i >= rest.size()) throw zv::probe::Error("missing argument: " + line);
      return zv::probe::ToFloat(rest[i], "value");
    };
    std::printf("> %s\n", line.c_str());
    if (command == "preset") {
      if (rest.empty()) throw zv::probe::Error("missing argument: " + line);
      s.shape = zv::CreateDrawingMLShape(PresetSnippet(rest[0], {}, 0));
      // A missing width or height becomes 100 on its own, so "preset rect 50" gives 50 x 100.
      s.shape->SetDesignedSize({rest.size() > 1 ? number(1) : 100, rest.size() > 2 ? number(2) : 100});
      // Binds the existing transformer to the new shape. Origin (0, 0) and zoom 1 let the script
      // give points in the shape's own units.
      s.transformer->InitShape(s.shape, {0, 0}, 1);
    } else if (command == "make-editable") {
      // Flattening reads the drawn paths from the transformer, so they must come from the shape as
      // it is now.
      s.Render();
      zv::FlattenIntoDrawingML(
          s.shape, s.transformer,
          std::dynamic_pointer_cast<zv::IhxShapeDrawingMLSupport>(s.shape)->GetDrawingML());
    } else if (command == "delete-point") {
      zv::IhxShapeAdjustmentHandlePtr handle =
          s.PointHandle(zv::probe::ToInt(rest.empty() ? "" : rest[0], "N"));
      // "no" is printed when the point was not deleted, and the script goes on with the next line.
      std::printf("deleted: %s\n",
                  YesNo(zv::ThxShapeDMLUserEdit::DeletePointForHandle(s.shape, handle, s.transformer)));
    } else if (command == "insert-point") {
      s.Render();
      std::printf("inserted: %s\n", YesNo(zv::ThxShapeDMLUserEdit::AddPointToPath(s.shape, number(0),
                                                                                  number(1), s.transformer)));
    } else if (command == "pen") {
      // Both numbers are read before rendering or editing, so a line with a missing coordinate
      // fails before the shape is touched.
      const float x = number(0), y = number(1);
      s.Render();
      // No pen handle means that no pen path is under way, so this click starts one. Later clicks
      // find the handle and add a point to the path.
      if (!s.transformer->GetPenEditAdjustHandle(false)) {
        std::printf("pen_path: %s\n",
                    YesNo(zv::ThxShapeDMLUserEdit::PenAddNewPath(s.shape, x, y, s.transformer)));
      } else {
        // The rubber-band point follows the pointer to the click, which fixes it.
        s.transformer->MoveHandleXY(s.transformer->GetPenEditAdjustHandle(false), x, y);
        // Moving the handle changes the geometry, so a second pass brings the drawn paths up to
        // date before the point is fixed.
        s.Render();
        std::printf("pen_point: %s\n",
                    YesNo(zv::ThxShapeDMLUserEdit::PenAddNewPointToPath(s.shape, s.transformer)));
      }
      std::printf("segments: %d\n", zv::ThxShapeDMLUserEdit::PenEditPathSegmentCount(s.shape));
    } else if (command == "pen-close" || command == "pen-open") {
      // Both commands share this branch, and the comparison below passes true only for pen-close.
      s.Render();
      std::printf("finished: %s\n",
                  YesNo(zv::ThxShapeDMLUserEdit::PenFinishPath(s.shape, s.transformer, command == "pen-close",
                                                               zv::ThxShapePaintFillStyle::spfsNorm)));
    } else {
      throw zv::probe::Error("unknown edit command: " + command);
    }
    // Printed after each command that ran, so the output shows the shape step by step and a wrong
    // edit can be traced to its line.
    if (s.shape) std::printf("%s", zv::ShapeToXML(s.shape).c_str());
  }
  if (!png.empty()) {
    // A script made up of blank lines and comments never creates a shape, which leaves nothing to
    // draw.
    if (!s.shape) throw zv::probe::Error("no shape to draw");
    RenderShapeFile(s.shape, 1, png, "");
  }
  return 0;
}

std::string StripText(const zv::TRectF& r) {
  return "(" + Text(r.Left) + "," + Text(r.Top) + "," + Text(r.Right) + "," + Text(r.Bottom) + ")";
}

int Wrap(const Args& args) {
  const char* usage = "wrap POLYGONFILE MARGIN LINEHEIGHT [MINWIDTH]";
  zv::probe::NeedArgs(args, 3, usage);
  zv::ThxPolygonWrap wrap(zv::LoadPolygonsFromFile(args[0]));
  const float margin = zv::probe::ToFloat(args[1], "MARGIN");
  const float height = zv::probe::ToFloat(args[2], "LINEHEIGHT");
  const float min_width = args.size() > 3 ? zv::probe::ToFloat(args[3], "MINWIDTH") : 10;
  // One margin serves all four sides. It is set before the bounds, hash and strips are asked for,
  // so they are taken from the polygon with its margins applied.
  wrap.SetMargins(margin, margin, margin, margin);
  const zv::TRectF b = wrap.GetBounds();
  std::printf("bounds: %s\nvalid: %s\nrectangle: %s\nhash: %u\n", StripText(b).c_str(), YesNo(wrap.Valid()),
              YesNo(wrap.IsNonRotatedRectangle()), wrap.GetPolygonHash());
  // Filled in by the call. It is printed only when the rectangle found has a positive width;
  // otherwise the output shows z=-1.
  int32_t z = -1;
  const zv::TRectF first = wrap.GetFirstFitRect(height, min_width, z);
  std::printf("first: %s z=%d\n", StripText(first).c_str(), first.Right > first.Left ? z : -1);
  for (const zv::TRectF& strip : wrap.GetAllFitRects(height, min_width))
    std::printf("strip: %s\n", StripText(strip).c_str());
  return 0;
}

int ShapeLib(const Args& args) {
  const char* usage = "shapelib sync DIR DBFILE";
  zv::probe::NeedArgs(args, 3, usage);
  // NeedArgs counts the word "sync" too, so three arguments are one verb and two paths. Other
  // verbs are refused before the database file is touched.
  if (args[0] != "sync") throw zv::probe::Error(std::string("usage: ") + usage);
  zv::ThxShapeList list(zv::AddPathDelimiter(args[1]) + "HX.ShapesList.xml", args[2]);
  if (!list.Init()) throw zv::probe::Error("cannot create " + args[2]);
  // Synchronising comes before the categories are counted, so the figures below describe DBFILE
  // after the update.
  std::printf("changed: %s\n", YesNo(list.SyncChanged()));
  std::printf("categories: %d\n", list.CategoryCount());
  for (int i = 0; i < list.CategoryCount(); ++i) {
    // Declared inside the loop so that each category starts with an empty list and the count
    // covers that category alone.
    zv::ThxInt64List items;
    list.LoadCategoryArray(list.GetCategoryID(i), items);
    // Category names are UTF-16 and are converted for printf, which takes bytes.
    std::printf("%s: %d\n", zv::Utf16ToUtf8(list.GetCategoryName(i)).c_str(), items.Count());
  }
  return 0;
}

ZV_PROBE_COMMAND("preset", "NAME CX CY [adj=VALUE...]  text rectangle and every guide", Preset);
ZV_PROBE_COMMAND("drag-handle", "NAME CX CY INDEX X Y [TOLERANCE]  drag a handle (EMU), print adjust values and XML",
                 DragHandle);
ZV_PROBE_COMMAND("load", "FILE  validate a shape-properties document", Load);
ZV_PROBE_COMMAND("render",
                 "PRESET W H ZOOM OUT.png [--mask OUTMASK.png] [--adj VALUE]  draw a preset in the default paint "
                 "style and print its raster bounds",
                 Render);
ZV_PROBE_COMMAND("svg", "FILE W H OUT.png [ZOOM]  draw an SVG shape stretched to W x H", Svg);
// The list of script commands mirrors the chain of comparisons in Edit. A command added there
// should be named here as well.
ZV_PROBE_COMMAND(
    "edit",
    "SCRIPT [--png OUT.png]  run editing lines (preset NAME [W H], make-editable, delete-point N, "
    "insert-point X Y, pen X Y, pen-close, pen-open) printing the shape XML after each",
    Edit);
// The minimum width of 10 stated here repeats the literal default in Wrap, so the two have to
// change together.
ZV_PROBE_COMMAND(
    "wrap",
    "POLYGONFILE MARGIN LINEHEIGHT [MINWIDTH]  the strips text fits into inside JSON fill polygons "
    "({\"fills\": [{\"outline\": [[x, y], ...], \"holes\": [...]}]}), minimum width 10 by default",
    Wrap);
ZV_PROBE_COMMAND("shapelib",
                 "sync DIR DBFILE  mirror the shape-list files of DIR into DBFILE, print categories and "
                 "item counts",
                 ShapeLib);
ZV_PROBE_COMMAND("xml-roundtrip", "FILE  read shape XML and write it again; identical: yes when the text is the same",
                 XmlRoundtrip);

}  // namespace
