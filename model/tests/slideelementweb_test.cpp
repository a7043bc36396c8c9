// Web-page elements: the addresses that go live, the browser reached
// through the renderer, the still a transition freezes, and library rows.
#include <gtest/gtest.h>

#include "HX.Context.h"
#include "HX.DataSet.h"
#include "HX.InternetUtils.h"
#include "ZV.SlideElementWeb.h"
#include "ZV.TestBrowser.h"
#include "media_fixture.h"

namespace zv::test {
namespace {

// Covers a web page from its stored address to the picture on screen. A table drives the address
// rewriting on its own, and the fixture then attaches a fake browser to the view, so that Prepare
// sends the rewritten address there and the browser's log can be compared with what was expected.
// Snapshots captured after Prepare feed both the bridge surface and the frozen texture of a
// transition. The last tests need no browser: one builds page data on a null list, one writes a
// resource to data rows and reads it back.
struct UrlCase {
  const char16_t* URL;
  const char16_t* Live;
};

class WebURLs : public ::testing::TestWithParam<UrlCase> {};

// Compares the whole string, so the order of the parameters and the case of the id count as well
// as their presence.
TEST_P(WebURLs, GoLiveAs) { EXPECT_EQ(WebURLToGoLive(GetParam().URL), GetParam().Live); }

// In the second case scheme, host and path match whatever their case, "feature=x" is dropped and
// the id "a-B_9" keeps its capitals. With "rel=1" the result has "rel=0" at the end, in the same
// order a pop-up address gets. For Vimeo a colon passes beside the hexadecimal digits ("ab:12"),
// "intro" does not, and an address that already has a query is left alone.
INSTANTIATE_TEST_SUITE_P(
    Rewrites, WebURLs,
    ::testing::Values(
        // A pop-up watch address becomes the embed address with autoplay.
        UrlCase{u"https://www.youtube.com/watch_popup?v=abc",
                u"https://www.youtube.com/embed/abc?autoplay=1&autohide=1&modestbranding=1&rel=0"},
        UrlCase{u"http://YouTube.com/Watch_Popup?feature=x&v=a-B_9",
                u"https://www.youtube.com/embed/a-B_9?autoplay=1&autohide=1&modestbranding=1&rel=0"},
        // An id that is not letters, digits, "-" and "_" is never put into an address.
        UrlCase{u"https://www.youtube.com/watch_popup?v=a/b", u"https://www.youtube.com/watch_popup?v=a/b"},
        UrlCase{u"https://www.youtube.com/watch_popup?v=a%22%3E",
                u"https://www.youtube.com/watch_popup?v=a%22%3E"},
        UrlCase{u"https://www.youtube.com/watch_popup?x=1", u"https://www.youtube.com/watch_popup?x=1"},
        // Embed addresses keep what they have and change what differs.
        UrlCase{u"https://www.youtube.com/embed/xyz?autoplay=1",
                u"https://www.youtube.com/embed/xyz?autoplay=1&autohide=1&modestbranding=1&rel=0"},
        UrlCase{u"https://www.youtube.com/embed/xyz?rel=1",
                u"https://www.youtube.com/embed/xyz?autoplay=1&autohide=1&modestbranding=1&rel=0"},
        UrlCase{u"https://www.youtube.com/embed/?x=1", u"https://www.youtube.com/embed/?x=1"},
        // Vimeo player addresses of a hexadecimal id get the player options.
        UrlCase{u"https://player.vimeo.com/video/76979871",
                u"https://player.vimeo.com/video/76979871?autoplay=1&byline=0&title=0&transparent=0"},
        UrlCase{u"https://player.vimeo.com/video/ab:12",
                u"https://player.vimeo.com/video/ab:12?autoplay=1&byline=0&title=0&transparent=0"},
        UrlCase{u"https://player.vimeo.com/video/intro", u"https://player.vimeo.com/video/intro"},
        UrlCase{u"https://player.vimeo.com/video/123?x=1", u"https://player.vimeo.com/video/123?x=1"},
        UrlCase{u"https://player.vimeo.com/video/", u"https://player.vimeo.com/video/"},
        UrlCase{u"https://vimeo.com/76979871", u"https://vimeo.com/76979871"},
        // Everything else goes live as it is.
        UrlCase{u"https://example.org/page?v=1", u"https://example.org/page?v=1"}, UrlCase{u"", u""}));

TEST(WebURLParameters, ReadDecodedAndWrittenEncodedBeforeTheFragment) {
  std::u16string value;
  EXPECT_TRUE(GetURLParameter(u"http://h/p?a=1&name=two%20words+x", u"name", value));
  EXPECT_EQ(value, u"two words+x");  // "+" is no space in a query value
  // A name that is missing from the query is reported through the return value.
  EXPECT_FALSE(GetURLParameter(u"http://h/p?a=1", u"b", value));
  std::u16string url = u"http://h/p?a=1#top";
  // Name and value are both encoded: a bare "&" in "d&e" would start a new parameter. The new pair
  // has to stand before "#top", because text after "#" is no longer part of the query.
  SetURLParameter(url, u"b c", u"d&e");
  EXPECT_EQ(url, u"http://h/p?a=1&b%20c=d%26e#top");
  url = u"http://h/p?a=1";
  // A name that is already there gets its value replaced; it is not added a second time.
  SetURLParameter(url, u"a", u"2");
  EXPECT_EQ(url, u"http://h/p?a=2");
}

class WebTest : public MediaTest {
 protected:
  WebTest() { Browser.Attach(View); }
  // This body runs before the member Browser is destroyed, so the view, which is not a member of
  // this class, has no handlers left by the time the browser goes.
  ~WebTest() override { View.SetWebHandlers({}); }

  // Fills in the resource before Show makes the element and its data from it. It does not call
  // Prepare, so a test that needs a live page does that itself. The result is null if the
  // element's data is of another type.
  ThxWebResourceData* ShowPage(const std::u16string& URL, bool RemoveScrollBars = false) {
    Resource = new ThxWebResource(CreateUID());
    Resource->URL = URL;
    Resource->RemoveScrollBars = RemoveScrollBars;
    Element = Show(Resource, etWeb);
    return dynamic_cast<ThxWebResourceData*>(DataOf(Element));
  }

  ThxTestBrowser Browser;
  // Both pointers are null until ShowPage runs, and each further call overwrites them. The fixture
  // never deletes what they point to.
  ThxWebResource* Resource = nullptr;
  ThxSlideElement* Element = nullptr;
};

TEST_F(WebTest, PreparingTakesTheRewrittenPageLiveOnceAndBindsTheBridgeToTheOutput) {
  ThxWebResourceData* data = ShowPage(u"https://www.youtube.com/watch_popup?v=abc", true);
  ASSERT_NE(data, nullptr);
  // Switched on first, so that the check after Prepare proves that Prepare switches it off.
  data->SetInteractive(true);
  ASSERT_TRUE(data->Prepare(false, Element, Resource));
  EXPECT_FALSE(data->Interactive());
  EXPECT_EQ(data->Element(), Element);
  EXPECT_EQ(data->BridgeContext(), View.Context());
  const auto urls = Browser.URLs();
  ASSERT_EQ(urls.size(), 1u);
  EXPECT_EQ(urls[0].first, u"https://www.youtube.com/embed/abc?autoplay=1&autohide=1&modestbranding=1&rel=0");
  // The second half of the logged pair is true for this page, which was shown with
  // RemoveScrollBars set.
  EXPECT_TRUE(urls[0].second);
  EXPECT_EQ(data->URL, u"https://www.youtube.com/watch_popup?v=abc");  // the stored address stays

  // An unforced second call returns false and sends nothing. With true as first argument the page
  // is loaded again, which makes two logged addresses in total.
  EXPECT_FALSE(data->Prepare(false, Element, Resource));
  EXPECT_TRUE(data->Prepare(true, Element, Resource));
  EXPECT_EQ(Browser.URLs().size(), 2u);
  EXPECT_EQ(data->GetWidth(), 1920);
  EXPECT_EQ(data->GetHeight(), 1080);
}

TEST_F(WebTest, ATransitionFreezesTheLastSnapshotWithoutAskingTheBrowserAgain) {
  ThxWebResourceData* data = ShowPage(u"https://example.org/");
  ASSERT_TRUE(data->Prepare(false, Element, Resource));
  // No snapshot yet: nothing to show, size 0 by 0.
  data->SetTransitioning(true);
  EXPECT_EQ(data->Texture(), nullptr);
  // Freezing must not fetch a picture of its own, even when there is none to show.
  EXPECT_EQ(Browser.Snapshots(), 0);
  data->SetTransitioning(false);

  // Two captures give two different colours, so the colour found later tells which snapshot was
  // frozen.
  data->CaptureSnapshot();
  data->CaptureSnapshot();
  ASSERT_EQ(Browser.Snapshots(), 2);
  data->SetTransitioning(true);
  EXPECT_TRUE(data->Transitioning());
  EXPECT_EQ(Browser.Snapshots(), 2);
  std::shared_ptr<IhxTexture> texture = data->Texture();
  ASSERT_NE(texture, nullptr);
  ThxBitmap still(ThxTestBrowser::kWidth, ThxTestBrowser::kHeight);
  texture->CopyTo(still);
  TBitmapData map;
  ASSERT_TRUE(still.Map(TMapAccess::Read, map));
  // Reads the first pixel as one 32-bit value; colour 2 means the still came from the second
  // capture, not the first.
  EXPECT_EQ(reinterpret_cast<const uint32_t*>(map.Data)[0], uint32_t(ThxTestBrowser::SnapshotColor(2)));
  still.Unmap(map);

  // Setting the same value again changes nothing.
  data->CaptureSnapshot();
  // A third snapshot exists by now. If the repeated call built the still again, the texture would
  // be another object and the pointer comparison below would fail.
  data->SetTransitioning(true);
  EXPECT_EQ(data->Texture(), texture);
}

TEST_F(WebTest, TheBridgeSurfaceIsTheUploadedSnapshot) {
  ThxWebResourceData* data = ShowPage(u"https://example.org/");
  ASSERT_TRUE(data->Prepare(false, Element, Resource));
  data->CaptureSnapshot();
  // The snapshot has to be captured first; the surface then has the browser's width.
  std::shared_ptr<IhxTexture> surface = data->GetSurface();
  ASSERT_NE(surface, nullptr);
  EXPECT_EQ(surface->GetWidth(), uint32_t(ThxTestBrowser::kWidth));
}

// Counts the repaints it asks for.
class CountingWebData : public ThxWebResourceData {
 public:
  using ThxWebResourceData::ThxWebResourceData;
  // Does not call the inherited method, so counting is its only effect.
  void Invalidate() override { ++Invalidated; }
  int Invalidated = 0;
};

TEST_F(WebTest, ANewBridgePictureRepaintsOnlyWhileTheSlideIsTheControllersCurrentOne) {
  // Called only to fill Element and Resource; the data it returns is not used, as the test
  // prepares a counting object of its own.
  ShowPage(u"https://example.org/");
  CountingWebData data(Live.ResourceDataList());
  // Of the three SurfaceChanged calls only the last may count: here there is no element, then the
  // slide is not current, then it is.
  data.SurfaceChanged();  // not prepared: no element yet
  ASSERT_TRUE(data.Prepare(false, Element, Resource));
  data.SurfaceChanged();
  EXPECT_EQ(data.Invalidated, 0) << "the slide is not shown";
  Live.SetRenderStateSlide(rskCurrent, Slide);
  data.SurfaceChanged();
  EXPECT_EQ(data.Invalidated, 1);
  // The data object is a local, so the current slide is cleared and the data detached while it
  // still exists.
  Live.SetRenderStateSlide(rskCurrent, nullptr);
  data.Detach();
}

TEST_F(WebTest, PreviewSettingsGoToTheBridge) {
  ThxWebResourceData* data = ShowPage(u"https://example.org/");
  // The settings can be made and read back without a Prepare call.
  data->SetPreviewInterval(250);
  data->SetActivePreview(true);
  EXPECT_EQ(data->PreviewInterval(), 250u);
  EXPECT_TRUE(data->ActivePreview());
  data->SetActivePreview(false);
  EXPECT_FALSE(data->ActivePreview());
}

TEST_F(WebTest, KeysAndMouseGoToTheBrowser) {
  ThxWebResourceData* data = ShowPage(u"https://example.org/");
  uint16_t key = 65;
  ThxCursor cursor = 0;
  EXPECT_TRUE(data->KeyDown(key, 0));
  EXPECT_TRUE(data->MouseDown(1, 0, cursor, TPointF{3, 4}));
  EXPECT_TRUE(data->MouseMove(0, TPointF{5, 6}, cursor));
  EXPECT_TRUE(data->MouseUp(1, 0, cursor, TPointF{5, 6}));
  // Compares the whole log, so an extra, missing or reordered event fails. The log holds no
  // positions, only the kind of event and its key or button.
  EXPECT_EQ(Browser.Input(), (std::vector<std::u16string>{u"key 65", u"down 1", u"move", u"up 1"}));
}

TEST(WebWithoutController, HasNoSizeAndIgnoresInput) {
  // With a null list every query has to give an empty answer: size 0, input not handled, no
  // preview.
  ThxWebResourceData data(nullptr);
  uint16_t key = 13;
  ThxCursor cursor = 0;
  EXPECT_EQ(data.GetWidth(), 0);
  EXPECT_EQ(data.GetHeight(), 0);
  EXPECT_FALSE(data.KeyDown(key, 0));
  EXPECT_FALSE(data.MouseDown(0, 0, cursor, TPointF{}));
  EXPECT_FALSE(data.MouseMove(0, TPointF{}, cursor));
  EXPECT_FALSE(data.MouseUp(0, 0, cursor, TPointF{}));
  EXPECT_EQ(data.CreatePreview(), nullptr);
  // With no browser to reach, neither capturing nor freezing may fail, and there is still no
  // texture.
  data.CaptureSnapshot();
  data.SetTransitioning(true);
  EXPECT_EQ(data.Texture(), nullptr);
}

TEST(WebRows, RowsCarryTheAddressAndTheScrollBarFlag) {
  ThxDataSet resourceRow, webRow;
  AddResourceRow(resourceRow);
  webRow.AddField(u"url", dtStr);
  webRow.AddField(u"remove_scroll_bars", dtBoolean);
  webRow.AddRecord();
  ThxWebResource written(u"w");
  written.URL = u"https://example.org/a";
  written.RemoveScrollBars = true;
  // The common resource row comes first and the web row second; Assign below gets them in the same
  // order.
  written.AssignTo({&resourceRow, &webRow}, false, nullptr, nullptr);
  EXPECT_EQ(webRow.FieldByName(u"url")->AsString(), u"https://example.org/a");

  ThxWebResource read(u"w");
  read.Assign(nullptr, {&resourceRow, &webRow}, false, nullptr, u"", u"");
  EXPECT_EQ(read.URL, written.URL);
  EXPECT_TRUE(read.RemoveScrollBars);
  // Equal hashes show that writing and reading lose nothing the hashes cover.
  EXPECT_EQ(read.DataHash(), written.DataHash());
  EXPECT_EQ(read.ResourceHash(), written.ResourceHash());

  ThxWebResource other(u"w");
  other.Assign(&read);
  other.RemoveScrollBars = false;
  // RemoveScrollBars is a plain field, so writing it cannot renew the hash by itself; this call
  // has to follow the change.
  other.DataHashChanged();
  EXPECT_NE(other.DataHash(), read.DataHash());
}

}  // namespace
}  // namespace zv::test
