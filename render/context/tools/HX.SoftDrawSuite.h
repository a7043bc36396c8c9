// The fixed drawing suite of the software device: one picture for each
// drawing feature (a rotated textured quad, a tinted nine-slice border,
// FillRect, the two mask modes, alpha-only drawing, the five texture-stage
// combinations, a shrink of 1920 x 1080 to 960 x 540 and a two-pass blur),
// drawn with procedural textures so that the pictures depend on nothing
// but the device. The golden pictures of the tests are made by it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "HX.ContextSoft.h"

namespace zv {

struct ThxSoftSuitePicture {
  std::string Name;  // the file name without ".png"
  IhxTexturePtr Texture;
};

// A soft context without window, initialised; the built-in filters must be
// registered before (RegisterBuiltInContextFilters).
std::shared_ptr<ThxContextSoft> SoftSuiteContext();
// Draws the suite on any device (the GL device draws it to compare).
std::vector<ThxSoftSuitePicture> DrawSoftSuite(const IhxContextPtr& Context);
// Writes every picture as OutDir/<name>.png.
void SaveSoftSuite(const std::vector<ThxSoftSuitePicture>& Pictures, const std::string& OutDir);
// The blur's "Width" of the two passes for a 640 x 480 texture at radius 50.
void SoftSuiteBlurWidths(const std::shared_ptr<ThxContextSoft>& Context, float& Pass0, float& Pass1);

}  // namespace zv
