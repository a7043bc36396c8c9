/*
 * Keeps a scroll box of device rows in step with the server's client list. Init registers
 * FMsgHandle with the server and builds the first rows; later change messages come in through
 * ClientListMessage and end in RebuildClientList, which frees the rows and makes new ones.
 * FLastChangedRev is the server revision the rows were built from, and a rebuild for the same
 * revision does nothing. The handle must leave the server before it is removed, so the destructor
 * calls Detach first.
 */
#include "ZVframe.RemoteList.VCL.h"

#include "HX.DPIHelper.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.PopupContainer.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.ScrollBox.VCL.h"
#include "HXctrl.Spacer.VCL.h"
#include "ZV.Main.Types.h"
#include "ZV.RemoteServer.h"
#include "ZV.RemoteUIHelpers.h"
#include "ZVframe.RemoteClient.VCL.h"

namespace zv {

TFrame_RemoteList::TFrame_RemoteList(ThxComponent* AOwner) : TFrame_Base(AOwner) {
  SetName(u"Frame_RemoteList");
  SetBounds(0, 0, 320, 240);
  Panel_Main = MakeControl<ThxPanel>(this, this, u"Panel_Main");
  Panel_Main->SetBevelOuter(bvNone);
  Panel_Main->SetAlign(alClient);
  ScrollBox = MakeControl<ThxScrollBox>(this, Panel_Main, u"ScrollBox");
  ScrollBox->SetAlign(alClient);
  Panel_NoPairedDevices = MakeControl<ThxPanel>(this, ScrollBox, u"Panel_NoPairedDevices");
  Panel_NoPairedDevices->SetBevelOuter(bvNone);
  Panel_NoPairedDevices->SetCaption(u"No paired devices found.");
  Panel_NoPairedDevices->SetHeight(30);
  Panel_NoPairedDevices->SetAlign(alTop);
  Panel_NoPairedDevices->SetVisible(false);
  Panel_AvailableDevices = MakeControl<ThxPanel>(this, ScrollBox, u"Panel_AvailableDevices");
  Panel_AvailableDevices->SetBevelOuter(bvNone);
  Panel_AvailableDevices->SetParentBackground(true);
  Panel_AvailableDevices->SetHeight(30);
  Panel_AvailableDevices->SetAlign(alTop);
  Spacer_Header = MakeControl<ThxSpacer>(this, Panel_AvailableDevices, u"Spacer_Header");
  Spacer_Header->SetHeight(6);
  Spacer_Header->SetAlign(alTop);
  Label_HeaderAvailableDevices = MakeControl<ThxLabel>(this, Panel_AvailableDevices, u"Label_HeaderAvailableDevices");
  Label_HeaderAvailableDevices->SetBounds(10, 8, 200, 17);
  Label_HeaderAvailableDevices->SetCaption(u"Available Devices");
  TFont header = Label_HeaderAvailableDevices->Font();
  header.Color = RemoteThemeColor(&ThxThemeColorItem::WindowText, 0x2A2A2A);
  Label_HeaderAvailableDevices->SetFont(header);
  FMsgHandle = ThxMsgHandler::CreateMsgHandle([this](const IhxMsgHandleMsgPtr& Msg) { ClientListMessage(Msg); });
}

TFrame_RemoteList::~TFrame_RemoteList() {
  Detach();
  ThxMsgHandler::RemoveHandle(FMsgHandle);
}

void TFrame_RemoteList::Detach() {
  if (FRemoteServer && FMsgHandle) FRemoteServer->DelChangeHandle(FMsgHandle);
}

void TFrame_RemoteList::DestroyWnd() {
  Detach();
  TFrame_Base::DestroyWnd();
}

void TFrame_RemoteList::Init(std::shared_ptr<ThxRemoteServer> RemoteServer) {
  if (FInitDone) return;
  FInitDone = true;
  FScaledPercent = GetControlScaledPercent(this);
  FRemoteServer = std::move(RemoteServer);
  // Registered before the first build, so a change made after that build read the list still sends
  // a message.
  if (FRemoteServer && FMsgHandle) FRemoteServer->AddChangeHandle(FMsgHandle);
  RebuildClientList();
}

void TFrame_RemoteList::LockPaint() {
  if (FLockCount++ == 0 && ScrollBox->HandleAllocated()) ScrollBox->Perform(WM_SETREDRAW, 0);
}

void TFrame_RemoteList::UnLockPaint() {
  if (FLockCount == 0) return;
  if (--FLockCount > 0) return;
  if (ScrollBox->HandleAllocated()) ScrollBox->Perform(WM_SETREDRAW, 1);
  if (Parent()) Parent()->Invalidate();
  ScrollBox->Invalidate();
}

void TFrame_RemoteList::ClientListMessage(const IhxMsgHandleMsgPtr& Msg) {
  if (Msg->GetMsg() != kMsgMainNotify || Msg->GetwParam() != kMainNotifyRemoteClientsChanged) return;
  // Several queued messages cost one rebuild: with revisions 5, 6 and 7 waiting, the first builds
  // from the server's present revision 7, and the others then find nothing newer.
  if (Msg->GetlParam() != FLastChangedRev) RebuildClientList();
}

std::vector<TFrame_RemoteClient*> TFrame_RemoteList::Rows() const { return FRows; }

void TFrame_RemoteList::FreeRows() {
  std::vector<TFrame_RemoteClient*> rows;
  rows.swap(FRows);
  for (TFrame_RemoteClient* row : rows) delete row;
}

void TFrame_RemoteList::RebuildClientList() {
  if (!FRemoteServer) {
    FreeRows();
    Panel_AvailableDevices->SetTop(0);
    Panel_AvailableDevices->SetVisible(true);
    FLastChangedRev = 0;
    return;
  }
  // Held until the rows exist, so the revision and the list belong together. The row constructor
  // takes a device's own lock inside this one; keep that order, server before device.
  FRemoteServer->Lock();
  try {
    const int rev = FRemoteServer->ChangeRev();
    if (rev == FLastChangedRev) {
      FRemoteServer->UnLock();
      return;
    }
    LockPaint();
    ScrollBox->DisableAlign();
    FreeRows();
    Panel_AvailableDevices->SetVisible(false);
    const std::vector<IhxRSClientDataPtr> list = FRemoteServer->CreateClientDataList(true);
    ThxControl* last = nullptr;
    bool headerShown = false;
    // Puts the header below the last row placed and makes it the new anchor. With paired A and B
    // and unpaired C at 96 dpi, A is at 0, B at 45, the header at 90 and C at 121.
    const auto showHeader = [&] {
      Panel_AvailableDevices->SetTop(last ? last->Top() + last->Height() + 1 : 0);
      Panel_AvailableDevices->SetVisible(true);
      last = Panel_AvailableDevices;
      headerShown = true;
    };
    for (size_t i = 0; i < list.size(); ++i) {
      // This relies on the list holding the paired devices first; the first unpaired one brings in
      // the header.
      if (!headerShown && list[i]->Status() == rscsNotPaired) showHeader();
      auto* row = new TFrame_RemoteClient(this, ScrollBox, last, list[i], int(i),
                                          [this](ThxComponent* Sender) {
                                            if (OnAfterClientTrack) OnAfterClientTrack(Sender);
                                          });
      // Scaled before the next row is made, because that one takes its top from this row's height.
      if (FScaledPercent != 1.0) row->DPIChanged(GetControlPixelsPerInch(ScrollBox));
      // Hover tracking runs on the row's windows.
      if (HandleAllocated()) HandleNeededAll(row);
      FRows.push_back(row);
      last = row;
    }
    // Without an unpaired device the header closes the list.
    if (!headerShown) showHeader();
    // Recorded only after the rows are in place, so a build that threw is not taken for done.
    FLastChangedRev = rev;
    ScrollBox->EnableAlign();
    UnLockPaint();
  } catch (...) {
    FRemoteServer->UnLock();
    throw;
  }
  FRemoteServer->UnLock();
}

}  // namespace zv
