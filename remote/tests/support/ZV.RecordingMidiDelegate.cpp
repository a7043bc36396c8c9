/*
 * Activates each client as it joins and gives it the latest status, then passes on later ones.
 */
#include "ZV.RecordingMidiDelegate.h"

#include <algorithm>

#include "Platform.MainThread.h"

namespace zv::test {

void ThxRecordingMidiDelegate::AddClient(std::shared_ptr<IhxRemoteClient> Client) {
  FClients.push_back(Client);
  Client->SetActive(true);
  Client->StatusChanged(FStatus);
}

void ThxRecordingMidiDelegate::RemClient(const std::shared_ptr<IhxRemoteClient>& Client) {
  std::erase(FClients, Client);
}

void ThxRecordingMidiDelegate::StatusChanged(const ThxRSStatus& Status) {
  FStatus = Status;
  // Loops over a copy, since a client may leave the list while handling the status.
  const auto clients = FClients;
  for (auto& client : clients) client->StatusChanged(Status);
}

void ThxRecordingMidiDelegate::Record(const std::string& Call) {
  if (!platform::IsMainThread()) ++OffMainThreadCalls;
  Calls.push_back(Call);
  if (OnCall) OnCall(Call);
}

}  // namespace zv::test
