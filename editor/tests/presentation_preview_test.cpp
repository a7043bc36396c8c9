// The transition preview: the black slide where a source or destination is
// missing (first slide, a slide its copy lacks, lsClear), the timer's
// interval from the duration (a negative one counts as 0), the zoom held
// to the maximum, one showing preview per process, guarded exceptions, a
// key closing it (Escape swallowed), and a preview destroyed while it
// shows leaving no filter and no showing preview behind.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <memory>

#include "HXctrl.Button.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "ZV.MainThreadTimer.h"
#include "ZV.PresentationsRenderer.h"
#include "ZVctrl.PresentationWin.VCL.h"
#include "ZVctrl.PresentationPreview.VCL.h"
#include "ZVform.Base.VCL.h"
#include "outline_support.h"
#include "zv_test_support.h"

namespace zv {
namespace {

class PresentationPreviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    outlinetest::TServices::Get();
    Pres = Owner.PresentationList().CreatePresentation(ptPresentation);
    outlinetest::FillDemoPresentation(*Pres);
    Host = std::make_unique<TForm_Base>(nullptr);
    Host->SetBounds(0, 0, 800, 600);
    Host->Widget()->show();
    Preview = new ThxPresentationPreview(Host.get());
    Preview->SetParent(Host->Panel_Form);
  }
  void TearDown() override {
    delete Preview;
    Host.reset();
  }
  void Play(ThxSlide* Src, ThxSlide* Dst, ThxGoLiveState State = lsSlide, float MaxZoom = 1.0f) {
    Preview->PreviewTransition(Src, Dst, TRect(10, 10, 330, 190), TRect(0, 0, 640, 360), TRect(0, 0, 640, 360),
                               MaxZoom, State);
  }
  void Duration(ThxSlide* Slide, const std::u16string& Section, int Ms) {
    Slide->SetStylePropertyValue(Section, u"Duration", dtInt, ThxVariant::Int(Ms));
  }
  bool Key(int Code) {
    QKeyEvent press(QEvent::KeyPress, Code, Qt::NoModifier);
    return QApplication::sendEvent(Host->Panel_Form->Widget(), &press) && !press.isAccepted();
  }

  ThxShowController Owner;
  ThxPresentation* Pres = nullptr;
  std::unique_ptr<TForm_Base> Host;
  ThxPresentationPreview* Preview = nullptr;
};

TEST_F(PresentationPreviewTest, TheFirstSlideComesFromTheBlackSlide) {
  Play(nullptr, Pres->Slides(0));
  EXPECT_TRUE(Preview->Showing());
  EXPECT_EQ(ThxPresentationPreview::ShowingPreview(), Preview);
  EXPECT_EQ(Preview->SourceSlide(), Preview->BlackSlide());
  ASSERT_NE(Preview->DestinationSlide(), nullptr);
  EXPECT_EQ(Preview->DestinationSlide()->UID(), Pres->Slides(0)->UID());
  EXPECT_NE(Preview->DestinationSlide(), Pres->Slides(0)) << "the preview plays its own copy";
  EXPECT_EQ(Preview->ShowController()->PresentationCount(), 3);
  EXPECT_EQ(Preview->BoundsRect(), TRect(10, 10, 330, 190));
  // A second preview reuses the controller and its presentations.
  Play(Pres->Slides(0), Pres->Slides(1));
  EXPECT_EQ(Preview->SourceSlide()->UID(), Pres->Slides(0)->UID());
  EXPECT_EQ(Preview->ShowController()->PresentationCount(), 3);
}

TEST_F(PresentationPreviewTest, ASlideItsCopyLacksBecomesTheBlackSlide) {
  std::unique_ptr<ThxSlide> removed = Pres->SlideList().Extract(Pres->Slides(1));
  Play(Pres->Slides(0), removed.get());
  EXPECT_EQ(Preview->DestinationSlide(), Preview->BlackSlide());
  EXPECT_EQ(Preview->SourceSlide()->UID(), Pres->Slides(0)->UID());
}

TEST_F(PresentationPreviewTest, TheIntervalIsTheDurationPlus750AndANegativeOneCountsAsNone) {
  Duration(Pres->Slides(1), u"TransitionIn", 1200);
  Play(Pres->Slides(0), Pres->Slides(1));
  EXPECT_EQ(Preview->Interval(), 1950u);
  EXPECT_TRUE(Preview->Timer()->Enabled());
  Duration(Pres->Slides(1), u"TransitionIn", -500);
  Play(Pres->Slides(0), Pres->Slides(1));
  EXPECT_EQ(Preview->Interval(), 750u);
  // lsClear goes to no slide and takes its time from the source's "Clear" section.
  Duration(Pres->Slides(0), u"TransitionInClear", 300);
  Play(Pres->Slides(0), Pres->Slides(1), lsClear);
  EXPECT_EQ(Preview->DestinationSlide(), nullptr);
  EXPECT_EQ(Preview->Interval(), 1050u);
  // The tick closes it.
  Preview->CloseUp();
  EXPECT_FALSE(Preview->Showing());
  EXPECT_FALSE(Preview->Timer()->Enabled());
  EXPECT_EQ(ThxPresentationPreview::ShowingPreview(), nullptr);
}

TEST_F(PresentationPreviewTest, TheZoomIsHeldToTheMaximum) {
  // A smaller automatic zoom is kept (the zoom stays automatic)...
  Play(nullptr, Pres->Slides(0), lsSlide, 10.0f);
  ThxPresentationsRenderer* renderer = Preview->Display()->Renderer();
  ASSERT_NE(renderer, nullptr);
  EXPECT_TRUE(renderer->ZoomAuto());
  const float automatic = Preview->Zoom();
  EXPECT_LE(automatic, 10.0f);
  // ...a larger one is held to the maximum.
  Play(nullptr, Pres->Slides(0), lsSlide, automatic / 2);
  EXPECT_FALSE(renderer->ZoomAuto());
  // Every preview starts from the automatic zoom again.
  Play(nullptr, Pres->Slides(0), lsSlide, 10.0f);
  EXPECT_TRUE(renderer->ZoomAuto());
}

TEST_F(PresentationPreviewTest, AKeyClosesItAndEscapeIsSwallowed) {
  Play(nullptr, Pres->Slides(0));
  EXPECT_TRUE(Preview->FilterKeyPress(Qt::Key_Escape));
  EXPECT_FALSE(Preview->Showing());
  Play(nullptr, Pres->Slides(0));
  EXPECT_FALSE(Preview->FilterKeyPress(Qt::Key_A));
  EXPECT_FALSE(Preview->Showing());
}

TEST_F(PresentationPreviewTest, APressOnAnExceptionKeepsItAndAFreedExceptionDropsOut) {
  auto* exception = new ThxButton(Host.get());
  exception->SetParent(Host->Panel_Form);
  auto* other = new ThxButton(Host.get());
  other->SetParent(Host->Panel_Form);
  const int before = ThxPresentationPreview::ExceptionCount();
  ThxPresentationPreview::AddException(exception);
  ThxPresentationPreview::AddException(exception);
  EXPECT_EQ(ThxPresentationPreview::ExceptionCount(), before + 1);
  Play(nullptr, Pres->Slides(0));
  Preview->FilterMousePress(exception->Widget());
  EXPECT_TRUE(Preview->Showing());
  Preview->FilterMousePress(other->Widget());
  EXPECT_FALSE(Preview->Showing());
  // A click on the preview itself closes it too.
  Play(nullptr, Pres->Slides(0));
  Preview->FilterMousePress(Preview->Widget());
  EXPECT_FALSE(Preview->Showing());
  delete exception;
  EXPECT_EQ(ThxPresentationPreview::ExceptionCount(), before);
}

TEST_F(PresentationPreviewTest, TheResponderRoundsToClientPixelsAndMapsToTheScreen) {
  Play(nullptr, Pres->Slides(0));
  const QPoint origin = Preview->Widget()->mapToGlobal(QPoint(0, 0));
  const TPointF p = Preview->Responder()->ClientToScreen(TPointF(10.6f, 20.4f));
  EXPECT_FLOAT_EQ(p.X, float(origin.x() + 11));
  EXPECT_FLOAT_EQ(p.Y, float(origin.y() + 20));
  EXPECT_EQ(Preview->ShowController()->ParentWinResponder(), Preview->Responder());
}

TEST_F(PresentationPreviewTest, DestroyedWhileShowingLeavesNothingBehind) {
  Play(nullptr, Pres->Slides(0));
  ASSERT_TRUE(Preview->Showing());
  delete Preview;
  Preview = nullptr;
  EXPECT_EQ(ThxPresentationPreview::ShowingPreview(), nullptr);
  // The filter is gone: a key reaches its target without a freed preview.
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(Host->Panel_Form->Widget(), &press);
  SUCCEED();
}

// The probe's preview of a package's slides, with the program's start-up.
TEST_F(PresentationPreviewTest, TheProbePrintsTheBlackSlideWhereASlideIsMissing) {
  test::IsolatedHome home;
  test::TempDir dir;
  const std::string file = dir.file("demo.zvpx");
  {
    outlinetest::TPackageSource source;
    ThxPresentationFile package;
    package.SetCleanUpOnClose(true);
    {
      std::unique_ptr<ThxSQLDB> db = package.CreateDB(&source.FileMgr());
      ThxPresentationsLoader::PresentationToDB(&source.FileMgr(), *db, Pres, 0, 0, false, true);
    }
    ASSERT_TRUE(package.SaveAs(&source.FileMgr(), file, nullptr));
  }
  const test::ProcessResult first = test::RunProbe("zvprobe-editor", {"preview", file, "0"});
  ASSERT_EQ(first.exit_code, 0) << first.err;
  EXPECT_NE(first.out.find("source: black\n"), std::string::npos) << first.out;
  EXPECT_NE(first.out.find("destination: " + Utf16ToUtf8(Pres->Slides(0)->UID()) + "\n"), std::string::npos)
      << first.out;
  EXPECT_NE(first.out.find("interval: "), std::string::npos) << first.out;
  EXPECT_NE(first.out.find("zoom: "), std::string::npos) << first.out;
  EXPECT_NE(first.out.find("closed: 1\n"), std::string::npos) << first.out;
  const test::ProcessResult removed =
      test::RunProbe("zvprobe-editor", {"preview", file, "1", "--removed"});
  ASSERT_EQ(removed.exit_code, 0) << removed.err;
  EXPECT_NE(removed.out.find("destination: black\n"), std::string::npos) << removed.out;
  EXPECT_NE(removed.out.find("source: " + Utf16ToUtf8(Pres->Slides(0)->UID()) + "\n"), std::string::npos)
      << removed.out;
}

}  // namespace
}  // namespace zv
