// The splitter panels of the program's windows as the settings store keeps
// them, and the one way those windows make a two-pane splitter. The store
// reads and writes a splitter's share and popup size through
// IzvSplitterPanel; ThxSplitterSizes answers for a ThxSplitterPanel under
// the splitter's own name, so each splitter keeps its own section. The
// adapter holds no state of its own: it lives as long as the call that
// needs it. Main thread only, as the splitter.
#pragma once

#include <string>

#include "HXctrl.SplitterPanel.VCL.h"
#include "ZV.Options.h"

namespace zv {

class ThxSplitterSizes : public IzvSplitterPanel {
 public:
  explicit ThxSplitterSizes(ThxSplitterPanel& Splitter) : FSplitter(Splitter) {}
  std::u16string GetName() const override { return FSplitter.Name(); }
  ThxSplitterLayout GetSplitterLayout() const override { return FSplitter.SplitterLayout(); }
  double GetPercent() const override { return FSplitter.Percent(); }
  void SetPercent(double Percent) override { FSplitter.SetPercent(float(Percent)); }
  int32_t GetPopupSize() const override { return FSplitter.PopupSize(); }
  void SetPopupSize(int32_t PopupSize) override { FSplitter.SetPopupSize(PopupSize); }
  double SnapPercent(double DefaultPercent) const override { return FSplitter.SnapPercent(float(DefaultPercent)); }

 private:
  ThxSplitterPanel& FSplitter;
};

// A splitter filling Parent, owned by Parent, with its two named panes.
ThxSplitterPanel* NewSplitterPanel(ThxWinControl* Parent, const std::u16string& Name, ThxSplitterLayout Layout,
                                   const std::u16string& Name1, const std::u16string& Name2);

}  // namespace zv
