// The web element's resource in small, for the loader's tests and the
// storage probe: a resource of the web kind holding the page and its
// scroll-bar flag, with the loader's page setter over it.
#pragma once

#include <memory>
#include <string>

#include "ZV.Presentations.Resources.h"
#include "ZV.PresentationsLoader.h"

namespace zv::test {

class WebResourceDouble : public ThxShowResource {
 public:
  explicit WebResourceDouble(const std::u16string& UID) {
    SetResourceType(rtWeb);
    SetUID(UID);
  }
  std::u16string URL;
  bool RemoveScrollBars = false;
};

// Registers the class for the web kind, and with WithPage the page setter,
// for its lifetime.
class ScopedWebResource {
 public:
  explicit ScopedWebResource(bool WithPage) {
    ThxShowResource::RegisterClass(rtWeb, [](const std::u16string& UID) -> std::unique_ptr<ThxShowResource> {
      return std::make_unique<WebResourceDouble>(UID);
    });
    if (!WithPage) return;
    RegisterWebResourcePage([](ThxShowResource& Resource, const std::u16string& URL, bool RemoveScrollBars) {
      auto& page = dynamic_cast<WebResourceDouble&>(Resource);
      page.URL = URL;
      page.RemoveScrollBars = RemoveScrollBars;
    });
  }
  ~ScopedWebResource() {
    RegisterWebResourcePage({});
    ThxShowResource::UnregisterClass(rtWeb);
  }
  ScopedWebResource(const ScopedWebResource&) = delete;
  ScopedWebResource& operator=(const ScopedWebResource&) = delete;
};

}  // namespace zv::test
