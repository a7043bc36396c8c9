#include "main.h"

#include <algorithm>

#include "HX.SysUtils.h"
#include "ZV.MainServices.h"
#include "ZV.OptionsBase.h"

namespace zv {

namespace {

ThxNDIFormatResolution& NDIFormats() {
  static ThxNDIFormatResolution resolution;
  return resolution;
}

ThxPropertySet* SetOf(ThxPropertySet& Group, const std::u16string& Name) {
  ThxPropertyValue* value = Group.Field(Name);
  return value && value->FieldType() == dtPropSet ? value->GetPropSet() : nullptr;
}

int MarginOf(const ThxPropertySet* Margins, const std::u16string& Name, int Side) {
  const double fraction = std::clamp(ReadSetFloat(Margins, Name, 0.0), 0.0, 0.5);
  return static_cast<int>(Round(fraction * Side));
}

}  // namespace

void RegisterNDIFormatResolution(ThxNDIFormatResolution Resolution) { NDIFormats() = std::move(Resolution); }

ThxOutputWindowSettings ReadOutputWindowSettings(ThxPropertySet& Group, const std::u16string& Prefix,
                                                 ThxPresentationDisplayType DisplayType, int WindowWidth,
                                                 int WindowHeight) {
  ThxOutputWindowSettings result;
  ThxPropertySet* monitorSet = SetOf(Group, Prefix + u"_Output_Monitor");
  const ThxPropertySet* ndiSet = DisplayType == dtMain ? SetOf(Group, u"Computer_Settings") : monitorSet;
  if (ReadSetBoolean(ndiSet, u"NewTek_Enabled", false)) {
    const int32_t format = ReadSetInteger(ndiSet, u"NewTek_Format", 0);
    std::optional<TRect> rect = NDIFormats() ? NDIFormats()(format) : std::nullopt;
    if (rect) {
      result.NDI = true;
      result.CustomOutputRect = TRect(0, 0, rect->Width(), rect->Height());
      result.OutputMonitor = -1;
      result.AlphaMonitor = 0;
      return result;
    }
    LogOnce("ndi-" + Utf16ToUtf8(Prefix), "Output " + Utf16ToUtf8(Prefix) +
                                              ": NDI is switched on but its runtime is missing; placed without NDI");
  }
  const int left = ReadSetInteger(monitorSet, u"Left", 0), top = ReadSetInteger(monitorSet, u"Top", 0);
  result.CustomOutputRect = TRect(left, top, left + ReadSetInteger(monitorSet, u"Width", 0),
                                  top + ReadSetInteger(monitorSet, u"Height", 0));
  ThxPropertySet empty;
  ThxOutputMonitorSettings monitor, alpha;
  ReadOutputMonitorSettings(monitorSet ? *monitorSet : empty, u"", u"Monitor_Number", monitor, 0);
  ReadOutputMonitorSettings(monitorSet ? *monitorSet : empty, u"Alpha_", u"Monitor_Number", alpha, 0);
  result.OutputMonitor = monitor.OutputMonitor;
  result.AlphaMonitor = alpha.OutputMonitor;
  const ThxPropertySet* margins = SetOf(Group, Prefix + u"_Screen_Margins");
  result.ScreenMargins = TRect(MarginOf(margins, u"Left", WindowWidth), MarginOf(margins, u"Top", WindowHeight),
                               MarginOf(margins, u"Right", WindowWidth), MarginOf(margins, u"Bottom", WindowHeight));
  return result;
}

std::vector<uintptr_t> LiveOutputStackingOrder(const ThxStackingWindows& W, bool LiveOutputOnTop) {
  const std::vector<uintptr_t> outputs = {W.LivePreview, W.LiveOverlay, W.Live, W.FoldBackOverlay, W.FoldBack,
                                          W.AltOverlay, W.Alt, W.LiveAlpha, W.AltAlpha};
  const std::vector<uintptr_t> main = {W.TopWindow != W.Main ? W.TopWindow : 0, W.Main};
  std::vector<uintptr_t> order;
  auto add = [&order](const std::vector<uintptr_t>& Windows) {
    for (uintptr_t window : Windows)
      if (window) order.push_back(window);
  };
  if (LiveOutputOnTop) {
    add(outputs);
    add(main);
  } else if (W.Live) {
    add(main);
    add(outputs);
  }
  return order;
}

TPoint SharedLivePictureSize(double ScaleFactor, int LiveWidth, int LiveHeight) {
  const int height = static_cast<int>(Round(ScaleFactor * 192));
  const int width = LiveHeight > 0 ? static_cast<int>(Round(double(height) * LiveWidth / LiveHeight)) : 0;
  return TPoint(width, height);
}

}  // namespace zv
