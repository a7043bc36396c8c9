// A display control of the preview kind over the memory window system, with
// a slide play-back service that logs the controller's commands, and the
// presentations the transport bars are tested with: a slide that advances
// by itself offers seeking, progress, play/pause and repeat, a paging kind
// adds previous and next, and a DVD-like element adds chapters.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>

#include "HX.Thread.h"
#include "HXctrl.DirectXWin.VCL.h"
#include "ZV.Presentations.h"
#include "ZV.ShowControllerPainting.h"
#include "ZV.TestMedia.h"
#include "ZV.TestResources.h"
#include "ZVctrl.PresentationWin.VCL.h"
#include "support/memory_window_system.h"
#include "support/shared_show_library.h"

namespace zv::test {

inline constexpr int64_t kSecond = 10000000;

// Runs the main thread's queues until Condition holds (10 s at most).
inline bool WaitUntil(const std::function<bool()>& Condition) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!Condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ThxThread::CheckSynchronize(0);
  }
  return true;
}

// A timed element that offers a disc's chapters.
class TChapterResource : public ThxTestTimedResource {
 public:
  using ThxTestTimedResource::ThxTestTimedResource;
  ThxPlayBackAttributes GetPlayBackAttributes() override { return pbaPlayPause | pbaChapters; }
};

class TTransportFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    static TShowServices services("");
    Windows = TMemoryWindowSystem::Install();
    PlayBack = std::make_shared<ThxTestClipPlayBack>();
    RegisterSlidePlayBack(PlayBack);
    Win = MakeWin(dmPreview);
  }
  void TearDown() override {
    FreeBars();
    Win.reset();
    RegisterSlidePlayBack(nullptr);
    Windows->Uninstall();
  }
  // The bars go before the display control in each test.
  virtual void FreeBars() {}

  std::unique_ptr<ThxPresentationWin> MakeWin(ThxPresentationDisplayMode Mode) {
    auto win = std::make_unique<ThxPresentationWin>(nullptr);
    win->SetBounds(0, 0, 320, 180);
    win->SetDisplayMode(Mode);
    win->SetOutputSize(TRect(0, 0, 320, 180));
    win->SetTargetSize(TRect(0, 0, 320, 180));
    win->HandleNeeded();
    Windows->Track(win->PresentPanel());
    win->Show();
    win->Init(dtMain);
    return win;
  }
  ThxPaintedShowController& Controller() { return *Win->ShowController(); }

  // Slides of Type; the current one is Current (1-based). Timed slides
  // advance by themselves; Chapters adds a disc element to each.
  ThxPresentation* Show(ThxPresentationType Type, int Count, int Current, bool Timed, bool Chapters = false) {
    ThxPaintedShowController& c = Controller();
    ThxPresentation* p = c.CreatePresentation(Type);
    for (int i = 0; i < Count; ++i) {
      ThxSlide* slide = p->CreateSlide();
      slide->SetStylePropertyValue(u"SlideAdvance", u"Action", dtByte,
                                   ThxVariant::Byte(Timed ? saAuto : saClick));
      if (Chapters) {
        ThxSlideElement* element = slide->CreateElement(etVideo, -1);
        auto* resource = new TChapterResource(CreateUID());
        resource->SetFileName(u"disc.vob");
        element->ForegroundPainter()->SetResource(resource);
        element->ForegroundPainter()->SetInteractive(true);
      }
    }
    ThxSlide* shown = p->Slides(Current - 1);
    c.SetRenderStateSlide(rskCurrent, shown);
    p->SetCurrentSlideNumLow(Current);
    c.UpdatePlayBackAttributes();
    return p;
  }
  int Count(const std::string& Entry) const {
    return int(std::count(PlayBack->Log.begin(), PlayBack->Log.end(), Entry));
  }

  std::shared_ptr<TMemoryWindowSystem> Windows;
  std::shared_ptr<ThxTestClipPlayBack> PlayBack;
  std::unique_ptr<ThxPresentationWin> Win;
};

}  // namespace zv::test
