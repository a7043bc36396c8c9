// The slide list base: layouts, geometry, editor modes, the next-slide
// marker and label jumps.
#include "ZVctrl.SlideSelector.VCL.h"

#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cmath>

#include "HX.Canvas.h"
#include "HX.Colors.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"
#include "HX.ThemeColors.h"
#include "HX.Thread.h"
#include "HXctrl.ScrollBar.VCL.h"
#include "HXctrl.SelectorLayout.h"
#include "HXctrl.SelectorViews.h"
#include "ZV.Presentations.h"
#include "ZV.SlideThumbnailBuilder.h"

namespace zv {

namespace {

// Drops the fraction, where RoundScaled goes to the nearest integer. Paddings and other small gaps
// mostly use this one, picture and icon sizes the other; swapping them can shift a layout by a
// pixel at fractional scales.
int TruncScaled(double Value, double Scale) { return int(std::trunc(Value * Scale)); }
int RoundScaled(double Value, double Scale) { return int(Round(Value * Scale)); }

// Member picks which colour of the active theme item to read, so one helper serves all colour
// lookups here. Fallback is used when there is no active item at all; an item that exists goes
// through AlphaColorToColorOrNone instead.
TColor ActiveColor(TAlphaColor ThxThemeColorItem::*Member, TColor Fallback) {
  ThxThemeColorItem* item = ThemeColors().ActiveColorItem();
  return item ? AlphaColorToColorOrNone(item->*Member) : Fallback;
}

bool DarkInterface() { return ThemeColors().InterfaceColor() == icDark; }

// The result can be null, because views differ in which cells they hold. Callers test it before
// use, which lets StyleView run over any of the views.
ThxSelectorContainer* Item(ThxSelectorView& View, const char16_t* Name) { return View.GetItemByName(Name); }

void PadAll(ThxSelectorContainer* C, int Value) {
  if (!C) return;
  C->Padding().SetLeft(Value);
  C->Padding().SetTop(Value);
  C->Padding().SetRight(Value);
  C->Padding().SetBottom(Value);
}

// The two modes laid out as an outline and fitted to the client width. emPartial is not one of
// them: it shares the zoomed icon layouts with emNone.
bool IsEditorMode(ThxSlideSelectorEditorMode Mode) { return Mode == emEdit || Mode == emThemeEdit; }

// The slide subtree of a "Thumbnail" view.
void BuildThumbnailSubtree(ThxSelectorContainer* Border, bool ThemeEdit, bool WithTitle = true) {
  auto* left = new ThxSelectorContainer(Border, u"LeftHolder");
  left->SetAlign(alLeft);
  if (!ThemeEdit) {
    auto* number = new ThxSelectorTextCell(left, u"slide_no");
    number->SetAlign(alTop);
    number->Alignment = taRightJustify;
    number->SetUseVarWidth(true);
  }
  auto* slide = new ThxSelectorImagePanel(Border, u"Slide");
  slide->SetAlign(alClient);
  auto* holder = new ThxSelectorImagePanel(slide, u"ThumbnailHolder");
  holder->SetAlign(alClient);
  auto* thumb = new ThxSelectorImageCell(holder, u"thumbnail");
  thumb->SetAlign(alClient);
  thumb->CacheImage = true;
  // Goes with WantNewVarHeights, which UpdateEditorLayout sets on the views in theme editing.
  if (ThemeEdit) thumb->SetUseVarHeight(true);
  auto* top = new ThxSelectorContainer(thumb, u"SlideTopHolder");
  top->SetAlign(alTop);
  auto* volume = new ThxSelectorContainer(top, u"VolumeHolder");
  volume->SetAlign(alRight);
  auto* volumeIcon = new ThxSelectorContainer(volume, u"VolumeIconHolder");
  volumeIcon->SetAlign(alRight);
  auto* volumeImage = new ThxSelectorImageCell(volumeIcon, u"VolumeIcon");
  volumeImage->SetAlign(alRight);
  volumeImage->Transparent = true;
  auto* bottom = new ThxSelectorContainer(thumb, u"SlideHolderBottom");
  bottom->SetAlign(alBottom);
  auto* durationHolder = new ThxSelectorContainer(bottom, u"DurationHolder");
  durationHolder->SetAlign(alRight);
  auto* duration = new ThxSelectorTextCell(durationHolder, u"Duration");
  duration->SetAlign(alClient);
  duration->Alignment = taCenter;
  duration->SetTextColor(ActiveColor(&ThxThemeColorItem::WindowText, 0x2A2A2A));
  auto* advanceHolder = new ThxSelectorContainer(bottom, u"AdvanceIconHolder");
  advanceHolder->SetAlign(alRight);
  auto* advance = new ThxSelectorImageCell(advanceHolder, u"AdvanceIcon");
  advance->SetAlign(alRight);
  advance->Transparent = true;
  // The cells below belong to the thumbnail layouts alone. The bottom alignment given to this
  // title holder is also how StyleView tells it from the ledger's, which is aligned to the top.
  if (!WithTitle) return;
  auto* titleHolder = new ThxSelectorContainer(slide, u"titleholder");
  titleHolder->SetAlign(alBottom);
  auto* title = new ThxSelectorTextCell(titleHolder, u"title");
  title->SetAlign(alClient);
  title->Alignment = taLeftJustify;
}

ThxSelectorView* BuildThumbnailView(ThxSelectorLayout* Layout, const char16_t* Name, bool ThemeEdit) {
  auto* view = new ThxSelectorView(Layout, Name);
  auto* main = new ThxSelectorContainer(view, u"MainPanel");
  main->SetAlign(alClient);
  auto* border = new ThxSelectorContainer(main, u"Border");
  border->SetAlign(alClient);
  BuildThumbnailSubtree(border, ThemeEdit);
  return view;
}

}  // namespace

// Heights are computed first and widths follow from the output ratio, so OutputHeight must not be
// zero. At scale 1 with a 1920 x 1080 output, zoom 0 gives a 114 x 64 picture and a Rest of 0,
// zoom 50 gives 228 x 128 and 0.5, and zoom 100 gives 341 x 192 and 1. Rest then drives the
// paddings, text widths and ledger sizes that grow with the zoom. It is held at 0 from below but
// has no upper limit.
ThxSlideThumbGeometry SlideThumbGeometry(int UserZoom, double Scale, int OutputWidth, int OutputHeight) {
  ThxSlideThumbGeometry g;
  const double ratio = double(OutputWidth) / OutputHeight;
  g.ThumbHeight = RoundScaled(192, Scale);
  g.ThumbWidth = int(Round(g.ThumbHeight * ratio));
  const double z = UserZoom / 100.0;
  g.PictureHeight = int(Round(Scale * (128 * z + 64)));
  g.PictureWidth = int(Round(g.PictureHeight * ratio));
  g.Rest = std::max(0, g.PictureHeight - 64) / 128.0;
  return g;
}

// Ten million units make one second, and a part of a second is dropped. 750000000 is 75 seconds
// and gives "01:15"; 36610000000 is 3661 seconds and gives "1:01:01". The hours appear once they
// are above zero and are not wrapped at 24.
std::u16string SlideDurationText(int64_t Duration) {
  const int64_t total = Duration / 10000000;
  const int64_t s = total % 60, m = (total / 60) % 60, h = total / 3600;
  return h == 0 ? Format(u"%.2d:%.2d", m, s) : Format(u"%d:%.2d:%.2d", h, m, s);
}

// ---------------------------------------------------------------------------
// The control

ThxSlideSelectorBase::ThxSlideSelectorBase(ThxComponent* AOwner) : ThxBaseSelector(AOwner) {
  SetAllowsDelete(true);
  SetBackSpaceDelete(true);
  SetMultiSelect(true);
}

// Runs while the base class is still whole, so the base can be detached from the data source
// before the source is destroyed.
ThxSlideSelectorBase::~ThxSlideSelectorBase() { FreeDataSource(); }

std::u16string ThxSlideSelectorBase::Utf8ToUtf16Name() const { return Name(); }

// Null until InitSelector has created the data source, and again after FreeDataSource, so callers
// have to test it.
ThxSlideThumbnailBuilderHandle* ThxSlideSelectorBase::ThumbnailBuilder() const {
  return FDataSource ? FDataSource->ThumbnailBuilder() : nullptr;
}

void ThxSlideSelectorBase::FreeDataSource() {
  // Detach first, destroy second: the base is handed a plain pointer to an object that FDataSource
  // owns, and the other order would leave it pointing at freed memory in between. Calling this
  // with no source present is harmless, as InitSelector does.
  SetDataSource(nullptr);
  FDataSource.reset();
}

// The value is stored as given, without a range check. The handler runs after the layouts have
// been resized, so it sees the new geometry; setting the same zoom again does not call it.
void ThxSlideSelectorBase::SetUserZoom(int32_t Zoom) {
  if (Zoom == FUserZoom) return;
  FUserZoom = Zoom;
  UpdateLayouts();
  if (OnZoomChange) OnZoomChange(this);
}

// Before a layout is active the mode can be changed freely, and InitSelector later builds what it
// calls for. Afterwards a change to or from emEdit is ignored without notice, so the caller should
// set that mode first. Multiple selection and dragging follow the mode and overwrite what was set
// earlier, including the constructor's choice.
void ThxSlideSelectorBase::SetEditorMode(ThxSlideSelectorEditorMode Value) {
  if (Value == FEditorMode) return;
  // The editor's outline layout is built once; a built list stays in or
  // out of it.
  if (ActiveLayout() && (FEditorMode == emEdit || Value == emEdit)) return;
  FEditorMode = Value;
  SetMultiSelect(Value == emEdit || Value == emPartial);
  SetCanDrag(Value == emEdit || Value == emPartial);
  UpdateLayouts();
}

void ThxSlideSelectorBase::SetNextIndicator(ThxNextIndicator Value) {
  if (Value == FNextIndicator) return;
  FNextIndicator = Value;
  Invalidate();
}

// The checking entry: empty and unchanged sizes stop here. SetOutputSizeLow stores whatever it
// gets, and the layout code divides by the height, so a direct caller must pass a real size.
void ThxSlideSelectorBase::SetOutputSize(const TRect& Value) {
  // A size without height (or width) has no ratio.
  if (Value.Width() <= 0 || Value.Height() <= 0) return;
  if (Value == GetOutputSizeLow()) return;
  SetOutputSizeLow(Value);
}

void ThxSlideSelectorBase::SetOutputSizeLow(const TRect& Value) {
  FOutputSize = Value;
  // Without a data source the size is just remembered; InitSelector ends with UpdateLayouts, which
  // picks it up.
  if (FDataSource) UpdateLayouts();
}

void ThxSlideSelectorBase::SetShowText(bool Value) {
  if (Value == FShowText) return;
  FShowText = Value;
  // Swapping makes sense where BuildLayouts made a ledger, which is in these two modes. In the
  // others, or before the list is built, the flag is just stored. The layouts have to be updated
  // after the swap because the marker offsets are measured on the active one.
  if ((FEditorMode == emNone || FEditorMode == emPartial) && HandleAllocated() && ActiveLayout()) {
    SetActiveLayout(Layouts(FShowText && LayoutCount() >= 2 ? 1 : 0));
    UpdateLayouts();
  }
}

void ThxSlideSelectorBase::SetThemeEditor(bool Value) {
  if (Value == FThemeEditor) return;
  FThemeEditor = Value;
  ThemeEditorChanged();
}

void ThxSlideSelectorBase::Loaded() {
  ThxBaseSelector::Loaded();
  // SetUserZoom is silent when the value does not change, so this call is what tells the handler
  // about the starting zoom.
  if (OnZoomChange) OnZoomChange(this);
}

void ThxSlideSelectorBase::DoThemeChanged() {
  ThxBaseSelector::DoThemeChanged();
  UpdateLayouts();
}

void ThxSlideSelectorBase::ApplyRefreshedData(std::unique_ptr<ThxDataSourceData> Data) {
  ThxBaseSelector::ApplyRefreshedData(std::move(Data));
  // New data can change whether a scroll bar is needed, and the editor's picture widths depend on
  // that, so the sizes are worked out again after the base has taken the data over.
  UpdateLayouts();
}

ThxSelectorView* ThxSlideSelectorBase::ViewOfRecType(int RecType) const {
  ThxSelectorLayout* layout = ActiveLayout();
  return layout ? layout->GetViewByRecType(RecType) : nullptr;
}

void ThxSlideSelectorBase::RepaintRow(int64_t RowID) {
  if (!FDataSource || !HandleAllocated()) return;
  const int index = FDataSource->GetIndex(RowID);
  // List positions start at 1, so a result of 0 or below is not a row to repaint.
  if (index > 0) InvalidateIndex(index);
}

void ThxSlideSelectorBase::PostRepaint() {
  // The builder's thread may ask; the widget is re-aligned and painted on
  // the main thread. Window messages are posted there only, so another
  // thread's ask reaches it through the list's message handle, which the
  // list disconnects before it goes.
  if (ThxThread::IsMainThread()) {
    PostMessage(WM_SELECTOR_REALIGN, 0, 0);
    return;
  }
  // With no message handle the request is dropped.
  if (const IhxMsgHandlePtr& handle = MsgHandle()) handle->Queue([this] { PostMessage(WM_SELECTOR_REALIGN, 0, 0); });
}

// ---- Layouts ----------------------------------------------------------------

void ThxSlideSelectorBase::BuildLayouts() {
  const double scale = ScaledPercent();
  const bool editor = IsEditorMode(FEditorMode);
  const bool themeEdit = FEditorMode == emThemeEdit;
  ThxSelectorLayoutOptions iconOptions = 0;
  if (FIconCentering) iconOptions |= sloIconCentering;
  if (FIconSpreadPadding) iconOptions |= sloIconSpreadPaddingFirstRow;

  ThxSelectorLayout* thumbnail = ThxSelectorLayout::Create(this, editor ? sltOutline : sltIcon, u"Thumbnail");
  if (themeEdit) {
    ThxSelectorLayoutOptions options = sloOutlineLines | sloIconCentering | sloOutlineNoDblClk;
    if (FIconSpreadPadding) options |= sloIconSpreadPaddingFirstRow;
    thumbnail->SetOptions(options);
  } else if (!editor) {
    // In emEdit neither branch runs, and the outline layout keeps the options it was created with.
    thumbnail->SetOptions(iconOptions);
  }
  thumbnail->SetMinItemSpacing(0);
  BuildThumbnailView(thumbnail, u"Main", themeEdit);
  // Theme editing gets a second view. It has the same cells as "Main", so the same styling and
  // sizing code handles both.
  if (themeEdit) {
    ThxSelectorView* master = BuildThumbnailView(thumbnail, u"Master", true);
    master->Padding().SetLeft(TruncScaled(8, scale));
  }
  thumbnail->ReAlign();

  // The editor modes stop with one layout. That is why the code choosing a layout tests for
  // LayoutCount() >= 2 before it takes index 1.
  if (FEditorMode != emNone && FEditorMode != emPartial) return;
  ThxSelectorLayout* ledger = ThxSelectorLayout::Create(this, sltIcon, u"Ledger");
  ledger->SetMinItemSpacing(TruncScaled(10, scale));
  ledger->SetOptions(iconOptions);
  auto* view = new ThxSelectorView(ledger, u"Main");
  auto* main = new ThxSelectorContainer(view, u"MainPanel");
  main->SetAlign(alClient);
  auto* border = new ThxSelectorImagePanel(main, u"Border");
  border->SetAlign(alClient);
  auto* left = new ThxSelectorContainer(border, u"LeftHolder");
  left->SetAlign(alLeft);
  // The picture with its number; the title goes beside it, over the text.
  BuildThumbnailSubtree(left, false, false);
  auto* textHolder = new ThxSelectorImagePanel(border, u"TitleContentHolder");
  textHolder->SetAlign(alClient);
  auto* titleHolder = new ThxSelectorContainer(textHolder, u"titleholder");
  titleHolder->SetAlign(alTop);
  auto* title = new ThxSelectorTextCell(titleHolder, u"title");
  title->SetAlign(alClient);
  title->SetFontStyle(fsBold);
  auto* content = new ThxSelectorTextCell(textHolder, u"content");
  content->SetAlign(alTop);
  content->SetAlignVert(taAlignTop);
  // The negative top and equal positive bottom padding cancel out: the text moves up towards the
  // title while the total padding stays zero.
  content->Padding().SetTop(-TruncScaled(2, scale));
  content->Padding().SetBottom(TruncScaled(2, scale));
  ledger->ReAlign();
}

// Needs a window handle and does nothing once a data source exists, so it can be called
// repeatedly. Layouts come before the data source because one must be active when the data
// arrives. They also survive FreeDataSource, and a later call reuses them and only creates a new
// source.
void ThxSlideSelectorBase::InitSelector() {
  if (!HandleAllocated() || FDataSource) return;
  BeginUpdate();
  try {
    FreeDataSource();
    if (LayoutCount() == 0) BuildLayouts();
    SetActiveLayout(Layouts(FShowText && LayoutCount() >= 2 ? 1 : 0));
    FDataSource = CreateDataSource();
    SetDataSource(FDataSource.get());
    RefreshData();
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
  // Placed after EndUpdate on purpose: in the editor modes UpdateLayouts reads sizes back from
  // aligned cells, and aligning is deferred while an update is open.
  UpdateLayouts();
}

// Cell styling of one view; Rest is the zoom rest r.
void ThxSlideSelectorBase::StyleView(ThxSelectorView& View, double Rest) {
  const double scale = ScaledPercent();
  const bool dark = DarkInterface();
  const TColor holderFill = ActiveColor(&ThxThemeColorItem::ThumbnailHolderFill, clNone);
  const TColor holderBorder = ActiveColor(&ThxThemeColorItem::ThumbnailHolderBorder, clNone);
  const TColor labelBorder = ActiveColor(&ThxThemeColorItem::ThumbnailLabelBorder, clNone);
  if (auto* slide = dynamic_cast<ThxSelectorImagePanel*>(Item(View, u"Slide"))) {
    PadAll(slide, TruncScaled(2, scale));
    slide->ShadowRadius = TruncScaled(5, scale);
    slide->ShadowOffset = TruncScaled(2, scale);
    slide->ShadowColor = ActiveColor(&ThxThemeColorItem::ThumbnailHolderShadow, clNone);
    slide->BorderColor = holderBorder;
    slide->FillColor = holderFill;
  }
  if (ThxSelectorContainer* holder = Item(View, u"ThumbnailHolder")) holder->BorderColor = labelBorder;
  ThxSelectorContainer* title = Item(View, u"title");
  if (title) title->SetMinHeight(DefaultHeight() + title->Padding().Top());
  if (ThxSelectorContainer* titleHolder = Item(View, u"titleholder")) {
    // True for the title under a picture. The ledger's title, aligned to the top, keeps its own
    // padding.
    if (titleHolder->Align() == alBottom) PadAll(titleHolder, 1);
    titleHolder->BorderColor = labelBorder;
    titleHolder->FillColor = holderFill;
  }
  ThxSelectorContainer* border = Item(View, u"Border");
  if (border) {
    border->Padding().SetLeft(TruncScaled(8, scale));
    border->Padding().SetTop(TruncScaled(8, scale));
    border->Padding().SetRight(TruncScaled(8, scale));
    // The gap below grows with the zoom: at scale 1 it runs from 8 at a Rest of 0 to 12 at a Rest
    // of 1.
    border->Padding().SetBottom(InterpolateInt(TruncScaled(8, scale), TruncScaled(12, scale), float(Rest)));
  }
  if (ThxSelectorContainer* text = Item(View, u"TitleContentHolder")) {
    text->Padding().SetTop(TruncScaled(5, scale));
    text->Padding().SetLeft(TruncScaled(8, scale));
    // At scale 1 the text column is at least 200 wide at a Rest of 0 and 400 at a Rest of 1. This
    // cell exists in the ledger alone, so the border colour below is set for ledger items and not
    // for thumbnails.
    text->SetMinWidth(int(std::trunc(scale * 200 * (Rest + 1))));
    if (border) border->BorderColor = dark ? holderBorder : labelBorder;
  }
  if (ThxSelectorContainer* number = Item(View, u"slide_no")) number->Margins().SetRight(TruncScaled(3, scale));
  const TColor overlayFill = dark ? holderFill : TColor(0x808080);
  if (ThxSelectorContainer* volume = Item(View, u"VolumeHolder")) {
    volume->FillColor = overlayFill;
    volume->Padding().SetLeft(1);
    volume->Padding().SetBottom(1);
  }
  if (ThxSelectorContainer* duration = Item(View, u"DurationHolder")) {
    duration->FillColor = overlayFill;
    duration->Padding().SetLeft(1);
    duration->Padding().SetTop(1);
  }
  if (ThxSelectorContainer* duration = Item(View, u"Duration"))
    duration->SetMinHeight(DefaultHeight() - RoundScaled(4, scale));
  if (ThxSelectorContainer* volumeIcon = Item(View, u"VolumeIcon")) {
    volumeIcon->SetMinWidth(RoundScaled(19, scale));
    volumeIcon->SetMinHeight(RoundScaled(13, scale));
    volumeIcon->Margins().SetLeft(RoundScaled(4, scale));
    volumeIcon->Margins().SetRight(RoundScaled(4, scale));
    volumeIcon->Margins().SetTop(RoundScaled(2, scale));
    volumeIcon->Margins().SetBottom(RoundScaled(2, scale));
  }
  if (ThxSelectorContainer* advance = Item(View, u"AdvanceIcon")) {
    advance->SetMinWidth(RoundScaled(15, scale));
    advance->SetMinHeight(RoundScaled(13, scale));
    advance->Margins().SetRight(RoundScaled(4, scale));
  }
}

// Less is taken off each measured width and the height follows from Ratio. A width of 320 with
// Less at 16 becomes 304, and at 16:9 a height of 171. The result is held at 0 for very narrow
// lists. The closing ReAlign matters to the caller, which checks right afterwards whether the new
// heights have brought up the scroll bar.
void ThxSlideSelectorBase::SizeEditorThumbnails(ThxSelectorLayout& Layout, const std::vector<int>& Widths,
                                                int RightPadding, int Less, double Ratio) {
  for (int i = 0; i < Layout.ViewCount() && i < int(Widths.size()); ++i) {
    ThxSelectorView& view = *Layout.Views(i);
    if (ThxSelectorContainer* border = Item(view, u"Border")) border->Padding().SetRight(RightPadding);
    if (ThxSelectorContainer* thumb = Item(view, u"thumbnail")) {
      const int w = std::max(0, Widths[size_t(i)] - Less);
      thumb->SetMinWidth(w);
      thumb->SetMinHeight(int(Round(w / Ratio)));
    }
  }
  Layout.ReAlign();
}

// Fits the pictures to the list width in two stages: first the cells are aligned with no minimum
// size to find the room they get, then that width is fixed together with the matching height. Must
// be called outside any open update, or the measured widths would be stale.
void ThxSlideSelectorBase::UpdateEditorLayout(ThxSelectorLayout& Layout, double Scale, double Ratio) {
  const int sb = int(Round(Scale * ThxSelectorLayout::SystemScrollBarWidth(this)));
  // There is no user zoom here, so the rest is derived from the height a picture of full client
  // width would have. A client width of 320 at 16:9 gives 180, and (180 - 64) / 128 is about 0.91.
  const double rest = std::max<int64_t>(0, Round(ClientWidth() / Ratio) - 64) / 128.0;
  const int pad = TruncScaled(8, Scale);
  BeginUpdate();
  Layout.SetMinItemSpacing(0);
  for (int i = 0; i < Layout.ViewCount(); ++i) {
    ThxSelectorView& view = *Layout.Views(i);
    StyleView(view, rest);
    if (ThxSelectorContainer* border = Item(view, u"Border")) border->Padding().SetRight(pad);
    if (ThxSelectorContainer* thumb = Item(view, u"thumbnail")) {
      // Clears the minimum sizes of the previous pass. Left in place, they would keep the cells
      // from shrinking and the measurement would return the old width.
      thumb->SetMinWidth(0);
      thumb->SetMinHeight(0);
    }
    if (FEditorMode == emThemeEdit) view.WantNewVarHeights = true;
  }
  EndUpdate();
  // Has to follow EndUpdate, since the loop below reads the widths this call produces.
  Layout.ReAlign();
  std::vector<int> widths;
  for (int i = 0; i < Layout.ViewCount(); ++i) {
    ThxSelectorContainer* thumb = Item(*Layout.Views(i), u"thumbnail");
    int w = thumb ? thumb->Width() : 0;
    // With a master the first view is narrowed by two outline widths.
    if (i == 0 && FHasMaster) w -= 2 * OutlineWidth();
    widths.push_back(w);
  }
  const auto barShows = [this] { return VertScrollBar() && VertScrollBar()->Visible(); };
  // A visible bar has already reduced the measured widths, so they are used as they are. Otherwise
  // its width is reserved as extra right padding. With 320 measured and 17 reserved the pictures
  // are 303 wide; if their height then brings the bar up, the padding goes back to normal and the
  // bar's real width is subtracted instead. This keeps the picture width from jumping when the bar
  // comes and goes.
  if (barShows()) {
    SizeEditorThumbnails(Layout, widths, pad, 0, Ratio);
  } else {
    SizeEditorThumbnails(Layout, widths, pad + sb, sb, Ratio);
    if (barShows()) SizeEditorThumbnails(Layout, widths, pad, VertScrollBar()->Width(), Ratio);
  }
}

// Sizes all layouts, not just the active one, from the zoom geometry. Thumbnails take the picture
// width directly. Ledger rows are sized from the default text height, so that picture and text
// stay in step.
void ThxSlideSelectorBase::UpdateIconLayouts(double Scale, double Ratio) {
  const ThxSlideThumbGeometry g =
      SlideThumbGeometry(FUserZoom, Scale, FOutputSize.Width(), FOutputSize.Height());
  BeginUpdate();
  for (int i = 0; i < LayoutCount(); ++i) {
    ThxSelectorLayout& layout = *Layouts(i);
    const bool ledger = layout.Name() == u"Ledger";
    if (!ledger) layout.SetMinItemSpacing(TruncScaled(8, Scale));
    for (int v = 0; v < layout.ViewCount(); ++v) {
      ThxSelectorView& view = *layout.Views(v);
      StyleView(view, g.Rest);
      ThxSelectorContainer* thumb = Item(view, u"thumbnail");
      if (!thumb) continue;
      if (!ledger) {
        thumb->SetMinWidth(g.PictureWidth);
        thumb->SetMinHeight(int(Round(g.PictureWidth / Ratio)));
        continue;
      }
      SetOutlineWidth(int(std::trunc(Scale * 16 * (g.Rest + 1))));
      const int d = DefaultHeight();
      auto* holder = dynamic_cast<ThxSelectorImagePanel*>(Item(view, u"ThumbnailHolder"));
      const int a = holder ? holder->ShadowRadius : 1;
      // At scale 1 with d = 20 and a = 1, a Rest of 0 gives 38 and a Rest of 1 gives 38 + 152 =
      // 190. The text is then given h - d, leaving one line for the title, 170 in the second case;
      // at zoom 0 it gets a single line of 20.
      const int h = 2 * (d - a) + int(Round((RoundScaled(192, Scale) - 2 * d) * g.Rest));
      if (ThxSelectorContainer* content = Item(view, u"content")) content->SetMinHeight(FUserZoom != 0 ? h - d : d);
      thumb->SetMinWidth(int(Round(h * Ratio)));
      thumb->SetMinHeight(h);
    }
    layout.SetDimsChanged(true);
    layout.ReAlign();
  }
  EndUpdate();
}

// The central pass after a change of zoom, mode, theme, output size or data. It sizes the cells
// for the current mode, brings the selected item back into view, and measures the marker offsets
// PaintOverlay uses. It does nothing until a layout is active, so the setters may call it early.
void ThxSlideSelectorBase::UpdateLayouts() {
  ThxSelectorLayout* layout = ActiveLayout();
  if (!layout) return;
  const double scale = ScaledPercent();
  const double ratio = double(FOutputSize.Width()) / FOutputSize.Height();
  FThumbHeight = RoundScaled(192, scale);
  FThumbWidth = int(Round(FThumbHeight * ratio));
  // The editor's pass measures the laid-out cells between its steps, so it
  // runs outside the selector's update (which defers every re-align).
  if (IsEditorMode(FEditorMode)) UpdateEditorLayout(*layout, scale, ratio);
  BeginUpdate();
  try {
    if (!IsEditorMode(FEditorMode)) UpdateIconLayouts(scale, ratio);
    if (SelectedIndex() > 0) ScrollInView(SelectedIndex());
    ThxSelectorView* view = layout->ViewCount() > 0 ? layout->Views(0) : nullptr;
    ThxSelectorContainer* slide = view ? Item(*view, u"Slide") : nullptr;
    ThxSelectorContainer* main = view ? Item(*view, u"MainPanel") : nullptr;
    // The offsets are in item coordinates: the containers' positions are
    // relative to their parents, so they are summed up to the view.
    const auto leftInView = [](ThxSelectorContainer* C) {
      // The walk stops at the container without a parent, whose own Left is not counted.
      int left = 0;
      for (; C && C->Parent(); C = C->Parent()) left += C->Left();
      return left;
    };
    if (slide) {
      // The measurement comes after sizing, since it reads final positions. At scale 1 a slide
      // starting 30 into the item puts the left offset at 26. On the right a ledger measures from
      // the end of the whole panel, because its text lies beyond the picture.
      FNextIndicatorLeftOffset = leftInView(slide) - TruncScaled(4, scale);
      FNextIndicatorRightOffset = layout->Name() == u"Ledger" && main
                                      ? TruncScaled(2, scale) + leftInView(main) + main->Width()
                                      : TruncScaled(4, scale) + leftInView(slide) + slide->Width();
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
  Invalidate();
}

// The icon layouts take their picture size from the zoom, so just the editor modes need work here.
// The stored size filters out messages that change nothing, and it is updated last because the
// strips are computed from the old values: growing from 300 to 340 wide repaints columns 300 to
// 340.
void ThxSlideSelectorBase::Resized() {
  if (!IsEditorMode(FEditorMode)) return;
  const int width = Width(), height = Height();
  if (width == FLastWidth && height == FLastHeight) return;
  UpdateLayouts();
  // The newly exposed strips are painted afresh.
  if (width > FLastWidth) InvalidateChildArea(TRect(FLastWidth, 0, width, height));
  if (height != FLastHeight) InvalidateChildArea(TRect(0, std::min(FLastHeight, height), width, height));
  FLastWidth = width;
  FLastHeight = height;
}

void ThxSlideSelectorBase::WndProc(TMessage& Message) {
  ThxBaseSelector::WndProc(Message);
  if (Message.Msg == WM_SIZE) Resized();
}

// ---- Keys and the next-slide marker ------------------------------------------

bool ThxSlideSelectorBase::ProcessKeyDownLow(uint16_t& Key, TShiftState Shift) {
  if (ThxBaseSelector::ProcessKeyDownLow(Key, Shift)) return true;
  if (!FCurrentPresentation) return false;
  // The value -1 means the key was used but names no slide yet. FLabelKeyDownData is a member so
  // that it lasts from one key press to the next.
  int slide = -1;
  if (!ProcessLabelJumpKey(Key, Shift, FCurrentPresentation, slide, FLabelKeyDownData)) return false;
  // A number past the end selects the last item: 12 in a list of 9 selects 9.
  if (slide != -1 && Count() > 0) SelectIndex(std::clamp(slide, 1, Count()), 0, true);
  return true;
}

void ThxSlideSelectorBase::PaintOverlay(ThxCanvas& Canvas) {
  // Cleared before the early returns, so no old marker shape remains when nothing is drawn.
  FNextIndicatorPolygon.clear();
  if (FNextIndicator == niNone || Count() == 0 || !ActiveLayout()) return;
  const int index = FNextIndicator == niFirst ? 1 : Count();
  const TRect item = GetItemRect(index);
  const int hbar = HorzScrollBar() && HorzScrollBar()->Visible() ? HorzScrollBar()->Height() : 0;
  const int vbar = VertScrollBar() && VertScrollBar()->Visible() ? VertScrollBar()->Width() : 0;
  if (item.Top > Height() - hbar || item.Bottom < 0) return;
  const int h = item.Height();
  // The marker is a quarter of the item high, centred, and a third of that wide: an item 100 high
  // gives a = 25 and c = 8.
  const int a = h / 4;
  const int top = item.Top + (h - a) / 2;
  const int c = a / 3;
  if (FNextIndicator == niFirst) {
    // This triangle points right and its tip lies on the left offset. The other one points left
    // with its tip on the right offset.
    const int left = item.Left + FNextIndicatorLeftOffset - c;
    FNextIndicatorPolygon = {TPoint(left, top), TPoint(left + c, top + a / 2), TPoint(left, top + a)};
  } else {
    int left = item.Left + FNextIndicatorRightOffset;
    // Keeps the marker clear of the vertical bar: with a width of 300, a bar of 17 and c = 8, left
    // is at most 275.
    if (left + c > Width() - vbar) left = Width() - vbar - c;
    FNextIndicatorPolygon = {TPoint(left + c, top), TPoint(left, top + a / 2), TPoint(left + c, top + a)};
  }
  const QColor colour = ToQColor(ActiveLayout()->SelectionColor());
  QPainter& painter = Canvas.Painter();
  painter.save();
  painter.setPen(QPen(colour, 1));
  painter.setBrush(colour);
  QPolygon polygon;
  for (const TPoint& p : FNextIndicatorPolygon) polygon << QPoint(p.X, p.Y);
  painter.drawPolygon(polygon);
  painter.restore();
}

}  // namespace zv
