// ThxPresentation: the global style values. They live in the globals of the
// presentation's global theme as group / section / field and fall back to
// the built-in defaults of the same group and section, which are only read.
#include "ZV.Presentations.h"
#include "ZV.PresentationsDefaults.h"

namespace zv {
namespace {

// The nested set under Name, null when there is none.
const ThxPropertySet* NestedSet(const ThxPropertySet& Set, const std::u16string& Name) {
  // A missing value, one of another type and a null one all count as absent here. The pointer test
  // comes first because Field may give null, and GetPropSet is asked only of a non-null dtPropSet
  // value.
  ThxPropertyValue* value = Set.Field(Name);
  if (!value || value->FieldType() != dtPropSet || value->IsNull()) return nullptr;
  return value->GetPropSet();
}

// A value of another type under Name is removed to make way for the set, so its content is lost.
// The reference points into Set and must not be used once Name is removed from it.
ThxPropertySet& MadeSet(ThxPropertySet& Set, const std::u16string& Name) {
  ThxPropertyValue* value = Set.Field(Name);
  if (value && value->FieldType() != dtPropSet) Set.Remove(Name);
  return *Set.Field(Name, true, dtPropSet)->GetPropSet();
}

const ThxPropertySet* DefaultSection(const std::u16string& Group, const std::u16string& Section) {
  const ThxPropertySet* group = NestedSet(ThxPresentationDefaults::Global(), Group);
  return group ? NestedSet(*group, Section) : nullptr;
}

const std::u16string kGroupP = u"P";
const std::u16string kMessageSection = u"Message_Attributes";

}  // namespace

ThxPropertySet* ThxPresentation::Globals() {
  ThxPresentation* theme = GlobalTheme();
  return theme ? theme->FGlobals.get() : nullptr;
}

const ThxPropertySet* ThxPresentation::GetGlobalStylePropertySet(const std::u16string& Group,
                                                                 const std::u16string& Section) {
  if (ThxPropertySet* globals = Globals())
    if (const ThxPropertySet* section = NestedSet(MadeSet(*globals, Group), Section)) return section;
  // The fallback covers the section as a whole: a stored section with one field is returned
  // without the other built-in ones, whereas GetGlobalStylePropertyValue falls back field by
  // field.
  return DefaultSection(Group, Section);
}

// The fallback is decided per field: when the stored section holds only ScrollSpeed,
// EnableMessageUse still comes from the defaults. A field unknown to both gives an empty variant.
ThxVariant ThxPresentation::GetGlobalStylePropertyValue(const std::u16string& Group, const std::u16string& Section,
                                                        const std::u16string& FieldName) {
  if (ThxPropertySet* globals = Globals())
    if (const ThxPropertySet* group = NestedSet(*globals, Group))
      if (const ThxPropertySet* section = NestedSet(*group, Section))
        if (const ThxPropertyValue* value = section->Field(FieldName)) return value->AsVariant();
  const ThxPropertySet* defaults = DefaultSection(Group, Section);
  const ThxPropertyValue* value = defaults ? defaults->Field(FieldName) : nullptr;
  return value ? value->AsVariant() : ThxVariant();
}

bool ThxPresentation::SetGlobalStylePropertyValue(const std::u16string& Group, const std::u16string& Section,
                                                  const std::u16string& FieldName, ThxFieldType FieldType,
                                                  const ThxVariant& Value) {
  // Both updates are opened before anything is written. They close in reverse order, the
  // presentation's first and the controller's last, so the Changed() below still runs inside both.
  ThxScopedUpdate controllerUpdate(ShowController());
  ThxScopedUpdate update(this);
  ThxPropertySet* globals = Globals();
  // False stands for two outcomes: no global theme to write to, or a value that was already there.
  if (!globals) return false;
  ThxPropertySet& section = MadeSet(MadeSet(*globals, Group), Section);
  // A value of another type never survives; an equal one reports no change.
  if (const ThxPropertyValue* old = section.Field(FieldName); old && old->FieldType() != FieldType)
    section.Remove(FieldName);
  const bool changed = section.SetPropertyValue(FieldName, FieldType, Value);
  // Only group P announces a change; for other groups the caller has just the result to go by.
  if (changed && Group == kGroupP) Changed();
  return changed;
}

bool ThxPresentation::MessageAlertOptionEnabled() {
  return GetGlobalStylePropertyValue(kGroupP, kMessageSection, u"EnableMessageUse").ToBoolean();
}

void ThxPresentation::SetMessageAlertOptionEnabled(bool Value) {
  SetGlobalStylePropertyValue(kGroupP, kMessageSection, u"EnableMessageUse", dtBoolean, ThxVariant::Bool(Value));
}

int ThxPresentation::MessageScrollSpeed() {
  return int(GetGlobalStylePropertyValue(kGroupP, kMessageSection, u"ScrollSpeed").ToInt64());
}

void ThxPresentation::SetMessageScrollSpeed(int Value) {
  SetGlobalStylePropertyValue(kGroupP, kMessageSection, u"ScrollSpeed", dtInt, ThxVariant::Int(Value));
}

}  // namespace zv
