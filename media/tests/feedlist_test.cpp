// The feed list with NDI sources from the test tree's stand-in runtime:
// the merged order, one entry per id, the change message of a refresh and
// of a source that leaves, and the list without the runtime.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "HX.FeedListBase.h"
#include "HX.FeedNDI.h"
#include "HX.NewTekNDI.h"
#include "HX.Thread.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// A fixed list of devices, as a capture-device or DeckLink enumerator gives.
class FixedFeeds : public ThxFeedBase {
 public:
  // The pairs are name first, id second, and may repeat an id, since nothing is filtered here.
  explicit FixedFeeds(std::vector<std::pair<std::u16string, std::u16string>> Devices)
      : FDevices(std::move(Devices)) {}
  // Counts real builds of a format list, which is how the cache test tells a cached answer from a
  // new one.
  int FormatBuilds = 0;

 protected:
  bool DoLoadDevices() override {
    // Repeated ids are passed on as they are, which leaves it to the feed list to drop the second
    // one.
    for (const auto& [name, id] : FDevices) AddDevice(name, id);
    return true;
  }
  std::unique_ptr<ThxFeedFormats> DoCreateFormatList(const std::u16string&, int Input) override {
    ++FormatBuilds;
    // Input 5 plays a device whose formats can't be read. The count above has already gone up, so
    // a failed build is counted too.
    if (Input == 5) return nullptr;
    auto formats = std::make_unique<ThxFeedFormats>();
    formats->BuildDefaultFormats();
    return formats;
  }

 private:
  std::vector<std::pair<std::u16string, std::u16string>> FDevices;
};

class FeedList : public ::testing::Test {
 protected:
  FeedList() {
    // The variable and the file are in place before the runtime starts, so its first look already
    // finds the sources. Studio is written twice to give the merge a duplicate.
    setenv("ZV_FAKE_NDI_SOURCES", FSources.c_str(), 1);
    WriteSources("Studio\nStudio\nStage\n");
    const char* bin = std::getenv("ZV_BIN_DIR");
    EXPECT_TRUE(
        ThxNewTekNDIDependecies::StartNDIRuntime(std::string(bin ? bin : ".") + "/fakes/ndi/libndi.so.5"));
    // The callback captures this, so the destructor has to remove the handle before the fixture's
    // members go.
    FHandle = ThxMsgHandler::CreateMsgHandle([this](const IhxMsgHandleMsgPtr& Msg) {
      if (Msg->GetMsg() == kMsgFeedListChanged) ++Changes;
    });
  }
  ~FeedList() override {
    // Messages still queued are delivered while the counter and the handle exist. Only then are
    // the handle and the runtime taken down.
    Drain();
    ThxMsgHandler::RemoveHandle(FHandle);
    ThxNewTekNDIDependecies::StopNDIRuntime();
    unsetenv("ZV_FAKE_NDI_SOURCES");
  }
  // Written beside and renamed: the discovery thread looks at the file at
  // any moment and must never read it half written.
  void WriteSources(const std::string& Lines) {
    // Both names lie in the same directory, so the rename replaces the old file in one step and a
    // reader gets either the old lines or the new ones.
    test::WriteFile(FSources + ".new", Lines);
    std::filesystem::rename(FSources + ".new", FSources);
  }
  static void Drain() {
    // CheckSynchronize does the work in the condition and returns false once nothing is left,
    // hence the empty body.
    while (ThxThread::CheckSynchronize()) {
    }
  }
  std::vector<std::u16string> Ids(ThxFeedListBase& List) {
    // The lock is held over the whole walk, since a refresh could otherwise change the list
    // between Count and the index. The ids are copied out before it is released.
    List.Lock();
    std::vector<std::u16string> ids;
    for (size_t i = 0; i < List.FeedList().Count(); ++i) ids.push_back(List.FeedList()[i].DeviceID);
    List.UnLock();
    return ids;
  }

  // FDir must stay above FSources: members are initialised in the order they are declared, and the
  // path is made from the directory.
  test::TempDir FDir;
  std::string FSources = FDir.file("sources.txt");
  IhxMsgHandlePtr FHandle;
  int Changes = 0;
};

TEST_F(FeedList, CardsThenNDIThenDevicesEachIdOnce) {
  auto cards = std::make_shared<FixedFeeds>(std::vector<std::pair<std::u16string, std::u16string>>{
      {u"DeckLink Mini - (BlackMagic)", u"qvMID:BM@42"}});
  auto ndi = std::make_shared<ThxFeedNDI>();
  // Two names under one id: the merge keeps the first, so the name looked up below is Cam and not
  // Cam again.
  auto devices = std::make_shared<FixedFeeds>(std::vector<std::pair<std::u16string, std::u16string>>{
      {u"Cam - (DirectShow)", u"qvFN:Cam"}, {u"Cam again - (DirectShow)", u"qvFN:Cam"}});
  // The order of this argument is the order of the merged list: cards, NDI sources, then devices.
  ThxFeedListBase list({cards, ndi, devices});
  EXPECT_EQ(Ids(list), (std::vector<std::u16string>{u"qvMID:BM@42", u"qvMID:NDI@Studio", u"qvMID:NDI@Stage",
                                                    u"qvFN:Cam"}));
  EXPECT_EQ(list.GetDeviceName(u"qvMID:NDI@Stage"), u"Stage (NDI)");
  EXPECT_EQ(list.GetDeviceName(u"qvFN:Cam"), u"Cam - (DirectShow)");
  // An unknown id gives an empty name and no error.
  EXPECT_EQ(list.GetDeviceName(u"qvFN:None"), u"");
  std::unique_ptr<ThxFeedDevice> stage = ndi->CreateDevice(u"qvMID:NDI@Stage");
  ASSERT_NE(stage, nullptr);
  // The NDI details hang on the device's interface pointer and need a cast to reach. The display
  // name there lacks the (NDI) suffix that the list adds.
  auto* source = dynamic_cast<ThxFeedNDISourceInterface*>(stage->InterfacePtr.get());
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->GetDisplayName(), u"Stage");
  EXPECT_EQ(source->GetURLAddress(), u"127.0.0.1:5961");
}

TEST_F(FeedList, EachRefreshPostsOneMessageAndALeavingSourceRefreshes) {
  auto ndi = std::make_shared<ThxFeedNDI>();
  ThxFeedListBase list({ndi});
  list.AddNotifyHandle(FHandle);
  // The handle is added twice on purpose. Two refreshes must still give two messages, not four.
  list.AddNotifyHandle(FHandle);
  list.RefreshFeedList();
  list.RefreshFeedList();
  // Messages wait in the main thread's queue, so the counter is not read before a drain.
  Drain();
  EXPECT_EQ(Changes, 2);
  // Nothing changed: the discovery look fires nothing.
  ndi->CheckSources();
  Drain();
  EXPECT_EQ(Changes, 2);
  WriteSources("Studio\n");
  // Stage has left the file, so this look differs from the last one and refreshes the list by
  // itself, without a call to RefreshFeedList.
  ndi->CheckSources();
  Drain();
  EXPECT_EQ(Changes, 3);
  EXPECT_EQ(Ids(list), std::vector<std::u16string>{u"qvMID:NDI@Studio"});
  // One removal is enough although the handle was added twice: the refresh that follows no longer
  // reaches the counter.
  list.RemoveNotifyHandle(FHandle);
  list.RefreshFeedList();
  Drain();
  EXPECT_EQ(Changes, 3);
}

TEST_F(FeedList, WithoutTheRuntimeTheOtherDevicesAreListed) {
  // The fixture has started the runtime, so this test stops it again before the NDI feed is made.
  ThxNewTekNDIDependecies::StopNDIRuntime();
  auto devices = std::make_shared<FixedFeeds>(
      std::vector<std::pair<std::u16string, std::u16string>>{{u"Cam - (DirectShow)", u"qvFN:Cam"}});
  auto ndi = std::make_shared<ThxFeedNDI>();
  ThxFeedListBase list({ndi, devices});
  // The NDI feed reports its failure through Init, while the list simply goes on to the next feed.
  EXPECT_FALSE(ndi->Init());
  EXPECT_EQ(Ids(list), std::vector<std::u16string>{u"qvFN:Cam"});
}

TEST_F(FeedList, FormatListsAreCachedPerDeviceAndInput) {
  FixedFeeds devices(std::vector<std::pair<std::u16string, std::u16string>>{{u"Cam", u"qvFN:Cam"}});
  devices.LoadDevices();
  // The first call builds the list and the second takes it from the cache, so two calls add one
  // build.
  EXPECT_EQ(devices.CreateFormatList(u"qvFN:Cam", -1)->Count(), 2u);
  EXPECT_EQ(devices.CreateFormatList(u"qvFN:Cam", -1)->Count(), 2u);
  EXPECT_EQ(devices.FormatBuilds, 1);
  // The input is part of the cache key: input 2 of the same device is built separately.
  EXPECT_EQ(devices.CreateFormatList(u"qvFN:Cam", 2)->Count(), 2u);
  EXPECT_EQ(devices.FormatBuilds, 2);
  // Unreadable formats stay an empty cached list.
  EXPECT_EQ(devices.CreateFormatList(u"qvFN:Cam", 5)->Count(), 0u);
  EXPECT_EQ(devices.CreateFormatList(u"qvFN:Cam", 5)->Count(), 0u);
  EXPECT_EQ(devices.FormatBuilds, 3);
}

TEST_F(FeedList, ProbeListsTheSourcesOrSaysWhichRuntimeIsUnavailable) {
  const char* bin = std::getenv("ZV_BIN_DIR");
  const std::string fakes = std::string(bin ? bin : ".") + "/fakes/";
  test::ProcessResult r =
      test::RunProbe("zvprobe-media", {"feeds", "--ndi-library", fakes + "ndi/libndi.so.5"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // The whole output is compared, so a duplicate Studio or an extra line would fail. The missing
  // DeckLink library is reported on a line of its own and does not stop the NDI listing.
  EXPECT_EQ(r.out,
            "decklink: unavailable: libDeckLinkAPI.so\nqvMID:NDI@Studio;Studio (NDI)\nqvMID:NDI@Stage;Stage "
            "(NDI)\n");
  // This library loads but lacks an entry point. The probe still exits with 0 and names both the
  // file and the missing function.
  r = test::RunProbe("zvprobe-media", {"feeds", "--ndi-library", fakes + "ndi-lacking/libndi.so.5"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(test::ProbeValue(r.out, "ndi"),
            "unavailable: " + fakes + "ndi-lacking/libndi.so.5 (lacks NDIlib_recv_ptz_zoom)");
}

TEST(FeedNDICodes, FourCCsAndSubTypes) {
  const TGUID uyvy = FourCCSubType(NDILibFourCC('U', 'Y', 'V', 'Y'));
  struct Case {
    uint32_t fourcc;
    TGUID subtype;
    uint32_t back;  // the code the sub-type gives
  };
  // Most codes survive the trip to a sub-type and back. UYVA and P216 do not: both are stored as
  // UYVY and so come back as UYVY.
  const Case cases[] = {
      {NDILibFourCC('I', '4', '2', '0'), FourCCSubType(NDILibFourCC('I', '4', '2', '0')),
       NDILibFourCC('I', '4', '2', '0')},
      {NDILibFourCC('N', 'V', '1', '2'), FourCCSubType(NDILibFourCC('N', 'V', '1', '2')),
       NDILibFourCC('N', 'V', '1', '2')},
      {NDILibFourCC('Y', 'V', '1', '2'), FourCCSubType(NDILibFourCC('Y', 'V', '1', '2')),
       NDILibFourCC('Y', 'V', '1', '2')},
      {NDILibFourCC('R', 'G', 'B', 'A'), kSubTypeRGB32, NDILibFourCC('R', 'G', 'B', 'A')},
      {NDILibFourCC('B', 'G', 'R', 'A'), kSubTypeOwnBGRA, NDILibFourCC('B', 'G', 'R', 'A')},
      {NDILibFourCC('R', 'G', 'B', 'X'), kSubTypeOwnRGBX, NDILibFourCC('R', 'G', 'B', 'X')},
      {NDILibFourCC('B', 'G', 'R', 'X'), kSubTypeOwnBGRX, NDILibFourCC('B', 'G', 'R', 'X')},
      {NDILibFourCC('U', 'Y', 'V', 'A'), uyvy, NDILibFourCC('U', 'Y', 'V', 'Y')},
      {NDILibFourCC('U', 'Y', 'V', 'Y'), uyvy, NDILibFourCC('U', 'Y', 'V', 'Y')},
      {NDILibFourCC('P', '2', '1', '6'), uyvy, NDILibFourCC('U', 'Y', 'V', 'Y')},
  };
  for (const Case& c : cases) {
    TGUID s;
    ThxFeedNDI::FourCCToSubType(c.fourcc, s);
    EXPECT_EQ(s, c.subtype) << c.fourcc;
    EXPECT_EQ(ThxFeedNDI::SubTypeToFourCC(c.subtype), c.back) << c.fourcc;
  }
  // A sub-type with no NDI code of its own falls back to UYVY.
  EXPECT_EQ(ThxFeedNDI::SubTypeToFourCC(kSubTypeARGB32), NDILibFourCC('U', 'Y', 'V', 'Y'));
}

}  // namespace
}  // namespace zv
