// Resolved style reads of a slide element, one case per stage that answers:
// the element's own value, its master element's, the global theme's
// matching element's, and the built-in defaults' (the whole walk), plus the
// largest "$revision$" along the chain. The presentation is free-standing
// (no controller, no lock), with a GLOBAL theme whose MASTER slide holds the
// default-role element.
#include <benchmark/benchmark.h>

#include <memory>

#include "HX.Sync.h"
#include "ZV.Presentations.h"

namespace {

struct TStyleRig {
  TStyleRig() {
    zv::InitializeHXSync();
    Startup = std::make_unique<zv::ThxModelStartup>();
    Presentation = std::make_unique<zv::ThxPresentation>(zv::ptPresentation);
    zv::ThxPresentation* global = Presentation->Themes().CreatePresentation(zv::ptPresentationTheme);
    global->SetUID(u"GLOBAL");
    zv::ThxSlide* themeSlide = AddSlide(*global);
    themeSlide->SetUID(u"MASTER");
    zv::ThxSlideElement* themed = themeSlide->CreateElement(zv::etText, -1);
    themed->SetElementStyleType(zv::estDefault);
    themed->SetShadowAngle(300);
    zv::ThxSlide* layout = AddSlide(*Presentation);
    Master = layout->CreateElement(zv::etText, -1);
    Master->SetUID(u"BODY");
    Master->SetReflectionSize(60);
    zv::ThxSlide* slide = AddSlide(*Presentation);
    Element = slide->CreateElement(zv::etText, -1);
    Element->SetUID(u"BODY");
    Element->SetMasterElement(Master);
    Element->SetBorderSize(6);
  }
  ~TStyleRig() {
    Element = Master = nullptr;
    Presentation.reset();
    Startup.reset();
    zv::FinalizeHXSync();
  }
  static zv::ThxSlide* AddSlide(zv::ThxPresentation& Owner) {
    return Owner.SlideList().Add(std::make_unique<zv::ThxSlide>(&Owner.SlideList()));
  }

  std::unique_ptr<zv::ThxModelStartup> Startup;
  std::unique_ptr<zv::ThxPresentation> Presentation;
  zv::ThxSlideElement* Master = nullptr;
  zv::ThxSlideElement* Element = nullptr;
};

void ReadField(benchmark::State& state, const char16_t* Section, const char16_t* Field) {
  TStyleRig rig;
  const std::u16string section = Section, field = Field;
  for (auto _ : state) benchmark::DoNotOptimize(rig.Element->GetStylePropertyValue(section, field));
}

void BM_StyleReadOwnValue(benchmark::State& state) { ReadField(state, u"Border", u"Size"); }
void BM_StyleReadFromMaster(benchmark::State& state) { ReadField(state, u"Reflection", u"Size"); }
void BM_StyleReadFromGlobalTheme(benchmark::State& state) { ReadField(state, u"Shadow", u"Angle"); }
void BM_StyleReadFromDefaults(benchmark::State& state) { ReadField(state, u"Shadow", u"Offset"); }
void BM_StyleReadChainRevision(benchmark::State& state) { ReadField(state, u"Border", u"$revision$"); }

}  // namespace

BENCHMARK(BM_StyleReadOwnValue);
BENCHMARK(BM_StyleReadFromMaster);
BENCHMARK(BM_StyleReadFromGlobalTheme);
BENCHMARK(BM_StyleReadFromDefaults);
BENCHMARK(BM_StyleReadChainRevision);
