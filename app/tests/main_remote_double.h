// A remote delegate that acts as the program's does towards the main
// window, without a network: it becomes active when asked (unless told it
// cannot, as without a DNS-SD daemon), keeps the switches it is given,
// copies every slide picture it is handed into its queue, and writes one
// line per call the main window makes, so a test or probe sees what remote
// clients would be told. Any thread may call; each call takes the lock.
#pragma once

#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "HX.Bitmap.h"
#include "HX.Strings.h"
#include "ZV.RemoteServerTypes.h"

namespace zv::test {

// State changes go through two helpers. Locked only runs its action under FLock; Record also
// appends a line in the same hold of the lock, so the order of lines is the order in which the
// changes took effect. Overrides with an empty body leave no trace, and a test cannot conclude
// from TakeCalls that they were not called.
class TMainRemoteDouble final : public IhxRemoteDelegate {
 private:
  std::mutex FLock;
  // The mutex is not recursive, so an action must touch the fields directly and never call another
  // locking method of this class. The result is returned by value: a shared_ptr getter hands out
  // its own reference, which stays valid when the field is replaced later.
  template <typename F>
  auto Locked(F&& Action) {
    std::lock_guard<std::mutex> guard(FLock);
    return Action();
  }
  // The line is stored before the action runs, so it tells what was asked for even when the action
  // decides otherwise.
  template <typename F>
  void Record(const std::string& Line, F&& Action) {
    std::lock_guard<std::mutex> guard(FLock);
    FCalls.push_back(Line);
    Action();
  }

 public:
  // Width and Height are the numbers passed with the picture, kept apart from the size of the
  // bitmap in Copy.
  struct TImage {
    ThxRSRecordType RecType;
    int64_t PresRowID, SlideRowID;
    int Width, Height;
    std::unique_ptr<ThxBitmap> Copy;
  };

  // False: SetActive(true) does not take, as without the discovery daemon.
  bool CanActivate = true;

  // Hands over the lines and leaves the list empty, so a second call returns only what was
  // recorded in between.
  std::vector<std::string> TakeCalls() {
    std::lock_guard<std::mutex> guard(FLock);
    return std::exchange(FCalls, {});
  }
  size_t ImageCount() {
    std::lock_guard<std::mutex> guard(FLock);
    return FImages.size();
  }
  // Pictures are numbered from 0 in order of arrival; an index past the end throws
  // std::out_of_range.
  const TImage& Image(size_t Index) {
    std::lock_guard<std::mutex> guard(FLock);
    return FImages.at(Index);
  }

  bool Active() override { return Locked([&] { return FActive; }); }
  // The line holds the requested value and not the outcome. With CanActivate false,
  // SetActive(true) records "SetActive 1" while Active() goes on returning false.
  void SetActive(bool Value) override {
    Record("SetActive " + std::to_string(Value), [&] { FActive = Value && CanActivate; });
  }
  bool LivePreview() override { return Locked([&] { return FLivePreview; }); }
  // Unlike the other switches, this line carries no value; read LivePreview() to learn it.
  void SetLivePreview(bool Value) override { Record("SetLivePreview", [&] { FLivePreview = Value; }); }
  std::shared_ptr<IhxRSRowItemsWrapper> ScheduleRowIDs() override { return Locked([&] { return FSchedule; }); }
  // Replacing the row lists writes no line, here and for the live rows, so tests have to read them
  // back through the getters.
  void SetScheduleRowIDs(std::shared_ptr<IhxRSRowItemsWrapper> Value) override {
    Locked([&] { FSchedule = std::move(Value); });
  }
  std::shared_ptr<IhxRSRowItemsWrapper> LiveRowIDs() override { return Locked([&] { return FLive; }); }
  void SetLiveRowIDs(std::shared_ptr<IhxRSRowItemsWrapper> Value) override { Locked([&] { FLive = std::move(Value); }); }
  bool LogoScreen() override { return Locked([&] { return FLogo; }); }
  void SetLogoScreen(bool Value) override { Record("SetLogoScreen " + std::to_string(Value), [&] { FLogo = Value; }); }
  bool BlackScreen() override { return Locked([&] { return FBlack; }); }
  void SetBlackScreen(bool Value) override {
    Record("SetBlackScreen " + std::to_string(Value), [&] { FBlack = Value; });
  }
  bool ClearScreen() override { return Locked([&] { return FClear; }); }
  void SetClearScreen(bool Value) override {
    Record("SetClearScreen " + std::to_string(Value), [&] { FClear = Value; });
  }
  ThxRSRecordType RecType() override { return rsrtSchedule; }
  int64_t PresRowID() override { return 0; }
  int64_t SlideRowID() override { return 0; }
  std::shared_ptr<IhxRSImage> CurrentImage() override { return Locked([&] { return FImage; }); }
  void SetCurrentImage(std::shared_ptr<IhxRSImage> Value) override { Locked([&] { FImage = std::move(Value); }); }
  void AddClient(std::shared_ptr<IhxRemoteClient> Client) override {
    Locked([&] { FClients.push_back(std::move(Client)); });
  }
  void RemClient(const std::shared_ptr<IhxRemoteClient>& Client) override {
    Locked([&] { std::erase(FClients, Client); });
  }
  // The lock stays held after the return, and the pointer leads to the list itself, not to a copy.
  // The same thread must call UnLockClientList when finished, and must not lock a second time
  // before that.
  ThxRemoteClientList* LockClientList() override {
    FClientLock.lock();
    return &FClients;
  }
  void UnLockClientList() override { FClientLock.unlock(); }
  void Enqueue(TOmniMessage) override {}
  void EnqueueStatus(const ThxRSStatus&) override {}
  void EnqueueJSON(std::unique_ptr<ThxJSONObject>) override {}
  void StatusChanged(const ThxRSStatus&) override {}
  void LogoChange(bool) override {}
  void BlackChange(bool) override {}
  void ClearChange(bool) override {}
  void PrevSchedule() override {}
  void NextSchedule() override {}
  void PrevBuild() override {}
  void NextBuild() override {}
  void GotoStartOfPres() override {}
  void GotoStartOfSlide() override {}
  void PlayPauseToggle() override {}
  void Play() override {}
  void Pause() override {}
  void GotoScheduleNo(int32_t) override {}
  void GotoSlideNo(int32_t) override {}
  void GetSlideInfo(const ThxRSSlideInfo&) override {}
  void GetSlideImage(const ThxRSSlideInfo&) override {}
  void SlideChanged(ThxRSRecordType, int64_t, int64_t) override {}
  // Only the kind of update is recorded; the rows themselves are destroyed when the call returns.
  void UpdateDataRowIDs(std::unique_ptr<ThxRSClientRowItems>, bool Live) override {
    Record(std::string("UpdateDataRowIDs ") + (Live ? "live" : "schedule"), [] {});
  }
  void UpdateSlideImage(ThxRSRecordType ARecType, int64_t APresRowID, int64_t ASlideRowID, int Width, int Height,
                        const ThxBitmap& Bitmap) override {
    // The text is built before the lock is taken, which keeps the locked part short. A live slide
    // 7 of presentation 3 at 320 by 180 gives "UpdateSlideImage live 3 7 320x180"; a type other
    // than rsrtLive is written as schedule.
    std::ostringstream line;
    line << "UpdateSlideImage " << (ARecType == rsrtLive ? "live" : "schedule") << " " << APresRowID << " "
         << ASlideRowID << " " << Width << "x" << Height;
    Record(line.str(), [&] {
      // The caller's bitmap is only borrowed for the call, so a later look at the picture needs a
      // copy of its own. Line and picture are added under one lock, and neither can be seen
      // without the other.
      auto copy = std::make_unique<ThxBitmap>();
      copy->Assign(Bitmap);
      FImages.push_back({ARecType, APresRowID, ASlideRowID, Width, Height, std::move(copy)});
    });
  }
  void UpdateSlideInfo(const ThxRSSlideInfo& SlideInfo) override {
    std::ostringstream line;
    // std::hex comes after the row ids, so these stay decimal and only the colours are
    // hexadecimal, without a prefix: 255 prints as ff.
    line << "UpdateSlideInfo " << SlideInfo.PresRowID << " " << SlideInfo.SlideRowID << " title=\""
         << Utf16ToUtf8(SlideInfo.Title) << "\" content=\"" << Utf16ToUtf8(SlideInfo.Content) << "\" bk=" << std::hex
         << SlideInfo.LabelBKColor << " tx=" << SlideInfo.LabelTXColor;
    Record(line.str(), [] {});
  }
  void SlideInfoError(const ThxRSSlideInfo& SlideInfo) override {
    Record("SlideInfoError " + std::to_string(SlideInfo.PresRowID) + " " + std::to_string(SlideInfo.SlideRowID),
           [] {});
  }
  void TakeCurrentImageStream(std::unique_ptr<ThxMemoryStream>) override {}

 private:

  // Separate from FLock because it remains held between two calls; its holder can still use the
  // getters and setters, which take FLock.
  std::mutex FClientLock;
  std::vector<std::string> FCalls;
  // Grows for as long as the object lives; TakeCalls empties the lines but not the pictures.
  std::vector<TImage> FImages;
  // Live preview starts switched on, the other switches off.
  bool FActive = false, FLivePreview = true, FLogo = false, FBlack = false, FClear = false;
  std::shared_ptr<IhxRSRowItemsWrapper> FSchedule, FLive;
  std::shared_ptr<IhxRSImage> FImage;
  ThxRemoteClientList FClients;
};

}  // namespace zv::test
