// The profile manager: the list of the data profiles with the active one
// marked, the selected profile's name, data location and options set, and
// the buttons that add, edit, delete and switch profiles. Adding and editing
// go through the profile edit dialog; a name is also edited in place in the
// list. Switching takes effect only when the manager closes: the file
// manager then loads the profile the list marks active, and only when that
// differs from the loaded one or the loaded profile's data changed.
//
// The main window opens it from its profiles action (Execute) and refills
// its profiles menu afterwards. Modal, one use, main thread only.
#pragma once

#include <functional>
#include <string>

#include "ZV.FileMgr.h"
#include "ZVform.BaseTitleButtons.VCL.h"

namespace zv {

class ThxButton;
class ThxLabel;
class ThxPanel;
class ThxProfileSelector;
class ThxSpeedButton;
class TForm_ProfileEdit;

inline constexpr char16_t sProfileFolderNotCreated[] =
    u"This folder has not been created yet. Once you switch to this profile, Zevarinthal will create the needed "
    u"folders and files for this profile to work.";

class TForm_ProfileMgr : public TForm_BaseTitleButtons {
 public:
  // The profiles of FileMgr (the global file manager when null).
  explicit TForm_ProfileMgr(ThxComponent* AOwner, TzvFileMgr* FileMgr = nullptr);
  ~TForm_ProfileMgr() override;

  // Shows the manager modally, then closes it as Close does.
  TModalResult Execute();
  // Loads the list's active profile when it changed (or its data did);
  // the load's result, -1 when nothing was loaded.
  int FormClose();

  void ProfileSelectorSelChange();
  // The edit dialog round trip for the selected profile, or a new one.
  void EditProfile(bool Adding);
  void Button_SwitchToClick();
  void Label_LocationClick();
  void SpeedButton_DeleteProfileClick();

  bool Changed() const { return FChanged; }
  const std::string& ProfileLocaleName() const { return FProfileLocaleName; }
  // The full location of the selected profile (the location label's hint).
  const std::string& LocationHint() const { return FLocationHint; }

  // Opens a folder in the desktop's file manager (tests and the probe
  // record instead); null goes back to the desktop's.
  static void SetOpenFolder(std::function<void(const std::string& Folder)> Open);

  ThxProfileSelector* ProfileSelector;
  ThxSpeedButton* SpeedButton_AddProfile;
  ThxSpeedButton* SpeedButton_DeleteProfile;
  ThxLabel* Label_Name;
  ThxLabel* Label_Location;
  ThxLabel* Label_OptionName;
  ThxButton* Button_SwitchTo;
  ThxButton* Button_Edit;
  ThxButton* Button_AddProfile;
  ThxButton* Button_Close;

 private:
  TzvFileMgr& Files() const;
  std::string LocaleOf(const TzvProfileRec& Rec) const;

  TzvFileMgr* FFileMgr;
  bool FChanged = false;
  std::string FProfileLocaleName;
  std::string FLocationHint;
};

}  // namespace zv
