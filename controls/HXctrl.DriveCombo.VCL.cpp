#include "HXctrl.DriveCombo.VCL.h"

#include <QAbstractItemView>
#include <QComboBox>

#include "HX.LogList.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"

namespace zv {

namespace {

// "/dev/sr0" -> "sr0".
std::u16string DeviceName(const std::u16string& DeviceNode) {
  const size_t slash = DeviceNode.rfind(u'/');
  return slash == std::u16string::npos ? DeviceNode : DeviceNode.substr(slash + 1);
}

}  // namespace

ThxDriveCombo::ThxDriveCombo(ThxComponent* AOwner) : TPTCustomImageCombo(AOwner) {
  SetImages(GetSysImageList(sisSmall));
  SetDropDownCount(8);
  FNotify = std::make_unique<ThxShellDriveNotify>([this] { DrivesChanged(); });
}

ThxDriveCombo::~ThxDriveCombo() {
  Destroying();
  FNotify.reset();
  Clear();
}

void ThxDriveCombo::CreateWnd() {
  TPTCustomImageCombo::CreateWnd();
  if (!InState(csLoading)) FillItems();
}

void ThxDriveCombo::DestroyWnd() {
  Clear();
  TPTCustomImageCombo::DestroyWnd();
}

void ThxDriveCombo::Loaded() {
  TPTCustomImageCombo::Loaded();
  FillItems();
}

void ThxDriveCombo::RefreshDriveCache() {
  if (InState(csDesigning)) return;
  try {
    RefreshDrivesFolder();
  } catch (const std::exception& e) {
    if (ThxLogList* log = GlobalLogList())
      log->AddList({u"Drive combo: the drive list could not be read", Utf8ToUtf16(e.what())});
  }
}

void ThxDriveCombo::FillItems() {
  if (!HandleAllocated()) return;
  SetItemIndex(-1);
  Clear();
  if (InState(csDesigning)) return;
  RefreshDriveCache();
  for (const std::u16string& root : GetOpticalDriveRoots()) {
    PItemIDList pidl = nullptr;
    if (PathToPIDL(root, pidl) != S_OK || !pidl) continue;
    std::u16string name;
    GetPIDLDisplayName(pidl, pnkInFolder, name);
    TPTImageComboItem* item = AddItem(name, GetSysIconIndex(pidl, SHGFI_SMALLICON), 0);
    item->Data = new ThxDriveComboData(pidl);
  }
  if (ItemIndex() < 0 && Count() > 0) SetItemIndex(0);
}

std::vector<std::u16string> ThxDriveCombo::ListedDevices() const {
  std::vector<std::u16string> devices;
  for (int i = 0; i < Count(); ++i) {
    const TPTImageComboItem* item = GetImageComboItem(i);
    const auto* data = item ? static_cast<ThxDriveComboData*>(item->Data) : nullptr;
    devices.push_back(data && data->ItemIdList() ? data->ItemIdList()->Path : u"");
  }
  return devices;
}

// Labels and icons follow at the next drawing; drives that came or went
// refill the list, keeping the selected drive when it is still there.
void ThxDriveCombo::DrivesChanged() {
  if (ListedDevices() != GetOpticalDriveRoots()) {
    const std::u16string selected = Drive();
    FillItems();
    if (!selected.empty()) SetDrive(selected);
  }
  ComboWidget()->update();
  if (ComboWidget()->view()) ComboWidget()->view()->viewport()->update();
}

PItemIDList ThxDriveCombo::SelectedIdList() const {
  const TPTImageComboItem* item = GetImageComboItem(ItemIndex());
  const auto* data = item ? static_cast<ThxDriveComboData*>(item->Data) : nullptr;
  return data ? data->ItemIdList() : nullptr;
}

std::u16string ThxDriveCombo::SelectedDrivePath() const {
  const PItemIDList pidl = SelectedIdList();
  if (!pidl) return u"";
  std::u16string path;
  PIDLToPath(pidl, path);
  return path;
}

std::u16string ThxDriveCombo::SelectedDriveName() {
  const PItemIDList pidl = SelectedIdList();
  if (!pidl) return u"";
  RefreshDriveCache();
  std::u16string name;
  GetPIDLDisplayName(pidl, pnkInFolder, name);
  return name;
}

std::u16string ThxDriveCombo::Drive() const {
  const PItemIDList pidl = SelectedIdList();
  return pidl ? DeviceName(pidl->Path) : u"";
}

void ThxDriveCombo::SetDrive(const std::u16string& Value) {
  const std::u16string wanted = FoldCase(DeviceName(Value));
  if (wanted.empty()) return;
  const std::vector<std::u16string> devices = ListedDevices();
  for (size_t i = 0; i < devices.size(); ++i)
    if (FoldCase(DeviceName(devices[i])) == wanted) {
      SetItemIndex(static_cast<int>(i));
      return;
    }
}

void ThxDriveCombo::DoDeleteItem(void* Data) {
  auto* item = static_cast<TPTImageComboItem*>(Data);
  auto* data = static_cast<ThxDriveComboData*>(item->Data);
  item->Data = nullptr;
  if (OnDeleteImageComboItemProc) OnDeleteImageComboItemProc(this, item);
  TPTCustomCombobox::DoDeleteItem(Data);
  delete data;
  delete item;
}

void ThxDriveCombo::DoGetItemData(TPTImageComboItem* Item) {
  TPTCustomImageCombo::DoGetItemData(Item);
  const auto* data = static_cast<ThxDriveComboData*>(Item->Data);
  if (!data) return;
  std::u16string name;
  GetPIDLDisplayName(data->ItemIdList(), pnkInFolder, name);
  if (name != Item->Caption()) {
    Item->SetCaption(name);
    Item->SetImageIndex(-1);
  }
  if (Item->ImageIndex() == -1) Item->SetImageIndex(GetSysIconIndex(data->ItemIdList(), SHGFI_SMALLICON));
}

}  // namespace zv
