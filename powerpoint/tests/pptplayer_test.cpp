// The automation player over a fake automation model that records every
// call: the load's version rules, a show's start, navigation and end, the
// picture export, and the controller shared by live shows.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include "HX.PipeIPC.h"
#include "HX.Strings.h"
#include "HX.Sync.h"
#include "ZV.PPTPlayer.h"
#include "ZV.PPTestPlayer.h"
#include "ZV.PowerPointHelper.h"
#include "ZV.PPFixtures.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// Drives the automation player without PowerPoint. Fake interfaces lead from automation to
// application, presentation, show window and view, and all of them share one FakeModel: its
// switches decide how PowerPoint behaves, and its call list is what the cases compare. The fixture
// registers the fakes and a recording window model before each case and removes them after it. The
// later cases go on to the controller shared by players, the pipe on which the hook reports, and
// the export through the helper.
constexpr ThxPPWindow kAppWindow = 0x5001;

// The lock covers the call list, because a controller has a thread of its own and calls may arrive
// while a case reads. The switches are not locked, so set them before the load that is to see
// them.
struct FakeModel {
  std::mutex Lock;
  std::vector<std::string> Calls;
  std::u16string Version = u"16.0";
  bool Hung = false;
  bool PresenterViewFails = false;
  // The slide the presentation says it starts with. A player asked for that same slide sends no
  // GotoSlide.
  int32_t StartingSlide = 1;
  int Applications = 0;
  // Set by Run, so a case can wait for the show to start instead of sleeping.
  IhxEventObjPtr ShowRun = ThxEventObj::Create(false);
  void Add(std::string Call) {
    std::lock_guard lock(Lock);
    Calls.push_back(std::move(Call));
  }
  // Compares whole entries, arguments included: "GotoSlide" alone would not find "GotoSlide 2".
  bool Has(const std::string& Call) {
    std::lock_guard lock(Lock);
    return std::find(Calls.begin(), Calls.end(), Call) != Calls.end();
  }
  int Count(const std::string& Call) {
    std::lock_guard lock(Lock);
    return static_cast<int>(std::count(Calls.begin(), Calls.end(), Call));
  }
};

class FakeView : public IhxPPSlideShowView {
 public:
  explicit FakeView(FakeModel& M) : m(M) {}
  // The comma records the call first and then yields true, so each view command reports success.
  bool GotoSlide(int32_t Index, bool Reset) override { return m.Add("GotoSlide " + std::to_string(Index)), true; }
  bool SetState(int32_t State) override { return m.Add("State " + std::to_string(State)), true; }
  bool SetPointerType(int32_t Type) override { return m.Add("PointerType " + std::to_string(Type)), true; }
  bool Next() override { return m.Add("Next"), true; }
  bool Previous() override { return m.Add("Previous"), true; }
  bool Exit() override { return m.Add("Exit"), true; }
  FakeModel& m;
};

class FakeShowWindow : public IhxPPSlideShowWindow {
 public:
  explicit FakeShowWindow(FakeModel& M) : view(std::make_shared<FakeView>(M)) {}
  IhxPPSlideShowViewPtr View() override { return view; }
  IhxPPSlideShowViewPtr view;
};

class FakePresentation : public IhxPPPresentation {
 public:
  explicit FakePresentation(FakeModel& M) : m(M) {}
  // Fractions on purpose: 719.6 and 540.2 must come out as 720 and 540, which cutting off the
  // decimals would not give.
  bool SlideSize(double& W, double& H) override { return W = 719.6, H = 540.2, true; }
  bool Author(std::u16string& V) override { return V = u"Zoë Ángel", true; }
  // Out of numeric order, so that an id's slide number has to come from its position: 257 is the
  // third slide.
  bool SlideIDs(std::vector<int64_t>& IDs) override { return IDs = {256, 258, 257}, true; }
  bool SetAdvanceMode(int32_t Mode) override { return m.Add("AdvanceMode " + std::to_string(Mode)), true; }
  bool SetShowType(int32_t Type) override { return m.Add("ShowType " + std::to_string(Type)), true; }
  bool SetLoopUntilStopped(bool V) override { return m.Add("Loop " + std::to_string(V)), true; }
  // Not recorded, which is why it is missing from the call lists the cases compare; it can only be
  // made to fail.
  bool SetShowPresenterView(bool V) override { return !m.PresenterViewFails; }
  int32_t StartingSlide() override { return m.StartingSlide; }
  IhxPPSlideShowWindowPtr Run() override {
    m.Add("Run");
    m.ShowRun->SetEvent();
    return show = std::make_shared<FakeShowWindow>(m);
  }
  // Null until Run has made the window.
  IhxPPSlideShowWindowPtr SlideShowWindow() override { return show; }
  bool SaveAs(const std::u16string& Name, int32_t Format, bool Embed) override {
    return m.Add("SaveAs " + Utf16ToUtf8(Name) + " " + std::to_string(Format)), true;
  }
  bool Close() override { return m.Add("Close"), true; }
  FakeModel& m;
  IhxPPSlideShowWindowPtr show;
};

class FakeApplication : public IhxPPApplication {
 public:
  explicit FakeApplication(FakeModel& M) : m(M) {}
  bool Version(std::u16string& V) override { return V = m.Version, true; }
  // Fails every time, so each successful load in these cases also shows that this setting may be
  // refused.
  bool SetAssistantOn(bool) override { return false; }
  ThxPPWindow Window() override { return kAppWindow; }
  bool Answers(uint32_t) override { return true; }
  IhxPPPresentationPtr Open(const std::u16string& Name, bool ReadOnly, bool Untitled, bool WithWindow) override {
    // The three flags are joined as digits: "110" means read-only, untitled and without a window.
    m.Add("Open " + Utf16ToUtf8(Name) + " " + std::to_string(ReadOnly) + std::to_string(Untitled) +
          std::to_string(WithWindow));
    // A name containing "missing" stands for a presentation that cannot be opened.
    if (Name.find(u"missing") != std::u16string::npos) return nullptr;
    return std::make_shared<FakePresentation>(m);
  }
  FakeModel& m;
};

class FakeAutomation : public IhxPowerPointAutomation {
 public:
  explicit FakeAutomation(FakeModel& M) : m(M) {}
  bool FrameWindowHung(uint32_t) override { return m.Hung; }
  IhxPPApplicationPtr CreateApplication() override {
    ++m.Applications;
    return std::make_shared<FakeApplication>(m);
  }
  FakeModel& m;
};

class PPTPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Windows = std::make_shared<test::ThxRecordingPPWindows>();
    // The application window belongs to this test process, so the pipe name, which ends in a
    // process id, can be predicted with getpid.
    Windows->AddWindow(kAppWindow, 0, getpid());
    RegisterPPWindows(Windows);
    RegisterPowerPointAutomation(std::make_shared<FakeAutomation>(Model));
  }
  void TearDown() override {
    // The registered fake holds a reference to Model, so it has to go before the fixture's members
    // are destroyed.
    RegisterPowerPointAutomation(nullptr);
    RegisterPPWindows(nullptr);
  }
  test::IsolatedHome Home;
  FakeModel Model;
  std::shared_ptr<test::ThxRecordingPPWindows> Windows;
};

// Uses no fixture, so no automation model is registered, and the load must end with the
// missing-automation message and a closed player.
TEST(PPTPlayerNoAutomation, LoadSaysAutomationIsMissing) {
  test::IsolatedHome home;
  auto player = std::make_shared<ThxPPTPlayer>(64);
  EXPECT_EQ(player->LoadPowerPoint(u"a.pptx", 1, ptShow, false), PP_NO_POWERPOINT);
  EXPECT_EQ(player->ErrorMsg(), kPPAutomationMissing);
  EXPECT_EQ(player->PlayerState(), psClosed);
}

TEST_F(PPTPlayerTest, OldOrHungPowerPointFailsTheLoad) {
  struct Case {
    std::u16string Version;
    bool Hung;
    int32_t Result;
  };
  // The rows mark the limit: 8.0 is too old and 9.0 is enough. A version that is not a number
  // fails like an old one, and a hung frame window fails the load even at 16.0. Each row gets a
  // new player, since the model's switches are set anew.
  for (const Case& c : {Case{u"8.0", false, PP_NO_POWERPOINT}, Case{u"16.0", true, PP_NO_POWERPOINT},
                        Case{u"sixteen", false, PP_NO_POWERPOINT}, Case{u"9.0", false, PP_OK}}) {
    Model.Version = c.Version;
    Model.Hung = c.Hung;
    auto player = std::make_shared<ThxPPTPlayer>(64);
    EXPECT_EQ(player->LoadPowerPoint(u"a.pptx", 1, ptShow, false), c.Result) << Utf16ToUtf8(c.Version);
  }
}

TEST_F(PPTPlayerTest, StartShowAppliesSettingsAndPausesHidden) {
  auto player = std::make_shared<ThxPPTPlayer>(64);
  ASSERT_EQ(player->LoadPowerPoint(u"/tmp/x/Sermon.pptx", 2, ptShow, false), PP_OK);
  EXPECT_EQ(player->PlayerState(), psOpening);
  EXPECT_EQ(player->Version(), 16);
  EXPECT_EQ(player->StartShow(), PP_OK);
  // The complete list is compared, so the order counts and an extra call fails. The settings come
  // before Run; afterwards the show goes to slide 2, because the model starts at 1, then is paused
  // and its pointer hidden.
  EXPECT_EQ(Model.Calls, (std::vector<std::string>{"Open /tmp/x/Sermon.pptx 110", "AdvanceMode 2", "ShowType 1",
                                                   "Loop 1", "Run", "GotoSlide 2", "State 2", "PointerType 3"}));
  // The title is the file name without folder and extension.
  EXPECT_EQ(player->Title(), u"Sermon");
  EXPECT_EQ(player->Author(), u"Zoë Ángel");
  EXPECT_EQ(player->Width(), 720);
  EXPECT_EQ(player->Height(), 540);
  EXPECT_EQ(player->SlideCount(), 3);
  EXPECT_EQ(player->SlideNoOfID(257), 3);
  EXPECT_EQ(player->Controller()->PipeName(), u"hxHookpp" + Utf8ToUtf16(std::to_string(getpid())));
  player->Play();  // the start slide was never reported: it is gone to again
  EXPECT_EQ(Model.Count("GotoSlide 2"), 2);
  player->NextBuild();
  player->PrevBuild();
  player->CloseController();
  EXPECT_TRUE(Model.Has("Next"));
  EXPECT_TRUE(Model.Has("Previous"));
  EXPECT_TRUE(Model.Has("Exit"));
  EXPECT_TRUE(Model.Has("Close"));
}

TEST_F(PPTPlayerTest, StartSlideEqualToSettingsIsNotSentAndPresenterViewMayFail) {
  // The same slide as the one asked for in the load, so going there would be a needless jump.
  Model.StartingSlide = 2;
  Model.PresenterViewFails = true;
  auto player = std::make_shared<ThxPPTPlayer>(64);
  ASSERT_EQ(player->LoadPowerPoint(u"a.pptx", 2, ptShow, false), PP_OK);
  player->StartShow();
  EXPECT_TRUE(Model.Has("Run"));
  EXPECT_EQ(Model.Count("GotoSlide 2"), 0);
}

TEST_F(PPTPlayerTest, ExportSavesPicturesIntoTheFolder) {
  auto player = std::make_shared<ThxPPTPlayer>(64);
  std::vector<std::pair<int, int>> progress;
  player->SetOnProgressEvent([&](int32_t p, int32_t c) { progress.emplace_back(p, c); });
  ASSERT_EQ(player->LoadPowerPoint(u"a.pptx", 1, ptThumbs, false), PP_OK);
  int32_t count = 0;
  EXPECT_EQ(player->ExtractThumbnails(1024, u"/tmp/out/", count), PP_OK);
  EXPECT_EQ(count, 3);
  // The folder was given with a trailing slash and is passed on without it.
  EXPECT_TRUE(Model.Has("SaveAs /tmp/out 17"));
  // One report for the whole export, 3 of 3, not one for each slide.
  EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{3, 3}}));

  // The load succeeds even for a missing presentation: the file is opened only when the export
  // begins, so that is where PP_NOT_OPENED appears.
  auto missing = std::make_shared<ThxPPTPlayer>(64);
  ASSERT_EQ(missing->LoadPowerPoint(u"missing.pptx", 1, ptThumbs, false), PP_OK);
  EXPECT_EQ(missing->ExtractThumbnails(1024, u"/tmp/out", count), PP_NOT_OPENED);
}

TEST_F(PPTPlayerTest, SharedPlayersUseOneApplicationAndTheSecondClosesTheFirstShow) {
  {
    auto a = std::make_shared<ThxPPTPlayerShared>(64);
    auto b = std::make_shared<ThxPPTPlayerShared>(64);
    ASSERT_EQ(a->LoadPowerPoint(u"a.pptx", 1, ptShow, true), PP_OK);
    ASSERT_EQ(a->StartShow(), PP_OK);
    // The show has to be running before the second player loads; otherwise there would be no show
    // for it to close. The Exit count of 0 just below shows that nothing has ended it yet.
    ASSERT_TRUE(Model.ShowRun->WaitForSet(10000));
    EXPECT_EQ(Model.Count("Exit"), 0);
    // Loading the second player ends the first one's show, with one Exit and one Close, while
    // controller and application stay the same.
    ASSERT_EQ(b->LoadPowerPoint(u"b.pptx", 1, ptShow, true), PP_OK);
    EXPECT_EQ(a->Controller(), b->Controller());
    EXPECT_EQ(ThxPPTPlayerShared::SharedCount(), 2);
    EXPECT_EQ(Model.Applications, 1);
    EXPECT_EQ(Model.Count("Exit"), 1);
    EXPECT_EQ(Model.Count("Close"), 1);
    // Dropping the first player lowers the count but must leave the controller with the second
    // one. The controller goes only with the last player, as the checks after the block show.
    a.reset();
    EXPECT_EQ(ThxPPTPlayerShared::SharedCount(), 1);
    EXPECT_EQ(b->Controller()->ppPlayer(), b.get());
  }
  EXPECT_EQ(ThxPPTPlayerShared::SharedController(), nullptr);
  EXPECT_EQ(ThxPPTPlayerShared::SharedCount(), 0);
}

// The hook inside PowerPoint reports on the real pipe: the show window
// first goes out hidden, the ready report attaches it and queues the
// attach, which hides the pointer and reports the player ready; the
// screen-ready round trip sets the show running.
TEST_F(PPTPlayerTest, HookReportsAttachAndRunTheShow) {
  constexpr ThxPPWindow kShow = 0x5101;
  constexpr ThxPPWindow kOrgParent = 0x5100;
  // The show window must be known to the window model, with its original parent and this process
  // as owner, before the hook's messages name it.
  Windows->AddWindow(kShow, kOrgParent, getpid());
  auto player = std::make_shared<ThxPPTPlayer>(64);
  // The ready callback signals an event, so the case can wait for it with a limit wherever the
  // callback runs.
  IhxEventObjPtr ready = ThxEventObj::Create(false);
  player->SetOnReady([&](ThxPPPlayer*) { ready->SetEvent(); });
  ASSERT_EQ(player->LoadPowerPoint(u"a.pptx", 1, ptShow, true), PP_OK);
  player->Play();
  ASSERT_TRUE(Model.ShowRun->WaitForSet(10000));
  // Run alone is not enough: the hook's messages are sent only after the controller's thread has
  // finished starting the show.
  ASSERT_TRUE(player->Controller()->Thread()->WaitForStartShow());
  // Builds a request with the fields of a hook message and returns the reply from the controller's
  // pipe.
  auto send = [&](int32_t MsgNo, ThxPPWindow Handle, int32_t WParam) {
    ThxPipeMessage request;
    request.SetInteger(u"Handle", static_cast<int32_t>(Handle));
    request.SetInteger(u"MsgNo", MsgNo);
    request.SetInteger(u"wParam", WParam);
    request.SetInteger(u"lParam", 0);
    return SendPipeRequest(player->Controller()->PipeName(), request);
  };
  auto window = send(PP_MSG_SLIDE_WINDOW, kShow, static_cast<int32_t>(kOrgParent));
  ASSERT_TRUE(window);
  EXPECT_EQ(window->GetInteger(u"AttachType"), atParentHidden);
  auto attach = send(PP_MSG_READY, kShow, 0);
  ASSERT_TRUE(attach);
  EXPECT_EQ(attach->GetInteger(u"Result"), 1);
  EXPECT_EQ(attach->GetInteger(u"AttachType"), atParent);
  ASSERT_TRUE(ready->WaitForSet(10000));
  // Hidden once at the start of the show and once more by the attach, hence two.
  EXPECT_EQ(Model.Count("PointerType 3"), 2);
  player->DoScreenReady();
  player->CloseController();
  EXPECT_TRUE(Model.Has("State 1"));
}

// A PowerPoint named by the key store exports through the automation
// player; without an automation model the export says why it gives 101.
TEST_F(PPTPlayerTest, TheHelpersExportDrivesPowerPoint) {
  test::TempDir dir;
  // The content does not matter, as the fake application answers in its place; the key store only
  // needs a file to name.
  test::WriteFile(dir.file("POWERPNT.EXE"), "test program");
  test::NameFullPowerPoint(dir.file("POWERPNT.EXE"));
  std::u16string title, author, aspect, error;
  int slides = 0;
  std::vector<int> progress;
  auto onProgress = [&](int Percent, bool&) { progress.push_back(Percent); };
  ThxPowerPointHelper helper;
  EXPECT_EQ(helper.ExtractThumbnails(0, 1024, u"/tmp/x/Hymns.pptx", dir.file("out") + "/", onProgress, title, author,
                                     aspect, slides, error),
            PP_OK);
  EXPECT_EQ(slides, 3);
  EXPECT_EQ(title, u"Hymns");
  EXPECT_EQ(author, u"Zoë Ángel");
  // The player's 3 of 3 reaches the helper's caller as 100 percent.
  EXPECT_EQ(progress, std::vector<int>{100});
  EXPECT_TRUE(Model.Has("SaveAs " + dir.file("out") + " 17"));

  // Removed in the middle of the case, so the same helper now finds PowerPoint named but no way to
  // drive it. TearDown registers null once more, which changes nothing.
  RegisterPowerPointAutomation(nullptr);
  EXPECT_EQ(helper.ExtractThumbnails(0, 1024, u"/tmp/x/Hymns.pptx", dir.file("out"), nullptr, title, author, aspect,
                                     slides, error),
            PP_NO_POWERPOINT);
  EXPECT_EQ(error, kPPAutomationMissing);
}

}  // namespace
}  // namespace zv
