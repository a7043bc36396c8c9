// The helper program's side of the pipe link for the web tests: its named
// mutex (so the main program's end finds it running) and its pipe server,
// recording each "data changed" request as "profile|type|row".
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "HX.HelperConnection.h"
#include "HX.MutexCP.h"
#include "HX.PipeIPC.h"
#include "HX.Strings.h"

namespace zv::test {

class TzvFakeHelper {
 public:
  TzvFakeHelper() : FMutex(ThxMutex::Create(kHelperMutexName)) {
    FServer.ServerName = kHelperPipeName;
    FServer.OnPipeRequest = [this](const ThxPipeMessage& Request, ThxPipeMessage& Reply) {
      std::lock_guard guard(FLock);
      if (Request.Exists(u"RowID"))
        FDataChanged.push_back(Utf16ToUtf8(Request.GetString(u"ProfileName")) + "|" +
                               std::to_string(Request.GetInteger(u"RecType")) + "|" +
                               std::to_string(Request.GetInt64(u"RowID")));
      SetPipeResponse(Reply, static_cast<int32_t>(FDataChanged.size()));
      Reply.SetInteger(u"Result", 1);
    };
    FServer.Start();
  }
  std::vector<std::string> DataChanged() {
    std::lock_guard guard(FLock);
    return FDataChanged;
  }

 private:
  IhxMutexPtr FMutex;
  ThxPipeServer FServer;
  std::mutex FLock;
  std::vector<std::string> FDataChanged;
};

}  // namespace zv::test
