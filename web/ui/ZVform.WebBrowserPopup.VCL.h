// The modal window for store pages that end with a result (the login
// dialog's pages, quick purchase, new organisation, new user): a store
// frame filling the window, sized by the page's preferred size, closed by
// the page's "gui?" address (action=cancel: Cancel; result=success: OK)
// whose parameters the caller then reads from PropertySet.
//
// Guarantees:
// - A "gui?" address is obeyed only from a page of our own (IsCloudOrigin);
//   from any other page it is cancelled and logged.
// - hxShow waits for the page's size in a nested event loop that ends when
//   the size was applied, a modal result was set or 2000 ms passed; a window
//   whose page never reports a size is then shown at its design size.
// - The window's browser is a registered cloud browser
//   ("WebBrowserPopup__" and the window's number) until the window goes.
//
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "HX.PropertySet.h"
#include "HXform.Base.VCL.h"

class QEventLoop;

namespace zv {

class TFrame_WebBrowserStore;
class TzvWebBrowserCloud;

// The popup's size for a page of PageWidth x PageHeight on a monitor of
// MonitorWidth x MonitorHeight at a form resolution of PPI: at most 80 % of
// the monitor, at least 300 x 400 at 96 dpi (scaled by PPI / 96).
struct TzvPopupSize {
  int Width = 0, Height = 0;
};
TzvPopupSize PopupWindowSize(int PageWidth, int PageHeight, int MonitorWidth, int MonitorHeight, int PPI);

class TForm_WebBrowserPopup : public ThxForm {
 public:
  explicit TForm_WebBrowserPopup(ThxComponent* AOwner);
  ~TForm_WebBrowserPopup() override;

  TFrame_WebBrowserStore* Frame_WebBrowserStore() const { return FFrame; }
  TzvWebBrowserCloud* Browser() const;
  ThxPropertySet& PropertySet() { return *FPropertySet; }
  // The page's preferred size has been applied.
  bool PageSized() const { return FLoaded; }
  // Shows the URL through the pre-check page.
  void WebNavigate(const std::u16string& URL);
  // Applies a page size (what the page's preferred size does).
  void ApplyPageSize(int Width, int Height);

 protected:
  void hxShow() override;
  void EndWait();
  void SetResult(TModalResult Value);

 private:
  void BeforeNavigation(std::u16string& URL, bool& Cancel);

  TFrame_WebBrowserStore* FFrame = nullptr;
  std::unique_ptr<ThxPropertySet> FPropertySet;
  bool FLoaded = false;
  QEventLoop* FWaitLoop = nullptr;
};

}  // namespace zv
