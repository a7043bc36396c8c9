// The settings store the program uses: TzvOptionsBase with the layouts of
// splitters and of the slide, schedule and contiguous-strip lists kept in
// the window scope, one section per control. One process-wide instance,
// GlobalOptions(), made on first use over the process-wide file manager
// (which converts older settings first), so the first caller pays for
// loading every settings file and receives any reading error.
//
// The controls are reached through the small interfaces below, which the
// windowed layers implement. Every save writes only its own section and
// swallows every error; the values in memory change all the same. Main
// thread only; the global instance is not guarded.
#pragma once

#include <cstdint>
#include <string>

#include "ZV.OptionsBase.h"
#include "HX.SplitterLayout.h"
#include "ZV.PresentationsTypes.h"

namespace zv {


// A two-panel splitter.
class IzvSplitterPanel {
 public:
  virtual ~IzvSplitterPanel() = default;
  virtual std::u16string GetName() const = 0;
  virtual ThxSplitterLayout GetSplitterLayout() const = 0;
  // The first panel's share, 0 to 1; setting it lays the panels out.
  virtual double GetPercent() const = 0;
  virtual void SetPercent(double Percent) = 0;
  // The size of a collapsed panel shown as a popup.
  virtual int32_t GetPopupSize() const = 0;
  virtual void SetPopupSize(int32_t PopupSize) = 0;
  // The share when snapped to its default size; the current one for -1.
  virtual double SnapPercent(double DefaultPercent) const = 0;
};

// A list control with a zoom step (the schedule list).
class IzvZoomList {
 public:
  virtual ~IzvZoomList() = default;
  virtual std::u16string GetName() const = 0;
  virtual int32_t GetUserZoom() const = 0;
  virtual void SetUserZoom(int32_t Zoom) = 0;
};

// A list control with a zoom step and slide texts (slide lists, the strip).
class IzvZoomTextList : public IzvZoomList {
 public:
  virtual bool GetShowText() const = 0;
  virtual void SetShowText(bool ShowText) = 0;
};

class TzvOptions : public TzvOptionsBase {
 public:
  using TzvOptionsBase::TzvOptionsBase;

  void LoadSplitterSize(IzvSplitterPanel& SplitterPanel, double DefaultPercent);
  void SaveSplitterSize(const IzvSplitterPanel& SplitterPanel);
  void LoadSelectorSettings(IzvZoomTextList& Selector, bool& LedgerView,
                            ThxPresentationType PresentationType);
  void SaveSelectorSettings(const IzvZoomTextList& Selector, bool LedgerView,
                            ThxPresentationType PresentationType);
  void LoadScheduleSelectorSettings(IzvZoomList& ScheduleSelector);
  void SaveScheduleSelectorSettings(const IzvZoomList& ScheduleSelector);
  void LoadContiguousSelectorSettings(IzvZoomTextList& ContiguousSelector);
  void SaveContiguousSelectorSettings(const IzvZoomTextList& ContiguousSelector);
};

// The process-wide settings store, made on the first call.
TzvOptions& GlobalOptions();
// Frees it (the start-up object's finalisation).
void FinalizeGlobalOptions();

}  // namespace zv
