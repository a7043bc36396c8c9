// DeckLink cards against the test tree's stand-in driver: which cards are
// listed and how, their inputs and display modes, the pixel-format and
// field tables, the driver's objects all released, the absent driver, and
// the probe's merged list of cards, NDI sources and capture nodes.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "HX.DeckLinkAPI.h"
#include "HX.FeedBlackMagic.h"
#include "HX.LogList.h"
#include "HX.Strings.h"
#include "fake_v4l2.h"
#include "zv_test_support.h"

namespace zv {
namespace {

std::string Fakes() {
  const char* bin = std::getenv("ZV_BIN_DIR");
  return std::string(bin ? bin : ".") + "/fakes/";
}
std::string FakeDriver() { return Fakes() + "decklink/libDeckLinkAPI.so"; }

constexpr const char* kCards = R"({"cards": [
  {"name": "DeckLink Duo", "persistent_id": 42, "connections": 3, "detection": true, "edid": true,
   "modes": [{"name": "1080i59.94", "code": "Hi59", "width": 1920, "height": 1080,
              "duration": 1001, "scale": 30000, "field": "uppr"},
             {"name": "720p50", "code": "hp50", "width": 1280, "height": 720,
              "duration": 1, "scale": 50, "field": "prog", "connections": 1},
             {"name": "Broken", "code": "brkn", "width": 1280, "height": 720, "duration": 1, "scale": 0}]},
  {"name": "DeckLink Mini Monitor", "persistent_id": 7, "connections": 0},
  {"name": "Intensity Pro", "connections": 24},
  {"name": "No Input Interface", "persistent_id": 9, "connections": 1, "lacks": ["input"]},
  {"name": "No Attributes", "persistent_id": 10, "connections": 1, "lacks": ["attributes"]}
]})";

class FeedBlackMagic : public ::testing::Test {
 protected:
  FeedBlackMagic() {
    test::WriteFile(FCards, kCards);
    setenv("ZV_FAKE_DECKLINK_CARDS", FCards.c_str(), 1);
  }
  ~FeedBlackMagic() override {
    ThxDeckLinkAPI::StopDeckLinkAPI();
    unsetenv("ZV_FAKE_DECKLINK_CARDS");
  }
  void Load() { ASSERT_TRUE(ThxDeckLinkAPI::StartDeckLinkAPI(FakeDriver())) << ThxDeckLinkAPI::Errors(); }
  // What the stand-in driver reports, read from its own exports.
  template <typename Fn>
  Fn Fake(const char* Name) {
    void* module = dlopen(FakeDriver().c_str(), RTLD_NOW | RTLD_NOLOAD);
    EXPECT_NE(module, nullptr);
    Fn fn = module ? reinterpret_cast<Fn>(dlsym(module, Name)) : nullptr;
    if (module) dlclose(module);
    return fn;
  }
  long LiveObjects() { return Fake<long (*)()>("zv_fake_decklink_objects")(); }

  test::TempDir FDir;
  std::string FCards = FDir.file("cards.json");
};

TEST_F(FeedBlackMagic, CardsWithAnInputAreListedByPersistentIdOrName) {
  Load();
  {
    ThxFeedBlackMagic cards;
    ASSERT_TRUE(cards.LoadDevices());
    std::unique_ptr<ThxFeedDeviceList> list = cards.CreateDeviceList();
    // The output-only card and those lacking an interface are absent.
    ASSERT_EQ(list->Count(), 2u);
    EXPECT_EQ((*list)[0].DeviceID, u"qvMID:BM@42");
    EXPECT_EQ((*list)[0].DisplayName, u"DeckLink Duo - (BlackMagic)");
    EXPECT_EQ((*list)[1].DeviceID, u"qvMID:BM@Intensity Pro");
    EXPECT_EQ((*list)[1].DisplayName, u"Intensity Pro - (BlackMagic)");
    auto* duo = dynamic_cast<IhxDeckLinkDevice*>((*list)[0].InterfacePtr.get());
    ASSERT_NE(duo, nullptr);
    EXPECT_EQ(duo->DisplayName(), u"DeckLink Duo");
    EXPECT_EQ(duo->DeviceID(), u"42");
    EXPECT_TRUE(duo->SupportsFormatDetection());
    EXPECT_NE(duo->DeckLink(), nullptr);
    EXPECT_NE(duo->DeckLinkInput(), nullptr);
    EXPECT_NE(duo->DeckLinkConfiguration(), nullptr);
    EXPECT_EQ(duo->InputList(), (std::vector<std::u16string>{u"SDI;1", u"HDMI;2"}));
    auto* intensity = dynamic_cast<IhxDeckLinkDevice*>((*list)[1].InterfacePtr.get());
    ASSERT_NE(intensity, nullptr);
    EXPECT_FALSE(intensity->SupportsFormatDetection());
    EXPECT_EQ(intensity->InputList(), (std::vector<std::u16string>{u"Component;8", u"Composite;16"}));
    // The HDMI input announces HDR static PQ and HLG, written once per look.
    int64_t range = 0;
    EXPECT_EQ(Fake<int (*)(const char*, int64_t*)>("zv_fake_decklink_edid")("DeckLink Duo", &range), 1);
    EXPECT_EQ(range, 0x60000000);
    EXPECT_EQ(Fake<int (*)(const char*, int64_t*)>("zv_fake_decklink_edid")("Intensity Pro", &range), 0);
  }
  // Every driver object went with the enumerator.
  EXPECT_EQ(LiveObjects(), 0);
}

TEST_F(FeedBlackMagic, FormatsAreTheModesTheInputSupports) {
  Load();
  {
    ThxFeedBlackMagic cards;
    cards.LoadDevices();
    const TGUID hdyc = FourCCSubType(MakeFourCC('H', 'D', 'Y', 'C'));
    // No particular input: every mode that has a rate.
    std::unique_ptr<ThxFeedFormats> all = cards.CreateFormatList(u"qvMID:BM@42", -1);
    ASSERT_EQ(all->Count(), 2u);
    const int interlaced = all->IndexOfFormat(1920, 1080, hdyc, ThxFeedFieldDominance::Upper, 333667);
    ASSERT_GE(interlaced, 0);
    EXPECT_EQ((*all)[size_t(interlaced)].DisplayName, u"HD 1080 59.94i - YUV - 8 bit 4:2:2");
    auto* mode = dynamic_cast<ThxDeckLinkModeData*>((*all)[size_t(interlaced)].ExData.get());
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->Mode()->GetDisplayMode(), DeckLinkCode('H', 'i', '5', '9'));
    EXPECT_GE(all->IndexOfFormat(1280, 720, hdyc, ThxFeedFieldDominance::Progressive, 200000), 0);
    // HDMI (2) lacks the 720p mode.
    std::unique_ptr<ThxFeedFormats> hdmi = cards.CreateFormatList(u"qvMID:BM@42", 2);
    ASSERT_EQ(hdmi->Count(), 1u);
    EXPECT_EQ((*hdmi)[0].Width, 1920);
    // No card of that id: an empty list.
    EXPECT_EQ(cards.CreateFormatList(u"qvMID:BM@99", -1)->Count(), 0u);
  }
  EXPECT_EQ(LiveObjects(), 0);
}

TEST(FeedBlackMagicTables, FieldsPixelFormatsAndDurations) {
  using Dom = ThxFeedFieldDominance;
  const std::pair<uint32_t, Dom> fields[] = {
      {kBMDLowerFieldFirst, Dom::Lower},         {kBMDUpperFieldFirst, Dom::Upper},
      {kBMDProgressiveFrame, Dom::Progressive},  {kBMDProgressiveSegmentedFrame, Dom::ProgressiveSegmented},
      {kBMDUnknownFieldDominance, Dom::Unknown}, {DeckLinkCode('x', 'x', 'x', 'x'), Dom::Unknown}};
  for (const auto& [code, dom] : fields)
    EXPECT_EQ(ThxFeedBlackMagic::BMFieldDomianceToFieldDomiance(code), dom);

  const TGUID hdyc = FourCCSubType(MakeFourCC('H', 'D', 'Y', 'C')),
              uyvy = FourCCSubType(MakeFourCC('U', 'Y', 'V', 'Y'));
  const std::pair<uint32_t, TGUID> pixels[] = {
      {kBMDFormat8BitARGB, kSubTypeARGB32}, {kBMDFormat8BitYUV, hdyc}, {kBMDFormat10BitYUV, kSubTypeV210}};
  for (const auto& [format, subtype] : pixels) {
    TGUID s = uyvy;
    ThxFeedBlackMagic::BMPixelFormatToSubType(format, s);
    EXPECT_EQ(s, subtype);
    EXPECT_EQ(ThxFeedBlackMagic::SubTypeToBMPixelFormat(subtype), format);
  }
  TGUID unchanged = uyvy;
  ThxFeedBlackMagic::BMPixelFormatToSubType(DeckLinkCode('B', 'G', 'R', 'A'), unchanged);
  EXPECT_EQ(unchanged, uyvy);
  EXPECT_EQ(ThxFeedBlackMagic::SubTypeToBMPixelFormat(uyvy), kBMDFormat8BitYUV);
  EXPECT_EQ(ThxFeedFormats::SubTypeToStr(kSubTypeV210), u"YUV - 10 bit 4:2:2");

  struct Case {
    int64_t duration, scale, expected;
  };
  const Case durations[] = {{1001, 30000, 333667},
                            {1, 25, 400000},
                            {1001, 24000, 417083},
                            {1, 20000000, 0},
                            {3, 20000000, 2},
                            {5, 20000000, 2},
                            {1, 0, 0},
                            {-1, 25, 0}};
  for (const Case& c : durations)
    EXPECT_EQ(ThxFeedBlackMagic::FrameDurationOf(c.duration, c.scale), c.expected)
        << c.duration << "/" << c.scale;
}

TEST_F(FeedBlackMagic, WithoutTheDriverNoCardIsListedAndOneLineSaysSo) {
  InitializeHXLogList();
  const std::string missing = Fakes() + "none/libDeckLinkAPI.so";
  EXPECT_FALSE(ThxDeckLinkAPI::StartDeckLinkAPI(missing));
  EXPECT_FALSE(ThxDeckLinkAPI::DeckLinkAvailable());
  EXPECT_EQ(ThxDeckLinkAPI::Errors(), missing);
  const std::string text = Utf16ToUtf8(GlobalLogList()->GetText());
  EXPECT_NE(text.find("DeckLink: unavailable, the driver " + missing + " did not load"), std::string::npos)
      << text;
  FinalizeHXLogList();
  // A library that is not the driver: named with what it lacks.
  const std::string other = Fakes() + "ndi/libndi.so.5";
  EXPECT_FALSE(ThxDeckLinkAPI::StartDeckLinkAPI(other));
  EXPECT_EQ(ThxDeckLinkAPI::Errors(), other + " (lacks CreateDeckLinkIteratorInstance_0004)");
  ThxFeedBlackMagic cards;
  EXPECT_FALSE(cards.LoadDevices());
  EXPECT_EQ(cards.CreateDeviceList()->Count(), 0u);
}

// The program's feed list as the probe shows it: cards, then NDI sources,
// then the computer's capture nodes, of which this one has none; with no
// input at all, the feed editor's line that says so. The merged order with
// capture nodes is FeedList's, over a fixed device list; a node that comes
// or goes, through the list's change descriptor, FeedDirectShow's.
TEST_F(FeedBlackMagic, ProbeListsCardsThenNDIAndSaysWhenNoInputIsThere) {
  if (test::CaptureNodesHere()) GTEST_SKIP() << "a capture node is present";
  const std::string sources = FDir.file("sources.txt");
  test::WriteFile(sources, "Studio\nStudio\nStage\n");
  setenv("ZV_FAKE_NDI_SOURCES", sources.c_str(), 1);
  test::ProcessResult r =
      test::RunProbe("zvprobe-media", {"feeds", "--decklink-library", FakeDriver(), "--ndi-library",
                                       Fakes() + "ndi/libndi.so.5", "--watch", "0.3"});
  unsetenv("ZV_FAKE_NDI_SOURCES");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // Nothing came or went while it watched.
  EXPECT_EQ(r.out,
            "qvMID:BM@42;DeckLink Duo - (BlackMagic)\n"
            "qvMID:BM@Intensity Pro;Intensity Pro - (BlackMagic)\n"
            "qvMID:NDI@Studio;Studio (NDI)\n"
            "qvMID:NDI@Stage;Stage (NDI)\n");
  // Without the driver, and with an NDI runtime lacking an entry point,
  // one line names each library, and no input is left.
  r = test::RunProbe("zvprobe-media", {"feeds", "--ndi-library", Fakes() + "ndi-lacking/libndi.so.5"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "decklink: unavailable: libDeckLinkAPI.so\n"
                   "ndi: unavailable: " + Fakes() + "ndi-lacking/libndi.so.5 (lacks NDIlib_recv_ptz_zoom)\n"
                   "status: There are no video devices connected to your computer!\n");
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"feeds", "--watch", "-1"}, {"feeds", "--watch", "86401"}, {"feeds", "--v4l2-fake", "x.json"},
           {"feed", "qvMID:NDI@Studio", "--seconds", "nan"}, {"feed", "a", "b"}}) {
    r = test::RunProbe("zvprobe-media", args);
    EXPECT_EQ(r.exit_code, 1) << args[1];
    EXPECT_EQ(r.err.rfind("error:", 0), 0u) << r.err;
  }
}

}  // namespace
}  // namespace zv
