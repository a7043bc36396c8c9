// ThxSlideElement: style values. A read walks the own set, the chain of
// master elements, the type defaults of the GLOBAL theme, the matching
// element of the global theme and finally the built-in defaults; a write
// stores only what differs from the inherited value, logged and stamped
// with a new revision. Also the resets, the change marks and levels the
// editor reads, the single-value properties, and the focus and selection
// setters the resets and the hidden setter use.
#include <algorithm>

#include "HX.SysUtils.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsDefaults.h"

namespace zv {
namespace {

// Reserved field that StampRevision keeps inside each section it touches, next to the ordinary
// values. IsRevisionField accepts it in any ASCII case, but the stamping code removes and creates
// it under exactly this spelling.
const std::u16string kRevision = u"$revision$";
const std::u16string kTextStylePrefix = u"Text_Style_";

// Folds only a to z, so letters outside ASCII must match exactly. Different lengths are unequal at
// once, which also keeps the index valid for both views.
bool SameText(std::u16string_view A, std::u16string_view B) {
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i) {
    char16_t a = A[i], b = B[i];
    if (a >= u'a' && a <= u'z') a = char16_t(a - 32);
    if (b >= u'a' && b <= u'z') b = char16_t(b - 32);
    if (a != b) return false;
  }
  return true;
}

bool IsRevisionField(const std::u16string& Field) { return SameText(Field, kRevision); }

// The suffix is appended to a section name to find the type's own defaults: "Text_Format" for
// estSong becomes "Text_Format_Song". A null result means the type has no such section, and
// GetTypeDefaultValue then answers unassigned.
const char16_t* TypeDefaultSuffix(ThxSlideElementStyleType Type) {
  switch (Type) {
    case estPresentation: return u"_Presentation";
    case estSong: return u"_Song";
    case estScripture: return u"_Scripture";
    case estTitle: return u"_Title";
    case estSubTitle: return u"_SubTitle";
    case estCopyright: return u"_Copyright";
    case estFoldBack: return u"_FoldBack_Target";
    case estFoldBackNextItem: return u"_FoldBack_NextItem";
    case estFoldBackClock: return u"_FoldBack_Clock";
    case estNurseryAlert: return u"_Nursery_Alert";
    case estMessageAlert: return u"_Message_Alert";
    case estFoldBackSI: return u"_FoldBack_SI";
    default: return nullptr;
  }
}

// The theme layout slide whose elements give a role its values.
const char16_t* GlobalLayoutOfRole(ThxSlideElementStyleType Type) {
  // The strings are slide uids handed to FindSlideByUID. Several roles share a layout, so the
  // slide alone does not decide the element; GlobalThemeMatch picks it by role afterwards.
  switch (Type) {
    case estPresentation:
    case estTitle:
    case estSubTitle: return u"PRESENTATION";
    case estSong:
    case estCopyright: return u"SONG";
    case estScripture: return u"SCRIPTURE";
    default: return u"MASTER";
  }
}

// Tells which roles may take the theme's estDefault element when no element of their own role was
// matched. The first test is a range over the enum, so a value inserted between estText and
// estCopyright joins it unnoticed.
bool FallsBackToDefaultRole(ThxSlideElementStyleType Type) {
  return (Type >= estText && Type <= estCopyright) || Type == estFoldBackNextItem || Type == estFoldBackClock ||
         Type == estFoldBackSI;
}

// The template style number of a "Text_Style_n" section other than the
// root style, 0 otherwise.
int ChildTextStyleOf(const std::u16string& Section) {
  // A section shorter than the prefix simply compares unequal. "Text_Styles", the collective name
  // used by the resets, fails here too, because its last letter stands where the prefix has an
  // underscore.
  if (Section.compare(0, kTextStylePrefix.size(), kTextStylePrefix) != 0) return 0;
  const std::optional<int32_t> number = TryStrToInt(std::u16string_view(Section).substr(kTextStylePrefix.size()));
  if (!number) return 0;
  // Index 0 is the root style, which has no parent to fall back to. Returning 0 for it ends the
  // recursion in GetStylePropertyValue.
  return TemplateStyleIndex(*number) > 0 ? *number : 0;
}

// Passed as the default of every low-level lookup here, so that a missing field can be told from a
// stored false, 0 or empty text. Reads go on to the next stage only while the result is empty.
const ThxVariant kUnassigned;

// Updates of the controller, the presentation and the slide, left again
// in reverse order, also when the work raises.
class ThxStyleUpdates {
 public:
  explicit ThxStyleUpdates(const ThxSlideElement& Element)
      : FController(Element.ShowController()), FPresentation(Element.Presentation()), FSlide(Element.Slide()) {}

 private:
  // Members are built in the order they are declared and destroyed in the opposite one, so this
  // order is what nests the slide's update inside the presentation's and that inside the
  // controller's. Reordering the initializer list would change nothing; reordering these lines
  // would.
  ThxScopedUpdate FController;
  ThxScopedUpdate FPresentation;
  ThxScopedUpdate FSlide;
};

// An element undo sequence, ended also when the work raises.
class ThxElementSequence {
 public:
  ThxElementSequence(ThxSlideElement& Element, const std::u16string& ID, const std::u16string& Caption)
      : FElement(Element) {
    // The result of BeginUndoSequence is not looked at, and the destructor ends the sequence in
    // either case. SetSelected pairs the two calls in the same way.
    FElement.BeginUndoSequence(false, ID, Caption);
  }
  ~ThxElementSequence() { FElement.EndUndoSequence(); }
  // A copy would call EndUndoSequence a second time for one begin.
  ThxElementSequence(const ThxElementSequence&) = delete;
  ThxElementSequence& operator=(const ThxElementSequence&) = delete;

 private:
  ThxSlideElement& FElement;
};

// Removes the field first so that it is created anew with Type, rather than writing into a field
// that an earlier call may have created with another type.
void StoreValue(ThxPropertySet& Set, const std::u16string& Name, ThxFieldType Type, const ThxVariant& Value) {
  Set.Remove(Name);
  Set.Field(Name, true, Type)->SetAsVariant(Value);
}

// Creates the section when it is missing. Callers rely on this: after a stamp OwnSection finds the
// section, even if the revision is its only field.
void StampRevision(ThxPropertySet& Set, const std::u16string& Section) {
  ThxPropertySet* own = Set.Field(Section, true, dtPropSet)->GetPropSet();
  own->Remove(kRevision);
  own->Field(kRevision, true, dtInt64)->SetAsInt64(NextStyleRevision());
}

}  // namespace

// ---- Reading -------------------------------------------------------------

ThxPropertySet* ThxSlideElement::OwnSection(const std::u16string& Section) const {
  // Looks the section up without creating it, so a read leaves the set unchanged. A missing
  // section, a field of another type and a null value all give nullptr, which callers must expect
  // unless they have just stamped the section.
  ThxPropertyValue* value = FStyleProperties->Field(Section);
  if (!value || value->FieldType() != dtPropSet || value->IsNull()) return nullptr;
  return value->GetPropSet();
}

// Asks the own set and the masters first, then the global theme and the defaults. Only a numbered
// child text style goes further, to the same field of the root text style. An empty result means
// that no stage had a value. Origin, if given, is filled in by the stage that answers.
ThxVariant ThxSlideElement::GetStylePropertyValue(const std::u16string& Section, const std::u16string& FieldName,
                                                  ThxStyleOrigin* Origin) const {
  std::vector<const ThxSlideElement*> seen;
  // For the revision field this never comes back empty, since GetOwnOrMasterValue starts counting
  // at 1. The theme stage and the root fallback below are therefore skipped for revisions.
  ThxVariant value = GetOwnOrMasterValue(Section, FieldName, seen, Origin);
  if (value.IsEmpty()) value = GetGlobalThemeValue(Section, FieldName, Origin);
  const int style = ChildTextStyleOf(Section);
  if (style == 0) return value;
  const std::u16string parent = TextStyleName(0);
  if (value.IsEmpty()) {
    if (Origin) Origin->FromRootStyle = true;
    // Styles 400 to 402, and all child styles of the two target elements, skip the root style held
    // by the element and its masters and take the root style from the theme or the defaults. The
    // others repeat the whole read with the root section.
    if ((style >= 400 && style <= 402) || Fuid == u"FOLDBACK_TARGET" || Fuid == u"ALT_TARGET")
      return GetGlobalThemeValue(parent, FieldName, Origin);
    return GetStylePropertyValue(parent, FieldName, Origin);
  }
  if (IsRevisionField(FieldName)) {
    // A child style shows values of the root style, so a change to the root must also make the
    // child look newer. With 7 found for the child and 9 for the root, the answer is 9.
    const int64_t parentRevision = GetStylePropertyValue(parent, kRevision).ToInt64();
    if (parentRevision > value.ToInt64()) value = ThxVariant::Int64(parentRevision);
  }
  return value;
}

// Walks from this element up its style sources. An ordinary field returns the first value found;
// the revision field visits the entire chain and returns the highest number, at least 1. Seen
// holds the elements already visited, so a chain that loops back ends instead of recursing
// forever.
ThxVariant ThxSlideElement::GetOwnOrMasterValue(const std::u16string& Section, const std::u16string& FieldName,
                                                std::vector<const ThxSlideElement*>& Seen,
                                                ThxStyleOrigin* Origin) const {
  const bool isRev = IsRevisionField(FieldName);
  // Taken before the push, since an empty list is what identifies the element the read started
  // from. The same function labels its value as own there and as a master's further up.
  const bool first = Seen.empty();
  Seen.push_back(this);
  auto answer = [&](ThxStyleStage Stage, const ThxSlideElement* By, const ThxVariant& Value) {
    if (Origin) {
      Origin->Stage = Stage;
      Origin->Element = By;
    }
    return Value;
  };
  int64_t rev = 1;
  // A revision found here does not end the walk. It only raises the starting number, because a
  // master may have been changed later than this element.
  const ThxVariant own = zv::GetStylePropertyValue(*FStyleProperties, Section, FieldName, kUnassigned);
  if (!own.IsEmpty()) {
    if (!isRev) return answer(first ? ThxStyleStage::ssOwn : ThxStyleStage::ssMaster, this, own);
    rev = own.ToInt64();
  }
  const ThxSlideElement* src = GetStyleSource(2, false);
  // The type defaults come in at the last element of a type, before the walk ends or moves to a
  // source of another type. Otherwise a value from the other type would win over the default meant
  // for this one.
  if (!isRev && (src == this || src->ElementStyleType() != ElementStyleType())) {
    ThxVariant typeDefault = GetTypeDefaultValue(Section, FieldName);
    if (!typeDefault.IsEmpty()) return answer(ThxStyleStage::ssTypeDefault, this, typeDefault);
  }
  const bool isHidden = Section == u"Element" && FieldName == u"Hidden";
  // Hidden comes only from a master of the same uid.
  if (isHidden && src->UID() != Fuid) src = this;
  if (src != this && std::find(Seen.begin(), Seen.end(), src) == Seen.end()) {
    if (isHidden) {
      // When the slide has a master slide but the element lacks a source of the kind
      // HasStyleSource(0, true) tests for, it reads as hidden without asking what the master
      // stores. An own Hidden value has been returned above, so it still takes precedence.
      ThxSlide* slide = Slide();
      if (slide && slide->MasterSlide() && !HasStyleSource(0, true) && src->UID() == Fuid)
        return answer(ThxStyleStage::ssMaster, src, ThxVariant::Bool(true));
    }
    const ThxVariant inherited = src->GetOwnOrMasterValue(Section, FieldName, Seen, Origin);
    if (!isRev) return inherited;
    // With 12 here and 20 from the sources above, the result is 20, so a later write to any
    // element in the chain shows in the revision of all that inherit from it.
    rev = std::max(rev, inherited.ToInt64());
  }
  return isRev ? ThxVariant::Int64(rev) : kUnassigned;
}

// Applies only to elements that belong to the global presentation, and only to three text
// sections. Elements of other presentations receive these values indirectly, when
// GetGlobalThemeValue asks the matching theme element.
ThxVariant ThxSlideElement::GetTypeDefaultValue(const std::u16string& Section, const std::u16string& FieldName) const {
  ThxPresentation* presentation = FOwner ? Presentation() : nullptr;
  if (!presentation || !presentation->IsGlobal()) return kUnassigned;
  if (!SameText(Section, u"Text_Margins") && !SameText(Section, u"Text_Format") && !SameText(Section, u"Text_Layout"))
    return kUnassigned;
  const char16_t* suffix = TypeDefaultSuffix(ElementStyleType());
  if (!suffix) return kUnassigned;
  return zv::GetStylePropertyValue(ThxPresentationDefaults::Global(), Section + suffix, FieldName, kUnassigned);
}

namespace {

// The element of a global-theme slide that gives Element its values; never
// Element itself nor one of its masters.
ThxSlideElement* GlobalThemeMatch(ThxSlide& Slide, const ThxSlideElement& Element) {
  const ThxSlideElementStyleType type = Element.ElementStyleType();
  // Takes the first element of the wanted role in the slide's order, so with several of one role
  // the order of the elements decides. The element being read is passed over, since it has already
  // been asked.
  auto ofType = [&Slide, &Element](ThxSlideElementStyleType Wanted) -> ThxSlideElement* {
    for (int i = 0; i < Slide.ElementCount(); ++i) {
      ThxSlideElement* candidate = Slide.Elements(i);
      if (candidate != &Element && candidate->ElementStyleType() == Wanted) return candidate;
    }
    return nullptr;
  };
  ThxSlideElement* match = type >= estPresentation && type <= estCopyright ? ofType(type) : nullptr;
  // The default role is tried only when the role itself found nothing. Types outside
  // FallsBackToDefaultRole end with no match on this slide.
  if (!match && FallsBackToDefaultRole(type)) match = ofType(estDefault);
  std::vector<const ThxSlideElement*> seen;
  // A match that is also a master of Element was already asked during the walk up the chain, so it
  // is rejected here. The visited list ends the loop if the masters form a cycle.
  for (const ThxSlideElement* e = &Element; e && std::find(seen.begin(), seen.end(), e) == seen.end();
       e = e->MasterElement()) {
    if (e == match) return nullptr;
    seen.push_back(e);
  }
  return match;
}

}  // namespace

ThxVariant ThxSlideElement::GetGlobalThemeValue(const std::u16string& Section, const std::u16string& FieldName,
                                                ThxStyleOrigin* Origin) const {
  // Theme and defaults have no say in revisions, which count changes along the element's own
  // chain.
  if (IsRevisionField(FieldName)) return kUnassigned;
  ThxPresentation* presentation = Presentation();
  // Stays null for the global presentation itself. This bounds the recursion: the matched theme
  // element runs a full read of its own, and that read comes here with no further theme and goes
  // straight to the defaults.
  ThxPresentation* theme = presentation && !presentation->IsGlobal() ? presentation->GlobalTheme() : nullptr;
  if (theme && theme != presentation) {
    const std::u16string layout = GlobalLayoutOfRole(ElementStyleType());
    if (ThxSlide* slide = theme->SlideList().FindSlideByUID(layout)) {
      ThxSlideElement* match = GlobalThemeMatch(*slide, *this);
      // The role's layout slide may be present yet give no usable element, and then the theme's
      // MASTER slide gets a try. The test avoids searching the same slide twice. If the layout
      // slide itself is not found, the read goes to the defaults.
      if (!match && layout != u"MASTER")
        if (ThxSlide* master = theme->SlideList().FindSlideByUID(u"MASTER")) match = GlobalThemeMatch(*master, *this);
      if (match) {
        ThxVariant value = match->GetStylePropertyValue(Section, FieldName, Origin);
        // What the theme's element held itself (or through its chain) counts
        // as the theme's; what it read from the defaults stays the defaults'.
        if (Origin && !value.IsEmpty() && Origin->Stage != ThxStyleStage::ssDefaults)
          Origin->Stage = ThxStyleStage::ssGlobalTheme;
        // Returned even when empty, because the theme element's own read has already been through
        // the built-in defaults.
        return value;
      }
    }
  }
  ThxVariant value = zv::GetStylePropertyValue(ThxPresentationDefaults::Global(), Section, FieldName, kUnassigned);
  if (Origin && !value.IsEmpty()) {
    Origin->Stage = ThxStyleStage::ssDefaults;
    Origin->Element = nullptr;
  }
  return value;
}

// ---- Writing -------------------------------------------------------------

bool ThxSlideElement::SetStylePropertyValue(const std::u16string& Section, const std::u16string& FieldName,
                                            ThxFieldType FieldType, const ThxVariant& Value) {
  // Hands on a copy of Value. The write removes the old field before it compares and stores, so a
  // reference into this element's own set would otherwise be lost on the way.
  return SetStylePropertyValueLow(Section, FieldName, ThxVariant(Value), FieldType);
}

// Removes the own field, reads what would then be inherited, and stores Value only if it differs.
// The result tells whether the set stored a change, not whether the visible value changed: with 7
// stored and 4 inherited, writing 4 drops the 7 and returns false.
bool ThxSlideElement::SetStylePropertyValueLow(const std::u16string& Section, const std::u16string& FieldName,
                                               const ThxVariant& Value, ThxFieldType FieldType) {
  ThxPresentation* presentation = Presentation();
  ThxScopedModelLock<ThxPresentation> lock(presentation);
  ThxStyleUpdates updates(*this);
  // An element of theme type cannot be made static. The refusal comes before anything is logged or
  // stamped.
  if (Section == u"Element" && FieldName == u"Static" && Value.ToBoolean() && IsThemeType()) return false;
  const bool isRev = IsRevisionField(FieldName);
  // Optional because a revision write is not logged. Being declared after the lock and the
  // updates, the sequence ends before either of them is left.
  std::optional<ThxElementSequence> sequence;
  if (!isRev) {
    sequence.emplace(*this, u"spc-stylepropchange", u"Style Property Change");
    // The theme copy is saved inside this write's sequence and before its
    // own action, so that one undo takes back the value, then the copy and
    // the temporary row id, and replaying the write never saves again.
    if (!(presentation && presentation->Loading()))
      if (ThxSlide* slide = Slide()) slide->SaveThemeIfNeeded();
    std::shared_ptr<IhxUndoActionPropSet> action;
    if (CreateUndoAction(u"spc-stylepropchange", u"Style Property Change", action)) {
      ThxPropertySet& values = action->PropSet();
      // Reads only the own set, not the inherited value. Together with the existed flag this lets
      // an undo tell "put the old value back" from "there was no field"; an old value is recorded
      // only in the first case.
      const ThxVariant old = zv::GetStylePropertyValue(*FStyleProperties, Section, FieldName, kUnassigned);
      const bool existed = FStyleProperties->Contains(Section, FieldName);
      StoreValue(values, u"spc-styleprop-section", dtStr, ThxVariant::Text(Section));
      StoreValue(values, u"spc-styleprop-field", dtStr, ThxVariant::Text(FieldName));
      StoreValue(values, u"spc-styleprop-newvalue", FieldType, Value);
      StoreValue(values, u"spc-styleprop-valueexisted", dtBoolean, ThxVariant::Bool(existed));
      if (existed) StoreValue(values, u"spc-styleprop-oldvalue", FieldType, old);
    }
  }
  // While a presentation is loading, no change mark is set, so stored values read from a file do
  // not count as edits.
  const bool mark = !isRev && !(presentation && presentation->Loading());
  StampRevision(*FStyleProperties, Section);
  // A write to the revision field ignores Value. The stamp just made has already given the section
  // a fresh number, so only UnPrepared is left to do and the result is false.
  if (isRev) {
    UnPrepared();
    return false;
  }
  Changed();
  // Not tested for null, because StampRevision has just created the section. Moving the stamp
  // below this line would break that.
  ThxPropertySet* own = OwnSection(Section);
  own->Remove(FieldName);
  // Must come after the removal; with the old field still in place the read would return that
  // instead of the inherited value.
  const ThxVariant inherited = GetStylePropertyValue(Section, FieldName);
  // Turning Static on brings the child elements back in line with this one. It happens whether or
  // not the value then needs storing.
  if (Section == u"Element" && FieldName == u"Static" && Value.ToBoolean()) ResetStaticElement();
  bool changed = false;
  // ForceStyles stores the value even when it equals the inherited one, which pins it against
  // later changes in the masters or the theme.
  if ((presentation && presentation->ForceStyles()) || !(Value == inherited)) {
    own = FStyleProperties->Field(Section, true, dtPropSet)->GetPropSet();
    changed = own->SetPropertyValue(FieldName, FieldType, Value);
  }
  if (mark) CheckForChange(Section);
  return changed;
}

// Merges the other element's section into this one and, for Element, Text and Shape, also takes
// over what lives outside the style set: position, text and shape content. If the other element
// holds no such section, none of these is copied.
void ThxSlideElement::ApplyStyleProperties(const std::u16string& Section, ThxSlideElement* FromElement) {
  if (!FromElement || FromElement == this) return;
  if (ThxPresentation* presentation = Presentation(); !(presentation && presentation->Loading()))
    if (ThxSlide* slide = Slide()) slide->SaveThemeIfNeeded();
  ThxStyleUpdates updates(*this);
  ThxPropertySet* theirs = FromElement->OwnSection(Section);
  if (!theirs) return;
  LogProperties(Section, true);
  FStyleProperties->Field(Section, true, dtPropSet)->GetPropSet()->Merge(*theirs, true);
  // Text is taken over only if the other element overrides its master's text, and not from theme
  // or static elements. The flag is then set here as well, so that the copied text counts as this
  // element's own.
  auto textRule = [this, FromElement] {
    if (!FromElement->IsMasterOverride(mofText) || FromElement->IsThemeType() || FromElement->StaticElement()) return;
    if (!HasText() || !FromElement->HasText()) return;
    ForegroundPainter()->Resource()->Assign(FromElement->ForegroundPainter()->Resource());
    AddMasterOverride(mofText);
  };
  auto shapeRule = [this, FromElement] {
    if (!FromElement->IsMasterOverride(mofShape) || !HasShape() || !FromElement->HasShape()) return;
    ShapePainter()->Resource()->Assign(FromElement->ShapePainter()->Resource());
    AddMasterOverride(mofShape);
  };
  if (Section == u"Element") {
    if (FromElement->IsMasterOverride(mofDims)) {
      // The position gets an undo action of its own, as LogProperties is given only a style
      // section. It must be written before SetPositionLow, which replaces the "before" values.
      std::shared_ptr<IhxUndoActionPropSet> action;
      if (CreateUndoAction(u"se-set-position-low", u"Element Position (low)", action)) {
        WriteActionRect(*action, u"pos-before-", FX, FY, FWidth, FHeight);
        WriteActionRect(*action, u"pos-after-", FromElement->FX, FromElement->FY, FromElement->FWidth,
                        FromElement->FHeight);
      }
      SetPositionLow(FromElement->FX, FromElement->FY, FromElement->FWidth, FromElement->FHeight);
      AddMasterOverride(mofDims);
    }
    textRule();
    shapeRule();
  } else if (Section == u"Text") {
    textRule();
  } else if (Section == u"Shape") {
    shapeRule();
  }
  Changed();
  // Stamped after the merge, so that a revision brought along from the other element is replaced
  // by a fresh one. The closing LogProperties call then sees the final state.
  StampRevision(*FStyleProperties, Section);
  CheckForChange(Section);
  LogProperties(Section, false);
}

// ---- Resets --------------------------------------------------------------

void ThxSlideElement::ResetStyleProperties(const std::u16string& Section) {
  // "Text_Styles" is a collective name: it resets the section of each row in the template style
  // table, root style included. Any other name is reset as one section.
  if (Section != u"Text_Styles") {
    ResetStyleSection(Section);
    return;
  }
  ThxStyleUpdates updates(*this);
  for (int row = 0; row < kTemplateStyleCount; ++row) ResetStyleSection(TextStyleName(TemplateStyleRow(row).StyleNo));
}

void ThxSlideElement::ResetStyleSections(const std::vector<std::u16string>& Sections) {
  // The outer updates span all sections, so the updates of the single resets are nested inside
  // them.
  ThxStyleUpdates updates(*this);
  for (const std::u16string& section : Sections) ResetStyleProperties(section);
}

// Drops the own section and puts back what belongs to it. While a theme other than the global one
// is edited, the saved copy of the element is the model; otherwise it is the style source, whose
// style values need no copying because they are inherited again.
void ThxSlideElement::ResetStyleSection(const std::u16string& Section) {
  ThxStyleUpdates updates(*this);
  LogProperties(Section, true);
  ThxPresentation* presentation = Presentation();
  ThxSlideElement* saved = nullptr;
  if (presentation && presentation->IsThemeEdit() && !presentation->IsGlobal()) {
    saved = FindSavedThemeElement();
    // Without a saved copy there is nothing to return to, so the section stays as it is.
    if (!saved) return;
  }
  Changed();
  FStyleProperties->Remove(Section);
  // Acts only if the element overrides its text and both sides have text. An ordinary element
  // takes the text resource of From and loses the flag; an element of theme type keeps its own
  // text.
  auto textReset = [this, presentation](ThxSlideElement* From) {
    if (!From || From == this || !IsMasterOverride(mofText) || !HasText() || !From->HasText()) return;
    if (!IsThemeType()) {
      ForegroundPainter()->Resource()->Assign(From->ForegroundPainter()->Resource());
      SetMasterOverrides(MasterOverrides() & ~ThxMasterOverrideFlags(mofText));
    } else if (!(presentation && presentation->IsThemeEdit()) && !ShowsHintText()) {
      AddMasterOverride(mofText);
    }
    SetFocused(false);
  };
  auto shapeReset = [this](ThxSlideElement* From) {
    if (!From || From == this || !IsMasterOverride(mofShape) || !HasShape() || !From->HasShape()) return;
    ShapePainter()->Resource()->Assign(From->ShapePainter()->Resource());
    SetMasterOverrides(MasterOverrides() & ~ThxMasterOverrideFlags(mofShape));
    SetFocused(false);
  };
  auto logPosition = [this](float X, float Y, float W, float H) {
    std::shared_ptr<IhxUndoActionPropSet> action;
    if (!CreateUndoAction(u"se-set-position-low", u"Element Position (low)", action)) return;
    WriteActionRect(*action, u"pos-before-", FX, FY, FWidth, FHeight);
    WriteActionRect(*action, u"pos-after-", X, Y, W, H);
  };
  if (saved) {
    // Values are copied only if the saved element is not the direct master. A master's values are
    // inherited anyway, and copying them would turn them into own values that no longer follow it.
    if (saved != FMasterElement && saved->OwnSection(Section)) FStyleProperties->AssignSection(*saved->FStyleProperties, Section);
    if (Section == u"Text") {
      textReset(saved);
    } else if (Section == u"Shape") {
      shapeReset(saved);
    } else if (Section == u"Element") {
      // The flags are taken over before textReset and shapeReset test them, so the text and shape
      // resources are copied only where the saved element overrides them itself.
      SetMasterOverrides(saved->MasterOverrides());
      logPosition(saved->FX, saved->FY, saved->FWidth, saved->FHeight);
      SetPositionLow(saved->FX, saved->FY, saved->FWidth, saved->FHeight);
      textReset(saved);
      shapeReset(saved);
    }
  } else {
    ThxSlideElement* source = GetStyleSource(2, false);
    if (Section == u"Text") {
      textReset(source);
    } else if (Section == u"Shape") {
      shapeReset(source);
    } else if (Section == u"Element") {
      logPosition(FX, FY, FWidth, FHeight);
      // Kept because the next line clears the position flag that decides whether the theme
      // connection must be fixed. The text and shape flags survive here; resetting the sections
      // Text and Shape is what clears them.
      const ThxMasterOverrideFlags had = MasterOverrides();
      SetMasterOverrides(had & (mofText | mofShape));
      if (had & mofDims)
        if (ThxSlide* slide = Slide()) slide->FixThemeConnection(true);
    }
  }
  // The removal above took the old revision with it. The new stamp leaves a section that holds
  // just a higher number, so readers notice that inherited values apply again.
  StampRevision(*FStyleProperties, Section);
  LogProperties(Section, false);
}

void ThxSlideElement::ResetElement(bool CheckThemeRestore) {
  // Opened before the updates and therefore closed after them, so whatever leaving the updates
  // sets off still falls inside the one undo sequence.
  ThxElementSequence sequence(*this, u"se-reset-element", u"Reset Element");
  ThxStyleUpdates updates(*this);
  for (const char16_t* section : {u"Border", u"Stroke", u"Shadow", u"Reflection", u"Text", u"Text_Format",
                                  u"Text_Margins", u"Text_Layout", u"Text_Styles", u"Shape", u"Element",
                                  u"Background", u"Foreground"})
    ResetStyleProperties(section);
  // Asked only after the last section, since whether the theme copy still counts as modified
  // depends on all of them. ResetStaticElement passes false for its children and so skips this.
  if (CheckThemeRestore)
    if (ThxSlide* slide = Slide()) slide->RestoreThemeIfNotModifed();
}

void ThxSlideElement::ResetStaticElement() {
  ThxScopedUpdate update(ShowController());
  // Iterates over a copy, so the loop stays valid if resetting or assigning a child changes
  // FChildElements.
  const std::vector<ThxSlideElement*> children = FChildElements;
  for (ThxSlideElement* child : children) {
    // Own values go first, then the child takes over this element's; in the other order the reset
    // would wipe out what was just assigned.
    child->ResetElement(false);
    child->Assign(this, patFromMaster);
  }
}

// Removes only the Hidden field and leaves the rest of the section alone, so the value is
// inherited again. Unlike SetHidden, it calls ElementHidden and drops the focus without looking at
// the resulting value.
void ThxSlideElement::ResetHidden() {
  LogProperties(u"Element", true);
  FStyleProperties->Remove(u"Element", u"Hidden");
  LogProperties(u"Element", false);
  ElementHidden();
  SetFocused(false);
  ElementShown();
}

// ---- Change marks and levels ----------------------------------------------

void ThxSlideElement::CheckForChange(const std::u16string& Section) {
  // During an update the section is only queued, once however often it is written, and the flag
  // records that WorkOffCheckForChange has work to do. The mark then reflects the final state
  // rather than one in between.
  if (IsUpdating()) {
    if (std::find(FCheckForChangeSections.begin(), FCheckForChangeSections.end(), Section) ==
        FCheckForChangeSections.end())
      FCheckForChangeSections.push_back(Section);
    AddUpdateFlag(kElementCheckForChange);
    return;
  }
  FCheckForChangeSections.erase(std::remove(FCheckForChangeSections.begin(), FCheckForChangeSections.end(), Section),
                                FCheckForChangeSections.end());
  ThxPresentation* presentation = Presentation();
  ThxSlide* slide = Slide();
  ThxPropertySet* own = OwnSection(Section);
  bool set;
  // A stored @mofChanged forces the mark without a look at the values. In a theme this holds only
  // on slides that count as modified.
  if ((!presentation || !presentation->IsTheme() || (slide && slide->IsModifiedTheme())) && own &&
      own->Contains(u"@mofChanged")) {
    set = true;
  } else if (presentation && presentation->IsThemeType()) {
    const ThxSlideElement* saved = FindSavedThemeElement();
    // A theme element is compared with its saved copy, so a section set back to the saved values
    // loses its mark. If there is no copy, or the copy is the element itself, any content in the
    // section counts as a change.
    set = saved && saved != this ? !SectionsEqual(*saved->FStyleProperties, *FStyleProperties, Section)
                                 : !SectionIsEmpty(*FStyleProperties, Section);
  } else {
    set = !SectionIsEmpty(*FStyleProperties, Section);
  }
  // Setting the mark may create the section. Clearing it does not, so an untouched element gains
  // no empty sections.
  if (set)
    FStyleProperties->Field(Section, true, dtPropSet)->GetPropSet()->SetPropertyValue(u"@changed", dtBoolean,
                                                                                     ThxVariant::Bool(true));
  else if (own)
    own->Remove(u"@changed");
}

void ThxSlideElement::WorkOffCheckForChange() {
  // The list is moved out first, because CheckForChange itself edits FCheckForChangeSections: it
  // erases the section, or queues it again if an update is still running.
  const std::vector<std::u16string> sections = std::move(FCheckForChangeSections);
  FCheckForChangeSections.clear();
  for (const std::u16string& section : sections) CheckForChange(section);
}

void ThxSlideElement::ClearChangedFlag() {
  ThxScopedModelLock<ThxSlide> lock(Slide());
  FStyleProperties->RemoveRecursive(u"@changed");
  // Has to go together with @changed; if it stayed, the next CheckForChange could set the mark
  // again without any new edit.
  FStyleProperties->RemoveRecursive(u"@mofChanged");
}

int ThxSlideElement::GetStylePropertySetLevel(const std::u16string& Section) const {
  std::vector<const ThxSlideElement*> seen;
  return GetStylePropertySetLevel(Section, seen);
}

// Combines with OR the levels of all slides in the source chain that marked the section as
// changed. If the element's slide has level 4 and its master's slide level 1, marks on both give
// 5. Seen ends the walk when the sources form a cycle.
int ThxSlideElement::GetStylePropertySetLevel(const std::u16string& Section,
                                              std::vector<const ThxSlideElement*>& Seen) const {
  Seen.push_back(this);
  ThxPresentation* presentation = Presentation();
  ThxSlide* slide = Slide();
  int level = 0;
  const ThxPropertySet* own = OwnSection(Section);
  // Slides of a theme that are not modified contribute nothing, even if a mark is stored there.
  if (slide && (!presentation || !presentation->IsTheme() || slide->IsModifiedTheme()) && own &&
      own->GetPropertyValue(u"@changed", ThxVariant::Bool(false)).ToBoolean())
    level = slide->Level();
  const ThxSlideElement* source = GetStyleSource(2, false);
  if (source && source != this && std::find(Seen.begin(), Seen.end(), source) == Seen.end())
    level |= source->GetStylePropertySetLevel(Section, Seen);
  return level;
}

// True while none of the listed sections is marked at the level of this element's slide; marks
// from masters alone do not count. On level 4, collected levels of 1 give true and 5 gives false.
// Stroke, Shape and the single text styles are not looked at.
bool ThxSlideElement::IsDefaultText() const {
  int levels = 0;
  for (const char16_t* section : {u"Element", u"Background", u"Foreground", u"Border", u"Shadow", u"Reflection",
                                  u"Text_Format", u"Text_Margins", u"Text_Layout"})
    levels |= GetStylePropertySetLevel(section);
  // Hint text is not content of the user's, so a mark on the section Text is ignored while it
  // shows.
  if (!ShowsHintText()) levels |= GetStylePropertySetLevel(u"Text");
  ThxSlide* slide = Slide();
  const int level = slide ? slide->Level() : 1;
  return levels == 0 || (levels & level) != level;
}

// ---- Focus and selection --------------------------------------------------

void ThxSlideElement::SetFocused(bool Value) {
  ThxShowController* controller = ShowController();
  // Without a controller the focus cannot change. The equality test also ends the calls made on
  // the other elements, most of which usually have no focus.
  if (!controller || Value == FFocused) return;
  ThxScopedUpdate update(controller);
  {
    // The inner block closes this sequence before the other elements lose the focus, so each of
    // them logs its own change in a separate sequence.
    ThxElementSequence sequence(*this, u"se-focus", u"Element Focus");
    std::shared_ptr<IhxUndoActionPropSet> action;
    if (CreateUndoAction(u"se-focus", u"Element Focus", action)) {
      action->PropSet().SetPropertyValue(u"se-focused-before", dtBoolean, ThxVariant::Bool(FFocused));
      action->PropSet().SetPropertyValue(u"se-focused-after", dtBoolean, ThxVariant::Bool(Value));
    }
  }
  // Only gaining the focus touches the neighbours, so the nested calls with false do not recurse
  // any further. They run before FFocused is set, which keeps two elements of one owner from
  // holding the focus together.
  if (Value && FOwner)
    for (int i = 0; i < FOwner->Count(); ++i)
      if (ThxSlideElement* other = FOwner->Items(i); other != this) other->SetFocused(false);
  FFocused = Value;
  // The editor's caret follows the focus of an element that shows one.
  if (Value && FWantCaret)
    controller->SetCaretElement(this);
  else if (!Value && controller->CaretElement() == this)
    controller->SetCaretElement(nullptr);
  for (ThxElementPainter* painter : Painters())
    if (painter) painter->SetFocused(Value);
}

// Leaves the other elements alone, unlike SetFocused, so several can be selected at once.
void ThxSlideElement::SetSelected(bool Value) {
  if (Value == FSelected) return;
  ThxScopedUpdate update(ShowController());
  if (BeginUndoSequence(true, u"ua-generic-selection", u"Element Selection")) {
    std::shared_ptr<IhxUndoActionPropSet> action;
    if (CreateUndoAction(u"se-select", u"Element Selection", action)) {
      action->PropSet().SetPropertyValue(u"se-selected-before", dtBoolean, ThxVariant::Bool(FSelected));
      action->PropSet().SetPropertyValue(u"se-selected-after", dtBoolean, ThxVariant::Bool(Value));
    }
  }
  // Called whether or not BeginUndoSequence returned true, so it must stay outside the block
  // above.
  EndUndoSequence();
  FSelected = Value;
  for (ThxElementPainter* painter : Painters())
    if (painter) painter->SetSelected(Value);
  // Comes last, so that the slide finds the flag and the painters already in their new state.
  if (ThxSlide* slide = Slide()) slide->SelectionChanged();
}

// ---- Single values ----------------------------------------------------------

ThxVariant ThxSlideElement::StyleValue(const char16_t* Section, const char16_t* FieldName) const {
  return GetStylePropertyValue(Section, FieldName);
}

void ThxSlideElement::SetStyleValue(const char16_t* Section, const char16_t* FieldName, ThxFieldType FieldType,
                                    const ThxVariant& Value) {
  // The boolean result is dropped: the setters below do not report whether a value was stored or
  // merely matched the inherited one.
  SetStylePropertyValue(Section, FieldName, FieldType, Value);
}

bool ThxSlideElement::Hidden() const {
  // The POWERPOINT element counts as hidden whatever its style says, and SetHidden refuses to
  // change it.
  return Fuid == u"POWERPOINT" || StyleValue(u"Element", u"Hidden").ToBoolean();
}

void ThxSlideElement::SetHidden(bool Value) {
  if (Fuid == u"POWERPOINT" || Value == Hidden()) return;
  {
    ThxElementSequence sequence(*this, u"se-set-hidden", u"Set Hidden");
    std::shared_ptr<IhxUndoActionPropSet> action;
    // One action describes the entire step. The style write below runs with the undo log disabled
    // so that it adds no second record of the same change, and the log is enabled again even if
    // that write raises.
    if (CreateUndoAction(u"se-set-hidden", u"Set Hidden", action))
      action->PropSet().SetPropertyValue(u"value", dtBoolean, ThxVariant::Bool(Value));
    FUndoLogState->DisableUndoLog();
    try {
      SetStylePropertyValue(u"Element", u"Hidden", dtBoolean, ThxVariant::Bool(Value));
    } catch (...) {
      FUndoLogState->EnableUndoLog();
      throw;
    }
    FUndoLogState->EnableUndoLog();
    // Asks for the effective value after the write. Only an element that really is hidden gives up
    // focus and selection.
    if (Hidden()) {
      ElementHidden();
      SetFocused(false);
      SetSelected(false);
    }
  }
  ElementShown();
  RequestTextAutoSize(Value, false);
}

int ThxSlideElement::Rotation() const { return int(StyleValue(u"Element", u"Rotation").ToInt64()); }
void ThxSlideElement::SetRotation(int Value) {
  SetStyleValue(u"Element", u"Rotation", dtInt, ThxVariant::Int(Value));
  // A rotation alters the area the element covers, hence the extra call after the write.
  DimsChanged();
}
// Writes straight into the own set: no undo action, no new revision, no comparison with the
// inherited value and no change mark. The value is stored even if it equals the inherited one.
void ThxSlideElement::SetRotationLow(int Value) {
  FStyleProperties->Field(u"Element", true, dtPropSet)->GetPropSet()->SetPropertyValue(u"Rotation", dtInt,
                                                                                       ThxVariant::Int(Value));
}

uint8_t ThxSlideElement::Opacity() const { return uint8_t(StyleValue(u"Element", u"Opacity").ToInt64()); }
void ThxSlideElement::SetOpacity(uint8_t Value) { SetStyleValue(u"Element", u"Opacity", dtByte, ThxVariant::Byte(Value)); }
bool ThxSlideElement::ConstrainDims() const { return StyleValue(u"Element", u"ConstrainDims").ToBoolean(); }
void ThxSlideElement::SetConstrainDims(bool Value) {
  SetStyleValue(u"Element", u"ConstrainDims", dtBoolean, ThxVariant::Bool(Value));
}
bool ThxSlideElement::StaticElement() const { return StyleValue(u"Element", u"Static").ToBoolean(); }
// Setting true is refused for elements of theme type and otherwise resets the child elements; both
// happen in SetStylePropertyValueLow.
void ThxSlideElement::SetStaticElement(bool Value) {
  SetStyleValue(u"Element", u"Static", dtBoolean, ThxVariant::Bool(Value));
}

ThxElementBorder ThxSlideElement::Border() const {
  // The BACKGROUND element reports no border even if a style is stored or inherited. SetBorder
  // does not make this exception and still writes.
  if (Fuid == u"BACKGROUND") return ebNone;
  return ThxElementBorder(StyleValue(u"Border", u"Style").ToInt64());
}
void ThxSlideElement::SetBorder(ThxElementBorder Value) {
  SetStyleValue(u"Border", u"Style", dtByte, ThxVariant::Byte(Value));
}
TColor ThxSlideElement::BorderColor() const { return TColor(StyleValue(u"Border", u"Color").ToInt64()); }
void ThxSlideElement::SetBorderColor(TColor Value) {
  // Colors are stored as signed 32-bit integers, and the getter converts them back to TColor.
  SetStyleValue(u"Border", u"Color", dtInt, ThxVariant::Int(int32_t(Value)));
}
int ThxSlideElement::BorderSize() const { return int(StyleValue(u"Border", u"Size").ToInt64()); }
void ThxSlideElement::SetBorderSize(int Value) { SetStyleValue(u"Border", u"Size", dtInt, ThxVariant::Int(Value)); }
ThxElementBorderJoin ThxSlideElement::BorderJoin() const {
  return ThxElementBorderJoin(StyleValue(u"Border", u"Join").ToInt64());
}
void ThxSlideElement::SetBorderJoin(ThxElementBorderJoin Value) {
  SetStyleValue(u"Border", u"Join", dtByte, ThxVariant::Byte(Value));
}
void ThxSlideElement::SetBorderPosition(ThxElementBorderPosition Value) {
  SetStyleValue(u"Border", u"Position", dtByte, ThxVariant::Byte(Value));
}
uint8_t ThxSlideElement::BorderOpacity() const { return uint8_t(StyleValue(u"Border", u"Opacity").ToInt64()); }
void ThxSlideElement::SetBorderOpacity(uint8_t Value) {
  SetStyleValue(u"Border", u"Opacity", dtByte, ThxVariant::Byte(Value));
}

// Reads false for BACKGROUND regardless of the stored value, in the same way as Border and
// Reflection.
bool ThxSlideElement::Shadow() const { return Fuid != u"BACKGROUND" && StyleValue(u"Shadow", u"Enabled").ToBoolean(); }
void ThxSlideElement::SetShadow(bool Value) { SetStyleValue(u"Shadow", u"Enabled", dtBoolean, ThxVariant::Bool(Value)); }
TColor ThxSlideElement::ShadowColor() const { return TColor(StyleValue(u"Shadow", u"Color").ToInt64()); }
void ThxSlideElement::SetShadowColor(TColor Value) {
  SetStyleValue(u"Shadow", u"Color", dtInt, ThxVariant::Int(int32_t(Value)));
}
uint8_t ThxSlideElement::ShadowRadius() const { return uint8_t(StyleValue(u"Shadow", u"Radius").ToInt64()); }
void ThxSlideElement::SetShadowRadius(uint8_t Value) {
  // Stored as dtInt although the parameter is a byte, unlike the opacities. The field type of a
  // value has to be taken from its setter, not from the C++ type.
  SetStyleValue(u"Shadow", u"Radius", dtInt, ThxVariant::Int(Value));
}
uint8_t ThxSlideElement::ShadowOpacity() const { return uint8_t(StyleValue(u"Shadow", u"Opacity").ToInt64()); }
void ThxSlideElement::SetShadowOpacity(uint8_t Value) {
  SetStyleValue(u"Shadow", u"Opacity", dtByte, ThxVariant::Byte(Value));
}
int ThxSlideElement::ShadowOffset() const { return int(StyleValue(u"Shadow", u"Offset").ToInt64()); }
void ThxSlideElement::SetShadowOffset(int Value) { SetStyleValue(u"Shadow", u"Offset", dtInt, ThxVariant::Int(Value)); }
int ThxSlideElement::ShadowAngle() const { return int(StyleValue(u"Shadow", u"Angle").ToInt64()); }
void ThxSlideElement::SetShadowAngle(int Value) { SetStyleValue(u"Shadow", u"Angle", dtInt, ThxVariant::Int(Value)); }

bool ThxSlideElement::Reflection() const {
  return Fuid != u"BACKGROUND" && StyleValue(u"Reflection", u"Enabled").ToBoolean();
}
void ThxSlideElement::SetReflection(bool Value) {
  SetStyleValue(u"Reflection", u"Enabled", dtBoolean, ThxVariant::Bool(Value));
}
int ThxSlideElement::ReflectionDistance() const { return int(StyleValue(u"Reflection", u"Distance").ToInt64()); }
void ThxSlideElement::SetReflectionDistance(int Value) {
  SetStyleValue(u"Reflection", u"Distance", dtInt, ThxVariant::Int(Value));
}
int ThxSlideElement::ReflectionBlur() const { return int(StyleValue(u"Reflection", u"Blur").ToInt64()); }
void ThxSlideElement::SetReflectionBlur(int Value) {
  SetStyleValue(u"Reflection", u"Blur", dtInt, ThxVariant::Int(Value));
}
int ThxSlideElement::ReflectionSize() const { return int(StyleValue(u"Reflection", u"Size").ToInt64()); }
void ThxSlideElement::SetReflectionSize(int Value) {
  SetStyleValue(u"Reflection", u"Size", dtInt, ThxVariant::Int(Value));
}
uint8_t ThxSlideElement::ReflectionOpacity() const {
  return uint8_t(StyleValue(u"Reflection", u"Opacity").ToInt64());
}
void ThxSlideElement::SetReflectionOpacity(uint8_t Value) {
  SetStyleValue(u"Reflection", u"Opacity", dtByte, ThxVariant::Byte(Value));
}

ThxElementTextAutoSize ThxSlideElement::TextAutoSize() const {
  return ThxElementTextAutoSize(StyleValue(u"Text_Format", u"Auto_Size").ToInt64());
}
void ThxSlideElement::SetTextAutoSize(ThxElementTextAutoSize Value) {
  SetStyleValue(u"Text_Format", u"Auto_Size", dtByte, ThxVariant::Byte(Value));
}
bool ThxSlideElement::NormalizeText() const { return StyleValue(u"Text_Format", u"Normalize_Text").ToBoolean(); }
void ThxSlideElement::SetNormalizeText(bool Value) {
  SetStyleValue(u"Text_Format", u"Normalize_Text", dtBoolean, ThxVariant::Bool(Value));
}
TaeTextScrollType ThxSlideElement::TextScrolling() const {
  return TaeTextScrollType(StyleValue(u"Text_Format", u"Scrolling").ToInt64());
}
void ThxSlideElement::SetTextScrolling(TaeTextScrollType Value) {
  SetStyleValue(u"Text_Format", u"Scrolling", dtByte, ThxVariant::Byte(uint8_t(Value)));
}
bool ThxSlideElement::WordWrapping() const {
  // Wrapping takes effect only while the text does not scroll. After SetWordWrapping(true) this
  // still returns false if a scroll type is set; the stored wish applies again once scrolling is
  // off.
  return StyleValue(u"Text_Format", u"Word_Wrapping").ToBoolean() && TextScrolling() == TaeTextScrollType::tstNone;
}
void ThxSlideElement::SetWordWrapping(bool Value) {
  SetStyleValue(u"Text_Format", u"Word_Wrapping", dtBoolean, ThxVariant::Bool(Value));
}
// For MESSAGE_ALERT the presentation's speed replaces the style value. Without a presentation, the
// style value is used there too.
int ThxSlideElement::ScrollSpeed() const {
  if (Fuid == u"MESSAGE_ALERT")
    if (ThxPresentation* presentation = Presentation()) return presentation->MessageScrollSpeed();
  return int(StyleValue(u"Text_Format", u"ScrollSpeed").ToInt64());
}
// Must branch exactly as ScrollSpeed does, or a value written would not be the one read back. On
// the presentation's branch no style value is stored for the element.
void ThxSlideElement::SetScrollSpeed(int Value) {
  // The message ticker runs at the speed of the presentation's messages.
  if (Fuid == u"MESSAGE_ALERT")
    if (ThxPresentation* presentation = Presentation()) {
      presentation->SetMessageScrollSpeed(Value);
      return;
    }
  SetStyleValue(u"Text_Format", u"ScrollSpeed", dtInt, ThxVariant::Int(Value));
}
ThxElementVertAlignment ThxSlideElement::VertTextAlignment() const {
  return ThxElementVertAlignment(StyleValue(u"Text_Layout", u"Vertical_Alignment").ToInt64());
}
void ThxSlideElement::SetVertTextAlignment(ThxElementVertAlignment Value) {
  SetStyleValue(u"Text_Layout", u"Vertical_Alignment", dtByte, ThxVariant::Byte(Value));
}

}  // namespace zv
