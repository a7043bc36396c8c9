// zvprobe-controls repaint: a tree of the program's panels (no bevels, no
// border) shown offscreen, changed under the delayed painter, and for every
// panel the rectangles the window system had it repaint (or "kept" when it
// painted nothing), as its paint events carried them.
//
// Tree: {"name", "left", "top", "width", "height", "flags" (the panel's
// redraw flags; 1: repaint whole on a height change, 2: on a width change),
// "children": [...]}.
// CHANGE: "NAME=LEFT,TOP,WIDTH,HEIGHT;..." new bounds applied in order.
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPaintEvent>
#include <QWidget>
#include <cstdio>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "HX.DelayedPaint.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "probe_controls.h"
#include "zvprobe.h"

using namespace zv;
using nlohmann::json;
using zv::probe::Args;
namespace {

// The rectangles a widget's paint events carried (widget coordinates,
// which are the panel's client coordinates without bevels or border).
class TPaintWatch : public QObject {
 public:
  std::vector<TRect> Painted;

 protected:
  bool eventFilter(QObject* Object, QEvent* Event) override {
    if (Event->type() == QEvent::Paint) {
      const QRect r = static_cast<QPaintEvent*>(Event)->rect();
      Painted.push_back(TRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1));
    }
    return QObject::eventFilter(Object, Event);
  }
};

struct TNamedPanel {
  std::string Name;
  ThxPanel* Panel;
  std::unique_ptr<TPaintWatch> Watch;
};
using TNamed = std::vector<TNamedPanel>;

ThxPanel* Build(const json& j, ThxWinControl* Parent, ThxComponent* Owner, TNamed& Named) {
  auto* c = new ThxPanel(Owner);
  c->SetBevelOuter(bvNone);
  c->SetBevelInner(bvNone);
  c->SetRedrawFlags(static_cast<uint16_t>(j.value("flags", 0)));
  Named.push_back({j.value("name", "control" + std::to_string(Named.size())), c, std::make_unique<TPaintWatch>()});
  if (Parent) c->SetParent(Parent);
  c->SetBounds(j.value("left", 0), j.value("top", 0), j.value("width", 0), j.value("height", 0));
  c->HandleNeeded();
  c->Widget()->installEventFilter(Named.back().Watch.get());
  for (const auto& child : j.value("children", json::array())) Build(child, c, Owner ? Owner : c, Named);
  return c;
}

ThxPanel* Lookup(const TNamed& Named, const std::string& Name) {
  for (const TNamedPanel& named : Named)
    if (named.Name == Name) return named.Panel;
  throw probe::Error("no control named " + Name);
}

void ApplyChange(const TNamed& Named, const std::string& Change) {
  std::stringstream items(Change);
  std::string item;
  while (std::getline(items, item, ';')) {
    if (item.empty()) continue;
    const size_t eq = item.find('=');
    if (eq == std::string::npos) throw probe::Error("a change is NAME=LEFT,TOP,WIDTH,HEIGHT: " + item);
    std::stringstream numbers(item.substr(eq + 1));
    std::string n;
    std::vector<int> v;
    while (std::getline(numbers, n, ',')) v.push_back(probe::ToInt<int>(n, "bounds"));
    if (v.size() != 4) throw probe::Error("a change is NAME=LEFT,TOP,WIDTH,HEIGHT: " + item);
    Lookup(Named, item.substr(0, eq))->SetBounds(v[0], v[1], v[2], v[3]);
  }
}

int Repaint(const Args& args) {
  probe::NeedArgs(args, 2, "repaint TREE.json CHANGE");
  std::ifstream in(args[0]);
  if (!in) throw probe::Error("cannot read " + args[0]);
  json doc;
  try {
    doc = json::parse(in);
  } catch (const json::exception& e) {
    throw probe::Error(std::string("bad JSON: ") + e.what());
  }
  probe::TProbeApp app;
  TNamed named;
  std::unique_ptr<ThxPanel> root;
  try {
    root.reset(Build(doc, nullptr, nullptr, named));
  } catch (const json::exception& e) {
    throw probe::Error(std::string("bad tree: ") + e.what());
  }
  root->Show();
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  for (TNamedPanel& n : named) n.Watch->Painted.clear();
  {
    ThxDelayedPaint painter(root.get());
    root->Perform(WM_SETREDRAW, 0);
    ApplyChange(named, args[1]);
    root->Perform(WM_SETREDRAW, 1);
    painter.PaintControl(root.get());
  }
  for (const TNamedPanel& n : named) {
    std::printf("%s:", n.Name.c_str());
    if (n.Watch->Painted.empty()) std::printf(" kept");
    for (const TRect& r : n.Watch->Painted) std::printf(" %d,%d,%d,%d", r.Left, r.Top, r.Right, r.Bottom);
    std::printf("\n");
  }
  for (TNamedPanel& n : named) n.Panel->Widget()->removeEventFilter(n.Watch.get());
  return 0;
}

}  // namespace

ZV_PROBE_COMMAND(
    "repaint", "repaint TREE.json CHANGE  client rectangles each control repainted under the delayed painter",
    Repaint);
