/*
 * Builds a window with two stacked panels, one that a renderer presents into and a black one, and
 * turns transparency on or off by raising one over the other.
 */
#include "ZVform.AlphaOutput.VCL.h"

#include <QWidget>

#include "HXctrl.Panel.VCL.h"
#include "ZV.OutputX11.h"
#include "ZVframe.LiveOutputBase.VCL.h"

namespace zv {

TForm_AlphaOutput::TForm_AlphaOutput(ThxComponent* AOwner) : ThxForm(AOwner, false) {
  SetName(u"Form_AlphaOutput");
  SethxScaled(false);
  SetColor(0);
  SetOutputWindowFlags(Widget());
  SetBounds(0, 0, 640, 480);
  Frame_LiveOutputBase = new TFrame_LiveOutputBase(this);
  Frame_LiveOutputBase->SetParent(this);
  Frame_LiveOutputBase->SetAlign(alClient);
  Frame_LiveOutputBase->Panel_Output->OnResize = [this](ThxControl* Sender) {
    Frame_LiveOutputBasePanel_OutputResize(Sender);
  };
  FPresentationWindow = MakePresentingWindow(Frame_LiveOutputBase->Panel_Presentation);
  // Transparency starts off: the black panel covers the key.
  Frame_LiveOutputBase->Panel_GDI->BringToFront();
  SetSkipTaskbarAndPager(Widget());
  InitTheme();
}

TForm_AlphaOutput::~TForm_AlphaOutput() { Destroying(); }

void TForm_AlphaOutput::Frame_LiveOutputBasePanel_OutputResize(ThxControl* Sender) {
  Frame_LiveOutputBase->Panel_OutputResize(Sender);
}

void TForm_AlphaOutput::SetTransparencyEnabled(bool Value) {
  // An unchanged value leaves the stacking alone. This relies on the constructor raising the black
  // panel to match the initial false; otherwise a first call with false would leave the wrong
  // panel in front.
  if (Value == FTransparencyEnabled) return;
  FTransparencyEnabled = Value;
  if (Value) Frame_LiveOutputBase->Panel_Presentation->BringToFront();
  else Frame_LiveOutputBase->Panel_GDI->BringToFront();
}

}  // namespace zv
