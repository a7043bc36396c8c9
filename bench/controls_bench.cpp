// Laying out and printing a tree of 1000 controls: 100 windowed panels
// aligned to the top of a form, each with 9 parent-painted children (three
// aligned, six anchored). A form of the program re-aligns like this on
// every resize and repaints like this on every theme change.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>

#include <cstdlib>
#include <memory>

#include "HX.Controls.h"
#include "bench_qt.h"

namespace {

using zv::bench::EnsureQtApp;

class TBox : public zv::ThxControl {
 public:
  using ThxControl::ThxControl;
  void Paint(zv::ThxCanvas& Canvas) override {
    Canvas.Brush.Color = Color();
    Canvas.FillRect(zv::TRect(0, 0, Width(), Height()));
  }
};

std::unique_ptr<zv::ThxWinControl> MakeTree() {
  auto form = std::make_unique<zv::ThxWinControl>(nullptr);
  form->SetBounds(0, 0, 800, 3000);
  form->DisableAlign();
  for (int p = 0; p < 100; ++p) {
    auto* panel = new zv::ThxWinControl(form.get());
    panel->SetParent(form.get());
    panel->SetBounds(0, p * 30, 800, 30);
    panel->SetAlign(zv::alTop);
    panel->DisableAlign();
    for (int c = 0; c < 9; ++c) {
      auto* box = new TBox(form.get());
      box->SetParent(panel);
      box->SetColor(0x102030 * (c + 1));
      box->SetBounds(c * 80, 2, 60, 26);
      if (c < 3) box->SetAlign(c == 0 ? zv::alLeft : c == 1 ? zv::alRight : zv::alClient);
      else box->SetAnchors(c % 2 ? zv::akRight | zv::akTop : zv::akLeft | zv::akRight | zv::akTop);
    }
    panel->EnableAlign();
  }
  form->EnableAlign();
  return form;
}

void BM_ControlsLayout1000(benchmark::State& state) {
  EnsureQtApp();
  auto form = MakeTree();
  int width = 800;
  for (auto _ : state) {
    width = width == 800 ? 1024 : 800;
    form->SetBounds(0, 0, width, 3000);
  }
}
BENCHMARK(BM_ControlsLayout1000);

void BM_ControlsPrint1000(benchmark::State& state) {
  EnsureQtApp();
  auto form = MakeTree();
  QImage image(800, 3000, QImage::Format_RGB32);
  for (auto _ : state) {
    zv::ThxCanvas canvas(image);
    form->PaintTo(canvas);
  }
}
BENCHMARK(BM_ControlsPrint1000);

}  // namespace
