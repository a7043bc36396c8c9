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
  EXPECT_FALSE(parts.URLBar);
  IhxWebBrowser* web = parts.Browser.get();
  EXPECT_EQ(web->Control()->Parent(), panel);
  web->Control()->SetAlign(alClient);
  std::vector<std::string> events;
  web->OnStartedLoading = [&] { events.push_back("started"); };
  web->OnDOMLoaded = [&] { events.push_back("dom"); };
  web->OnFinishedLoading = [&] { events.push_back("finished"); };
  web->OnURLChanged = [&](const std::u16string& U) { events.push_back("url " + Utf16ToUtf8(U)); };
  std::vector<uint8_t> jpeg;
  web->OnSnapshotCompleted = [&](std::vector<uint8_t> Image) { jpeg = std::move(Image); };
  form->Show();
  web->SetDefaultBackgroundIsTransparent(true);
  web->SetURL(Utf8ToUtf16(server.URL("/web")));
  ASSERT_TRUE(test::RunUntil([&] { return !events.empty() && events.back() == "finished"; }));
  EXPECT_EQ(events, (std::vector<std::string>{"started", "url " + server.URL("/web"), "dom", "finished"}));
  EXPECT_EQ(Utf16ToUtf8(web->URL()), server.URL("/web"));
  web->TakeSnapshot();
  ASSERT_TRUE(test::RunUntil([&] { return !jpeg.empty(); }));
  TBitmapSurface surface;
  ASSERT_TRUE(DecodeImage(".jpg", jpeg.data(), jpeg.size(), surface));
  EXPECT_EQ(surface.Width(), web->Control()->ClientWidth());
  // The page's green, not the black of an empty port.
  const uint8_t* px = surface.Scanline(surface.Height() / 2) + 4 * (surface.Width() / 2);
  EXPECT_GT(px[1], 120);
  EXPECT_LT(px[2], 80);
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
  std::vector<uint8_t> jpeg;
  web->OnSnapshotCompleted = [&](std::vector<uint8_t> Image) { jpeg = std::move(Image); };
  web->TakeSnapshot();
  ASSERT_TRUE(test::RunUntil([&] { return !jpeg.empty(); }));
  TBitmapSurface surface;
  ASSERT_TRUE(DecodeImage(".jpg", jpeg.data(), jpeg.size(), surface));
  const uint8_t* px = surface.Scanline(surface.Height() / 2) + 4 * (surface.Width() / 2);
  EXPECT_GT(px[0], 150);  // the page's blue
  EXPECT_LT(px[2], 80);
  host.reset();
}

}  // namespace
}  // namespace zv
