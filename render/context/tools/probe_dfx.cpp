// Subcommand dfx: "dfx make SOURCE OUT.dfx" compiles a transition source
// into its ".dfx" file, "dfx info FILE" prints what a ".dfx" file holds.
#include <cstdio>

#include "HX.DXDFXFile.h"
#include "zvprobe.h"

namespace {

// Shared by the registration and the error texts, so the help and the usage errors cannot drift
// apart.
constexpr const char* kUsage = "make SOURCE OUT.dfx | info FILE";

const char* TypeName(int32_t t) {
  switch (t) {
    case zv::dxftInt:
      return "int";
    case zv::dxftFloat:
      return "float";
    case zv::dxftBool:
      return "bool";
    case zv::dxftStr:
      return "string";
    default:
      return "?";
  }
}

// Two arguments cover both forms up to info's FILE; make asks for its third one separately. The
// forms are matched exactly, and a first word other than make or info ends in the usage error.
int Dfx(const zv::probe::Args& args) {
  zv::probe::NeedArgs(args, 2, kUsage);
  if (args[0] == "make") {
    zv::probe::NeedArgs(args, 3, kUsage);
    std::string errors;
    // On failure the text gathered in errors becomes the message of the probe error.
    if (!zv::MakeDFXFile(args[1], args[2], errors)) throw zv::probe::Error(errors);
    std::printf("written %s\n", args[2].c_str());
    return 0;
  }
  if (args[0] != "info") throw zv::probe::Error(std::string("usage: dfx ") + kUsage);
  zv::ThxDFXInfo info;
  if (!zv::ReadDFXFile(args[1], info)) throw zv::probe::Error("no transition in " + args[1]);
  // An FxType of 1 prints as 2D and every other value as 3D. The date is cast so that it matches
  // %lld.
  std::printf("version %d\nuid %s\ntitle %s\ntype %s\nmodified %lld\ndata %zu bytes\n", info.Version,
              info.Uid.c_str(), info.Title.c_str(), info.FxType == 1 ? "2D" : "3D",
              static_cast<long long>(info.ModifiedDate), info.Data.size());
  // Numbers start at zero with two digits, so the first parameter prints as Param00. Name and type
  // are printed for each parameter; an empty optional text is left out with its label.
  for (size_t i = 0; i < info.Parameters.size(); ++i) {
    const auto& p = info.Parameters[i];
    std::printf("Param%02zu %s %s", i, p.FieldName.c_str(), TypeName(p.FieldType));
    if (!p.DisplayName.empty()) std::printf(" displayname=\"%s\"", p.DisplayName.c_str());
    if (!p.DefaultValue.empty()) std::printf(" default=%s", p.DefaultValue.c_str());
    if (!p.MinValue.empty()) std::printf(" min=%s", p.MinValue.c_str());
    if (!p.MaxValue.empty()) std::printf(" max=%s", p.MaxValue.c_str());
    if (!p.Values.empty()) std::printf(" values=\"%s\"", p.Values.c_str());
    std::printf("\n");
  }
  return 0;
}

}  // namespace

ZV_PROBE_COMMAND("dfx", kUsage, Dfx);
