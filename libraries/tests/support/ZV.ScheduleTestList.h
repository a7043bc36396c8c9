// Schedules for the tests and the probe: the services the package reader
// and writer need, a schedule written by the package writer with the items
// the schedule list must tell apart, and a schedule list stand-in (the item
// cache over a selector test host) that loads its outline synchronously.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "../../tools/probe_schedule_fixture.h"
#include "HX.SelectorTestHost.h"
#include "ZVctrl.ScheduleSelector.h"

namespace zv {
class ThxModelStartup;
}

namespace zv::test {

// Made once per program, before any schedule is read or written.
class TScheduleServices {
 public:
  TScheduleServices();
  ~TScheduleServices();
  TScheduleServices(const TScheduleServices&) = delete;
  TScheduleServices& operator=(const TScheduleServices&) = delete;

 private:
  std::unique_ptr<ThxModelStartup> FModel;
  std::unique_ptr<ThxPresentation> FBlank;
};

// What a shown schedule list needs: the services above, the media kinds
// and storage, and the software render device its hidden thumbnail display
// renders on. Made once per suite.
class TScheduleListServices {
 public:
  TScheduleListServices();
  ~TScheduleListServices();
  TScheduleListServices(const TScheduleListServices&) = delete;
  TScheduleListServices& operator=(const TScheduleListServices&) = delete;

 private:
  TScheduleServices FServices;
};

// The schedule fixture of the probes (libraries/tools).
using probe::TScheduleFixture;
using probe::WriteScheduleFixture;
using probe::WriteScheduleItem;

class TScheduleTestList : public ThxScheduleItemCache {
 public:
  TScheduleTestList();
  ~TScheduleTestList() override;

  bool Open(const std::string& FileName);
  // One synchronous outline pass, then every item expanded.
  void Load();
  ThxScheduleExtraData* Extra() const;

  void SetModified() override { ++Modified; }
  void NotifyConnections() override { ++Notified; }
  void SetSlideTitleCellStyle(TColor FillColor, TColor TextColor, const std::u16string& EmptyText,
                              bool Bold) override {
    LastFillColor = FillColor;
    LastTextColor = TextColor;
    LastEmptyText = EmptyText;
    LastBold = Bold;
  }

  TSelectorTestHost Host;
  std::unique_ptr<ThxDataSourceSchedule> Source;
  int Modified = 0;
  int Notified = 0;
  TColor LastFillColor = 0;
  TColor LastTextColor = 0;
  std::u16string LastEmptyText;
  bool LastBold = false;
};

}  // namespace zv::test
