/*
 * Stores what it is told, such as statuses, row tables and image sizes, for a test to read later.
 * Two locks divide the work: FClientLock covers the client list and Lock the records, so a status
 * can still be recorded while someone holds the client list.
 */
#include "ZV.RecordingRemoteDelegate.h"

#include <algorithm>

#include "HX.Streams.h"

namespace zv::test {

ThxRecordingRemoteDelegate::ThxRecordingRemoteDelegate()
    : FSchedule(ThxInterfaceObjectWrapper<ThxRSClientRowItems>::Wrap()),
      FLive(ThxInterfaceObjectWrapper<ThxRSClientRowItems>::Wrap()),
      FImage(std::make_shared<ThxRSImage>()) {}

void ThxRecordingRemoteDelegate::AddClient(std::shared_ptr<IhxRemoteClient> Client) {
  std::lock_guard<std::mutex> guard(FClientLock);
  FClients.push_back(std::move(Client));
}

void ThxRecordingRemoteDelegate::RemClient(const std::shared_ptr<IhxRemoteClient>& Client) {
  std::lock_guard<std::mutex> guard(FClientLock);
  std::erase(FClients, Client);
}

ThxRemoteClientList* ThxRecordingRemoteDelegate::LockClientList() {
  // Returns with the lock held. The caller must call UnLockClientList on the same thread and not
  // use the pointer afterwards.
  FClientLock.lock();
  return &FClients;
}

void ThxRecordingRemoteDelegate::UnLockClientList() { FClientLock.unlock(); }

void ThxRecordingRemoteDelegate::StatusChanged(const ThxRSStatus& Status) {
  std::lock_guard<std::mutex> guard(Lock);
  // Only recorded: the clients are not told, and FStatus stays as it was.
  Statuses.push_back(Status);
}

void ThxRecordingRemoteDelegate::SlideChanged(ThxRSRecordType ARecType, int64_t APresRowID, int64_t ASlideRowID) {
  std::lock_guard<std::mutex> guard(Lock);
  FStatus.RecType = ARecType;
  FStatus.PresRowID = APresRowID;
  FStatus.SlideRowID = ASlideRowID;
}

void ThxRecordingRemoteDelegate::UpdateDataRowIDs(std::unique_ptr<ThxRSClientRowItems> NewRowIDs, bool Live) {
  std::lock_guard<std::mutex> guard(Lock);
  ++UpdateDataRowIDsCalls;
  (Live ? LiveTables : ScheduleTables).push_back(std::move(NewRowIDs));
}

void ThxRecordingRemoteDelegate::UpdateSlideImage(ThxRSRecordType ARecType, int64_t APresRowID, int64_t ASlideRowID,
                                                  int Width, int Height, const ThxBitmap&) {
  std::lock_guard<std::mutex> guard(Lock);
  // Keeps the ids and the size; the picture itself is not stored.
  SlideImages.push_back({ARecType, APresRowID, ASlideRowID, Width, Height});
}

void ThxRecordingRemoteDelegate::TakeCurrentImageStream(std::unique_ptr<ThxMemoryStream> Stream) {
  SetCurrentImage(std::make_shared<ThxRSImage>(std::move(Stream)));
}

}  // namespace zv::test
