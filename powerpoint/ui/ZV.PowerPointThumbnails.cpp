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
  ThxPPExportProgress progress;
  if (Info.Progress)
    progress = [&Info](int Percent, bool& Stop) { Stop = Info.Progress(Percent, 100) || Stop; };
  const int result = helper.ExtractThumbnails(Parent ? static_cast<uint64_t>(Parent->Handle()) : 0, Width,
                                              Utf8ToUtf16(FileName), Folder, progress, Info.Title, Info.Author,
                                              Info.AspectRatio, Info.SlideCount, error);
  if (result == 0) return result;
  const std::u16string code = u"(code " + Utf8ToUtf16(std::to_string(result)) + u")";
  Info.ErrorMessage = error.empty() ? u"No presentation program was found to export the slides of " +
                                          Utf8ToUtf16(FileName) + u" " + code + u"."
                                    : error + u" " + code;
  return result;
}

}  // namespace zv
