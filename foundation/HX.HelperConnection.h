// The main program's end of its link with the helper program: starting the
// helper when it does not run, telling it that library data changed, asking
// it to show itself or to close, and the main program's own pipe server,
// through which the helper sends messages and files to open.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "HX.MsgHandler.h"
#include "HX.PipeIPC.h"

namespace zv {

inline constexpr char16_t kMainPipeName[] = u"ZVN_PIPE";
inline constexpr char16_t kHelperPipeName[] = u"ZVN_HELPER_PIPE";
inline constexpr char16_t kHelperMutexName[] = u"ZevarinthalHelperAppMutex";
inline constexpr char kHelperProgramName[] = "ZevarinthalHelper";

// Posted to the target handle: a helper message (wParam its "MessageID",
// lParam its "MessageValue"), and "the command-line file name has been set".
inline constexpr int64_t kMsgHelperMessage = 36901;
inline constexpr int64_t kMsgCommandLineFile = 36908;

// The process-wide name of a file the program is to open (set from the
// command line, or by the helper), cleared at shut-down.
std::u16string GetCommandLineFileName();
void SetCommandLineFileName(const std::u16string& file_name);

class ThxHelperConnection {
 public:
  // Starts the main program's pipe server "ZVN_PIPE" (StartPipeServer);
  // raises platform::EPipeError when it cannot be served.
  ThxHelperConnection();
  ~ThxHelperConnection();  // stops and frees the server
  ThxHelperConnection(const ThxHelperConnection&) = delete;
  ThxHelperConnection& operator=(const ThxHelperConnection&) = delete;

  // Whether the helper's named mutex exists.
  static bool HelperRunning();
  // "ZevarinthalHelper" in the main program's own folder.
  static std::string HelperProgramFileName();
  // True when the helper runs; else starts it with the argument "AUTO" as a
  // process group of its own and answers whether that start succeeded
  // (without waiting for the helper to be ready).
  bool CreateHelper();
  // Asks a running helper to close (message 2, value 0).
  void CloseHelper();
  // Asks the helper to show its window (message 1, value 0). The helper
  // brings its window forward itself: one program cannot raise another's
  // window on the X desktop.
  void ShowHelper();

  // Request 1 with "ProfileName", "RecType" (the item's presentation type
  // ordinal, 0 for none) and "RowID"; the reply's "Result", 0 without reply.
  int32_t DataChanged(const std::u16string& profile_name, int32_t rec_type, int64_t row_id);
  // Request 2 with "MessageID" and "MessageValue"; the reply's "Result", 0
  // without reply.
  int32_t SendPipeMessage(int32_t message_id, int32_t message_value);
  // One attempt to send a request to "ZVN_HELPER_PIPE".
  std::optional<ThxPipeMessage> SendRequest(ThxPipeMessage& request);

  IhxMsgHandlePtr TargetHandle() const;
  void SetTargetHandle(IhxMsgHandlePtr handle);
  int32_t RequestCount() const { return FRequestCount.load(); }

 private:
  void StartPipeServer();
  void OnPipeRequest(const ThxPipeMessage& request, ThxPipeMessage& reply);
  // CreateHelper, then up to five attempts 100 ms apart.
  int32_t SendWithRetries(ThxPipeMessage& request);

  std::unique_ptr<ThxPipeServer> FPipe;
  std::atomic<int32_t> FRequestCount{0};
  mutable std::mutex FTargetLock;
  IhxMsgHandlePtr FTargetHandle;
};

// The process-wide connection, made (and its server started) on first use.
ThxHelperConnection& GetHelperConnection();
// Frees it at shut-down (also clearing the command-line file name).
void FreeHelperConnection();

}  // namespace zv
