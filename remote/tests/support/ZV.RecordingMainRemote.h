// A main window for remote-control tests and the probe: records every call
// the remote delegate makes on it, as text ("RemoteNextSlide",
// "RemoteGotoSlideRowID(0,1002,100)"), and answers slide requests from its
// fixture: a schedule of two items with slides, titles, texts and images
// coloured by row, handed back through the delegate as the program does.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ZV.RemoteServerTypes.h"
#include "mainIntf_Remote.h"

namespace zv {
class ThxBitmap;
}

namespace zv::test {

// The fixture schedule: item 100 with slides 1001, 1002, 1003 and item
// 200 with slides 2001, 2002; every row at revision 1, unless Bump raises
// the slides of item 100 to 2.
std::unique_ptr<ThxRSClientRowItems> RSFixtureSchedule(bool Bump = false);
// The live table: item 100 alone.
std::unique_ptr<ThxRSClientRowItems> RSFixtureLive();
// The picture of a row: 32 x 18, its colour made from the row ids.
std::unique_ptr<ThxBitmap> RSFixtureImage(int64_t PresRowID, int64_t SlideRowID);
std::u16string RSFixtureTitle(int64_t PresRowID, int64_t SlideRowID);

class ThxRecordingMainRemote final : public IhxMain_Remote {
 public:
  explicit ThxRecordingMainRemote(std::shared_ptr<IhxRemoteDelegate> Delegate = nullptr);
  void SetDelegate(std::shared_ptr<IhxRemoteDelegate> Delegate);
  // Answer slide requests at once (default) or leave them unanswered.
  void SetAnswer(bool Value);
  // Called with each call's text as it is recorded (the probe prints them).
  void SetOnCall(std::function<void(const std::string&)> Handler);

  std::vector<std::string> Calls();
  size_t CallCount(const std::string& Prefix);
  void ClearCalls();
  // Waits (running Pump) until a call starting with Prefix was made.
  bool WaitForCall(const std::string& Prefix, int TimeoutMs, const std::function<void()>& Pump);

  void RemoteLogoChange(bool Value) override { Record("RemoteLogoChange(" + std::to_string(Value) + ")"); }
  void RemoteBlackChange(bool Value) override { Record("RemoteBlackChange(" + std::to_string(Value) + ")"); }
  void RemoteClearChange(bool Value) override { Record("RemoteClearChange(" + std::to_string(Value) + ")"); }
  void RemotePrevSchedule() override { Record("RemotePrevSchedule"); }
  void RemoteNextSchedule() override { Record("RemoteNextSchedule"); }
  void RemotePrevSlide() override { Record("RemotePrevSlide"); }
  void RemoteNextSlide() override { Record("RemoteNextSlide"); }
  void RemotePrevBuild() override { Record("RemotePrevBuild"); }
  void RemoteNextBuild() override { Record("RemoteNextBuild"); }
  void RemoteGotoStartOfPres() override { Record("RemoteGotoStartOfPres"); }
  void RemoteGotoStartOfSlide() override { Record("RemoteGotoStartOfSlide"); }
  void RemotePlayPauseToggle() override { Record("RemotePlayPauseToggle"); }
  void RemotePlay() override { Record("RemotePlay"); }
  void RemotePause() override { Record("RemotePause"); }
  void RemoteGotoScheduleNo(int Value) override { Record("RemoteGotoScheduleNo(" + std::to_string(Value) + ")"); }
  void RemoteGotoSlideNo(int Value) override { Record("RemoteGotoSlideNo(" + std::to_string(Value) + ")"); }
  void RemoteGotoSlideRowID(ThxRSRecordType RecType, int64_t SlideRowID, int64_t PresRowID) override;
  bool RemoteGetSlideInfo(ThxRSSlideInfo& SlideInfo) override;
  void RemoteGetSlideImage(ThxRSSlideInfo& SlideInfo) override;
  void RemoteGetSlideImageByRowID(int, int, int, int64_t, int64_t) override { Record("RemoteGetSlideImageByRowID"); }
  bool GetRemoteControlActive() override { return FActive; }
  void SetRemoteControlActive(bool Value) override { FActive = Value; }

 private:
  void Record(std::string Call);
  std::mutex FLock;
  std::condition_variable FCalled;
  std::vector<std::string> FCalls;
  std::shared_ptr<IhxRemoteDelegate> FDelegate;
  std::function<void(const std::string&)> FOnCall;
  bool FAnswer = true;
  bool FActive = false;
};

}  // namespace zv::test
