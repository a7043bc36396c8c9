// The smart collection dialogs: the name of one collection, the "Match"
// switch, all or any, and a scrolling list of rule rows (field, condition,
// one or two values), stored in the profile's "collections.db" where the
// collection loader evaluates them. One dialog per library: songs,
// scripture (with the translations a collection searches), media (with the
// media types it shows) and presentations or themes.
//
// Guarantees:
// - Nothing is written before OK. OK saves in one immediate transaction;
//   a failure rolls the whole save back, shows why and keeps the dialog
//   open, so the user can retry or cancel.
// - Typed names and rule values are bound to statement parameters; no
//   text the user types becomes part of an SQL statement.
// - Stored rules this version does not know (an unknown field, condition
//   or list value) are not shown but are written back on save, so an older
//   program never deletes a newer one's rules.
// - The save moves the collection revision of the library (table
//   "collection", the resource type as key) that the library views watch.
//
// Main thread only. The main window opens the dialog of the selected
// collection's library through the Edit...Collection functions below.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HX.Collections.h"
#include "HX.LibraryConsts.h"
#include "HX.MessageDlg.h"
#include "HXctrl.Panel.VCL.h"
#include "ZVform.BaseTitleButtons.VCL.h"

namespace zv {

class ThxButton;
class ThxCheckBox;
class ThxComboBox;
class ThxDataSet;
class ThxEdit;
class ThxImageButton;
class ThxLabel;
class ThxScrollBox;
class ThxSQLDB;
class TForm_BaseCollections;

// A stored condition row as read from the database.
struct ThxStoredCondition {
  std::u16string Field;
  int32_t Condition = 0;
  bool HasCondition = true;  // false: the column was NULL
  std::u16string Value1, Value2;
};

// One rule row of the dialog.
class ThxConditionPanel : public ThxPanel {
 public:
  // Placed directly below After (next tab order), or at the top.
  ThxConditionPanel(TForm_BaseCollections* Form, ThxConditionPanel* After);

  // The chosen field; null when the rules object has none.
  const ThxCollectionFieldItem* Field() const;
  // The code of the chosen condition caption (0 for none).
  int32_t ConditionCode() const;
  // Chooses field, condition and values as stored; false (row unchanged
  // in part) when this version does not know the field, the condition for
  // its kind or the list value.
  bool ApplyStored(const ThxStoredCondition& Stored);
  // What the row stores: false when both values are empty (not stored).
  bool StoredValues(ThxStoredCondition& Stored) const;

  void ChooseField(int Index);
  void ChooseCondition(int Index);
  void InsertClick();
  void RemoveClick();
  void ApplyConditionLayout();
  void Resize() override;

  TForm_BaseCollections* FFormBaseCollections;
  ThxComboBox* ComboBoxFlds = nullptr;
  ThxComboBox* ComboBoxCond = nullptr;
  ThxComboBox* ComboBoxValues = nullptr;
  ThxEdit* Edit1 = nullptr;
  ThxEdit* Edit2 = nullptr;
  ThxLabel* AndLabel = nullptr;
  ThxImageButton* InsertButton = nullptr;
  ThxImageButton* RemoveButton = nullptr;
  bool FFieldChanged = false;

 private:
  void FieldChange();
  void FillConditions();
  void LayoutTwoValues();
};

// One item of the scripture and media drop-down menus.
struct ThxCollectionMenuItem {
  std::u16string Caption;
  int32_t Tag = 0;
  bool Checked = false;
};

class TForm_BaseCollections : public TForm_BaseTitleButtons {
 public:
  // Takes the library's rules object.
  TForm_BaseCollections(ThxComponent* AOwner, ThxLibraryResourceType ResourceType, int64_t CollectionID,
                        const std::string& DataPath, std::unique_ptr<ThxCollectionRules> CollectionData);
  ~TForm_BaseCollections() override;

  // Reads the collection (once; the first show calls it).
  void LoadCollection();
  // The OK step: saves; on failure shows why and answers false (the
  // dialog stays open).
  bool OKClick();
  // Saves; on failure rolls back and answers false with the reason.
  bool SaveCollection(std::u16string& Error);

  ThxCollectionRules& CollectionData() const { return *FCollectionData; }
  ThxLibraryResourceType ResourceType() const { return FResourceType; }
  int64_t CollectionID() const { return FCollectionID; }
  // Whether the collection row was found.
  bool Loaded() const { return FFound; }
  // The rule rows in tab order.
  const std::vector<ThxConditionPanel*>& ConditionPanels() const { return FPanels; }
  ThxConditionPanel* AddConditionPanel(ThxConditionPanel* After);
  void RemoveConditionPanel(ThxConditionPanel* Panel);
  // The stored rules kept aside because this version does not know them.
  const std::vector<ThxStoredCondition>& UnknownConditions() const { return FUnknownConditions; }
  int PanelSize() const { return FPanelSize; }
  int Scaled(int Value) const;
  void LockRuleList();
  void UnlockRuleList();
  void MatchClick();
  // How long the save waits for other writers (default five seconds).
  void SetBusyTimeoutMs(uint32_t Value) { FBusyTimeoutMs = Value; }
  // The rule rows' height follows the new scale.
  bool DPIChanged(int APixelsPerInch, const TRect* ScaledRect) override;

  ThxPanel* Panel_Name = nullptr;
  ThxLabel* Label_Name = nullptr;
  ThxEdit* Edit_Name = nullptr;
  ThxPanel* Panel_Match = nullptr;
  ThxCheckBox* CheckBox_Match = nullptr;
  ThxComboBox* ComboBox_AllAny = nullptr;
  ThxLabel* Label_Rules = nullptr;
  ThxScrollBox* ScrollBox_Rules = nullptr;
  ThxButton* Button_OK = nullptr;
  ThxButton* Button_Cancel = nullptr;

 protected:
  // A stored row -> whether it becomes a rule row (hidden rules answer false).
  virtual bool AcceptCondition(const ThxStoredCondition& Condition) { return true; }
  virtual void SaveExtraConditions(ThxSQLDB& DB, int64_t DetailID) {}
  // "Match" switched the rule controls on or off.
  virtual void MatchEnabledChanged(bool Enabled) {}
  void DoShow() override;
  // The drop-down of the scripture and media dialogs: a button showing
  // Text that pops the menu Items; a click goes to Click with the tag.
  ThxButton* MakeDropDown(const std::u16string& Name, const std::u16string& LabelCaption, ThxLabel*& Label);
  void PopupDropDown(ThxButton* Button, const std::vector<ThxCollectionMenuItem>& Items,
                     const std::function<void(int32_t)>& Click);

  std::string FDataPath;
  int64_t FCollectionID;
  ThxLibraryResourceType FResourceType;
  std::unique_ptr<ThxCollectionRules> FCollectionData;
  std::unique_ptr<ThxSQLDB> FDB;
  std::unique_ptr<ThxDataSet> FDataSetMain;
  std::unique_ptr<ThxDataSet> FDataSetConditions;
  int FPanelSize = 27;
  int FLockCount = 0;

 private:
  void SaveRules(int64_t DetailID);
  void RecomputeScrollRange();
  void FreeRemovedPanels();

  std::vector<ThxConditionPanel*> FPanels;
  std::vector<ThxConditionPanel*> FRemovedPanels;
  std::vector<ThxStoredCondition> FUnknownConditions;
  ThxPanel* Panel_Extra = nullptr;
  int64_t FDetailID = 0;
  bool FLoadDone = false;
  bool FFound = false;
  uint32_t FBusyTimeoutMs = 5000;
};

class TForm_SongCollection : public TForm_BaseCollections {
 public:
  TForm_SongCollection(ThxComponent* AOwner, ThxLibraryResourceType ResourceType, int64_t CollectionID,
                       const std::string& DataPath);
};

class TForm_PresentationCollection : public TForm_BaseCollections {
 public:
  TForm_PresentationCollection(ThxComponent* AOwner, ThxLibraryResourceType ResourceType,
                               int64_t CollectionID, const std::string& DataPath);
};

class TForm_MediaCollection : public TForm_BaseCollections {
 public:
  TForm_MediaCollection(ThxComponent* AOwner, ThxLibraryResourceType ResourceType, int64_t CollectionID,
                        const std::string& DataPath);
  // "(1,5)", or empty for every type.
  const std::u16string& MediaTypes() const { return FMediaTypes; }
  std::vector<ThxCollectionMenuItem> MediaTypeMenu() const;
  void MediaTypeClick(int32_t Tag);
  // What the drop-down shows.
  std::u16string MediaTypesText() const;

  ThxLabel* Label_MediaTypes = nullptr;
  ThxButton* DropDown_MediaTypes = nullptr;

 protected:
  bool AcceptCondition(const ThxStoredCondition& Condition) override;
  void SaveExtraConditions(ThxSQLDB& DB, int64_t DetailID) override;
  void MatchEnabledChanged(bool Enabled) override;

 private:
  void UpdateDropDown();
  std::u16string FMediaTypes;
};

class TForm_ScriptureCollection : public TForm_BaseCollections {
 public:
  TForm_ScriptureCollection(ThxComponent* AOwner, ThxLibraryResourceType ResourceType, int64_t CollectionID,
                            const std::string& DataPath);
  // The chosen translations, one line each: abbreviation, name, index.
  const std::vector<std::u16string>& Translations() const { return FTranslations; }
  // Builds the sorted Bible list and the menu, as opening the drop-down does.
  std::vector<ThxCollectionMenuItem> TranslationMenu();
  // A click on the menu item with Tag (-1 "All", else the position in the
  // sorted Bible list).
  void TranslationClick(int32_t Tag);
  std::u16string TranslationsText() const;

  ThxLabel* Label_Translations = nullptr;
  ThxButton* DropDown_Translations = nullptr;

 protected:
  bool AcceptCondition(const ThxStoredCondition& Condition) override;
  void SaveExtraConditions(ThxSQLDB& DB, int64_t DetailID) override;
  void MatchEnabledChanged(bool Enabled) override;

 private:
  void UpdateDropDown();
  std::vector<std::u16string> FSortedBibles;
  std::vector<std::u16string> FTranslations;
  std::vector<ThxCollectionMenuItem> FMenu;
};

// A translation line: abbreviation and name quoted, then the index.
std::u16string TranslationLine(const std::u16string& Abbreviation, const std::u16string& Name, int Index);
// The abbreviation of a translation line (its first field).
std::u16string TranslationLineAbbreviation(const std::u16string& Line);

// The show functions: the dialog of the library, run modally and freed.
TModalResult EditScriptureCollection(ThxComponent* Owner, const std::string& DataPath,
                                     ThxLibraryResourceType ResourceType, int64_t CollectionID);
TModalResult EditSongCollection(ThxComponent* Owner, const std::string& DataPath,
                                ThxLibraryResourceType ResourceType, int64_t CollectionID);
TModalResult EditMediaCollection(ThxComponent* Owner, const std::string& DataPath,
                                 ThxLibraryResourceType ResourceType, int64_t CollectionID);
TModalResult EditPresentationCollection(ThxComponent* Owner, const std::string& DataPath,
                                        ThxLibraryResourceType ResourceType, int64_t CollectionID);
// The dialog of the resource type's library (themes: the presentation
// dialog); mrNone for a type without collections.
TModalResult EditCollection(ThxComponent* Owner, const std::string& DataPath,
                            ThxLibraryResourceType ResourceType, int64_t CollectionID);
// The dialog of the resource type, made but not shown (null for a type
// without collections): what EditCollection runs.
std::unique_ptr<TForm_BaseCollections> CreateCollectionDialog(ThxComponent* Owner,
                                                              const std::string& DataPath,
                                                              ThxLibraryResourceType ResourceType,
                                                              int64_t CollectionID);

}  // namespace zv
