// 200 image buttons painted in-line onto one canvas, with warm picture
// caches (every button's picture already rendered at its size, as on a
// repaint) and cold ones (cleared first, as after a resize or a theme
// switch, so every picture is scaled again).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <memory>
#include <vector>

#include "HX.Bitmap.h"
#include "HX.ControlsStartup.h"
#include "HXctrl.Button.VCL.h"

namespace {

constexpr int kButtons = 200;

void EnsureApp() {
  static int argc = 1;
  static char name[] = "zv_bench";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    zv::ThxControlsStartup::PrepareQtApplication();
    auto* made = new QApplication(argc, argv);
    static zv::ThxControlsStartup startup;
    return made;
  }();
  (void)app;
}

struct TButtons {
  std::unique_ptr<zv::ThxWinControl> Host;
  std::vector<zv::ThxImageButton*> Buttons;
};

TButtons MakeButtons() {
  EnsureApp();
  TButtons b;
  b.Host = std::make_unique<zv::ThxWinControl>(nullptr);
  b.Host->SetBounds(0, 0, 800, 600);
  zv::ThxBitmap picture(48, 48);
  picture.ClearColor(0xFF3A6DCE);
  for (int i = 0; i < kButtons; ++i) {
    auto* button = new zv::ThxImageButton(b.Host.get());
    button->SetParent(b.Host.get());
    button->SetBounds((i % 20) * 40, (i / 20) * 40, 32, 32);
    button->SetCaption(u"B");
    button->Pictures().Normal().Image().SetBitmap(&picture);
    b.Buttons.push_back(button);
  }
  return b;
}

void PaintAll(TButtons& B, QImage& Image) {
  zv::ThxCanvas canvas(Image);
  for (zv::ThxImageButton* button : B.Buttons) button->PaintToCanvas(canvas);
}

void BM_ImageButtonsPaintWarm(benchmark::State& State) {
  TButtons b = MakeButtons();
  QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
  PaintAll(b, image);
  for (auto _ : State) PaintAll(b, image);
}
BENCHMARK(BM_ImageButtonsPaintWarm);

void BM_ImageButtonsPaintCold(benchmark::State& State) {
  TButtons b = MakeButtons();
  QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : State) {
    for (zv::ThxImageButton* button : b.Buttons) button->Pictures().ClearCache();
    PaintAll(b, image);
  }
}
BENCHMARK(BM_ImageButtonsPaintCold);

}  // namespace
