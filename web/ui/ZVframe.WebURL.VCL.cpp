/*
 * Runs a small state machine for the address bar: FChanged and FBusy decide in UpdateButton what
 * the button means, and editing outranks loading. Typing sets FChanged, Go or Escape clears it,
 * and requests leave through OnAction. The host reports back with SetNewURL and SetBusy. The
 * adapter at the end offers the same bar as IhxWebURL and outlives the bar's deletion.
 */
#include "ZVframe.WebURL.VCL.h"

#include "HXctrl.Button.VCL.h"
#include "HXctrl.Edit.VCL.h"
#include "Platform.VirtualKeys.h"

namespace zv {

TFrame_WebURL::TFrame_WebURL(ThxComponent* AOwner) : ThxWinControl(AOwner) {
  SetName(u"Frame_WebURL");
  FButton = new ThxImageButton(this);
  FButton->SetName(u"Button_URLAction");
  FButton->SetParent(this);
  FButton->SetAlign(alRight);
  FButton->OnMouseDown = [this](ThxControl*, TMouseButton Button, TShiftState, int, int) {
    if (Button == mbLeft) ActionPressed();
  };
  FDropDown = new ThxSpeedButton(this);
  FDropDown->SetName(u"Button_DropDown");
  FDropDown->SetParent(this);
  FDropDown->SetAlign(alRight);
  FDropDown->SetVisible(false);
  FEdit = new ThxEdit(this);
  FEdit->SetName(u"Web_URL");
  FEdit->SetParent(this);
  FEdit->SetAlign(alClient);
  FEdit->OnChange = [this](ThxEdit*) {
    FChanged = true;
    UpdateButton();
  };
  FEdit->OnKeyDown = [this](ThxWinControl*, uint16_t& Key, TShiftState) { EditKeyDown(Key); };
  UpdateButton();
}

void TFrame_WebURL::SetNewURL(const std::u16string& URL) {
  FNewURL = URL;
  // The address is kept in FNewURL even while the typed text stays, so a later Escape brings back
  // the newest page, not the one shown when typing began.
  if (FChanged) return;
  // Going through OnChange would set FChanged and treat the page's own address as an edit.
  FEdit->SetTextNoChange(URL);
  FBusy = false;
  UpdateButton();
}

void TFrame_WebURL::SetBusy(bool Value) {
  if (Value == FBusy) return;
  FBusy = Value;
  UpdateButton();
}

void TFrame_WebURL::EditKeyDown(uint16_t& Key) {
  if (Key == platform::VK_RETURN) {
    Key = 0;
    Go();
  } else if (Key == platform::VK_ESCAPE) {
    Key = 0;
    FEdit->SetTextNoChange(FNewURL);
    FChanged = false;
    UpdateButton();
  }
}

void TFrame_WebURL::ActionPressed() {
  switch (FURLButtonAction) {
    case ubaGo: Go(); break;
    case ubaRefresh:
    case ubaStop:
      if (OnAction) OnAction(this, FURLButtonAction);
      break;
  }
}

void TFrame_WebURL::Go() {
  // FChanged falls before the handler runs, so a SetNewURL called from inside it takes effect
  // instead of being held back as during typing.
  FChanged = false;
  if (OnAction) OnAction(this, ubaGo);
  UpdateButton();
}

void TFrame_WebURL::UpdateButton() {
  ThxButtonPictures& p = FButton->Pictures();
  auto all = [&](const char16_t* Name) {
    p.Normal().SetImageName(Name);
    p.NormalOver().SetImageName(Name);
    p.Down().SetImageName(Name);
  };
  if (FChanged) {
    FURLButtonAction = ubaGo;
    all(u"webgo");
  } else if (FBusy) {
    FURLButtonAction = ubaStop;
    p.Down().SetImageName(u"searchcancel_on");
    p.Normal().SetImageName(u"searchcancel_off");
    p.NormalOver().SetImageName(u"searchcancel_hover");
  } else {
    FURLButtonAction = ubaRefresh;
    all(u"webrefresh");
  }
  FButton->Invalidate();
}

namespace {

class TWebURLFace : public IhxWebURL, public ThxComponent {
 public:
  // The face itself has no owner and lives as long as its unique_ptr, while the bar belongs to
  // Owner, so either of them may go first.
  TWebURLFace(ThxComponent* Owner, ThxWinControl* Parent) : ThxComponent(nullptr) {
    FBar = new TFrame_WebURL(Owner);
    FBar->SetParent(Parent);
    FBar->FreeNotification(this);
    FBar->OnAction = [this](TFrame_WebURL* Bar, ThxURLButtonAction Action) {
      if (OnAction) OnAction(Action, Bar->Web_URL()->Text());
    };
  }
  // A living bar stays with its owner; only the links back to this face are cut, since OnAction
  // holds a bare this.
  ~TWebURLFace() override {
    if (!FBar) return;
    FBar->RemoveFreeNotification(this);
    FBar->OnAction = nullptr;
  }
  void Notification(ThxComponent* AComponent, TOperation Operation) override {
    if (Operation == opRemove && AComponent == FBar) FBar = nullptr;
  }
  ThxWinControl* Control() override { return FBar; }
  void SetNewURL(const std::u16string& URL) override {
    if (FBar) FBar->SetNewURL(URL);
  }
  void SetBusy(bool Value) override {
    if (FBar) FBar->SetBusy(Value);
  }

 private:
  TFrame_WebURL* FBar = nullptr;
};

}  // namespace

std::unique_ptr<IhxWebURL> CreateWebURLBar(ThxComponent* Owner, ThxWinControl* Parent) {
  return std::make_unique<TWebURLFace>(Owner, Parent);
}

}  // namespace zv
