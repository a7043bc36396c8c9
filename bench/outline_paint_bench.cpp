// The outline view's paint of one visible page of a 300-slide song: the
// slide gutter and the outline's background and text, scrolled to the
// middle of the song. Goal: under 16 ms for the page.
#include <benchmark/benchmark.h>

#include <QImage>

#include <string>

#include "HX.Canvas.h"
#include "HX.Strings.h"
#include "ZVctrl.OutlineEdit.VCL.h"
#include "ZVctrl.SlideGutter.VCL.h"
#include "ZVframe.OutlineView.VCL.h"
#include "bench_outline_song.h"

namespace {

void BM_OutlineViewPaintOnePage(benchmark::State& state) {
  zv::bench::TOutlineSong fixture("zv-outline-paint-bench", 300, [](int i) {
    return u"Verse " + zv::Utf8ToUtf16(std::to_string(i + 1)) +
           u"\r\nLine one of the verse\r\nLine two of the verse\r\nLine three";
  });
  zv::TFrame_OutlineView view(nullptr);
  view.SetBounds(0, 0, 440, 600);
  view.HandleNeeded();
  view.SlideGutter->HandleNeeded();
  view.OutlineEdit->HandleNeeded();
  view.OutlineEdit->SetPresentation(fixture.Song);
  view.SlideGutter->RefreshData();
  view.OutlineEdit->SetActiveSlideIndex(150);
  QImage image(view.Width(), view.Height(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    {
      zv::ThxCanvas canvas(image);
      canvas.IntersectClipRect(zv::TRect(0, 0, view.SlideGutter->Width(), view.Height()));
      view.SlideGutter->PaintToCanvas(canvas);
    }
    zv::ThxCanvas canvas(image);
    canvas.SetWindowOrg(-view.SlideGutter->Width(), 0);
    canvas.IntersectClipRect(zv::TRect(0, 0, view.OutlineEdit->Width(), view.OutlineEdit->Height()));
    view.OutlineEdit->Paint(canvas);
  }
  view.OutlineEdit->SetPresentation(nullptr);
}
BENCHMARK(BM_OutlineViewPaintOnePage)->Unit(benchmark::kMillisecond);

}  // namespace
