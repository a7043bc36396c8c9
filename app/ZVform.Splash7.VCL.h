// The splash window: shown by the entry before the main window is made,
// kept up while the main window is built and shown, and closed by the main
// window's first activation. It shows the product picture ("splash7" of its
// image collection IC_Splash, read from the program's data folder: the
// folder ZV_DATA_DIR names, else the source tree's data/), the version, the
// build and the copyright of the program's version block, centred on the
// monitor of the stored main-window rectangle (else the first monitor) and
// scaled for that monitor's pixels per inch.
//
// Guarantees: at most one splash per run (Splash() is it, null once it is
// closed); it stays visible at least one second: a close asked earlier is
// done by a timer when the second is up, so the main thread runs on (the
// main window answers, paints and takes its lists' data meanwhile). Main
// thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "HXform.Base.VCL.h"
#include "HX.MsgHandler.h"

namespace zv {

class ThxCustomImagePanel;
class ThxImageCollection;
class ThxLabel;
class ThxPanel;

class TForm_Splash7 : public ThxForm {
 public:
  explicit TForm_Splash7(ThxComponent* AOwner);
  ~TForm_Splash7() override;

  // Creates and shows the splash; always true.
  static bool LaunchSplash();
  // Closes and frees the splash (the main window's first activation): at
  // once when it has been up kMinimumShowMs, else by a timer when that time
  // is up. Returns at once either way.
  static void CloseSplash();
  // Closes and frees the splash at once, shown long enough or not (the
  // program's end, which must not leave a window behind).
  static void FreeSplash();

  void WndProc(TMessage& Message) override;

  // Without its picture file the splash shows its labels alone.
  std::unique_ptr<ThxImageCollection> IC_Splash;
  ThxCustomImagePanel* Panel_Main;
  ThxPanel* Panel_Version;
  ThxLabel* Label_Version;
  ThxLabel* Label_Copyright;

  uint64_t StartTime() const { return FStartTime; }
  // The least time the splash stays up.
  static constexpr uint64_t kMinimumShowMs = 1000;

 protected:
  void CreateWnd() override;

 private:
  void FormCreate();
  void FormShow();
  void FormCloseQuery(bool& CanClose);
  void FormClose();
  // Closes the form and frees it (the timer's end, or at once).
  static void CloseNow();
  // Hands the activation to the top window when another form is that.
  static void ActivateTopWindow();

  uint64_t FStartTime = 0;
  bool FClosePending = false;
  IhxMsgHandlePtr FMsgHandle;
};

// The splash while it exists, else null.
TForm_Splash7* Splash();
// How long the last splash was shown, in milliseconds (0 before one closed).
uint64_t SplashShownMs();

// Makes the process-wide Bible translation list when it does not exist yet;
// registered by the Bible subsystem (null removes it).
void RegisterBibleTranslationsMaker(std::function<void()> Maker);

}  // namespace zv
