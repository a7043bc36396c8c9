#include "HXform.SpellCheckConfig.VCL.h"

#include <QWidget>

#include <algorithm>

#include "HX.AdvEditSpeller.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.CheckBox.VCL.h"
#include "HXctrl.ComboBox.VCL.h"
#include "HXctrl.Edit.VCL.h"
#include "HXctrl.RichEdit.VCL.h"

namespace zv {

namespace {
constexpr int kLeft = 12, kRowHeight = 22, kBoxWidth = 260;
}

TSpellCheckConfigDialogV4::TSpellCheckConfigDialogV4(ThxComponent* AOwner, TaeSpellEngine& Engine)
    : ThxForm(AOwner, false), FDialogControl(std::make_unique<TaeSpellConfigConnector>(Engine)) {
  SetBounds(0, 0, 560, 420);
  BuildControls();
  InitTheme();
  ConfigurationAvailable();
}

TSpellCheckConfigDialogV4::~TSpellCheckConfigDialogV4() = default;

void TSpellCheckConfigDialogV4::BuildControls() {
  const TOptionBox boxes[] = {
      {soUpcase, "lsConfigIgnoreUppercase", nullptr},       {soNumbers, "lsConfigIgnoreNumbers", nullptr},
      {soHTML, "lsConfigIgnoreHTML", nullptr},              {soInternet, "lsConfigIgnoreInternet", nullptr},
      {soAbbreviations, "lsConfigIgnoreAbbreviations", nullptr}, {soQuoted, "lsConfigIgnoreQuoted", nullptr},
      {soLiveSpelling, nullptr, nullptr},                   {soLiveCorrect, nullptr, nullptr},
      {soDUalCaps, nullptr, nullptr},                       {soRepeated, nullptr, nullptr},
  };
  for (const TOptionBox& b : boxes) {
    auto* box = new ThxCheckBox(this);
    box->SetParent(this);
    FOptionBoxes.push_back(TOptionBox{b.Option, b.Key, box});
  }
  FQuotedLineEdit = new ThxEdit(this);
  FQuotedLineEdit->SetParent(this);
  FQuotedLineEdit->SetText(u">");
  FLanguageSelectCombo = new ThxComboBox(this);
  FLanguageSelectCombo->SetParent(this);
  FLanguageSelectCombo->SetBounds(300, 12, 240, 22);
  FLanguageSelectCombo->OnSelect = [this](ThxComboBox* c) { LanguageChosen(c->ItemIndex()); };
  FChooseCustomCombo = new ThxComboBox(this);
  FChooseCustomCombo->SetParent(this);
  FChooseCustomCombo->SetBounds(300, 48, 240, 22);
  FChooseCustomCombo->OnSelect = [this](ThxComboBox* c) { CustomChosen(c->ItemIndex()); };
  FSpellingErrorsEdit = new ThxRichEdit(this);
  FSpellingErrorsEdit->SetParent(this);
  FSpellingErrorsEdit->SetBounds(kLeft, 300, 528, 60);
  FOK = new ThxButton(this);
  FOK->SetParent(this);
  FOK->SetBounds(360, 380, 85, 25);
  FOK->SetModalResult(mrOk);
  FOK->OnClick = [this](ThxComponent*) { OKClick(); };
  FCancelButton = new ThxButton(this);
  FCancelButton->SetParent(this);
  FCancelButton->SetBounds(455, 380, 85, 25);
  FCancelButton->SetModalResult(mrCancel);
}

ThxCheckBox* TSpellCheckConfigDialogV4::OptionBox(TaeSpellOption Option) const {
  for (const TOptionBox& b : FOptionBoxes)
    if (b.Option == Option) return b.Box;
  return nullptr;
}

void TSpellCheckConfigDialogV4::PlaceOptionBoxes() {
  // Hidden boxes leave no gap: the rows below move up.
  int y = 12;
  const uint32_t available = FDialogControl->AvailableOptions();
  for (const TOptionBox& b : FOptionBoxes) {
    const bool shown = (available & b.Option) != 0;
    b.Box->SetVisible(shown);
    if (!shown) continue;
    b.Box->SetBounds(kLeft, y, kBoxWidth, kRowHeight - 4);
    y += kRowHeight;
  }
  ThxCheckBox* quoted = OptionBox(soQuoted);
  FQuotedLineEdit->SetVisible(quoted->Visible());
  FQuotedLineEdit->SetBounds(kLeft + kBoxWidth + 30, quoted->Top(), 40, kRowHeight - 4);
}

void TSpellCheckConfigDialogV4::ConfigurationAvailable() {
  TaeSpellConfigConnector& c = *FDialogControl;
  FMainDictionaries = c.MainDictionaries;
  FCustomDictionaries = c.CustomDictionaries;
  FActiveCustomDictionary = c.ActiveCustomDictionary;
  FCaption = TaeSpellConfigConnector::String("lsSpellingOptions");
  if (QWidget* w = Widget()) w->setWindowTitle(QString::fromStdU16String(FCaption));
  for (const TOptionBox& b : FOptionBoxes) {
    b.Box->SetCaption(b.Key ? TaeSpellConfigConnector::String(b.Key) : TaeSpellConfigConnector::OptionText(b.Option));
    b.Box->SetCheckedNoChange((c.Options & b.Option) != 0);
  }
  PlaceOptionBoxes();
  FOK->SetCaption(TaeSpellConfigConnector::String("lsDlgOK"));
  FCancelButton->SetCaption(TaeSpellConfigConnector::String("lsDlgCancel"));
  FSpellingErrorsEdit->SetText(TaeSpellConfigConnector::String("lsConfigSpellingErrorsEdit"));
  LoadDictionaries();
}

void TSpellCheckConfigDialogV4::LoadDictionaries() {
  FBuildingLists = true;
  struct Done {
    bool& b;
    ~Done() { b = false; }
  } done{FBuildingLists};
  FLanguageFiles = FDialogControl->AvailableMainDictionaries();
  FLanguageSelectCombo->Items().SetStrings(FLanguageFiles);
  int selected = -1;
  if (!FMainDictionaries.empty())
    for (size_t i = 0; i < FLanguageFiles.size(); ++i)
      if (FLanguageFiles[i] == FMainDictionaries.front()) selected = static_cast<int>(i);
  FLanguageSelectCombo->SetItemIndex(selected);

  FCustomFiles = FDialogControl->AvailableCustomDictionaries();
  std::vector<std::u16string> names;
  int active = -1;
  for (size_t i = 0; i < FCustomFiles.size(); ++i) {
    names.push_back(TaeSpellConfigConnector::CustomDisplayName(FCustomFiles[i]));
    if (FCustomFiles[i] == FActiveCustomDictionary) active = static_cast<int>(i);
  }
  FChooseCustomCombo->Items().SetStrings(names);
  FChooseCustomCombo->SetItemIndex(active);
}

void TSpellCheckConfigDialogV4::LanguageChosen(int Index) {
  if (FBuildingLists || Index < 0 || Index >= static_cast<int>(FLanguageFiles.size())) return;
  const std::u16string chosen = FLanguageFiles[static_cast<size_t>(Index)];
  if (!FMainDictionaries.empty() && FMainDictionaries.front() == chosen) return;
  // The first entry is the language being replaced; an empty list has none
  // to replace, and the choice is simply inserted.
  if (!FMainDictionaries.empty()) FMainDictionaries.erase(FMainDictionaries.begin());
  FMainDictionaries.erase(std::remove(FMainDictionaries.begin(), FMainDictionaries.end(), chosen),
                          FMainDictionaries.end());
  FMainDictionaries.insert(FMainDictionaries.begin(), chosen);
  LoadDictionaries();
}

void TSpellCheckConfigDialogV4::CustomChosen(int Index) {
  if (FBuildingLists || Index < 0 || Index >= static_cast<int>(FCustomFiles.size())) return;
  FActiveCustomDictionary = FCustomFiles[static_cast<size_t>(Index)];
  LoadDictionaries();
}

bool TSpellCheckConfigDialogV4::NewCustom(const std::u16string& Name) {
  std::u16string file;
  bool existed = false;
  if (!FDialogControl->NewCustomDictionary(Name, file, existed)) return false;
  if (!existed) {
    FActiveCustomDictionary = file;
    if (std::find(FCustomDictionaries.begin(), FCustomDictionaries.end(), file) == FCustomDictionaries.end())
      FCustomDictionaries.push_back(file);
    LoadDictionaries();
    if (FChooseCustomCombo->CanFocus()) FChooseCustomCombo->SetFocus();
    return true;
  }
  // An existing dictionary is only selected in the combo.
  auto it = std::find(FCustomFiles.begin(), FCustomFiles.end(), file);
  if (it != FCustomFiles.end()) FChooseCustomCombo->SetItemIndex(static_cast<int>(it - FCustomFiles.begin()));
  return true;
}

void TSpellCheckConfigDialogV4::OKClick() {
  TaeSpellConfigConnector& c = *FDialogControl;
  c.MainDictionaries = FMainDictionaries;
  c.CustomDictionaries = FCustomDictionaries;
  c.ActiveCustomDictionary = FActiveCustomDictionary;
  uint32_t options = 0;
  for (const TOptionBox& b : FOptionBoxes)
    if (b.Box->Checked()) options |= b.Option;
  c.Options = options;
  c.Save();
}

void ShowSpellCheckConfigDialog(TaeSpellEngine& Engine) {
  TSpellCheckConfigDialogV4 dialog(nullptr, Engine);
  dialog.ShowModal();
}

void RegisterSpellCheckConfigDialog() { TaeSpellWrap::ConfigDialog = &ShowSpellCheckConfigDialog; }

}  // namespace zv
