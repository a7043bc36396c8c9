// What the options window needs of the main window: its three output
// windows, the show-live-output switch, the output enables, the output
// switch button, the open schedule's file name and pack-files option, and
// the notice that the options window closed. The main window implements
// it and hands itself to TForm_Options::SetHost before Init; a window
// without a host previews only on its own frames (no real outputs).
// Main thread only.
#pragma once

#include <string>

namespace zv {

class TForm_LiveOutput;

class IzvOptionsHost {
 public:
  virtual ~IzvOptionsHost() = default;
  // Null while the output window does not exist.
  virtual TForm_LiveOutput* OptionsLiveOutput() = 0;
  virtual TForm_LiveOutput* OptionsAltOutput() = 0;
  virtual TForm_LiveOutput* OptionsFoldBackOutput() = 0;
  // The checked state of the main window's "show live output" action.
  virtual bool ShowLiveOutputChecked() = 0;
  virtual void SetShowLiveOutputChecked(bool Value) = 0;
  // Shows or hides the output windows as that action is checked.
  virtual void ShowOrHideLiveWindow() = 0;
  virtual void SetFoldBackEnabled(bool Value) = 0;
  virtual void SetAltEnabled(bool Value) = 0;
  virtual void UpdateLiveFoldBackOutputButton() = 0;
  // The schedule list's file name ("" for a new schedule never saved).
  virtual std::string ScheduleFileName() = 0;
  virtual void SetSchedulePackFiles(bool Value) = 0;
  virtual void OptionsWindowClosed() = 0;
};

}  // namespace zv
