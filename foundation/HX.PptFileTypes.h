// PowerPoint file names by their extension.
#pragma once

#include <string>

namespace zv {

// ".pptx", ".pptm", ".ppsx" or ".ppsm", in any letter case.
bool IsPptxFile(const std::u16string& file_name);
// ".ppt" or ".pps", or any of IsPptxFile's: any PowerPoint file.
bool IsPptFile(const std::u16string& file_name);

}  // namespace zv
