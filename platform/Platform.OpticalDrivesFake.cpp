#include "Platform.OpticalDrivesFake.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace zv::platform {

ThxFakeOpticalDriveList::ThxFakeOpticalDriveList() : own_(notices_.Subscribe(true)) {}

ThxOpticalDrive* ThxFakeOpticalDriveList::Find(const std::string& device_node) {
  for (auto& drive : drives_)
    if (drive.DeviceNode == device_node) return &drive;
  return nullptr;
}

void ThxFakeOpticalDriveList::AddDrive(const std::string& device_node, const std::string& name) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (Find(device_node)) return;
    ThxOpticalDrive drive;
    drive.DeviceNode = device_node;
    drive.Name = name;
    drives_.push_back(drive);
    std::sort(drives_.begin(), drives_.end(),
              [](const ThxOpticalDrive& a, const ThxOpticalDrive& b) { return a.DeviceNode < b.DeviceNode; });
  }
  notices_.NotifyAll();
}

void ThxFakeOpticalDriveList::RemoveDrive(const std::string& device_node) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    std::erase_if(drives_, [&](const ThxOpticalDrive& d) { return d.DeviceNode == device_node; });
  }
  notices_.NotifyAll();
}

void ThxFakeOpticalDriveList::InsertDisc(const std::string& device_node, const std::string& label,
                                         const std::string& mount_path) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    ThxOpticalDrive* drive = Find(device_node);
    if (!drive) return;
    drive->DiscPresent = true;
    drive->DiscLabel = label;
    drive->MountPath = mount_path;
  }
  notices_.NotifyAll();
}

void ThxFakeOpticalDriveList::EjectDisc(const std::string& device_node) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    ThxOpticalDrive* drive = Find(device_node);
    if (!drive) return;
    drive->DiscPresent = false;
    drive->DiscLabel.clear();
    drive->MountPath.clear();
  }
  notices_.NotifyAll();
}

void ThxFakeOpticalDriveList::MountDisc(const std::string& device_node, const std::string& mount_path) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    ThxOpticalDrive* drive = Find(device_node);
    if (!drive || !drive->DiscPresent) return;
    drive->MountPath = mount_path;
  }
  notices_.NotifyAll();
}

void ThxFakeOpticalDriveList::SetFailing(bool failing) {
  std::lock_guard<std::mutex> guard(lock_);
  failing_ = failing;
}

std::vector<ThxOpticalDrive> ThxFakeOpticalDriveList::Drives() {
  std::lock_guard<std::mutex> guard(lock_);
  if (failing_) throw std::runtime_error("the optical drive list cannot be read");
  return drives_;
}

namespace {

std::string TextOf(const nlohmann::json& drive, const char* key, const std::string& file_name) {
  const auto found = drive.find(key);
  if (found == drive.end()) return "";
  if (!found->is_string()) throw std::runtime_error(file_name + ": a drive's \"" + key + "\" is not a text");
  return found->get<std::string>();
}

}  // namespace

std::shared_ptr<IhxOpticalDriveList> CreateOpticalDriveListFromFile(const std::string& file_name) {
  std::ifstream file(file_name);
  if (!file) throw std::runtime_error("cannot read the drive list " + file_name);
  nlohmann::json all;
  try {
    all = nlohmann::json::parse(file);
  } catch (const nlohmann::json::exception& e) {
    throw std::runtime_error(file_name + ": " + e.what());
  }
  const auto drives = all.is_object() ? all.find("drives") : all.end();
  if (drives == all.end() || !drives->is_array())
    throw std::runtime_error(file_name + ": no \"drives\" list");
  auto list = std::make_shared<ThxFakeOpticalDriveList>();
  for (const nlohmann::json& drive : *drives) {
    if (!drive.is_object()) throw std::runtime_error(file_name + ": a drive is not an object");
    const std::string node = TextOf(drive, "node", file_name);
    if (node.empty()) throw std::runtime_error(file_name + ": a drive has no \"node\"");
    list->AddDrive(node, TextOf(drive, "name", file_name));
    if (drive.contains("label") || drive.contains("mount"))
      list->InsertDisc(node, TextOf(drive, "label", file_name), TextOf(drive, "mount", file_name));
  }
  list->TakeChanges();  // the list as it starts: nothing has changed yet
  return list;
}

}  // namespace zv::platform
