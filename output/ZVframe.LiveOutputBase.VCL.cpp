/*
 * Builds the nested black panels of an output frame and keeps the output, target and margin
 * rectangles in step with them. A margin change resizes the edge panels and so the aligned
 * Panel_Output, whose OnResize handler computes the new screen rectangle and passes it to the
 * virtual ApplyOutputSize, where a derived frame can react. Two free functions give a renderer
 * native window ids, for an existing control or for a child window laid over a panel.
 */
#include "ZVframe.LiveOutputBase.VCL.h"

#include <QEvent>
#include <QWidget>

#include "HX.WinUtils.VCL.h"
#include "HXctrl.DirectXWin.VCL.h"
#include "HXctrl.Panel.VCL.h"

namespace zv {

TFrame_LiveOutputBase::TFrame_LiveOutputBase(ThxComponent* AOwner) : TFrame_Base(AOwner, false) {
  SetName(u"Frame_LiveOutputBase");
  SetColor(0);
  SetBounds(0, 0, 640, 480);
  Panel_Main = MakePanel(this, u"Panel_Main", alClient);
  Panel_Hidden = MakePanel(Panel_Main, u"Panel_Hidden", alNone);
  Panel_Hidden->SetVisible(false);
  Panel_ScreenBottom = MakePanel(Panel_Main, u"Panel_ScreenBottom", alBottom);
  Panel_ScreenLeft = MakePanel(Panel_Main, u"Panel_ScreenLeft", alLeft);
  Panel_ScreenRight = MakePanel(Panel_Main, u"Panel_ScreenRight", alRight);
  Panel_ScreenTop = MakePanel(Panel_Main, u"Panel_ScreenTop", alTop);
  Panel_Output = MakePanel(Panel_Main, u"Panel_Output", alClient);
  Panel_GDI = MakePanel(Panel_Output, u"Panel_GDI", alClient);
  Panel_Presentation = MakePanel(Panel_Output, u"Panel_Presentation", alClient);
  // A resize that arrives during this constructor runs the base ApplyOutputSize, since a derived
  // override is not yet in effect.
  Panel_Output->OnResize = [this](ThxControl* Sender) { Panel_OutputResize(Sender); };
  SizeMarginPanels();
  ThemeOnCreate();
}

ThxPanel* TFrame_LiveOutputBase::MakePanel(ThxWinControl* Parent, const char16_t* Name, TAlign Align) {
  auto* panel = new ThxPanel(this);
  panel->SetName(Name);
  panel->SetBevelOuter(bvNone);
  panel->SetBevelInner(bvNone);
  panel->SetCaption(u"");
  panel->SetColor(0);
  panel->SetParent(Parent);
  panel->SetAlign(Align);
  return panel;
}

void TFrame_LiveOutputBase::Loaded() {
  TFrame_Base::Loaded();
  SizeMarginPanels();
}

void TFrame_LiveOutputBase::SizeMarginPanels() {
  Panel_ScreenTop->SetHeight(FScreenMargins.Top);
  Panel_ScreenBottom->SetHeight(FScreenMargins.Bottom);
  Panel_ScreenLeft->SetWidth(FScreenMargins.Left);
  Panel_ScreenRight->SetWidth(FScreenMargins.Right);
}

void TFrame_LiveOutputBase::SetScreenMargins(const TRect& Value) {
  if (Value == FScreenMargins) return;
  FScreenMargins = Value;
  // Alignment is held while the four panels change, so that Panel_Output is not laid out again for
  // each of them. The catch block releases the hold too, as one left behind would freeze the
  // layout.
  Panel_Main->DisableAlign();
  try {
    SizeMarginPanels();
  } catch (...) {
    Panel_Main->EnableAlign();
    throw;
  }
  Panel_Main->EnableAlign();
}

void TFrame_LiveOutputBase::SetOutputSize(const TRect& Value) {
  if (Value == FOutputSize) return;
  ApplyOutputSize(Value);
}

void TFrame_LiveOutputBase::SetTargetSize(const TRect& Value) {
  // Compared through the virtual getter because a derived frame may keep its target elsewhere. The
  // flag is set last: if ApplyTargetSize throws, the target goes on following the output.
  if (Value == GetTargetSizeRect()) return;
  ApplyTargetSize(Value);
  FTargetSizeSet = true;
}

TRect TFrame_LiveOutputBase::GetTargetSizeRect() { return FTargetSize; }

void TFrame_LiveOutputBase::ApplyTargetSize(const TRect& Value) { FTargetSize = Value; }

void TFrame_LiveOutputBase::ApplyOutputSize(const TRect& Value) {
  FOutputSize = Value;
  if (!FTargetSizeSet) FTargetSize = Value;
}

TPoint TFrame_LiveOutputBase::OutputScreenOrigin() const { return Panel_Output->ClientOrigin(); }

void TFrame_LiveOutputBase::Panel_OutputResize(ThxControl*) {
  const TPoint origin = OutputScreenOrigin();
  TRect r = TRect::Create(origin, Panel_Output->Width(), Panel_Output->Height());
  // A parked window keeps the place it belongs to.
  const ThxWinControl* form = GetOwnerForm(const_cast<TFrame_LiveOutputBase*>(this));
  // With a stored top-left of (1920, 0) and a panel of 1280 x 720, a parked form yields (1920, 0)
  // with 1280 x 720 instead of a place near -32000.
  if (form && form->Left() == OutputParkedPos) {
    r = TRect::Create(TPoint(FOutputSize.Left, FOutputSize.Top), r.Width(), r.Height());
  }
  if (r.Width() <= 0 || r.Height() <= 0) r = TRect(0, 0, 64, 32);
  FOutputSize = r;
  ApplyOutputSize(FOutputSize);
}

uintptr_t NativeWindowOf(ThxWinControl* Control) {
  if (!Control || !Control->Widget()) return 0;
  Control->HandleNeeded();
  return static_cast<uintptr_t>(Control->Widget()->winId());
}

namespace {

// Keeps a present panel over the whole of its parent widget.
class TPresentPanelSizer : public QObject {
 public:
  // As a child of the panel the sizer is deleted with it, which also ends the event filter. The
  // first setGeometry is needed because the filter hears only of later resizes.
  TPresentPanelSizer(QWidget* Parent, ZvPresentPanel* Panel) : QObject(Panel), FPanel(Panel) {
    Parent->installEventFilter(this);
    Panel->setGeometry(Parent->rect());
  }
  bool eventFilter(QObject* Object, QEvent* Event) override {
    if (Event->type() == QEvent::Resize) FPanel->setGeometry(static_cast<QWidget*>(Object)->rect());
    return false;
  }

 private:
  ZvPresentPanel* FPanel;
};

}  // namespace

uintptr_t MakePresentingWindow(ThxWinControl* Panel) {
  auto* present = new ZvPresentPanel(Panel->Widget());
  new TPresentPanelSizer(Panel->Widget(), present);
  present->show();
  return present->NativeWindow();
}

}  // namespace zv
