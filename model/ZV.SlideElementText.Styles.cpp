// The element's styles applied to a text resource: formatter transforms,
// template-style defaults, hidden paragraphs and the place of scripture
// references.
#include <vector>

#include "HX.SysUtils.h"
#include "ZV.PresentationsDefaults.h"
#include "ZV.SlideElementText.h"

namespace zv {

namespace {

using ThxTextLock = ThxScopedModelLock<ThxTextResource>;

// UpdateHiddenParagraphs handles these two style numbers apart from the others. A paragraph that
// resolves to another style is hidden by that style's own Hidden property.
constexpr int32_t kScriptureTextStyle = 201;
constexpr int32_t kScriptureReferenceStyle = 202;

// The controller (when there is one) and the resource, taken together and
// released in reverse.
class ThxControllerAndResourceLock {
 public:
  ThxControllerAndResourceLock(ThxShowController* Controller, ThxTextResource& Resource)
      : FController(Controller), FResource(Resource) {
    // Both locks are taken by trying, and the controller's unlock is passed along so that it can
    // be given back when the resource is busy. Without a controller there is no pair to order, so
    // the resource is simply waited for.
    if (FController)
      LockBoth([this] { return FController->TryLock(); }, [this] { FController->UnLock(); },
               [this] { return FResource.TryLock(); });
    else
      FResource.Lock();
  }
  ~ThxControllerAndResourceLock() {
    FResource.UnLock();
    if (FController) FController->UnLock();
  }
  ThxControllerAndResourceLock(const ThxControllerAndResourceLock&) = delete;
  ThxControllerAndResourceLock& operator=(const ThxControllerAndResourceLock&) = delete;

 private:
  ThxShowController* FController;
  ThxTextResource& FResource;
};

bool TextFormatFlag(ThxSlideElement& Element, const char16_t* Field) {
  return Element.GetStylePropertyValue(u"Text_Format", Field).ToBoolean();
}

// The style number is turned into its name first, since the element's properties are looked up by
// style name.
bool StyleHidden(ThxSlideElement& Element, int32_t Style) {
  return Element.GetTextStylePropertyValue(TextStyleName(Style), u"Hidden").ToBoolean();
}

// Moves the visible reference paragraphs to the front or the end, each
// group keeping its order.
void PlaceReferences(TaeTextData& Text, const std::vector<bool>& IsReference, bool First) {
  const int32_t count = Text.ParagraphCount();
  // The visible references are gathered in order and everything else in rest, hidden references
  // included. With text at 0 and 2 and references at 1 and 3, order ends as 1, 3, 0, 2 when First
  // is set and as 0, 2, 1, 3 otherwise.
  std::vector<int32_t> order, rest;
  for (int32_t i = 0; i < count; ++i)
    (IsReference[size_t(i)] && !Text.Paragraph(i).WYSIWYGHidden() ? order : rest).push_back(i);
  if (First)
    order.insert(order.end(), rest.begin(), rest.end());
  else
    order.insert(order.begin(), rest.begin(), rest.end());
  // A text already in the wanted order is left untouched, so repeated calls do not rebuild its
  // paragraphs.
  bool same = true;
  for (int32_t i = 0; i < count; ++i) same = same && order[size_t(i)] == i;
  if (same) return;
  // The clones go behind the originals, so the indexes in order stay true for the whole loop. Only
  // then are the first count paragraphs, the originals, deleted from the front.
  for (int32_t index : order) Text.InsertParagraph(Text.ParagraphCount(), Text.Paragraph(index).Clone());
  for (int32_t i = 0; i < count; ++i) Text.DeleteParagraph(0);
  // Every paragraph but the last ends with its separator.
  for (int32_t i = 0; i + 1 < Text.ParagraphCount(); ++i)
    if (!Text.Paragraph(i).EndsWithParaSeparator()) Text.Paragraph(i).FixParaSeparator();
}

}  // namespace

void ThxTextResource::UpdateFormatterTransforms(TaeTextFormatterWin& Formatter, ThxSlideElement* Element) {
  if (!Element) return;
  // The set starts empty and replaces the formatter's old one, so a flag switched off in the style
  // drops its transform.
  TaeFormatTransforms transforms;
  if (TextFormatFlag(*Element, u"Capitalize_All")) transforms.Include(TaeFormatTransform::ftCapAll);
  if (TextFormatFlag(*Element, u"Capitalize_Proper")) transforms.Include(TaeFormatTransform::ftCapCertainWords);
  if (TextFormatFlag(*Element, u"Capitalize_First")) transforms.Include(TaeFormatTransform::ftCapFirstLineChar);
  Formatter.SetTransforms(transforms);
  if (ThxPresentation* presentation = Element->Presentation())
    Formatter.AssignCapWords(
        presentation->GetGlobalStylePropertyValue(u"P", u"Text_Attributes", u"Proper_Words").ToString());
  Formatter.SetWordWrap(Element->WordWrapping());
  const TaeTextScrollType scrolling = Element->TextScrolling();
  // The fixed line height stays 0 unless the text scrolls. Then it is the height of the element's
  // format target, rounded to a whole number.
  float lineHeight = 0;
  if (scrolling != TaeTextScrollType::tstNone) {
    ThxFormatElementTargetDims dims;
    GetFormatTargetDims(Element, dims);
    lineHeight = float(Round(dims.Size.cy));
  }
  Formatter.SetFixedLineHeight(lineHeight);
  Formatter.SetTextScrolling(scrolling);
}

// Sets the hidden flag of every paragraph and run, then moves the references. The result tells
// whether a flag changed; it is false without an element or with an empty text.
bool ThxTextResource::UpdateHiddenParagraphs() {
  ThxSlideElement* element = Element();
  if (!element) return false;
  ThxPresentation* presentation = Presentation();
  // The styles read below take the presentation's lock, which comes before
  // the text's.
  ThxScopedModelLock<ThxPresentation> model(presentation);
  ThxTextLock lock(this);
  TaeTextData& text = FSharedData->TextData();
  const int32_t count = text.ParagraphCount();
  if (count == 0) return false;
  const auto scripture = [presentation](const char16_t* Field) {
    return presentation ? presentation->GetGlobalStylePropertyValue(u"P", u"Scripture_Attributes", Field)
                        : ThxVariant();
  };
  const bool onlyReference = scripture(u"Only_Show_Reference").ToBoolean();
  const bool showReference = scripture(u"Show_Reference").ToBoolean();
  // A stored location of 0 puts the references first, and another value puts them last.
  const bool referenceFirst = scripture(u"Reference_Location").ToInt64() == 0;
  const bool foldBack = presentation && presentation->DisplayType() == dtFoldBack;
  const bool editable = Editable();

  bool changed = false, referenceSeen = false;
  // Indexed by the paragraph positions before PlaceReferences moves anything.
  std::vector<bool> isReference(size_t(count), false);
  for (int32_t i = 0; i < count; ++i) {
    TaeRawParagraph& paragraph = text.Paragraph(i);
    const TaeParagraphAttributes& attributes = paragraph.ReadParagraphAttributes();
    const int32_t listLevel = attributes.ListLevel(), paraStyle = attributes.TemplateStyle();
    const int32_t style = element->ResolveTemplateStyle(listLevel, paraStyle, paraStyle);
    bool hidden = false;
    if (style == kScriptureTextStyle) {
      // Outside a fold-back display the flag the paragraph already carries is the starting point;
      // on a fold-back display it starts as shown.
      hidden = !foldBack && paragraph.WYSIWYGHidden();
      // With both settings on, the verse text is hidden and the reference shown. With
      // Only_Show_Reference on but Show_Reference off, the reference is hidden and this condition
      // fails, so the settings never hide both. In edit mode they are not applied.
      if (!editable) hidden = hidden || (onlyReference && showReference);
    } else if (style == kScriptureReferenceStyle) {
      hidden = !foldBack && paragraph.WYSIWYGHidden();
      if (!editable) hidden = hidden || !showReference;
      referenceSeen = true;
      isReference[size_t(i)] = true;
    } else {
      hidden = StyleHidden(*element, style);
    }
    if (hidden != paragraph.WYSIWYGHidden()) {
      paragraph.SetWYSIWYGHidden(hidden);
      changed = true;
    }
    for (int32_t r = 0; r < paragraph.RunCount(); ++r) {
      PaeTextRunAttributes run = paragraph.GetRunPtr(r);
      // A run resolves its style under its paragraph's list level and style, so the same run style
      // can come out differently in another paragraph.
      const int32_t runStyle =
          element->ResolveTemplateStyle(listLevel, paraStyle, run->Attributes.Read().TemplateStyle());
      const bool runHidden = StyleHidden(*element, runStyle);
      if (runHidden == run->WYSIWYGHidden) continue;
      run->WYSIWYGHidden = runHidden;
      changed = true;
    }
  }
  // This waits until the loop is done: moving paragraphs earlier would shift the indexes of
  // isReference, and PlaceReferences reads the hidden flags just set.
  if (referenceSeen) PlaceReferences(text, isReference, referenceFirst);
  return changed;
}

// Formatter settings are renewed only when the revision of Text_Format differs from the last one
// seen, while style defaults and hidden paragraphs are looked at on each call. True means that the
// layout and the prepared picture were put out of date.
bool ThxTextResource::UpdateTextStyles(ThxSlideElement* Element) {
  if (!Element) return false;
  ThxControllerAndResourceLock lock(ShowController(), *this);
  bool changed = false;
  // Kept before FLastRevision is overwritten, because the mark -2 must still be recognised when
  // the style defaults are updated below.
  const int64_t previous = FLastRevision;
  const int64_t revision = Element->GetStylePropertyValue(u"Text_Format", u"$revision$").ToInt64();
  TaeTextFormatterWin& formatter = FSharedData->TextFormatter();
  if (revision != FLastRevision) {
    FLastRevision = revision;
    TaeTextData& text = FSharedData->TextData();
    // A text that is just one empty paragraph takes the element's default style for its list
    // level.
    if (text.ParagraphCount() == 1 && text.Paragraph(0).EmptyParagraph()) {
      TaeRawParagraph& paragraph = text.Paragraph(0);
      paragraph.SetTemplateStyleNo(
          Element->ResolveTemplateStyle(paragraph.ReadParagraphAttributes().ListLevel(), 0, 0));
    }
    UpdateFormatterTransforms(formatter, Element);
    if (Element->TextAutoSize() != tasText) UnScale();
    changed = true;
  }
  // After InvalidateTextStyles every style goes again, whatever its revision.
  changed = Element->UpdateTextStyleDefaults(-1, previous != -2) || changed;
  // The call stands left of the or, so it runs even when changed is already true. A focused text
  // is skipped here; SetFocused hides its paragraphs when the focus leaves.
  if (!FFocused) changed = UpdateHiddenParagraphs() || changed;
  if (!changed) return false;
  Element->CheckAutoSizeFactor();
  // With a valid caret the text is laid out at once and the selection kept. Otherwise the layout
  // is only marked stale.
  if (FInputManager->CaretValid())
    FInputManager->DoReformatKeepSelectionExt();
  else
    formatter.InvalidateFormatting();
  // The picture is marked stale directly and the pending flags are taken away, without a call to
  // NotifyChanged. The caller learns of the change from the result.
  SetPrepared(false);
  if (FResourceData) {
    FResourceData->SetTextureValid(false);
    FResourceData->RemoveResFlags(cfInvalidate | cfChanged | cfDimsChanged);
  }
  return true;
}

}  // namespace zv
