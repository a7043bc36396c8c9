// The blur radius an element's shadow and reflection are made with.
#include <gtest/gtest.h>

#include "ZV.Presentations.h"

namespace zv::test {
namespace {

TEST(ElementEffects, ABlurIsNeverLessThanOnePixelUnlessTheStyleHasNone) {
  struct Case {
    double Zoom;
    int Radius, Pixels;
  };
  const Case cases[] = {{0.1, 3, 1}, {1, 0, 0}, {0.01, 0, 0}, {1, 5, 5}, {0.5, 5, 2}, {0.5, 3, 2}, {1.5, 10, 15}};
  for (const Case& c : cases)
    EXPECT_EQ(ThxSlideElement::EffectBlurRadius(c.Zoom, c.Radius), c.Pixels) << c.Zoom << " x " << c.Radius;
}

}  // namespace
}  // namespace zv::test
