// zvfake-pptview: a stand-in for the PowerPoint Viewer in the player tests.
// It checks its command line ([viewer, "/s", "/f", "/nN", file]), writes it
// to $ZV_FAKE_PPTVIEW_LOG when set, and plays the hook inside the Viewer on
// the pipe "hxHookpp" + its own process id: the show window (0x7000), the
// Viewer ready, then one slide report per slide of the file and the end
// screen's report; with $ZV_FAKE_PPTVIEW_ERROR set it reports an error
// instead of the slides. Then it waits to be ended.
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "HX.PipeIPC.h"
#include "HX.Strings.h"
#include "ZV.PPTReader.h"
#include "ZV.PPTXReader.h"
#include "ZV.PowerPointHelper.h"

namespace {

constexpr int32_t kWindow = 0x7000;

bool Send(const std::u16string& pipe, int32_t MsgNo, int32_t WParam, const std::u16string& Text = {}) {
  zv::ThxPipeMessage request;
  request.SetInteger(u"Handle", kWindow);
  request.SetInteger(u"MsgNo", MsgNo);
  request.SetInteger(u"wParam", WParam);
  request.SetInteger(u"lParam", 0);
  if (!Text.empty()) request.SetString(u"Text", Text);
  return zv::SendPipeRequestTries(pipe, request, nullptr, 20, 100).has_value();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5 || std::string(argv[1]) != "/s" || std::string(argv[2]) != "/f" ||
      std::string(argv[3]).rfind("/n", 0) != 0)
    return 2;
  if (const char* log = std::getenv("ZV_FAKE_PPTVIEW_LOG")) {
    std::ofstream out(log, std::ios::app);
    for (int i = 0; i < argc; ++i) out << (i ? " " : "") << argv[i];
    out << "\n";
  }
  const std::string file = argv[4];
  std::vector<int32_t> ids;
  if (zv::ThxPowerPointHelper::IsPowerPointFileXML(zv::Utf8ToUtf16(file))) {
    zv::ThxPPTXReader reader;
    if (reader.OpenFile(file)) ids = reader.CreateSlideIDList();
  } else {
    zv::ThxPPTReader reader;
    if (reader.OpenFile(file)) ids = reader.CreateSlideIDList();
  }
  if (ids.empty()) return 3;
  const std::u16string pipe = u"hxHookpp" + zv::Utf8ToUtf16(std::to_string(getpid()));
  if (!Send(pipe, 1546, 0) || !Send(pipe, 1525, 1)) return 4;
  if (std::getenv("ZV_FAKE_PPTVIEW_ERROR")) {
    Send(pipe, 1536, 0, u"The fake Viewer cannot show the file.");
  } else {
    for (int32_t id : ids) Send(pipe, 1543, id);
    Send(pipe, 1543, 0);  // the end screen
  }
  for (;;) pause();
}
