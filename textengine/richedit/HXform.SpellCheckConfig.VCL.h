// The spelling options window: the options a speller of this engine
// offers (only those show, stacked without gaps), the language dictionary,
// the custom dictionary that receives added words (New makes one, asking its
// name), and a sample
// rich edit that shows live-spelling marks, the list of additional
// dictionaries (checked ones are used besides the language and the active
// custom dictionary; Locate adds a folder of dictionaries, Edit opens a
// custom dictionary in the word-list pages, Delete removes one), and the
// word-list pages of the custom dictionary being edited: added words,
// auto-correct pairs and excluded words. It talks to the engine only
// through its connector; OK writes the configuration (and "spelling.cfg"),
// Cancel closes without writing it. Word-list changes are written to the
// dictionary file at once, as they are made, so Cancel keeps them.
//
// Help, the links to web pages and other programs' dictionaries do not
// exist here, so their controls are never shown. A word of the lists is in
// at most one of them. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "HX.AdvEditSpellerIntf.h"
#include "HX.SpellConfigConnector.h"
#include "HXform.Base.VCL.h"

namespace zv {

class ThxButton;
class ThxCheckBox;
class ThxComboBox;
class ThxEdit;
class ThxLabel;
class ThxListBox;
class ThxPanel;
class ThxRichEdit;
class ThxWinControl;

class TSpellCheckConfigDialogV4 : public ThxForm {
 public:
  TSpellCheckConfigDialogV4(ThxComponent* AOwner, TaeSpellEngine& Engine);
  ~TSpellCheckConfigDialogV4() override;

  // The connector's configuration is available: captions, boxes, lists.
  void ConfigurationAvailable();
  void LoadDictionaries();

  // A row of the additional-dictionaries list.
  struct TListEntry {
    bool FChecked = false;
    bool FMSWordCustom = false;
    bool FCustom = false;
    std::u16string FName;  // file name
  };
  // The word-list pages, in their order on EditCustomTabs.
  enum TWordListKind { wlAdded, wlAutoCorrect, wlExcluded };
  struct TWordListPage {
    ThxPanel* Sheet = nullptr;
    ThxButton* Tab = nullptr;
    ThxLabel* Explanation = nullptr;
    ThxEdit* Edit = nullptr;  // IgnoreEdit, ReplaceEdit, ExcludeEdit
    ThxEdit* With = nullptr;  // WithEdit, auto-correct only
    ThxButton* Add = nullptr;
    ThxButton* Delete = nullptr;
    ThxListBox* List = nullptr;
  };

  // Handlers.
  void LanguageChosen(int Index);
  // Checks or unchecks a row: its file name joins or leaves its kind's list.
  void ToggleEntry(int Row);
  // The focused row: Edit is enabled for a custom dictionary.
  void AdditionalRowFocused();
  // Edit (or Enter, or a double click) on the focused row.
  void EditAdditional();
  // Delete on the focused row: a custom dictionary is removed.
  void DeleteAdditional();
  // Locate: the chosen dictionary's folder is searched from now on.
  void LocateDictionaries();
  // Loads the active custom dictionary, or the named one, into the word-list pages.
  void LoadCustomForEditing(const std::u16string& FileName);
  void ShowWordPage(TWordListKind Kind);
  void WordEditChanged(TWordListKind Kind);
  void WithEditChanged();
  void WordAddClick(TWordListKind Kind);
  void WordDeleteClick(TWordListKind Kind);
  void WordListClicked(TWordListKind Kind);
  void CustomChosen(int Index);
  // False (the name refused, or nothing made) leaves everything as it was.
  bool NewCustom(const std::u16string& Name);
  // New: asks the name (hxInputQuery) and makes the dictionary; a refused
  // name is told with a warning (ThxMessageDlg) and changes nothing.
  void NewCustomClick();
  void OKClick();

  const std::vector<std::u16string>& MainDictionaries() const { return FMainDictionaries; }
  const std::vector<std::u16string>& CustomDictionaries() const { return FCustomDictionaries; }
  const std::u16string& ActiveCustomDictionary() const { return FActiveCustomDictionary; }
  ThxComboBox& LanguageSelectCombo() const { return *FLanguageSelectCombo; }
  ThxComboBox& ChooseCustomCombo() const { return *FChooseCustomCombo; }
  ThxRichEdit& SpellingErrorsEdit() const { return *FSpellingErrorsEdit; }
  ThxListBox& AdditionalDictionariesList() const { return *FAdditionalDictionariesList; }
  const std::vector<TListEntry>& EntryList() const { return FEntryList; }
  ThxButton& EditAdditionalButton() const { return *FEditAdditionalButton; }
  ThxButton& LocateDictionariesButton() const { return *FLocateDictionariesButton; }
  ThxButton& OKButton() const { return *FOK; }
  ThxButton& NewCustomButton() const { return *FNewCustomButton; }
  const TWordListPage& WordPage(TWordListKind Kind) const { return FWordPages[Kind]; }
  TWordListKind ShownWordPage() const { return FShownWordPage; }
  // The dictionary the word-list pages edit; null when there is none.
  TaeCustomDictionary* CustomDictionary() const { return FCustomDictionary.get(); }
  const std::u16string& CustomDictionaryFilename() const { return FCustomDictionaryFilename; }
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
  void BuildWordPages();
  void PlaceOptionBoxes();
  void FillWordList(TWordListKind Kind);
  int WordCount(TWordListKind Kind) const;
  std::u16string WordAt(TWordListKind Kind, int Index) const;
  void SelectWordEntry(TWordListKind Kind, int Index);
  void WordKeyDown(TWordListKind Kind, ThxWinControl* Sender, uint16_t& Key, uint16_t Shift);
  void KeepOKDefault(ThxWinControl* Control);
  void StartLiveSpelling();

  std::unique_ptr<TaeSpellConfigConnector> FDialogControl;
  std::vector<std::u16string> FMainDictionaries;
  std::vector<std::u16string> FCustomDictionaries;
  std::u16string FActiveCustomDictionary;
  std::vector<std::u16string> FMSWordCustomDictionaries;  // none: other programs' dictionaries are hidden
  std::vector<TListEntry> FEntryList;
  std::shared_ptr<TaeCustomDictionary> FCustomDictionary;
  std::u16string FCustomDictionaryFilename;
  IaeSpellerPtr FSampleSpeller;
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
  ThxListBox* FAdditionalDictionariesList = nullptr;
  ThxButton* FLocateDictionariesButton = nullptr;
  ThxButton* FEditAdditionalButton = nullptr;
  ThxButton* FNewCustomButton = nullptr;
  ThxLabel* FModifyLabel = nullptr;
  TWordListPage FWordPages[3];
  TWordListKind FShownWordPage = wlAdded;
  std::vector<ThxLabel*> FLabels;
};

// Shows the dialog modally for the engine: what TaeSpellWrap::ConfigDialog
// is set to at start-up (RegisterSpellCheckConfigDialog).
void ShowSpellCheckConfigDialog(TaeSpellEngine& Engine);
void RegisterSpellCheckConfigDialog();

}  // namespace zv
