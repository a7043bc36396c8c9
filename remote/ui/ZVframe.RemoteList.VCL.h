// The list of remote devices in the remote-control drop-down: the paired
// devices (connected first, then the others), the "Available Devices"
// header, then the devices not paired yet, each a TFrame_RemoteClient row.
//
// The rows are rebuilt from scratch when the server announces a change of
// its client list (message 37074, wParam 3, lParam the change revision).
// The announcement is posted to the list's own message handle, so it runs
// on the main thread after the click or connection that caused it; the
// handle leaves the server's change handles and is disconnected when the
// list goes, so an announcement still queued then is dropped. Main thread
// only.
#pragma once

#include <memory>
#include <vector>

#include "HX.MsgHandler.h"
#include "HXframe.Base.VCL.h"

namespace zv {

class ThxLabel;
class ThxPanel;
class ThxRemoteServer;
class ThxScrollBox;
class ThxSpacer;
class TFrame_RemoteClient;

class TFrame_RemoteList : public TFrame_Base {
 public:
  explicit TFrame_RemoteList(ThxComponent* AOwner);
  ~TFrame_RemoteList() override;

  // Only the first call counts.
  void Init(std::shared_ptr<ThxRemoteServer> RemoteServer);
  // Nested; the last unlock lets the scroll box redraw and repaints it.
  void LockPaint();
  void UnLockPaint();
  void ClientListMessage(const IhxMsgHandleMsgPtr& Msg);
  void RebuildClientList();

  // The rows in their order, top first.
  std::vector<TFrame_RemoteClient*> Rows() const;
  int LastChangedRev() const { return FLastChangedRev; }

  ThxNotifyEvent OnAfterClientTrack;

  ThxPanel* Panel_Main = nullptr;
  ThxScrollBox* ScrollBox = nullptr;
  ThxPanel* Panel_NoPairedDevices = nullptr;
  ThxPanel* Panel_AvailableDevices = nullptr;
  ThxSpacer* Spacer_Header = nullptr;
  ThxLabel* Label_HeaderAvailableDevices = nullptr;

 protected:
  void DestroyWnd() override;

 private:
  void FreeRows();
  void Detach();

  std::shared_ptr<ThxRemoteServer> FRemoteServer;
  int FLockCount = 0;
  int FLastChangedRev = 0;
  double FScaledPercent = 1.0;
  IhxMsgHandlePtr FMsgHandle;
  std::vector<TFrame_RemoteClient*> FRows;
  bool FInitDone = false;
};

}  // namespace zv
