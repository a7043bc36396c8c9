// The schedule list control: its layout and zoom, item themes, check boxes,
// connected views, delete and drag permissions, refreshed data and files
// dragged from the desktop.
#include <QImage>
#include <algorithm>
#include <cmath>

#include "HX.Canvas.h"
#include "HX.DataSet.h"
#include "HX.LogList.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"
#include "HX.ThemeColors.h"
#include "HXctrl.SelectorLayout.h"
#include "HXctrl.SelectorViews.h"
#include "ZV.Options.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.PresentationsShared.h"
#include "ZV.SlideThumbnailBuilder.h"
#include "ZVctrl.PresentationWin.VCL.h"
#include "ZVctrl.ScheduleSelector.h"

namespace zv {

namespace {

const char16_t* const kLayoutName = u"Thumbnail";
const char16_t* const kItemViewName = u"Presentation";
const char16_t* const kSlideViewName = u"Slide";
// The texts the action button may show; the widest sizes it.
const char16_t* const kActionTexts[] = {u"Update Schedule", u"Replace in Resource", u"Add to Resource"};

// Cuts toward zero for negative values too: -2 at a scale of 1.25 is -2.5 and gives -2.
// RoundScaled goes to the nearest value instead: 25 at 1.25 is 31.25 and gives 31.
int TruncScaled(double Scale, double Value) { return int(std::trunc(Scale * Value)); }
int RoundScaled(double Scale, double Value) { return int(Round(Scale * Value)); }

// The member pointer picks which colour of the active theme item to read. The fallback serves only
// when there is no active item, not when the item's colour is unset.
TColor ActiveThemeColor(TAlphaColor ThxThemeColorItem::*Member, TColor Fallback) {
  ThxThemeColorItem* item = ThemeColors().ActiveColorItem();
  return item ? AlphaColorToColorOrNone(item->*Member) : Fallback;
}

void SetPadding(ThxSelectorContainer* C, int Left, int Top, int Right, int Bottom) {
  // The two kinds of view do not hold the same cells, so a lookup by name may hand in null.
  if (!C) return;
  C->Padding().SetLeft(Left);
  C->Padding().SetTop(Top);
  C->Padding().SetRight(Right);
  C->Padding().SetBottom(Bottom);
}

// Answers the extension with its dot, in lower case: "Show.ZVSX" gives ".zvsx". Only the letters A
// to Z are changed.
std::u16string LowerExt(const std::u16string& FileName) {
  const size_t dot = FileName.find_last_of(u'.');
  const size_t slash = FileName.find_last_of(u"/\\");
  // A dot before the last slash belongs to a folder: "a.b/file" has no extension.
  if (dot == std::u16string::npos || (slash != std::u16string::npos && dot < slash)) return u"";
  std::u16string ext = FileName.substr(dot);
  for (char16_t& c : ext)
    if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
  return ext;
}

// A square transparent image cell at the right of a holder along one edge;
// answers the holder.
ThxSelectorContainer* AddCornerIcon(ThxSelectorContainer* Parent, TAlign Edge, const char16_t* Name, int Size) {
  auto* holder = new ThxSelectorContainer(Parent, u"TopInner");
  holder->SetAlign(Edge);
  auto* icon = new ThxSelectorImageCell(holder, Name);
  icon->SetAlign(alRight);
  icon->Transparent = true;
  icon->SetMinWidth(Size);
  icon->SetMinHeight(Size);
  return holder;
}

// Gives the selector its own copy, so the caller may change or free the original. A null theme
// stays null, which is how a theme gets cleared.
std::shared_ptr<ThxPresentation> CopyTheme(ThxPresentation* Theme) {
  if (!Theme) return nullptr;
  auto copy = std::make_shared<ThxPresentation>(Theme->PresentationType());
  copy->Assign(Theme, true, false);
  return copy;
}

}  // namespace

// ---------------------------------------------------------------------------
// Life

ThxScheduleSelector::ThxScheduleSelector(ThxComponent* AOwner)
    : ThxBaseSelector(AOwner), ThxScheduleItemCache(this) {
  // The cache base has received this object as its selector and only stored the pointer, so the
  // setup below is the first real use.
  FPackFiles = DefaultPackFiles();
  SetAllowsDelete(true);
  SetBackSpaceDelete(true);
  SetMultiSelect(true);
}

ThxScheduleSelector::~ThxScheduleSelector() {
  // The data source goes while this object is still whole: closing it tells
  // the connected views and stops the refresh thread that reads our fields.
  if (FDataSourceSchedule) {
    FDataSourceSchedule->EndRefresh();
    FDataSourceSchedule->CloseDB();
  }
  // Both setters were given the raw pointer of the data source, so both are cleared before the
  // object itself is destroyed.
  SetDataSource(nullptr);
  SetScheduleDataSource(nullptr);
  FDataSourceSchedule.reset();
  // Its thumbnail thread ended with the data source.
  FPresentationWinTN.reset();
  // The lock lives in the cache base, which is destroyed after this body, so it can still be
  // released at the closing brace.
  std::lock_guard<ThxCriticalSection> lock(FPresLock);
  FPresentation.reset();
  FIGlobalTheme.reset();
  FISongTheme.reset();
  FIScriptureTheme.reset();
  FIPresentationTheme.reset();
}

bool ThxScheduleSelector::Active() const { return FDataSourceSchedule && FDataSourceSchedule->Active(); }

void ThxScheduleSelector::SetModified(bool Value) {
  // Setting the same value again does nothing, so handlers hear of real changes only.
  if (Value == FModified) return;
  FModified = Value;
  if (OnModifiedChange) OnModifiedChange(this);
}

void ThxScheduleSelector::SetFileName(const std::string& Value) {
  if (Value == FFileName) return;
  FFileName = Value;
  if (OnFileNameChanged) OnFileNameChanged(this);
}

// Reports zoom, active state and modified state once without a change, so that handlers can take
// over the starting values.
void ThxScheduleSelector::Loaded() {
  ThxBaseSelector::Loaded();
  if (OnZoomChange) OnZoomChange(this);
  if (OnActiveChange) OnActiveChange(this);
  if (OnModifiedChange) OnModifiedChange(this);
}

// ---------------------------------------------------------------------------
// Content and layout

void ThxScheduleSelector::AddScheduleView(ThxSelectorLayout* Layout, const std::u16string& Name, bool ItemView,
                                          double Scale) {
  auto* view = new ThxSelectorView(Layout, Name);
  auto* main = new ThxSelectorContainer(view, u"MainPanel");
  main->SetAlign(alClient);

  // The flag is read while the view is built. Setting it later does not add or remove these cells.
  if (ItemView && FScheduleCheckView) {
    auto* check = new ThxSelectorTextCell(main, u"checkbox");
    check->SetAlign(alLeft);
    check->SetAlignVert(taVerticalCenter);
    check->Alignment = taCenter;
    check->Padding().SetLeft(TruncScaled(Scale, 2));
    check->SetMinWidth(TruncScaled(Scale, 25));

    auto* buttons = new ThxSelectorContainer(main, u"ButtonHolder");
    buttons->SetAlign(alRight);
    auto* action = new ThxSelectorImageButton(buttons, u"action");
    action->SetAlign(alClient);
    // The image exists only to give the canvas something to measure on; nothing is drawn into it.
    QImage probe(1, 1, QImage::Format_ARGB32_Premultiplied);
    ThxCanvas canvas(probe);
    canvas.Font = Font();
    // Measured with a font one size below the control's own.
    canvas.Font.SetSize(canvas.Font.Size(96) - 1, 96);
    int widest = 0;
    for (const char16_t* text : kActionTexts) widest = std::max(widest, canvas.TextWidth(text));
    const int arrowWidth = RoundScaled(Scale, 12);
    // Room for the widest text plus 28 and an arrow of 12, both scaled: at scale 1 a text of 120
    // gives 160.
    action->SetMinWidth(widest + RoundScaled(Scale, 28) + arrowWidth);
    action->SetMinHeight(RoundScaled(Scale, 25));
    const int m = RoundScaled(Scale, 4);
    action->Margins().SetLeft(m);
    action->Margins().SetTop(m);
    action->Margins().SetRight(m);
    action->Margins().SetBottom(m);
  }

  auto* left = new ThxSelectorContainer(main, u"LeftHolder");
  left->SetAlign(alLeft);
  auto* inner1 = new ThxSelectorContainer(left, u"LeftInner1");
  inner1->SetAlign(alClient);
  inner1->Padding().SetRight(TruncScaled(Scale, 4));
  auto* holder = new ThxSelectorImagePanel(inner1, u"ThumbnailHolder");
  holder->SetAlign(alClient);
  auto* thumbnail = new ThxSelectorImageCell(holder, u"thumbnail");
  thumbnail->SetAlign(alClient);
  thumbnail->CacheImage = true;

  if (ItemView) {
    // Laid over the thumbnail's right edge: the type icon at the top, the
    // error mark at the bottom.
    auto* inner2 = new ThxSelectorContainer(left, u"LeftInner2");
    inner2->SetAlign(alClient);
    AddCornerIcon(inner2, alTop, u"icon", FIconSize);
    AddCornerIcon(inner2, alBottom, u"error_icon", FErrorIconSize)->Padding().SetBottom(TruncScaled(Scale, 4));
  }

  auto* right = new ThxSelectorContainer(main, u"RightHolder");
  right->SetAlign(alClient);
  auto* titleHolder = new ThxSelectorContainer(right, u"titleholder");
  titleHolder->SetAlign(alTop);
  auto* title = new ThxSelectorTextCell(titleHolder, u"title");
  title->SetAlign(alClient);
  title->SetFontStyle(fsBold);
  // Only an item's title can be edited in place; a slide's title cannot.
  if (ItemView) title->SetOptions(title->Options() | scoEditable);

  if (!ItemView) {
    // The third cell depends on the view: slides show their content, items show editable notes,
    // and items in the check view have neither.
    auto* content = new ThxSelectorTextCell(right, u"content");
    content->SetAlign(alTop);
    content->SetAlignVert(taAlignTop);
    // The negative padding pulls the text up toward the title, and the bottom padding gives the
    // same amount back.
    content->Padding().SetTop(TruncScaled(Scale, -2));
    content->Padding().SetBottom(TruncScaled(Scale, 2));
  } else if (!FScheduleCheckView) {
    auto* noteHolder = new ThxSelectorContainer(right, u"NoteHolder");
    noteHolder->SetAlign(alTop);
    auto* notes = new ThxSelectorTextCell(noteHolder, u"notes");
    notes->SetAlign(alClient);
    notes->SetAlignVert(taVerticalCenter);
    notes->SetEmptyText(u"notes");
    notes->SetOptions(notes->Options() | scoEditable);
    notes->Padding().SetTop(TruncScaled(Scale, -2));
    notes->Padding().SetBottom(TruncScaled(Scale, 2));
  }
}

void ThxScheduleSelector::InitSelector() {
  // Does nothing before the window handle exists or once the data source has been made, so it may
  // be called repeatedly.
  if (!HandleAllocated() || FDataSourceSchedule) return;
  BeginUpdate();
  try {
    const double scale = ScaledPercent();
    // Set before the views are built, because AddScheduleView reads both icon sizes.
    FErrorIconSize = TruncScaled(scale, 16);
    FIconSize = TruncScaled(scale, 18);
    if (LayoutCount() == 0) {
      ThxSelectorLayout* layout = ThxSelectorLayout::Create(this, sltOutline, kLayoutName);
      layout->SetColor(Color());
      layout->SetSelectionColor(ActiveThemeColor(&ThxThemeColorItem::Highlight, layout->SelectionColor()));
      layout->SetMinItemSpacing(0);
      layout->SetOptions(sloOutlineLines | sloOutlineNoDblClk);
      // The item view must be added first: UpdateLayouts tells the views apart by their position
      // in the layout.
      AddScheduleView(layout, kItemViewName, true, scale);
      AddScheduleView(layout, kSlideViewName, false, scale);
      UpdateLayouts();
      layout->ReAlign();
      // Also applies the theme colours to the new views, since it ends in another UpdateLayouts.
      DoThemeChanged();
    }
    FDataSourceSchedule = std::make_unique<ThxDataSourceSchedule>(this, this);
    FDataSourceSchedule->SetThumbnailBuilderOwner(FThumbnailBuilderOwner);
    SetDataSource(FDataSourceSchedule.get());
    SetScheduleDataSource(FDataSourceSchedule.get());
  } catch (...) {
    // The update has to be closed on failure as well, or the control would stay in it.
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// Sets the sizes, paddings and colours of one view for zoom factor T, where 0 picks the first
// value of each pair and 1 the second. Cells that the view lacks are skipped.
void ThxScheduleSelector::SizeView(ThxSelectorView* View, bool ItemView, float T, double Scale) {
  auto find = [View](const char16_t* Name) { return View->GetItemByName(Name); };
  const int defaultHeight = DefaultHeight();
  // A zoom of -1 is the compact layout, which hides notes and content and uses a lower row. T is 0
  // there too, so the flag is needed to tell it from zoom 0.
  const bool compact = FUserZoom == -1;

  SetPadding(find(u"MainPanel"), InterpolateInt(2, 4, T), InterpolateInt(1, 10, T), InterpolateInt(2, 4, T),
             InterpolateInt(1, 10, T));
  if (ThxSelectorContainer* inner = find(u"LeftInner1")) {
    inner->Padding().SetTop(InterpolateInt(4, 12, T));
    inner->Padding().SetBottom(InterpolateInt(4, 12, T));
  }
  int shadowRadius = InterpolateInt(0, 6, T);
  if (auto* holder = dynamic_cast<ThxSelectorImagePanel*>(find(u"ThumbnailHolder"))) {
    SetPadding(holder, InterpolateInt(1, 3, T), InterpolateInt(1, 3, T), InterpolateInt(1, 3, T),
               InterpolateInt(1, 3, T));
    holder->ShadowRadius = shadowRadius;
    holder->ShadowOffset = InterpolateInt(0, 2, T);
    holder->ShadowColor = ActiveThemeColor(&ThxThemeColorItem::ThumbnailHolderShadow, clNone);
    holder->BorderColor = ActiveThemeColor(&ThxThemeColorItem::ThumbnailHolderBorder, clNone);
    holder->FillColor = ActiveThemeColor(&ThxThemeColorItem::ThumbnailHolderFill, clNone);
  }
  ThxSelectorContainer* right = find(u"RightHolder");
  if (right) {
    right->Padding().SetLeft(InterpolateInt(0, 4, T));
    // Widens with the zoom: T = 0.5 gives 225.
    right->SetMinWidth(int(std::trunc((T + 1) * 150)));
  }
  auto* title = dynamic_cast<ThxSelectorTextCell*>(find(u"title"));
  ThxSelectorContainer* detail = find(ItemView ? u"notes" : u"content");
  if (compact) {
    if (right) right->Padding().SetTop(6);
    // The check view has no outline column.
    SetOutlineWidth(FScheduleCheckView ? 0 : TruncScaled(Scale, 16));
    FThumbHeight = defaultHeight - 2 * shadowRadius;
    if (title) title->SetFontStyle(ItemView ? fsBold : 0);
    if (detail) detail->SetVisible(false);
  } else {
    if (right) right->Padding().SetTop(InterpolateInt(6, 12, T));
    SetOutlineWidth(FScheduleCheckView ? 0 : int(std::trunc(Scale * 16 * (T + 1))));
    const int h2 = 2 * defaultHeight - 2 * shadowRadius;
    const int h6 = 6 * defaultHeight - 2 * shadowRadius;
    // The thumbnail grows from two to six default heights, less the shadow on both sides. With a
    // default height of 20, a shadow radius of 3 and T = 0.5, h2 is 34 and h6 is 114, so the
    // height is 74.
    FThumbHeight = h2 + int(Round((h6 - h2) * double(T)));
    if (title) title->SetFontStyle(fsBold);
    if (detail) detail->SetVisible(true);
  }
  // The detail cell takes what the title leaves beside the thumbnail: 74 less 20 gives 54. At zoom
  // 0 it gets one default height.
  if (detail) detail->SetMinHeight(FUserZoom == 0 ? defaultHeight : FThumbHeight - defaultHeight);
  // The members serve as working values for the cell size up to here and are overwritten below.
  FThumbWidth = int(Round(FThumbHeight * FScreenAspectRatio));
  if (ThxSelectorContainer* thumbnail = find(u"thumbnail")) {
    thumbnail->SetMinWidth(FThumbWidth);
    thumbnail->SetMinHeight(FThumbHeight);
  }
  // Thumbnails are built at one size whatever the zoom; the cells scale them.
  FThumbHeight = RoundScaled(Scale, 192);
  FThumbWidth = int(Round(FThumbHeight * FScreenAspectRatio));
}

void ThxScheduleSelector::UpdateLayouts() {
  ThxSelectorLayout* layout = LayoutCount() > 0 ? Layouts(0) : nullptr;
  if (!layout) return;
  BeginUpdate();
  try {
    const double scale = ScaledPercent();
    // The zoom becomes a factor and is then multiplied by the display scale: zoom 50 at scale 1.5
    // gives 0.75, and zoom 100 gives 1.5, so the factor can pass 1.
    float t = FUserZoom == -1 ? 0.0f : float(FUserZoom) / 100.0f;
    t = float(t * scale);
    // The view's position stands in for its type, which relies on the order in which InitSelector
    // adds the views.
    for (int v = 0; v < layout->ViewCount(); ++v) SizeView(layout->Views(v), v == vtPresentation, t, scale);
    layout->SetDimsChanged(true);
    layout->ReAlign();
  } catch (...) {
    // Closes the update before the exception travels on, so the update count stays even.
    EndUpdate();
    throw;
  }
  EndUpdate();
  // Qt paints only from the event loop, so turning redrawing off around the
  // scroll would change nothing: one repaint follows the move.
  ScrollFocusedIntoView();
  Invalidate();
}

void ThxScheduleSelector::DoThemeChanged() {
  ThxBaseSelector::DoThemeChanged();
  // SizeView reads the thumbnail holder's colours from the active theme, so a new theme needs the
  // views sized again.
  UpdateLayouts();
}

void ThxScheduleSelector::ScrollFocusedIntoView() {
  // Rows count from 1; an index of 0 means that there is nothing to scroll to.
  if (ItemIndex() > 0) ScrollInView(ItemIndex());
}

void ThxScheduleSelector::SetOutputSize(const TRect& Value) {
  if (Value == FOutputSize) return;
  FOutputSize = Value;
  // An output of 1920 by 1080 gives about 1.78. With no height the ratio is 0, and the thumbnail
  // widths computed from it become 0 too.
  FScreenAspectRatio = DivOrZero(Value.Width(), Value.Height());
  UpdateLayouts();
}

void ThxScheduleSelector::SetUserZoom(int Value) {
  if (Value == FUserZoom) return;
  // Stored before the layouts are updated, because they read the zoom from the field. The handler
  // runs last and finds the new sizes in place.
  FUserZoom = Value;
  UpdateLayouts();
  if (OnZoomChange) OnZoomChange(this);
}

void ThxScheduleSelector::SetImageCollectionName(const std::u16string& Value) {
  if (Value == FImageCollectionName) return;
  FImageCollectionName = Value;
  if (FDataSourceSchedule) Invalidate();
}

void ThxScheduleSelector::SetScheduleCheckView(bool Value) {
  FScheduleCheckView = Value;
  if (Value) {
    SetOutlineWidth(0);
    // Turning the view on starts with an empty list, even if it was on already, so earlier checks
    // are dropped. The check methods use the list's existence as a sign that checking is possible.
    FScheduleCheckList = std::make_unique<ThxBucketList>(64, 16);
  } else {
    SetOutlineWidth(TruncScaled(ScaledPercent(), 16));
    FScheduleCheckList.reset();
  }
}

// The flag goes to the loader with each presentation, so a change makes earlier results out of
// date: the refresh thread is restarted, the builder reset and the thumbnails cleared before the
// data is refreshed.
void ThxScheduleSelector::SetPreferDBGlobal(bool Value) {
  if (Value == FPreferDBGlobal) return;
  if (FDataSourceSchedule) {
    FDataSourceSchedule->RestartRefreshThread();
    if (ThxSlideThumbnailBuilderHandle* builder = FDataSourceSchedule->ThumbnailBuilder()) builder->Reset(false);
    FDataSourceSchedule->ClearLastPresHash();
  }
  FPreferDBGlobal = Value;
  ClearThumbnailCache(false);
  RefreshData();
}

void ThxScheduleSelector::SetSlideTitleCellStyle(TColor FillColor, TColor TextColor, const std::u16string& EmptyText,
                                                 bool Bold) {
  ThxSelectorLayout* layout = LayoutCount() > 0 ? Layouts(0) : nullptr;
  // Looks the view up by record type, so only slide titles are affected. Before the layout exists
  // the call does nothing.
  ThxSelectorView* view = layout ? layout->GetViewByRecType(vtSlide) : nullptr;
  auto* title = view ? dynamic_cast<ThxSelectorTextCell*>(view->GetItemByName(u"title")) : nullptr;
  if (!title) return;
  // Without a label colour (clDefault) the cell is not filled.
  title->FillColor = FillColor == clDefault ? clNone : FillColor;
  title->TextColorNoChange(TextColor);
  title->EmptyTextNoChange(EmptyText);
  // The compact layout keeps slide titles plain.
  title->SetFontStyleLow(Bold && FUserZoom != -1 ? fsBold : 0);
}

// ---------------------------------------------------------------------------
// Items and navigation

int64_t ThxScheduleSelector::ItemRowIDOfIndex(int Index) const {
  if (!Active()) return 0;
  ThxSelectorNode* node = FDataSourceSchedule->GetNodeAtIndex(Index);
  if (!node) return 0;
  if (GetRecTypeRowID(node->RowID()) == 1 && node->ParentNode()) return node->ParentNode()->RowID();
  return node->RowID();
}

ThxScheduleViewType ThxScheduleSelector::ViewTypeForIndex(int Index) {
  // Without a data source every index counts as a presentation.
  return FDataSourceSchedule && FDataSourceSchedule->GetRecType(Index) == vtSlide ? vtSlide : vtPresentation;
}

// Counts the items at the top level of the outline, not its rows, so slides are left out.
int ThxScheduleSelector::PresentationCount() const {
  if (!Active() || !FDataSourceSchedule->Data()) return 0;
  return FDataSourceSchedule->Data()->RootNode()->ChildCount();
}

int64_t ThxScheduleSelector::GetPresentationRowID(int Index) const {
  // Index counts items from 1, so 1 reads the first child. It is not a row index, which would
  // count slide rows too.
  if (Index < 1 || Index > PresentationCount()) return 0;
  return FDataSourceSchedule->Data()->RootNode()->Children(Index - 1)->RowID();
}

ThxPresentationType ThxScheduleSelector::GetPresentationType(int Index) {
  ThxPresentationType type = ptNone;
  const int64_t rowID = ItemRowIDOfIndex(Index);
  // A failed lookup leaves ptNone in type, so the result needs no test.
  if (rowID != 0) GetScheduleInfo(rowID, type);
  return type;
}

// Steps by item even from a slide row: from a slide of the third item it goes to the second item's
// row, not to the third's own. On the first item it stays put.
void ThxScheduleSelector::Prev() {
  const int64_t item = ItemRowIDOfIndex(ItemIndex());
  if (item == 0) return;
  ThxSelectorRootNode* root = FDataSourceSchedule->Data()->RootNode();
  const int position = root->ThxSelectorNode::IndexOf(item);  // among the items, not the rows
  if (position > 0) SetSelectedIndex(FDataSourceSchedule->GetIndex(root->Children(position - 1)->RowID()));
}

void ThxScheduleSelector::Next() {
  const int64_t item = ItemRowIDOfIndex(ItemIndex());
  if (item == 0) return;
  ThxSelectorRootNode* root = FDataSourceSchedule->Data()->RootNode();
  const int position = root->ThxSelectorNode::IndexOf(item);  // among the items, not the rows
  // The lower test covers an item that is not found among the children, the upper one the last
  // item, which has no successor.
  if (position >= 0 && position + 1 < root->ChildCount())
    SetSelectedIndex(FDataSourceSchedule->GetIndex(root->Children(position + 1)->RowID()));
}

// Returns whether the field exists in this row's view, not whether the text changed. A missing
// field returns before the list is scrolled.
bool ThxScheduleSelector::EditFieldAtIndex(const std::u16string& FieldName, int Index) {
  ThxSelectorLayout* layout = ActiveLayout();
  ThxSelectorView* view = layout ? layout->GetViewByRecType(ViewTypeForIndex(Index)) : nullptr;
  ThxSelectorContainer* cell = view ? view->GetItemByName(FieldName) : nullptr;
  if (!cell) return false;
  ScrollInView(Index);
  // The schedule is marked as modified only when EditData returns true.
  if (cell->EditData(Index)) SetModified(true);
  return true;
}

// ---------------------------------------------------------------------------
// Item themes

void ThxScheduleSelector::SetGlobals(ThxPresentation* AGlobalTheme, ThxPresentation* PresentationTheme,
                                     ThxPresentation* SongTheme, ThxPresentation* ScriptureTheme) {
  CreateThumbnailWindow();
  if (!FPreferDBGlobal && FDataSourceSchedule) FDataSourceSchedule->ClearLastPresHash();
  // The copying is done before the lock is taken, so other threads wait only for four pointer
  // swaps.
  std::shared_ptr<ThxPresentation> global = CopyTheme(AGlobalTheme);
  std::shared_ptr<ThxPresentation> presentation = CopyTheme(PresentationTheme);
  std::shared_ptr<ThxPresentation> song = CopyTheme(SongTheme);
  std::shared_ptr<ThxPresentation> scripture = CopyTheme(ScriptureTheme);
  {
    std::lock_guard<ThxCriticalSection> lock(FPresLock);
    FIGlobalTheme.swap(global);
    FIPresentationTheme.swap(presentation);
    FISongTheme.swap(song);
    FIScriptureTheme.swap(scripture);
  }
  // The replaced copies go here, outside the lock; a thread still drawing
  // with one keeps it alive by its own reference.
  if (!FPreferDBGlobal && Active() && FDataSourceSchedule->DB()) {
    ThxPresentationsLoader::SpoilThumbnails(*FDataSourceSchedule->DB());
    Invalidate();
  }
  RefreshCurrentPresentation();
}

// Answers a counted reference taken under the lock, so the theme stays alive for the caller even
// if SetGlobals replaces it meanwhile.
std::shared_ptr<ThxPresentation> ThxScheduleSelector::DefaultThemeRef(ThxPresentationType PresentationType) {
  std::lock_guard<ThxCriticalSection> lock(FPresLock);
  switch (PresentationType) {
    case ptSong: return FISongTheme;
    case ptScripture: return FIScriptureTheme;
    // An unknown type also gets the presentation theme. RefreshCurrentPresentation asks with
    // ptNone when no row is focused.
    case ptNone:
    case ptPresentation:
    case ptNursery:
    case ptMessage: return FIPresentationTheme;
    default: return nullptr;  // themes, the web, PowerPoint and media
  }
}

std::shared_ptr<ThxPresentation> ThxScheduleSelector::GlobalThemeRef() {
  std::lock_guard<ThxCriticalSection> lock(FPresLock);
  return FIGlobalTheme;
}

// The plain pointer carries no reference of its own; it lasts only while the selector or another
// holder keeps the theme. Code that must outlive a theme change needs DefaultThemeRef.
ThxPresentation* ThxScheduleSelector::GetDefaultTheme(ThxPresentationType PresentationType) {
  return DefaultThemeRef(PresentationType).get();
}

ThxPresentation* ThxScheduleSelector::GlobalTheme() { return GlobalThemeRef().get(); }

// Compares the global theme recorded in the schedule with the one in use, and marks the thumbnails
// as stale when they differ.
void ThxScheduleSelector::CheckGlobalThemeOfDB(ThxSQLDB& DB) {
  if (FPreferDBGlobal) return;
  std::u16string uid, revUID;
  std::unique_ptr<ThxDataSet> row = DB.ExecSQLResultTable(
      u"SELECT presentation_uid, presentation_rev_uid FROM presentation WHERE group_level=2 LIMIT 1");
  if (row && row->RecordCount() > 0) {
    if (ThxField* f = row->FindField(u"presentation_uid")) uid = f->AsString();
    if (ThxField* f = row->FindField(u"presentation_rev_uid")) revUID = f->AsString();
  }
  std::shared_ptr<ThxPresentation> global = GlobalThemeRef();
  const std::u16string globalUID = global ? global->UID() : std::u16string();
  const std::u16string globalRevUID = global ? global->RevUID() : std::u16string();
  // Both ids must match: the same theme in another revision also counts as different. With no
  // recorded row and no current theme all four are empty, and nothing is spoiled.
  if (uid != globalUID || revUID != globalRevUID) ThxPresentationsLoader::SpoilThumbnails(DB);
}

// ---------------------------------------------------------------------------
// Check boxes

int ThxScheduleSelector::GetCheckBoxStatus() const {
  if (!FScheduleCheckList || FScheduleCheckList->Count() == 0) return 0;
  return FScheduleCheckList->Count() == Count() ? 1 : -1;
}

void ThxScheduleSelector::CheckListChanged() {
  if (OnCheckChange) OnCheckChange(this);
  Invalidate();
}

void ThxScheduleSelector::SelectCheckBox(int64_t RowID, bool Checked) {
  if (!FScheduleCheckView || !FScheduleCheckList) return;
  if (Checked)
    FScheduleCheckList->Add(RowID);
  else
    FScheduleCheckList->Remove(RowID);
  CheckListChanged();
}

void ThxScheduleSelector::ToggleCheckBox(int64_t RowID) {
  // The list is tested here because Exists is called on it before SelectCheckBox makes its own
  // test.
  if (!FScheduleCheckList) return;
  SelectCheckBox(RowID, !FScheduleCheckList->Exists(RowID));
}

void ThxScheduleSelector::SelectAllCheckBoxes() {
  if (!FScheduleCheckView || !FScheduleCheckList) return;
  // Emptied first, so ids that are no longer in the schedule do not stay checked. If no id list
  // can be built, the result is no checks at all.
  FScheduleCheckList->Clear();
  if (std::unique_ptr<ThxInt64List> all = BuildAllRowIDList())
    for (int i = 0; i < all->Count(); ++i) FScheduleCheckList->Add((*all)[i]);
  CheckListChanged();
}

void ThxScheduleSelector::DeSelectAllCheckBoxes() {
  if (!FScheduleCheckView || !FScheduleCheckList) return;
  FScheduleCheckList->Clear();
  CheckListChanged();
}

// Finds the cell and the row under the point, then toggles the check or reports the action button.
// A click outside a row or on another cell does nothing.
void ThxScheduleSelector::CheckViewClick(int X, int Y) {
  ThxSelectorLayout* layout = ActiveLayout();
  if (!layout) return;
  ThxSelectorContainer* cell = layout->GetContainerFromPos(TPoint(X, Y));
  if (!cell) return;
  const int index = GetItemIndexFromPos(X, Y);
  if (index <= 0 || !DataSource()) return;
  const int64_t rowID = DataSource()->GetRowID(index);
  if (cell->Name() == u"checkbox") {
    ToggleCheckBox(rowID);
  } else if (cell->Name() == u"action" && FScheduleCheckList && cell->IsShowing() && OnActionToggle) {
    // The cell's rectangle is relative to the control. Adding the client origin turns it into the
    // coordinates the handler gets: left 10 with an origin of 200 gives 210.
    const TRect r = cell->GetClientRect(index);
    const TPoint origin = ClientOrigin();
    OnActionToggle(this, rowID, TRect(origin.X + r.Left, origin.Y + r.Top, origin.X + r.Right, origin.Y + r.Bottom));
    Invalidate();
  }
}

void ThxScheduleSelector::WndProc(TMessage& Message) {
  // Copied first, because the base handler gets the message by reference and could change it.
  const uint32_t msg = Message.Msg;
  ThxBaseSelector::WndProc(Message);
  // Runs after the base class has handled the click. Double clicks count too, so that a second
  // quick click toggles the box again.
  if (FScheduleCheckView && (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK)) {
    // Each half of LParam is a signed 16-bit number: 0xFFFF means -1, not 65535. A plain mask
    // would send a point left of or above the control far to the other side.
    const int x = int(int16_t(Message.LParam & 0xFFFF));
    const int y = int(int16_t((Message.LParam >> 16) & 0xFFFF));
    CheckViewClick(x, y);
  }
}

// ---------------------------------------------------------------------------
// Connected views

void ThxScheduleSelector::AddConnection(const IhxMsgHandlePtr& MsgHandler) {
  // Null handles and handles already in the list are ignored, so each view is told once per change
  // and one RemoveConnection is enough.
  if (!MsgHandler) return;
  std::lock_guard<std::mutex> lock(FConnectionLock);
  if (std::find(FConnectionHandles.begin(), FConnectionHandles.end(), MsgHandler) == FConnectionHandles.end())
    FConnectionHandles.push_back(MsgHandler);
}

void ThxScheduleSelector::RemoveConnection(const IhxMsgHandlePtr& MsgHandler) {
  std::lock_guard<std::mutex> lock(FConnectionLock);
  // Removing a handle that was never added changes nothing.
  FConnectionHandles.erase(std::remove(FConnectionHandles.begin(), FConnectionHandles.end(), MsgHandler),
                           FConnectionHandles.end());
}

int ThxScheduleSelector::ConnectionCount() const {
  std::lock_guard<std::mutex> lock(FConnectionLock);
  return int(FConnectionHandles.size());
}

// A view may remove itself (or another) while it is told, so the handles
// are sent to from a copy taken under the lock, and the lock is not held
// while they run.
void ThxScheduleSelector::NotifyConnections() {
  std::vector<IhxMsgHandlePtr> snapshot;
  {
    std::lock_guard<std::mutex> lock(FConnectionLock);
    snapshot = FConnectionHandles;
  }
  // The copy also keeps each handle alive during the round, so a view removed by an earlier one is
  // still sent this message.
  for (const IhxMsgHandlePtr& handle : snapshot) handle->SendMessage(WM_SELECTOR_SCHEDULE_CHANGED, 0, 0);
}

// ---------------------------------------------------------------------------
// Deleting, dragging, selection and refreshed data

bool ThxScheduleSelector::IsPowerPointSlideSelected() {
  const int index = ItemIndex();
  if (index <= 0 || !FDataSourceSchedule || FDataSourceSchedule->GetRecType(index) != vtSlide) return false;
  if (GetPresentationType(index) != ptPowerPoint) return false;
  const int itemIndex = FDataSourceSchedule->IndexOfParent(index);
  // A slide whose item row cannot be found is treated as standing alone.
  return itemIndex <= 0 || !GetSelected(itemIndex);
}

bool ThxScheduleSelector::CanDelete() { return ThxBaseSelector::CanDelete() && !IsPowerPointSlideSelected(); }

bool ThxScheduleSelector::CanDragLow() { return ThxBaseSelector::CanDragLow() && !IsPowerPointSlideSelected(); }

void ThxScheduleSelector::DoSelChange() {
  // The held presentation is refreshed before the base class handles the change, so code that runs
  // from there finds the one for the new row.
  RefreshCurrentPresentation();
  ThxBaseSelector::DoSelChange();
}

// Takes the result of a refresh: hands the row revisions to the remote delegate, lets the base
// class install the data, then removes broken items and outdated checks.
void ThxScheduleSelector::ApplyRefreshedData(std::unique_ptr<ThxDataSourceData> Data) {
  auto* extra = Data ? dynamic_cast<ThxScheduleExtraData*>(Data->ExtraData) : nullptr;
  if (!FScheduleCheckView) {
    if (std::shared_ptr<IhxRemoteDelegate> delegate = RemoteDelegate()) {
      std::unique_ptr<ThxRSClientRowItems> rows;
      if (extra) rows = std::move(extra->RevList);
      // The delegate is told even without extra data, in which case rows is null.
      delegate->UpdateDataRowIDs(std::move(rows), false);
    }
  }
  // Items without slides cannot be shown or played: they go. They are not
  // in the refreshed outline, so the rows stay as they are.
  std::vector<int64_t> broken;
  // Copied out now, because extra points into Data and must not be used once Data has been moved
  // to the base class.
  if (extra && extra->ErrorList && extra->ErrorList->Count() > 0) broken = extra->ErrorOrder;
  if (extra) extra->ErrorList.reset();
  ThxBaseSelector::ApplyRefreshedData(std::move(Data));
  if (!broken.empty()) {
    // Housekeeping: a schedule that cannot be written (a read-only file)
    // keeps them, and every refresh is not made to fail for it.
    try {
      // Done after the new data is in place.
      DeleteRows(broken);
    } catch (const std::exception& E) {
      if (ThxLogList* log = GlobalLogList())
        log->AddList({u"Schedule: items without slides were not removed: " + Utf8ToUtf16(E.what())});
    }
  }
  if (FScheduleCheckView && FScheduleCheckList) {
    // Collected first and removed afterwards, since removing during the loop could shift the
    // positions that GetItem counts by.
    std::vector<int64_t> gone;
    for (int i = 0; i < FScheduleCheckList->Count(); ++i) {
      const int64_t id = FScheduleCheckList->GetItem(i);
      // An index of 0 means that the row is no longer in the outline, so its check goes as well.
      if (!FDataSourceSchedule || FDataSourceSchedule->GetIndex(id) == 0) gone.push_back(id);
    }
    for (int64_t id : gone) FScheduleCheckList->Remove(id);
    // Raised on each refresh in the check view, even when no check was removed, since the number
    // of rows behind GetCheckBoxStatus may have changed.
    if (OnCheckChange) OnCheckChange(this);
  }
}

// ---------------------------------------------------------------------------
// Files dragged from the desktop

bool ThxScheduleSelector::IsAcceptableDropFile(const std::u16string& FileName) {
  switch (PresentationTypeFromExt(FileName)) {
    case ptVideo:
    case ptImage:
    case ptAudio:
    case ptPresentation:
    case ptPowerPoint: return true;
    // These extensions are compared by name only when the type lookup does not recognise the file.
    // Other known types are refused by the default case.
    case ptNone: {
      const std::u16string ext = LowerExt(FileName);
      return ext == u".zvsx" || ext == u".zvpx" || ext == u".zvs";
    }
    default: return false;
  }
}

ThxScheduleFileDrop ThxScheduleSelector::FileDropAction(const std::vector<std::u16string>& FileNames) const {
  // One acceptable file is enough to allow the drop, so a mixed set still passes. An empty list
  // gives sfdNone, because none_of is true for it.
  if (std::none_of(FileNames.begin(), FileNames.end(), IsAcceptableDropFile)) return ThxScheduleFileDrop::sfdNone;
  // A single schedule file is opened only while no schedule is active. Dropped on an active one,
  // or together with other files, "a.zvsx" gives sfdAddFiles.
  if (FileNames.size() == 1 && !Active()) {
    const std::u16string ext = LowerExt(FileNames.front());
    // A ".zvpx" file is accepted as well but is not opened as a schedule; it is added even when
    // none is active.
    if (ext == u".zvsx" || ext == u".zvs") return ThxScheduleFileDrop::sfdOpenSchedule;
  }
  return ThxScheduleFileDrop::sfdAddFiles;
}

}  // namespace zv
