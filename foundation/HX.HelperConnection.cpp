#include "HX.HelperConnection.h"

#include <cstdlib>

#include "HX.Strings.h"
#include "HX.Sync.h"
#include "HX.SysUtils.h"
#include "Platform.Process.h"

namespace zv {
namespace {

std::mutex g_command_line_lock;
std::u16string g_command_line_file;

std::mutex g_connection_lock;
std::unique_ptr<ThxHelperConnection> g_connection;

}  // namespace

std::u16string GetCommandLineFileName() {
  std::lock_guard<std::mutex> guard(g_command_line_lock);
  return g_command_line_file;
}

void SetCommandLineFileName(const std::u16string& file_name) {
  std::lock_guard<std::mutex> guard(g_command_line_lock);
  g_command_line_file = file_name;
}

ThxHelperConnection::ThxHelperConnection() { StartPipeServer(); }

ThxHelperConnection::~ThxHelperConnection() {
  if (FPipe) FPipe->Stop();
}

void ThxHelperConnection::StartPipeServer() {
  auto pipe = std::make_unique<ThxPipeServer>();
  pipe->ServerName = kMainPipeName;
  pipe->OnPipeRequest = [this](const ThxPipeMessage& request, ThxPipeMessage& reply) { OnPipeRequest(request, reply); };
  pipe->MinThreadPool = 1;
  pipe->Start();
  FPipe = std::move(pipe);
}

bool ThxHelperConnection::HelperRunning() { return ThxMutex::Open(kHelperMutexName) != nullptr; }

std::string ThxHelperConnection::HelperProgramFileName() { return Utf16ToUtf8(ExePath()) + kHelperProgramName; }

bool ThxHelperConnection::CreateHelper() {
  if (HelperRunning()) return true;
  // Set in test runs (and for setups that must not start it): the data
  // checks and conversions of a test would leave helpers running after it.
  if (const char* off = std::getenv("ZV_NO_HELPER"); off && *off) return false;
  std::string error;
  platform::ThxSpawnOptions options;
  options.NewProcessGroup = true;
  // The helper outlives the program that started it: it must not hold the
  // starter's output open (a caller reading it to its end would wait on
  // the helper).
  options.NullStdio = true;
  pid_t pid = platform::SpawnProcess({HelperProgramFileName(), "AUTO"}, options, error);
  if (pid < 0) return false;
  platform::ReleaseProcess(pid);
  return true;
}

void ThxHelperConnection::CloseHelper() {
  if (HelperRunning()) SendPipeMessage(2, 0);
}

void ThxHelperConnection::ShowHelper() { SendPipeMessage(1, 0); }

std::optional<ThxPipeMessage> ThxHelperConnection::SendRequest(ThxPipeMessage& request) {
  return SendPipeRequest(kHelperPipeName, request);
}

int32_t ThxHelperConnection::SendWithRetries(ThxPipeMessage& request) {
  CreateHelper();
  auto reply = SendPipeRequestTries(kHelperPipeName, request);
  return reply ? reply->GetInteger(u"Result") : 0;
}

int32_t ThxHelperConnection::DataChanged(const std::u16string& profile_name, int32_t rec_type, int64_t row_id) {
  ThxPipeMessage request;
  request.SetInteger(u"RequestType", 1);
  request.SetString(u"ProfileName", profile_name);
  request.SetInteger(u"RecType", rec_type);
  request.SetInt64(u"RowID", row_id);
  return SendWithRetries(request);
}

int32_t ThxHelperConnection::SendPipeMessage(int32_t message_id, int32_t message_value) {
  ThxPipeMessage request;
  request.SetInteger(u"RequestType", 2);
  request.SetInteger(u"MessageID", message_id);
  request.SetInteger(u"MessageValue", message_value);
  return SendWithRetries(request);
}

IhxMsgHandlePtr ThxHelperConnection::TargetHandle() const {
  std::lock_guard<std::mutex> guard(FTargetLock);
  return FTargetHandle;
}

void ThxHelperConnection::SetTargetHandle(IhxMsgHandlePtr handle) {
  std::lock_guard<std::mutex> guard(FTargetLock);
  FTargetHandle = std::move(handle);
}

// Runs on the server's threads: only the count, the command-line file name
// and the handle are touched here; the work happens on the main thread.
void ThxHelperConnection::OnPipeRequest(const ThxPipeMessage& request, ThxPipeMessage& reply) {
  SetPipeResponse(reply, ++FRequestCount);
  IhxMsgHandlePtr target = TargetHandle();
  if (!target) return;
  switch (request.GetInteger(u"RequestType")) {
    case 2:
      target->PostMessage(kMsgHelperMessage, request.GetInteger(u"MessageID"), request.GetInteger(u"MessageValue"));
      break;
    case 3:
      SetCommandLineFileName(request.GetString(u"CommandLineFile"));
      target->PostMessage(kMsgCommandLineFile, 0, 0);
      break;
    default:
      break;  // answered only
  }
}

ThxHelperConnection& GetHelperConnection() {
  std::lock_guard<std::mutex> guard(g_connection_lock);
  if (!g_connection) g_connection = std::make_unique<ThxHelperConnection>();
  return *g_connection;
}

void FreeHelperConnection() {
  std::unique_ptr<ThxHelperConnection> connection;
  {
    std::lock_guard<std::mutex> guard(g_connection_lock);
    connection = std::move(g_connection);
  }
  connection.reset();
  SetCommandLineFileName(u"");
}

}  // namespace zv
