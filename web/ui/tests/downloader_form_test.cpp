// The Software Update form: its answers, the notes page whose links open
// outside, and the install box that loads nothing.
#include <gtest/gtest.h>

#include <QTimer>

#include "HX.SysUtils.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXform.Downloader.VCL.h"
#include "web_ui_test_env.h"
#include "zv_loopback_server.h"

namespace zv {
namespace {

using test::TzvLoopbackServer;
using test::TzvRoute;

// Opens the update form in its two modes and checks the answer it returns, the pages it requests
// and the addresses it opens outside. Run builds the parameters and hooks into the form before it
// is used; the Act passed in then plays the user. Execute gives its answer when the form closes,
// so each Act has to end in a button click or Close. Values needed later are copied into locals
// during Act and compared after Run returns.
class UpdateForm : public ::testing::Test {
 protected:
  void SetUp() override {
    FServer.Route("/notes", TzvRoute{200, "OK", {{"Content-Type", "text/html"}},
                                     "<html><body><a id='l' href='/elsewhere'>more</a></body></html>"});
    FServer.Route("/elsewhere", TzvRoute{200, "OK", {{"Content-Type", "text/html"}}, "<html></html>"});
  }
  // Both modes get the same notes address, so when install mode loads nothing, that is the form's
  // own choice and not a missing address.
  TzvSoftwareUpdateFormParams Params(bool Download) {
    TzvSoftwareUpdateFormParams p;
    p.IsDownload = Download;
    p.Title = u"Update";
    p.Message = u"Version 7.5 is ready.";
    p.NotesURL = Utf8ToUtf16(FServer.URL("/notes"));
    p.MoreInfoURL = u"https://example.org/more";
    return p;
  }
  // Runs the form; Act runs once the notes loaded (download mode) or at
  // once (install mode).
  ThxAppUpdateHelperFlag Run(bool Download, std::function<void(TForm_Downloader&)> Act) {
    return TForm_Downloader::Execute(Params(Download), [Download, Act](TForm_Downloader& f) {
      // Install mode has no load to wait for, so Act runs inside the setup callback itself.
      if (!Download) return Act(f);
      // The form has its own handler for finished loads; it is kept and called first, as replacing
      // it would drop the form's reaction.
      auto own = f.hxWebBrowser->OnFinishedLoading;
      // The flag is shared because the handler runs long after this callback has returned, when a
      // plain local would be gone.
      auto once = std::make_shared<bool>(false);
      f.hxWebBrowser->OnFinishedLoading = [&f, own, Act, once](ThxComponent* S) {
        own(S);
        // exchange returns the old value: false on the first load, which goes on to Act, and true
        // on later ones, which stop here.
        if (std::exchange(*once, true)) return;
        // Act may close the form, so it waits for the next turn of the event loop and does not run
        // inside the browser's own event.
        QTimer::singleShot(0, [&f, Act] { Act(f); });
      };
    });
  }
  TzvLoopbackServer FServer;
};

TEST_F(UpdateForm, DownloadModeShowsTheNotesAndInstallAnswersDownload) {
  test::TOpenedRecorder opened;
  std::u16string caption, title;
  const ThxAppUpdateHelperFlag r = Run(true, [&](TForm_Downloader& f) {
    caption = f.Button_Install->Caption();
    title = f.Label_Title->Caption();
    f.Button_Install->Click();
  });
  EXPECT_EQ(r, auDownload);
  EXPECT_EQ(caption, u"Download");
  EXPECT_EQ(title, u"Update");
  // The Download button only returns an answer; the form itself fetches nothing beyond the notes.
  EXPECT_EQ(test::PageRequests(FServer.Log()), std::vector<std::string>{"GET /notes"});
}

TEST_F(UpdateForm, ALinkInTheLoadedNotesOpensOutsideAndTheFormStays) {
  test::TOpenedRecorder opened;
  std::u16string stayed;
  const ThxAppUpdateHelperFlag r = Run(true, [&](TForm_Downloader& f) {
    // The click and the look at the address are two separate scripts, the second started from the
    // first one's reply, so the address is read after the click was handled.
    f.hxWebBrowser->EvaluateJavaScriptWithCallback(u"document.getElementById('l').click(); 1",
                                                   [&f, &stayed](const std::u16string&) {
                                                     // The cancelled navigation has been checked by now.
                                                     f.hxWebBrowser->EvaluateJavaScriptWithCallback(
                                                         u"location.href", [&f, &stayed](const std::u16string& U) {
                                                           stayed = U;
                                                           f.Button_Remind->Click();
                                                         });
                                                   });
  });
  EXPECT_EQ(r, auRemindDownload);
  // The link is relative, and it is opened once with its full address.
  EXPECT_EQ(opened.Opened, std::vector<std::string>{FServer.URL("/elsewhere")});
  EXPECT_EQ(Utf16ToUtf8(stayed), FServer.URL("/notes"));
  // The server does have a route for /elsewhere, so its absence from the log shows that the view
  // never went there.
  EXPECT_EQ(test::PageRequests(FServer.Log()), std::vector<std::string>{"GET /notes"});
}

TEST_F(UpdateForm, FileAndScriptLinksInTheNotesOpenNothing) {
  test::TOpenedRecorder opened;
  const ThxAppUpdateHelperFlag r = Run(true, [&](TForm_Downloader& f) {
    // The script link is tried only after the file link was answered, and the form closes after
    // both.
    f.hxWebBrowser->EvaluateJavaScriptWithCallback(
        u"location.href = 'file:///nonexistent/zv-notes.html'; 1", [&f](const std::u16string&) {
          f.hxWebBrowser->EvaluateJavaScriptWithCallback(u"location.href = 'javascript:void(0)'; 1",
                                                         [&f](const std::u16string&) { f.Close(); });
        });
  });
  EXPECT_EQ(r, auNone);
  EXPECT_EQ(opened.Opened, std::vector<std::string>{});
}

TEST_F(UpdateForm, ClosingWithoutAButtonAnswersNoneAndLearnMoreKeepsTheForm) {
  test::TOpenedRecorder opened;
  bool visibleAfterLearn = false;
  const ThxAppUpdateHelperFlag r = Run(true, [&](TForm_Downloader& f) {
    f.Button_Learn->Click();
    // Visibility is read before Close, since afterwards it would say nothing about the Learn
    // button.
    visibleAfterLearn = f.Widget()->isVisible();
    f.Close();
  });
  EXPECT_EQ(r, auNone);
  EXPECT_TRUE(visibleAfterLearn);
  EXPECT_EQ(opened.Opened, std::vector<std::string>{"https://example.org/more"});
}

TEST_F(UpdateForm, InstallModeLoadsNoPageAndIsASmallBox) {
  int height = 0, width = 0;
  double scale = 0;
  bool browserVisible = true;
  std::u16string caption;
  const ThxAppUpdateHelperFlag r = Run(false, [&](TForm_Downloader& f) {
    height = f.Height();
    width = f.Width();
    scale = f.ScaledPercent();
    browserVisible = f.hxWebBrowser->Visible();
    caption = f.Button_Install->Caption();
    // The form is still being set up when Act runs in this mode, so the click is left to the event
    // loop.
    QTimer::singleShot(0, [&f] { f.Button_Install->Click(); });
  });
  EXPECT_EQ(r, auInstall);
  EXPECT_EQ(caption, u"Install");
  // ScaledPercent is used as a factor, not as a percentage: at 2.0 the box is 250 high and 1000
  // wide.
  EXPECT_EQ(height, int(Round(125 * scale)));
  EXPECT_EQ(width, int(Round(500 * scale)));
  EXPECT_FALSE(browserVisible);
  EXPECT_EQ(test::PageRequests(FServer.Log()), std::vector<std::string>{});
}

}  // namespace
}  // namespace zv
