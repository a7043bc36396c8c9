/*
 * Links the two directions with separate threads: the pipe server's threads bring requests through
 * ExecuteRequest to the two event handlers, and one sender thread takes queued notices to the main
 * program. Handlers are copied under FEventLock and called after it is released.
 * GetZevarinthalConnection makes the single instance, which serves requests from construction on,
 * before the handlers are set.
 */
#include "ZV.ZevarinthalConnection.h"

#include "HX.Strings.h"
#include "Platform.Process.h"
#include "ZV.MainLink.h"
#include "zvhLog.h"

namespace zv {
namespace {

std::mutex gConnectionLock;
std::unique_ptr<ThxZevarinthalConnection> gConnection;

}  // namespace

ThxZevarinthalConnection::ThxZevarinthalConnection() {
  auto pipe = std::make_unique<ThxPipeServer>();
  pipe->ServerName = kHelperPipeName;
  pipe->MinThreadPool = 1;
  pipe->OnPipeRequest = [this](const ThxPipeMessage& Request, ThxPipeMessage& Reply) { ExecuteRequest(Request, Reply); };
  // The handler is in place before the server starts; when Start throws, no sender thread exists
  // yet that would have to be joined.
  pipe->Start();
  FPipe = std::move(pipe);
  FSender = std::thread([this] { NoticeLoop(); });
}

ThxZevarinthalConnection::~ThxZevarinthalConnection() {
  // Requests stop first; the sender is joined last and empties the queue before it returns, so
  // this can take as long as the remaining sends.
  if (FPipe) FPipe->Stop();
  {
    std::lock_guard<std::mutex> guard(FNoticeLock);
    FEnding = true;
  }
  FNoticeCv.notify_all();
  if (FSender.joinable()) FSender.join();
}

void ThxZevarinthalConnection::SetOnDataChange(TDataChangeEvent Event) {
  std::lock_guard<std::mutex> guard(FEventLock);
  FOnDataChange = std::move(Event);
}

void ThxZevarinthalConnection::SetOnMessage(TMessageEvent Event) {
  std::vector<int32_t> early;
  {
    std::lock_guard<std::mutex> guard(FEventLock);
    FOnMessage = Event;
    // Storing the handler and taking the held messages under one lock leaves no gap in which a
    // message could be held after the list was emptied.
    if (Event) early.swap(FEarlyMessages);
  }
  for (int32_t id : early) Event(id);
}

void ThxZevarinthalConnection::ExecuteRequest(const ThxPipeMessage& Request, ThxPipeMessage& Reply) {
  const int32_t result = HandleRequest(Request);
  SetPipeResponse(Reply, ++FRequestCount);
  Reply.SetInteger(u"Result", result);
}

int32_t ThxZevarinthalConnection::HandleRequest(const ThxPipeMessage& Request) {
  TDataChangeEvent dataChange;
  TMessageEvent message;
  {
    std::lock_guard<std::mutex> guard(FEventLock);
    dataChange = FOnDataChange;
    message = FOnMessage;
  }
  // Only the low byte selects: 258 (0x102) is handled as 2. Unknown types are answered with 1 as
  // well.
  switch (Request.GetInteger(u"RequestType") & 0xFF) {
    case 1:
      if (dataChange)
        dataChange(Request.GetString(u"ProfileName"), Request.GetInteger(u"RecType"), Request.GetInt64(u"RowID"));
      return 1;
    case 2:
      if (message) return message(Request.GetInteger(u"MessageID"));
      // Before the window is there: it gets the message once it is (an exit
      // asked for during start-up still ends the helper).
      {
        // Looked at again under the lock: a handler set since the copy above has already emptied
        // the list, so a message added now would stay there.
        std::lock_guard<std::mutex> guard(FEventLock);
        if (FOnMessage) {
          message = FOnMessage;
        } else {
          FEarlyMessages.push_back(Request.GetInteger(u"MessageID"));
          return 1;
        }
      }
      return message(Request.GetInteger(u"MessageID"));
    default:
      return 1;
  }
}

int32_t ThxZevarinthalConnection::SendPipeMessage(int32_t MessageID, int32_t MessageValue) {
  ThxPipeMessage request;
  request.SetInteger(u"RequestType", 2);
  request.SetInteger(u"MessageID", MessageID);
  request.SetInteger(u"MessageValue", MessageValue);
  std::optional<ThxPipeMessage> reply = SendPipeRequestTries(kMainPipeName, request);
  return reply ? reply->GetInteger(u"Result") : 0;
}

void ThxZevarinthalConnection::PostNotice(int32_t MessageID, int32_t MessageValue) {
  {
    std::lock_guard<std::mutex> guard(FNoticeLock);
    // Only the last entry is overwritten, which keeps the order: progress 10, progress 20,
    // finished, progress 30 leaves progress 20, finished, progress 30.
    if (MessageID == kHelperNoticeProgress && !FNotices.empty() && FNotices.back().MessageID == kHelperNoticeProgress)
      FNotices.back().MessageValue = MessageValue;
    else
      FNotices.push_back({MessageID, MessageValue});
  }
  FNoticeCv.notify_all();
}

void ThxZevarinthalConnection::FlushNotices() {
  std::unique_lock<std::mutex> lock(FNoticeLock);
  // FSending covers the notice already off the queue but not yet sent; FEnding also ends the wait.
  FNoticeCv.wait(lock, [this] { return (FNotices.empty() && !FSending) || FEnding; });
}

void ThxZevarinthalConnection::NoticeLoop() {
  std::unique_lock<std::mutex> lock(FNoticeLock);
  for (;;) {
    FNoticeCv.wait(lock, [this] { return !FNotices.empty() || FEnding; });
    if (FNotices.empty()) return;  // ending with nothing left
    const TNotice notice = FNotices.front();
    FNotices.pop_front();
    // Set in the same lock hold as the pop, so FlushNotices never sees an empty queue while a
    // notice is still on its way. The send itself runs unlocked, so PostNotice is not held up.
    FSending = true;
    lock.unlock();
    if (SendPipeMessage(notice.MessageID, notice.MessageValue) == 0)
      HelperLog("the main program did not take notice " + std::to_string(notice.MessageID));
    lock.lock();
    FSending = false;
    FNoticeCv.notify_all();
  }
}

bool ThxZevarinthalConnection::ZevarinthalRunning() {
  platform::ThxPipeFrame request, reply;
  request.ID = kMainLinkStatusRequest;
  std::string error;
  return SendMainWindowRequest(request, reply, error, 2000);
}

bool ThxZevarinthalConnection::CreateZevarinthal() {
  platform::ThxPipeFrame request, reply;
  std::string error;
  request.ID = "37068";
  if (SendMainWindowRequest(request, reply, error)) {
    // One program cannot raise another's window here: the main window
    // raises and activates itself on a hand-over without a file.
    platform::ThxPipeFrame raise;
    raise.ID = "37073";
    SendMainWindowRequest(raise, reply, error);
    return true;
  }
  platform::ThxSpawnOptions options;
  options.NewProcessGroup = true;
  const pid_t pid = platform::SpawnProcess({Utf16ToUtf8(ExePath()) + "zevarinthal"}, options, error);
  if (pid < 0) {
    HelperLog("cannot start the main program: " + error);
    return false;
  }
  platform::ReleaseProcess(pid);
  return true;
}

ThxZevarinthalConnection& GetZevarinthalConnection() {
  std::lock_guard<std::mutex> guard(gConnectionLock);
  // A constructor that throws leaves gConnection empty, so the next call tries again.
  if (!gConnection) gConnection = std::make_unique<ThxZevarinthalConnection>();
  return *gConnection;
}

void FreeZevarinthalConnection() {
  std::unique_ptr<ThxZevarinthalConnection> connection;
  {
    std::lock_guard<std::mutex> guard(gConnectionLock);
    // Moved out so that the destructor, which waits for the sender, runs after the lock is
    // released.
    connection = std::move(gConnection);
  }
}

}  // namespace zv
