// The drive list of a file (ZV_TEST_OPTICAL_DRIVES): read at start, and
// again each time the file is written or another is put in its place,
// which is how a computer without a drive is given drives and discs that
// come and go. The file's folder is watched through inotify on a thread of
// the list's own, joined when the list goes.
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <thread>

#include "Platform.OpticalDrives.h"

namespace zv::platform {
namespace {

std::string TextOf(const nlohmann::json& drive, const char* key, const std::string& file_name) {
  const auto found = drive.find(key);
  if (found == drive.end()) return "";
  if (!found->is_string()) throw std::runtime_error(file_name + ": a drive's \"" + key + "\" is not a text");
  return found->get<std::string>();
}

// The file's drives in node order (a node given twice counts once); raises
// naming the file and the fault.
std::vector<ThxOpticalDrive> ReadDrives(const std::string& file_name) {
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
  std::vector<ThxOpticalDrive> out;
  for (const nlohmann::json& entry : *drives) {
    if (!entry.is_object()) throw std::runtime_error(file_name + ": a drive is not an object");
    ThxOpticalDrive drive;
    drive.DeviceNode = TextOf(entry, "node", file_name);
    if (drive.DeviceNode.empty()) throw std::runtime_error(file_name + ": a drive has no \"node\"");
    drive.Name = TextOf(entry, "name", file_name);
    drive.DiscPresent = entry.contains("label") || entry.contains("mount");
    drive.DiscLabel = TextOf(entry, "label", file_name);
    drive.MountPath = TextOf(entry, "mount", file_name);
    const bool known = std::any_of(out.begin(), out.end(),
                                   [&](const ThxOpticalDrive& d) { return d.DeviceNode == drive.DeviceNode; });
    if (!known) out.push_back(std::move(drive));
  }
  std::sort(out.begin(), out.end(),
            [](const ThxOpticalDrive& a, const ThxOpticalDrive& b) { return a.DeviceNode < b.DeviceNode; });
  return out;
}

class FileOpticalDriveList : public IhxOpticalDriveList {
 public:
  explicit FileOpticalDriveList(const std::string& file_name)
      : file_(file_name), drives_(ReadDrives(file_name)), stop_(true, false) {
    const std::filesystem::path path(file_name);
    name_ = path.filename().string();
    const std::string folder = path.has_parent_path() ? path.parent_path().string() : ".";
    inotify_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (inotify_ >= 0 &&
        inotify_add_watch(inotify_, folder.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE) < 0) {
      close(inotify_);
      inotify_ = -1;
    }
    own_ = notices_.Subscribe(inotify_ >= 0);
    if (inotify_ >= 0) watcher_ = std::thread([this] { Watch(); });
  }
  ~FileOpticalDriveList() override {
    stop_.Set();
    if (watcher_.joinable()) watcher_.join();
    if (inotify_ >= 0) close(inotify_);
  }

  std::vector<ThxOpticalDrive> Drives() override {
    std::lock_guard<std::mutex> guard(lock_);
    if (!fault_.empty()) throw std::runtime_error(fault_);
    return drives_;
  }
  int ChangeFd() override { return own_->Fd(); }
  bool TakeChanges() override { return own_->TakeChanges(); }
  std::shared_ptr<ThxOpticalDriveSubscription> Subscribe() override { return notices_.Subscribe(inotify_ >= 0); }

 private:
  // Every writing of the file is a notice, as every change of the mount
  // table is one for the system's list; a file that no longer reads makes
  // the list raise its reason until it reads again.
  void Watch() {
    for (;;) {
      pollfd fds[2] = {{stop_.Fd(), POLLIN, 0}, {inotify_, POLLIN, 0}};
      if (poll(fds, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (fds[0].revents) return;
      if (!(fds[1].revents & POLLIN) || !FileTouched()) continue;
      std::vector<ThxOpticalDrive> drives;
      std::string fault;
      try {
        drives = ReadDrives(file_);
      } catch (const std::exception& e) {
        fault = e.what();
      }
      {
        std::lock_guard<std::mutex> guard(lock_);
        fault_ = fault;
        if (fault.empty()) drives_ = std::move(drives);
      }
      notices_.NotifyAll();
    }
  }

  // Drains the watch; true when one of its events named the file (or
  // events were lost).
  bool FileTouched() {
    alignas(inotify_event) char buffer[sizeof(inotify_event) + NAME_MAX + 1];
    bool touched = false;
    for (;;) {
      const ssize_t got = read(inotify_, buffer, sizeof buffer);
      if (got <= 0) return touched;
      for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        touched = touched || (event->mask & IN_Q_OVERFLOW) || (event->len && name_ == event->name);
        at += ssize_t(sizeof(inotify_event) + event->len);
      }
    }
  }

  const std::string file_;
  std::string name_;
  std::mutex lock_;
  std::vector<ThxOpticalDrive> drives_;
  std::string fault_;
  int inotify_ = -1;
  Event stop_;
  ThxOpticalDriveNotices notices_;
  std::shared_ptr<ThxOpticalDriveSubscription> own_;
  std::thread watcher_;
};

}  // namespace

std::shared_ptr<IhxOpticalDriveList> CreateOpticalDriveListFromFile(const std::string& file_name) {
  return std::make_shared<FileOpticalDriveList>(file_name);
}

}  // namespace zv::platform
