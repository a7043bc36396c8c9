// The rich-edit control: one page of a 500-paragraph text painted (goal
// under 20 ms), and one typed character with its ReformatKeepSelection
// (goal under 10 ms).
#include <benchmark/benchmark.h>

#include <QImage>

#include <memory>

#include "HX.AdvEditStartup.h"
#include "HX.Canvas.h"
#include "HXctrl.RichEdit.VCL.h"
#include "bench_qt.h"

namespace {

std::unique_ptr<zv::ThxRichEdit> MakeLongEdit() {
  zv::bench::EnsureQtApp();
  zv::InitTextEngine();
  auto edit = std::make_unique<zv::ThxRichEdit>(nullptr);
  zv::TFont font;
  font.Name = u"Liberation Sans";
  font.Height = -13;
  edit->SetFont(font);
  edit->SetBounds(0, 0, 600, 800);
  edit->HandleNeeded();
  edit->Perform(zv::WM_SIZE, 0, zv::MakeLParamPoint(edit->ClientWidth(), edit->ClientHeight()));
  std::u16string text;
  for (int i = 0; i < 500; ++i) {
    if (i) text += u"\r\n";
    text += u"Amazing grace, how sweet the sound that saved a wretch like me; I once was lost";
  }
  edit->SetText(text);
  return edit;
}

void BM_RichEditPaintOnePage(benchmark::State& state) {
  auto edit = MakeLongEdit();
  edit->SetVPos(edit->DocumentHeight() / 2);
  QImage image(600, 800, QImage::Format_RGB32);
  for (auto _ : state) {
    zv::ThxCanvas canvas(image);
    edit->Perform(zv::WM_PAINT, reinterpret_cast<zv::WPARAM>(&canvas));
    benchmark::DoNotOptimize(image.bits());
  }
}
BENCHMARK(BM_RichEditPaintOnePage)->Unit(benchmark::kMillisecond);

// Words typed in the middle of the text, a character at a time (a run of
// one letter would soon make a word wider than the line).
void BM_RichEditTypeOneCharacter(benchmark::State& state) {
  auto edit = MakeLongEdit();
  edit->InputManager().SetSelection(20000, 0);
  static const char line[] = "through many dangers toils and snares I have already come ";
  size_t typed = 0;
  for (auto _ : state) {
    edit->Perform(zv::WM_CHAR, static_cast<zv::WPARAM>(line[typed++ % (sizeof line - 1)]), 1);
    edit->ReformatKeepSelection();
  }
}
BENCHMARK(BM_RichEditTypeOneCharacter)->Unit(benchmark::kMillisecond);


}  // namespace
