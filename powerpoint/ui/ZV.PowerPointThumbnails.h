// The schedule's slide pictures of PowerPoint files, over the detection
// unit's ExtractThumbnails: the program registers one at start-up
// (RegisterPowerPointThumbnailExtractor). Each call scans the installation
// anew, as the detection unit does, and answers its result code; with no
// usable program (always on Linux) that is 101, with the reason in the
// error message. Main thread only.
#pragma once

#include "ZVctrl.ScheduleSelector.h"

namespace zv {

class ThxPowerPointThumbnailExtractor : public IhxPowerPointThumbnailExtractor {
 public:
  int ExtractThumbnails(ThxWinControl* Parent, int Width, bool UseFullPowerPoint, const std::string& Folder,
                        const std::string& FileName, ThxPowerPointExtractInfo& Info) override;
};

}  // namespace zv
