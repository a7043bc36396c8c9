// The helper program of the demo data tests and probe: counts what the
// dialog asked of it and whether the library refreshes were held then.
#pragma once

#include "HXctrl.BaseSelector.h"
#include "ZV.DatabaseCheck.h"

namespace zv::test {

class TRecordingHelperProgram : public IzvDataCheckHost {
 public:
  void CloseHelper() override {
    ++Closed;
    HeldWhileClosed = DemoDataInstalling();
  }
  void CreateHelper() override { ++Created; }
  void RepaintMainForm() override {}

  int Closed = 0;
  int Created = 0;
  bool HeldWhileClosed = false;
};

}  // namespace zv::test
