// The automation model through which the automation player drives an
// installed PowerPoint: the application, an opened presentation with its
// slide show settings, and the running show's window and view. Every call
// answers whether it succeeded (a failed automation call is false or
// null, never an exception), so the player can ignore the failures it is
// allowed to ignore one by one.
//
// PowerPoint's automation is a Windows service: no implementation exists
// on Linux, so none is registered by default and PowerPointAutomation()
// answers null; the automation player then reports that PowerPoint cannot
// be reached (load result 101, with a message saying why). A model
// registered with RegisterPowerPointAutomation replaces it for the whole
// process (the tests register a fake one). Registration is thread-safe;
// the model's objects are used on one thread at a time (the controller's).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ZV.PPWindows.h"

namespace zv {

// Values of the slide show settings and view the player uses.
inline constexpr int32_t ppSlideShowUseSlideTimings = 2;
inline constexpr int32_t ppShowTypeSpeaker = 1;
inline constexpr int32_t ppSlideShowRunning = 1;
inline constexpr int32_t ppSlideShowPaused = 2;
inline constexpr int32_t ppSlideShowPointerAlwaysHidden = 3;
inline constexpr int32_t ppSaveAsJPG = 17;

inline constexpr char16_t kPPAutomationMissing[] =
    u"PowerPoint automation is not available on this system";

class IhxPPSlideShowView {
 public:
  virtual ~IhxPPSlideShowView() = default;
  virtual bool GotoSlide(int32_t Index, bool ResetSlide) = 0;
  virtual bool SetState(int32_t State) = 0;
  virtual bool SetPointerType(int32_t PointerType) = 0;
  virtual bool Next() = 0;
  virtual bool Previous() = 0;
  virtual bool Exit() = 0;
};
using IhxPPSlideShowViewPtr = std::shared_ptr<IhxPPSlideShowView>;

class IhxPPSlideShowWindow {
 public:
  virtual ~IhxPPSlideShowWindow() = default;
  // Null when the window has no view.
  virtual IhxPPSlideShowViewPtr View() = 0;
};
using IhxPPSlideShowWindowPtr = std::shared_ptr<IhxPPSlideShowWindow>;

class IhxPPPresentation {
 public:
  virtual ~IhxPPPresentation() = default;
  // The page setup's slide size in points.
  virtual bool SlideSize(double& Width, double& Height) = 0;
  // The built-in document property "Author" as text.
  virtual bool Author(std::u16string& Value) = 0;
  // SlideID of slides 1 to Slides.Count, in order.
  virtual bool SlideIDs(std::vector<int64_t>& IDs) = 0;
  virtual bool SetAdvanceMode(int32_t Mode) = 0;
  virtual bool SetShowType(int32_t Type) = 0;
  virtual bool SetLoopUntilStopped(bool Value) = 0;
  virtual bool SetShowPresenterView(bool Value) = 0;
  virtual int32_t StartingSlide() = 0;
  // Runs the show settings: the show's window, null on failure.
  virtual IhxPPSlideShowWindowPtr Run() = 0;
  // The running show's window, null when none.
  virtual IhxPPSlideShowWindowPtr SlideShowWindow() = 0;
  virtual bool SaveAs(const std::u16string& FileName, int32_t Format, bool EmbedTrueTypeFonts) = 0;
  virtual bool Close() = 0;
};
using IhxPPPresentationPtr = std::shared_ptr<IhxPPPresentation>;

class IhxPPApplication {
 public:
  virtual ~IhxPPApplication() = default;
  // The version text, such as "16.0"; false when it could not be read.
  virtual bool Version(std::u16string& Value) = 0;
  virtual bool SetAssistantOn(bool Value) = 0;
  // The application's main window (its HWND property).
  virtual ThxPPWindow Window() = 0;
  // Whether the application's window answers a null message in time.
  virtual bool Answers(uint32_t TimeOutMs) = 0;
  // Presentations.Open; null when it failed.
  virtual IhxPPPresentationPtr Open(const std::u16string& FileName, bool ReadOnly, bool Untitled,
                                    bool WithWindow) = 0;
};
using IhxPPApplicationPtr = std::shared_ptr<IhxPPApplication>;

class IhxPowerPointAutomation {
 public:
  virtual ~IhxPowerPointAutomation() = default;
  // Whether a PowerPoint frame window exists and does not answer a null
  // message within TimeOutMs: PowerPoint is hung.
  virtual bool FrameWindowHung(uint32_t TimeOutMs) = 0;
  // The application object; null when none could be created.
  virtual IhxPPApplicationPtr CreateApplication() = 0;
};
using IhxPowerPointAutomationPtr = std::shared_ptr<IhxPowerPointAutomation>;

// Null restores the state without automation.
void RegisterPowerPointAutomation(IhxPowerPointAutomationPtr Automation);
IhxPowerPointAutomationPtr PowerPointAutomation();

}  // namespace zv
