// A main window for the output windows' tests: a plain form that records
// every re-stacking request, with the options window open or closed as the
// test says.
#pragma once

#include "HXform.Base.VCL.h"
#include "ZV.OutputMainForm.h"

namespace zv::test {

class TRecordingMainForm : public IhxOutputMainForm {
 public:
  TRecordingMainForm() : FForm(nullptr) {}
  ThxForm* Form() override { return &FForm; }
  bool OptionsWindowOpen() override { return OptionsOpen; }
  void UpdateLiveOutputZOrder() override { ++ZOrderUpdates; }

  bool OptionsOpen = false;
  int ZOrderUpdates = 0;

 private:
  ThxForm FForm;
};

}  // namespace zv::test
