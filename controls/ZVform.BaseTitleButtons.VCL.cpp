/*
 * Lays out a title bar, a main panel and a button bar inside Panel_Form and colours the title bar
 * from the active theme. The constructor creates and places the controls first and then calls
 * InitTheme, which can run again later to recolour them. Fixed colours stand in when no theme item
 * is active.
 */
#include "ZVform.BaseTitleButtons.VCL.h"

#include <QWidget>

#include "HX.Bitmap.h"
#include "HX.DPIHelper.VCL.h"
#include "HX.ThemeColors.h"
#include "HXctrl.ImagePanel.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.Panel.VCL.h"

namespace zv {
namespace {

template <typename T>
T* Make(ThxComponent* Owner, ThxWinControl* Parent, const char16_t* Name) {
  // Owner goes to the control's constructor, while Parent decides where the control shows; the
  // callers here keep a plain pointer and do not delete it.
  auto* control = new T(Owner);
  control->SetName(Name);
  control->SetParent(Parent);
  return control;
}

ThxPanel* MakePanel(ThxComponent* Owner, ThxWinControl* Parent, const char16_t* Name, TAlign Align) {
  ThxPanel* panel = Make<ThxPanel>(Owner, Parent, Name);
  panel->SetBevelOuter(bvNone);
  panel->SetAlign(Align);
  return panel;
}

// Fallback is used only without an active theme item; with one, the converted member is returned
// even if it comes out as no colour.
TColor ActiveColor(TAlphaColor ThxThemeColorItem::*Member, TColor Fallback) {
  ThxThemeColorItem* item = ThemeColors().ActiveColorItem();
  return item ? AlphaColorToColorOrNone(item->*Member) : Fallback;
}

}  // namespace

TForm_BaseTitleButtons::TForm_BaseTitleButtons(ThxComponent* AOwner) : TForm_Base(AOwner) {
  Widget()->setWindowTitle(QStringLiteral("Form_BaseTitleButtons"));
  SetBounds(0, 0, 520, 400);
  TitleBar_General = MakePanel(this, Panel_Form, u"TitleBar_General", alTop);
  TitleBar_General->SetHeight(64);
  ImagePanel_Icon = Make<ThxImagePanel>(this, TitleBar_General, u"ImagePanel_Icon");
  ImagePanel_Icon->SetBevelOuter(bvNone);
  ImagePanel_Icon->SetBounds(14, 12, 40, 40);
  Label_Title = Make<ThxLabel>(this, TitleBar_General, u"Label_Title");
  Label_Title->SetShowAccelChar(false);
  Label_Title->SetTransparent(true);
  Label_Title->SetBounds(66, 12, 440, 20);
  Label_SubTitle = Make<ThxLabel>(this, TitleBar_General, u"Label_SubTitle");
  Label_SubTitle->SetShowAccelChar(false);
  Label_SubTitle->SetTransparent(true);
  Label_SubTitle->SetBounds(66, 36, 440, 16);
  Panel_Buttons = MakePanel(this, Panel_Form, u"Panel_Buttons", alBottom);
  Panel_Buttons->SetHeight(48);
  Panel_Main = MakePanel(this, Panel_Form, u"Panel_Main", alClient);
  Panel_Main->Padding().SetBounds(14, 10, 14, 4);
  InitTheme();
}

void TForm_BaseTitleButtons::InitTheme() {
  TForm_Base::InitTheme();
  if (!TitleBar_General) return;  // the base's own call, before the controls exist
  TitleBar_General->SetColor(ActiveColor(&ThxThemeColorItem::Window, 0xFFFFFF));
  // Each font is a modified copy of the label's current one, so the subtitle changes only in
  // colour.
  for (ThxLabel* label : {Label_Title, Label_SubTitle}) {
    TFont font = label->Font();
    font.Color = ActiveColor(&ThxThemeColorItem::WindowText, 0x2A2A2A);
    // The theme's fonts come first; the title stays bold and larger.
    if (label == Label_Title) {
      font.Style = TFontStyles(font.Style | fsBold);
      // Computed from the fixed 15 each time, so repeated calls do not make the title grow.
      font.Height = -ScaleForControl(label, 15);
    }
    label->SetFont(font);
  }
}

}  // namespace zv
