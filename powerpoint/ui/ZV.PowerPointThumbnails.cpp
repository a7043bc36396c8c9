#include "ZV.PowerPointThumbnails.h"

#include "HX.Controls.h"
#include "HX.Strings.h"
#include "ZV.PowerPointHelper.h"

namespace zv {

int ThxPowerPointThumbnailExtractor::ExtractThumbnails(ThxWinControl* Parent, int Width, bool UseFullPowerPoint,
                                                       const std::string& Folder, const std::string& FileName,
                                                       ThxPowerPointExtractInfo& Info) {
  ThxPowerPointHelper helper;
  helper.SetUseViewerForThumbnails(!UseFullPowerPoint);
  std::u16string error;
  const int result = helper.ExtractThumbnails(Parent ? static_cast<uint64_t>(Parent->Handle()) : 0, Width,
                                              Utf8ToUtf16(FileName), Folder, nullptr, Info.Title, Info.Author,
                                              Info.AspectRatio, Info.SlideCount, error);
  Info.ErrorMessage = error;
  if (result != 0 && Info.ErrorMessage.empty())
    Info.ErrorMessage = u"No PowerPoint program or Viewer was found to export the slides of " + Utf8ToUtf16(FileName) +
                        u" (code " + Utf8ToUtf16(std::to_string(result)) + u").";
  return result;
}

}  // namespace zv
