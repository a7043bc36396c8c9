// The player and its controller on the real per-process pipe, with a hook
// peer that sends its requests over the socket as the hook inside
// PowerPoint would, and a recording window table.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include "HX.Bitmap.h"
#include "HX.ForegroundWindowLock.h"
#include "HX.ContextSurfaceBridge.h"
#include "HX.PipeIPC.h"
#include "HX.Strings.h"
#include "ZV.PPTestPlayer.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// The three handles form one chain: kOrgParent holds kShow, and kShow holds kChild. Tests use
// 0x9999 for a window that was never added to the table.
constexpr ThxPPWindow kShow = 0x4001;
constexpr ThxPPWindow kOrgParent = 0x4000;
constexpr ThxPPWindow kChild = 0x4002;

// Each test gets a fresh window table and a fresh player. The test process plays both sides: the
// player serves the pipe, and Send speaks to it as the hook would. Both windows are registered
// under getpid(), the same number the player is made with and the pipe name ends in.
class PPPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Windows = std::make_shared<test::ThxRecordingPPWindows>();
    Windows->AddWindow(kShow, kOrgParent, getpid());
    Windows->AddWindow(kChild, kShow, getpid(), true);
    RegisterPPWindows(Windows);
    Player = std::make_shared<test::ThxRecordingPPPlayer>(getpid());
  }
  // The player is let go before the table is unregistered, so that its shutdown still finds the
  // recording table in place.
  void TearDown() override {
    Player.reset();
    RegisterPPWindows(nullptr);
  }
  // Handles travel as 32-bit integers, so a handle used here must fit in 32 bits. An empty
  // optional means that no reply came.
  std::optional<ThxPipeMessage> Send(int32_t MsgNo, ThxPPWindow Handle, int32_t WParam, int32_t LParam = 0) {
    ThxPipeMessage request;
    request.SetInteger(u"Handle", static_cast<int32_t>(Handle));
    request.SetInteger(u"MsgNo", MsgNo);
    request.SetInteger(u"wParam", WParam);
    request.SetInteger(u"lParam", LParam);
    return SendPipeRequest(PipeName(), request);
  }
  std::u16string PipeName() { return u"hxHookpp" + Utf8ToUtf16(std::to_string(getpid())); }
  // A missing reply becomes -1, which keeps a broken pipe apart from a request that was answered
  // with 0.
  int32_t Result(const std::optional<ThxPipeMessage>& Reply) { return Reply ? Reply->GetInteger(u"Result") : -1; }
  // Searches everything recorded since the table was made or last cleared, so a post from an
  // earlier step matches too. LParam is not compared.
  bool Posted(ThxPPWindow Window, uint32_t Msg, uint64_t WParam) {
    for (const auto& c : Windows->Calls())
      if (c.Call == "post" && c.Window == Window && c.Msg == Msg && c.WParam == WParam) return true;
    return false;
  }
  // Brings the player from loaded to psWaiting: Play starts the show, StartShowRan tells that the
  // start has run, and only then is the slide window reported with its parent in wParam. It sends
  // exactly one request, which the reply numbering test relies on. A failed ASSERT here leaves
  // this helper only; the calling test goes on.
  void OpenShow() {
    ASSERT_EQ(Player->LoadPowerPoint(u"show.pptx", 1, ptShow, true), PP_OK);
    Player->Play();
    ASSERT_EQ(Player->PlayerState(), psStarting);
    ASSERT_TRUE(Player->StartShowRan->WaitForSet(10000));
    auto reply = Send(PP_MSG_SLIDE_WINDOW, kShow, static_cast<int32_t>(kOrgParent));
    ASSERT_EQ(Result(reply), 1);
    EXPECT_EQ(reply->GetInteger(u"AttachType"), atParentHidden);
    EXPECT_EQ(Player->PlayerState(), psWaiting);
  }

  test::IsolatedHome Home;
  std::shared_ptr<test::ThxRecordingPPWindows> Windows;
  std::shared_ptr<test::ThxRecordingPPPlayer> Player;
};

TEST_F(PPPlayerTest, ShowOpensOnTheFirstSlideReportAndActivatesTheWindow) {
  OpenShow();
  // 256 is the identifier of slide 1; 257 and 258 are slides 2 and 3.
  EXPECT_EQ(Result(Send(PP_MSG_SLIDE_CHANGED, kShow, 256)), 1);
  EXPECT_EQ(Player->PlayerState(), psOpened);
  EXPECT_EQ(Player->CurrentSlide(), 1);
  EXPECT_TRUE(Posted(kShow, WM_ACTIVATE, 1));
  EXPECT_TRUE(Posted(kShow, WM_COMMAND, kPPActivateCommand));
  EXPECT_TRUE(Posted(kChild, WM_ACTIVATE, 1));
}

TEST_F(PPPlayerTest, UnknownSlideIdentifierIsSlideZeroAndChangesNothing) {
  OpenShow();
  // Moves to slide 2 first, so that the unknown identifier below is seen to keep the current slide
  // rather than fall back to slide 1.
  EXPECT_EQ(Result(Send(PP_MSG_SLIDE_CHANGED, kShow, 257)), 1);
  EXPECT_EQ(Player->CurrentSlide(), 2);
  EXPECT_EQ(Result(Send(PP_MSG_SLIDE_CHANGED, kShow, 9999)), 1);
  EXPECT_EQ(Player->CurrentSlide(), 2);
  EXPECT_EQ(Player->SlideNoOfID(9999), 0);
  EXPECT_EQ(Player->SlideNoOfID(258), 3);
}

TEST_F(PPPlayerTest, RequestsForOtherWindowsOrWithMissingValuesAreRefused) {
  OpenShow();
  EXPECT_EQ(Result(Send(PP_MSG_SLIDE_CHANGED, 0x9999, 256)), 0);
  EXPECT_EQ(Player->PlayerState(), psWaiting);
  ThxPipeMessage partial;  // no "wParam", no "lParam"
  partial.SetInteger(u"Handle", static_cast<int32_t>(kShow));
  partial.SetInteger(u"MsgNo", PP_MSG_SLIDE_CHANGED);
  auto reply = SendPipeRequest(PipeName(), partial);
  EXPECT_EQ(Result(reply), 0);
  EXPECT_EQ(Player->PlayerState(), psWaiting);
  ThxPipeMessage error;  // 1536 without "Text"
  error.SetInteger(u"Handle", static_cast<int32_t>(kShow));
  error.SetInteger(u"MsgNo", PP_MSG_ERROR);
  error.SetInteger(u"wParam", 0);
  error.SetInteger(u"lParam", 0);
  EXPECT_EQ(Result(SendPipeRequest(PipeName(), error)), 0);
  EXPECT_EQ(Result(Send(1545, kShow, 0)), 0);
  // Both ready messages are answered with 0, so the result cannot tell them apart. Only the
  // bridge's state shows that wParam 2 leaves it unready and wParam 0 makes it ready.
  EXPECT_EQ(Result(Send(PP_MSG_READY, kShow, 2)), 0);
  EXPECT_FALSE(Player->SurfaceBridge()->GetReady());
  EXPECT_EQ(Result(Send(PP_MSG_READY, kShow, 0)), 0);
  EXPECT_TRUE(Player->SurfaceBridge()->GetReady());
}

TEST_F(PPPlayerTest, RepliesCountEveryRequest) {
  OpenShow();
  // OpenShow sent request 1, so this one is number 2, although its message number is refused with
  // 0.
  auto reply = Send(1545, kShow, 0);
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->ID, u"Response nr. 2");
}

TEST_F(PPPlayerTest, DetachedPlayerGetsNoRequests) {
  OpenShow();
  // The local reference keeps the controller alive once the player has let go of it. The pipe then
  // still answers, with 0 rather than no reply.
  auto controller = Player->Controller();
  controller->SetppPlayer(nullptr);
  EXPECT_EQ(Result(Send(PP_MSG_SLIDE_CHANGED, kShow, 256)), 0);
  EXPECT_EQ(Player->PlayerState(), psWaiting);
  auto commands = Player->Commands();
  EXPECT_NE(std::find(commands.begin(), commands.end(), "_ppCloseShow@1"), commands.end());
}

TEST_F(PPPlayerTest, ShowClosedByPowerPointIsAnsweredAndTheControllerReplacedOnTheMainThread) {
  OpenShow();
  auto first = Player->Controller();
  // The event is still set from the first show. Cleared here, it can only be set again by the
  // start of the second one.
  Player->StartShowRan->ResetEvent();
  EXPECT_EQ(Result(Send(PP_MSG_SHOW_CLOSED, kShow, 0)), 0);
  EXPECT_EQ(Player->SlideWindow(), 0u);
  // Gives up the test's hold on the old controller. The replacement is queued for the main thread,
  // so the loop below has to run CheckSynchronize until the second load is counted.
  first.reset();
  while (Player->ControllerLoads() < 2) ThxThread::CheckSynchronize(1000);
  auto second = Player->Controller();
  ASSERT_TRUE(second);
  ASSERT_TRUE(second->Thread());
  ASSERT_TRUE(Player->StartShowRan->WaitForSet(10000));
  auto commands = Player->Commands();
  EXPECT_NE(std::find(commands.begin(), commands.end(), "_ppStartShow@2"), commands.end());
  // The new show's window is taken (it was refused, the player still
  // opening, and the show never opened again).
  EXPECT_EQ(Player->PlayerState(), psStarting);
  EXPECT_EQ(Result(Send(PP_MSG_SLIDE_WINDOW, kShow, static_cast<int32_t>(kOrgParent))), 1);
  EXPECT_EQ(Player->PlayerState(), psWaiting);
}

TEST_F(PPPlayerTest, StartSlidePastTheListIsClamped) {
  // The list has three slides, so a start at 9 becomes 3.
  ASSERT_EQ(Player->LoadPowerPoint(u"show.pptx", 9, ptShow, true), PP_OK);
  EXPECT_EQ(Player->CurrentSlide(), 3);
}

TEST_F(PPPlayerTest, OldPowerPointIsRefused) {
  auto old = std::make_shared<test::ThxRecordingPPPlayer>(getpid(), std::vector<int64_t>{1}, 8);
  EXPECT_EQ(old->LoadPowerPoint(u"show.ppt", 1, ptShow, true), PP_NO_POWERPOINT);
  // The refusal leaves no controller behind.
  EXPECT_FALSE(old->Controller());
}

TEST_F(PPPlayerTest, SetCurrentSlideAcceptsOnlySlidesOfTheList) {
  ASSERT_EQ(Player->LoadPowerPoint(u"show.pptx", 1, ptShow, false), PP_OK);
  // 0 lies below the list and 4 past its end; 1 is already current.
  for (int32_t slide : {0, 4, 1}) {
    Player->SetCurrentSlide(slide);
    EXPECT_EQ(Player->CurrentSlide(), 1) << slide;
  }
  Player->SetCurrentSlide(2);  // paused: recorded, not navigated
  EXPECT_EQ(Player->CurrentSlide(), 2);
  auto commands = Player->Commands();
  EXPECT_EQ(std::count(commands.begin(), commands.end(), "_ppNavigate@1"), 0);
}

TEST_F(PPPlayerTest, ServedProcessMayTakeTheForegroundWhileServed) {
  // The lock must be initialised before the load, since loading is what enters the process;
  // CloseController takes it out again.
  ThxForegroundWindowLock::Init();
  ASSERT_EQ(Player->LoadPowerPoint(u"show.pptx", 1, ptShow, true), PP_OK);
  EXPECT_TRUE(ThxForegroundWindowLock::IsLocked(getpid()));
  Player->CloseController();
  EXPECT_FALSE(ThxForegroundWindowLock::IsLocked(getpid()));
  EXPECT_EQ(Player->PlayerState(), psClosed);
  ThxForegroundWindowLock::DeInit();
}

TEST_F(PPPlayerTest, ErrorTextIsKeptForTheSlideWindowOnly) {
  OpenShow();
  ThxPipeMessage error;
  error.SetInteger(u"Handle", static_cast<int32_t>(kChild));  // a child of the slide window counts
  error.SetInteger(u"MsgNo", PP_MSG_ERROR);
  error.SetInteger(u"wParam", 0);
  error.SetInteger(u"lParam", 0);
  error.SetString(u"Text", u"The show failed");
  // The same message without "Text" is answered with 0; with it, the text is stored and the event
  // is set.
  EXPECT_EQ(Result(SendPipeRequest(PipeName(), error)), 1);
  EXPECT_EQ(Player->ErrorMsg(), u"The show failed");
  EXPECT_TRUE(Player->ErrorEvent()->IsSet());
}

TEST_F(PPPlayerTest, DeactivationToTheSameProcessIsIgnored) {
  OpenShow();
  ASSERT_EQ(Result(Send(PP_MSG_SLIDE_CHANGED, kShow, 256)), 1);
  // The slide report above already posted WM_ACTIVATE to kShow. Without clearing, the last check
  // would match that old post.
  Windows->ClearCalls();
  // lParam names the window that gains activation. kChild belongs to the served process, so
  // nothing is posted.
  EXPECT_EQ(Result(Send(PP_MSG_ACTIVATE, kShow, 0, static_cast<int32_t>(kChild))), 0);
  EXPECT_TRUE(Windows->Calls().empty());
  EXPECT_EQ(Result(Send(PP_MSG_ACTIVATE, kShow, 0, 0x9999)), 1);  // lost to another program
  EXPECT_TRUE(Posted(kShow, WM_ACTIVATE, 1));                    // playing: taken back
}

TEST_F(PPPlayerTest, ReportOfAnotherSlideWhileWaitingForOneIsIgnored) {
  ASSERT_EQ(Player->LoadPowerPoint(u"show.pptx", 3, ptShow, true), PP_OK);
  Player->Play();
  ASSERT_TRUE(Player->StartShowRan->WaitForSet(10000));
  ASSERT_EQ(Result(Send(PP_MSG_SLIDE_WINDOW, kShow, static_cast<int32_t>(kOrgParent))), 1);
  // The first report (slide 0: unknown id) opens the show and navigates to 3.
  EXPECT_EQ(Result(Send(PP_MSG_SLIDE_CHANGED, kShow, 1)), 1);
  EXPECT_EQ(Player->PlayerState(), psOpened);
  EXPECT_EQ(Result(Send(PP_MSG_SLIDE_CHANGED, kShow, 256)), 1);  // slide 1: still waiting for 3
  EXPECT_EQ(Player->CurrentSlide(), 3);
  // The current slide reads 3 before and after. What changes is that the wait for slide 3 ends,
  // which the next report shows by moving to 2.
  EXPECT_EQ(Result(Send(PP_MSG_SLIDE_CHANGED, kShow, 258)), 1);
  EXPECT_EQ(Player->CurrentSlide(), 3);
  EXPECT_EQ(Result(Send(PP_MSG_SLIDE_CHANGED, kShow, 257)), 1);  // no longer waiting
  EXPECT_EQ(Player->CurrentSlide(), 2);
}

TEST_F(PPPlayerTest, PreviewOfAnEmptyRectangleIsFiveByFive) {
  // Only the height is empty, yet the width of 2 is not kept either: both sides come out as 5.
  auto bitmap = Player->CreatePreviewLow(TRect(0, 0, 2, 0));
  ASSERT_TRUE(bitmap);
  EXPECT_EQ(bitmap->Width(), 5);
  EXPECT_EQ(bitmap->Height(), 5);
}

}  // namespace
}  // namespace zv
