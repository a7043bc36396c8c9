// IhxMain: what the other subsystems (output, libraries, remote, web) may ask
// of the main window, without linking it. The main window implements it and
// publishes itself through MainWindowIntf while it exists.
//
// Guarantees:
// - MainWindowIntf is a weak reference: it never keeps the window alive. The
//   window sets it when it is created and clears it before it is destroyed,
//   so a caller that finds it set reaches a live window. Callers test it for
//   null every time; they do not keep the pointer.
// - Every method is called on the main thread.
// - Presentations and controls handed out stay owned by the main window.
#pragma once

#include <cstdint>
#include <string>

#include "ZV.Main.Types.h"
#include "ZV.PresentationsTypes.h"

namespace zv {

class ThxPresentation;
class ThxSongSelector;
class ThxScheduleSelector;
// Defined with the theme colours of the controls.
enum ThxInterfaceColorType : uint8_t;

class IhxMain {
 public:
  virtual ~IhxMain() = default;
  virtual std::u16string GetDefaultFontFamilyName() = 0;
  virtual ThxInterfaceMode GetInterfaceMode() = 0;
  virtual ThxInterfaceColorType GetInterfaceColorType() = 0;
  // The live output's global theme; null when there is none.
  virtual ThxPresentation* GetLiveGlobalTheme() = 0;
  // The live default song theme.
  virtual ThxPresentation* GetSongTheme() = 0;
  // The global theme of the live message layer.
  virtual ThxPresentation* GetLiveMessageGlobalTheme() = 0;
  virtual ThxSongSelector* GetSongSelectorCtrl() = 0;
  virtual ThxScheduleSelector* GetScheduleSelectorCtrl() = 0;
  virtual ThxResourceContext GetLibraryResourceType() = 0;
  // Sends Presentation live (WantPrev false) or previews it; the window
  // copies what it needs, the caller keeps the presentation.
  virtual void GoLivePresentation(ThxPresentation* Presentation, bool IsResource, bool FromRemote,
                                  bool WantPrev) = 0;
  // The web panel's embedded browser is ready.
  virtual void WebReady() = 0;
  virtual void ViewInSongLibrary(bool SwitchTo, int64_t RowID) = 0;
  virtual void ViewInMediaLibrary(bool SwitchTo, int64_t RowID) = 0;
};

// The main window while it exists, else null.
IhxMain* MainWindowIntf();
// Only the main window sets (when created) and clears (before it goes) this.
void SetMainWindowIntf(IhxMain* Value);

}  // namespace zv
