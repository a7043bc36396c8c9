// The spelling options window: the options a speller of this engine
// offers (only those show, stacked without gaps), the language dictionary,
// the custom dictionary that receives added words (with New), and a sample
// rich edit that shows live-spelling marks. It talks to the engine only
// through its connector; OK writes the configuration (and "spelling.cfg"),
// Cancel closes without writing.
//
// Help, the links to web pages and other programs' dictionaries do not
// exist here, so their controls are never shown.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "HX.SpellConfigConnector.h"
#include "HXform.Base.VCL.h"

namespace zv {

class ThxButton;
class ThxCheckBox;
class ThxComboBox;
class ThxEdit;
class ThxRichEdit;

class TSpellCheckConfigDialogV4 : public ThxForm {
 public:
  TSpellCheckConfigDialogV4(ThxComponent* AOwner, TaeSpellEngine& Engine);
  ~TSpellCheckConfigDialogV4() override;

  // The connector's configuration is available: captions, boxes, lists.
  void ConfigurationAvailable();
  void LoadDictionaries();

  // Handlers.
  void LanguageChosen(int Index);
  void CustomChosen(int Index);
  // False (the name refused, or nothing made) leaves everything as it was.
  bool NewCustom(const std::u16string& Name);
  void OKClick();

  const std::vector<std::u16string>& MainDictionaries() const { return FMainDictionaries; }
  const std::vector<std::u16string>& CustomDictionaries() const { return FCustomDictionaries; }
  const std::u16string& ActiveCustomDictionary() const { return FActiveCustomDictionary; }
  ThxComboBox& LanguageSelectCombo() const { return *FLanguageSelectCombo; }
  ThxComboBox& ChooseCustomCombo() const { return *FChooseCustomCombo; }
  ThxRichEdit& SpellingErrorsEdit() const { return *FSpellingErrorsEdit; }
  // The option boxes in the order of TaeSpellOption's bits; hidden ones too.
  ThxCheckBox* OptionBox(TaeSpellOption Option) const;
  const std::u16string& Caption() const { return FCaption; }
  TaeSpellConfigConnector& DialogControl() const { return *FDialogControl; }

 private:
  struct TOptionBox {
    TaeSpellOption Option;
    const char* Key;  // the caption's key; null: the option's own text
    ThxCheckBox* Box;
  };
  void BuildControls();
  void PlaceOptionBoxes();

  std::unique_ptr<TaeSpellConfigConnector> FDialogControl;
  std::vector<std::u16string> FMainDictionaries;
  std::vector<std::u16string> FCustomDictionaries;
  std::u16string FActiveCustomDictionary;
  std::vector<std::u16string> FLanguageFiles;  // the combo's dictionaries, by item
  std::vector<std::u16string> FCustomFiles;
  bool FBuildingLists = false;
  std::u16string FCaption;
  std::vector<TOptionBox> FOptionBoxes;
  ThxComboBox* FLanguageSelectCombo = nullptr;
  ThxComboBox* FChooseCustomCombo = nullptr;
  ThxEdit* FQuotedLineEdit = nullptr;
  ThxRichEdit* FSpellingErrorsEdit = nullptr;
  ThxButton* FOK = nullptr;
  ThxButton* FCancelButton = nullptr;
};

// Shows the dialog modally for the engine: what TaeSpellWrap::ConfigDialog
// is set to at start-up (RegisterSpellCheckConfigDialog).
void ShowSpellCheckConfigDialog(TaeSpellEngine& Engine);
void RegisterSpellCheckConfigDialog();

}  // namespace zv
