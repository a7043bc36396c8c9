// zvprobe-controls splitter: a splitter panel filling a form, laid out
// offscreen; a list of actions applied in turn, the layout printed after
// each.
//
// TREE.json: {"width", "height", "layout" (vertical|horizontal), "type"
// (percent|grow1|grow2|popup), "splitterSize", "min1", "min2", "snap1",
// "snap2", "percent", "popupIndex", "popupSize", "showSizing",
// "pane1"/"pane2": {"innerBar" (thickness of an inner bar at the edge
// next to the other pane), "defaultSnapped"}}.
// ACTIONS, separated by ';': percent=V (a number or nan), size=WxH (the
// form), drag=POS (the own bar dragged with the mouse to POS), drag1=POS /
// drag2=POS (the inner bar of pane 1 / pane 2 dragged so that it lies at
// POS), insize=1|0 (the user's size/move starts or ends), snap=DEFAULT
// (prints SnapPercent).
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <vector>
#include <limits>
#include <memory>
#include <sstream>
#include <string>

#include <QCoreApplication>
#include <QTimer>
#include <QWidget>

#include "HXctrl.SplitterPanel.VCL.h"
#include "HXform.Base.VCL.h"
#include "probe_controls.h"
#include "zvprobe.h"

using namespace zv;
using zv::probe::Args;
using nlohmann::json;

namespace {

ThxSplitterType ParseType(const std::string& s) {
  if (s == "percent") return stPercent;
  if (s == "grow1") return stGrow1;
  if (s == "grow2") return stGrow2;
  if (s == "popup") return stPopup;
  throw probe::Error("unknown splitter type: " + s);
}

struct TSetup {
  std::unique_ptr<ThxForm> Form;
  ThxSplitterPanel* Splitter = nullptr;
  ThxSplitterBar* Inner[2] = {nullptr, nullptr};
};

ThxSplitterItem* MakePane(ThxSplitterPanel* Splitter, const json& j, bool First, ThxSplitterBar*& Inner) {
  auto* pane = new ThxSplitterItem(Splitter);
  pane->SetParent(Splitter);
  pane->SetDefaultSnapped(j.value("defaultSnapped", false));
  if (int bar = j.value("innerBar", 0); bar > 0) {
    Inner = new ThxSplitterBar(pane);
    Inner->SetParent(pane);
    const bool vertical = Splitter->SplitterLayout() == slVertical;
    Inner->SetBounds(0, 0, bar, bar);
    Inner->SetAlign(First ? (vertical ? alBottom : alRight) : (vertical ? alTop : alLeft));
  }
  return pane;
}

TSetup Build(const json& doc) {
  TSetup setup;
  setup.Form = std::make_unique<ThxForm>(nullptr);
  ThxForm* form = setup.Form.get();
  form->SetBounds(0, 0, doc.value("width", 300), doc.value("height", 200));
  auto* s = new ThxSplitterPanel(form);
  setup.Splitter = s;
  s->BeginLoading();
  s->SetParent(form);
  s->SetAlign(alClient);
  s->SetSplitterLayout(doc.value("layout", "vertical") == "horizontal" ? slHorizontal : slVertical);
  s->SetSplitterType(ParseType(doc.value("type", "percent")));
  s->SetSplitterSize(doc.value("splitterSize", 1));
  s->SetSplitterMin1(doc.value("min1", 0));
  s->SetSplitterMin2(doc.value("min2", 0));
  s->SetSplitterSnap1(doc.value("snap1", 0));
  s->SetSplitterSnap2(doc.value("snap2", 0));
  s->SetPopupIndex(doc.value("popupIndex", 0));
  s->SetPopupSize(doc.value("popupSize", 0));
  s->SetShowSizing(doc.value("showSizing", true));
  s->SetPanel1(MakePane(s, doc.value("pane1", json::object()), true, setup.Inner[0]));
  s->SetPanel2(MakePane(s, doc.value("pane2", json::object()), false, setup.Inner[1]));
  s->SetPercent(doc.value("percent", 0.5f));
  s->Loaded();
  s->HandleNeeded();
  form->Show();
  return setup;
}

void PrintRect(const char* Key, const TRect& R) {
  std::printf("%s: %d %d %d %d\n", Key, R.Left, R.Top, R.Width(), R.Height());
}

void PrintState(ThxSplitterPanel* S) {
  std::printf("percent: %f\n", S->Percent());
  PrintRect("bar", S->SplitterBar()->BoundsRect());
  PrintRect("grab", S->SplitterRect());
  std::printf("snapped1: %d\nsnapped2: %d\nbar_snapped: %d\n", S->SplitterSnapped1(), S->SplitterSnapped2(),
              S->BarSnapped() ? 1 : 0);
  PrintRect("pane1", S->Panel1()->BoundsRect());
  PrintRect("pane2", S->Panel2()->BoundsRect());
}

// The bar dragged by the mouse from its top-left pixel until it lies at Pos.
void Drag(ThxSplitterPanel* S, ThxSplitterBar* Bar, int Pos) {
  if (!Bar) throw probe::Error("no such bar");
  const bool vertical = S->SplitterLayout() == slVertical;
  auto along = [&] {
    TPoint p = Bar->ClientToParent(TPoint(0, 0), S);
    return vertical ? p.Y : p.X;
  };
  auto point = [&](int Delta) { return vertical ? MakeLParamPoint(0, Delta) : MakeLParamPoint(Delta, 0); };
  Bar->Perform(WM_LBUTTONDOWN, MK_LBUTTON, point(0));
  Bar->Perform(WM_MOUSEMOVE, MK_LBUTTON, point(Pos - along()));
  Bar->Perform(WM_LBUTTONUP, 0, point(Pos - along()));
}

void Apply(TSetup& Setup, const std::string& Action) {
  const size_t eq = Action.find('=');
  const std::string key = Action.substr(0, eq), value = Action.substr(eq + 1);
  ThxSplitterPanel* s = Setup.Splitter;
  if (key == "percent") {
    s->SetPercent(value == "nan" ? std::numeric_limits<float>::quiet_NaN()
                                 : probe::ToFloat(value, "percent"));
  } else if (key == "size") {
    const size_t x = value.find('x');
    if (x == std::string::npos) throw probe::Error("size is WxH: " + value);
    Setup.Form->SetBounds(0, 0, probe::ToInt<int>(value.substr(0, x), "width"),
                          probe::ToInt<int>(value.substr(x + 1), "height"));
  } else if (key == "drag") {
    Drag(s, s->SplitterBar(), probe::ToInt<int>(value, "position"));
  } else if (key == "drag1" || key == "drag2") {
    Drag(s, Setup.Inner[key == "drag1" ? 0 : 1], probe::ToInt<int>(value, "position"));
  } else if (key == "insize") {
    Setup.Form->Perform(value == "1" ? WM_ENTERSIZEMOVE : WM_EXITSIZEMOVE);
  } else if (key == "snap") {
    std::printf("snap_percent: %f\n", s->SnapPercent(probe::ToFloat(value, "default")));
    return;
  } else {
    throw probe::Error("unknown action: " + key);
  }
  PrintState(s);
}

// The actions, each checked for a known key and a value before anything runs.
std::vector<std::string> ReadActions(const std::string& Text) {
  static const char* const Keys[] = {"percent", "size", "drag", "drag1", "drag2", "insize", "snap"};
  std::vector<std::string> actions;
  std::stringstream in(Text);
  for (std::string action; std::getline(in, action, ';');) {
    if (action.empty()) continue;
    const size_t eq = action.find('=');
    if (eq == std::string::npos) throw probe::Error("action without a value: " + action);
    const std::string key = action.substr(0, eq);
    if (std::find(std::begin(Keys), std::end(Keys), key) == std::end(Keys))
      throw probe::Error("unknown action: " + key);
    actions.push_back(action);
  }
  return actions;
}

int Splitter(const Args& args) {
  probe::NeedArgs(args, 2, "splitter TREE.json ACTIONS");
  const json doc = probe::ReadJsonFile(args[0]);
  const std::vector<std::string> actions = ReadActions(args[1]);
  probe::TProbeApp app;
  TSetup setup;
  try {
    setup = Build(doc);
  } catch (const json::exception& e) {
    throw probe::Error(std::string("bad tree: ") + e.what());
  }
  std::printf("action: start\n");
  PrintState(setup.Splitter);
  for (const std::string& action : actions) {
    std::printf("action: %s\n", action.c_str());
    Apply(setup, action);
  }
  return 0;
}
ZV_PROBE_COMMAND("splitter", "splitter TREE.json ACTIONS  percent, bar, grab, snapped values and panes after each action",
                 Splitter);

// A form on the screen with a collapsed pane that slides out: prints
// "open:" with a screen point inside the pane and one outside it once the
// popup is open, and "closed:" with the pane's result and the presses the
// pane itself received when it has closed.
int SplitterPopup(const Args& args) {
  int timeout = 10000;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--timeout" && i + 1 < args.size())
      timeout = probe::ToInt<int>(args[++i], "timeout");
    else throw probe::Error("unknown argument: " + args[i]);
  }
  probe::TProbeApp app;
  ThxForm form(nullptr);
  form.SetBounds(60, 60, 400, 300);
  auto* s = new ThxSplitterPanel(&form);
  s->SetParent(&form);
  s->SetAlign(alClient);
  auto* pane1 = new ThxSplitterItem(s);
  pane1->SetParent(s);
  auto* pane2 = new ThxSplitterItem(s);
  pane2->SetParent(s);
  s->SetPanel1(pane1);
  s->SetPanel2(pane2);
  s->SetPopupIndex(1);
  s->SetPopupSize(120);
  form.Show();
  s->SetPercent(0);
  int presses = 0;
  pane1->OnMouseDown = [&](ThxControl*, TMouseButton, TShiftState, int, int) { ++presses; };
  s->OnClose = [&](ThxSplitterPanel*) {
    std::printf("closed: result %d presses %d\n", pane1->PopupResult(), presses);
    std::fflush(stdout);
    QTimer::singleShot(0, [] { QCoreApplication::quit(); });
  };
  QTimer poll;
  bool told = false;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (told || ThxSplitterPanel::OpenPopupPane() != pane1) return;
    told = true;
    const QPoint inside = pane1->Widget()->mapToGlobal(QPoint(pane1->Width() / 2, pane1->Height() / 2));
    const QPoint outside = pane2->Widget()->mapToGlobal(QPoint(pane2->Width() / 2, pane2->Height() - 20));
    std::printf("open: %d %d %d %d\n", inside.x(), inside.y(), outside.x(), outside.y());
    std::fflush(stdout);
  });
  poll.start(20);
  QTimer::singleShot(300, [&] { s->Popup(); });
  QTimer::singleShot(timeout, [&] {
    std::printf("timeout\n");
    ApplicationTerminate();
    QCoreApplication::quit();
  });
  QCoreApplication::exec();
  return 0;
}
ZV_PROBE_COMMAND("splitter-popup", "splitter-popup [--timeout MS]  a collapsed pane's popup on the screen, closed by a click",
                 SplitterPopup);

}  // namespace
