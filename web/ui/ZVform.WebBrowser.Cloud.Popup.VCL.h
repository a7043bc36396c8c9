// The window in which the cloud controller opens a page's "openbrowser"
// request: a store popup whose closing hands the close URL or script of
// its browser to the page that opened it (FormClosing of the browser).
// Main thread only.
#pragma once

#include "ZVform.WebBrowserPopup.VCL.h"

namespace zv {

class TForm_WebBrowserCloudPopup : public TForm_WebBrowserPopup {
 public:
  explicit TForm_WebBrowserCloudPopup(ThxComponent* AOwner);
  // Shows the window modally (when it can be) and lets the opener know
  // that it closed; the result of the modal loop.
  TModalResult ShowCloudModal();
  void SetCaption(const std::u16string& Title);
};

}  // namespace zv
