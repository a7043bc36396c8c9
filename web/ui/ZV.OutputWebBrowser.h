// The browser of an output's web view port: RegisterOutputWebBrowserFactory
// registers with the output layer (RegisterOutputWebFactory) a factory that
// places a ThxWebBrowser in the parent it is given, owned by the owner it
// is given, and hands the output frame its IhxWebBrowser face. Snapshots
// arrive as the page's JPEG bytes. The address bar part is a TFrame_WebURL
// in the same parent.
//
// The face forgets the control when the control goes first, so a frame
// that outlives its browser control calls into nothing. Main thread only.
#pragma once

#include <memory>

#include "ZV.OutputWebView.h"

namespace zv {

class ThxWebBrowser;

std::unique_ptr<IhxWebBrowser> CreateOutputWebBrowser(ThxComponent* Owner, ThxWinControl* Parent);
void RegisterOutputWebBrowserFactory();

}  // namespace zv
