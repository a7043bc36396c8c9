// The remote delegate on the main thread: its queue limits, the drain, the
// row tables, the slide requests, the client status rules and the current
// image; and the image stream's pace.
#include <gtest/gtest.h>

#include "HX.Bitmap.h"
#include "HX.Streams.h"
#include "HX.Sync.h"
#include "HX.SysUtils.h"
#include "Platform.MainThread.h"
#include "ZV.RecordingMainRemote.h"
#include "ZV.RemoteDelegate.h"
#include "ZV.RemoteStream.h"
#include "mainIntf_Remote.h"
#include "remote_server_fixture.h"

namespace zv {
namespace {

using test::PumpUntil;

// A remote client that records what the delegate tells it.
class TRecordingClient final : public IhxRemoteClient {
 public:
  explicit TRecordingClient(std::u16string AUID) : FUID(std::move(AUID)) {}
  bool GetActive() override { return Active; }
  void SetActive(bool Value) override { Active = Value; }
  bool GetLivePreview() override { return Preview; }
  // The value is dropped on purpose of the interface: Preview keeps what a test puts into the
  // public field.
  void SetLivePreview(bool) override {}
  std::u16string GetUID() override { return FUID; }
  void StatusChanged(const ThxRSStatus& Status) override { Statuses.push_back(Status); }
  void CurrentImageChanged() override { ++ImageChanges; }
  void UpdateSlideImage(std::shared_ptr<IhxRSSlideImageWrapper> Image, const std::u16string& Hash) override {
    Images.push_back({Image->GetObject()->ImageHash, Hash});
  }
  void UpdateSlideInfo(std::shared_ptr<IhxRSSlideInfoWrapper> Info) override { Infos.push_back(Info->GetObject()->Title); }

  bool Active = false, Preview = false;
  std::vector<ThxRSStatus> Statuses;
  int ImageChanges = 0;
  std::vector<std::pair<std::u16string, std::u16string>> Images;  // the image's hash, the hash asked with
  std::vector<std::u16string> Infos;

 private:
  std::u16string FUID;
};

// Ties a delegate to a recording main window and one recording client, with a clock that moves
// only when a test changes ClockMs. Requests are queued first and carried out when the main thread
// is pumped, so a test enqueues, calls Drain and then looks at Form, Client or the published
// status.
class RemoteDelegateTest : public ::testing::Test {
 protected:
  RemoteDelegateTest() {
    InitializeHXSync();
    // The lambda reads ClockMs at each call, so a test moves time on by adding to the field.
    Delegate = std::make_shared<ThxRemoteDelegate>([this] { return ClockMs; });
    Form.SetDelegate(Delegate);
    SetMainWindowRemoteIntf(&Form);
    Client = std::make_shared<TRecordingClient>(u"c1");
    Delegate->AddClient(Client);
  }
  ~RemoteDelegateTest() override {
    // The window is taken away before the last pass, so calls still queued no longer find the
    // form. The delegate goes next, and the synchronisation it was used with is shut down last.
    SetMainWindowRemoteIntf(nullptr);
    platform::CheckSynchronize();
    Delegate.reset();
    FinalizeHXSync();
  }
  // One pass may leave requests behind, since a drain carries out a limited batch. This pumps
  // until the queue is empty.
  void Drain() { PumpUntil([this] { return Delegate->QueuedRequests() == 0; }); }
  // Builds a slide request as a device would send it. The row ids travel as text, and UID names
  // the client that waits for the answer: "c1" is the fixture's own client, while "u1" to "u3"
  // belong to no registered one.
  std::unique_ptr<ThxJSONObject> Ask(const char* Action, int64_t Pres, int64_t Slide, const char* UID,
                                     const char* Hash = "") {
    return std::make_unique<ThxJSONObject>(ThxJSONObject{{"action", Action}, {"rectype", 0},
                                                         {"pres_rowid", std::to_string(Pres)},
                                                         {"slide_rowid", std::to_string(Slide)}, {"revision", "1"},
                                                         {"imagehash", Hash}, {"clientdatauid", UID}});
  }

  uint64_t ClockMs = 1000;
  std::shared_ptr<ThxRemoteDelegate> Delegate;
  test::ThxRecordingMainRemote Form;
  std::shared_ptr<TRecordingClient> Client;
};

TEST_F(RemoteDelegateTest, AFullQueueRefusesClientRequestsButTakesTheProgramsEntries) {
  int wakes = 0;
  // The callback holds a reference to the local counter, so it is removed again before the test
  // ends.
  platform::SetWakeMainThread([&wakes] { ++wakes; });
  // Three requests more than the queue holds: these three are refused and counted. The two entries
  // of the program that follow are taken beyond the limit, which gives the size + 2 expected
  // below.
  for (size_t i = 0; i < ThxRemoteDelegate::kRequestQueueSize + 3; ++i)
    Delegate->EnqueueJSON(std::make_unique<ThxJSONObject>(ThxJSONObject{{"action", "nextSlide"}}));
  Delegate->SetLogoScreen(true);
  Delegate->UpdateDataRowIDs(test::RSFixtureSchedule(), false);
  platform::SetWakeMainThread(nullptr);
  EXPECT_EQ(wakes, 1) << "one drain call is pending at a time";
  EXPECT_EQ(Delegate->RefusedRequests(), 3u);
  EXPECT_EQ(Delegate->QueuedRequests(), ThxRemoteDelegate::kRequestQueueSize + 2);
  Drain();
  EXPECT_EQ(Form.CallCount("RemoteNextSlide"), ThxRemoteDelegate::kRequestQueueSize);
  EXPECT_TRUE(Delegate->PublishedStatus().LogoScreen);
  EXPECT_EQ(Delegate->ScheduleRowIDs()->GetObject()->Count(), 2);
}

TEST_F(RemoteDelegateTest, ADrainCarriesOutABatchAndLeavesTheRestToTheNextOne) {
  for (size_t i = 0; i < ThxRemoteDelegate::kRequestQueueSize; ++i)
    Delegate->EnqueueJSON(std::make_unique<ThxJSONObject>(ThxJSONObject{{"action", "nextSlide"}}));
  // One pass of the main thread's queue: the drain queued behind it waits.
  platform::CheckSynchronize();
  // The size of the first batch is left open between 1 and kDrainBatch. What matters is that the
  // calls made and the requests left add up to the full queue, so none is lost or carried out
  // twice.
  const size_t first = Form.CallCount("RemoteNextSlide");
  EXPECT_GT(first, 0u);
  EXPECT_LE(first, ThxRemoteDelegate::kDrainBatch);
  EXPECT_EQ(Delegate->QueuedRequests(), ThxRemoteDelegate::kRequestQueueSize - first);
  Drain();
  EXPECT_EQ(Form.CallCount("RemoteNextSlide"), ThxRemoteDelegate::kRequestQueueSize);
}

TEST_F(RemoteDelegateTest, QueuedCallsDieWithTheDelegate) {
  Delegate->EnqueueJSON(std::make_unique<ThxJSONObject>(ThxJSONObject{{"action", "nextSlide"}}));
  // The form is told to let go of the delegate too, so that the reset below drops the last
  // reference. If the queued call held a strong one, the weak pointer would not expire.
  Form.SetDelegate(nullptr);
  std::weak_ptr<ThxRemoteDelegate> gone = Delegate;
  Delegate.reset();
  ASSERT_TRUE(gone.expired());
  // Runs the call that is still queued, now that its delegate is gone. It must end without
  // reaching the form.
  platform::CheckSynchronize();
  EXPECT_TRUE(Form.Calls().empty());
}

TEST_F(RemoteDelegateTest, WithoutAMainWindowRequestsChangeOnlyThePublishedStatus) {
  SetMainWindowRemoteIntf(nullptr);
  // The logo change shows up in the published status even with no window to carry it out, while
  // nextSlide is taken from the queue without any call.
  Delegate->LogoChange(true);
  Delegate->EnqueueJSON(std::make_unique<ThxJSONObject>(ThxJSONObject{{"action", "nextSlide"}}));
  Drain();
  EXPECT_TRUE(Delegate->PublishedStatus().LogoScreen);
  EXPECT_TRUE(Form.Calls().empty());
}

TEST_F(RemoteDelegateTest, OnlyTheNewestOfTwoTablesIsAppliedAndANilScheduleKeepsItsRevision) {
  auto first = test::RSFixtureSchedule();
  auto second = test::RSFixtureSchedule(true);
  // Both tables are queued before any drain. Slide 1001 has revision 2 in the second one, which
  // tells below which table was applied.
  Delegate->UpdateDataRowIDs(std::move(first), false);
  Delegate->UpdateDataRowIDs(std::move(second), false);
  Drain();
  const ThxRSClientRowItems* applied = Delegate->ScheduleRowIDs()->GetObject();
  EXPECT_EQ(applied->GetRowItem(100, 1001)->RowItemData()->Revision(), 2) << "the newer table";
  // The number is copied now because applied points into the current table, which the next update
  // replaces.
  const int64_t revision = applied->Revision();
  EXPECT_EQ(Delegate->PublishedStatus().ScheduleRevision, revision);
  Client->Statuses.clear();
  // A null table empties the rows and sets the table's own revision to 0, yet the status sent to
  // clients still carries the former schedule revision.
  Delegate->UpdateDataRowIDs(nullptr, false);
  Drain();
  ASSERT_FALSE(Client->Statuses.empty());
  EXPECT_EQ(Client->Statuses.back().ScheduleRevision, revision);
  EXPECT_EQ(Delegate->ScheduleRowIDs()->GetObject()->Count(), 0);
  EXPECT_EQ(Delegate->ScheduleRowIDs()->GetObject()->Revision(), 0);
}

TEST_F(RemoteDelegateTest, ASlideIsAskedOnceUntilAnswerErrorTableChangeOrTenSeconds) {
  // With answers switched off a request stays pending, so the test itself decides what ends it.
  Form.SetAnswer(false);
  Delegate->UpdateDataRowIDs(test::RSFixtureSchedule(), false);
  Delegate->EnqueueJSON(Ask("getSlideInfo", 100, 1001, "u1"));
  // Another client asks for the same slide while the first request is pending. It joins that
  // request, and the main window is asked once.
  Delegate->EnqueueJSON(Ask("getSlideInfo", 100, 1001, "u2"));
  Drain();
  EXPECT_EQ(Form.CallCount("RemoteGetSlideInfo"), 1u);
  ThxRSSlideInfo failed;
  failed.PresRowID = 100;
  failed.SlideRowID = 1001;
  Delegate->SlideInfoError(failed);
  Delegate->EnqueueJSON(Ask("getSlideInfo", 100, 1001, "u1"));
  Drain();
  EXPECT_EQ(Form.CallCount("RemoteGetSlideInfo"), 2u) << "the error dropped the pending request";
  // The second request was made at 1000 and the clock now reads 11001, so it has been pending for
  // 10001 ms, just over the limit.
  ClockMs += 10001;
  Delegate->EnqueueJSON(Ask("getSlideInfo", 100, 1001, "u3"));
  Drain();
  EXPECT_EQ(Form.CallCount("RemoteGetSlideInfo"), 3u) << "a request pending over 10 s does not block";
  Delegate->EnqueueJSON(Ask("getSlideImage", 100, 1002, "u1"));
  // This drain makes the image request pending under the old table. The table is replaced only
  // afterwards, so the second call must come from the change.
  Drain();
  Delegate->UpdateDataRowIDs(test::RSFixtureSchedule(true), false);
  Delegate->EnqueueJSON(Ask("getSlideImage", 100, 1002, "u1"));
  Drain();
  EXPECT_EQ(Form.CallCount("RemoteGetSlideImage"), 2u) << "a table change dropped the pending request";
}

TEST_F(RemoteDelegateTest, AnImageAnswersEveryWaitingClientByItsOwnHash) {
  auto other = std::make_shared<TRecordingClient>(u"c2");
  Delegate->AddClient(other);
  Form.SetAnswer(false);
  Delegate->UpdateDataRowIDs(test::RSFixtureSchedule(), false);
  const auto bitmap = test::RSFixtureImage(100, 1003);
  // Built from the same bitmap the delegate will receive, the probe gives the hash in advance, so
  // that the second client can ask with a hash that already matches.
  ThxRSSlideImage probe(rsrtSchedule, 100, 1003, bitmap.get(), u"");
  const std::string held = Utf16ToUtf8(probe.ImageHash);
  Delegate->EnqueueJSON(Ask("getSlideImage", 100, 1003, "c1"));
  Delegate->EnqueueJSON(Ask("getSlideImage", 100, 1003, "c2", held.c_str()));
  Drain();
  // One picture answers both waiting clients. Each is given the hash it asked with beside the
  // image's own, and equal hashes mean that it holds the picture already.
  Delegate->UpdateSlideImage(rsrtSchedule, 100, 1003, 32, 18, *bitmap);
  Drain();
  ASSERT_EQ(Client->Images.size(), 1u);
  EXPECT_NE(Client->Images[0].first, Client->Images[0].second);
  ASSERT_EQ(other->Images.size(), 1u);
  EXPECT_EQ(other->Images[0].first, other->Images[0].second) << "this one already holds it";
  const auto row = Delegate->ScheduleRowIDs()->GetObject()->GetRowItem(100, 1003)->RowItemData();
  EXPECT_EQ(row->ImageHash(), probe.ImageHash);
  // The row remembers the revision its picture belongs to, here the current one.
  EXPECT_EQ(row->LastImageRev(), row->Revision());
}

// PLogo and PBlack are the published state before the step, Logo and Black the state a client then
// asks for, and Calls is the exact list the main window must see.
struct TScreenCase {
  bool PLogo, PBlack, Logo, Black;
  std::vector<std::string> Calls;
};

// Where both flags change, one call is made. In the first case both go on and the logo alone is
// sent; in the third the logo goes off and black on, and RemoteBlackChange(1) is sent without a
// RemoteLogoChange(0). The last case changes nothing and sends nothing.
TEST_F(RemoteDelegateTest, AtMostOneOfLogoAndBlackIsSent) {
  const std::vector<TScreenCase> cases = {
      {false, false, true, true, {"RemoteLogoChange(1)"}},
      {false, false, false, true, {"RemoteBlackChange(1)"}},
      {true, false, false, true, {"RemoteBlackChange(1)"}},
      {true, false, false, false, {"RemoteLogoChange(0)"}},
      {false, true, false, false, {"RemoteBlackChange(0)"}},
      {true, true, true, true, {}},
  };
  for (const TScreenCase& c : cases) {
    ThxRSStatus p = Delegate->PublishedStatus();
    p.LogoScreen = c.PLogo;
    p.BlackScreen = c.PBlack;
    // The starting state is set with no window attached, so it changes the published status
    // without leaving calls on the form.
    SetMainWindowRemoteIntf(nullptr);
    Delegate->EnqueueStatus(p);
    Drain();
    SetMainWindowRemoteIntf(&Form);
    Form.ClearCalls();
    // Copying the published status keeps its other fields equal, so that the two screen flags
    // alone can cause a call.
    ThxRSStatus s = p;
    s.LogoScreen = c.Logo;
    s.BlackScreen = c.Black;
    Delegate->EnqueueStatus(s);
    Drain();
    EXPECT_EQ(Form.Calls(), c.Calls) << c.PLogo << c.PBlack << c.Logo << c.Black;
  }
}

TEST_F(RemoteDelegateTest, StatusNumbersBecomeRowsAndRowsBecomeNumbers) {
  Delegate->UpdateDataRowIDs(test::RSFixtureSchedule(), false);
  Delegate->UpdateDataRowIDs(test::RSFixtureLive(), true);
  ThxRSStatus live;
  // A number without row ids: slide 3 of the live table is row 1003 of presentation 100, as the
  // expected call shows.
  live.SlideNo = 3;
  Delegate->EnqueueStatus(live);
  Drain();
  EXPECT_EQ(Form.Calls(), std::vector<std::string>{"RemoteGotoSlideRowID(1,1003,100)"});
  ThxRSStatus rows;
  rows.RecType = rsrtSchedule;
  // The other direction: row 200 is the second presentation and 2002 its second slide, so both
  // published numbers become 2.
  rows.PresRowID = 200;
  rows.SlideRowID = 2002;
  Delegate->EnqueueStatus(rows);
  Drain();
  EXPECT_EQ(Delegate->PublishedStatus().PresNo, 2);
  EXPECT_EQ(Delegate->PublishedStatus().SlideNo, 2);
  ThxRSStatus outOfRange;
  // The schedule has two presentations, so number 3 finds no row and the published row id becomes
  // 0.
  outOfRange.PresNo = 3;
  Delegate->EnqueueStatus(outOfRange);
  Drain();
  EXPECT_EQ(Delegate->PublishedStatus().PresRowID, 0);
}

TEST_F(RemoteDelegateTest, ANewCurrentImageIsAnnouncedOnlyWhenItsHashChanges) {
  // The client may have been sent statuses already, so the test counts from here.
  const int statuses = int(Client->Statuses.size());
  Delegate->TakeCurrentImageStream(RSBlackImageStream());
  Drain();
  EXPECT_EQ(Client->ImageChanges, 0) << "the same black picture";
  auto jpeg = std::make_unique<ThxMemoryStream>();
  test::RSFixtureImage(1, 1)->SaveToStream(*jpeg, ".jpg");
  Delegate->TakeCurrentImageStream(std::move(jpeg));
  Drain();
  EXPECT_EQ(Client->ImageChanges, 1);
  ASSERT_EQ(int(Client->Statuses.size()), statuses + 1);
  EXPECT_EQ(Client->Statuses.back().ImageHash, Delegate->CurrentImage()->Hash());
}

TEST_F(RemoteDelegateTest, ThePublishedSlidesImageBecomesTheCurrentOneWithoutAPush) {
  Delegate->UpdateDataRowIDs(test::RSFixtureSchedule(), false);
  // The slide is published before its picture arrives. The picture then becomes the current image,
  // and the client learns its hash from a status without a CurrentImageChanged call.
  Delegate->SlideChanged(rsrtSchedule, 100, 1001);
  Drain();
  const auto bitmap = test::RSFixtureImage(100, 1001);
  Delegate->UpdateSlideImage(rsrtSchedule, 100, 1001, 32, 18, *bitmap);
  Drain();
  EXPECT_EQ(Client->ImageChanges, 0);
  EXPECT_EQ(Client->Statuses.back().ImageHash, Delegate->CurrentImage()->Hash());
  // Rules out that the equal hashes above are merely those of the black picture still in place.
  EXPECT_NE(Delegate->CurrentImage()->Hash(), ThxRSImage(RSBlackImageStream()).Hash());
}

TEST_F(RemoteDelegateTest, ActiveIsWhatTheClientsReport) {
  Delegate->SetActive(true);
  EXPECT_TRUE(Client->Active);
  EXPECT_TRUE(Delegate->Active());
  Client->Active = false;
  // With its one client removed, the delegate has nobody left to report an active state.
  Delegate->RemClient(Client);
  EXPECT_FALSE(Delegate->Active());
}

// --- the image stream ----------------------------------------------------------------

TEST(RemoteStream, EncodesAtMostOneFramePer100msAndOnlyANewHashIsAnnounced) {
  InitializeHXSync();
  {
    auto delegate = std::make_shared<ThxRemoteDelegate>();
    auto client = std::make_shared<TRecordingClient>(u"c");
    delegate->AddClient(client);
    // Guards clock and sleeps, which the stream's callbacks touch while this thread reads them.
    std::mutex lock;
    uint64_t clock = 5000;
    std::vector<uint32_t> sleeps;
    auto stream = std::make_shared<ThxRemoteStream>(
        16, [delegate] { return std::shared_ptr<IhxRemoteDelegate>(delegate); },
        [&] {
          std::lock_guard<std::mutex> guard(lock);
          return clock;
        },
        [&](uint32_t Ms) {
          std::lock_guard<std::mutex> guard(lock);
          sleeps.push_back(Ms);
          // Sleeping takes no real time: it moves the test's clock on, so the pace can be checked
          // exactly.
          clock += Ms;
        });
    EXPECT_EQ(stream->FrameTime(), 100u);
    EXPECT_EQ(stream->SourceClock(), 16u);
    // 8 by 4 pixels of 4 bytes make 128 bytes, and a row of 8 pixels gives the stride of 32 passed
    // below.
    std::vector<uint8_t> pixels(8 * 4 * 4, 0x80);
    for (int frame = 0; frame < 3; ++frame) {
      pixels[0] = uint8_t(frame < 2 ? 0x10 : 0xF0);  // frames 0 and 1 are the same picture
      stream->AddFrame(8, 4, TPixelFormat::BGRA, pixels.data(), 32, uint64_t(frame));
      // Each frame must be encoded before the next is added, or a later frame could take its place
      // and the count would fall short.
      ASSERT_TRUE(PumpUntil([&] { return stream->EncodedFrames() == uint64_t(frame + 1); }));
      {
        std::lock_guard<std::mutex> guard(lock);
        ASSERT_FALSE(sleeps.empty());
        // The clock moves in the sleep callback alone, so no time has passed since the last frame
        // and the full 100 ms are left.
        EXPECT_EQ(sleeps.back(), 100u) << "the time left, slept at once";
        sleeps.clear();
      }
      PumpUntil([&] { return delegate->QueuedRequests() == 0; });
    }
    // Frame 0 differs from the black picture at the start and frame 2 from frame 1, which makes
    // two announcements.
    EXPECT_EQ(client->ImageChanges, 2) << "the repeated picture was not announced";
    // The stream's lambda holds its own reference to the delegate, so the stream goes first. The
    // pass after both resets clears what is still queued before synchronisation is shut down.
    stream.reset();
    delegate.reset();
    platform::CheckSynchronize();
  }
  FinalizeHXSync();
}

}  // namespace
}  // namespace zv
