/*
 * Turns kernel folder events, or differences between repeated scans, into one event per watch.
 * Open checks the folder and hands a State to the shared Notifier, whose thread either reads
 * inotify records and passes them to Dispatch or compares fingerprints in PollFolders. One mutex
 * guards the watch lists and the descriptor map against callers and the thread. The Notifier holds
 * plain State pointers while each State keeps the Notifier alive, so a watch must leave the lists
 * before its State is freed.
 */
#include "Platform.FolderChanges.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "Platform.Ticks.h"

namespace zv::platform {
namespace {

constexpr uint32_t kContentEvents =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB;
constexpr uint32_t kPollIntervalMs = 1000;

// The name, size, write and creation bits all widen to the same content events, so a watch asking
// for kChangeSize alone is also woken by a rename. A filter of 0 gives mask 0.
uint32_t InotifyMaskOf(uint32_t filter) {
  uint32_t mask = 0;
  if (filter & (kChangeFileName | kChangeDirName | kChangeSize | kChangeLastWrite | kChangeCreation))
    mask |= kContentEvents;
  if (filter & kChangeAttributes) mask |= IN_ATTRIB;
  if (filter & kChangeLastAccess) mask |= IN_ACCESS;
  return mask;
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The sub-folders of a folder (no symbolic links).
std::vector<std::string> SubFolders(const std::string& folder) {
  std::vector<std::string> result;
  DIR* d = ::opendir(folder.c_str());
  if (!d) return result;
  while (dirent* e = ::readdir(d)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    const std::string path = folder + "/" + e->d_name;
    struct stat st;
    // lstat describes a link itself, so a linked folder is left out and a link to a parent cannot
    // send the walk round in circles.
    if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) result.push_back(path);
  }
  ::closedir(d);
  return result;
}

// Folds the bytes into the running h, so their order counts and successive calls chain into one
// value.
void HashBytes(uint64_t& h, const void* data, size_t n) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
}

// What polling compares: names, sizes, modes and times of the entries.
void Fingerprint(const std::string& folder, bool subtree, uint64_t& h) {
  DIR* d = ::opendir(folder.c_str());
  if (!d) return;
  // The names are gathered and the folder closed before any descent, so the recursion holds one
  // folder open at a time.
  std::vector<std::string> names;
  while (dirent* e = ::readdir(d))
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.emplace_back(e->d_name);
  ::closedir(d);
  // readdir promises no order; unsorted, an unchanged folder could give another hash on the next
  // scan.
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    const std::string path = folder + "/" + name;
    struct stat st;
    // An entry deleted since the listing is skipped as if it had not been listed.
    if (::lstat(path.c_str(), &st) != 0) continue;
    HashBytes(h, name.data(), name.size() + 1);
    const int64_t values[] = {int64_t(st.st_size), int64_t(st.st_mode), int64_t(st.st_mtim.tv_sec),
                              int64_t(st.st_mtim.tv_nsec), int64_t(st.st_ctim.tv_sec), int64_t(st.st_ino)};
    HashBytes(h, values, sizeof values);
    if (subtree && S_ISDIR(st.st_mode)) Fingerprint(path, subtree, h);
  }
}

uint64_t FolderFingerprint(const std::string& folder, bool subtree) {
  uint64_t h = 14695981039346656037ull;
  Fingerprint(folder, subtree, h);
  return h;
}

class Notifier;

}  // namespace

struct FolderChangeWatch::State {
  std::shared_ptr<Notifier> notifier;
  std::string root;
  bool subtree = false;
  uint32_t want = 0;  // the inotify events this watch reports
  Event event{true, false};
  // Set on the notifier's thread and read by the watch's owner without the lock, hence atomic.
  std::atomic<bool> abandoned{false};
  bool polling = false;
  int root_wd = -1;
  // The descriptors this watch is listed under in the Notifier's map; RemoveWatches goes through
  // them to undo its share.
  std::set<int> wds;
  uint64_t fingerprint = 0;
};

namespace {

using State = FolderChangeWatch::State;

class Notifier {
 public:
  static std::shared_ptr<Notifier> Instance() {
    static std::mutex lock;
    // Weak, so the last watch to go also ends the thread; a later Open then starts a new Notifier.
    static std::weak_ptr<Notifier> instance;
    std::lock_guard<std::mutex> guard(lock);
    auto n = instance.lock();
    if (!n) {
      n = std::shared_ptr<Notifier>(new Notifier());
      instance = n;
    }
    return n;
  }

  ~Notifier() {
    // The flag goes up before the wake-up because Run tests it right after poll returns. The
    // descriptor is closed after the join, when the thread can no longer read it.
    stop_ = true;
    wake_.Set();
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) ::close(fd_);
  }

  // 0, or the error that kept the kernel watch from being added.
  int Add(State* s) {
    std::lock_guard<std::mutex> guard(lock_);
    all_.push_back(s);
    if (!s->polling) {
      if (fd_ < 0) {
        s->polling = true;
      } else if (int err = AddTree(s, s->root, true); err != 0) {
        // A failure deep in the tree leaves the watches added before it, so they are taken back
        // both before polling and before the error is returned.
        RemoveWatches(s);
        if (err != ENOSPC && err != ENOMEM) {
          all_.erase(std::find(all_.begin(), all_.end(), s));
          return err;
        }
        s->polling = true;  // the watch limit is reached: poll instead
      }
    }
    if (s->polling) {
      // This first scan is the baseline: what changed before it is not reported.
      s->fingerprint = FolderFingerprint(s->root, s->subtree);
      polled_.push_back(s);
      // The thread may be blocked without a time limit because nothing was polled until now;
      // waking it makes Run work out a new time-out.
      wake_.Set();
    }
    return 0;
  }

  void Remove(State* s) {
    // The thread uses State pointers only under this lock, so once Remove returns the caller may
    // free s.
    std::lock_guard<std::mutex> guard(lock_);
    RemoveWatches(s);
    all_.erase(std::remove(all_.begin(), all_.end(), s), all_.end());
    polled_.erase(std::remove(polled_.begin(), polled_.end(), s), polled_.end());
  }

 private:
  struct WatchDesc {
    std::string path;
    std::vector<State*> subs;
  };

  Notifier() {
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    thread_ = std::thread([this] { Run(); });
  }

  int AddTree(State* s, const std::string& folder, bool root) {
    // Watches on one folder share a descriptor; without IN_MASK_ADD a second one would replace the
    // first one's mask.
    uint32_t mask = s->want | IN_MASK_ADD | IN_ONLYDIR | IN_DELETE_SELF | IN_MOVE_SELF;
    // New sub-folders must be noticed even if the watch did not ask for such events; Dispatch
    // tests want before it sets the event.
    if (s->subtree) mask |= IN_CREATE | IN_MOVED_TO;
    const int wd = ::inotify_add_watch(fd_, folder.c_str(), mask);
    if (wd < 0) return errno;
    WatchDesc& desc = wds_[wd];
    // The kernel watch follows the folder when it is moved; the path of its
    // latest arrival is where the folders made in it later are found.
    desc.path = folder;
    if (std::find(desc.subs.begin(), desc.subs.end(), s) == desc.subs.end()) desc.subs.push_back(s);
    s->wds.insert(wd);
    if (root) s->root_wd = wd;
    // The folder is watched before it is listed, so a sub-folder made in between shows up in the
    // listing, as an event, or both.
    if (s->subtree)
      for (const std::string& sub : SubFolders(folder))
        if (int err = AddTree(s, sub, false); err == ENOSPC || err == ENOMEM) return err;
    return 0;
  }

  void RemoveWatches(State* s) {
    for (int wd : s->wds) {
      auto it = wds_.find(wd);
      if (it == wds_.end()) continue;
      auto& subs = it->second.subs;
      subs.erase(std::remove(subs.begin(), subs.end(), s), subs.end());
      // The kernel watch stays while another State uses it. The IN_IGNORED that follows a removal
      // finds no entry in wds_ and is dropped by Dispatch.
      if (subs.empty()) {
        ::inotify_rm_watch(fd_, wd);
        wds_.erase(it);
      }
    }
    s->wds.clear();
    s->root_wd = -1;
  }

  void Run() {
    uint64_t next_poll = MonotonicMs() + kPollIntervalMs;
    while (!stop_) {
      int timeout = -1;
      {
        std::lock_guard<std::mutex> guard(lock_);
        if (!polled_.empty()) {
          const uint64_t now = MonotonicMs();
          // With next_poll at 5000, a now of 4400 waits 600 ms and a now of 5200 waits 0.
          timeout = now >= next_poll ? 0 : int(next_poll - now);
        }
      }
      pollfd fds[2] = {{fd_, POLLIN, 0}, {wake_.Fd(), POLLIN, 0}};
      const nfds_t count = fd_ >= 0 ? 2 : 1;
      // Without an inotify descriptor only the wake-up entry is polled, and fds[0].revents keeps
      // its initial 0.
      pollfd* first = fd_ >= 0 ? &fds[0] : &fds[1];
      int r = ::poll(first, count, timeout);
      if (stop_) break;
      if (r < 0 && errno != EINTR) SleepMs(100);
      // wake_ is manual-reset: left set, it would make each following poll return at once.
      if (fds[1].revents & POLLIN) wake_.Reset();
      if (fd_ >= 0 && (fds[0].revents & POLLIN)) ReadEvents();
      if (MonotonicMs() >= next_poll) {
        PollFolders();
        // Counted from the end of the scan, so a slow scan is still followed by a full interval.
        next_poll = MonotonicMs() + kPollIntervalMs;
      }
    }
  }

  void ReadEvents() {
    alignas(inotify_event) char buffer[65536];
    for (;;) {
      const ssize_t n = ::read(fd_, buffer, sizeof buffer);
      // The descriptor is non-blocking, so an empty queue ends the loop here.
      if (n <= 0) return;
      std::lock_guard<std::mutex> guard(lock_);
      for (ssize_t pos = 0; pos < n;) {
        const auto* ev = reinterpret_cast<const inotify_event*>(buffer + pos);
        pos += ssize_t(sizeof(inotify_event) + ev->len);
        Dispatch(*ev);
      }
    }
  }

  // Runs with lock_ held by ReadEvents.
  void Dispatch(const inotify_event& ev) {
    if (ev.mask & IN_Q_OVERFLOW) {
      // Events were lost: everybody looks again, and sub-trees pick up
      // the folders made meanwhile.
      for (State* s : all_) {
        if (!s->polling && s->subtree && s->root_wd >= 0) AddTree(s, s->root, true);
        s->event.Set();
      }
      return;
    }
    auto it = wds_.find(ev.wd);
    if (it == wds_.end()) return;
    const std::string path = it->second.path;
    // Copied because AddTree below may change wds_ and the subscriber lists during the loop.
    const std::vector<State*> subs = it->second.subs;
    for (State* s : subs) {
      if (s->root_wd == ev.wd && (ev.mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED))) {
        s->abandoned = true;
        s->event.Set();
        continue;
      }
      if (s->subtree && (ev.mask & IN_ISDIR) && (ev.mask & (IN_CREATE | IN_MOVED_TO)) && ev.len > 0)
        AddTree(s, path + "/" + ev.name, false);
      // Reading a folder's listing is reported as an access of the folder
      // itself: that is no change of anything in it, and a watcher's own
      // rescans would wake it again and again.
      const uint32_t mask = ev.len == 0 ? ev.mask & ~uint32_t(IN_ACCESS) : ev.mask;
      // The kernel mask is the union of what all subscribers wanted, so each one is tested against
      // its own want.
      if (mask & s->want) s->event.Set();
    }
    // The kernel has dropped this watch, so its descriptor is taken out of the map and out of each
    // subscriber's set.
    if (ev.mask & IN_IGNORED) {
      auto again = wds_.find(ev.wd);
      if (again != wds_.end()) {
        for (State* s : again->second.subs) s->wds.erase(ev.wd);
        wds_.erase(again);
      }
    }
  }

  void PollFolders() {
    // Held through the scans, so Remove cannot let a State go while it is being compared.
    std::lock_guard<std::mutex> guard(lock_);
    for (State* s : polled_) {
      if (s->abandoned) continue;
      if (!IsDirectory(s->root)) {
        s->abandoned = true;
        s->event.Set();
        continue;
      }
      const uint64_t f = FolderFingerprint(s->root, s->subtree);
      if (f != s->fingerprint) {
        s->fingerprint = f;
        s->event.Set();
      }
    }
  }

  int fd_ = -1;
  Event wake_{true, false};
  std::atomic<bool> stop_{false};
  std::mutex lock_;
  std::map<int, WatchDesc> wds_;
  std::vector<State*> all_;
  std::vector<State*> polled_;
  std::thread thread_;
};

}  // namespace

bool IsNetworkFileSystem(const std::string& folder) {
  struct statfs fs;
  if (::statfs(folder.c_str(), &fs) != 0) return false;
  // The cast keeps values with the top bit set, such as 0xFF534D42, comparable where f_type is a
  // signed type.
  switch (static_cast<uint32_t>(fs.f_type)) {
    case 0x6969u:      // NFS
    case 0x517Bu:      // SMB
    case 0xFF534D42u:  // CIFS
    case 0xFE534D42u:  // SMB2
    case 0x65735546u:  // FUSE (sshfs and friends)
    case 0x01021997u:  // 9P
    case 0x73757245u:  // Coda
    case 0x5346414Fu:  // AFS
    case 0x00C36400u:  // Ceph
    case 0x564Cu:      // NCP
      return true;
    default:
      return false;
  }
}

FolderChangeWatch::FolderChangeWatch(std::shared_ptr<State> state) : state_(std::move(state)) {}

FolderChangeWatch::~FolderChangeWatch() { state_->notifier->Remove(state_.get()); }

bool FolderPollingAsked() {
  const char* v = std::getenv("ZV_FOLDERWATCH_POLL");
  return v && *v && std::strcmp(v, "0") != 0;
}

std::unique_ptr<FolderChangeWatch> FolderChangeWatch::Open(const std::string& folder, bool subtree, uint32_t filter,
                                                           std::string* error, bool poll) {
  // "/srv/songs//" becomes "/srv/songs", while "/" stays as it is.
  std::string root = folder;
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  if (!IsDirectory(root)) {
    if (error) *error = "not a folder: " + root;
    return nullptr;
  }
  auto state = std::make_shared<State>();
  state->notifier = Notifier::Instance();
  state->root = root;
  state->subtree = subtree;
  state->want = InotifyMaskOf(filter);
  state->polling = poll || IsNetworkFileSystem(root);
  // On an error Add has already taken the State off its lists, so it can be freed on return.
  if (int err = state->notifier->Add(state.get()); err != 0) {
    if (error) *error = root + ": " + std::strerror(err);
    return nullptr;
  }
  return std::unique_ptr<FolderChangeWatch>(new FolderChangeWatch(std::move(state)));
}

Event& FolderChangeWatch::ChangeEvent() { return state_->event; }
bool FolderChangeWatch::Abandoned() const { return state_->abandoned.load(); }
bool FolderChangeWatch::Polling() const { return state_->polling; }

}  // namespace zv::platform
