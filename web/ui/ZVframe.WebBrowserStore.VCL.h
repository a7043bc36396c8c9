// The store's browser frame: the base frame with the event that tells its
// host that a login the store demanded was cancelled (with the URL that was
// to be shown). Main thread only.
#pragma once

#include <functional>
#include <string>

#include "ZVframe.WebBrowserBase.VCL.h"

namespace zv {

class TFrame_WebBrowserStore : public TFrame_WebBrowserBase {
 public:
  explicit TFrame_WebBrowserStore(ThxComponent* AOwner);

  std::function<void(TFrame_WebBrowserStore* Sender, const std::u16string& URL)> OnLoginCanceled;

 protected:
  virtual void DoLoginCanceled(const std::u16string& URL);
};

}  // namespace zv
