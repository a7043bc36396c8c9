// The colour and gradient edits of an element's layer for tests and the
// model probe, which cannot link the library loader that registers the real
// ones: they behave like the loader's (a new "COLOR" or "GRADIENT" resource
// in the chosen layer, none for clNone, the layer's override added) so the
// slide's fill commands can run. Register with RegisterTestFillBuilders;
// the returned object takes them back when it goes.
#pragma once

#include "ZV.Presentations.h"
#include "ZV.SlideElementColor.h"
#include "ZV.SlideElementGradient.h"

namespace zv {

class ThxTestFillBuilders {
 public:
  ThxTestFillBuilders() {
    RegisterColorResourceKind();
    RegisterGradientResourceKind();
    RegisterElementFillBuilders({&SetColor, &SetGradient});
  }
  ~ThxTestFillBuilders() { RegisterElementFillBuilders({}); }
  ThxTestFillBuilders(const ThxTestFillBuilders&) = delete;
  ThxTestFillBuilders& operator=(const ThxTestFillBuilders&) = delete;

 private:
  static ThxShowResource* Put(ThxSlideElement* Element, bool Background,
                              std::unique_ptr<ThxShowResource> Made) {
    ThxScopedUpdate update(Element);
    ThxElementPainter& painter = Background ? *Element->BackgroundPainter() : *Element->ForegroundPainter();
    ThxShowResource* result = Made.get();
    painter.SetResource(Made.release());
    if (result) painter.SetRotation(Element->Rotation());
    Element->AddMasterOverride(Background ? mofBackground : mofForeground);
    Element->Changed();
    return result;
  }

  static ThxShowResource* SetColor(ThxSlideElement* Element, TColor Color, bool Background, bool) {
    if (Color == clNone) return Put(Element, Background, nullptr);
    std::unique_ptr<ThxShowResource> made = ThxShowResource::CreateResource(rtColor, u"COLOR");
    static_cast<ThxColorResource*>(made.get())->SetColor(Color);
    return Put(Element, Background, std::move(made));
  }

  static ThxShowResource* SetGradient(ThxSlideElement* Element, int Angle, bool Mirror, TColor From,
                                      TColor To, bool Background, bool) {
    std::unique_ptr<ThxShowResource> made = ThxShowResource::CreateResource(rtGradient, u"GRADIENT");
    auto* gradient = static_cast<ThxGradientResource*>(made.get());
    gradient->SetAngle(Angle);
    ThxGradientColors colors;
    if (Mirror) {
      colors.AddTColor(From, To, 0, 0.5f);
      colors.AddTColor(To, From, 0.5f, 1);
    } else {
      colors.AddTColor(From, To, 0, 1);
    }
    gradient->SetGradientColors(colors);
    return Put(Element, Background, std::move(made));
  }
};

}  // namespace zv
