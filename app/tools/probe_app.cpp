// zvprobe-app: the program entry's command-line helpers on given
// parameters, and the running program's status through its request socket.
#include <iostream>

#include "HX.SysUtils.h"
#include "ZV.MainLink.h"
#include "Zevarinthal.h"
#include "zvprobe.h"

namespace {

// Prints what the program's own parameter helpers make of the given arguments, as eight "key:
// value" lines in a fixed order. A value that is not found still gets its line.
int Params(const zv::probe::Args& args) {
  std::vector<std::u16string> params;
  for (const std::string& arg : args) params.push_back(zv::Utf8ToUtf16(arg));
  // Replaces the parameter list the helpers read, so they see the given arguments and not this
  // tool's own command line.
  zv::SetParamStrings(std::move(params));
  std::cout << "first_existing_file: " << zv::Utf16ToUtf8(zv::FirstExistingFileParam()) << "\n";
  std::cout << "profile_name: " << zv::Utf16ToUtf8(zv::GetParamValue(u"ProfileName", u"=")) << "\n";
  std::cout << "closehelperonexit: " << (zv::ParamExists(u"closehelperonexit") ? "true" : "false") << "\n";
  for (const char16_t* name : {u"PreCheck", u"Restart", u"ConvertDatabase", u"RebuildDatabase", u"RebuildSongKeys"})
    std::cout << "switch_" << zv::Utf16ToUtf8(name) << ": " << (zv::FindCmdLineSwitch(name) ? "true" : "false")
              << "\n";
  return 0;
}

// A read-only request: it changes nothing in the running program.
int Status(const zv::probe::Args& args) {
  zv::platform::ThxPipeFrame request, reply;
  request.ID = zv::kMainLinkStatusRequest;
  std::string error;
  // Two failures are kept apart: here the request itself did not get through, while below a reply
  // came back that carries an "Error" text.
  if (!zv::SendMainWindowRequest(request, reply, error)) throw zv::probe::Error("no running program: " + error);
  if (const std::string failed = zv::PipeText(reply, "Error"); !failed.empty())
    throw zv::probe::Error("the program did not answer: " + failed);
  // Written as received, with no line break added.
  std::cout << zv::PipeText(reply, "Status");
  return 0;
}

ZV_PROBE_COMMAND("params", "ARG...", Params);
ZV_PROBE_COMMAND("status", "", Status);

}  // namespace
