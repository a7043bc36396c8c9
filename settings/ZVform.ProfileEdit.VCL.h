// The dialog that adds or edits one data profile: its name, where its data
// and resources live (a new folder, or one that already holds an instance
// of the current or the older layout) with the options set inside it, and
// the sort order its library asks for. OK checks every field (the name as
// the profile list checks it, the location for its type) and stores the
// profile through the profiles manager; a failed check shows its warning,
// keeps the dialog open and focuses the field to correct.
//
// Callers set Adding, ProfileName, Location, OptionsName and LocaleName in
// this order, show the dialog and read them back after OK. Names are
// compared without letter case. The "Where" edit shows the location without
// its trailing delimiter. Browse uses the folder picker (ThxFolderDialog)
// and asks again while the folder picked does not fit the type. Main thread
// only.
#pragma once

#include <functional>
#include <string>

#include "ZV.FileMgr.h"
#include "ZVform.BaseTitleButtons.VCL.h"

namespace zv {

class ThxButton;
class ThxCheckBox;
class ThxComboBox;
class ThxEdit;
class ThxLabel;
class ThxPanel;
class ThxSpeedButton;
class ThxTabBar;
class ThxTabPanel;
class TFrame_LocaleSelection;

inline constexpr char16_t sProfileNeedsExistingData[] = u"Please select a folder that already contains your data and resources.";
inline constexpr char16_t sProfileFolderHasData[] =
    u"This folder already contains a profile by that name.  Either change the profile name, select a new "
    u"location, or change the type to existing.";

class TForm_ProfileEdit : public TForm_BaseTitleButtons {
 public:
  enum TPage : int { pgGeneral, pgAdvanced, pgSortOrder };
  enum TType : int { ptNew, ptExisting };

  // The profiles of FileMgr (the global file manager when null).
  explicit TForm_ProfileEdit(ThxComponent* AOwner, TzvFileMgr* FileMgr = nullptr);

  bool Adding() const { return FAdding; }
  void SetAdding(bool Value);
  std::string ProfileName() const;
  void SetProfileName(const std::string& Value);
  const std::string& OrgProfileName() const { return FOrgProfileName; }
  // With a trailing delimiter.
  const std::string& Location() const { return FLocation; }
  void SetLocation(const std::string& Value);
  std::string OptionsName() const;
  void SetOptionsName(const std::string& Value);
  std::u16string LocaleName() const;
  void SetLocaleName(const std::u16string& Value);
  bool StartUsing() const;
  TType Type() const;
  void SetType(TType Value);
  TPage ActivePage() const;
  void ShowPage(TPage Page);

  // The checks and the store of OK; true (and the modal result OK) when
  // the profile was stored.
  bool Button_OKClick();
  void ComboBox_TypeChange();
  void Edit_NameExit();
  void hxButton_BrowseClick();
  // The location fits the type ("" when it does, else the warning).
  std::u16string LocationProblem(const std::string& Folder) const;

  // Called with each edit dialog once it is up (tests and the probe
  // answer from there); null clears it.
  static void SetShownHook(std::function<void(TForm_ProfileEdit&)> Hook);

  // The pages' tabs, by page.
  ThxTabBar* TabBar_Pages;
  ThxButton* Tabs[3] = {};
  ThxTabPanel* PageControl_Main;
  ThxPanel* TabSheet_General;
  ThxPanel* TabSheet_Advanced;
  ThxPanel* TabSheet_SortOrder;
  ThxEdit* Edit_Name;
  ThxComboBox* ComboBox_Type;
  ThxEdit* Edit_Where;
  ThxButton* hxButton_Browse;
  ThxPanel* Panel_Splitter;
  ThxComboBox* ComboBox_Options;
  TFrame_LocaleSelection* Frame_LocaleSelection;
  ThxButton* Button_OK;
  ThxButton* Button_Cancel;
  ThxCheckBox* CheckBox_StartUsing;

 private:
  void ApplyType();
  void ShowLocation();
  void FillOptions();
  std::string NameOrDefault() const;
  std::string SharedLocation() const;
  bool HasInstance(const std::string& Folder) const;

  TzvFileMgr* FFileMgr;
  TzvProfilesMgr FProfileMgr;
  std::string FOrgProfileName;
  bool FInited = false;
  bool FAdding = false;
  std::string FLocation;
  std::string FSavExistingLocation, FSavNewLocation;
  bool FShownOnce = false;
};

}  // namespace zv
