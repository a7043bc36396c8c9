// The web tab: the context of an address (one table), the video and
// lyrics address rules, "attribs.xml" (buttons in document order, a file
// without "menus" leaves the bar hidden), the hide and show round trip in
// the open web, the snapshot request (a second one while one is pending is
// refused with its log line; one that never comes is dropped), the bar's
// buttons pressed and hovered in the dark colours, and the progress
// picture moving only while a page loads, and the tab shown on the
// screen from a panel that was hidden when its form showed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <fstream>

#include "HX.LogList.h"
#include "HX.Messages.h"
#include "HX.SysUtils.h"
#include "HX.ThemeColors.h"
#include "HX.WebBrowser.Cloud.Shared.h"
#include "HXctrl.AnimatedPicture.VCL.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.ToolBar.VCL.h"
#include "ZVctrl.WebBrowser.Cloud.VCL.h"
#include "ZV.FileMgr.h"
#include "ZVframe.WebBrowser.VCL.h"
#include "web_ui_test_env.h"
#include "zv_loopback_server.h"
#include "zv_test_support.h"

namespace zv {
namespace {

std::u16string U(const char* S) { return Utf8ToUtf16(S); }

// The rows share one home and one song address and vary the dictionary, so a changed result points
// to the rule of that row. Two addresses on the home host part ways: "/home?x=1" is wcHome because
// the query does not count, while "/other/page" matches neither the dictionary nor the home page
// and gives wcNone, which callers read as "keep what you have".
TEST(WebTabContext, FollowsTheDictionaryThePrefixAndTheHomeHost) {
  const ThxWebURLDictionary media{{u"Media", u"https://store.example/media"}};
  const ThxWebURLDictionary both{{u"Media", u"https://store.example/media"},
                                 {u"Support", u"https://store.example/media/help"}};
  // Same entries as above in the other order. For "/media/help/faq" both prefixes match; here
  // Media comes last and wins although Support is the longer match, so the order of the dictionary
  // is part of the rule.
  const ThxWebURLDictionary reversed{{u"Support", u"https://store.example/media/help"},
                                     {u"Media", u"https://store.example/media"}};
  const std::u16string home = u"https://store.example/home";
  const std::u16string ccli = u"https://songs.example/profile";
  struct TCase {
    // A pointer, so that a row can pick one of the three dictionaries above without copying it.
    const ThxWebURLDictionary* URLs;
    const char* URL;
    ThxWebContext Context;
  } cases[] = {
      {&media, "https://songs.example/profile/song/1", wcSongSelect},
      {&media, "HTTPS://SONGS.EXAMPLE/PROFILE/x", wcSongSelect},
      {&media, "https://store.example/media/item/7", wcMedia},
      {&media, "https://store.example/MEDIA/item/7", wcMedia},
      {&media, "https://store.example/other/page", wcNone},  // the home host keeps the context
      {&media, "https://store.example/home", wcHome},
      {&media, "https://store.example/home?x=1", wcHome},
      {&media, "https://elsewhere.example/", wcWeb},
      {&both, "https://store.example/media/help/faq", wcSupport},  // the last match decides
      {&reversed, "https://store.example/media/help/faq", wcMedia},
  };
  // The address is streamed with the check because the rows share one line of code; without it a
  // failure would not tell which row broke.
  for (const TCase& c : cases)
    EXPECT_EQ(WebContextOfURL(*c.URLs, ccli, home, U(c.URL)), c.Context) << c.URL;
}

TEST(WebTabRules, VideoPagesAndLyricsAddresses) {
  // The id is carried over with its underscore and dash, and the "t=3" behind it is dropped.
  EXPECT_EQ(WebVideoEmbedURL(u"https://www.youtube.com/watch?v=abc_D-1&t=3"),
            u"https://www.youtube.com/embed/abc_D-1");
  // The host matches in any case, so it is the id alone that turns this one down: "%22" is an
  // escaped quote. A refusal is an empty string, not the address unchanged.
  EXPECT_EQ(WebVideoEmbedURL(u"https://www.YouTube.com/watch?v=a%22b"), u"") << "an id the element refuses";
  EXPECT_EQ(WebVideoEmbedURL(u"https://www.youtube.com/results?v=abc"), u"");
  // The whole path segment counts as the id, letters after the digits included; the next line
  // shows that a path of words is not taken for a video.
  EXPECT_EQ(WebVideoEmbedURL(u"https://vimeo.com/12345ab"), u"https://player.vimeo.com/video/12345ab");
  EXPECT_EQ(WebVideoEmbedURL(u"https://vimeo.com/channels/staff"), u"");
  EXPECT_EQ(WebVideoEmbedURL(u"https://example.org/"), u"");
  const std::u16string ccli = u"https://songs.example/profile";
  // The path lies outside "/profile", so it is the host of the song address that has to agree, not
  // its whole prefix. The three refusals below each break one condition: the scheme, the host, and
  // a local file.
  EXPECT_TRUE(IsLyricsDownloadURL(u"https://songs.example/Songs/DownloadLyrics?x=1", ccli));
  EXPECT_FALSE(IsLyricsDownloadURL(u"http://songs.example/Songs/DownloadLyrics", ccli));
  EXPECT_FALSE(IsLyricsDownloadURL(u"https://evil.example/Songs/DownloadLyrics", ccli));
  EXPECT_FALSE(IsLyricsDownloadURL(u"file:///etc/passwd", ccli));
}

// Each test gets its own server, folder, form and frame, but the endpoints, the resource base, the
// file manager's settings and the theme belong to the whole program. What SetUp puts there,
// TearDown takes back, so that a test does not reach for the server of the one before.
class WebTab : public ::testing::Test {
 protected:
  void SetUp() override {
    FServer.Route("/home", test::TzvRoute{200, "OK", {{"Content-Type", "text/html"}},
                                          "<html><head><title>Home</title></head><body>home</body></html>"});
    FServer.Route("/page", test::TzvRoute{200, "OK", {{"Content-Type", "text/html"}},
                                          "<html><head><title>Page</title></head><body>page</body></html>"});
    SetCloudEndpoints({Utf8ToUtf16(FServer.URL("/store/")), u"", Utf8ToUtf16(FDir.path() + "/")});
    // The set-up's done step asks the file manager where the parser library is.
    RegisterConvertSettings([](TzvFileMgr&) {});
    FForm = std::make_unique<ThxForm>(nullptr);
    FForm->SetBounds(0, 0, 900, 500);
    // The form is the owner, so Frame is a plain pointer and is not deleted here.
    Frame = new TFrame_WebBrowser(FForm.get());
    Frame->SetParent(FForm.get());
    Frame->SetAlign(alClient);
    FForm->Show();
  }
  void TearDown() override {
    // The form goes first and takes the frame with it, while the endpoints and the file manager it
    // may use still stand.
    FForm.reset();
    SetCloudEndpoints({});
    FinalizeFileMgr();
    RegisterConvertSettings(nullptr);
  }
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // caller goes on to load it.
  void WriteAttribs(const std::string& Text) { std::ofstream(FDir.file("attribs.xml")) << Text; }
  // The set-up as the program runs it; its downloads find nothing new on
  // this server, so the folder's files stay.
  bool SetUpTab() {
    // The base address is program-wide. It is put back after the wait whether or not the set-up
    // ended, and the caller learns of a timeout from the result.
    const std::string base = GetWebResourceBaseURL();
    SetWebResourceBaseURL(FServer.URL("/res/"));
    Frame->Init();
    const bool ended = test::RunUntil([&] { return Frame->SetUpEnded(); });
    SetWebResourceBaseURL(base);
    return ended;
  }
  // The toolbar carries one complete colour and one with "percentfrom" alone, for the check that
  // incomplete ones are skipped. Menus goes in as it stands, so an empty string makes a
  // description with a toolbar but no "menus" element.
  std::string Attribs(const std::string& Menus) {
    return "<attribs homeurl=\"" + FServer.URL("/home") + "\" ccli-profile-url=\"https://songs.example/p\">"
           "<toolbar><color percentfrom=\"0\" percentto=\"1\" colorfrom=\"1\" colorto=\"2\"/>"
           "<color percentfrom=\"0\"/></toolbar>" + Menus + "</attribs>";
  }
  // The visible description-made buttons, left-aligned ones from the left.
  std::vector<std::string> LeftButtons() {
    std::vector<ThxSpeedButton*> left;
    for (ThxSpeedButton* b : Frame->Buttons())
      if (b->Align() == alLeft) left.push_back(b);
    // Sorted by position, so the tests compare what stands on the bar and not the order in which
    // Buttons() lists them.
    std::sort(left.begin(), left.end(), [](auto* a, auto* b) { return a->Left() < b->Left(); });
    std::vector<std::string> out;
    for (ThxSpeedButton* b : left) out.push_back(Utf16ToUtf8(b->Caption()));
    return out;
  }
  // A page of the open web: the same server under another host name (the
  // store's own pages get the look parameters).
  std::string WebURL(const std::string& Path) {
    std::string url = FServer.URL(Path);
    return url.replace(url.find("127.0.0.1"), 9, "localhost");
  }
  bool LoadPage(const std::string& Path) {
    Frame->WebNavigate(Utf8ToUtf16(WebURL(Path)));
    // All three conditions are needed. IsLoaded can still speak of the page before, so the address
    // must match too, and Navigating must be over before a test looks at the progress picture or
    // starts a snapshot.
    const bool ok = test::RunUntil([&] {
      return Frame->hxWebBrowser_Web()->IsLoaded() && !Frame->Navigating() &&
             Utf16ToUtf8(Frame->hxWebBrowser_Web()->URL()) == WebURL(Path);
    }, 10000);
    // Tells which of the three conditions was missing. ADD_FAILURE does not stop the test, so
    // callers wrap LoadPage in ASSERT_TRUE.
    if (!ok)
      ADD_FAILURE() << "loaded " << Frame->hxWebBrowser_Web()->IsLoaded() << " navigating " << Frame->Navigating()
                    << " url " << Utf16ToUtf8(Frame->hxWebBrowser_Web()->URL());
    return ok;
  }
  test::TzvLoopbackServer FServer;
  test::TempDir FDir;
  std::unique_ptr<ThxForm> FForm;
  // Valid as long as FForm holds the form that owns it; a test that replaces FForm has to set
  // Frame again.
  TFrame_WebBrowser* Frame = nullptr;
};

TEST_F(WebTab, TheDescriptionsButtonsStandInDocumentOrder) {
  // Five button elements, four buttons: the one without an id is dropped. Three of them are on the
  // left, since "Extra" asks for the right. "Songs" alone has menu items, so there is one menu,
  // and its separator counts among the three actions.
  WriteAttribs(Attribs("<menus color=\"16\" selfontcolor=\"32\">"
                       "<button id=\"Media\" title=\"Media\" url=\"" + FServer.URL("/store/media") + "\"/>"
                       "<button id=\"SongSelect\" title=\"Songs\" url=\"https://songs.example/p\">"
                       "<menuitem id=\"mLogin\" title=\"Log in\"/><menuitem id=\"sep\" title=\"-\"/>"
                       "<menuitem id=\"mAccount\" title=\"Account\" url=\"" + FServer.URL("/store/account") + "\"/>"
                       "</button>"
                       "<button id=\"Extra\" title=\"Extra\" align=\"right\"/>"
                       "<button id=\"Bibles\" title=\"Bibles\"/>"
                       "<button title=\"no id\"/></menus>"));
  ASSERT_TRUE(Frame->LoadAttribs());
  EXPECT_EQ(LeftButtons(), (std::vector<std::string>{"Media", "Songs", "Bibles"}));
  EXPECT_EQ(Frame->Buttons().size(), 4u);
  EXPECT_EQ(Frame->HomePage(), Utf8ToUtf16(FServer.URL("/home")));
  EXPECT_EQ(Frame->MenuColor(), TColor(16));
  EXPECT_EQ(Frame->MenuSelFontColor(), TColor(32));
  EXPECT_EQ(Frame->MenuSelColor(), TColor(0xD0D0D0)) << "an absent colour keeps its default";
  ASSERT_EQ(Frame->Menus().size(), 1u);
  EXPECT_EQ(Frame->Menus()[0]->actions().size(), 3);
  // The item with the id "mLogin" is found by its id; the description has no item for logging out,
  // so that pointer stays null.
  EXPECT_NE(Frame->MItemLogin(), nullptr);
  EXPECT_EQ(Frame->MItemLogout(), nullptr);
  EXPECT_EQ(Frame->WebBar->Gradient().Count(), 1);
  EXPECT_EQ(Frame->WebBar->Gradient().Items(0)->ColorItems().Count(), 1) << "an incomplete colour is skipped";
  // Loaded again, the description replaces the last one.
  ASSERT_TRUE(Frame->LoadAttribs());
  // Still four and not eight: a second load must not add to the buttons of the first.
  EXPECT_EQ(Frame->Buttons().size(), 4u);
}

TEST_F(WebTab, WithoutMenusTheBarStaysHidden) {
  EXPECT_FALSE(Frame->LoadAttribs()) << "no file";
  WriteAttribs(Attribs(""));
  EXPECT_FALSE(Frame->LoadAttribs());
  WriteAttribs("<attribs><menus/></attribs>");
  EXPECT_FALSE(Frame->LoadAttribs()) << "no toolbar";
  WriteAttribs("<not-xml");
  EXPECT_FALSE(Frame->LoadAttribs());
  // Checked once at the end, so it covers all four refused descriptions.
  EXPECT_FALSE(Frame->WebBar->Visible());
}

TEST_F(WebTab, AStoreSubPageKeepsTheMediaContext) {
  WriteAttribs(Attribs("<menus><button id=\"Media\" title=\"Media\" url=\"" + FServer.URL("/store/media") +
                       "\"/></menus>"));
  ASSERT_TRUE(Frame->LoadAttribs());
  EXPECT_EQ(Frame->ContextFromURL(Utf8ToUtf16(FServer.URL("/store/media/x")), true), wcMedia);
  EXPECT_EQ(Frame->WebContext(), wcMedia);
  // The address is on the home host but in no dictionary entry. The call reports wcNone, yet the
  // tab stays in wcMedia and still remembers the address as the last store page.
  EXPECT_EQ(Frame->ContextFromURL(Utf8ToUtf16(FServer.URL("/elsewhere")), true), wcNone);
  EXPECT_EQ(Frame->WebContext(), wcMedia);
  EXPECT_EQ(Frame->LastStorePage(), Utf8ToUtf16(FServer.URL("/elsewhere")));
  EXPECT_TRUE(Frame->Button_Account->Visible());
  EXPECT_FALSE(Frame->Button_Schedule->Visible());
}

TEST_F(WebTab, ShowAfterHideInTheOpenWebReturnsToThePage) {
  Frame->SetWebContext(wcWeb);
  ASSERT_TRUE(LoadPage("/page"));
  ASSERT_EQ(Frame->WebContext(), wcWeb);
  Frame->Hide();
  // Hiding leads to a blank page, which takes time. Show is called once that navigation has
  // settled and the history holds an earlier page, so the test does not race the blanking.
  ASSERT_TRUE(test::RunUntil([&] {
    return Frame->hxWebBrowser_Web()->URL() == u"about:blank" && !Frame->Navigating() &&
           Frame->hxWebBrowser_Web()->CanGoBack();
  }));
  Frame->Show();
  ASSERT_TRUE(test::RunUntil([&] { return Utf16ToUtf8(Frame->hxWebBrowser_Web()->URL()) == WebURL("/page"); }));
  // The blank page must not have taken the place of the remembered address.
  EXPECT_EQ(Frame->LastWebPage(), Utf8ToUtf16(WebURL("/page")));
}

TEST_F(WebTab, ASecondSnapshotWhileOneIsPendingIsRefusedAndALostOneIsDropped) {
  Frame->SetWebContext(wcWeb);
  // Not loaded: nothing is asked, nothing stays pending.
  Frame->CreatePresentationFromWebPage(pcLive);
  EXPECT_EQ(Frame->SnapshotContext(), pcUndefined);
  ASSERT_TRUE(LoadPage("/page"));
  Frame->CreatePresentationFromWebPage(pcLive);
  EXPECT_EQ(Frame->SnapshotContext(), pcLive);
  // Asked with another context on purpose: had the second request replaced the first,
  // SnapshotContext would read pcSchedule.
  Frame->CreatePresentationFromWebPage(pcSchedule);
  EXPECT_EQ(Frame->SnapshotContext(), pcLive);
  EXPECT_NE(Utf16ToUtf8(GlobalLogList()->GetText())
                .find("canceling TFrame_WebBrowser.CreatePresentationFromWebPage because a snapshot is already "
                      "pending."),
            std::string::npos);
  // Called directly instead of waiting for the limit. The test runs no event loop of its own
  // between the request and this drop, so the outcome does not hang on how fast the page is drawn.
  Frame->SnapshotTimedOut();
  EXPECT_EQ(Frame->SnapshotContext(), pcUndefined);
  Frame->CreatePresentationFromWebPage(pcSchedule);
  EXPECT_EQ(Frame->SnapshotContext(), pcSchedule) << "asked again after the drop";
  // Leaves no request pending when the form is destroyed.
  Frame->SnapshotTimedOut();
}

// ---- The bar's look -------------------------------------------------------------

// The middle row of a button, a few pixels in from its left edge (clear of
// its caption).
QRgb FacePixel(ThxSpeedButton* Button) {
  // The mask drops the alpha byte, as DarkButton does, so the two values compare as plain colours.
  return Button->Widget()->grab().toImage().pixel(3, Button->Height() / 2) & 0xFFFFFFu;
}

QRgb DarkButton(const ThxThemeState& State) { return ThemeColors().GetThemeColor_Button(icDark, State) & 0xFFFFFFu; }

TEST_F(WebTab, TheBarsButtonsPressAndHoverInTheDarkColoursUnderALightTheme) {
  // The light theme is what gives the test its force: under a dark one, a button that simply
  // followed the theme would pass as well.
  ThemeColors().SetInterfaceColor(icLight);
  WriteAttribs(Attribs("<menus><button id=\"Bibles\" title=\"Bibles\"/></menus>"));
  ASSERT_TRUE(SetUpTab());
  ASSERT_TRUE(Frame->WebBar->Visible());
  ThxSpeedButton* made = Frame->ButtonOf(u"Bibles");
  ASSERT_NE(made, nullptr);
  ASSERT_TRUE(test::RunUntil([&] { return made->Widget()->isVisible() && Frame->Button_Close->Widget()->isVisible(); }));
  const ThxThemeState down{true, true, false, false}, hot{true, false, true, false};
  // If both themes had the same pressed colour, the pixel checks below would prove nothing.
  ASSERT_NE(DarkButton(down), ThemeColors().GetThemeColor_Button(icLight, down) & 0xFFFFFFu);
  // One button made from the description and one that belongs to the frame itself, since they are
  // set up in different places.
  for (ThxSpeedButton* b : {made, Frame->Button_Close}) {
    SCOPED_TRACE(Utf16ToUtf8(b->Name()));
    const QPointF at(3, b->Height() / 2);
    QMouseEvent press(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers before it returns, so the face can be read at once without running the
    // loop.
    QCoreApplication::sendEvent(b->Widget(), &press);
    EXPECT_EQ(FacePixel(b), DarkButton(down));
    // Let go outside: no click, and the face is the bar's again.
    const QPointF away(-50, -50);
    QMouseEvent release(QEvent::MouseButtonRelease, away, away, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(b->Widget(), &release);
    EXPECT_NE(FacePixel(b), DarkButton(down));
  }
  // The pointer over "Close".
  const TPoint origin = Frame->Button_Close->ClientOrigin();
  const QPoint over(origin.X + 3, origin.Y + Frame->Button_Close->Height() / 2);
  // The real pointer is moved as well as the message sent, and the test waits until the system
  // reports the new place, as the move may arrive later than the call returns.
  QCursor::setPos(over);
  ASSERT_TRUE(test::RunUntil([&] { return QCursor::pos() == over; }, 5000));
  Frame->Button_Close->Perform(CM_MOUSEENTER);
  ASSERT_TRUE(Frame->Button_Close->CurState().MouseOver);
  EXPECT_EQ(FacePixel(Frame->Button_Close), DarkButton(hot));
  // The pointer is shared by the whole program; it is taken off the button before the next test.
  QCursor::setPos(0, 0);
}

TEST_F(WebTab, TheProgressPictureMovesExactlyWhileAPageLoads) {
  const std::string gif = test::AnimatedGif(8, 8, {0xFF0000, 0x0000FF}, 2);
  // Written before the set-up, which picks the picture up from the folder. The empty "menus"
  // element below is enough to show the bar.
  test::WriteFile(FDir.file("progress.gif"), gif);
  WriteAttribs(Attribs("<menus/>"));
  ASSERT_TRUE(SetUpTab());
  ASSERT_TRUE(Frame->WebBar->Visible());
  EXPECT_EQ(Frame->ProgressImage(), std::vector<uint8_t>(gif.begin(), gif.end()));
  EXPECT_FALSE(Frame->ProgressAnimating());
  EXPECT_FALSE(Frame->Image_Progress->Visible());
  // A page that never ends loading.
  FServer.Route("/slow", test::TzvRoute{200, "OK", {{"Content-Type", "text/html"}}, "", 0, true, true});
  Frame->WebNavigate(Utf8ToUtf16(WebURL("/slow")));
  // The load has to be under way before the picture is checked; WebNavigate alone does not promise
  // that.
  ASSERT_TRUE(test::RunUntil([&] { return Frame->Navigating(); }, 10000));
  EXPECT_TRUE(Frame->ProgressAnimating());
  EXPECT_TRUE(Frame->Image_Progress->Visible());
  // Visible and animating could both be true of a still picture, so the test also waits for the
  // frame number to leave this value.
  const int first = Frame->Image_Progress->CurrentFrameNumber();
  EXPECT_TRUE(test::RunUntil([&] { return Frame->Image_Progress->CurrentFrameNumber() != first; }, 10000))
      << "the frames play";
  Frame->Stop();
  ASSERT_TRUE(test::RunUntil([&] { return !Frame->Navigating(); }, 10000));
  EXPECT_FALSE(Frame->ProgressAnimating());
  EXPECT_FALSE(Frame->Image_Progress->Visible());
  ASSERT_TRUE(LoadPage("/page"));
  EXPECT_FALSE(Frame->ProgressAnimating()) << "a page that loaded";
}

TEST_F(WebTab, WithoutAProgressPictureNothingMovesWhileLoading) {
  // Text in place of a picture: the set-up must still end and show no image.
  test::WriteFile(FDir.file("progress.gif"), "no picture");
  WriteAttribs(Attribs("<menus/>"));
  ASSERT_TRUE(SetUpTab());
  EXPECT_TRUE(Frame->ProgressImage().empty());
  FServer.Route("/slow", test::TzvRoute{200, "OK", {{"Content-Type", "text/html"}}, "", 0, true, true});
  Frame->WebNavigate(Utf8ToUtf16(WebURL("/slow")));
  // With a load known to be running, the two checks below say that the missing picture keeps it
  // still, not that nothing was loading.
  ASSERT_TRUE(test::RunUntil([&] { return Frame->Navigating(); }, 10000));
  EXPECT_FALSE(Frame->ProgressAnimating());
  EXPECT_FALSE(Frame->Image_Progress->Visible());
  Frame->Stop();
  ASSERT_TRUE(test::RunUntil([&] { return !Frame->Navigating(); }, 10000));
}

// The share of the screen's pixels under the widget (a few pixels in from
// its edges) within 8 per channel of Colour: what the X server shows there.
double ScreenShareOf(QWidget* Widget, QRgb Colour) {
  // Unlike FacePixel, which has the widget draw itself, this copies the screen: window 0 is the
  // whole desktop, so whatever lies over the widget is in the shot. A widget of 900x500 is read as
  // 892x492, starting 4 pixels in.
  const QPoint at = Widget->mapToGlobal(QPoint(4, 4));
  const QImage shot = QGuiApplication::primaryScreen()
                          ->grabWindow(0, at.x(), at.y(), Widget->width() - 8, Widget->height() - 8)
                          .toImage()
                          .convertToFormat(QImage::Format_RGB32);
  // A failed shot counts as "not there", which lets a waiting caller try again, and keeps the
  // division below from a zero size.
  if (shot.isNull()) return 0;
  long long near = 0;
  for (int y = 0; y < shot.height(); ++y) {
    // In RGB32 each pixel is one 32-bit value laid out as a QRgb, which makes this cast valid;
    // hence the conversion above. With a red of 0x20 (32), values from 24 to 40 pass.
    const auto* p = reinterpret_cast<const QRgb*>(shot.constScanLine(y));
    for (int x = 0; x < shot.width(); ++x)
      if (std::abs(qRed(p[x]) - qRed(Colour)) <= 8 && std::abs(qGreen(p[x]) - qGreen(Colour)) <= 8 &&
          std::abs(qBlue(p[x]) - qBlue(Colour)) <= 8)
        ++near;
  }
  // Worked out in double, as whole numbers would give 0 for anything short of a full match. Of
  // 892x492 = 438864 pixels, a share above 0.99 leaves room for 4388 others.
  return double(near) / (double(shot.width()) * shot.height());
}

// As the main window keeps it: the tab in a panel hidden when the form
// showed, over a shown sibling that paints itself; the Web button shows
// the panel after the frame. The screen then shows the page, not the
// sibling (the browser had no window, so no view, and the sibling's
// pixels stayed on the screen under the panel).
TEST_F(WebTab, ShownFromAPanelHiddenWhenTheFormShowedThePageIsOnTheScreen) {
  // The two differ by far more than 8 in each channel, so no pixel can count for both.
  constexpr QRgb kPage = 0x2080c0, kBeneath = 0xd03020;
  FServer.Route("/store/", test::TzvRoute{200, "OK", {{"Content-Type", "text/html"}},
                                          "<html><body style='margin:0;background:#2080c0'></body></html>"});
  // Replaces the form of SetUp, which is destroyed here together with its frame. Frame points to
  // nothing valid until it is set again below.
  FForm = std::make_unique<ThxForm>(nullptr);
  FForm->SetBounds(0, 0, 900, 500);
  auto* beneath = new ThxPanel(FForm.get());
  beneath->SetParent(FForm.get());
  beneath->SetAlign(alClient);
  beneath->SetColor(0x2030d0);  // kBeneath as 0x00BBGGRR
  auto* panel = new ThxPanel(FForm.get());
  panel->SetParent(FForm.get());
  panel->SetBevelOuter(bvNone);
  panel->SetAlign(alClient);
  // Hidden before the form shows, and the frame is put into it while hidden: this order is the
  // case under test.
  panel->SetVisible(false);
  Frame = new TFrame_WebBrowser(FForm.get());
  Frame->SetParent(panel);
  Frame->SetAlign(alClient);
  FForm->Show();
  // Without this wait the page could pass on a screen where the sibling had not been drawn at all.
  ASSERT_TRUE(test::RunUntil([&] { return ScreenShareOf(beneath->Widget(), kBeneath) > 0.99; }, 10000))
      << "the sibling is on the screen first";
  // The navigation and the frame's Show both come while the panel is still hidden. The panel
  // follows, and has to be brought to the front because it and the sibling fill the same area.
  Frame->NavigateWebContext(wcNone);
  Frame->Show();
  panel->SetVisible(true);
  panel->BringToFront();
  double share = 0;
  // The result of RunUntil is not used: share keeps the last measurement, and the check below
  // judges it and prints it on failure.
  test::RunUntil([&] { return (share = ScreenShareOf(panel->Widget(), kPage)) > 0.99; }, 20000);
  EXPECT_GT(share, 0.99) << "the page's colour over the panel; loaded "
                         << Frame->hxWebBrowser_Web()->IsLoaded() << " at "
                         << Utf16ToUtf8(Frame->hxWebBrowser_Web()->URL());
}

}  // namespace
}  // namespace zv
