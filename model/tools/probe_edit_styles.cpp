// The edit script's lines for the inspector (see probe_edit.cpp for the
// script itself); each goes through the presentation to its selected
// slides, the edited slide made current:
//   fill off|color|gradient|media|opacity SECTION [FIELD=VALUE]...
//                           a fill command; SECTION is background (the
//                           slide background), element or text; the
//                           values go into the command's section, a
//                           "$FIELD=1" marks the field as mixed
//   set SECTION FIELD VALUE [--text]
//                           one field into every selected element (with
//                           --text only those with text); prints what each
//                           selected element then stores of its own
//   textattr ATTR VALUE     a text attribute (avBold, avSize ...) for the
//                           selected text
//   styles                  the gathered style of the selection: one line
//                           a section, its fields by name
// A VALUE of digits (or 0x and hexadecimal digits) is a whole number, with
// a point a real number, true or false a flag, anything else text.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "HX.AdvEditAttributes.h"
#include "HX.SysUtils.h"
#include "ZV.Presentations.h"
#include "probe_edit.h"
#include "zvprobe.h"

namespace {

using zv::probe::Error;
using zv::probe::TEditState;
using zv::probe::TEditWords;

std::string U8(std::u16string_view text) { return zv::Utf16ToUtf8(text); }
std::u16string U16(const std::string& text) { return zv::Utf8ToUtf16(text); }

const std::string& Arg(const TEditWords& Words, size_t I, const char* What) {
  if (I >= Words.size()) throw Error(std::string("missing ") + What + " for " + Words[0]);
  return Words[I];
}

// The presentation's commands reach its selected slides; the edited one is
// made current so that it is one of them.
zv::ThxPresentation& Edited(TEditState& State) {
  if (!State.Presentation || !State.Slide)
    throw Error("no slide: start with \"presentation TYPE\" and \"slide\"");
  const int index = State.Presentation->SlideList().IndexOf(State.Slide);
  if (index < 0) throw Error("the edited slide is no slide of the presentation");
  State.Presentation->SetCurrentSlideNumLow(index + 1);
  return *State.Presentation;
}

struct TTypedValue {
  zv::ThxFieldType Type;
  zv::ThxVariant Value;
};

TTypedValue ValueArg(const std::string& Text) {
  if (Text.rfind("0x", 0) == 0 && Text.size() > 2 &&
      Text.find_first_not_of("0123456789abcdefABCDEF", 2) == std::string::npos)
    return {zv::dtInt, zv::ThxVariant::Int(int32_t(std::stoul(Text.substr(2), nullptr, 16)))};
  if (Text == "true" || Text == "false") return {zv::dtBoolean, zv::ThxVariant::Bool(Text == "true")};
  const bool number = !Text.empty() && Text.find_first_not_of("-0123456789.") == std::string::npos &&
                      Text.find_first_of("0123456789") != std::string::npos;
  if (number && Text.find('.') != std::string::npos)
    return {zv::dtNumeric, zv::ThxVariant::Double(zv::probe::ToDouble(Text, "value"))};
  if (number) return {zv::dtInt, zv::ThxVariant::Int(zv::probe::ToInt<int32_t>(Text, "value"))};
  return {zv::dtStr, zv::ThxVariant::Text(U16(Text))};
}

std::string ValueText(const zv::ThxVariant& Value) {
  switch (Value.type) {
    case zv::ThxVariant::varEmpty:
      return "(none)";
    case zv::ThxVariant::varNull:
      return "(null)";
    case zv::ThxVariant::varBoolean:
      return Value.ToBoolean() ? "true" : "false";
    case zv::ThxVariant::varDouble: {
      char text[32];
      std::snprintf(text, sizeof text, "%g", Value.ToDouble());
      return text;
    }
    default:
      return U8(Value.ToString());
  }
}

zv::ThxFillSection FillSectionArg(const std::string& Text) {
  if (Text == "background") return zv::fsBackground;
  if (Text == "element") return zv::fsElement;
  if (Text == "text") return zv::fsText;
  throw Error("unknown fill section: " + Text + " (background, element or text)");
}

void Fill(TEditState& State, const TEditWords& Words) {
  const std::string& kind = Arg(Words, 1, "fill kind");
  const zv::ThxFillSection section = FillSectionArg(Arg(Words, 2, "fill section"));
  zv::ThxPropertySet command;
  zv::ThxPropertySet& values =
      *command.Field(zv::FillSectionToStr(section), true, zv::dtPropSet)->GetPropSet();
  for (size_t i = 3; i < Words.size(); ++i) {
    const size_t eq = Words[i].find('=');
    if (eq == std::string::npos || eq == 0) throw Error("expected FIELD=VALUE: " + Words[i]);
    const TTypedValue typed = ValueArg(Words[i].substr(eq + 1));
    values.Field(U16(Words[i].substr(0, eq)), true, typed.Type)->SetAsVariant(typed.Value);
  }
  zv::ThxPresentation& presentation = Edited(State);
  if (kind == "off")
    presentation.SetSelectedFillOff(section);
  else if (kind == "color")
    presentation.SetSelectedFillColor(section, command);
  else if (kind == "gradient")
    presentation.SetSelectedFillGradient(section, command);
  else if (kind == "media")
    presentation.SetSelectedFillMedia(section, command);
  else if (kind == "opacity")
    presentation.SetSelectedFillOpacity(section, command);
  else
    throw Error("unknown fill kind: " + kind + " (off, color, gradient, media or opacity)");
}

void Set(TEditState& State, const TEditWords& Words) {
  const std::u16string section = U16(Arg(Words, 1, "section"));
  const std::u16string field = U16(Arg(Words, 2, "field"));
  const TTypedValue typed = ValueArg(Arg(Words, 3, "value"));
  bool text = false;
  for (size_t i = 4; i < Words.size(); ++i) {
    if (Words[i] != "--text") throw Error("unknown option for set: " + Words[i]);
    text = true;
  }
  Edited(State).SetSelectedSectionValue(section, field, typed.Type, typed.Value, text);
  for (int i = 0; i < State.Slide->ElementCount(); ++i) {
    zv::ThxSlideElement* e = State.Slide->Elements(i);
    if (!e->Selected()) continue;
    const zv::ThxVariant own = e->StyleProperties().GetPropertyValue(section, field, zv::ThxVariant());
    std::printf("stored: %s %s/%s=%s\n", U8(e->UID()).c_str(), U8(section).c_str(), U8(field).c_str(),
                ValueText(own).c_str());
  }
}

zv::TaeAttributeVar AttributeArg(const std::string& Name) {
  using zv::TaeAttributeVar;
  for (int i = 0; i <= int(TaeAttributeVar::avEverythingExceptListStyles); ++i)
    if (Name == zv::AttributeVarName(TaeAttributeVar(i))) return TaeAttributeVar(i);
  throw Error("unknown text attribute: " + Name);
}

void TextAttr(TEditState& State, const TEditWords& Words) {
  const zv::TaeAttributeVar attribute = AttributeArg(Arg(Words, 1, "attribute"));
  Edited(State).SetSelectedTextAttribute(0, attribute, ValueArg(Arg(Words, 2, "value")).Value);
}

std::vector<std::u16string> SortedKeys(const zv::ThxPropertySet& Set) {
  std::vector<std::u16string> keys;
  for (const auto& entry : Set.Values()) keys.push_back(entry.first);
  std::sort(keys.begin(), keys.end());
  return keys;
}

void Styles(TEditState& State, const TEditWords&) {
  zv::ThxPropertySet gathered;
  Edited(State).GetSelectedStyles(gathered);
  std::printf("styles:\n");
  for (const std::u16string& name : SortedKeys(gathered)) {
    zv::ThxPropertyValue* value = gathered.Field(name);
    if (!value || value->FieldType() != zv::dtPropSet || value->IsNull()) continue;
    const zv::ThxPropertySet& section = *value->GetPropSet();
    std::printf("  [%s]", U8(name).c_str());
    for (const std::u16string& key : SortedKeys(section))
      std::printf(" %s=%s", U8(key).c_str(), ValueText(section.Field(key)->AsVariant()).c_str());
    std::printf("\n");
  }
}

const zv::probe::TEditCommand kStyleCommands[] = {
    {"fill", "off|color|gradient|media|opacity SECTION [FIELD=VALUE]...", &Fill},
    {"set", "SECTION FIELD VALUE [--text]", &Set},
    {"textattr", "ATTR VALUE", &TextAttr},
    {"styles", "", &Styles},
};

ZV_EDIT_COMMANDS(kStyleCommands);

}  // namespace
