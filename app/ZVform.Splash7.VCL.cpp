#include "ZVform.Splash7.VCL.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include "HX.ImageList.h"
#include "HX.PictureHelper.h"
#include "HX.Screens.h"
#include "HX.Strings.h"
#include "HX.VersionInfo.h"
#include "HXctrl.ImagePanel.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "Platform.Ticks.h"
#include "ZV.MainServices.h"
#include "Zevarinthal.h"

namespace zv {

namespace {

std::unique_ptr<TForm_Splash7>& SplashForm() {
  static std::unique_ptr<TForm_Splash7> form;
  return form;
}

uint64_t& LastShownMs() {
  static uint64_t ms = 0;
  return ms;
}

std::function<void()>& BibleTranslationsMaker() {
  static std::function<void()> maker;
  return maker;
}

// The monitor holding the top-left corner of the stored main window, else
// the first one.
ThxScreen SplashScreen() {
  const std::vector<ThxScreen> screens = ThxScreens::Screens();
  if (screens.empty()) return MakeScreen(1024, 768, 96);
  const TRect& stored = StoredMainWindowRect();
  for (const ThxScreen& screen : screens) {
    const TRect bounds = screen.Bounds();
    if (stored.Left >= bounds.Left && stored.Left < bounds.Right && stored.Top >= bounds.Top && stored.Top < bounds.Bottom)
      return screen;
  }
  return screens.front();
}

// The colour of the picture's bottom strip, which the version labels sit on.
constexpr TColor kVersionStripColor = 0x381222;

std::string SplashPictureFolder() { return ProgramDataFolder() + "/controls/IC_Splash"; }

}  // namespace

TForm_Splash7* Splash() { return SplashForm().get(); }
uint64_t SplashShownMs() { return LastShownMs(); }

void RegisterBibleTranslationsMaker(std::function<void()> Maker) { BibleTranslationsMaker() = std::move(Maker); }

TForm_Splash7::TForm_Splash7(ThxComponent* AOwner) : ThxForm(AOwner, false) {
  SetName(u"Form_Splash7");
  Widget()->setWindowTitle(QStringLiteral("Zevarinthal"));
  // A splash has no frame of its own.
  Widget()->setWindowFlag(Qt::FramelessWindowHint, true);
  SetBounds(0, 0, 500, 300);
  try {
    IC_Splash = LoadImageCollectionFolder(this, SplashPictureFolder());
  } catch (const std::exception& e) {
    LogOnce("splash-picture", std::string("Splash: no picture: ") + e.what());
  }
  Panel_Main = new ThxCustomImagePanel(this);
  Panel_Main->SetName(u"Panel_Main");
  Panel_Main->SetParent(this);
  Panel_Main->SetBevelOuter(bvNone);
  Panel_Main->SetAlign(alClient);
  if (IC_Splash) {
    Panel_Main->Pictures().Normal().SetImageCollectionName(IC_Splash->Name());
    Panel_Main->Pictures().Normal().SetImageName(u"splash7");
  }
  Panel_Version = new ThxPanel(this);
  Panel_Version->SetName(u"Panel_Version");
  Panel_Version->SetParent(Panel_Main);
  Panel_Version->SetBevelOuter(bvNone);
  Panel_Version->SetAlign(alBottom);
  Panel_Version->SetHeight(48);
  Panel_Version->SetColor(kVersionStripColor);
  Label_Version = new ThxLabel(this);
  Label_Version->SetName(u"Label_Version");
  Label_Version->SetParent(Panel_Version);
  Label_Version->SetBounds(16, 4, 460, 18);
  Label_Copyright = new ThxLabel(this);
  Label_Copyright->SetName(u"Label_Copyright");
  Label_Copyright->SetParent(Panel_Version);
  Label_Copyright->SetBounds(16, 24, 460, 18);
  for (ThxLabel* label : {Label_Version, Label_Copyright}) {
    TFont font = label->Font();
    font.Color = 0xFFFFFF;
    label->SetFont(font);
    label->SetTransparent(true);
  }
  OnShow = [this](ThxForm*) { FormShow(); };
  OnCloseQuery = [this](ThxForm*, bool& CanClose) { FormCloseQuery(CanClose); };
  InitTheme();
  FormCreate();
}

TForm_Splash7::~TForm_Splash7() { FormClose(); }

void TForm_Splash7::CreateWnd() {
  // The extended style WS_EX_APPWINDOW has no counterpart to set: a
  // top-level window on X11 has its own task-bar entry.
  ThxForm::CreateWnd();
}

void TForm_Splash7::FormCreate() { FMsgHandle = ThxMsgHandler::CreateMethodHandle(); }

void TForm_Splash7::FormShow() { FStartTime = platform::MonotonicMs(); }

// Closing is always allowed: the least time up is kept by CloseSplash's
// timer, never by holding the main thread here.
void TForm_Splash7::FormCloseQuery(bool& CanClose) { CanClose = true; }

void TForm_Splash7::FormClose() {
  if (FMsgHandle) ThxMsgHandler::RemoveHandle(FMsgHandle);
}

void TForm_Splash7::WndProc(TMessage& Message) {
  ThxForm::WndProc(Message);
  if (Message.Msg == WM_ACTIVATEAPP && Message.WParam != 0) {
    ThxForm* top = ThxForm::TopWindow();
    if (top && top != this && top->Visible() && top->CanFocus()) top->SetFocus();
  }
  // The splash stays up while the main window works: activated itself (a
  // question closed meanwhile gives the activation back to the window active
  // before it), it passes the activation on, or the keys typed would reach
  // the splash.
  if (Message.Msg == WM_NCACTIVATE && Message.WParam != 0) ActivateTopWindow();
}

void TForm_Splash7::ActivateTopWindow() {
  ThxForm* top = ThxForm::TopWindow();
  if (!top || top == Splash() || !top->Visible() || !top->Widget()) return;
  // Queued: the activation being delivered ends first.
  QMetaObject::invokeMethod(top->Widget(), [widget = top->Widget()] { widget->activateWindow(); }, Qt::QueuedConnection);
}

bool TForm_Splash7::LaunchSplash() {
  if (BibleTranslationsMaker())
    BibleTranslationsMaker()();
  else
    LogOnce("bible-translations", "Bible translations: no Bible subsystem registered its list; skipped");
  SplashForm() = std::make_unique<TForm_Splash7>(nullptr);
  TForm_Splash7& form = *SplashForm();
  form.HandleNeeded();
  const TVersionInfo& version = VersionInfo();
  form.Label_Version->SetCaption(Format(u"Version %s Build %s", version.ProductVersion, version.ProductBuild));
  form.Label_Copyright->SetCaption(version.LegalCopyright);
  const ThxScreen screen = SplashScreen();
  form.SetPosition(poDesigned);
  form.SetWantCentered(true);
  form.DPIChanged(screen.PixelsPerInch, nullptr);
  const TRect bounds = screen.Bounds();
  form.SetBounds(bounds.Left + (bounds.Width() - form.Width()) / 2, bounds.Top + (bounds.Height() - form.Height()) / 2,
                 form.Width(), form.Height());
  form.Show();
  form.Repaint();
  return true;
}

void TForm_Splash7::CloseSplash() {
  TForm_Splash7* form = Splash();
  if (!form || form->FClosePending) return;
  const uint64_t elapsed = platform::MonotonicMs() - form->FStartTime;
  if (elapsed >= kMinimumShowMs) {
    CloseNow();
    return;
  }
  // The timer belongs to the form's window: a splash freed before it fires
  // (the program's end) takes its timer with it. When it fires, the time
  // is measured again (a timer may end a fraction of a millisecond early).
  form->FClosePending = true;
  QTimer::singleShot(int(kMinimumShowMs - elapsed), Qt::PreciseTimer, form->Widget(), [form] {
    form->FClosePending = false;
    CloseSplash();
  });
}

void TForm_Splash7::FreeSplash() { CloseNow(); }

void TForm_Splash7::CloseNow() {
  std::unique_ptr<TForm_Splash7>& form = SplashForm();
  if (!form) return;
  // A splash closed by its timer may still hold the activation: it passes
  // to the top window, or no window of ours would be active and the first
  // click on the main window would only focus the control under it.
  const bool wasActive = QApplication::activeWindow() == form->Widget();
  form->Close();
  LastShownMs() = platform::MonotonicMs() - form->StartTime();
  form.reset();
  if (wasActive) ActivateTopWindow();
}

}  // namespace zv
