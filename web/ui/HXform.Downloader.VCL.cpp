/*
 * Builds the update dialogue in code, shows it modally and returns the button chosen. Execute
 * copies the parameters into a new form, FormShow arranges it for download or install, and each
 * closing button stores its answer through CloseWith before the form closes. FForceLinksExternal
 * decides what the browser's navigation handler does: while it is false pages load in the form,
 * and once a load has finished they open outside. The fields must therefore be set before the form
 * is shown, as FormShow reads them.
 */
#include "HXform.Downloader.VCL.h"

#include <QMetaObject>
#include <QTimer>
#include <QWidget>

#include "HX.SysUtils.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.ToolBar.VCL.h"
#include "HXctrl.WebBrowser.VCL.h"
#include "ZV.WebOpenURL.h"

namespace zv {
namespace {

template <typename T>
T* Make(ThxComponent* owner, ThxWinControl* parent, const char16_t* name) {
  // The owner, here the form, destroys the control, which is why the form can keep plain pointers
  // to its controls.
  auto* control = new T(owner);
  control->SetName(name);
  control->SetParent(parent);
  return control;
}

ThxPanel* MakePanel(ThxComponent* owner, ThxWinControl* parent, const char16_t* name, TAlign align) {
  auto* p = Make<ThxPanel>(owner, parent, name);
  p->SetBevelOuter(bvNone);
  p->SetAlign(align);
  return p;
}

constexpr char16_t kBlankHTML[] = u"<html><head></head><body BGCOLOR=black></body></html>";

}  // namespace

TForm_Downloader::TForm_Downloader(ThxComponent* AOwner) : TForm_Base(AOwner) {
  Widget()->setWindowTitle(QStringLiteral("Software Update"));
  SetBounds(0, 0, 500, 275);
  SetPosition(poScreenCenter);
  Panel_Main = MakePanel(this, Panel_Form, u"Panel_Main", alClient);
  hxButtonBarChild = Make<ThxButtonBarChild>(this, Panel_Form, u"hxButtonBarChild");
  hxButtonBarChild->SetAlign(alBottom);
  hxButtonBarChild->SetHeight(40);
  Panel_Message = MakePanel(this, Panel_Main, u"Panel_Message", alClient);
  hxPanel_Title = MakePanel(this, Panel_Message, u"hxPanel_Title", alTop);
  hxPanel_Title->SetHeight(28);
  Label_Title = Make<ThxLabel>(this, hxPanel_Title, u"Label_Title");
  Label_Title->SetBounds(10, 6, 400, 16);
  Label_Msg = Make<ThxLabel>(this, Panel_Message, u"Label_Msg");
  Label_Msg->SetAlign(alTop);
  Label_Msg->SetAlignWithMargins(true);
  hxPanel_Msg = MakePanel(this, Panel_Message, u"hxPanel_Msg", alClient);
  hxWebBrowser = Make<ThxWebBrowser>(this, hxPanel_Msg, u"hxWebBrowser");
  hxWebBrowser->SetAlign(alClient);
  hxWebBrowser->OnFinishedLoading = [this](ThxComponent*) { FForceLinksExternal = true; };
  hxWebBrowser->OnBeforeNavigation = [this](ThxComponent*, std::u16string& URL, bool& Cancel) {
    // The notes page itself passes here, because the flag stays false until the first load has
    // finished.
    if (!FForceLinksExternal) return;
    Cancel = true;
    OpenPageURLOutside(URL);
  };
  auto button = [this](const char16_t* name, const char16_t* caption, int left, std::function<void()> click) {
    ThxButton* b = Make<ThxButton>(this, hxButtonBarChild, name);
    // Each button is 110 wide, so the rightmost, Install at 382, ends at 492 and leaves 8 of the
    // form's 500, the same margin that Skip has on the left.
    b->SetBounds(left, 6, 110, 28);
    b->SetCaption(caption);
    b->OnClick = [click](ThxComponent*) { click(); };
    return b;
  };
  Button_Skip = button(u"Button_Skip", u"Skip This Version", 8, [this] { Button_SkipClick(); });
  Button_Install = button(u"Button_Install", u"Install", 382, [this] { Button_InstallClick(); });
  Button_Remind = button(u"Button_Remind", u"Remind Me Later", 266, [this] { Button_RemindClick(); });
  Button_Learn = button(u"Button_Learn", u"Learn More...", 126, [this] { Button_LearnClick(); });
  OnShow = [this](ThxForm*) { FormShow(); };
  OnCloseQuery = [this](ThxForm*, bool& CanClose) { FormCloseQuery(CanClose); };
}

int TForm_Downloader::Scaled(int Pixels) const { return int(Round(Pixels * ScaledPercent())); }

void TForm_Downloader::FormShow() {
  if (FIsDownload) {
    Button_Install->SetCaption(u"Download");
    // Zero lifts the upper limit, so the form can be enlarged in this mode.
    Constraints().SetMaxHeight(0);
    Constraints().SetMaxWidth(0);
    Constraints().SetMinHeight(Scaled(275));
    Constraints().SetMinWidth(Scaled(500));
    hxWebBrowser->SetVisible(true);
    hxWebBrowser->SetURL(FNotesURL);
  } else {
    Button_Install->SetCaption(u"Install");
    // A dialogue border: the size is fixed.
    Constraints().SetMinHeight(0);
    Constraints().SetMinWidth(0);
    SetHeight(Scaled(125));
    SetWidth(Scaled(500));
    // The minimums were cleared before the resize, as a larger one would have kept the form from
    // shrinking to 125. Both limits are now set to the height and width the form really took,
    // which fixes its size.
    Constraints().SetMinHeight(Height());
    Constraints().SetMaxHeight(Height());
    Constraints().SetMinWidth(Width());
    Constraints().SetMaxWidth(Width());
    hxWebBrowser->SetVisible(false);
  }
  Label_Title->SetCaption(FTitle);
  Label_Msg->SetCaption(FMessage);
}

void TForm_Downloader::FormCloseQuery(bool&) {
  hxWebBrowser->Stop();
  // Must come before SetHTML: with the flag still set, a navigation reported for the blank page
  // would be cancelled and sent outside.
  FForceLinksExternal = false;
  hxWebBrowser->SetHTML(kBlankHTML);
}

void TForm_Downloader::CloseWith(ThxAppUpdateHelperFlag Option) {
  // Stored before Close, since Execute reads it as soon as the modal loop ends. Closing the window
  // by other means skips this and leaves auNone.
  FUpdateOption = Option;
  Close();
}

void TForm_Downloader::Button_InstallClick() { CloseWith(FIsDownload ? auDownload : auInstall); }
void TForm_Downloader::Button_SkipClick() { CloseWith(auSkip); }
void TForm_Downloader::Button_RemindClick() { CloseWith(FIsDownload ? auRemindDownload : auRemindInstall); }
// Does not go through CloseWith, so no answer is recorded and the user can still choose.
void TForm_Downloader::Button_LearnClick() { OpenWebURLOutside(FMoreInfoURL); }

ThxAppUpdateHelperFlag TForm_Downloader::Execute(const TzvSoftwareUpdateFormParams& Params,
                                                 const std::function<void(TForm_Downloader&)>& OnShown) {
  auto form = std::make_unique<TForm_Downloader>(nullptr);
  form->FIsDownload = Params.IsDownload;
  form->FTitle = Params.Title;
  form->FMessage = Params.Message;
  form->FNotesURL = Params.NotesURL;
  form->FMoreInfoURL = Params.MoreInfoURL;
  if (OnShown) {
    TForm_Downloader* f = form.get();
    // The zero timer fires only when events are processed, which is once hxShowModal runs its
    // loop. The callback is copied into the closure, and the widget as context drops the call if
    // the form goes first.
    QTimer::singleShot(0, f->Widget(), [f, OnShown] { OnShown(*f); });
  }
  form->hxShowModal();
  return form->FUpdateOption;
}

void RegisterDownloaderForm() {
  RegisterSoftwareUpdateForm([](const TzvSoftwareUpdateFormParams& P) { return TForm_Downloader::Execute(P); });
}

}  // namespace zv
