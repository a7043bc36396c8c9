// The schedule's slide pictures of PowerPoint files, over the detection
// unit's ExtractThumbnails: the program registers one at start-up
// (RegisterPowerPointThumbnailExtractor). Each call scans the installation
// anew, as the detection unit does, and answers its result code; on Linux
// the program that exports is LibreOffice Impress, and without it the code
// is 101 with the reason (and the code) in the error message. The caller's
// progress hears percentages and may stop the export. Called on the
// schedule's thumbnail thread, never on the main thread.
#pragma once

#include "ZVctrl.ScheduleSelector.h"

namespace zv {

class ThxPowerPointThumbnailExtractor : public IhxPowerPointThumbnailExtractor {
 public:
  int ExtractThumbnails(ThxWinControl* Parent, int Width, bool UseFullPowerPoint, const std::string& Folder,
                        const std::string& FileName, ThxPowerPointExtractInfo& Info) override;
};

}  // namespace zv
