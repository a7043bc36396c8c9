/*
 * Builds the font fallbacks dialog in code and wires its events. Showing it loads the process-wide
 * table into the list frame, and from then on the frame alone holds the user's choices. Closing
 * with mrOk passes through the close query, which runs ApplyOk and refuses the close when that
 * returns false. ApplyOk depends on its order: file, then global table, then host.
 */
#include "ZVform.FontFallbacks.VCL.h"

#include "HX.AdvEditFontFallback.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.ScrollBox.VCL.h"
#include "ZV.FileMgr.h"
#include "ZV.FontSettingsHost.h"
#include "ZVframe.FontFallbackList.VCL.h"

#include <QWidget>

namespace zv {

namespace {

// Bar is both owner and parent. A button starts right-aligned, so one that belongs on the left
// needs its alignment set again by the caller.
ThxSpeedButton* MakeBarButton(ThxPanel* Bar, const char16_t* Name, const char16_t* Caption, int Width) {
  auto* button = new ThxButton(Bar);
  button->SetName(Name);
  button->SetParent(Bar);
  button->SetCaption(Caption);
  button->SetBounds(0, 6, Width, 25);
  button->SetAlign(alRight);
  return button;
}

}  // namespace

TForm_FontFallbacks::TForm_FontFallbacks(ThxComponent* AOwner) : TForm_Base(AOwner) {
  SetName(u"Form_FontFallbacks");
  Widget()->setWindowTitle(QStringLiteral("Font Fallbacks"));
  SetPosition(poOwnerFormCenter);
  SetBounds(0, 0, 640, 480);
  Constraints().SetMinWidth(600);
  Constraints().SetMinHeight(400);
  Panel_Buttons = new ThxPanel(this);
  Panel_Buttons->SetName(u"Panel_Buttons");
  Panel_Buttons->SetParent(Panel_Form);
  Panel_Buttons->SetBevelOuter(bvNone);
  Panel_Buttons->SetBounds(0, 440, 640, 37);
  Panel_Buttons->SetAlign(alBottom);
  Button_Close = MakeBarButton(Panel_Buttons, u"Button_Close", u"Cancel", 90);
  Button_Close->SetModalResult(mrCancel);
  Button_Close->SetCancel(true);
  Button_OK = MakeBarButton(Panel_Buttons, u"Button_OK", u"OK", 90);
  Button_OK->SetModalResult(mrOk);
  Button_AllDefaults = MakeBarButton(Panel_Buttons, u"Button_AllDefaults", u"Set All to Defaults", 140);
  Button_AllDefaults->SetAlign(alLeft);
  Button_AllDefaults->OnClick = [this](ThxComponent*) { AllDefaultsClick(); };
  Label_Error = new ThxLabel(this);
  Label_Error->SetName(u"Label_Error");
  Label_Error->SetParent(Panel_Buttons);
  Label_Error->SetAlign(alClient);
  Frame_FontFallbackList1 = new TFrame_FontFallbackList(this);
  Frame_FontFallbackList1->SetParent(Panel_Form);
  Frame_FontFallbackList1->SetAlign(alClient);
  Frame_FontFallbackList1->OnChange = [this](ThxComponent*) {
    Button_AllDefaults->SetEnabled(Frame_FontFallbackList1->HasNonDefaults());
  };
  OnShow = [this](ThxForm*) { FormShow(); };
  // A result other than mrOk leaves CanClose as it came, so Cancel never reaches the save.
  OnCloseQuery = [this](ThxForm*, bool& CanClose) {
    if (ModalResult() == mrOk) CanClose = ApplyOk();
  };
}

// An empty FTemplateFile counts as not set, and the file manager is then asked anew on each call.
std::string TForm_FontFallbacks::TemplateFile() const {
  return FTemplateFile.empty() ? FileMgr().CustomFontFallbacksPath() : FTemplateFile;
}

void TForm_FontFallbacks::FormShow() {
  if (ThxAdvFontFallback* global = ThxAdvFontFallback::Global()) Frame_FontFallbackList1->Init(*global);
}

// The defaults go into the list only; the process-wide table keeps its entries until ApplyOk.
void TForm_FontFallbacks::AllDefaultsClick() {
  ThxAdvFontFallback defaults;
  defaults.AddOrSetDefaultFallbacks();
  Frame_FontFallbackList1->Init(defaults);
}

bool TForm_FontFallbacks::ApplyOk() {
  try {
    // Must stay the first step: a throw here leaves by the catch before the global table or the
    // host is touched.
    Frame_FontFallbackList1->InternalFallbacks().SaveNonDefaultsToTemplateFile(TemplateFile());
  } catch (const std::exception& e) {
    Label_Error->SetCaption(u"The font fallbacks could not be saved: " + Utf8ToUtf16(e.what()));
    return false;
  }
  // Removes the message of an earlier failed attempt.
  Label_Error->SetCaption(u"");
  if (ThxAdvFontFallback* global = ThxAdvFontFallback::Global()) Frame_FontFallbackList1->AssignChoicesTo(*global);
  // Told last, so a host that reads the global table during this call finds the new choices.
  if (IzvFontSettingsHost* host = FontSettingsHost()) host->FontFallbacksChanged();
  return true;
}

}  // namespace zv
