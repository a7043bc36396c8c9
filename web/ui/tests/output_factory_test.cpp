// The output layer's web view port through the registered factory: a real
// browser in the parent it was given, its loading reports and the page's
// JPEG snapshot bytes.
#include <gtest/gtest.h>

#include "HX.ImageCodecs.h"
#include "HXctrl.Panel.VCL.h"
#include "ZV.OutputWebBrowser.h"
#include "web_ui_test_env.h"
#include "zv_loopback_server.h"

namespace zv {
namespace {

// The page's first paint can come after its load has finished: snapshots
// are taken one after the other until the centre pixel (B, G, R) passes
// Shows; Surface holds the last one decoded.
bool SnapshotUntil(IhxWebBrowser& Web, TBitmapSurface& Surface, const std::function<bool(const uint8_t*)>& Shows) {
  std::vector<uint8_t> jpeg;
  bool pending = false;
  Web.OnSnapshotCompleted = [&](std::vector<uint8_t> Image) {
    jpeg = std::move(Image);
    pending = false;
  };
  const bool shown = test::RunUntil([&] {
    if (!jpeg.empty()) {
      const bool decoded = DecodeImage(".jpg", jpeg.data(), jpeg.size(), Surface);
      jpeg.clear();
      if (decoded && Shows(Surface.Scanline(Surface.Height() / 2) + 4 * (Surface.Width() / 2))) return true;
    }
    if (!pending) {
      pending = true;
      Web.TakeSnapshot();
    }
    return false;
  });
  Web.OnSnapshotCompleted = nullptr;
  return shown;
}


TEST(OutputWebFactory, MakesABrowserThatLoadsAndSnapshotsThePage) {
  test::TzvLoopbackServer server;
  server.Route("/web", test::TzvRoute{200, "OK", {{"Content-Type", "text/html"}},
                                      "<html><body style='background:#20a040'>output</body></html>"});
  RegisterOutputWebBrowserFactory();
  auto form = std::make_unique<ThxForm>(nullptr);
  form->SetBounds(0, 0, 320, 240);
  auto* panel = new ThxPanel(form.get());
  panel->SetParent(form.get());
  panel->SetAlign(alClient);
  ThxOutputWebParts parts = CreateOutputWebParts(form.get(), panel);
  RegisterOutputWebFactory(nullptr);
  ASSERT_TRUE(parts.Browser);
  ASSERT_TRUE(parts.URLBar);
  EXPECT_EQ(parts.URLBar->Control()->Parent(), panel);
  IhxWebBrowser* web = parts.Browser.get();
  EXPECT_EQ(web->Control()->Parent(), panel);
  web->Control()->SetAlign(alClient);
  std::vector<std::string> events;
  web->OnStartedLoading = [&] { events.push_back("started"); };
  web->OnDOMLoaded = [&] { events.push_back("dom"); };
  web->OnFinishedLoading = [&] { events.push_back("finished"); };
  web->OnURLChanged = [&](const std::u16string& U) { events.push_back("url " + Utf16ToUtf8(U)); };
  form->Show();
  web->SetDefaultBackgroundIsTransparent(true);
  web->SetURL(Utf8ToUtf16(server.URL("/web")));
  ASSERT_TRUE(test::RunUntil([&] { return !events.empty() && events.back() == "finished"; }));
  EXPECT_EQ(events, (std::vector<std::string>{"started", "url " + server.URL("/web"), "dom", "finished"}));
  EXPECT_EQ(Utf16ToUtf8(web->URL()), server.URL("/web"));
  TBitmapSurface surface;
  // The page's green, not the black of an empty port.
  EXPECT_TRUE(SnapshotUntil(*web, surface, [](const uint8_t* px) { return px[1] > 120 && px[2] < 80; }));
  EXPECT_EQ(surface.Width(), web->Control()->ClientWidth());
  parts.Browser.reset();
  form.reset();
}

}  // namespace
}  // namespace zv

#include "ZVframe.LiveOutput.VCL.h"

namespace zv {
namespace {

// The output frame as an output window holds it, with the registered
// factory's browser: a web element sent live shows its page.
TEST(OutputWebFactory, AnOutputFrameShowsTheWebElementsPage) {
  test::TzvLoopbackServer server;
  server.Route("/song", test::TzvRoute{200, "OK", {{"Content-Type", "text/html"}},
                                       "<html><head><title>Song</title></head>"
                                       "<body style='background:#2040c0'>words</body></html>"});
  RegisterOutputWebBrowserFactory();
  auto host = std::make_unique<ThxForm>(nullptr);
  host->SetBounds(0, 0, 480, 360);
  auto* frame = new TFrame_LiveOutput(host.get());
  frame->SetParent(host.get());
  frame->SetAlign(alClient);
  RegisterOutputWebFactory(nullptr);
  host->Show();
  IhxWebBrowser* web = frame->WebBrowser_Web();
  ASSERT_NE(web, nullptr);
  bool finished = false;
  auto own = web->OnFinishedLoading;
  web->OnFinishedLoading = [&] {
    own();
    finished = true;
  };
  frame->GoLiveWeb(Utf8ToUtf16(server.URL("/song")), true);
  frame->SetViewPort(rvpWeb);
  ASSERT_TRUE(test::RunUntil([&] { return finished; }));
  EXPECT_EQ(Utf16ToUtf8(web->URL()), server.URL("/song"));
  EXPECT_EQ(frame->Panel_GDI->Controls(frame->Panel_GDI->ControlCount() - 1), frame->Panel_Web);
  EXPECT_FALSE(frame->Navigating());
  EXPECT_EQ(test::PageRequests(server.Log()), std::vector<std::string>{"GET /song"});
  TBitmapSurface surface;
  // The page's blue.
  EXPECT_TRUE(SnapshotUntil(*web, surface, [](const uint8_t* px) { return px[0] > 150 && px[2] < 80; }));
  host.reset();
}

}  // namespace
}  // namespace zv
