// Shared bits of the shape tests: the committed preset file and small
// shape-properties snippets.
#pragma once

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "HX.Shape.DrawingML.PresetGeom.h"
#include "HX.Shape.XMLNS.h"

namespace zv::test {

inline std::string PresetFilePath() {
  const char* root = std::getenv("ZV_SOURCE_ROOT");
  return std::string(root ? root : ".") + "/data/presetShapeDefinitions.xml";
}

// Installs the committed preset collection (once per process; tests that
// remove it put it back).
inline void EnsurePresets() {
  if (!PresetGeomsAssigned()) InitPresetGeom(PresetFilePath());
}

// "<p:spPr ...>" + inner + "</p:spPr>" with both prefixes declared.
inline std::string ShapeProperties(const std::string& inner) {
  return std::string("<p:spPr xmlns:p=\"") + kPresentationMLNamespace + "\" xmlns:a=\"" + kDrawingMLNamespace +
         "\">" + inner + "</p:spPr>";
}

// A custom geometry with the given adjust values, guides and handles.
inline std::string CustomGeometry(const std::string& av, const std::string& gd, const std::string& ah = "",
                                  const std::string& extent = "<a:xfrm><a:ext cx=\"1000\" cy=\"500\"/></a:xfrm>") {
  return ShapeProperties(extent + "<a:custGeom><a:avLst>" + av + "</a:avLst><a:gdLst>" + gd + "</a:gdLst><a:ahLst>" +
                         ah + "</a:ahLst><a:pathLst/></a:custGeom>");
}

// Rectangles by their four edges.
#define ZV_EXPECT_RECT(l, t, r, b, el, et, er, eb) \
  do {                                             \
    EXPECT_EQ(l, el);                              \
    EXPECT_EQ(t, et);                              \
    EXPECT_EQ(r, er);                              \
    EXPECT_EQ(b, eb);                              \
  } while (false)

inline std::string Gd(const std::string& name, const std::string& formula) {
  return "<a:gd name=\"" + name + "\" fmla=\"" + formula + "\"/>";
}

}  // namespace zv::test
