// The input manager's formatting commands: the single-attribute setters of
// toolbars and inspectors, the general SetAttributeHi over the attribute
// variables, font-size and list-level steps with their bounds, defaults,
// and the attributes of a selection that hosts show. Every changed run and
// paragraph is logged with its attributes before and after.
#include <algorithm>
#include <cmath>
#include <set>

#include "HX.AdvEditFontSizeLimits.h"
#include "HX.AdvEditInputManager.h"
#include "HX.IntLists.h"
#include "HX.PropertySet.h"

namespace zv {

namespace {

using V = TaeAttributeVar;

// Tests a range by the declaration order of the enumeration, both ends included. Moving or
// inserting members of TaeAttributeVar therefore changes which attributes the range tests in this
// code accept.
bool In(V Attribute, V First, V Last) {
  return static_cast<int>(Attribute) >= static_cast<int>(First) &&
         static_cast<int>(Attribute) <= static_cast<int>(Last);
}

bool IsParagraphAttribute(V Attribute) { return In(Attribute, V::avParaAlignment, V::avParaListLevelAdjust); }

TColor AsColor(const ThxVariant& Value) { return static_cast<TColor>(Value.ToInt64()); }
int32_t AsInt(const ThxVariant& Value) { return static_cast<int32_t>(Value.ToInt64()); }
float AsFloat(const ThxVariant& Value) { return static_cast<float>(Value.ToDouble()); }
// Keeps the low eight bits: 255 stays 255, while 256 becomes 0. Callers that need a bound must
// apply it before the value gets here.
uint8_t AsByte(const ThxVariant& Value) { return static_cast<uint8_t>(Value.ToInt64()); }

// The toggles by attribute: on, off, default and the default state.
struct TToggle {
  // The member pointers let one piece of code handle all toggles; Set takes the wanted state, and
  // SetDefault drops the direct setting.
  V Attribute;
  void (TaeTextAttributes::*Set)(bool);
  void (TaeTextAttributes::*SetDefault)();
  bool (TaeTextAttributes::*DefaultState)() const;
};
// TextDefault, ApplyTextValue and TextSetOrDefault look here before their own switch, so a new row
// makes a toggle work in all three. The search is linear, and the order of the rows does not
// matter.
constexpr TToggle kToggles[] = {
    {V::avBold, &TaeTextAttributes::SetBold, &TaeTextAttributes::SetBoldDefault,
     &TaeTextAttributes::DefaultIsBold},
    {V::avItalic, &TaeTextAttributes::SetItalic, &TaeTextAttributes::SetItalicDefault,
     &TaeTextAttributes::DefaultIsItalic},
    {V::avStrikeThrough, &TaeTextAttributes::SetStrikeThrough, &TaeTextAttributes::SetStrikeThroughDefault,
     &TaeTextAttributes::DefaultIsStrikethrough},
    {V::avUnderline, &TaeTextAttributes::SetUnderline, &TaeTextAttributes::SetUnderlineDefault,
     &TaeTextAttributes::DefaultIsUnderline},
    {V::avSuperscript, &TaeTextAttributes::SetSuperscript, &TaeTextAttributes::SetSuperscriptDefault,
     &TaeTextAttributes::DefaultIsSuperscript},
    {V::avSubscript, &TaeTextAttributes::SetSubscript, &TaeTextAttributes::SetSubscriptDefault,
     &TaeTextAttributes::DefaultIsSubscript},
    {V::avStroke, &TaeTextAttributes::SetStroke, &TaeTextAttributes::SetStrokeOnDefault,
     &TaeTextAttributes::DefaultIsStroked},
    {V::avShadow, &TaeTextAttributes::SetShadow, &TaeTextAttributes::SetShadowOnDefault,
     &TaeTextAttributes::DefaultIsShadowed},
};
// A null result means the attribute is not a toggle, and the callers then go on to their switch.
const TToggle* FindToggle(V Attribute) {
  for (const TToggle& t : kToggles)
    if (t.Attribute == Attribute) return &t;
  return nullptr;
}

// An attribute back to its default; false for members without one.
bool TextDefault(TaeTextAttributes& A, V Attribute) {
  if (const TToggle* t = FindToggle(Attribute)) {
    (A.*t->SetDefault)();
    return true;
  }
  switch (Attribute) {
    case V::avFont:
      A.SetFontDefault();
      return true;
    case V::avSize:
      A.SetSizeDefault();
      return true;
    case V::avColor:
      A.SetColorDefault();
      return true;
    case V::avBGColor:
      A.SetBGColorDefault();
      return true;
    case V::avAlpha:
      A.SetAlphaDefault();
      return true;
    case V::avStrokeColor:
      A.SetStrokeColorDefault();
      return true;
    case V::avStrokeAlpha:
      A.SetStrokeAlphaDefault();
      return true;
    case V::avStrokeWidth:
      A.SetStrokeWidthDefault();
      return true;
    case V::avStrokeJoin:
      A.SetStrokeJoinDefault();
      return true;
    case V::avStrokePosition:
      A.SetStrokePositionDefault();
      return true;
    case V::avShadowColor:
      A.SetShadowColorDefault();
      return true;
    case V::avShadowAlpha:
      A.SetShadowAlphaDefault();
      return true;
    case V::avShadowRadius:
      A.SetShadowRadiusDefault();
      return true;
    case V::avShadowAngle:
      A.SetShadowAngleDefault();
      return true;
    case V::avShadowOffset:
      A.SetShadowOffsetDefault();
      return true;
    // List styles belong to paragraphs, so for text both members reset the same things;
    // ParagraphDefault is where they differ.
    case V::avEverything:
    case V::avEverythingExceptListStyles:
      A.SetAllDefault();
      return true;
    default:
      return false;
  }
}

// Members without a case, such as avTemplateStyle and avParaListLevelAdjust, leave the paragraph
// as it is.
void ParagraphDefault(TaeParagraphAttributes& P, V Attribute) {
  switch (Attribute) {
    case V::avParaAlignment:
      P.SetAlignmentDefault();
      break;
    case V::avParaMarginLeft:
      P.SetMarginLeftDefault();
      break;
    case V::avParaMarginTop:
      P.SetMarginTopDefault();
      break;
    case V::avParaMarginRight:
      P.SetMarginRightDefault();
      break;
    case V::avParaMarginBottom:
      P.SetMarginBottomDefault();
      break;
    case V::avParaListLevel:
      P.SetListLevelDefault();
      break;
    case V::avParaBulletType:
      P.SetListBulletTypeDefault();
      break;
    case V::avParaBulletTextIndent:
      P.SetBulletTextIndentDefault();
      break;
    case V::avParaBulletText:
      P.SetBulletTextDefault();
      break;
    case V::avParaListIndexStart:
      P.SetListIndexOverrideDefault();
      break;
    case V::avEverything:
      P.SetAllDefaults(false, false);
      break;
    // The second argument is what separates the two members: true here, false for avEverything.
    // The first is the flag that ParagraphSetOrDefault fills from RetainOutlineModeAttributes, and
    // this path passes false for it.
    case V::avEverythingExceptListStyles:
      P.SetAllDefaults(false, true);
      break;
    default:
      break;
  }
}

// Direct values of the paragraph setter; a level step never goes below -1.
void ParagraphValue(TaeParagraphAttributes& P, V Attribute, const ThxVariant& Value) {
  switch (Attribute) {
    case V::avTemplateStyle:
      P.SetTemplateStyle(AsInt(Value));
      break;
    case V::avParaAlignment:
      P.SetAlignment(static_cast<TaeParagraphAlignment>(AsInt(Value)));
      break;
    case V::avParaMarginLeft:
      P.SetMarginLeftRaw(AsFloat(Value));
      break;
    case V::avParaMarginTop:
      P.SetMarginTopRaw(AsFloat(Value));
      break;
    case V::avParaMarginRight:
      P.SetMarginRightRaw(AsFloat(Value));
      break;
    case V::avParaMarginBottom:
      P.SetMarginBottomRaw(AsFloat(Value));
      break;
    case V::avParaListLevel:
      P.SetListLevel(AsInt(Value));
      break;
    case V::avParaBulletType:
      P.SetListBulletType(static_cast<TaeListBulletType>(AsInt(Value)));
      break;
    case V::avParaBulletTextIndent:
      P.SetBulletTextIndent(AsInt(Value));
      break;
    case V::avParaBulletText:
      P.SetBulletText(Value.ToString());
      break;
    case V::avParaListIndexStart:
      P.SetListIndexOverride(AsInt(Value));
      break;
    case V::avParaListLevelAdjust:
      // Level 0 with a step of -1 gives -1, and a further -1 stays there. There is no upper bound
      // at this point; ApplyParagraphAttribute asks CanListLevelAdjust before it gets here.
      P.SetListLevel(std::max(-1, P.ListLevel() + AsInt(Value)));
      break;
    default:
      break;
  }
}

// Set, or back to the default when the value is the default's.
void ParagraphSetOrDefault(TaeParagraphAttributes& P, V Attribute, const ThxVariant& Value,
                           bool RetainOutlineModeAttributes) {
  // Most cases below just fill this flag, and the choice between default and direct value is made
  // once at the end. Going back to the default instead of storing an equal value lets the
  // paragraph follow later changes of that default.
  bool isDefault = false;
  switch (Attribute) {
    case V::avParaAlignment:
      isDefault = AsInt(Value) == static_cast<int32_t>(P.DefaultAlignment());
      break;
    case V::avParaMarginLeft:
      isDefault = AsFloat(Value) == P.DefaultMarginLeft();
      break;
    case V::avParaMarginTop:
      isDefault = AsFloat(Value) == P.DefaultMarginTop();
      break;
    case V::avParaMarginRight:
      isDefault = AsFloat(Value) == P.DefaultMarginRight();
      break;
    case V::avParaMarginBottom:
      isDefault = AsFloat(Value) == P.DefaultMarginBottom();
      break;
    case V::avParaListLevel:
      isDefault = AsInt(Value) == P.DefaultListLevel();
      break;
    case V::avParaBulletType:
      isDefault = AsInt(Value) == static_cast<int32_t>(P.DefaultListBulletType());
      break;
    case V::avParaBulletTextIndent:
      isDefault = AsInt(Value) == P.DefaultBulletTextIndent();
      break;
    case V::avParaBulletText:
      isDefault = Value.ToString() == P.DefaultBulletText();
      break;
    case V::avParaListLevelAdjust:
      // The step is relative, so the level it leads to is compared, not the value itself. With a
      // default of 0 and a current level of 1, a step of -1 restores the default; a step of 1
      // stores level 2 directly.
      if (P.DefaultListLevel() == P.ListLevel() + AsInt(Value))
        P.SetListLevelDefault();
      else
        ParagraphValue(P, Attribute, Value);
      return;
    case V::avEverything:
    case V::avEverythingExceptListStyles:
      // Values other than 2 change nothing in the paragraph, whereas TextSetOrDefault answers them
      // with a soft reset of the text.
      if (AsInt(Value) == 2) P.SetAllDefaults(RetainOutlineModeAttributes, Attribute != V::avEverything);
      return;
    default:
      // Returns before the choice below. SetAttributeHi sends each attribute to the text and the
      // paragraph setter alike, and this is where a text member such as avBold ends without
      // touching the paragraph.
      return;
  }
  if (isDefault)
    ParagraphDefault(P, Attribute);
  else
    ParagraphValue(P, Attribute, Value);
}

bool NearlyEqual(float A, float B) {
  // The tolerance is relative for larger values and fixed for small ones. Near 20 it is 0.002, so
  // 20 and 20.001 count as equal; near 0.5 it is 0.0001, so 0.5 and 0.501 differ.
  return std::fabs(A - B) <= std::max(0.0001f * std::min(std::fabs(A), std::fabs(B)), 0.0001f);
}

}  // namespace

// --- names -------------------------------------------------------------------------------------------

std::u16string TaeInputManager::AttributeUndoName(TaeAttributeVar Attribute) {
  // The ranges are tested before the switch so that a whole group shares one name: avStroke, its
  // colour and its width all give "Stroke". What neither names, such as avTemplateStyle or
  // avEverything, ends as "Text Properties".
  if (Attribute == V::avFont) return u"Font";
  if (Attribute == V::avSize || In(Attribute, V::avFontSizeAdjust, V::avFontSizeReset)) return u"Text Size";
  if (In(Attribute, V::avParaMarginLeft, V::avParaMarginBottom)) return u"Paragraph Margin";
  if (In(Attribute, V::avParaListLevel, V::avParaListLevelAdjust)) return u"List";
  if (In(Attribute, V::avStroke, V::avStrokePosition)) return u"Stroke";
  if (In(Attribute, V::avShadow, V::avShadowOffset)) return u"Shadow";
  switch (Attribute) {
    case V::avColor:
      return u"Text Color";
    case V::avBGColor:
      return u"Text Background Color";
    case V::avAlpha:
      return u"Opacity";
    case V::avBold:
      return u"Bold";
    case V::avItalic:
      return u"Italics";
    case V::avStrikeThrough:
      return u"Strikethrough";
    case V::avUnderline:
      return u"Underline";
    case V::avSuperscript:
      return u"Superscript";
    case V::avSubscript:
      return u"Subscript";
    case V::avParaAlignment:
      return u"Paragraph Alignment";
    default:
      return u"Text Properties";
  }
}

// --- value rules ----------------------------------------------------------------------------------------

void TaeInputManager::ApplyTextValue(TaeTextAttributes& A, TaeAttributeVar Attribute,
                                     const ThxVariant& Value) const {
  // A toggle's value is read here as a TaeToggleStyleState, and any state other than tssOn
  // switches it off. TextSetOrDefault reads the same attributes as a plain Boolean, so the two
  // entries expect differently encoded values.
  if (const TToggle* t = FindToggle(Attribute)) {
    (A.*t->Set)(static_cast<TaeToggleStyleState>(AsInt(Value)) == TaeToggleStyleState::tssOn);
    return;
  }
  const IhxDPIHelper& dpi = *FDPIHelper;
  switch (Attribute) {
    case V::avTemplateStyle:
      A.SetTemplateStyle(AsInt(Value));
      break;
    case V::avFont:
      A.SetFont(Value.ToString());
      break;
    case V::avSize:
      A.SetSize(AsFloat(Value));
      break;
    case V::avColor:
      A.SetColor(AsColor(Value));
      break;
    case V::avBGColor:
      A.SetBGColor(AsColor(Value));
      break;
    case V::avAlpha:
      A.SetAlpha(AsByte(Value));
      break;
    case V::avFontSizeAdjust:
      // Stores an absolute size, cut off at kaeMaxFontSize. The lower end is not limited here:
      // ApplyTextAttribute refuses a shrink that CanFontSizeAdjust rejects before this is reached.
      A.SetSize(std::min(A.Size() + AsFloat(Value), static_cast<float>(kaeMaxFontSize)));
      break;
    case V::avStrokeColor:
      A.SetStrokeColor(AsColor(Value));
      break;
    case V::avStrokeAlpha:
      A.SetStrokeAlpha(AsByte(Value));
      break;
    case V::avStrokeJoin:
      A.SetStrokeJoin(static_cast<TaeStrokeJoin>(AsInt(Value)));
      break;
    case V::avStrokePosition:
      A.SetStrokePosition(static_cast<TaeStrokePosition>(AsInt(Value)));
      break;
    case V::avShadowColor:
      A.SetShadowColor(AsColor(Value));
      break;
    case V::avShadowAlpha:
      A.SetShadowAlpha(AsByte(Value));
      break;
    case V::avShadowAngle:
      A.SetShadowAngle(AsInt(Value));
      break;
    case V::avStrokeWidth:
      // Widths, radii and offsets take the DPI helper, unlike the other values, so FDPIHelper has
      // to be set before any text value is applied.
      A.SetStrokeWidth(dpi, AsFloat(Value));
      break;
    case V::avShadowRadius:
      A.SetShadowRadius(dpi, AsFloat(Value));
      break;
    case V::avShadowOffset:
      A.SetShadowOffset(dpi, AsFloat(Value));
      break;
    default:
      break;
  }
}

void TaeInputManager::TextSetOrDefault(TaeTextAttributes& A, TaeAttributeVar Attribute,
                                       const ThxVariant& Value) const {
  if (const TToggle* t = FindToggle(Attribute)) {
    const bool on = Value.ToBoolean();
    // A state equal to the default is stored as the default, not as a direct value. Switching bold
    // off where the default is not bold removes the direct setting; where the default is bold, it
    // stores an explicit off.
    if (on == (A.*t->DefaultState)())
      (A.*t->SetDefault)();
    else
      (A.*t->Set)(on);
    return;
  }
  const IhxDPIHelper& dpi = *FDPIHelper;
  bool isDefault = false;
  switch (Attribute) {
    case V::avTemplateStyle:
      A.SetTemplateStyle(AsInt(Value));
      return;
    case V::avSize:
      A.SetSize(AsFloat(Value));
      return;
    case V::avFontSizeAdjust:
      // Moves the offset and not the absolute size, unlike ApplyTextValue: an offset of 1 and a
      // step of 2 give an offset of 3. No bound is tested on this path.
      A.SetSizeOffset(A.SizeOffset() + AsFloat(Value));
      return;
    case V::avFontSizeDefault:
      A.SetSizeDefault();
      return;
    case V::avFontSizeReset:
      A.FontSizeReset();
      return;
    case V::avEverything:
    case V::avEverythingExceptListStyles:
      // The value picks the strength of the reset: 2 means the full one, anything else the soft
      // one. Both members do the same for text.
      if (AsInt(Value) == 2)
        A.SetAllDefault();
      else
        A.SetAllDefaultSoft();
      return;
    case V::avFont:
      isDefault = Value.ToString() == A.DefaultFont();
      break;
    case V::avColor:
      isDefault = AsColor(Value) == A.DefaultColor();
      break;
    case V::avBGColor:
      isDefault = AsColor(Value) == A.DefaultBGColor();
      break;
    case V::avAlpha:
      isDefault = AsByte(Value) == A.DefaultAlpha();
      break;
    case V::avStrokeColor:
      isDefault = AsColor(Value) == A.DefaultStrokeColor();
      break;
    case V::avStrokeAlpha:
      isDefault = AsByte(Value) == A.DefaultStrokeAlpha();
      break;
    case V::avStrokeJoin:
      isDefault = AsInt(Value) == static_cast<int32_t>(A.DefaultStrokeJoin());
      break;
    case V::avStrokePosition:
      isDefault = AsInt(Value) == static_cast<int32_t>(A.DefaultStrokePosition());
      break;
    case V::avShadowColor:
      isDefault = AsColor(Value) == A.DefaultShadowColor();
      break;
    case V::avShadowAlpha:
      isDefault = AsByte(Value) == A.DefaultShadowAlpha();
      break;
    case V::avShadowAngle:
      isDefault = AsInt(Value) == A.DefaultShadowAngle();
      break;
    case V::avStrokeWidth:
      // These three defaults are computed through the DPI helper, so they are compared with a
      // tolerance; an exact test could miss a default because of rounding.
      isDefault = NearlyEqual(AsFloat(Value), A.GetDefaultStrokeWidth(dpi));
      break;
    case V::avShadowRadius:
      isDefault = NearlyEqual(AsFloat(Value), A.GetDefaultShadowRadius(dpi));
      break;
    case V::avShadowOffset:
      isDefault = NearlyEqual(AsFloat(Value), A.GetDefaultShadowOffset(dpi));
      break;
    default:
      // Paragraph members end here and leave the text attributes alone, the counterpart of the
      // default case in ParagraphSetOrDefault.
      return;
  }
  if (isDefault)
    TextDefault(A, Attribute);
  else
    ApplyTextValue(A, Attribute, Value);
}

// --- logged changes -------------------------------------------------------------------------------------

void TaeInputManager::ChangeRunsLogged(int32_t First, int32_t Count,
                                       const std::function<void(TaeTextAttributes&)>& Change) {
  // Applies Change to the attributes of the runs in the range, in place, and logs one action for
  // each run that really changed. It neither merges runs nor refreshes the display; the callers do
  // that once afterwards.
  if (!FTextData || Count <= 0) return;
  for (const TaeTextDataRunDetail& run : FTextData->DetailedModificationRunArray(First, Count)) {
    TaeTextAttributes& attributes = *run.RunAttribPtr->Attributes;
    // The copy has to be taken first, because Change overwrites the run's own object and the undo
    // data needs the old state.
    auto before = attributes.Clone();
    Change(attributes);
    // Equal attributes alone are not enough to skip the run: a change that alters just
    // UsingDefStyle must be logged too, or undo could not bring it back.
    if (attributes.EqualTo(*before) && attributes.UsingDefStyle() == before->UsingDefStyle()) continue;
    // LogAction can return null. The change itself then stays, just without an entry.
    if (auto action = LogAction(u"im-attribute-text", u"Text Attribute")) {
      action->PropSet().SetPropertyValue(u"textattributes-pos", dtInt, ThxVariant::Int(run.OffsetInTextData));
      action->PropSet().SetPropertyValue(u"textattributes-len", dtInt, ThxVariant::Int(run.RunTextLength));
      // Hands the copy over to the log, so before is null from here on. The state after the change
      // is cloned as well, since later edits go on modifying the live object.
      action->ObjectDictionary()[u"textattributes-object-before"] =
          std::shared_ptr<TaeTextAttributes>(std::move(before));
      action->ObjectDictionary()[u"textattributes-object-after"] =
          std::shared_ptr<TaeTextAttributes>(attributes.Clone());
    }
  }
}

void TaeInputManager::ChangeParagraphsLogged(int32_t First, int32_t Last,
                                             const std::function<void(TaeParagraphAttributes&)>& Change) {
  if (!FTextData) return;
  // The range is inclusive and clipped to the existing paragraphs. A Last of -1 therefore visits
  // nothing, which SetAttributeHi uses to say that no paragraph is affected.
  for (int32_t i = std::max(First, 0); i <= Last && i < FTextData->ParagraphCount(); ++i) {
    TaeParagraphAttributes& attributes = FTextData->Paragraph(i).ParagraphAttributes();
    auto before = attributes.Clone();
    Change(attributes);
    if (attributes.EqualTo(*before)) continue;
    if (auto action = LogAction(u"im-attribute-par", u"Paragraph Attribute")) {
      // Paragraphs are logged by index, so the entry fits the text as it stood at this point in
      // the undo sequence.
      action->PropSet().SetPropertyValue(u"parattributes-idx", dtInt, ThxVariant::Int(i));
      action->ObjectDictionary()[u"parattributes-object-before"] =
          std::shared_ptr<TaeParagraphAttributes>(std::move(before));
      action->ObjectDictionary()[u"parattributes-object-after"] =
          std::shared_ptr<TaeParagraphAttributes>(attributes.Clone());
    }
  }
}

// An entry without data of its own. Callers put one before and one after a block of run changes to
// bracket it in the log.
void TaeInputManager::LogAttributeFormat() { LogAction(u"im-attribute-format", u"attributeformat"); }

bool TaeInputManager::SelectedChars(int32_t& First, int32_t& Last) const {
  bool reversed = false;
  // CaretValid comes first so that the formatter is asked only when there is a caret. On success
  // First and Last are both inside the selection, which is why callers count Last - First + 1. The
  // direction of the selection is dropped.
  return CaretValid() &&
         FTextFormatter->GetSelectionCharsFromSelectionInfo(FSelectionInfo, First, Last, reversed);
}

// Without a selection the caret's paragraph is the range, so paragraph commands work on a bare
// caret. False means that there is no valid caret either, and the outputs are then not to be used.
bool TaeInputManager::SelectedParagraphs(int32_t& First, int32_t& Last) const {
  int32_t a = 0, b = 0;
  if (SelectedChars(a, b)) {
    First = FTextData->GetParagraphAtCharIndex(a);
    Last = FTextData->GetParagraphAtCharIndex(b);
    return true;
  }
  if (!CaretValid()) return false;
  First = Last = CaretParagraphIndex();
  return true;
}

// --- the setters ------------------------------------------------------------------------------------------

void TaeInputManager::ApplyTextAttribute(TaeAttributeVar Attribute, const ThxVariant& Value, bool ToDefault) {
  // Refused steps return before the undo scope opens, so they leave no empty undo entry and do not
  // touch the caret's attributes.
  if (!ToDefault && Attribute == V::avFontSizeAdjust &&
      !CanFontSizeAdjust(TaeSetAttributesScope::sasSelected, AsInt(Value)))
    return;
  // Lives until the function returns, so the caret, the markers and all run changes fall into one
  // undo step under this name.
  TaeUndoSeqScope seq(*this, false, u"im-attribute", AttributeUndoName(Attribute));
  LogCaret(true);
  auto change = [&](TaeTextAttributes& A) {
    if (ToDefault)
      TextDefault(A, Attribute);
    else
      ApplyTextValue(A, Attribute, Value);
  };
  // The caret's attributes change even when nothing is selected; in that case they are all that
  // changes, and the text stays as it is.
  change(*FCaretTextAttributes);
  int32_t first = 0, last = 0;
  if (SelectedChars(first, last)) {
    LogAttributeFormat();
    // Both ends count: characters 5 to 7 are 7 - 5 + 1 = 3.
    ChangeRunsLogged(first, last - first + 1, change);
    // Runs that differed in just this attribute may now be equal. Merging waits until the loop
    // over the runs is over, as it alters the run list that loop works from.
    FTextData->CombineIdenticalAttribRuns();
    RefreshKeepSelection(false);
    LogAttributeFormat();
  }
  LogCaret(true);
}

void TaeInputManager::ApplyParagraphAttribute(TaeAttributeVar Attribute, const ThxVariant& Value,
                                              bool ToDefault) {
  // As for text, a step that cannot be made ends before anything is logged.
  if (!ToDefault && Attribute == V::avParaListLevelAdjust &&
      !CanListLevelAdjust(TaeSetAttributesScope::sasSelected, AsInt(Value)))
    return;
  TaeUndoSeqScope seq(*this, false, u"im-attribute", AttributeUndoName(Attribute));
  LogCaret(true);
  auto change = [&](TaeParagraphAttributes& P) {
    if (ToDefault)
      ParagraphDefault(P, Attribute);
    else
      ParagraphValue(P, Attribute, Value);
  };
  change(*FCaretParaAttributes);
  int32_t first = 0, last = 0;
  // Unlike the text version this also succeeds for a bare caret, so the paragraph holding it is
  // changed and logged.
  if (SelectedParagraphs(first, last)) {
    // Decides which refresh follows: one that restores the selection or one that restores the
    // caret. It is read before the paragraphs are altered.
    const bool selecting = SelectionExists();
    ChangeParagraphsLogged(first, last, change);
    if (selecting)
      RefreshKeepSelection(false);
    else
      RefreshKeepCaret(false);
  }
  LogCaret(true);
}

void TaeInputManager::SetTextAttribute(TaeAttributeVar Attribute, const ThxVariant& Value) {
  ApplyTextAttribute(Attribute, Value, false);
}
void TaeInputManager::SetTextAttributeDefault(TaeAttributeVar Attribute) {
  // With ToDefault set the value is never read, so null merely fills the parameter.
  ApplyTextAttribute(Attribute, ThxVariant::Null(), true);
}
void TaeInputManager::SetParagraphAttribute(TaeAttributeVar Attribute, const ThxVariant& Value) {
  ApplyParagraphAttribute(Attribute, Value, false);
}
void TaeInputManager::SetParagraphAttributeDefault(TaeAttributeVar Attribute) {
  ApplyParagraphAttribute(Attribute, ThxVariant::Null(), true);
}

void TaeInputManager::SetToggle(TaeAttributeVar Attribute, TaeToggleStyleState State) {
  // The state travels as an integer and is turned back into TaeToggleStyleState by ApplyTextValue.
  SetTextAttribute(Attribute, ThxVariant::Int(static_cast<int32_t>(State)));
}

void TaeInputManager::SetTemplateStyleNo(int32_t TemplateStyleNo, bool ParagraphAttribute,
                                         bool TextAttribute) {
  // The two parts are independent, and each opens its own undo scope when it runs. With both flags
  // false nothing happens.
  if (TextAttribute) SetTextAttribute(V::avTemplateStyle, ThxVariant::Int(TemplateStyleNo));
  if (ParagraphAttribute) SetParagraphAttribute(V::avTemplateStyle, ThxVariant::Int(TemplateStyleNo));
}

void TaeInputManager::InsertTab() {
  // Tab is routed to the list level command, and InsertBacktab to its opposite; both do nothing
  // while FDisallowUserEdit is set.
  if (!FDisallowUserEdit) ListLevelInc();
}

void TaeInputManager::InsertBacktab() {
  if (!FDisallowUserEdit) ListLevelDec();
}

// --- the general command
// ------------------------------------------------------------------------------------

void TaeInputManager::SetAttributeHi(TaeSetAttributesScope Scope, TaeAttributeVar Attribute,
                                     const ThxVariant& Value, bool RetainOutlineModeAttributes) {
  {
    // The block around this scope ends it before the refresh further down, so the reformatting is
    // not part of the undo sequence.
    TaeUndoSeqScope seq(*this, false, u"im-attribute", AttributeUndoName(Attribute));
    LogCaret(true);
    LogAttributeFormat();
    int32_t first = 0, last = 0;
    bool runs = false;
    if (FTextData && Scope == TaeSetAttributesScope::sasAll) {
      // Character positions start at 1 here, so the whole text is 1 to its length. An empty text
      // has length 0 and leaves runs false.
      first = 1;
      last = FTextData->TextDataLength();
      runs = last >= 1;
    } else if (Scope == TaeSetAttributesScope::sasSelected && CaretValid()) {
      runs = SelectedChars(first, last);
      if (!runs) {
        // At a line end the line break takes the attribute, so that an
        // empty line or a paragraph end follows it.
        const TaeSelectionPoint& caret = FSelectionInfo.CaretPos;
        const int32_t at = CaretTextPos().TextDataCharIndex();
        IaeFormattedItemPtr next = caret.Item->GetNextRealItem();
        if (caret.Item->GetIsLineBreak()) {
          first = last = CaretTextPos().TextPos;
          // The caret stands behind the last character of its item and a line break follows: in
          // "abc" that is position 3. In the middle of an item runs stays false, and just the
          // caret's attributes change.
          runs = true;
        } else if (caret.AfterCharPos >= static_cast<int32_t>(caret.Item->GetText().size()) && next &&
                   next->GetIsLineBreak()) {
          first = last = at;
          runs = true;
        }
      }
    }
    // Shared by the runs and the caret, so both end with the same choice between default and
    // direct value.
    auto textChange = [&](TaeTextAttributes& A) { TextSetOrDefault(A, Attribute, Value); };
    if (runs) {
      ChangeRunsLogged(first, last - first + 1, textChange);
      FTextData->CombineIdenticalAttribRuns();
    }
    LogAttributeFormat();
    textChange(*FCaretTextAttributes);
    // Starts as an empty range, so a scope that matches neither branch below changes no paragraph.
    int32_t firstParagraph = 0, lastParagraph = -1;
    if (FTextData && Scope == TaeSetAttributesScope::sasAll)
      lastParagraph = FTextData->ParagraphCount() - 1;
    else if (Scope == TaeSetAttributesScope::sasSelected &&
             !SelectedParagraphs(firstParagraph, lastParagraph))
      lastParagraph = -1;
    auto paragraphChange = [&](TaeParagraphAttributes& P) {
      ParagraphSetOrDefault(P, Attribute, Value, RetainOutlineModeAttributes);
    };
    ChangeParagraphsLogged(firstParagraph, lastParagraph, paragraphChange);
    // Done after the loop and not logged as a paragraph change; the LogCaret calls around the
    // block cover the caret's side.
    paragraphChange(*FCaretParaAttributes);
    LogCaret(true);
  }
  // A text that has not been formatted yet is left alone here. Otherwise the selection is kept if
  // there is one, then the caret, and without either the text is reformatted and reported as
  // changed.
  if (FTextFormatter && FTextFormatter->Formatted()) {
    if (SelectionExists()) {
      RefreshKeepSelection(false);
    } else if (CaretValid()) {
      RefreshKeepCaret(false);
    } else {
      DoReformatExt(false);
      TextChanged();
    }
  }
  UpdateCaretDims();
}

// --- bounds of the steps
// ------------------------------------------------------------------------------------

namespace {

// A shrink must leave a size above nothing; a growth needs room below the
// largest size (the step itself stops there).
bool SizeCanStep(float Size, int32_t Value) {
  // With a step of -2, size 3 passes and leaves 1, while size 2 is refused because it would reach
  // 0. Growing by 5 from one below the maximum is allowed, as ApplyTextValue cuts the result off.
  if (Value > 0) return Size < static_cast<float>(kaeMaxFontSize);
  return Size + static_cast<float>(Value) > 0;
}

}  // namespace

// Answers from the measured items, so it is false before the text has been measured or when there
// are none. One item that cannot take the step refuses it for the whole range.
bool TaeInputManager::CanFontSizeAdjust(TaeSetAttributesScope Scope, int32_t Value) {
  if (!FTextFormatter) return false;
  const TaeFormattedItemList& items = FTextFormatter->GetMeasuredItems();
  if (items.empty()) return false;
  IaeFormattedItem *first = items.front().get(), *last = items.back().get();
  if (Scope == TaeSetAttributesScope::sasSelected) {
    if (!CaretValid()) return false;
    // With a bare caret there is no item range to test, so the size that ApplyTextAttribute would
    // change is tested instead.
    if (!SelectionExists()) return SizeCanStep(FCaretTextAttributes->Size(), Value);
    // Narrows the range, which until here spans the first to the last item.
    GetSelectedItemRange(first, last);
  }
  for (const auto& item : items) {
    // Items are picked by their order number with both ends included, the same test as in
    // ForSelectedItems.
    if (item->GetItemOrder() < first->GetItemOrder() || item->GetItemOrder() > last->GetItemOrder()) continue;
    const TaeTextAttributes* attributes = item->GetAttributes();
    if (attributes && !SizeCanStep(attributes->Size(), Value)) return false;
  }
  return true;
}

bool TaeInputManager::CanListLevelAdjust(TaeSetAttributesScope Scope, int32_t Value) {
  const bool outline = FTextFormatter && FTextFormatter->FormatMode() == TaeFormatMode::fmOutline;
  // In outline mode levels run from -1 to 7. Elsewhere a paragraph at -1 cannot be stepped at all,
  // and the others must stay within 0 to 7. Level 0 with a step of -1 thus passes in outline mode
  // only, and level 7 with a step of 1 passes in neither.
  auto passes = [&](const TaeParagraphAttributes& P) {
    if (!outline && P.ListLevel() == -1) return false;
    const int32_t level = P.ListLevel() + Value;
    return level <= 7 && level >= (outline ? -1 : 0);
  };
  int32_t first = 0, last = -1;
  if (Scope == TaeSetAttributesScope::sasAll && FTextData) {
    last = FTextData->ParagraphCount() - 1;
  } else if (Scope == TaeSetAttributesScope::sasSelected) {
    int32_t a = 0, b = 0;
    // Without a selection the caret's own paragraph attributes decide, and the text data is not
    // consulted.
    if (!SelectedChars(a, b)) return passes(*FCaretParaAttributes);
    first = FTextData->GetParagraphAtCharIndex(a);
    last = FTextData->GetParagraphAtCharIndex(b);
  } else {
    return false;
  }
  // All paragraphs have to pass, so a single one at its limit blocks the step for the whole range.
  // An empty range passes.
  for (int32_t i = first; i <= last; ++i)
    if (!passes(FTextData->Paragraph(i).ReadParagraphAttributes())) return false;
  return true;
}

// --- defaults
// ----------------------------------------------------------------------------------------------------

void TaeInputManager::SetAllParagraphAttributesToDefaults(bool RetainOutlineModeAttributes) {
  // Leaves before the undo scope is opened, so a text without paragraphs gets no undo entry.
  if (!FTextData || FTextData->ParagraphCount() == 0) return;
  {
    TaeUndoSeqScope seq(*this, false, u"im-attribute", u"Paragraph Properties");
    ChangeParagraphsLogged(0, FTextData->ParagraphCount() - 1, [&](TaeParagraphAttributes& P) {
      P.SetAllDefaults(RetainOutlineModeAttributes, false);
    });
  }
  // Follows the inner block on purpose: the undo sequence is complete before the change is
  // announced and the caret updated.
  TextChanged();
  CaretMoved(false);
}

void TaeInputManager::RefreshAfterDefaults(bool ReformatWithoutCaret) {
  if (SelectionExists()) {
    RefreshKeepSelection(false);
  } else if (CaretValid()) {
    // A caret or selection is restored by its own refresh. The flag matters only when there is
    // neither: true forces the paragraph check even if the text was not formatted before.
    RefreshKeepCaret(false);
  } else if (ReformatWithoutCaret || (FTextFormatter && FTextFormatter->Formatted())) {
    CheckParagraph(false);
    TextChanged();
  }
  // Comes last, once the text has been refreshed with the new defaults, and runs in all cases.
  UpdateCaretAttributes(false);
}

void TaeInputManager::SetDefaultAttributes(const TaeTextAttributes& SourceTextAttributes,
                                           const TaeParagraphAttributes& SourceParagraphAttributes,
                                           int32_t TemplateStyle) {
  if (!FTextData) return;
  // Both defaults are set before the single refresh, so the text is not laid out with new
  // paragraph defaults and old text defaults. No undo scope is opened here.
  FTextData->SetDefaultParaAttributes(SourceParagraphAttributes, TemplateStyle, nullptr);
  FTextData->SetDefaultTextAttributes(SourceTextAttributes, TemplateStyle, nullptr);
  RefreshAfterDefaults(false);
}

void TaeInputManager::SetDefaultTextAttributes(const TaeTextAttributes& SourceAttributes,
                                               int32_t TemplateStyle) {
  if (!FTextData) return;
  FTextData->SetDefaultTextAttributes(SourceAttributes, TemplateStyle, nullptr);
  // Passes true, so that even an unformatted text without a caret is checked and reported as
  // changed, unlike in SetDefaultAttributes.
  RefreshAfterDefaults(true);
}

std::vector<int32_t> TaeInputManager::GetAttributesDefaultTemplateList() {
  return FTextData ? FTextData->GetAttributesDefaultTemplateList() : std::vector<int32_t>{};
}

// --- attributes of the selection
// ---------------------------------------------------------------------------------

void TaeInputManager::ForSelectedItems(const std::function<void(IaeFormattedItem&)>& Visit) const {
  // Needs an existing selection: the two pointers are used without a test, which is why the
  // callers ask SelectionExists first. Visits the items in measured order.
  IaeFormattedItem *first = nullptr, *last = nullptr;
  GetSelectedItemRange(first, last);
  for (const auto& item : FTextFormatter->GetMeasuredItems()) {
    if (item->GetItemOrder() < first->GetItemOrder() || item->GetItemOrder() > last->GetItemOrder()) continue;
    Visit(*item);
  }
}

void TaeInputManager::GetSelectionTextAttributes(TaeTextAttributes& SelectionTextAttributes) {
  // Clears the mark left by an earlier collection; otherwise the first item would be compared with
  // old contents instead of being taken over.
  SelectionTextAttributes.ResetUpdatedFromSelection();
  if (!SelectionExists()) {
    SelectionTextAttributes.Assign(*FCaretTextAttributes);
    // Follows Assign, so that indeterminate members copied from the caret's attributes are cleared
    // too. A single caret has no mixed values.
    SelectionTextAttributes.SetIndeterminateAttributes({});
    return;
  }
  // After the reset the first item's attributes are taken whole, every
  // later one marks the members that differ.
  SelectionTextAttributes.SetIndeterminateAttributes({});
  ForSelectedItems([&](IaeFormattedItem& item) {
    if (const TaeTextAttributes* attributes = item.GetAttributes())
      attributes->UpdateSelectionAttributes(SelectionTextAttributes);
  });
}

void TaeInputManager::GetSelectionParaAttributes(TaeParagraphAttributes& SelectionParaAttributes) {
  SelectionParaAttributes.ResetUpdatedFromSelection();
  SelectionParaAttributes.SetIndeterminateAttributes({});
  if (!SelectionExists()) {
    SelectionParaAttributes.Assign(*FCaretParaAttributes);
    return;
  }
  ForSelectedItems([&](IaeFormattedItem& item) {
    // Works through the paragraph that each selected item belongs to, so a paragraph of several
    // items is merged several times.
    if (const TaeParagraphAttributes* attributes = ParagraphAttributesOf(&item))
      attributes->UpdateSelectionAttributes(SelectionParaAttributes);
  });
}

// Merges into the two objects without resetting them, unlike the two methods before it. A caller
// who wants a fresh result resets them first.
void TaeInputManager::UpdateSelectionAttributes(TaeSetAttributesScope Scope,
                                                TaeTextAttributes& SelTextAttribs,
                                                TaeParagraphAttributes& SelParaAttribs) {
  if (!FTextData || !FTextFormatter) return;
  // The measured items come from formatting, so a text that is not formatted is brought up to date
  // before they are read.
  if (!FTextFormatter->Formatted()) CheckParagraph(false);
  if (FTextFormatter->GetMeasuredItems().empty()) return;
  auto merge = [&](IaeFormattedItem& item) {
    if (const TaeTextAttributes* text = item.GetAttributes()) text->UpdateSelectionAttributes(SelTextAttribs);
    if (const TaeParagraphAttributes* paragraph = ParagraphAttributesOf(&item))
      paragraph->UpdateSelectionAttributes(SelParaAttribs);
  };
  if (Scope == TaeSetAttributesScope::sasAll) {
    for (const auto& item : FTextFormatter->GetMeasuredItems()) merge(*item);
  } else if (!CaretValid()) {
    // No valid caret means no selected scope, and both outputs keep what the caller put in.
    return;
  } else if (!SelectionExists()) {
    FCaretTextAttributes->UpdateSelectionAttributes(SelTextAttribs);
    FCaretParaAttributes->UpdateSelectionAttributes(SelParaAttribs);
  } else {
    ForSelectedItems(merge);
  }
}

// Never returns null: without text or formatter the list is simply empty. The caller owns it.
std::unique_ptr<ThxInt32List> TaeInputManager::CreateSelectedTextStyleList(TaeSetAttributesScope Scope) {
  auto list = std::make_unique<ThxInt32List>();
  if (!FTextData || !FTextFormatter) return list;
  if (!FTextFormatter->Formatted()) CheckParagraph(false);
  // The set drops repeats and sorts, so items with styles 3, 1, 3 give the list 1, 3.
  std::set<int32_t> styles;
  auto add = [&](IaeFormattedItem& item) {
    if (const TaeTextAttributes* attributes = item.GetAttributes())
      styles.insert(attributes->TemplateStyle());
  };
  if (Scope == TaeSetAttributesScope::sasAll) {
    for (const auto& item : FTextFormatter->GetMeasuredItems()) add(*item);
  } else if (SelectionExists()) {
    ForSelectedItems(add);
  } else if (CaretValid()) {
    styles.insert(FCaretTextAttributes->TemplateStyle());
  }
  // The list takes unsigned values, so a negative style number keeps its bits: -1 is added as
  // 4294967295.
  for (int32_t style : styles) list->Add(static_cast<uint32_t>(style));
  return list;
}

}  // namespace zv
