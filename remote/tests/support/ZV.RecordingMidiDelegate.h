// A remote delegate for MIDI tests and the probe: records every command a
// control gives it, as text ("NextBuild", "LogoChange(false)",
// "GotoSlideNo(0)"), together with whether it ran on the main thread, and
// holds the clients and the schedule row table a test gives it.
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "ZV.RemoteServerTypes.h"

namespace zv::test {

// Has no lock of its own, so a test must not let two threads use it at once. Commands are only
// written down: they change neither the status nor the clients.
class ThxRecordingMidiDelegate final : public IhxRemoteDelegate {
 public:
  std::vector<std::string> Calls;
  // Counts the recorded commands that arrived on another thread; they still go into Calls. A test
  // that expects commands to be handed to the main thread checks for 0.
  int OffMainThreadCalls = 0;
  // Called after each recorded call (the bench's clock).
  std::function<void(const std::string&)> OnCall;

  // Empties Calls for the next step of a test but leaves OffMainThreadCalls as it is.
  std::vector<std::string> TakeCalls() { return std::exchange(Calls, {}); }
  // This is the live list, not a copy, so it changes with AddClient and RemClient.
  const ThxRemoteClientList& Clients() const { return FClients; }

  bool Active() override { return true; }
  void SetActive(bool) override {}
  bool LivePreview() override { return false; }
  void SetLivePreview(bool) override {}
  // Null until a test sets a table. The live table below is null throughout, and setting it has no
  // effect.
  std::shared_ptr<IhxRSRowItemsWrapper> ScheduleRowIDs() override { return FSchedule; }
  void SetScheduleRowIDs(std::shared_ptr<IhxRSRowItemsWrapper> Value) override { FSchedule = std::move(Value); }
  std::shared_ptr<IhxRSRowItemsWrapper> LiveRowIDs() override { return nullptr; }
  void SetLiveRowIDs(std::shared_ptr<IhxRSRowItemsWrapper>) override {}
  bool LogoScreen() override { return FStatus.LogoScreen; }
  // Changes the stored flag without telling the clients; they hear of it only through
  // StatusChanged, which replaces all of FStatus, this flag included.
  void SetLogoScreen(bool Value) override { FStatus.LogoScreen = Value; }
  bool BlackScreen() override { return FStatus.BlackScreen; }
  void SetBlackScreen(bool Value) override { FStatus.BlackScreen = Value; }
  bool ClearScreen() override { return FStatus.ClearScreen; }
  void SetClearScreen(bool Value) override { FStatus.ClearScreen = Value; }
  // These three come from the last status given. SlideChanged is ignored here, so it does not move
  // them.
  ThxRSRecordType RecType() override { return FStatus.RecType; }
  int64_t PresRowID() override { return FStatus.PresRowID; }
  int64_t SlideRowID() override { return FStatus.SlideRowID; }
  std::shared_ptr<IhxRSImage> CurrentImage() override { return nullptr; }
  void SetCurrentImage(std::shared_ptr<IhxRSImage>) override {}
  void AddClient(std::shared_ptr<IhxRemoteClient> Client) override;
  void RemClient(const std::shared_ptr<IhxRemoteClient>& Client) override;
  // Gives out the list itself without locking, and the matching unlock does nothing.
  ThxRemoteClientList* LockClientList() override { return &FClients; }
  void UnLockClientList() override {}
  void Enqueue(TOmniMessage) override {}
  // Passed on at once on the caller's thread, not queued, so the clients have the new status when
  // this returns.
  void EnqueueStatus(const ThxRSStatus& Status) override { StatusChanged(Status); }
  void EnqueueJSON(std::unique_ptr<ThxJSONObject>) override {}
  // Hands the status to every client, as the real delegate does.
  void StatusChanged(const ThxRSStatus& Status) override;
  // Records the wish only: after LogoChange(true), LogoScreen still gives the old value until a
  // status or SetLogoScreen changes it.
  void LogoChange(bool Value) override { Record(Value ? "LogoChange(true)" : "LogoChange(false)"); }
  void BlackChange(bool Value) override { Record(Value ? "BlackChange(true)" : "BlackChange(false)"); }
  void ClearChange(bool Value) override { Record(Value ? "ClearChange(true)" : "ClearChange(false)"); }
  void PrevSchedule() override { Record("PrevSchedule"); }
  void NextSchedule() override { Record("NextSchedule"); }
  void PrevBuild() override { Record("PrevBuild"); }
  void NextBuild() override { Record("NextBuild"); }
  void GotoStartOfPres() override { Record("GotoStartOfPres"); }
  void GotoStartOfSlide() override { Record("GotoStartOfSlide"); }
  void PlayPauseToggle() override { Record("PlayPauseToggle"); }
  void Play() override { Record("Play"); }
  void Pause() override { Record("Pause"); }
  // The number is written as received, with no range check or shift, so a test sees exactly what
  // the control sent.
  void GotoScheduleNo(int32_t Value) override { Record("GotoScheduleNo(" + std::to_string(Value) + ")"); }
  void GotoSlideNo(int32_t Value) override { Record("GotoSlideNo(" + std::to_string(Value) + ")"); }
  // Requests and updates from here on leave no trace in Calls, which therefore holds commands
  // alone.
  void GetSlideInfo(const ThxRSSlideInfo&) override {}
  void GetSlideImage(const ThxRSSlideInfo&) override {}
  void SlideChanged(ThxRSRecordType, int64_t, int64_t) override {}
  void UpdateDataRowIDs(std::unique_ptr<ThxRSClientRowItems>, bool) override {}
  void UpdateSlideImage(ThxRSRecordType, int64_t, int64_t, int, int, const ThxBitmap&) override {}
  void UpdateSlideInfo(const ThxRSSlideInfo&) override {}
  void SlideInfoError(const ThxRSSlideInfo&) override {}
  void TakeCurrentImageStream(std::unique_ptr<ThxMemoryStream>) override {}

 private:
  void Record(const std::string& Call);
  ThxRSStatus FStatus;
  std::shared_ptr<IhxRSRowItemsWrapper> FSchedule;
  ThxRemoteClientList FClients;
};

}  // namespace zv::test
