// ThxSlideElement: the style role of an element, the template styles a role
// formats its text with, the resolved text-style sets cached per style and
// revision (shared between elements through the text-default hash table),
// and the requests that make the slide run its text auto-size pass again.
#include <algorithm>

#include "ZV.Presentations.h"
#include "ZV.PresentationsDefaults.h"

namespace zv {
namespace {

// The template styles of each role, by index.
std::vector<int> TemplateStylesOf(ThxSlideElementStyleType Type) {
  // The order counts: CheckAutoSizeFactor tries the styles from the front and stops at the first
  // with a baseline. Roles not listed get an empty list and so end up with style 0.
  switch (Type) {
    case estPresentation: return {302, 303, 304, 305, 306, 307, 308, 309};
    case estSong: return {101, 102};
    case estScripture: return {201, 202, 203};
    case estTitle: return {300};
    case estSubTitle: return {301};
    case estCopyright: return {103};
    case estFoldBackNextItem: return {400};
    case estFoldBackClock: return {401};
    case estNurseryAlert: return {500};
    case estMessageAlert: return {600};
    case estFoldBackSI: return {402};
    default: return {};
  }
}

}  // namespace

ThxSlideElementStyleType ThxSlideElement::ElementStyleType() const {
  // The theme row decides first, then the element's own role, then the kind of element. A theme
  // row holding estNone does not settle the matter but falls through to the next source.
  if (FThemeTypeIndex >= 0) {
    const ThxSlideElementStyleType type = ThemeElementRow(FThemeTypeIndex).ElementStyleType;
    if (type != estNone) return type;
  }
  if (FElementStyleType != estNone) return FElementStyleType;
  return FElementType == etText || FElementType == etShape || FElementType == etComment ? estText : estNone;
}

// Any index outside the list, negative ones included, gives 0. CheckAutoSizeFactor relies on this
// as its end mark, so 0 must not appear inside a role's list.
int ThxSlideElement::GetTemplateStyle(int Index) const {
  const std::vector<int> styles = TemplateStylesOf(ElementStyleType());
  return Index >= 0 && Index < int(styles.size()) ? styles[size_t(Index)] : 0;
}

int ThxSlideElement::ResolveTemplateStyle(int ListLevel, int ParaStyle, int TemplateStyle) const {
  // Outside theme elements the requested style stands unchanged; the role mapping below applies to
  // theme types only.
  if (!IsThemeType()) return TemplateStyle;
  switch (ElementStyleType()) {
    // List level 1 gives 303 and level 7 gives 309. Level 0, or anything above 7, falls back to
    // 302.
    case estPresentation: return ListLevel >= 1 && ListLevel <= 7 ? 302 + ListLevel : 302;
    case estSong: return ParaStyle == 102 ? 102 : 101;
    case estScripture:
      // Style 202 is chosen by the paragraph style and wins over the template style. Otherwise 201
      // and 203 are kept, and any other template style becomes 201.
      if (ParaStyle == 202) return 202;
      return TemplateStyle == 201 || TemplateStyle == 203 ? TemplateStyle : 201;
    case estTitle: return 300;
    case estSubTitle: return 301;
    case estCopyright: return 103;
    case estFoldBackNextItem: return 400;
    case estFoldBackClock: return 401;
    case estNurseryAlert: return 500;
    case estMessageAlert: return 600;
    case estFoldBackSI: return 402;
    default: return TemplateStyle;
  }
}

bool ThxSlideElement::DoesTextStyleExist(int TextStyle) { return TemplateStyleIndex(TextStyle) >= 0; }

ThxTextDefaultPropertySetPtr ThxSlideElement::FixTextStyles(const std::u16string& Section, int TextStyle,
                                                            int64_t Revision) {
  // The table is picked on first use and then kept until FreeTextDefaults drops the items; the
  // next call here picks it anew.
  if (!FTextDefaultItems) {
    ThxShowController* controller = ShowController();
    // A free-standing presentation keeps no table of its own: each element
    // then shares only within itself.
    ThxTextDefaultHashTablePtr table = controller ? controller->TextDefaultHashTable() : nullptr;
    if (!table) table = std::make_shared<ThxTextDefaultHashTable>();
    FTextDefaultItems = std::make_unique<ThxTextDefaultItems>(std::move(table));
  }
  // The revision must be equal, not merely newer: any other number, even a lower one, has the set
  // built again.
  if (ThxTextDefaultPropertySetPtr cached = FTextDefaultItems->GetPropSet(TextStyle);
      cached && FTextDefaultItems->GetRevision(TextStyle) == Revision)
    return cached;
  ThxTextDefaultPropertySetPtr set = ThxTextDefaultItems::CreatePropSet();
  ThxSlideElement* master = FMasterElement;
  ThxPresentation* masterPresentation = master ? master->Presentation() : nullptr;
  // A loop of masters (a damaged file) must not recurse without end: an
  // element met again builds its set from the full walk.
  if (master && master != this && masterPresentation && !masterPresentation->IsGlobal() && !master->FFixingTextStyles) {
    // The flag marks this element while its master is working. If A's master is B and B's master
    // is A, B finds A marked and takes the full walk instead of calling back.
    FFixingTextStyles = true;
    try {
      master->FixTextStyles(Section, TextStyle, Revision);
    } catch (...) {
      // Cleared before the exception travels on; left set, it would send elements that have this
      // one as master to the full walk from then on.
      FFixingTextStyles = false;
      throw;
    }
    FFixingTextStyles = false;
    // The master's set is assigned into the new one, so the merge below works on this element's
    // set. The master's values have to go in first, with the element's own section merged onto
    // them.
    if (master->FTextDefaultItems)
      if (ThxTextDefaultPropertySetPtr theirs = master->FTextDefaultItems->GetPropSet(TextStyle)) set->Assign(theirs.get());
    set->Merge(*FStyleProperties->Field(Section, true, dtPropSet)->GetPropSet(), true);
  } else {
    for (int i = 0; i < kTextDefaultPropertyCount; ++i) {
      const TTextDefaultProperty& field = TextDefaultProperty(i);
      const ThxVariant value = GetTextStylePropertyValue(Section, field.Name);
      // A property without a value is left out of the set, so readers such as ValueOf see it as
      // absent.
      if (value.IsEmpty()) continue;
      set->Remove(field.Name);
      set->Field(field.Name, true, field.Type)->SetAsVariant(value);
    }
  }
  // The hash is built once the contents are final and before the set enters the table; a later
  // change to the set would no longer match it.
  set->BuildHash();
  FTextDefaultItems->AddPropSet(set, TextStyle, Revision);
  return set;
}

void ThxSlideElement::FreeTextDefaults() { FTextDefaultItems.reset(); }

// ---- Auto-size requests ------------------------------------------------------

void ThxSlideElement::ForceTextAutoSize() {
  if (!HasText() || TextAutoSize() != tasText) return;
  // Nothing is resized here: the request is just a value left in the element's own style, and
  // repeating the call writes the same value again.
  SetStylePropertyValue(u"Text_Format", u"$revision$", dtInt64, ThxVariant::Int64(-2));
}

void ThxSlideElement::ForceSiblingsTextAutoSize() {
  ThxSlide* slide = Slide();
  ThxSlide* masterSlide = slide ? slide->MasterSlide() : nullptr;
  if (!masterSlide) return;
  for (ThxSlide* follower : masterSlide->ChildSlides()) {
    // Siblings are the elements with this element's UID on the slides that follow the same master
    // slide. Slides without such an element, and this element itself, are passed over.
    ThxSlideElement* sibling = follower->FindElementByUID(Fuid);
    if (!sibling || sibling == this) continue;
    ThxSlide* theirMaster = follower->MasterSlide();
    // Masters are compared by UID rather than by pointer, so two objects for the same master slide
    // count as one.
    if (!theirMaster || theirMaster->UID() != masterSlide->UID()) continue;
    if (!sibling->HasText() || sibling->TextAutoSize() != tasText || !sibling->NormalizeText() || sibling->Hidden())
      continue;
    sibling->ForceTextAutoSize();
  }
}

// Siblings replaces the element's own request rather than adding to it, because
// ForceSiblingsTextAutoSize skips the element it is called on. If the first test fails,
// ForcePrepare has no effect either.
void ThxSlideElement::RequestTextAutoSize(bool ForcePrepare, bool Siblings) {
  if (!HasText() || TextAutoSize() != tasText || !NormalizeText()) return;
  if (Siblings)
    ForceSiblingsTextAutoSize();
  else
    ForceTextAutoSize();
  if (ForcePrepare)
    if (ThxSlide* slide = Slide()) slide->SetForcePrepare(true);
}

}  // namespace zv
