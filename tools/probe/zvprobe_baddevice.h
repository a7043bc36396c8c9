// The ways a bad remote-control device misbehaves, each its own (Kind
// modulo 5): a line too long and never ended, half a line, a flood that
// never connects, a connect and then a line far too long, a connect and
// then half a request. Client has SendRaw(bytes); Connect(Client, UID)
// sends the device's connect message. For the load runs of the probes and
// of the remote tests alike.
#pragma once

#include <string>

namespace zv::probe {

template <class TClient, class TConnect>
void MisbehaveAsBadDevice(TClient& Client, int Kind, const TConnect& Connect) {
  const std::string mega(1100000, 'x');
  switch (Kind % 5) {
    case 0: Client.SendRaw("{\"action\":\"" + mega); break;
    case 1: Client.SendRaw("{\"action\":\"conn"); break;
    case 2:
      for (int i = 0; i < 2000; ++i) Client.SendRaw("not json at all, a flood\n");
      break;
    case 3:
      Connect(Client, "bad-" + std::to_string(Kind));
      Client.SendRaw(mega + mega);
      break;
    default:
      Connect(Client, "bad-" + std::to_string(Kind));
      Client.SendRaw("{\"action\":\"GetSchedu");
      break;
  }
}

}  // namespace zv::probe
