/*
 * A rich edit that changes how its text looks at render time and, in selector mode, serves as a
 * sorted list with one tag per paragraph. Display styles override run attributes in
 * GetRenderRunAttributes, so switching style needs the measurement cache cleared and a reformat.
 * In selector mode InsertTag leaves an empty paragraph at the end, which the counting and
 * selecting methods leave out. The selection is held as a paragraph index plus that paragraph's
 * tag GUID, and mouse clicks set it by hit-testing the laid-out tags.
 */
#include "ZVctrl.AlertEdit.VCL.h"

#include <unicode/coll.h>
#include <unicode/locid.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "HX.AdvEditFormat.h"
#include "HX.AdvEditFormatBase.h"
#include "HX.AdvEditInputManager.h"
#include "HX.AdvEditTextData.h"
#include "HX.AdvEditTextUtils.h"
#include "ZV.Presentations.h"
#include "ZV.SlideElementColor.h"

namespace zv {

namespace {

// Marks that no element has given a background colour; GetBackgroundColor then falls back to the
// control's own.
constexpr TColor kColorNone = TColor(0x1FFFFFFF);

// The caption of a paragraph as the list compares it: without object
// placeholders, separators and surrounding white space.
std::u16string ComparableText(const std::u16string& Raw) {
  std::u16string t;
  for (char16_t c : Raw)
    if (c != kObjectPlaceholder && c != kParaSeparator && c != kLineSeparator) t.push_back(c);
  // Trimming comes last, because dropping a placeholder or separator can leave white space at
  // either end.
  return Trim(t);
}

// Case-insensitive comparison by the user locale's collation (secondary
// strength keeps accents apart but not case).
int CompareCaptions(const std::u16string& A, const std::u16string& B) {
  // Built at the first comparison and kept from then on, so a later change of the default locale
  // does not alter the sort order.
  static std::unique_ptr<icu::Collator> collator = [] {
    UErrorCode status = U_ZERO_ERROR;
    // The POSIX locale's collation is code-point order; the root collation
    // stands in for it.
    icu::Locale locale = icu::Locale::getDefault();
    if (std::string(locale.getName()) == "en_US_POSIX" || std::string(locale.getLanguage()).empty())
      locale = icu::Locale::getRoot();
    std::unique_ptr<icu::Collator> c(icu::Collator::createInstance(locale, status));
    if (U_FAILURE(status)) c.reset();
    if (c) c->setStrength(icu::Collator::SECONDARY);
    return c;
  }();
  // Without a collator the order falls back to plain code unit comparison, which does tell upper
  // from lower case.
  if (!collator) return A.compare(B) < 0 ? -1 : (A == B ? 0 : 1);
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeString a(reinterpret_cast<const UChar*>(A.data()), static_cast<int32_t>(A.size()));
  icu::UnicodeString b(reinterpret_cast<const UChar*>(B.data()), static_cast<int32_t>(B.size()));
  return static_cast<int>(collator->compare(a.foldCase(), b.foldCase(), status));
}

}  // namespace

ThxAlertEdit::ThxAlertEdit(ThxComponent* AOwner)
    : ThxRichEdit(AOwner),
      FDefTextAttrib(std::make_unique<TaeTextAttributes>()),
      FDefParaAttrib(std::make_unique<TaeParagraphAttributes>()) {
  // Until an element gives its style: no styles (the engine's built-in
  // defaults are bold, stroked and shadowed white text) and window text.
  FDefTextAttrib->SetDefaultStyle(TaeTextStyles());
  FDefTextAttrib->SetDefaultColor(TColor(0));
  FLoading = false;
  Clear();
}

ThxAlertEdit::~ThxAlertEdit() = default;

void ThxAlertEdit::Clear() {
  ThxRichEdit::Clear();
  // The index and GUID refer to paragraphs that have just been removed.
  FSelectedUID.clear();
  FSelectedIndex = -1;
}

void ThxAlertEdit::SetText(const std::u16string& Value) {
  ThxRichEdit::SetText(Value);
  ApplyDefaults();
}

void ThxAlertEdit::SetRTF(const std::u16string& Value) {
  ThxRichEdit::SetRTF(Value);
  ApplyDefaults();
}

void ThxAlertEdit::AssignTextData(const TaeTextData& SourceTextData) {
  ThxRichEdit::AssignTextData(SourceTextData);
  ApplyDefaults();
}

void ThxAlertEdit::ApplyDefaults() {
  // The content setters call this after the base class has loaded the new text, so that the
  // defaults are applied to that text.
  InputManager().SetDefaultAttributes(*FDefTextAttrib, *FDefParaAttrib, -1);
  // The caret is placed through the layout, so it is left alone until the text has been formatted.
  if (TextFormatter().Formatted()) InputManager().CaretMoveToStart();
}

void ThxAlertEdit::SetDefaults(const TaeTextAttributes& TextAttrib, const TaeParagraphAttributes& ParaAttrib) {
  // Clones are kept, so the caller's attribute objects need not outlive the call.
  FDefTextAttrib = TextAttrib.Clone();
  FDefParaAttrib = ParaAttrib.Clone();
  ApplyDefaults();
}

void ThxAlertEdit::SetDefaultsFromElement(ThxSlideElement* Element, int TextStyle) {
  if (!Element) return;
  // The results go into locals first: if the element has no defaults for this style, or gives just
  // one of the two, the present defaults stay as they are.
  std::unique_ptr<TaeTextAttributes> text;
  std::unique_ptr<TaeParagraphAttributes> para;
  if (!Element->GetTextStyleDefaults(TextStyle, text, para, 0) || !text || !para) return;
  FDefTextAttrib = std::move(text);
  FDefParaAttrib = std::move(para);
  // Reset first, so an element whose background is not a plain colour does not inherit the colour
  // of the element before it.
  FElementBackgroundColor = kColorNone;
  if (ThxElementPainter* painter = Element->BackgroundPainter())
    if (auto* color = dynamic_cast<ThxColorResource*>(painter->Resource())) FElementBackgroundColor = color->Color();
  ApplyDefaults();
}

void ThxAlertEdit::SetAlertEditDisplayStyle(ThxAlertEditDisplayStyle Value) {
  if (Value == FhxAlertEditDisplayStyle) return;
  FhxAlertEditDisplayStyle = Value;
  // The new style is already stored. Without a window handle there is nothing to reformat yet;
  // CreateWnd does it when the handle is made.
  if (FLoading || !HandleAllocated()) return;
  // The formatter's measurements are keyed by the stored attributes, not by
  // what the render hook makes of them: a new style must measure afresh.
  TextFormatter().ClearMeasurementCache();
  ReformatKeepSelection();
}

TColor ThxAlertEdit::GetBackgroundColor() {
  const bool elementLook = FhxAlertEditDisplayStyle == ThxAlertEditDisplayStyle::aedsPreview ||
                           FhxAlertEditDisplayStyle == ThxAlertEditDisplayStyle::aedsKitchenSink;
  if (elementLook && FElementBackgroundColor != kColorNone) return FElementBackgroundColor;
  return Color();
}

void ThxAlertEdit::GetRenderRunAttributes(TaeTextAttributes& Attributes) {
  ThxRichEdit::GetRenderRunAttributes(Attributes);
  const TFont& font = Font();
  const float size = static_cast<float>(font.Size(96));
  // The styles differ in how much of the stored look they keep. aedsPlain overrides font, size,
  // colour and every listed text style; aedsRich keeps the typeface, bold and italic;
  // aedsRichMinimal keeps italic and underline but not bold; aedsPreview replaces the size alone;
  // aedsKitchenSink changes nothing.
  switch (FhxAlertEditDisplayStyle) {
    case ThxAlertEditDisplayStyle::aedsPlain:
      Attributes.SetColor(font.Color);
      Attributes.SetFont(font.Name);
      Attributes.SetSize(size);
      Attributes.SetStyle(TaeTextStyles{TaeTextStyle::tsBoldOff, TaeTextStyle::tsItalicOff,
                                        TaeTextStyle::tsStrikeThroughOff, TaeTextStyle::tsUnderlineOff,
                                        TaeTextStyle::tsSuperscriptOff, TaeTextStyle::tsSubscriptOff,
                                        TaeTextStyle::tsStrokeOff, TaeTextStyle::tsShadowOff});
      break;
    case ThxAlertEditDisplayStyle::aedsRich:
      Attributes.SetStrokeOff();
      Attributes.SetShadowOff();
      Attributes.SetSize(size);
      Attributes.SetColor(font.Color);
      break;
    case ThxAlertEditDisplayStyle::aedsRichMinimal:
      Attributes.SetBoldOff();
      Attributes.SetStrokeOff();
      Attributes.SetShadowOff();
      Attributes.SetSize(size);
      Attributes.SetFont(font.Name);
      Attributes.SetColor(font.Color);
      break;
    case ThxAlertEditDisplayStyle::aedsPreview:
      Attributes.SetSize(size);
      break;
    case ThxAlertEditDisplayStyle::aedsKitchenSink:
      break;
  }
}

void ThxAlertEdit::WndProc(TMessage& Message) {
  // The rich edit reformats on a font change; the render hook takes the
  // font's name, size and colour, so the measurements go first. Nothing is
  // reformatted while loading.
  if (Message.Msg == CM_FONTCHANGED) {
    if (FLoading || Loading()) {
      // Calls past ThxRichEdit on purpose: its handling of the font change is what would reformat.
      ThxCustomControl::WndProc(Message);
      return;
    }
    TextFormatter().ClearMeasurementCache();
  }
  ThxRichEdit::WndProc(Message);
}

void ThxAlertEdit::CreateWnd() {
  ThxRichEdit::CreateWnd();
  if (!FLoading) ReformatKeepSelection();
}

// --- selector mode -----------------------------------------------------------

std::u16string ThxAlertEdit::FirstTagGUID(int32_t Paragraph) const {
  TaeTextData& data = TextData();
  if (Paragraph < 0 || Paragraph >= data.ParagraphCount()) return {};
  TaeRawParagraph& p = data.Paragraph(Paragraph);
  // Just the first run is looked at. A paragraph that is empty or starts with ordinary text gives
  // an empty GUID, which the callers treat as no tag.
  if (p.RunCount() == 0) return {};
  PaeTextRunAttributes run = p.GetRunPtr(0);
  if (!run || run->ImmutableType != TaeTextRunImmutableType::itTagText) return {};
  return run->TagGUID;
}

bool ThxAlertEdit::LastIsEmpty() const {
  TaeTextData& data = TextData();
  return data.ParagraphCount() > 0 && data.Paragraph(data.ParagraphCount() - 1).EmptyParagraph();
}

void ThxAlertEdit::InsertTag(const std::u16string& TagCaption, const std::u16string& TagGUID) {
  // Outside selector mode the tag goes in through the input manager directly, with no sorting and
  // no paragraph of its own.
  if (!SelectorMode()) {
    InputManager().InsertTag(TagCaption, TagGUID);
    return;
  }
  TaeTextData& data = TextData();
  const int32_t count = data.ParagraphCount();
  // The empty paragraph at the end is kept out of the search and is where a tag that sorts last
  // goes. With "Apple", "Cherry" and the empty one, "Banana" gets index 1 and "Zebra" index 2.
  const int32_t last = LastIsEmpty() ? count - 1 : count;
  int32_t at = last;
  for (int32_t i = 0; i < last; ++i) {
    // Strictly greater, so a tag whose caption equals existing ones is placed after them.
    if (CompareCaptions(ComparableText(data.Paragraph(i).Text()), TagCaption) > 0) {
      at = i;
      break;
    }
  }
  TaeInputManager& input = InputManager();
  // Reached when the last paragraph is not empty and the tag sorts last: a new paragraph has to be
  // opened for it first.
  if (at >= count) {
    input.CaretMoveToEnd();
    input.TypeLinefeed(false);
  } else {
    input.CaretMoveToParagraph(at);
  }
  input.InsertTag(TagCaption, TagGUID);
  // Pushes whatever followed the caret into the next paragraph, so the tag stands alone; at the
  // end of the list this leaves the new empty last paragraph.
  input.TypeLinefeed(false);
  // An eighth of the text size above and below: size 24 gives margins of 3.
  const float margin = std::round(input.CaretTextAttributes().Size() / 8.0f);
  TaeParagraphAttributes& pa = data.Paragraph(at).ParagraphAttributes();
  pa.SetMarginTop(margin);
  pa.SetMarginBottom(margin);
  Reformat(true);
}

void ThxAlertEdit::UpdateTag(const std::u16string& TagCaption, const std::u16string& TagGUID) {
  if (!SelectorMode()) return;
  // Deleting and inserting again, rather than changing the text in place, moves the tag to where
  // its new caption sorts. A GUID not in the list is simply added.
  DeleteTag(TagGUID);
  InsertTag(TagCaption, TagGUID);
}

void ThxAlertEdit::SelectTag(const std::u16string& TagGUID) {
  if (!SelectorMode()) return;
  const int32_t count = TextData().ParagraphCount();
  for (int32_t i = 0; i < count; ++i) {
    // An empty GUID must not match, since FirstTagGUID also answers empty for paragraphs without a
    // tag; it clears the selection instead.
    if (!TagGUID.empty() && FirstTagGUID(i) == TagGUID) {
      SetSelectedIndex(i);
      return;
    }
  }
  SetSelectedIndex(-1);
}

void ThxAlertEdit::DeleteTag(const std::u16string& TagGUID) {
  if (!SelectorMode()) return;
  const int32_t old = SelectedIndex();
  TaeTextData& data = TextData();
  // Runs backwards so that a deletion does not shift the paragraphs still to be looked at. Every
  // paragraph with this GUID goes, except that the last remaining one is kept.
  for (int32_t i = data.ParagraphCount() - 1; i >= 0; --i)
    if (!TagGUID.empty() && FirstTagGUID(i) == TagGUID && data.ParagraphCount() > 1) data.DeleteParagraph(i);
  Reformat(true);
  FSelectedIndex = -2;  // forces the write below
  // Keeps the selection at the same place in the list, or on the last tag if the list became too
  // short. With three tags and the empty paragraph, deleting one while index 2 is selected leaves
  // 3 paragraphs and selects index 1.
  SetSelectedIndex(std::max(-1, std::min(old, data.ParagraphCount() - 2)));
}

int32_t ThxAlertEdit::SelectedIndex() const {
  if (!SelectorMode() || FSelectedIndex < 0) return -1;
  const int32_t count = TextData().ParagraphCount();
  // Clamped on reading, because paragraphs may have been removed since the index was stored. If
  // the empty paragraph is all that is left, the result is -1.
  int32_t index = std::min(FSelectedIndex, count - 1);
  if (index == count - 1 && LastIsEmpty()) --index;
  return index;
}

void ThxAlertEdit::SetSelectedIndex(int32_t Value) {
  if (!SelectorMode()) return;
  const int32_t count = TextData().ParagraphCount();
  if (Value >= count) Value = count - 1;
  // The empty last paragraph is not selectable, so the tag before it is taken; when it stands
  // alone the value drops to -1 and the selection is cleared.
  if (Value >= 0 && Value == count - 1 && LastIsEmpty()) --Value;
  if (Value < 0) {
    FSelectedIndex = -1;
    FSelectedUID.clear();
    if (TextFormatter().Formatted()) InputManager().DeSelect();
    return;
  }
  FSelectedIndex = Value;
  FSelectedUID = FirstTagGUID(Value);
  // Before the first layout the index and GUID are still stored; just the visible highlight is
  // left out.
  if (TextFormatter().Formatted()) {
    TaeSelectionPoint point = TextFormatter().GetSelectionPointForParagraph(Value);
    if (point.Item) InputManager().SelectWordAtSelPoint(point);
  }
}

void ThxAlertEdit::SetSelectedUID(const std::u16string& Value) {
  // An empty value goes through even when nothing is selected and clears the selection; a GUID
  // already selected is skipped.
  if (Value.empty() || Value != FSelectedUID) SelectTag(Value);
}

std::u16string ThxAlertEdit::SelectedName() const {
  const int32_t index = SelectedIndex();
  return index < 0 ? std::u16string() : TagCaption(index);
}

int32_t ThxAlertEdit::TagCount() const {
  const int32_t count = TextData().ParagraphCount();
  return LastIsEmpty() ? count - 1 : count;
}

std::u16string ThxAlertEdit::TagCaption(int32_t Index) const {
  if (Index < 0 || Index >= TextData().ParagraphCount()) return {};
  return ComparableText(TextData().Paragraph(Index).Text());
}

std::u16string ThxAlertEdit::TagUID(int32_t Index) const { return FirstTagGUID(Index); }

void ThxAlertEdit::SelectFromPoint(int X, int Y) {
  // The measured items are in editor coordinates, so the mouse point is converted before the test.
  // Bounds count with their edges, and a point outside the tags clears the selection.
  const ThxPointF p = ClientToEditor(ThxPointF{static_cast<float>(X), static_cast<float>(Y)});
  for (const auto& item : TextFormatter().GetMeasuredItems()) {
    if (item->GetImmutableType() != TaeTextRunImmutableType::itTagText) continue;
    const ThxRectF r = item->GetLayoutBounds();
    if (p.X >= r.Left && p.X <= r.Right && p.Y >= r.Top && p.Y <= r.Bottom) {
      SetSelectedIndex(item->GetParagraphIndex());
      return;
    }
  }
  SetSelectedIndex(-1);
}

void ThxAlertEdit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  ThxRichEdit::MouseDown(Button, Shift, X, Y);
  // Runs after the base class has handled the press, so the selection ends up on the whole tag and
  // not on the caret position the click gave.
  if (SelectorMode() && Button != mbMiddle) SelectFromPoint(X, Y);
}

void ThxAlertEdit::MouseMove(TShiftState Shift, int X, int Y) { ThxRichEdit::MouseMove(Shift, X, Y); }

void ThxAlertEdit::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  ThxRichEdit::MouseUp(Button, Shift, X, Y);
  // Hit-tested again on release, so dragging from one tag to another selects the one under the
  // pointer at the end.
  if (SelectorMode() && Button != mbMiddle) SelectFromPoint(X, Y);
}

}  // namespace zv
