// ThxRSClientData: one device's state, its command queue and its service pass.
#include <cinttypes>
#include <cstdio>

#include "HX.Bitmap.h"
#include "HX.Streams.h"
#include "HX.SysUtils.h"
#include "ZV.RemoteServer.h"
#include "ZV.RemoteServerData.h"

namespace zv {

namespace {

// The id decides which type DrainCommands unpacks MsgData as, so each method that puts a command
// and the switch there must agree. These numbers belong to the device's own queue and overlap the
// delegate's request ids, which travel in the same message type.
enum : uint16_t { kCmdStatus = 0, kCmdCurrentImage = 1, kCmdSlideImage = 2, kCmdSlideImageOK = 3, kCmdSlideInfo = 4 };

std::string StreamBytes(const ThxMemoryStream& Stream) {
  return std::string(reinterpret_cast<const char*>(Stream.Memory()), size_t(const_cast<ThxMemoryStream&>(Stream).Size()));
}

// The listed names must match exactly, including case. The two goto forms match as prefixes, so
// "gotoSlide12" passes here and its number is left for the reader of the forwarded JSON.
bool IsControlAction(const std::u16string& Action) {
  static const char16_t* const kControls[] = {u"prevBuild", u"nextBuild", u"prevSlide",    u"nextSlide",
                                              u"Toggle",    u"Play",      u"Pause",        u"prevSchedule",
                                              u"nextSchedule", u"gotoStartSlide", u"gotoStartPresentation"};
  for (const char16_t* c : kControls)
    if (Action == c) return true;
  return Action.starts_with(u"gotoSlide") || Action.starts_with(u"gotoSchedule");
}

}  // namespace

ThxRSClientData::ThxRSClientData(ThxRemoteServer* Parent, ThxRSClockUs ClockUs)
    : FParent(Parent), FClockUs(std::move(ClockUs)) {}

ThxRSClientData::~ThxRSClientData() = default;

std::shared_ptr<IhxRemoteDelegate> ThxRSClientData::Delegate() {
  std::lock_guard<std::recursive_mutex> guard(FLock);
  return FDelegate;
}

void ThxRSClientData::SetDelegate(std::shared_ptr<IhxRemoteDelegate> Value) {
  // Declared outside the locked block, so if this is the last reference to the old delegate, it is
  // released only after FLock is free.
  std::shared_ptr<IhxRemoteDelegate> old;
  {
    std::lock_guard<std::recursive_mutex> guard(FLock);
    if (FDelegate == Value) return;
    old = std::exchange(FDelegate, Value);
    // Both calls run under the device's lock, which comes before the delegate's lock in the lock
    // order. shared_from_this requires that a shared_ptr already owns this device.
    if (old) old->RemClient(shared_from_this());
    if (Value) Value->AddClient(shared_from_this());
  }
}

// Generates a getter and a setter that each hold FLock for one read or write. A get followed by a
// set is two locked steps, between which another thread can change the field; to raise change bits
// use AddDataChanged, which merges them in one step, as SetDataChanged replaces them all.
#define ZV_LOCKED_PROPERTY(Type, Name, Field)                         \
  Type ThxRSClientData::Name() {                                      \
    std::lock_guard<std::recursive_mutex> guard(FLock);               \
    return Field;                                                     \
  }                                                                   \
  void ThxRSClientData::Set##Name(Type Value) {                       \
    std::lock_guard<std::recursive_mutex> guard(FLock);               \
    Field = Value;                                                    \
  }

ZV_LOCKED_PROPERTY(ThxRSDeviceType, DeviceType, FConnectInfo.DeviceType)
ZV_LOCKED_PROPERTY(ThxRSDevicePermissions, DevicePermissions, FConnectInfo.DevicePermissions)
ZV_LOCKED_PROPERTY(ThxRSConnectionStatus, Status, FStatus)
ZV_LOCKED_PROPERTY(int, DataChanged, FDataChanged)
ZV_LOCKED_PROPERTY(int64_t, RequestRev, FRequestRev)
#undef ZV_LOCKED_PROPERTY

// A leaf lock: the delegate looks devices up by uid under its own lock.
std::u16string ThxRSClientData::UID() {
  std::lock_guard<std::mutex> guard(FUIDLock);
  return FConnectInfo.UID;
}

void ThxRSClientData::SetUID(const std::u16string& Value) {
  std::lock_guard<std::mutex> guard(FUIDLock);
  FConnectInfo.UID = Value;
}

std::u16string ThxRSClientData::DeviceName() {
  std::lock_guard<std::recursive_mutex> guard(FLock);
  return FConnectInfo.DeviceName;
}

void ThxRSClientData::SetDeviceName(const std::u16string& Value) {
  std::lock_guard<std::recursive_mutex> guard(FLock);
  FConnectInfo.DeviceName = RSCleanDeviceName(Value);
}

void ThxRSClientData::AddDataChanged(int Bits) {
  std::lock_guard<std::recursive_mutex> guard(FLock);
  FDataChanged |= Bits;
}

int64_t ThxRSClientData::LastReqSent() {
  std::lock_guard<std::recursive_mutex> guard(FLock);
  return FLastReqSent;
}
int64_t ThxRSClientData::LastMsgSent() {
  std::lock_guard<std::recursive_mutex> guard(FLock);
  return FLastMsgSent;
}
int64_t ThxRSClientData::LastReqRec() {
  std::lock_guard<std::recursive_mutex> guard(FLock);
  return FLastReqRec;
}
int64_t ThxRSClientData::LastMsgRec() {
  std::lock_guard<std::recursive_mutex> guard(FLock);
  return FLastMsgRec;
}

// Four equal stamps make both strict comparisons in ServiceClient false, so neither the heartbeat
// nor the closing of a silent device can trigger until a later message moves one of them.
void ThxRSClientData::SetStamps(int64_t Stamp) {
  std::lock_guard<std::recursive_mutex> guard(FLock);
  FLastReqSent = FLastMsgSent = FLastReqRec = FLastMsgRec = Stamp;
}

size_t ThxRSClientData::ReplyCount() {
  std::lock_guard<std::recursive_mutex> guard(FLock);
  return FReplyList.size();
}

size_t ThxRSClientData::QueuedCommands() {
  std::lock_guard<std::mutex> guard(FCommandLock);
  return FCommandQueue.size();
}

void ThxRSClientData::Disconnect() {
  if (FParent) FParent->Disconnect(*this);
}

void ThxRSClientData::AddReply(std::unique_ptr<ThxMemoryStream> Stream) {
  if (!Stream) return;
  std::lock_guard<std::recursive_mutex> guard(FLock);
  FReplyList.push_back(std::move(Stream));
}

int64_t ThxRSClientData::NextStamp() {
  std::lock_guard<std::recursive_mutex> guard(FLock);
  int64_t stamp = FClockUs();
  // Stamps must strictly increase, because ServiceClient tells by "<" which of two messages came
  // first. If the clock reads 500 twice, the first call returns 500 and the second 501.
  if (stamp <= FLastHighResTC) stamp = FLastHighResTC + 1;
  FLastHighResTC = stamp;
  return stamp;
}

void ThxRSClientData::SetConnection(const std::shared_ptr<IhxRSConnection>& Connection) {
  std::lock_guard<std::recursive_mutex> guard(FLock);
  FConnection = Connection;
  FPeer = Connection ? Connection->PeerAddress() : u"";
  // The connection is held a second time under its own lock, so PutCommand can find it without
  // taking FLock, which a service pass may be holding.
  std::lock_guard<std::mutex> wake(FWakeLock);
  FWakeTarget = Connection;
}

bool ThxRSClientData::IsConnection(const IhxRSConnection* Connection) {
  std::lock_guard<std::recursive_mutex> guard(FLock);
  // Without the null test, a null argument would equal an expired connection, since lock() then
  // yields null too.
  return Connection && FConnection.lock().get() == Connection;
}

bool ThxRSClientData::HasLiveConnection() {
  std::lock_guard<std::recursive_mutex> guard(FLock);
  const std::shared_ptr<IhxRSConnection> connection = FConnection.lock();
  return connection && connection->Open();
}

void ThxRSClientData::Log(const std::u16string& Msg) {
  if (FParent) FParent->Log(Msg + u" (" + DeviceName() + u", " + FPeer + u")");
}

// --- commands from the delegate ------------------------------------------------

void ThxRSClientData::PutCommand(TOmniMessage Msg) {
  {
    std::lock_guard<std::mutex> guard(FCommandLock);
    // A full queue loses its oldest command instead of making the caller wait, so the newest state
    // still gets through.
    if (FCommandQueue.size() >= kCommandQueueSize) FCommandQueue.pop_front();
    FCommandQueue.push_back(std::move(Msg));
  }
  std::shared_ptr<IhxRSConnection> target;
  {
    std::lock_guard<std::mutex> guard(FWakeLock);
    target = FWakeTarget.lock();
  }
  // Called with both locks released and after the command is in the queue, so the pass this wakes
  // can find it.
  if (target) target->Wake();
}

void ThxRSClientData::StatusChanged(const ThxRSStatus& AStatus) {
  // The queue gets its own copy, so the caller may go on changing its status while the command
  // waits.
  PutCommand({kCmdStatus, TOmniValue::FromInterface(std::shared_ptr<ThxRSStatus>(AStatus.Clone()))});
}

// Carries no picture: ServiceClient asks the delegate for the current one when it runs. Several of
// these commands in one drain set the same bit and lead to one picture being sent.
void ThxRSClientData::CurrentImageChanged() { PutCommand({kCmdCurrentImage, {}}); }

void ThxRSClientData::UpdateSlideImage(std::shared_ptr<IhxRSSlideImageWrapper> SlideImage,
                                       const std::u16string& RequestedHash) {
  if (!SlideImage || !SlideImage->GetObject()) return;
  // When the device already holds the picture it asked about, only a confirmation is queued,
  // without the picture bytes. A request with hash "a1" for a picture now at "b2" gets the full
  // picture; at "a1" it gets the confirmation.
  const uint16_t id = RequestedHash != SlideImage->GetObject()->ImageHash ? kCmdSlideImage : kCmdSlideImageOK;
  PutCommand({id, TOmniValue::FromInterface(std::move(SlideImage))});
}

void ThxRSClientData::UpdateSlideInfo(std::shared_ptr<IhxRSSlideInfoWrapper> SlideInfo) {
  if (!SlideInfo) return;
  PutCommand({kCmdSlideInfo, TOmniValue::FromInterface(std::move(SlideInfo))});
}

// --- reply streams -----------------------------------------------------------------

std::unique_ptr<ThxMemoryStream> ThxRSClientData::BuildCurrentImageReply(IhxRSImage& Image) {
  // The header states the byte count of the JPEG that follows it in the same stream, so both must
  // come from the same stream object.
  ThxMemoryStream& jpeg = Image.Stream();
  auto reply =
      ThxRemoteServerData::CreateReplyStream(ThxRemoteServerData::WriteCurrentSlideInfoImage(Image.Hash(), jpeg.Size()));
  reply->Write(jpeg.Memory(), jpeg.Size());
  return reply;
}

std::unique_ptr<ThxMemoryStream> ThxRSClientData::BuildCurrentImageOKReply(const std::u16string& Hash) {
  return ThxRemoteServerData::CreateReplyStream(ThxRemoteServerData::WriteCurrentSlideInfoImageOK(Hash));
}

std::unique_ptr<ThxMemoryStream> ThxRSClientData::BuildSlideImageReply(ThxRSSlideImage& Image) {
  // The stream may be missing on entry and is tested again below, because it can still be null
  // after this call. The reply then announces size 0 and carries no bytes. Size is set on a copy,
  // which leaves the value in Image alone.
  if (!Image.Stream()) Image.CalcImageHash(Image.ImageHash);
  ThxRSSlideInfo info = Image;
  info.Size = Image.Stream() ? int32_t(Image.Stream()->Size()) : 0;
  auto reply = ThxRemoteServerData::CreateReplyStream(ThxRemoteServerData::WriteSlideInfoImage(info));
  if (Image.Stream()) reply->Write(Image.Stream()->Memory(), Image.Stream()->Size());
  return reply;
}

std::unique_ptr<ThxMemoryStream> ThxRSClientData::BuildSlideImageOKReply(const ThxRSSlideInfo& Info) {
  return ThxRemoteServerData::CreateReplyStream(ThxRemoteServerData::WriteSlideInfoImageOK(Info));
}

std::unique_ptr<ThxMemoryStream> ThxRSClientData::BuildSlideInfoReply(const ThxRSSlideInfo& Info) {
  return ThxRemoteServerData::CreateReplyStream(ThxRemoteServerData::WriteSlideInfo(Info));
}

// --- sending (into the outbox, under the lock) -------------------------------------

void ThxRSClientData::SendLine(TOutbox& Out, const std::string& Text, bool IsRequest) {
  FLastMsgSent = NextStamp();
  // Only messages that count as requests move this stamp, and it starts the silence check: the
  // device must send something after it or be closed.
  if (IsRequest) FLastReqSent = FLastMsgSent;
  Out.Items.push_back(Text + "\r\n");
}

void ThxRSClientData::SendJSON(TOutbox& Out, ThxJSONObject JSON, bool IsRequest) {
  // Echoes the last revision the device sent, so ServiceClient must update FRequestRev before it
  // handles a message.
  JSON["requestrev"] = std::to_string(FRequestRev);
  SendLine(Out, RSJSONText(JSON), IsRequest);
}

void ThxRSClientData::SendStatus(TOutbox& Out) {
  ThxRSStatus status = FClientStatus;
  // Permissions are filled in at sending time from the connection's own record, whatever value the
  // stored status carries.
  status.Permissions = FConnectInfo.DevicePermissions;
  SendJSON(Out, ThxRemoteServerData::WriteStatus(status), true);
}

void ThxRSClientData::SendAction(TOutbox& Out, const std::u16string& Action) {
  // A heartbeat is not a request: it moves FLastMsgSent but not FLastReqSent, so it never makes
  // the device owe an answer.
  SendJSON(Out, ThxRemoteServerData::CreateJSONAction(Action), Action != u"heartbeat");
}

void ThxRSClientData::SendStream(TOutbox& Out, const ThxMemoryStream& Stream) {
  FLastMsgSent = NextStamp();
  FLastReqSent = FLastMsgSent;
  Out.Items.push_back(StreamBytes(Stream));
}

void ThxRSClientData::SendSlideInfo(TOutbox& Out, const ThxRSSlideInfo& Info) {
  SendJSON(Out, ThxRemoteServerData::WriteSlideInfo(Info), true);
}

void ThxRSClientData::SendSlideImageOK(TOutbox& Out, ThxRSSlideInfo& Info) {
  Info.Size = 0;
  Out.Items.push_back(RSJSONText(ThxRemoteServerData::WriteSlideInfoImageOK(Info)) + "\r\n");
}

// --- the service pass ---------------------------------------------------------------

void ThxRSClientData::DrainCommands() {
  std::deque<TOmniMessage> commands;
  {
    std::lock_guard<std::mutex> guard(FCommandLock);
    // Takes the whole queue in one step, so the delegate can go on adding commands while replies
    // are built here.
    commands.swap(FCommandQueue);
  }
  for (TOmniMessage& cmd : commands) {
    switch (cmd.MsgID) {
      case kCmdStatus: {
        const auto status = cmd.MsgData.AsInterface<ThxRSStatus>();
        // The comparison must come before the assignment, or no change would be seen. The bit is
        // only ever set here, so three queued statuses lead to one send, with the values of the
        // third.
        if (status->Changed(FClientStatus)) FDataChanged |= kRSDataStatus;
        FClientStatus = *status;
        break;
      }
      case kCmdCurrentImage: FDataChanged |= kRSDataCurrentImage; break;
      case kCmdSlideImage:
      case kCmdSlideImageOK: {
        const auto wrapper = cmd.MsgData.AsInterface<IhxRSSlideImageWrapper>();
        if (ThxRSSlideImage* image = wrapper->GetObject())
          FReplyList.push_back(cmd.MsgID == kCmdSlideImage ? BuildSlideImageReply(*image)
                                                           : BuildSlideImageOKReply(*image));
        break;
      }
      case kCmdSlideInfo: {
        const auto wrapper = cmd.MsgData.AsInterface<IhxRSSlideInfoWrapper>();
        if (ThxRSSlideInfo* info = wrapper->GetObject()) FReplyList.push_back(BuildSlideInfoReply(*info));
        break;
      }
      default: break;
    }
  }
}

void ThxRSClientData::ServiceClient(IhxRSConnection& Connection, std::unique_ptr<ThxJSONObject> Message) {
  TOutbox out;
  bool close = false;
  {
    std::lock_guard<std::recursive_mutex> guard(FLock);
    // Drained even for a device that is not connected: this empties the queue and keeps
    // FClientStatus current, while the bits and replies it raises are discarded below.
    DrainCommands();
    const std::shared_ptr<IhxRemoteDelegate> delegate = FDelegate;
    // Without a delegate the pass ends here and Message is dropped, but change bits and built
    // replies stay for a later pass.
    if (!delegate) return;
    const bool connected = FStatus == rscsConnected;
    if (!connected) {
      // Nothing but "notPaired" for a device that is not paired and connected.
      FDataChanged &= kRSDataNotPaired;
      FReplyList.clear();
    }
    const std::shared_ptr<IhxRSImage> image = delegate->CurrentImage();
    // Read once, before anything is sent. A request sent in this same pass is stamped no earlier,
    // so the silence check below cannot count it as overdue.
    const int64_t now = FClockUs();
    // Due when the device's last request is newer than anything sent to it and the last send is
    // long enough ago. With a send at 100 and a request at 200 it can fall due; a send at 300
    // cancels it.
    if (connected && FLastMsgSent < FLastReqRec && now - FLastMsgSent > kHeartbeatUs) SendAction(out, u"heartbeat");
    if (FDataChanged & kRSDataPaired) {
      FDataChanged &= ~kRSDataPaired;
      SendAction(out, u"paired");
    }
    if (FDataChanged & kRSDataNotPaired) {
      FDataChanged &= ~kRSDataNotPaired;
      SendAction(out, u"notPaired");
    }
    if (FDataChanged & kRSDataCurrentImage) {
      // The bit is cleared even if there is no picture to send; a later change raises it again.
      FDataChanged &= ~kRSDataCurrentImage;
      if (connected && image) SendStream(out, *BuildCurrentImageReply(*image));
    }
    if (FDataChanged & kRSDataStatus) {
      FDataChanged &= ~kRSDataStatus;
      if (connected) SendStatus(out);
    }
    std::vector<std::unique_ptr<ThxMemoryStream>> replies;
    replies.swap(FReplyList);
    for (const std::unique_ptr<ThxMemoryStream>& reply : replies) SendStream(out, *reply);

    if (Message) {
      const std::u16string action = RSReadText(*Message, u"action");
      // Taken over before HandleMessage, so JSON answers to this message carry its revision, while
      // those added earlier in this pass carry the previous one. Text that does not start with a
      // number leaves the old value in place.
      if (action != u"connect" && Message->contains("requestrev")) {
        const std::u16string rev = RSReadText(*Message, u"requestrev");
        if (!rev.empty()) {
          int64_t value = 0;
          if (std::sscanf(Utf16ToUtf8(rev).c_str(), "%" SCNd64, &value) == 1) FRequestRev = value;
        }
      }
      // A "connect" is stamped by the server before this pass's answers to
      // it: stamped again here, after them, it would count as the answer to
      // "paired" and its status, and a device silent from then on would
      // never be closed.
      if (connected && action != u"connect") {
        // Stamped before the message is handled, so an answer stamped during handling counts as
        // newer than the request and no heartbeat falls due for it.
        FLastMsgRec = NextStamp();
        if (action != u"heartbeat") FLastReqRec = FLastMsgRec;
        HandleMessage(out, std::move(Message), action, delegate);
      }
    } else if (connected && FLastMsgRec < FLastReqSent && now - FLastReqSent > kSilentUs) {
      Log(u"Device silent after a request, closing");
      close = true;
    }
  }
  // Written outside the lock: a slow reader holds up only its own thread.
  for (const std::string& bytes : out.Items)
    if (!Connection.Write(bytes)) {
      close = true;
      break;
    }
  // Reached after the write loop, so a device closed for silence is still sent what this pass had
  // collected.
  if (close) Connection.Close();
}

void ThxRSClientData::HandleMessage(TOutbox& Out, std::unique_ptr<ThxJSONObject> Message,
                                    const std::u16string& Action, const std::shared_ptr<IhxRemoteDelegate>& ADelegate) {
  // Only a device with this permission can change anything. A view-only device that sends a status
  // or a control action gets the current status back, which corrects what it shows.
  const bool remote = FConnectInfo.DevicePermissions == rsdpRemote;
  if (Action == u"status") {
    std::unique_ptr<ThxRSStatus> status = ThxRemoteServerData::ReadStatus(*Message);
    if (status && remote) {
      status->Merge(FClientStatus);
      status->Permissions = FConnectInfo.DevicePermissions;
      // Stored at once, so when the delegate reports the status back, DrainCommands compares it
      // with what the device asked for and not with its older state.
      FClientStatus = *status;
      ADelegate->EnqueueStatus(*status);
    } else {
      SendStatus(Out);
    }
  } else if (IsControlAction(Action)) {
    if (remote) {
      (*Message)["clientdatauid"] = Utf16ToUtf8(UID());
      ADelegate->EnqueueJSON(std::move(Message));
    } else {
      SendStatus(Out);
    }
  } else if (Action == u"GetScheduleData" || Action == u"GetLiveData") {
    const std::shared_ptr<IhxRSRowItemsWrapper> holder =
        Action == u"GetLiveData" ? ADelegate->LiveRowIDs() : ADelegate->ScheduleRowIDs();
    // With no table set, the device still gets an answer: a stream of an empty table.
    ThxRSClientRowItems empty;
    const ThxRSClientRowItems* table = holder && holder->GetObject() ? holder->GetObject() : &empty;
    SendStream(Out, *ThxRemoteServerData::WriteDataStream(*table));
  } else if (Action == u"getCurrentImage") {
    std::unique_ptr<ThxRSSlideInfo> info = ThxRemoteServerData::ReadSlideInfo(*Message);
    if (!info) Log(u"SlideInfo = Nil");
    // An unreadable request counts as one without a hash.
    const std::u16string held = info ? info->ImageHash : u"";
    if (const std::shared_ptr<IhxRSImage> image = ADelegate->CurrentImage()) {
      if (held != image->Hash()) {
        Log(u"SendCurrentImage");
        SendStream(Out, *BuildCurrentImageReply(*image));
      } else {
        Log(u"SendCurrentImageOK");
        SendStream(Out, *BuildCurrentImageOKReply(held));
      }
    }
  } else if (Action == u"getSlideInfo" || Action == u"getSlideImage") {
    HandleSlideRequest(Out, std::move(Message), Action == u"getSlideImage", ADelegate);
  }
}

void ThxRSClientData::HandleSlideRequest(TOutbox& Out, std::unique_ptr<ThxJSONObject> Message, bool Image,
                                         const std::shared_ptr<IhxRemoteDelegate>& ADelegate) {
  std::unique_ptr<ThxRSSlideInfo> info = ThxRemoteServerData::ReadSlideInfo(*Message);
  if (!info) {
    Log(u"SlideInfo = Nil");
    return;
  }
  info->ClientDataUID = UID();
  // Must stay in scope to the end of the method, because table and row are plain pointers into
  // what it holds.
  const std::shared_ptr<IhxRSRowItemsWrapper> holder =
      info->RecType == rsrtLive ? ADelegate->LiveRowIDs() : ADelegate->ScheduleRowIDs();
  ThxRSClientRowItems* table = holder ? holder->GetObject() : nullptr;
  ThxRSClientRowItem* row = table ? table->GetRowItem(info->PresRowID, info->SlideRowID) : nullptr;
  const std::shared_ptr<IhxRSClientRowItemData> data = row ? row->RowItemData() : nullptr;
  // A request is answered only for the revision the row has now. If the row is at 5 and the device
  // asks for 4, its table is out of date and it gets the status in place of the slide.
  if (!data || data->Revision() != info->Revision) {
    if (!data) Log(u"RowItemData = Nil");
    else
      Log(Utf8ToUtf16("RowItemData.Revision=" + std::to_string(data->Revision()) +
                      ", SlideInfo.Revision=" + std::to_string(info->Revision)));
    SendStatus(Out);
    return;
  }
  // The stored text belongs to the row's current revision, so it is sent without asking the main
  // window. With Revision 5 and LastRev 4 the text is stale and the request goes on to the
  // delegate.
  if (!Image && data->LastRev() == data->Revision()) {
    info->Title = data->Title();
    info->Content = data->Content();
    info->LabelBKColor = data->LabelBKColor();
    info->LabelTXColor = data->LabelTXColor();
    Log(u"SendSlideInfo");
    SendSlideInfo(Out, *info);
    return;
  }
  // Only a confirmation can be given from here, when the device already holds the current picture.
  // Otherwise the request is forwarded, and the picture comes back later through UpdateSlideImage.
  if (Image && data->LastImageRev() == data->Revision() && !info->ImageHash.empty() &&
      info->ImageHash == data->ImageHash()) {
    SendSlideImageOK(Out, *info);
    return;
  }
  if (!Image) Log(u"Request GetSlideInfo");
  if (FConnectInfo.DevicePermissions != rsdpRemote) {
    // Rendering or reading a slide is work of the main window, which a
    // view-only device never reaches: it learns the current state instead.
    SendStatus(Out);
    return;
  }
  (*Message)["clientdatauid"] = Utf16ToUtf8(UID());
  // The answer arrives in a later pass, through the command queue; the uid written above replaces
  // any the device sent, and names the device that asked.
  ADelegate->EnqueueJSON(std::move(Message));
}

}  // namespace zv
