/*
 * Asks for the values of a template's text tokens and shows the merged result as they are typed.
 * Init copies the token store and builds the input rows; each OnUpdate from the row list runs
 * RefreshPreview, which merges the copy into the original text. The preview control also holds the
 * result, so OutputRTF returns whatever the last refresh produced. Init has to run before Execute.
 */
#include "ZVform.AlertTagFill.VCL.h"

#include <QWidget>

#include "HX.AdvEditTextData.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "ZV.PaneRows.h"
#include "ZV.TokenData.h"
#include "ZVctrl.AlertEdit.VCL.h"
#include "ZVframe.TagInputList.VCL.h"

namespace zv {

namespace {

std::function<void(TForm_AlertTagFill&)> g_showHook;
constexpr const char16_t* kPreviewResource = u"AlertTagFill";

}  // namespace

void SetAlertTagFillShowHook(std::function<void(TForm_AlertTagFill&)> Hook) { g_showHook = std::move(Hook); }

TForm_AlertTagFill::TForm_AlertTagFill(ThxComponent* AOwner) : ThxForm(AOwner, false) {
  Widget()->setWindowTitle(QStringLiteral("Enter Alert Values"));
  SetBounds(0, 0, 420, 360);
  auto* buttons = MakePaneChild<ThxPanel>(this, this, alBottom, Width(), u"Panel_Buttons");
  buttons->SetHeight(36);
  Button_Close = MakePaneChild<ThxButton>(this, buttons, alRight, 80, u"Button_Close");
  Button_Close->SetCaption(u"Cancel");
  Button_Close->SetModalResult(mrCancel);
  Button_OK = MakePaneChild<ThxButton>(this, buttons, alRight, 80, u"Button_OK");
  Button_OK->SetCaption(u"OK");
  Button_OK->SetModalResult(mrOk);
  RichEdit_Message = MakePaneChild<ThxAlertEdit>(this, this, alTop, Width(), u"RichEdit_Message");
  RichEdit_Message->SetHeight(120);
  RichEdit_Message->SetAlertEditDisplayStyle(ThxAlertEditDisplayStyle::aedsRichMinimal);
  RichEdit_Message->SetReadOnly(true);
  RichEdit_Message->SetEnabled(false);
  Panel_TagList = MakePaneChild<ThxPanel>(this, this, alClient, Width(), u"Panel_TagList");
  Frame_TagInputList = new TFrame_TagInputList(this);
  Frame_TagInputList->SetName(u"Frame_TagInputList");
  Frame_TagInputList->SetParent(Panel_TagList);
  Frame_TagInputList->SetAlign(alClient);
  // The rows report a change here, and the preview is then rebuilt from FTokenData.
  Frame_TagInputList->OnUpdate = [this](TFrame_TagInputList&) { RefreshPreview(); };
  InitTheme();
}

TForm_AlertTagFill::~TForm_AlertTagFill() = default;

bool TForm_AlertTagFill::Init(ThxTokenData& TokenData, const std::u16string& RTF) {
  FRTF = RTF;
  FTokenData = std::make_unique<ThxTokenData>();
  // The row list and the preview share this copy, so it must live as long as the dialog.
  FTokenData->Assign(TokenData);
  FTokenData->SetEditModeValue(ThxTokenEditMode::temHybrid);
  RichEdit_Message->HandleNeeded();
  const bool rows = Frame_TagInputList->InitList(*FTokenData, RTF);
  RefreshPreview();
  return rows;
}

void TForm_AlertTagFill::RefreshPreview() {
  // Starts from the untouched template text each time. Merging into the previous result instead
  // would build on text that already holds earlier values.
  RichEdit_Message->SetRTF(FRTF);
  if (FTokenData && FTokenData->MergeTokenTextData(kPreviewResource, RichEdit_Message->TextData()))
    RichEdit_Message->Reformat(true);
}

// Reads the preview rather than FRTF, which still holds the text without values.
std::u16string TForm_AlertTagFill::OutputRTF() const { return RichEdit_Message->RTF(); }

TModalResult TForm_AlertTagFill::Execute() {
  // Brings the preview up to date before the hook or the user sees it.
  RefreshPreview();
  if (g_showHook) g_showHook(*this);
  return ShowModal();
}

}  // namespace zv
