// The model probe's transition list: "transitions DIR [--fx FILE]" refreshes
// the folder (compiling its effect sources) with the default library beside
// the probe and lists every transition; --fx prints the set read from one
// effect source.
#include <cstdio>
#include <string>

#include "HX.PropertySet.h"
#include "HX.SysUtils.h"
#include "ZV.PresentationsTransition.h"
#include "zvprobe.h"

namespace {

using zv::probe::Args;
using zv::probe::Error;

const char* const kTransitionsUsage = "transitions DIR [--fx FILE]";

std::string U8(const std::u16string& Text) { return zv::Utf16ToUtf8(Text); }

void PrintValue(const zv::ThxPropertySet& Set, const char16_t* Name, const char* Indent) {
  // A property the set does not hold prints nothing, so a missing line in the output means it was
  // absent rather than empty.
  if (!Set.Contains(Name)) return;
  std::printf("%s%s: %s\n", Indent, U8(Name).c_str(), U8(Set.GetPropertyValue(Name, zv::ThxVariant()).ToString()).c_str());
}

// Prints the three general properties first, then one indented block for each parameter set that
// it finds by counting up from index 0.
void PrintSet(const zv::ThxPropertySet& Set) {
  for (const char16_t* name : {u"uid", u"title", u"trantype"}) PrintValue(Set, name, "");
  for (int32_t i = 0;; ++i) {
    zv::ThxPropertyValue* field = Set.Field(zv::TransitionParamName(i));
    // The parameters carry no count, so the first index that is missing or is not a nested set
    // ends the walk. With parameters 0, 1 and 3 present, only 0 and 1 print.
    if (!field || field->FieldType() != zv::dtPropSet) break;
    std::printf("%s:\n", U8(zv::TransitionParamName(i)).c_str());
    for (const char16_t* name : {u"fieldname", u"fieldtype", u"displayname", u"defaultvalue", u"minvalue",
                                 u"maxvalue", u"values", u"summary"})
      PrintValue(*field->GetPropSet(), name, "  ");
  }
}

int RunTransitions(const Args& args) {
  zv::probe::NeedArgs(args, 1, kTransitionsUsage);
  std::string fx;
  // The options are checked before the list is built, so a mistyped one fails before the folder is
  // refreshed.
  for (size_t i = 1; i < args.size(); ++i) {
    // A trailing "--fx" with no file after it lands in the error branch too. When the option is
    // repeated, the last file wins.
    if (args[i] == "--fx" && i + 1 < args.size())
      fx = args[++i];
    else
      throw Error(std::string("unknown option ") + args[i] + "; usage: " + kTransitionsUsage);
  }
  zv::ThxPresentationsTransition list(args[0], zv::DefaultTransitionLibraryFile(), false);
  std::printf("uid\ttitle\ttype\tlocation\tfile\n");
  for (auto item = list.EnumFirstItem(); item; item = list.EnumNextItem())
    std::printf("%s\t%s\t%s\t%s\t%s\n", U8(item->UID).c_str(), U8(item->Name).c_str(),
                item->TranType == zv::dxt2D ? "2D" : "3D", item->Location == zv::dxlFX ? "fx" : "library",
                item->FileName.c_str());
  if (!fx.empty()) {
    auto set = zv::ThxPresentationsTransition::CreatePropertySetFromFXFile(fx, false);
    // The transition list is already printed by now, so an unreadable effect source still leaves
    // that part of the output.
    if (!set) throw Error("cannot read " + fx);
    std::printf("fx %s\n", fx.c_str());
    PrintSet(*set);
  }
  return 0;
}

}  // namespace

ZV_PROBE_COMMAND("transitions", kTransitionsUsage, RunTransitions);
