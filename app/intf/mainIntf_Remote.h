// IhxMain_Remote: the main window as remote-control clients and MIDI
// controls drive it. The remote delegate queues every request to the main
// thread and then calls these methods; the main window answers from its
// live show controller.
//
// Guarantees:
// - MainWindowRemoteIntf is a weak reference set and cleared by the main
//   window with MainWindowIntf; callers test it for null every time.
// - Every method is called on the main thread.
#pragma once

#include <cstdint>

namespace zv {

// Remote-control types, defined by the remote subsystem.
enum ThxRSRecordType : uint8_t;
class ThxRSSlideInfo;

class IhxMain_Remote {
 public:
  virtual ~IhxMain_Remote() = default;
  virtual void RemoteLogoChange(bool Value) = 0;
  virtual void RemoteBlackChange(bool Value) = 0;
  virtual void RemoteClearChange(bool Value) = 0;
  virtual void RemotePrevSchedule() = 0;
  virtual void RemoteNextSchedule() = 0;
  virtual void RemotePrevSlide() = 0;
  virtual void RemoteNextSlide() = 0;
  virtual void RemotePrevBuild() = 0;
  virtual void RemoteNextBuild() = 0;
  virtual void RemoteGotoStartOfPres() = 0;
  virtual void RemoteGotoStartOfSlide() = 0;
  virtual void RemotePlayPauseToggle() = 0;
  virtual void RemotePlay() = 0;
  virtual void RemotePause() = 0;
  virtual void RemoteGotoScheduleNo(int Value) = 0;
  virtual void RemoteGotoSlideNo(int Value) = 0;
  virtual void RemoteGotoSlideRowID(ThxRSRecordType RecType, int64_t SlideRowID, int64_t PresRowID) = 0;
  // Fills the slide's texts; false when the slide is not found.
  virtual bool RemoteGetSlideInfo(ThxRSSlideInfo& SlideInfo) = 0;
  virtual void RemoteGetSlideImage(ThxRSSlideInfo& SlideInfo) = 0;
  virtual void RemoteGetSlideImageByRowID(int RecType, int Width, int Height, int64_t SlideRowID,
                                          int64_t PresRowID) = 0;
  virtual bool GetRemoteControlActive() = 0;
  virtual void SetRemoteControlActive(bool Value) = 0;
};

// The main window while it exists, else null.
IhxMain_Remote* MainWindowRemoteIntf();
// Only the main window sets (when created) and clears (before it goes) this.
void SetMainWindowRemoteIntf(IhxMain_Remote* Value);

}  // namespace zv
