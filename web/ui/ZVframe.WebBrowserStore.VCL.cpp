/*
 * Passes the cloud browser's cancelled-login report through the virtual DoLoginCanceled, so a
 * derived frame can act before or instead of the public event.
 */
#include "ZVframe.WebBrowserStore.VCL.h"

#include "ZVctrl.WebBrowser.Cloud.VCL.h"

namespace zv {

TFrame_WebBrowserStore::TFrame_WebBrowserStore(ThxComponent* AOwner) : TFrame_WebBrowserBase(AOwner) {
  SetName(u"Frame_WebBrowserStore");
  hxWebBrowser_Web()->OnLoginCanceled = [this](TzvWebBrowserCloud*, const std::u16string& URL) {
    DoLoginCanceled(URL);
  };
}

void TFrame_WebBrowserStore::DoLoginCanceled(const std::u16string& URL) {
  if (OnLoginCanceled) OnLoginCanceled(this, URL);
}

}  // namespace zv
