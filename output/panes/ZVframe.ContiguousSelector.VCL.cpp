/*
 * Shows a schedule as one scrolling column of item frames, each with its own slide list, under a
 * floating header that mirrors the item at the top edge. UpdateList matches the frames to the
 * schedule's root nodes, then the markers, heights, spacer and title are brought up to date. A
 * selection made in a focused list comes in through DoSelChange, while SelectLiveIndex and
 * SelectNextPresentation bring selection and scrolling in from outside; the selection lock keeps
 * the two directions from echoing each other. Drops and moves go on to the schedule selector. The
 * pane keeps raw pointers to its items and lists, so ForgetItem has to run before an item is
 * deleted.
 */
#include "ZVframe.ContiguousSelector.VCL.h"

#include <QApplication>
#include <QCursor>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cmath>

#include "HX.Controls.Widget.h"
#include "HX.DPIHelper.VCL.h"
#include "HX.PictureHelper.h"
#include "HX.Strings.h"
#include "HX.ThemeColors.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.ImagePanel.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.ScrollBox.VCL.h"
#include "HXctrl.SelectorLayout.h"
#include "HXctrl.ToolBar.VCL.h"
#include "ZV.PaneRows.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsLoader.h"
#include "ZVctrl.ScheduleSelector.h"
#include "ZVctrl.SlideSelectorSchedule.VCL.h"

namespace zv {

namespace {

constexpr uint16_t kEscapeKey = 27;
constexpr int kHeaderHeight = 24;

// Sets the collection along with the name, so a panel needs no earlier setup. Callers pass an
// empty name where no marker applies.
void SetImage(ThxImagePanel& Panel, const std::u16string& Image) {
  ThxPictureHelper& picture = Panel.Pictures().Normal();
  picture.SetImageCollectionName(u"svg_buttons_small");
  picture.SetImageName(Image);
  Panel.Invalidate();
}

std::u16string ImageOf(ThxImagePanel& Panel) { return Panel.Pictures().Normal().ImageName(); }

}  // namespace

// Builds the control tree first and wires it afterwards. The header lies in Panel_Main beside
// ScrollBox, not inside it, so it does not scroll with the items.
TFrame_ContiguousSelector::TFrame_ContiguousSelector(ThxComponent* AOwner)
    : TFrame_Base(AOwner, false), DragScrollTimer(std::make_unique<QTimer>()) {
  SetName(u"ContiguousSelector");
  SetBounds(0, 0, 320, 480);
  Panel_Empty = MakePaneChild<ThxPanel>(this, this, alClient, Width(), u"Panel_Empty");
  Panel_Empty->SetCaption(u"");
  Panel_Empty->SetColor(PaneThemeColor(&ThxThemeColorItem::Selector, Panel_Empty->Color()));
  Panel_Main = MakePaneChild<ThxPanel>(this, this, alClient, Width(), u"Panel_Main");
  ScrollBox = MakePaneChild<ThxScrollBox>(this, Panel_Main, alClient, Width(), u"ScrollBox");
  ScrollBox->OnScrollVert = [](ThxScrollBox*) {};
  // Stays at height 0 until UpdateSpacer gives it the room below the last item.
  Panel_Spacer = MakePaneChild<ThxPanel>(this, ScrollBox, alNone, Width(), u"Panel_Spacer");
  Panel_Spacer->SetHeight(0);
  Panel_ToolBarLive = MakePaneChild<ThxPanel>(this, Panel_Main, alNone, Width(), u"Panel_ToolBarLive");
  Panel_ToolBarLive->SetHeight(kHeaderHeight);
  ToolBar_LiveRight = MakePaneChild<ThxToolBar>(this, Panel_ToolBarLive, alRight, kHeaderHeight + 4,
                                                u"ToolBar_LiveRight");
  ToolBar_LiveLeft = MakePaneChild<ThxToolBar>(this, Panel_ToolBarLive, alClient, Width(), u"ToolBar_LiveLeft");
  ImagePanel_Next = MakePaneChild<ThxImagePanel>(this, ToolBar_LiveLeft, alNone, kHeaderHeight - 4,
                                                 u"ImagePanel_Next");
  Label_ItemNo = MakePaneChild<ThxLabel>(this, ToolBar_LiveLeft, alNone, 24, u"Label_ItemNo");
  Label_ItemNo->SetCaption(u"1");
  ImagePanel_Icon = MakePaneChild<ThxImagePanel>(this, ToolBar_LiveLeft, alNone, kHeaderHeight - 4,
                                                 u"ImagePanel_Icon");
  Label_Title = MakePaneChild<ThxLabel>(this, ToolBar_LiveLeft, alNone, 200, u"Label_Title");
  Label_Title->SetCaption(u"Title");
  for (ThxControl* c : {static_cast<ThxControl*>(ImagePanel_Next), static_cast<ThxControl*>(Label_ItemNo),
                        static_cast<ThxControl*>(ImagePanel_Icon), static_cast<ThxControl*>(Label_Title)})
    c->SetHeight(kHeaderHeight);
  ToolButton_LiveSelectorViewSizer =
      MakePaneChild<ThxButton>(this, ToolBar_LiveRight, alClient, kHeaderHeight, u"ToolButton_LiveSelectorViewSizer");
  ToolButton_LiveSelectorViewSizer->SetStyle(bsDropDown);
  ToolButton_LiveSelectorViewSizer->Icon().SetImageCollectionName(u"svg_buttons_small");
  ToolButton_LiveSelectorViewSizer->Icon().SetImageName(FViewSizerIcon);
  ToolButton_LiveSelectorViewSizer->OnClick = [this](ThxComponent*) { ToolButton_LiveSelectorViewSizerClick(); };
  ToolButton_LiveSelectorViewSizer->OnDropDown = [this](ThxComponent*) {
    ToolButton_LiveSelectorViewSizerDropDown();
  };

  for (ThxPanel* panel : {Panel_ToolBarLive, Panel_Spacer}) {
    panel->OnDragOver = [this](ThxControl* Sender, ThxComponent* Source, int X, int Y, int State, bool& Accept) {
      PanelDragOver(Sender, Source, X, Y, State, Accept);
    };
    panel->OnDragDrop = [this](ThxControl* Sender, ThxComponent* Source, int X, int Y) {
      PanelDragDrop(Sender, Source, X, Y);
    };
  }
  // Has to follow the creation of the labels and pictures, because the routing goes through the
  // bar's children once, at this call.
  RouteHeaderMouse(Panel_ToolBarLive, ToolBar_LiveLeft);

  DragScrollTimer->setInterval(10);
  QObject::connect(DragScrollTimer.get(), &QTimer::timeout, [this] { DragScrollTimerTick(); });
  // Hidden until UpdateList finds at least one presentation; from then on exactly one of
  // Panel_Main and Panel_Empty is made visible by each full update.
  Panel_Main->SetVisible(false);
  // There are no items yet, so this settles the sizer button's icon. It uses the button and
  // ScrollBox, and so must come after both are made.
  ApplyZoom(FUserZoom, FShowText);
  ThemeOnCreate();
}

TFrame_ContiguousSelector::~TFrame_ContiguousSelector() {
  // Set before anything is torn down: UpdateList returns at once when it is set, so a late message
  // cannot build new items in a frame that is going away.
  FDestroying = true;
  DragScrollTimer->stop();
  EndHeaderDrag();
  if (FScheduleSelector) FScheduleSelector->RemoveFreeNotification(this);
  FScheduleSelector = nullptr;
  ClearItems();
  FLockCount = 0;
}

// The schedule selector can be destroyed before this frame. Its removal notice drops the pointer
// and, through SetScheduleSelector, the items that were built from it.
void TFrame_ContiguousSelector::Notification(ThxComponent* AComponent, TOperation Operation) {
  TFrame_Base::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FScheduleSelector) SetScheduleSelector(nullptr);
}

void TFrame_ContiguousSelector::WndProc(TMessage& Message) {
  TFrame_Base::WndProc(Message);
  // UpdateList does nothing while the pane is hidden, so becoming visible is the moment to catch
  // up with schedule changes missed meanwhile.
  if (Message.Msg == CM_VISIBLECHANGED && Visible()) UpdateList();
  if (Message.Msg == WM_SIZE) SettleItemHeights();
}

void TFrame_ContiguousSelector::AlignControls(ThxControl* AControl, TRect& Rect) {
  TFrame_Base::AlignControls(AControl, Rect);
  // An alignment pass can arrive while the constructor is still making the children, before these
  // two exist.
  if (!ScrollBox || !Panel_ToolBarLive) return;
  UpdateTitle();
  UpdateSpacer();
}

// Mouse on the panel itself and on the bar inside it reach the header
// handlers as the panel's, in its coordinates (Panel null: the bar's parent).
void TFrame_ContiguousSelector::RouteHeaderMouse(ThxWinControl* Panel, ThxWinControl* Bar) {
  // The bar's parent is looked up at each event, not when the handler is attached.
  auto panelOf = [Panel, Bar] { return Panel ? Panel : Bar->Parent(); };
  if (Panel) {
    Panel->OnMouseDown = [this](ThxControl* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
      LiveHeaderMouseDown(Sender, Button, Shift, X, Y);
    };
    Panel->OnMouseMove = [this](ThxControl* Sender, TShiftState Shift, int X, int Y) {
      LiveHeaderMouseMove(Sender, Shift, X, Y);
    };
    Panel->OnMouseUp = [this](ThxControl* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
      LiveHeaderMouseUp(Sender, Button, Shift, X, Y);
    };
  }
  if (!Bar) return;
  // The bar and what sits on it (labels, pictures), each in its own place.
  std::vector<ThxControl*> parts{Bar};
  // Direct children at this moment are routed; a control put on the bar later would need another
  // call.
  for (int i = 0; i < Bar->ControlCount(); ++i) parts.push_back(Bar->Controls(i));
  for (ThxControl* part : parts) {
    // Worked out at each event because UpdateTitle moves the labels. With the bar at left 0 and
    // the icon at left 44, a press at X 5 on the icon reaches the header handler as X 49.
    auto offset = [Bar, part] {
      return part == Bar ? TPoint(Bar->Left(), Bar->Top())
                         : TPoint(Bar->Left() + part->Left(), Bar->Top() + part->Top());
    };
    part->OnMouseDown = [this, panelOf, offset](ThxControl*, TMouseButton Button, TShiftState Shift, int X, int Y) {
      LiveHeaderMouseDown(panelOf(), Button, Shift, X + offset().X, Y + offset().Y);
    };
    part->OnMouseMove = [this, panelOf, offset](ThxControl*, TShiftState Shift, int X, int Y) {
      LiveHeaderMouseMove(panelOf(), Shift, X + offset().X, Y + offset().Y);
    };
    part->OnMouseUp = [this, panelOf, offset](ThxControl*, TMouseButton Button, TShiftState Shift, int X, int Y) {
      LiveHeaderMouseUp(panelOf(), Button, Shift, X + offset().X, Y + offset().Y);
    };
  }
}

// ---- Locks -----------------------------------------------------------------------

void TFrame_ContiguousSelector::LockPaint() {
  // Locks nest: the outermost one turns the widget's updates off, and inner ones just raise the
  // count.
  if (FLockCount++ == 0 && ScrollBox && ScrollBox->Widget()) ScrollBox->Widget()->setUpdatesEnabled(false);
}

void TFrame_ContiguousSelector::UnLockPaint() {
  // An unlock without a matching lock is ignored. From a count of 2 the first unlock leaves 1 and
  // returns; the second reaches 0 and goes on to repaint.
  if (FLockCount <= 0 || --FLockCount > 0) return;
  if (ScrollBox && ScrollBox->Widget()) ScrollBox->Widget()->setUpdatesEnabled(true);
  // However many title updates were asked for under the lock, they are made up here by one call,
  // now that the count is 0 and UpdateTitle no longer puts itself off.
  if (FWantUpdateTitle) UpdateTitle();
  Panel_Main->Invalidate();
}

// ---- Items -------------------------------------------------------------------------

// In their order on the screen, which UpdateList makes the schedule's.
std::vector<TFrame_ContiguousSelectorItem*> TFrame_ContiguousSelector::ItemFrames() const {
  if (!ScrollBox) return {};
  return PaneRowsByTop<TFrame_ContiguousSelectorItem>(*ScrollBox);
}

// The list is rebuilt on each call, so an index from IndexOfPresRowID holds just as long as no
// item is added, moved or freed. An index out of range gives null.
TFrame_ContiguousSelectorItem* TFrame_ContiguousSelector::Items(int Index) const {
  const std::vector<TFrame_ContiguousSelectorItem*> items = ItemFrames();
  return Index >= 0 && Index < int(items.size()) ? items[Index] : nullptr;
}

int TFrame_ContiguousSelector::ItemCount() const { return int(ItemFrames().size()); }

int TFrame_ContiguousSelector::IndexOfPresRowID(int64_t RowID) const {
  const std::vector<TFrame_ContiguousSelectorItem*> items = ItemFrames();
  for (int i = 0; i < int(items.size()); ++i)
    if (items[i]->PresRowID() == RowID) return i;
  return -1;
}

TFrame_ContiguousSelectorItem* TFrame_ContiguousSelector::GetLastItem() const {
  const std::vector<TFrame_ContiguousSelectorItem*> items = ItemFrames();
  return items.empty() ? nullptr : items.back();
}

// Climbs from a nested control, such as a label, to the nearest enclosing item. An item whose
// parent is not this pane's ScrollBox gives null, as does a control outside any item.
TFrame_ContiguousSelectorItem* TFrame_ContiguousSelector::ItemOfPanel(ThxControl* Panel) const {
  for (ThxControl* c = Panel; c; c = c->Parent())
    if (auto* item = dynamic_cast<TFrame_ContiguousSelectorItem*>(c)) return item->Parent() == ScrollBox ? item : nullptr;
  return nullptr;
}

// List is compared by address and not dereferenced, so this also tells whether a remembered list
// still belongs to an item here. SetFocus relies on that.
TFrame_ContiguousSelectorItem* TFrame_ContiguousSelector::ItemOfList(ThxSlideSelectorSchedule* List) const {
  if (!List) return nullptr;
  for (TFrame_ContiguousSelectorItem* item : ItemFrames())
    if (item->SlideSelectorSchedule == List) return item;
  return nullptr;
}

// Clears each remembered pointer that leads to Item or a control inside it. It needs Item alive,
// since it reads its list and row ID and ItemOfPanel climbs through its children.
void TFrame_ContiguousSelector::ForgetItem(TFrame_ContiguousSelectorItem* Item) {
  if (FCurrSlideSelector == Item->SlideSelectorSchedule) FCurrSlideSelector = nullptr;
  if (FNextSlideSelector == Item->SlideSelectorSchedule) FNextSlideSelector = nullptr;
  // The sticky header stands for the item it mirrors: a press or a drag
  // of it belongs to that item, and would move another one once the header
  // mirrors the next.
  const bool mirrored = FTopFrame == Item;
  // The answer is kept in mirrored before the pointer is cleared, because the checks below still
  // need to know whether the header stood for this item.
  if (mirrored) FTopFrame = nullptr;
  auto ofItem = [&](ThxControl* Panel) {
    return Panel && ((mirrored && Panel == Panel_ToolBarLive) || ItemOfPanel(Panel) == Item);
  };
  if (ofItem(dynamic_cast<ThxControl*>(FMouseDownObject))) {
    FMouseDownObject = nullptr;
    FWantDrag = false;
  }
  if (ofItem(FDragTarget)) FDragTarget = nullptr;
  // A header dragged from the item: the drag has nothing left to drop.
  if (ofItem(FDragObject) || (FDragObject && FDragObject == Panel_ToolBarLive && FDragTopRowID != 0 &&
                              Item->PresRowID() == FDragTopRowID))
    EndHeaderDrag();
}

void TFrame_ContiguousSelector::ClearItems() {
  if (!ScrollBox) return;
  ScrollBox->HandleNeeded();
  LockPaint();
  // ItemFrames returns a separate vector, so deleting frames does not disturb the loop.
  for (TFrame_ContiguousSelectorItem* item : ItemFrames()) {
    ForgetItem(item);
    delete item;
  }
  FTopFrame = nullptr;
  UnLockPaint();
}

// Works in two passes: one creates or refreshes an item for each root node, matched by row ID, and
// the other frees items whose row is no longer listed. Existing frames are kept, and with them
// their lists and the pointers held to those lists.
void TFrame_ContiguousSelector::UpdateList() {
  if (!FScheduleSelector || !Visible() || FDestroying) return;
  if (!HandleAllocated()) {
    HandleNeeded();
    ScrollBox->HandleNeeded();
    // A new handle needs a fresh alignment, so the first-time Realign below is made to run again.
    FInited = false;
  }
  if (!FInited) {
    Realign();
    FInited = true;
  }
  if (ClientWidth() != ScrollBox->Width()) {
    // Passing through alNone makes the second call a real change of alignment, which fits the box
    // to the frame's new width.
    ScrollBox->SetAlign(alNone);
    ScrollBox->SetAlign(alClient);
  }
  const double scale = GetControlScaledPercent(this);
  const int ppi = GetControlPixelsPerInch(this);
  ThxDataSourceSchedule* source = FScheduleSelector->DataSourceSchedule();
  // With no source, an inactive one or one without data, root is null and count becomes 0: the
  // second pass then removes the items and Panel_Empty is shown.
  ThxSelectorRootNode* root = source && source->Active() && source->Data() ? source->Data()->RootNode() : nullptr;
  ThxSQLDB* db = source ? source->DB() : nullptr;
  std::vector<int64_t> listed;
  // Painting and alignment stay off while items are created, reordered and deleted, so the
  // half-finished states are neither drawn nor laid out.
  LockPaint();
  ScrollBox->DisableAlign();
  const int count = root ? root->ChildCount() : 0;
  for (int k = 0; k < count; ++k) {
    const int64_t rowID = root->Children(k)->RowID();
    listed.push_back(rowID);
    const std::u16string hash = db ? ThxPresentationsLoader::PresDBToHash(*db, rowID) : std::u16string();
    const int index = IndexOfPresRowID(rowID);
    TFrame_ContiguousSelectorItem* item = index >= 0 ? Items(index) : nullptr;
    std::u16string title;
    ThxPresentationType type = ptImage;
    // An equal hash is taken to mean unchanged content, so the title and type already held are
    // reused. Otherwise the schedule is asked, and FScheduleQueries counts each such case.
    if (item && item->Hash() == hash) {
      title = item->Title();
      type = item->PresentationType();
    } else {
      ++FScheduleQueries;
      std::u16string content;
      int style = 0;
      // A failed lookup still yields a usable item, with an empty title here and the type ptImage
      // below.
      if (!FScheduleSelector->GetScheduleInfo(rowID, 0, title, content, style)) title.clear();
      if (!FScheduleSelector->GetScheduleInfo(rowID, type)) type = ptImage;
    }
    if (!item) {
      // The new list starts with the pane's current zoom and text setting, so it matches its
      // neighbours without a call to ApplyZoom.
      item = new TFrame_ContiguousSelectorItem(this, rowID, hash, nullptr, FIndex);
      item->SlideSelectorSchedule->SetUserZoom(FUserZoom);
      item->SlideSelectorSchedule->SetShowText(FShowText);
      item->SlideSelectorSchedule->OnKeyDown = [this](ThxWinControl*, uint16_t& Key, TShiftState) {
        if (Key == kEscapeKey) ResetToCurrent();
      };
      item->SlideSelectorSchedule->OnExit = [this](ThxWinControl*) {
        // Moving the focus from one list to another inside the pane keeps FSoftAdvance; leaving
        // the pane clears it.
        if (!Focused()) FSoftAdvance = 0;
      };
      // The header's tool bar covers its panel: its mouse is the panel's.
      RouteHeaderMouse(nullptr, item->ToolBar_Left);
      // A new item has not been through the pane's DPI changes, so at a scale other than 1 it is
      // brought to the current pixels per inch. Refreshed items skip this.
      if (scale != 1.0) item->DPIChanged(ppi);
      ++FIndex;
    } else {
      item->Refresh(rowID, hash);
    }
    // Numbers start at 1, matching ScheduleItemNoOfSelection, where 0 means that nothing is
    // selected.
    item->SetSlideNo(k + 1);
    item->SetTitle(title);
    item->SetPresentationType(type);
    item->Invalidate();
    // With alignment off, k serves as a sort key and not as a pixel position: ItemFrames orders by
    // Top, so tops 0, 1, 2 give the schedule's order. Real positions follow once alignment is on
    // again.
    item->SetTop(k);
    item->SetTabOrder(k);
  }
  const std::vector<TFrame_ContiguousSelectorItem*> items = ItemFrames();
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    TFrame_ContiguousSelectorItem* item = *it;
    if (std::find(listed.begin(), listed.end(), item->PresRowID()) != listed.end()) continue;
    // Must come before the delete, while the item and its controls can still be read.
    ForgetItem(item);
    delete item;
  }
  Panel_Main->SetVisible(count > 0);
  Panel_Empty->SetVisible(count == 0);
  ScrollBox->EnableAlign();
  UnLockPaint();
  UpdateNextItemMarkers();
  // The order matters from here on: heights first, then the positions that depend on them, then
  // the spacer, which reads the last item's bottom, and lastly the title, which looks for the item
  // at the top edge.
  SettleItemHeights();
  Realign();
  UpdateSpacer();
  UpdateTitle();
}

// An item list sized by its rows takes its height when its dimensions are
// next computed; done here, so that no paint pass resizes the items (a
// resize inside a paint pass repaints the window recursively).
void TFrame_ContiguousSelector::SettleItemHeights() {
  for (TFrame_ContiguousSelectorItem* item : ItemFrames())
    if (ThxSelectorLayout* layout = item->SlideSelectorSchedule->ActiveLayout()) layout->UpdateDims();
}

// Finds the item at the top edge, copies its number, title and pictures into the floating header,
// and places the header. Under a paint lock it just notes the request for UnLockPaint.
void TFrame_ContiguousSelector::UpdateTitle() {
  if (FLockCount > 0) {
    FWantUpdateTitle = true;
    return;
  }
  FWantUpdateTitle = false;
  if (!Panel_ToolBarLive) return;
  const std::vector<TFrame_ContiguousSelectorItem*> items = ItemFrames();
  TFrame_ContiguousSelectorItem* top = items.empty() ? nullptr : items.front();
  // Seeks the smallest bottom edge above 0. With bottoms at -50, 150 and 550, best starts at -50,
  // becomes 150 at the second item and stays there, so the second item is mirrored. If no bottom
  // is above 0, the first item remains.
  int best = top ? top->Top() + top->Height() : 0;
  for (TFrame_ContiguousSelectorItem* item : items) {
    const int bottom = item->Top() + item->Height();
    if (bottom > 0 && (best <= 0 || bottom < best)) {
      best = bottom;
      top = item;
    }
  }
  int offset = 0;
  if (top) {
    Label_ItemNo->SetCaption(top->Label_ItemNo->Caption());
    Label_Title->SetCaption(top->Label_Title->Caption());
    SetImage(*ImagePanel_Icon, ImageOf(*top->ImagePanel_Icon));
    SetImage(*ImagePanel_Next, ImageOf(*top->ImagePanel_Next));
    ImagePanel_Icon->SetVisible(true);
    Label_Title->SetVisible(true);
    FTopFrame = top;
    // The header is pushed up as its item leaves. With a tool bar of 24, an item bottom at 150
    // gives a gap of 126 and offset 0; a bottom at 10 gives -14, so the header slides 14 pixels
    // out of view.
    const int gap = top->Top() + top->Height() - top->Panel_ToolBar->Height();
    offset = gap < 0 ? gap : 0;
  } else {
    Label_ItemNo->SetCaption(u"Live");
    ImagePanel_Icon->SetVisible(false);
    Label_Title->SetVisible(false);
    SetImage(*ImagePanel_Next, u"");
    FTopFrame = nullptr;
  }
  // Packs the visible parts from the left. With widths 20 and 24 for the marker and number, the
  // icon lands at 44. A hidden part takes no room.
  int x = 0;
  for (ThxControl* c : {static_cast<ThxControl*>(ImagePanel_Next), static_cast<ThxControl*>(Label_ItemNo),
                        static_cast<ThxControl*>(ImagePanel_Icon), static_cast<ThxControl*>(Label_Title)}) {
    c->SetLeft(x);
    if (c->Visible()) x += c->Width();
  }
  int width = Panel_Main->Width();
  // The header lies over ScrollBox, so it is narrowed by the scroll bar's width to leave the bar
  // uncovered.
  if (ScrollBox->VertScrollBar().IsScrollBarVisible()) width -= ScrollBox->Width() - ScrollBox->ClientWidth();
  Panel_ToolBarLive->SetAlign(alNone);
  Panel_ToolBarLive->SetBounds(0, offset, std::max(0, width), Panel_ToolBarLive->Height());
  Panel_ToolBarLive->BringToFront();
}

// Returns the position, counted from 1, of the presentation that holds the schedule's selection,
// or 0 if there is none.
int TFrame_ContiguousSelector::ScheduleItemNoOfSelection() const {
  ThxDataSourceSchedule* source = FScheduleSelector ? FScheduleSelector->DataSourceSchedule() : nullptr;
  if (!source || !source->Active() || !source->Data()) return 0;
  ThxSelectorRootNode* root = source->Data()->RootNode();
  const int index = FScheduleSelector->SelectedIndex();
  // SelectedIndex counts from 1 and the node index from 0. The loop then climbs from a slide to
  // its top-level node, so a slide of the third presentation gives 3.
  ThxSelectorNode* node = index >= 1 ? root->GetNodeAtIndex(index - 1) : nullptr;
  while (node && node->ParentNode() && node->ParentNode() != root) node = node->ParentNode();
  if (!node) return 0;
  for (int i = 0; i < root->ChildCount(); ++i)
    if (root->Children(i) == node) return i + 1;
  return 0;
}

// Depends on the slide numbers that UpdateList assigns, so it has to run after them. An item
// number of 0 matches no item, and the markers are cleared.
void TFrame_ContiguousSelector::UpdateNextItemMarkers() {
  const int itemNo = ScheduleItemNoOfSelection();
  for (TFrame_ContiguousSelectorItem* item : ItemFrames())
    SetImage(*item->ImagePanel_Next, item->SlideNo() == itemNo ? u"nextitem_on" : u"");
}

void TFrame_ContiguousSelector::UpdateSpacer() {
  if (!Panel_Spacer || !ScrollBox) return;
  TFrame_ContiguousSelectorItem* last = GetLastItem();
  const int top = last ? last->Top() + last->Height() : 0;
  // Leaves just enough room for the last item to be scrolled up to the top edge: a view of 600 and
  // a last item of 200 give 400. An item taller than the view gives 0, and with no items the
  // spacer fills the view.
  const int height = std::max(0, ScrollBox->ClientHeight() - (last ? last->Height() : 0));
  // This also runs from AlignControls, so leaving unchanged bounds alone spares another layout
  // pass.
  if (Panel_Spacer->Top() == top && Panel_Spacer->Height() == height && Panel_Spacer->Width() == ScrollBox->ClientWidth())
    return;
  Panel_Spacer->SetBounds(0, top, ScrollBox->ClientWidth(), height);
}

// ---- Selection ---------------------------------------------------------------------

void TFrame_ContiguousSelector::ClearSelection(ThxSlideSelectorSchedule* Current) {
  // The lock makes DoSelChange ignore the changes made here. Passing null for Current clears the
  // lists of all items; index 0 means no selection.
  LockSelection();
  for (TFrame_ContiguousSelectorItem* item : ItemFrames())
    if (item->SlideSelectorSchedule != Current && item->SlideSelectorSchedule->SelectedIndex() != 0)
      item->SlideSelectorSchedule->SetSelectedIndex(0);
  UnLockSelection();
}

int TFrame_ContiguousSelector::SelectedCount() const {
  int count = 0;
  for (TFrame_ContiguousSelectorItem* item : ItemFrames()) count += item->SlideSelectorSchedule->SelectedCount();
  return count;
}

// Climbs from the application's focus widget, so focus on a control deep inside an item counts
// too. Without a focus widget the answer is false.
bool TFrame_ContiguousSelector::Focused() const {
  QWidget* focus = QApplication::focusWidget();
  for (QWidget* w = focus; w; w = w->parentWidget())
    if (w == Widget()) return true;
  return false;
}

void TFrame_ContiguousSelector::SetFocus() {
  // Checked against the live items before use. If the current list is not among them, the first
  // list from the top with a selection is tried; if there is none, the focus stays where it is.
  if (ItemOfList(FCurrSlideSelector)) {
    if (FCurrSlideSelector->CanFocus()) FCurrSlideSelector->SetFocus();
    return;
  }
  for (TFrame_ContiguousSelectorItem* item : ItemFrames())
    if (item->SlideSelectorSchedule->SelectedCount() > 0) {
      if (item->SlideSelectorSchedule->CanFocus()) item->SlideSelectorSchedule->SetFocus();
      return;
    }
}

void TFrame_ContiguousSelector::SetNextIndicator(ThxNextIndicator Value) {
  // An equal value returns early even if FNextSlideSelector has changed, so a caller that moves
  // the indicator to another list has to reset FNextIndicator first. FNextSlideSelector must be
  // set before the call.
  if (Value == FNextIndicator) return;
  LockPaint();
  FNextIndicator = Value;
  if (Value == niNone) FNextSlideSelector = nullptr;
  for (TFrame_ContiguousSelectorItem* item : ItemFrames())
    item->SlideSelectorSchedule->SetNextIndicator(item->SlideSelectorSchedule == FNextSlideSelector ? Value
                                                                                                   : niNone);
  UnLockPaint();
}

void TFrame_ContiguousSelector::SetScheduleSelector(ThxScheduleSelector* Value) {
  if (Value == FScheduleSelector) return;
  if (FScheduleSelector) FScheduleSelector->RemoveFreeNotification(this);
  FScheduleSelector = Value;
  if (FScheduleSelector) FScheduleSelector->FreeNotification(this);
  // Changing to another selector keeps the present items until the next UpdateList; setting null
  // removes them at once.
  if (!Value && !FDestroying) ClearItems();
}

void TFrame_ContiguousSelector::SetShowText(bool Value) {
  if (Value == FShowText) return;
  FShowText = Value;
  ApplyZoom(FUserZoom, FShowText);
}

void TFrame_ContiguousSelector::SetUserZoom(int32_t Value) {
  if (Value == FUserZoom) return;
  FUserZoom = Value;
  ApplyZoom(FUserZoom, FShowText);
}

std::u16string TFrame_ContiguousSelector::ViewSizerIcon() const { return FViewSizerIcon; }

void TFrame_ContiguousSelector::ApplyZoom(int Zoom, bool ShowText) {
  // Zoom up to 33 shows the small icon, 34 to 66 the medium one and 67 or more the large one. The
  // sizer button's click reads this name back to choose the next step.
  FViewSizerIcon = Zoom <= 33 ? u"view_small" : Zoom > 66 ? u"view_large" : u"view_medium";
  ToolButton_LiveSelectorViewSizer->Icon().SetImageName(FViewSizerIcon);
  ToolButton_LiveSelectorViewSizer->Invalidate();
  LockPaint();
  ScrollBox->DisableAlign();
  for (TFrame_ContiguousSelectorItem* item : ItemFrames())
    if (item->SlideSelectorSchedule->Visible()) {
      item->SlideSelectorSchedule->SetUserZoom(Zoom);
      item->SlideSelectorSchedule->SetShowText(ShowText);
      item->SlideSelectorSchedule->Invalidate();
    }
  ScrollBox->EnableAlign();
  // Done before the unlock, so the new heights are in place when painting resumes.
  SettleItemHeights();
  UnLockPaint();
}

void TFrame_ContiguousSelector::DoSelChange(ThxComponent* Sender) {
  auto* list = dynamic_cast<ThxSlideSelectorSchedule*>(Sender);
  // Accepts changes from the list that has the focus. Changes made by code under the selection
  // lock stop here, which prevents a loop.
  if (IsSelectionLocked() || !list || !list->Focused()) return;
  FCurrSlideSelector = list;
  LockSelection();
  LockPaint();
  // Leaves the selection in a single list: choosing a slide in one item clears the others.
  ClearSelection(list);
  ScrollSlideIntoView(list, -1, false);
  SetNextIndicator(niNone);
  FSoftAdvance = 0;
  UnLockPaint();
  UnLockSelection();
  // Called after both locks are released, because SelectLiveIndex would return without effect if
  // the handler reached it under the selection lock.
  if (OnSelChange) OnSelChange(list);
}

// ---- The live path ------------------------------------------------------------------

bool TFrame_ContiguousSelector::GetScheduleInfo(std::u16string& Title, std::u16string& Content, int& TextStyle,
                                                int64_t SlideRowID, int64_t PresRowID) {
  if (!FScheduleSelector) return false;
  return FScheduleSelector->GetScheduleInfo(PresRowID, SlideRowID, Title, Content, TextStyle);
}

void TFrame_ContiguousSelector::SelectLiveIndex(const std::u16string& Hash, int SlideNo, bool ForceSelection,
                                                int64_t PresRowID) {
  // A selection of two or more slides across the lists is left as it is, so that following the
  // live slide does not break it up.
  if (IsSelectionLocked() || SelectedCount() >= 2) return;
  LockSelection();
  SetNextIndicator(niNone);
  TFrame_ContiguousSelectorItem* found = nullptr;
  for (TFrame_ContiguousSelectorItem* item : ItemFrames())
    if (item->PresRowID() == PresRowID && item->Hash() == Hash) {
      found = item;
      break;
    }
  if (!found) {
    ClearSelection(nullptr);
    UnLockSelection();
    return;
  }
  ThxSlideSelectorSchedule* list = found->SlideSelectorSchedule;
  if (list != FCurrSlideSelector) {
    // Read before FCurrSlideSelector is replaced. The focus follows to the new list if the old one
    // had it; otherwise the keyboard stays where it is.
    const bool hadFocus = FCurrSlideSelector && FCurrSlideSelector->Focused();
    FCurrSlideSelector = list;
    ClearSelection(list);
    if (hadFocus && list->CanFocus()) list->SetFocus();
  }
  list->SetSelectedIndex(SlideNo);
  list->Invalidate();
  // Has to follow SetSelectedIndex, since -1 tells the scroll to use the list's selected slide.
  if (ForceSelection) ScrollSlideIntoView(list, -1, false);
  UnLockSelection();
}

bool TFrame_ContiguousSelector::GetCurrentPresIDAndSlideNum(std::u16string& Hash, int64_t& PresID,
                                                            int& SlideNum) const {
  // On false the output arguments are left untouched.
  if (!FCurrSlideSelector) return false;
  Hash = FCurrSlideSelector->Hash();
  PresID = FCurrSlideSelector->PresRowID();
  SlideNum = FCurrSlideSelector->SelectedIndex();
  return true;
}

void TFrame_ContiguousSelector::SelectNextPresentation(ThxPresentation* Presentation, int SelectedIndexOverride,
                                                       bool WantIndicator) {
  // During a drag the lists neither scroll nor change their indicator, so the drop target does not
  // move away. The markers and title are still refreshed below.
  const bool dragging = FDragObject || ThxBaseSelector::DragSource();
  if (!dragging && !IsSelectionLocked() && Presentation) {
    const bool want = WantIndicator && Focused();
    if (!want) SetNextIndicator(niNone);
    LockSelection();
    const std::u16string hash = ThxPresentationsLoader::PresentationToHash(Presentation);
    for (TFrame_ContiguousSelectorItem* item : ItemFrames()) {
      if (item->PresRowID() != Presentation->dbid() || item->Hash() != hash) continue;
      LockPaint();
      ThxSlideSelectorSchedule* list = item->SlideSelectorSchedule;
      ScrollSlideIntoView(list, SelectedIndexOverride, !Focused());
      if (want) {
        FNextSlideSelector = list;
        // The first-slide test comes first, so in a list of one slide an override of 1 gives
        // niFirst, not niLast.
        const ThxNextIndicator value = SelectedIndexOverride == 1 ? niFirst
                                       : SelectedIndexOverride == list->Count() ? niLast
                                                                                : niNone;
        // Without this reset, niFirst moving from one list to another would look like no change,
        // and SetNextIndicator would return early.
        FNextIndicator = niNone;
        SetNextIndicator(value);
        if (value == niNone) FNextSlideSelector = list;
      }
      UnLockPaint();
      break;
    }
    UnLockSelection();
  }
  UpdateNextItemMarkers();
  UpdateTitle();
}

void TFrame_ContiguousSelector::ResetToCurrent() {
  FSoftAdvance = 0;
  SetNextIndicator(niNone);
  if (FCurrSlideSelector && FScheduleSelector)
    FScheduleSelector->UpdateSelected(FCurrSlideSelector->PresRowID(), FCurrSlideSelector);
}

ThxPresentationTypes TFrame_ContiguousSelector::GetSelectedTypes(ThxSlideSelectorSchedule* SlideSelector,
                                                                 bool& CanDropNode, bool& NeedKeyValidation,
                                                                 int64_t DstPresRowID) {
  // Both outputs are set first, so they are defined on the early return too.
  CanDropNode = false;
  NeedKeyValidation = false;
  if (!FScheduleSelector || !SlideSelector) return ThxPresentationTypes();
  std::vector<int64_t> rows;
  LockSelection();
  if (std::unique_ptr<ThxInt64List> list = SlideSelector->BuildSelectionOrderedList())
    for (int i = 0; i < list->Count(); ++i) rows.push_back(list->Items(i));
  UnLockSelection();
  return FScheduleSelector->GetSelectedTypes(rows, DstPresRowID, CanDropNode, NeedKeyValidation);
}

// Gives a slide's place in ScrollBox coordinates, grown by the scroll margin and, at the top, by
// the item's header height, so that a slide scrolled to the top edge is not hidden under the
// floating header.
TRect TFrame_ContiguousSelector::GetSlideRect(ThxSlideSelectorSchedule* SlideSelector, int Index) const {
  TFrame_ContiguousSelectorItem* item = ItemOfList(SlideSelector);
  if (!item) return TRect();
  const TPoint origin = SlideSelector->ClientToParent(TPoint(0, 0), ScrollBox);
  const TRect slide = SlideSelector->GetItemRect(Index);
  const TRect first = SlideSelector->GetItemRect(1);
  // Distance from the item's top to its first slide. With the item at 100 and the first slide at
  // 130 it is 30; for a slide at 330 and a margin of 5 the rectangle then starts at 295.
  const int header = origin.Y + first.Top - item->Top();
  const int margin = ScrollBox->VertScrollBar().Margin();
  return TRect(origin.X + slide.Left - margin, origin.Y + slide.Top - header - margin,
               origin.X + slide.Right + margin, origin.Y + slide.Bottom + margin);
}

void TFrame_ContiguousSelector::ScrollSlideIntoView(ThxSlideSelectorSchedule* SlideSelector, int Index,
                                                    bool WholeItem) {
  TFrame_ContiguousSelectorItem* item = ItemOfList(SlideSelector);
  if (!item) return;
  LockPaint();
  // Index -1 stands for the selected slide and turns WholeItem off.
  if (Index == -1) {
    Index = SlideSelector->SelectedIndex();
    WholeItem = false;
  }
  if (WholeItem && SlideSelector->Count() > 0) {
    const TRect first = GetSlideRect(SlideSelector, 1);
    const TRect last = GetSlideRect(SlideSelector, SlideSelector->Count());
    // The item lies wholly outside the visible area.
    if (first.Top >= ScrollBox->ClientHeight() || last.Bottom <= 0) ScrollBox->ScrollInView(item);
  }
  // Index 0, which means nothing is selected, and an index past the last slide do not scroll. This
  // comes after the whole-item step, so the slide has the last word on the position.
  if (Index >= 1 && Index <= SlideSelector->Count())
    ScrollBox->ScrollIntoView(GetSlideRect(SlideSelector, Index), false);
  UnLockPaint();
  // Follows the unlock so that it takes effect at once, unless a caller still holds a lock; then
  // it is put off until that one ends.
  UpdateTitle();
}

// ---- Edits handed to the schedule list ---------------------------------------------

void TFrame_ContiguousSelector::AddMediaFromSelector(IhxScheduleMediaSource& Selector, int64_t SlideRowID,
                                                     int64_t PresRowID) {
  // The row IDs change places on the way: this method takes the slide first, the schedule list the
  // presentation. The three methods that follow do the same, and without a schedule they do
  // nothing.
  if (FScheduleSelector)
    FScheduleSelector->AddMediaFromSelector(Selector, FDropKind, PresRowID, SlideRowID, -1);
}

void TFrame_ContiguousSelector::AddSongsFromSelector(IhxScheduleSongSource& Selector, int64_t SlideRowID,
                                                     int64_t PresRowID) {
  if (FScheduleSelector)
    FScheduleSelector->AddSongsFromSelector(Selector, FDropKind, PresRowID, SlideRowID, -1);
}

void TFrame_ContiguousSelector::AddScripturesFromSelector(IhxScheduleScriptureSource& Selector, int64_t SlideRowID,
                                                          int64_t PresRowID) {
  if (FScheduleSelector)
    FScheduleSelector->AddScripturesFromSelector(Selector, FDropKind, PresRowID, SlideRowID, -1);
}

void TFrame_ContiguousSelector::AddPresentationFromSelector(IhxSchedulePresentationSource& Selector,
                                                            int64_t SlideRowID, int64_t PresRowID) {
  if (FScheduleSelector)
    FScheduleSelector->AddPresentationFromSelector(Selector, FDropKind, PresRowID, SlideRowID, -1);
}

void TFrame_ContiguousSelector::MoveSelectedItems(const std::vector<int64_t>& RowIDs, int64_t SlideRowID,
                                                  int64_t PresRowID) {
  if (!FScheduleSelector || RowIDs.empty()) return;
  ThxScheduleSelector& list = *FScheduleSelector;
  list.BeginUpdate();
  try {
    list.MoveSelectedItems(RowIDs, FDropKind, PresRowID, SlideRowID, -1);
  } catch (...) {
    // Both ways out call ResetWantSelChange and then EndUpdate, so an exception reaches the caller
    // with the update closed.
    list.ResetWantSelChange();
    list.EndUpdate();
    throw;
  }
  list.ResetWantSelChange();
  list.EndUpdate();
}

void TFrame_ContiguousSelector::MoveSelectedItems(ThxSlideSelectorSchedule* SlideSelector, int64_t SlideRowID,
                                                  int64_t PresRowID) {
  if (!SlideSelector) return;
  // The row IDs are copied out before the move, so the move does not depend on the list's
  // selection while the schedule changes. An empty result ends in the overload above.
  std::vector<int64_t> rows;
  if (std::unique_ptr<ThxInt64List> list = SlideSelector->BuildSelectionOrderedList())
    for (int i = 0; i < list->Count(); ++i) rows.push_back(list->Items(i));
  MoveSelectedItems(rows, SlideRowID, PresRowID);
}

// Turns a header into its item. An item's own header is found by its parents. The floating header
// stands for the item it mirrors now, except while it is being dragged: then the row noted in
// FDragTopRowID decides, and the result is null if that row is gone.
TFrame_ContiguousSelectorItem* TFrame_ContiguousSelector::ItemOfHeader(ThxControl* HeaderPanel) const {
  if (HeaderPanel != Panel_ToolBarLive) return ItemOfPanel(HeaderPanel);
  if (HeaderPanel != FDragObject || FDragTopRowID == 0) return FTopFrame;
  const int index = IndexOfPresRowID(FDragTopRowID);
  return index >= 0 ? Items(index) : nullptr;
}

// Dragging a header moves the presentation's own row, whichever slides are selected in its list.
void TFrame_ContiguousSelector::MoveSelectedItems(ThxControl* HeaderPanel, int64_t SlideRowID, int64_t PresRowID) {
  TFrame_ContiguousSelectorItem* item = ItemOfHeader(HeaderPanel);
  if (!item) return;
  MoveSelectedItems(std::vector<int64_t>{item->PresRowID()}, SlideRowID, PresRowID);
}

// ---- The view sizer -----------------------------------------------------------------

void TFrame_ContiguousSelector::ToolButton_LiveSelectorViewSizerClick() {
  // Steps down and wraps round: large goes to 50, which ApplyZoom shows as medium, medium to 0,
  // which is small, and small to 100, which is large.
  const int zoom = FViewSizerIcon == u"view_large" ? 50 : FViewSizerIcon == u"view_medium" ? 0 : 100;
  FUserZoom = zoom;
  ApplyZoom(FUserZoom, FShowText);
}

ThxComponent* TFrame_ContiguousSelector::ItemOwner() { return ScrollBox; }
// ItemOfPanel accepts an item when its parent is this same box; one parented elsewhere would not
// be found by its header.
ThxWinControl* TFrame_ContiguousSelector::ItemScrollBox() { return ScrollBox; }
// Null while no schedule selector is attached.
ThxScheduleItemCache* TFrame_ContiguousSelector::ScheduleList() { return FScheduleSelector; }

}  // namespace zv
