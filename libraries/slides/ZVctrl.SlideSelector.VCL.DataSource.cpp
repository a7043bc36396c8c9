// The slide row of every slide list: number, title in its label colours,
// placeholder, overlays and the thumbnail builder binding.
#include <QImage>

#include <algorithm>
#include <utility>

#include "HX.Bitmap.h"
#include "HX.BitmapFieldImage.h"
#include "HX.BorderColors.VCL.h"
#include "HX.Canvas.h"
#include "HX.Collections.h"
#include "HX.DataSet.h"
#include "HX.Strings.h"
#include "HX.ThemeColors.h"
#include "HXctrl.SelectorLayout.h"
#include "HXctrl.SelectorViews.h"
#include "ZV.IconNames.h"
#include "ZV.LibraryListCommon.h"
#include "ZV.PresentationsQuickInfo.h"
#include "ZV.SlideThumbnailBuilder.h"
#include "ZV.SongLabels.h"
#include "ZVctrl.SlideSelector.VCL.h"

namespace zv {

namespace {

// The label kind of slide names in the theme editor.
constexpr int kThemeSlideLabelStyle = 300;

// Field names are plain ASCII identifiers.
bool SameName(const std::u16string& A, std::u16string_view B) {
  // Unequal lengths end the comparison here, so the loop below can use one index for both strings.
  if (A.size() != B.size()) return false;
  // Folds A to Z alone, by adding 32: 'T' (84) becomes 't' (116). Any other character is compared
  // as it stands.
  const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
  for (size_t i = 0; i < A.size(); ++i)
    if (lower(A[i]) != lower(B[i])) return false;
  return true;
}

// Without a label the colours stay as ThxSlideLabelColors constructs them. Otherwise both are
// resolved against the interface colour of the moment, so a result kept across a theme change
// would be out of date.
ThxSlideLabelColors ColorsOf(const TzvLabelInfo* Label) {
  ThxSlideLabelColors colors;
  if (!Label) return colors;
  const int interfaceColor = ThemeColors().InterfaceColor();
  colors.BKColor = Label->BKColor(interfaceColor);
  colors.TXColor = Label->TXColor(interfaceColor);
  return colors;
}

// The image of a collection at the largest size that fits the cell's
// minimum size, into a PNG field of the row.
void PutIcon(ThxDataSet& Data, const char16_t* Field, ThxSelectorView* View, const char16_t* ImageName) {
  // The field is added before the view and its cell are looked at, so the row has the field even
  // when there is no cell to size a picture for.
  ThxField* field = Data.AddDefaultField(Field, dtPNG, true);
  ThxSelectorContainer* cell = View ? View->GetItemByName(Field) : nullptr;
  ThxBitmap* target = field ? BitmapOfFieldImage(field->GetBitmap()) : nullptr;
  if (!target || !cell) return;
  // Each side is at least 1, so a cell with no minimum size still asks for a 1 by 1 picture
  // instead of an empty one.
  std::unique_ptr<ThxBitmap> picture =
      GetCollectionSVGBitmap(u"svg_dark", ImageName, std::max(1, cell->MinWidth()), std::max(1, cell->MinHeight()));
  target->Assign(*picture);
}

// Measured on a canvas of its own: a window canvas outside a paint pass
// would invalidate the list and paint it again.
int TextWidthOf(const TFont& Font, const std::u16string& Text) {
  // A single pixel is enough, as the text is measured with the font and not drawn.
  QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
  ThxCanvas canvas(image);
  canvas.Font = Font;
  return canvas.TextWidth(Text);
}

}  // namespace

// The second base argument is true for the two editing modes, the same two in which
// ThxDataSourceSlide::LoadRowIDs builds a node tree instead of flat ID lists. The two tests must
// stay in step.
ThxDataSourceSlideBase::ThxDataSourceSlideBase(ThxSlideSelectorBase* ParentSelector,
                                               ThxSlideThumbnailBuilder* Builder)
    : ThxDataSourceSelector(ParentSelector, ParentSelector->EditorMode() == emEdit ||
                                                ParentSelector->EditorMode() == emThemeEdit),
      FSlideSelector(ParentSelector) {
  // With no builder FThumbnailBuilder stays unset, which the methods using it test for.
  if (!Builder) return;
  ThxSlideThumbnailBuilderHandle* handle = Builder->CreateHandle();
  handle->WantAllOnChange = true;
  // A handle that is destroyed first takes its pointer out of here, so CloseThumbnailBuilder does
  // not close it again. The comparison keeps a handle that is no longer the current one from
  // clearing its successor.
  handle->OnDestroy = [this](ThxSlideThumbnailBuilderHandle* Sender) {
    if (FThumbnailBuilder == Sender) FThumbnailBuilder = nullptr;
  };
  handle->OnThreadBuildImage = [this](ThxSlideThumbnailBuilderHandle*, ThxSlideThumbnailInfo* Info) {
    if (Info) DoThreadBuildImage(*Info);
  };
  handle->OnChange = [this](ThxSlideThumbnailBuilderHandle*) { ThumbnailsChanged(); };
  // Stored last, once the callbacks are all in place.
  FThumbnailBuilder = handle;
}

ThxDataSourceSlideBase::~ThxDataSourceSlideBase() { CloseThumbnailBuilder(); }

// The handle's thread renders through the derived data source: a derived
// destructor closes it first.
void ThxDataSourceSlideBase::CloseThumbnailBuilder() {
  // The member is null before the close begins, so ThumbnailsChanged returns at once if it is
  // called meanwhile, and the base destructor's call after a derived one finds nothing to do.
  if (FThumbnailBuilder) CloseThumbnailHandle(std::exchange(FThumbnailBuilder, nullptr));
}

void ThxDataSourceSlideBase::ThumbnailsChanged() {
  if (!FThumbnailBuilder) return;
  // The changes are taken out of the handle even when the list has no window yet. They are dropped
  // then, instead of piling up for later.
  std::unique_ptr<ThxInt64List> changed = FThumbnailBuilder->GetAndClearChangeList();
  if (!changed || !FSlideSelector->HandleAllocated()) return;
  for (int i = 0; i < changed->Count(); ++i) FSlideSelector->RepaintRow(int64_t((*changed)[i]));
}

// Picks the view through ViewOfRecType: type 1 for the first row of a list with a master, type 0
// for the others.
int ThxDataSourceSlideBase::GetRecType(int Index) { return Index == 1 && FSlideSelector->HasMaster() ? 1 : 0; }

bool ThxDataSourceSlideBase::GetVarRowData(int Index, ThxDataSet& Data) {
  Data.AddDefaultField(u"slide_no", dtInt, true);
  Data.AddRecord();
  Data.FieldByName(u"slide_no")->SetAsInteger(Index);
  return true;
}

// Must switch on the same mode as LabelStyleOf, because text and style go to GetSongLabelInfo as a
// pair.
std::u16string ThxDataSourceSlideBase::LabelTextOf(const ThxPresentationsQuickInfo& Info) const {
  return FSlideSelector->EditorMode() == emThemeEdit ? Info.SlideTitle : Info.Title;
}

int ThxDataSourceSlideBase::LabelStyleOf(const ThxPresentationsQuickInfo& Info) const {
  return FSlideSelector->EditorMode() == emThemeEdit ? kThemeSlideLabelStyle : Info.TextStyle;
}

// Finds a slide's label colours by walking up the list and remembers them per item. If slide 1 is
// titled and slides 2 and 3 have only text, asking for 3 passes 3, 2 and 1, takes the colours of
// slide 1 and stores them for all three. A later call for 2 is answered from the cache.
ThxSlideLabelColors ThxDataSourceSlideBase::LabelColorsOf(int Index, const ThxPresentationsQuickInfo& Info) {
  const uint64_t serial = Data() ? Data()->Serial() : 0;
  // New data can renumber or retitle the items, so a changed serial empties the cache. No data
  // counts as serial 0.
  if (serial != FLabelCacheSerial) {
    FLabelCache.clear();
    FLabelCacheSerial = serial;
  }
  const bool themeEdit = FSlideSelector->EditorMode() == emThemeEdit;
  // Walk back over untitled slides with text to the slide whose label
  // decides; the rows passed on the way share its colours.
  std::vector<int> passed;
  ThxPresentationsQuickInfo held;
  const ThxPresentationsQuickInfo* info = &Info;
  int index = Index;
  ThxSlideLabelColors colors;
  for (;;) {
    if (index >= 1 && size_t(index) < FLabelCache.size() && FLabelCache[size_t(index)]) {
      colors = *FLabelCache[size_t(index)];
      break;
    }
    passed.push_back(index);
    const std::u16string label = LabelTextOf(*info);
    const std::u16string content = themeEdit ? std::u16string() : info->Content;
    if (!label.empty()) {
      colors = ColorsOf(GetSongLabelInfo(label, LabelStyleOf(*info), false).get());
      break;
    }
    // The first slide, and a slide with neither title nor text, end the walk with the empty
    // label's colours. In theme editing the content is always blank, so the walk stops at the row
    // it started from.
    if (index <= 1 || content.empty()) {
      colors = ColorsOf(GetEmptyLabelInfo().get());
      break;
    }
    if (!GetSlideLabel(--index, held)) {
      // The slide above went meanwhile: no colours to take.
      colors = ThxSlideLabelColors();
      break;
    }
    info = &held;
  }
  for (int i : passed) {
    if (i < 1) continue;
    // Item i sits in slot i and slot 0 stays unused. Slots added by the resize are empty and read
    // as not yet known.
    if (FLabelCache.size() <= size_t(i)) FLabelCache.resize(size_t(i) + 1);
    FLabelCache[size_t(i)] = colors;
  }
  return colors;
}

bool ThxDataSourceSlideBase::GetSlideLabel(int Index, ThxPresentationsQuickInfo& Label) {
  std::unique_ptr<ThxPresentationsQuickInfo> info = GetSlideInfo(Index);
  if (!info) return false;
  Label = *info;
  return true;
}

// Fills the record and also sets up the view's cells for this row. Rows of one type share a view,
// so a cell property has to be set for both outcomes, or the row prepared before would show
// through. Returns false when the slide no longer exists.
bool ThxDataSourceSlideBase::DoPrepareRowData(int Index, const std::vector<std::u16string>& FieldNames,
                                              ThxDataSet& Data) {
  ThxDataSourceSelector::DoPrepareRowData(Index, FieldNames, Data);
  // Each way out gives this lock back: the early return, the catch block and the normal end.
  FSlideSelector->Lock();
  try {
    std::unique_ptr<ThxPresentationsQuickInfo> info = GetSlideInfo(Index);
    if (!info) {
      FSlideSelector->UnLock();
      return false;
    }
    bool wantThumbnail = false, wantContent = false;
    for (const std::u16string& name : FieldNames) {
      if (SameName(name, u"thumbnail")) wantThumbnail = true;
      if (SameName(name, u"content")) wantContent = true;
    }
    ThxField* slideNo = Data.AddDefaultField(u"slide_no", dtInt, true);
    ThxField* title = Data.AddDefaultField(u"title", dtStr, true);
    ThxField* content = wantContent ? Data.AddDefaultField(u"content", dtStr, true) : nullptr;
    if (wantThumbnail) Data.AddDefaultField(u"thumbnail", dtBMP, true);
    Data.AddRecord();

    const bool themeEdit = FSlideSelector->EditorMode() == emThemeEdit;
    const std::u16string label = LabelTextOf(*info);
    const std::u16string text = themeEdit ? std::u16string() : info->Content;
    const ThxSlideLabelColors colors = LabelColorsOf(Index, *info);
    if (content) content->SetAsString(text);
    slideNo->SetAsInteger(Index);
    title->SetAsString(FirstLine(label));

    ThxSelectorView* view = FSlideSelector->ViewOfRecType(GetRecType(Index));
    if (auto* cell = view ? dynamic_cast<ThxSelectorTextCell*>(view->GetItemByName(u"title")) : nullptr) {
      cell->FillColor = colors.BKColor;
      // Title or text makes the cell use the label's text colour. With neither, item 4 shows
      // "Slide 4" in the default colour.
      const bool hasText = !label.empty() || !text.empty();
      cell->TextColorNoChange(hasText ? colors.TXColor : clDefault);
      cell->EmptyTextNoChange(hasText ? std::u16string() : u"Slide " + Format(u"%d", Index));
    }

    const bool advance = info->AdvanceAction != saClick || info->Looping;
    // A slide that advances by itself shows its duration even when that is 0.
    const bool duration = info->Duration != 0 || advance;
    if (view) {
      if (ThxSelectorContainer* c = view->GetItemByName(u"AdvanceIconHolder")) c->SetVisibleLow(advance);
      if (ThxSelectorContainer* c = view->GetItemByName(u"VolumeHolder")) c->SetVisibleLow(info->HasAudio);
      if (ThxSelectorContainer* c = view->GetItemByName(u"DurationHolder")) c->SetVisibleLow(duration);
    }
    if (info->HasAudio) PutIcon(Data, u"VolumeIcon", view, u"volume100_off");
    if (duration) {
      const std::u16string durationText = SlideDurationText(info->Duration);
      if (ThxSelectorContainer* cell = view ? view->GetItemByName(u"Duration") : nullptr) {
        // Three spaces are measured along with the text to leave some room beside it.
        cell->SetMinWidthLow(TextWidthOf(FSlideSelector->Font(), durationText + u"   "));
      }
      Data.AddDefaultField(u"Duration", dtStr, true)->SetAsString(durationText);
    }
    if (advance) PutIcon(Data, u"AdvanceIcon", view, info->Looping ? u"repeat_on_small" : u"advance_auto");
    if (wantThumbnail) LoadThumbnail(Index, FSlideSelector->ThumbWidth(), Data, FSlideSelector->ThumbHeight());
  } catch (...) {
    FSlideSelector->UnLock();
    throw;
  }
  FSlideSelector->UnLock();
  return true;
}

void ThxDataSourceSlideBase::DoPrepareEnd() { ThxDataSourceSelector::DoPrepareEnd(); }

}  // namespace zv
