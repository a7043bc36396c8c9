// What the output windows need of the main window, which lives above this
// folder and implements it: the form focus requests go to and the output
// windows are stacked behind, whether the options window is open, and the
// re-stacking of the output windows after one of them moved.
#pragma once

namespace zv {

class ThxForm;

class IhxOutputMainForm {
 public:
  virtual ~IhxOutputMainForm() = default;
  virtual ThxForm* Form() = 0;
  virtual bool OptionsWindowOpen() = 0;
  virtual void UpdateLiveOutputZOrder() = 0;
};

}  // namespace zv
