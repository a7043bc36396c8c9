// A remote delegate for tests that records what the program hands it (row
// tables, slide images, status changes) and answers reads from what it was
// given, so a test can check what remote clients would be told.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "HX.Bitmap.h"
#include "ZV.RemoteServerTypes.h"

namespace zv::test {

// Answers from stored state instead of doing work: setters keep a value, getters give it back, and
// playback commands such as Play and NextBuild do nothing. The calls worth checking end up in the
// public lists, which a test reads directly.
class ThxRecordingRemoteDelegate final : public IhxRemoteDelegate {
 public:
  // Keeps the measurements passed with an image, not its pixels. No field refers to the bitmap, so
  // an entry can still be read after the bitmap is gone.
  struct SlideImageCall {
    ThxRSRecordType RecType;
    int64_t PresRowID;
    int64_t SlideRowID;
    int Width;
    int Height;
  };

  ThxRecordingRemoteDelegate();

  // What was handed over, in order.
  std::mutex Lock;
  // Hold Lock while reading these lists if another thread may still be reporting, since a growing
  // vector moves its elements. Test an entry for null before looking into it.
  std::vector<std::unique_ptr<ThxRSClientRowItems>> ScheduleTables;  // null entries: no schedule
  std::vector<std::unique_ptr<ThxRSClientRowItems>> LiveTables;
  std::vector<SlideImageCall> SlideImages;
  std::vector<ThxRSStatus> Statuses;
  int UpdateDataRowIDsCalls = 0;

  bool Active() override { return FActive; }
  void SetActive(bool Value) override { FActive = Value; }
  bool LivePreview() override { return FLivePreview; }
  void SetLivePreview(bool Value) override { FLivePreview = Value; }
  // Row tables and the current image are swapped as whole shared pointers. atomic_load gives the
  // reader a reference of its own, so a table it holds lives on after the setter replaces it.
  // Access to FSchedule, FLive and FImage must stay with the atomic functions, because a plain
  // read beside an atomic_store is a data race.
  std::shared_ptr<IhxRSRowItemsWrapper> ScheduleRowIDs() override { return std::atomic_load(&FSchedule); }
  void SetScheduleRowIDs(std::shared_ptr<IhxRSRowItemsWrapper> Value) override { std::atomic_store(&FSchedule, Value); }
  std::shared_ptr<IhxRSRowItemsWrapper> LiveRowIDs() override { return std::atomic_load(&FLive); }
  void SetLiveRowIDs(std::shared_ptr<IhxRSRowItemsWrapper> Value) override { std::atomic_store(&FLive, Value); }
  bool LogoScreen() override { return FStatus.LogoScreen; }
  void SetLogoScreen(bool Value) override { FStatus.LogoScreen = Value; }
  bool BlackScreen() override { return FStatus.BlackScreen; }
  void SetBlackScreen(bool Value) override { FStatus.BlackScreen = Value; }
  bool ClearScreen() override { return FStatus.ClearScreen; }
  void SetClearScreen(bool Value) override { FStatus.ClearScreen = Value; }
  ThxRSRecordType RecType() override { return FStatus.RecType; }
  int64_t PresRowID() override { return FStatus.PresRowID; }
  int64_t SlideRowID() override { return FStatus.SlideRowID; }
  std::shared_ptr<IhxRSImage> CurrentImage() override { return std::atomic_load(&FImage); }
  void SetCurrentImage(std::shared_ptr<IhxRSImage> Value) override { std::atomic_store(&FImage, Value); }
  void AddClient(std::shared_ptr<IhxRemoteClient> Client) override;
  void RemClient(const std::shared_ptr<IhxRemoteClient>& Client) override;
  // Gives out a pointer rather than a copy, so the caller must be done with the list before it
  // calls UnLockClientList.
  ThxRemoteClientList* LockClientList() override;
  void UnLockClientList() override;
  void Enqueue(TOmniMessage) override {}
  // Runs the handler at once on the calling thread, so a test needs no pump between the call and
  // its checks.
  void EnqueueStatus(const ThxRSStatus& Status) override { StatusChanged(Status); }
  void EnqueueJSON(std::unique_ptr<ThxJSONObject>) override {}
  void StatusChanged(const ThxRSStatus& Status) override;
  // These three set only the flag in FStatus and do not go through StatusChanged, so they add
  // nothing to Statuses.
  void LogoChange(bool Value) override { FStatus.LogoScreen = Value; }
  void BlackChange(bool Value) override { FStatus.BlackScreen = Value; }
  void ClearChange(bool Value) override { FStatus.ClearScreen = Value; }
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
  void SlideChanged(ThxRSRecordType ARecType, int64_t APresRowID, int64_t ASlideRowID) override;
  void UpdateDataRowIDs(std::unique_ptr<ThxRSClientRowItems> NewRowIDs, bool Live) override;
  void UpdateSlideImage(ThxRSRecordType ARecType, int64_t APresRowID, int64_t ASlideRowID, int Width, int Height,
                        const ThxBitmap& Bitmap) override;
  void UpdateSlideInfo(const ThxRSSlideInfo&) override {}
  void SlideInfoError(const ThxRSSlideInfo&) override {}
  void TakeCurrentImageStream(std::unique_ptr<ThxMemoryStream> Stream) override;

 private:
  bool FActive = false;
  bool FLivePreview = false;
  // Backs the three screen flags and also the record type and row ids, which have getters here but
  // no setters.
  ThxRSStatus FStatus;
  std::shared_ptr<IhxRSRowItemsWrapper> FSchedule;
  std::shared_ptr<IhxRSRowItemsWrapper> FLive;
  std::shared_ptr<IhxRSImage> FImage;
  std::mutex FClientLock;
  ThxRemoteClientList FClients;
};

}  // namespace zv::test
