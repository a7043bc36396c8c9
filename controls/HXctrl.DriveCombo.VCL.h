// The chooser of the drive a disc is played from: an image combo listing
// the computer's CD and DVD drives by their shell names and icons (the
// disc's label when a labelled disc is in, else the drive's model, with
// the device's name in brackets).
//
// On Linux: the drives are the optical drives of the platform's drive
// list; a drive's path is where its disc is mounted ("" when none); Drive
// names a drive by its device ("sr0"), as a drive letter did. The combo is
// told of changes by the shell's drive notice (udev underneath): names and
// icons are brought up to date when a row is drawn, and drives that came or
// went refill the list; painting never rescans, and a refresh that fails is
// logged instead of raising. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "UPTImageCombo.h"
#include "UPTShellUtils.h"

namespace zv {

// The data of a drive row: the drive's item identifier list, owned.
class ThxDriveComboData {
 public:
  explicit ThxDriveComboData(PItemIDList AItemIdList) : FItemIdList(AItemIdList) {}
  ~ThxDriveComboData() { FreePIDL(FItemIdList); }
  ThxDriveComboData(const ThxDriveComboData&) = delete;
  ThxDriveComboData& operator=(const ThxDriveComboData&) = delete;
  PItemIDList ItemIdList() const { return FItemIdList; }

 private:
  PItemIDList FItemIdList;
};

class ThxDriveCombo : public TPTCustomImageCombo {
 public:
  explicit ThxDriveCombo(ThxComponent* AOwner);
  ~ThxDriveCombo() override;

  void Loaded() override;

  bool Sorted() const { return FSorted; }
  void SetSorted(bool Value) { FSorted = Value; }
  std::u16string SelectedDriveName();
  std::u16string SelectedDrivePath() const;
  // The selected drive's device name ("sr0"); "" when nothing is selected.
  std::u16string Drive() const;
  // Selects the first drive of that device name (ignoring case; "/dev/sr0"
  // counts too); an unknown one changes nothing.
  void SetDrive(const std::u16string& Value);

  void FillItems();
  // Asks the shell to read the drive list again; a failure is logged.
  void RefreshDriveCache();

 protected:
  void CreateWnd() override;
  void DestroyWnd() override;
  void DoDeleteItem(void* Data) override;
  void DoGetItemData(TPTImageComboItem* Item) override;

 private:
  PItemIDList SelectedIdList() const;
  void DrivesChanged();
  std::vector<std::u16string> ListedDevices() const;

  bool FSorted = false;
  std::unique_ptr<ThxShellDriveNotify> FNotify;
};

}  // namespace zv
