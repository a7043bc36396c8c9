// The option edits that write styles the preview renderers read, made while
// those renderers paint on their own threads: the background opacity and
// "Show Two Lines" edits with both previews painting, and the font popup's
// Reset and proper-word write with the main preview painting. Each round
// asks both renderers for a frame, edits at once, then serves the main
// thread until each presented that frame, so every edit overlaps a paint.
// The tests pass in any build; under ThreadSanitizer they are the ones that
// show a write the renderers can see unlocked (filter "OptionsRace.*").
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QWidget>

#include <chrono>
#include <functional>
#include <string>
#include <memory>
#include <thread>
#include <vector>

#include "HX.Screens.h"
#include "HX.Strings.h"
#include "HX.Thread.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.CheckBox.VCL.h"
#include "HXctrl.Memo.VCL.h"
#include "HXctrl.SpinEdit.VCL.h"
#include "HXctrl.TrackBar.VCL.h"
#include "ZV.MessageAlerts.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsRenderer.h"
#include "ZV.ShowControllerPainting.h"
#include "ZVctrl.PresentationWin.VCL.h"
#include "ZVform.Options.VCL.h"
#include "ZVframe.FontOptionsFormatting.VCL.h"
#include "ZVframe.FontOptionsPopup.VCL.h"
#include "ZVframe.LiveOutput.VCL.h"
#include "options_host.h"
#include "support/memory_window_system.h"
#include "test_app.h"

namespace zv {
namespace {

constexpr int kRounds = 12;

class OptionsRace : public ::testing::Test {
 protected:
  void SetUp() override {
    Windows = test::TMemoryWindowSystem::Install();
    Screens = std::make_unique<ThxScreensOverride>(std::vector<ThxScreen>{MakeScreen(1920, 1080, 96, true)});
    Host = std::make_unique<test::TOptionsHost>();
    // The message layers paint their sample only while enabled.
    for (int theme : {4, 5}) SetPresentationMessageAlertsEnabled(*Host->Theme(theme), true, nullptr);
    Form = std::make_unique<TForm_Options>(nullptr);
    Form->SetHost(Host.get());
    ASSERT_TRUE(Form->Init(Host->Theme(0), Host->Theme(1), Host->Theme(2), Host->Theme(3), Host->Theme(4),
                           Host->Theme(5), Host->Theme(6), Host->Theme(7)));
  }
  void TearDown() override {
    Form.reset();
    Host.reset();
    Screens.reset();
    Windows->Uninstall();
  }

  // The previews whose renderers each round waits for.
  void Watch(std::vector<TFrame_LiveOutput*> Frames) {
    for (TFrame_LiveOutput* frame : Frames) {
      ThxPresentationWin* win = frame->PresentationWin();
      ASSERT_TRUE(win && win->Renderer() && win->PresentPanel()) << "a preview without a display";
      Windows->Track(reinterpret_cast<QWidget*>(win->PresentPanel()));
      Watched.push_back(win);
    }
  }

  // Serves the main thread's queue until Condition holds; false once it
  // has not held for a long time (a renderer that never answers).
  static bool Serve(const std::function<bool()>& Condition) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!Condition()) {
      if (std::chrono::steady_clock::now() > end) return false;
      QCoreApplication::processEvents();
      if (!ThxThread::CheckSynchronize(0)) std::this_thread::yield();
    }
    return true;
  }

  // Asks every watched renderer for a frame, makes the edit while they
  // paint it, and waits until each presented it.
  void WhilePainting(const std::function<void()>& Edit) {
    std::vector<int> before;
    for (ThxPresentationWin* win : Watched) {
      before.push_back(Windows->Presents(win->PresentWindow()));
      win->Renderer()->Invalidate();
    }
    Edit();
    for (size_t i = 0; i < Watched.size(); ++i) {
      ThxPresentationWin* win = Watched[i];
      const int seen = before[i];
      ASSERT_TRUE(Serve([&] {
        win->Renderer()->Invalidate();
        return Windows->Presents(win->PresentWindow()) > seen;
      })) << "preview " << i << " presented no frame";
    }
  }

  std::shared_ptr<test::TMemoryWindowSystem> Windows;
  std::unique_ptr<ThxScreensOverride> Screens;
  std::unique_ptr<test::TOptionsHost> Host;
  std::unique_ptr<TForm_Options> Form;
  std::vector<ThxPresentationWin*> Watched;
};

TEST_F(OptionsRace, BackgroundOpacityAndShowTwoLinesWhileBothPreviewsPaint) {
  Watch({Form->Frame_PreviewLive, Form->Frame_PreviewFoldback});
  ThxSlideElement* live = Form->PrevLive().MessageAlertElement;
  ThxSlideElement* fold = Form->PrevFoldBack().MessageAlertElement;
  ASSERT_NE(live, nullptr);
  ASSERT_NE(fold, nullptr);
  int written = 0;
  for (int round = 0; round < kRounds; ++round) {
    const int opacity = 40 + round;
    WhilePainting([&] {
      Form->TrackBar_LiveMessageOpacity->SetPosition(opacity);
      Form->SpinEdit_FoldBackMessageOpacity->SetText(Utf8ToUtf16(std::to_string(opacity)));
      Form->TrackBar_LiveNurseryOpacity->SetPosition(opacity);
      Form->CheckBox_FoldbackNextItemTwoLines->Click();
    });
    if (HasFatalFailure()) return;
    ++written;
  }
  EXPECT_EQ(written, kRounds);
  // The edits went where the renderers read them.
  const ThxVariant lines = Form->PrevFoldBack().GlobalTheme->GetGlobalStylePropertyValue(
      u"P", u"NextLine_Attributes", u"Line_Count");
  EXPECT_EQ(lines.ToInt64(), Form->CheckBox_FoldbackNextItemTwoLines->Checked() ? 2 : 1);
}

TEST_F(OptionsRace, ResetAndTheProperWordWriteWhileThePreviewRenders) {
  Watch({Form->Frame_PreviewLive});
  ThxSlideElement* song = Form->PrevLive().SongElement;
  ASSERT_NE(song, nullptr);
  ThxFontPopupOptions options;
  options.TextStyle = 101;
  std::unique_ptr<TFrame_FontOptionsPopup> popup =
      TFrame_FontOptionsPopup::Create(nullptr, {song}, options, [](ThxComponent*) {});
  ASSERT_NE(popup, nullptr) << "the preview's song element has a show controller";
  ThxMemo* words = popup->Frame_FontOptionsFormatting->Memo_TextAutoCapitalizeWords;
  for (int round = 0; round < kRounds; ++round) {
    WhilePainting([&] {
      popup->Button_Reset->Click();
      words->SetLines({u"LORD", round % 2 ? u"HOLY SPIRIT" : u"HOLY GHOST"});
    });
    if (HasFatalFailure()) return;
  }
  EXPECT_EQ(Form->PrevLive().GlobalTheme->GetGlobalStylePropertyValue(u"P", u"Text_Attributes", u"Proper_Words")
                .ToString(),
            kRounds % 2 ? u"LORD,\"HOLY GHOST\"" : u"LORD,\"HOLY SPIRIT\"");
}

}  // namespace
}  // namespace zv
