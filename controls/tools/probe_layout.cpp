// zvprobe-controls layout: a control tree read from JSON, laid out
// offscreen; every control's bounds printed, and with --paint the tree
// printed through WM_PRINT into a PNG.
//
// Tree: {"name", "windowed", "left", "top", "width", "height", "align"
// (none|top|bottom|left|right|client|custom), "anchors" (["left", "top",
// "right", "bottom"]), "margins" and "padding" ([l, t, r, b]),
// "alignWithMargins", "constraints" ({"minWidth", "maxWidth", "minHeight",
// "maxHeight"}), "border" (ring width), "color" ("#RRGGBB"), "visible",
// "children": [...]}, and at the top level "resize": [w, h] applied after
// the tree is built (anchors then follow).
#include <QImage>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "HX.Controls.h"
#include "probe_controls.h"
#include "zvprobe.h"

using namespace zv;
using zv::probe::Args;
using nlohmann::json;

namespace {

// A parent-painted box that shows where it landed: its colour, framed.
class TProbeBox : public ThxControl {
 public:
  using ThxControl::ThxControl;
  // The frame goes on after the fill, which would otherwise cover it. Its shade comes from the
  // box's own colour, so touching boxes of one colour can still be told apart.
  void Paint(ThxCanvas& Canvas) override {
    Canvas.Brush.Color = Color();
    Canvas.FillRect(TRect(0, 0, Width(), Height()));
    Canvas.Brush.Color = DarkenColor(ColorToRGB(Color()), 0.5);
    Canvas.FrameRect(TRect(0, 0, Width(), Height()));
  }
};

// Turns #RRGGBB into a colour with red in the low byte, by swapping the outer bytes and leaving
// green in place: "#102030" is read as 0x102030 and returned as 0x302010.
TColor ParseColor(const json& j) {
  std::string s = j.get<std::string>();
  if (s.size() != 7 || s[0] != '#') throw probe::Error("colour must be #RRGGBB: " + s);
  auto rgb = probe::ToInt<uint32_t>("0x" + s.substr(1), "colour");
  return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
}

// Names match exactly, lower case included; an unknown one is an error and does not fall back to
// "none".
TAlign ParseAlign(const std::string& s) {
  static const std::pair<const char*, TAlign> names[] = {{"none", alNone},     {"top", alTop},
                                                         {"bottom", alBottom}, {"left", alLeft},
                                                         {"right", alRight},   {"client", alClient},
                                                         {"custom", alCustom}};
  for (auto& [name, align] : names)
    if (s == name) return align;
  throw probe::Error("unknown align: " + s);
}

// An empty array returns 0, which Build still applies; only a missing "anchors" key leaves the
// control's own anchors alone. A repeated name changes nothing, since the bits are ORed.
TAnchors ParseAnchors(const json& j) {
  TAnchors a = 0;
  for (const auto& item : j) {
    std::string s = item.get<std::string>();
    if (s == "left") a |= akLeft;
    else if (s == "top") a |= akTop;
    else if (s == "right") a |= akRight;
    else if (s == "bottom") a |= akBottom;
    else throw probe::Error("unknown anchor: " + s);
  }
  return a;
}

void SetEdges(TMargins& m, const json& j) {
  if (!j.is_array() || j.size() != 4) throw probe::Error("margins and padding are [left, top, right, bottom]");
  m.SetBounds(j[0].get<int>(), j[1].get<int>(), j[2].get<int>(), j[3].get<int>());
}

// Root owns the top control. Order holds plain pointers that keep nothing alive, so they are good
// only while the controls exist.
struct Tree {
  std::unique_ptr<ThxWinControl> Root;
  std::vector<std::pair<std::string, ThxControl*>> Order;  // depth first
};

// Creates one control and then, by recursion, its children. The parent is the direct container and
// is null only for the top control; the owner of every descendant is the top control, however deep
// it sits.
ThxControl* Build(const json& j, ThxWinControl* parent, ThxComponent* owner, Tree& tree) {
  // Only the top control is windowed by default, so a nested control that has children must say
  // "windowed": true.
  bool windowed = j.value("windowed", parent == nullptr);
  if (!parent && !windowed) throw probe::Error("the top control must be windowed");
  ThxControl* c = windowed ? static_cast<ThxControl*>(new ThxWinControl(owner)) : new TProbeBox(owner);
  if (!parent) {
    // Read like a stream: positions are those of the laid-out tree, and
    // anchors measure from them once everything is loaded.
    tree.Root.reset(static_cast<ThxWinControl*>(c));
    c->BeginLoading();
  }
  // The default number is the control's depth-first position, and named controls count too: an
  // unnamed first child of a named top control is "control1".
  std::string name = j.value("name", "control" + std::to_string(tree.Order.size()));
  tree.Order.emplace_back(name, c);
  if (j.contains("color")) c->SetColor(ParseColor(j["color"]));
  if (j.contains("margins")) SetEdges(c->Margins(), j["margins"]);
  c->SetAlignWithMargins(j.value("alignWithMargins", false));
  if (j.contains("constraints")) {
    const json& k = j["constraints"];
    c->Constraints().SetMinWidth(k.value("minWidth", 0));
    c->Constraints().SetMaxWidth(k.value("maxWidth", 0));
    c->Constraints().SetMinHeight(k.value("minHeight", 0));
    c->Constraints().SetMaxHeight(k.value("maxHeight", 0));
  }
  // For a box that is not windowed, "padding" and "border" are ignored without an error.
  if (auto* win = dynamic_cast<ThxWinControl*>(c)) {
    if (j.contains("padding")) SetEdges(win->Padding(), j["padding"]);
    win->SetBorderWidth(j.value("border", 0));
  }
  c->SetVisible(j.value("visible", true));
  if (parent) c->SetParent(parent);
  c->SetBounds(j.value("left", 0), j.value("top", 0), j.value("width", 0), j.value("height", 0));
  if (j.contains("anchors")) c->SetAnchors(ParseAnchors(j["anchors"]));
  c->SetAlign(ParseAlign(j.value("align", "none")));
  // The key alone is enough to fail here: even an empty list is refused on a control that is not
  // windowed.
  if (j.contains("children")) {
    auto* win = dynamic_cast<ThxWinControl*>(c);
    if (!win) throw probe::Error("only windowed controls have children: " + name);
    for (const auto& child : j["children"]) Build(child, win, tree.Root.get(), tree);
  }
  return c;
}

int Layout(const Args& args) {
  probe::NeedArgs(args, 1, "layout TREE.json [--paint OUT.png]");
  std::string input = args[0], paint;
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--paint" && i + 1 < args.size()) paint = args[++i];
    else throw probe::Error("unknown argument: " + args[i]);
  }
  std::ifstream in(input);
  if (!in) throw probe::Error("cannot read " + input);
  json doc;
  try {
    doc = json::parse(in);
  } catch (const json::exception& e) {
    throw probe::Error(std::string("bad JSON: ") + e.what());
  }
  // Declared before the tree, so that on return or on an error the controls are destroyed while
  // the application still exists.
  probe::TProbeApp app;
  Tree tree;
  try {
    Build(doc, nullptr, nullptr, tree);
    // Runs once the whole tree stands, parents before their children, and before the resize, which
    // has to start from the loaded positions.
    for (auto& entry : tree.Order) entry.second->Loaded();
    // The resize also moves the top control to 0, 0. An array with too few entries yields null,
    // whose conversion to int throws and is reported as a bad tree.
    if (doc.contains("resize")) tree.Root->SetBounds(0, 0, doc["resize"][0].get<int>(), doc["resize"][1].get<int>());
  } catch (const json::exception& e) {
    throw probe::Error(std::string("bad tree: ") + e.what());
  }
  for (auto& [name, c] : tree.Order)
    std::printf("%s: %d %d %d %d\n", name.c_str(), c->Left(), c->Top(), c->Width(), c->Height());
  if (!paint.empty()) {
    // A QImage with a zero side is null and cannot be saved, so each side is at least 1: a 0 x 20
    // tree gives a 1 x 20 picture.
    QImage image(std::max(1, tree.Root->Width()), std::max(1, tree.Root->Height()), QImage::Format_RGB32);
    image.fill(Qt::black);
    {
      // The inner block ends the canvas before the image is saved.
      ThxCanvas canvas(image);
      tree.Root->Perform(WM_PRINT, reinterpret_cast<WPARAM>(&canvas), PRF_NONCLIENT | PRF_CLIENT | PRF_CHILDREN);
    }
    if (!image.save(QString::fromStdString(paint), "PNG")) throw probe::Error("cannot write " + paint);
    std::printf("painted: %s\n", paint.c_str());
  }
  return 0;
}
ZV_PROBE_COMMAND("layout", "layout TREE.json [--paint OUT.png]  bounds (left top width height) of every control", Layout);

}  // namespace
