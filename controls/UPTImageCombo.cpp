/*
 * Wraps a Qt combo box in a control that can draw its own rows. Strings and object pointers live
 * in two parallel arrays, and changes to rows or selection are mirrored into the Qt widget under
 * FSyncing so that OnChange stays silent for them. The closed face and the rows of the open list
 * both reach PaintItem, which lends its canvas to DrawItem. The image combo keeps an item object
 * behind each row it adds and frees it in DoDeleteItem when the row goes.
 */
#include "UPTImageCombo.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QTimer>
#include <algorithm>

#include "HX.ScopedValue.h"
#include "HX.ThemeColors.VCL.h"
#include "HXctrl.Controls.VCL.h"
#include "HXform.Base.VCL.h"
#include "UPTUnicode.h"

namespace zv {

// The rows of the open list, drawn by the control.
class ZvImageComboDelegate : public QStyledItemDelegate {
 public:
  ZvImageComboDelegate(TCustomComboBox* Control, QObject* Parent)
      : QStyledItemDelegate(Parent), FControl(Control) {}
  // From here on the delegate uses Qt's own painting and row sizes, since the control can no
  // longer be asked.
  void Detach() { FControl = nullptr; }
  void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    if (!FControl || !FControl->OwnerDraw()) return QStyledItemDelegate::paint(Painter, Option, Index);
    ThxCanvas canvas(*Painter);
    TOwnerDrawState state = 0;
    if (Option.state & QStyle::State_Selected) state |= odSelected;
    if (Option.state & QStyle::State_HasFocus) state |= odFocused;
    FControl->PaintItem(canvas, Index.row(), FromQRect(Option.rect), state);
  }
  QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    QSize size = QStyledItemDelegate::sizeHint(Option, Index);
    // Only the height is the control's; the width stays what Qt measured from the row's string.
    if (FControl) size.setHeight(FControl->ItemHeight());
    return size;
  }

 private:
  TCustomComboBox* FControl;
};

// The Windows combo box: the face drawn by the style with the control's
// own item in it; the list's rows by the delegate; the selection end told
// once the list has closed.
class ZvImageComboWidget : public QComboBox {
 public:
  ZvImageComboWidget(TCustomComboBox* Control, QWidget* Parent) : QComboBox(Parent), FControl(Control) {
    FDelegate = new ZvImageComboDelegate(Control, this);
    setItemDelegate(FDelegate);
    // Qt sends activated when the user picks a row, even the one already current, so picking the
    // same row again still counts as an accepted selection.
    QObject::connect(this, &QComboBox::activated, this, [this](int Row) {
      FPicked = true;
      if (FControl) FControl->SelEndOk();
      (void)Row;
    });
    // Unlike activated, this signal also follows changes made in code, which is why FSyncing is
    // tested.
    QObject::connect(this, &QComboBox::currentIndexChanged, this, [this](int) {
      if (FControl && !FSyncing && FControl->OnChange) FControl->OnChange(FControl);
    });
  }
  // Clears both back pointers, the widget's and the delegate's, as Qt can still call either one
  // while the control is being destroyed.
  void Detach() {
    FControl = nullptr;
    FDelegate->Detach();
  }
  bool FSyncing = false;

  void showPopup() override {
    // Forgets the pick of the previous opening, which would otherwise hide a cancel of this one.
    FPicked = false;
    FOpen = true;
    QComboBox::showPopup();
  }
  void hidePopup() override {
    QComboBox::hidePopup();
    // Qt may call hidePopup with the list already closed; FOpen limits the outcome to one per
    // opening.
    if (!FOpen) return;
    FOpen = false;
    // Qt hides the list before it reports the row picked: the cancel waits a turn.
    QTimer::singleShot(0, this, [this] {
      // By now activated has set FPicked if a row was chosen. The timer is bound to the widget and
      // dies with it, and FControl is tested because a Detach may have come in between.
      if (!FPicked && FControl) FControl->SelEndCancel();
    });
  }

 protected:
  void paintEvent(QPaintEvent* Event) override {
    if (!FControl || !FControl->OwnerDraw()) return QComboBox::paintEvent(Event);
    QPainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // The style draws only the frame and arrow; the item itself is left to PaintItem, so the
    // option carries no text or icon.
    option.currentText.clear();
    option.currentIcon = QIcon();
    style()->drawComplexControl(QStyle::CC_ComboBox, &option, &painter, this);
    const QRect edit =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    ThxCanvas canvas(painter);
    TOwnerDrawState state = odComboBoxEdit;
    // With nothing selected the index is -1 and the focused face stays in its normal colours.
    if (hasFocus() && currentIndex() >= 0) state |= odSelected | odFocused;
    FControl->PaintItem(canvas, currentIndex(), FromQRect(edit), state);
  }

 private:
  TCustomComboBox* FControl;
  ZvImageComboDelegate* FDelegate;
  bool FPicked = false;
  bool FOpen = false;
};

// ---------------------------------------------------------------------------
// TCustomComboBox

TCustomComboBox::TCustomComboBox(ThxComponent* AOwner) : ThxWinControl(AOwner) {
  FCombo = new ZvImageComboWidget(this, Widget());
  // Focus given to the outer widget goes on to the combo box inside it, which handles the keys.
  Widget()->setFocusProxy(FCombo);
  SetTabStop(true);
  SetColor(SystemColor(COLOR_WINDOW));
  SetBounds(0, 0, 145, 22);
  FCombo->setGeometry(0, 0, 145, 22);
}

TCustomComboBox::~TCustomComboBox() {
  Destroying();
  // The Qt widget belongs to Widget() and outlives this destructor's body, so it must let go of
  // the control here.
  FCombo->Detach();
}

QComboBox* TCustomComboBox::ComboWidget() const { return FCombo; }

void TCustomComboBox::SyncRows() {
  FCombo->FSyncing = true;
  const int current = FCombo->currentIndex();
  FCombo->clear();
  for (const std::u16string& s : FStrings) FCombo->addItem(QString::fromStdU16String(s));
  // Clearing drops the selection and Qt selects the first row added, so the old index is set
  // again: 4 with only 3 rows left becomes 2, and -1 stays -1.
  FCombo->setCurrentIndex(std::min(current, Count() - 1));
  FCombo->FSyncing = false;
}

int TCustomComboBox::AddObject(const std::u16string& S, void* AObject) {
  FStrings.push_back(S);
  FObjects.push_back(AObject);
  FCombo->FSyncing = true;
  FCombo->addItem(QString::fromStdU16String(S));
  // Qt makes the first row of an empty combo box current; this undoes it, so filling the list
  // selects nothing.
  if (FStrings.size() == 1) FCombo->setCurrentIndex(-1);
  FCombo->FSyncing = false;
  return Count() - 1;
}

void TCustomComboBox::Delete(int Index) {
  if (Index < 0 || Index >= Count()) return;
  void* data = FObjects[static_cast<size_t>(Index)];
  // The slot is emptied before the object is handed over, so a handler that looks the row up finds
  // null and not an object about to be freed. The row itself is still there during the call, and
  // Index is still valid.
  FObjects[static_cast<size_t>(Index)] = nullptr;
  if (data) DeleteItemData(data);
  FStrings.erase(FStrings.begin() + Index);
  FObjects.erase(FObjects.begin() + Index);
  FCombo->FSyncing = true;
  // Qt may move its current index when a row goes; that change is not reported through OnChange.
  FCombo->removeItem(Index);
  FCombo->FSyncing = false;
}

void TCustomComboBox::Clear() {
  FCombo->FSyncing = true;
  // Dropping the selection first keeps it from wandering from row to row as the rows are deleted
  // from the end.
  FCombo->setCurrentIndex(-1);
  FCombo->FSyncing = false;
  while (Count() > 0) Delete(Count() - 1);
}

int TCustomComboBox::ItemIndex() const { return FCombo->currentIndex(); }

void TCustomComboBox::SetItemIndex(int Value) {
  // With 3 rows, 2 is accepted, while 3 and -5 both mean no selection.
  if (Value < -1 || Value >= Count()) Value = -1;
  FCombo->FSyncing = true;
  FCombo->setCurrentIndex(Value);
  FCombo->FSyncing = false;
}

void TCustomComboBox::SetItemHeight(int Value) {
  if (Value <= 0 || Value == FItemHeight) return;
  FItemHeight = Value;
  // The list measures its rows again.
  SyncRows();
  FCombo->update();
}

void TCustomComboBox::SetDropDownCount(int Value) {
  FDropDownCount = Value;
  // The control keeps the value as given; Qt gets at least 1.
  FCombo->setMaxVisibleItems(std::max(Value, 1));
}

void TCustomComboBox::SetOwnerDraw(bool Value) {
  FOwnerDraw = Value;
  FCombo->update();
}

void TCustomComboBox::ShowList() { FCombo->showPopup(); }
void TCustomComboBox::HideList() { FCombo->hidePopup(); }
bool TCustomComboBox::ListShowing() const { return FCombo->view() && FCombo->view()->isVisible(); }

void TCustomComboBox::PaintItem(ThxCanvas& Canvas, int Index, const TRect& Rect, TOwnerDrawState State) {
  // DrawItem and its handlers have no canvas parameter: they reach this one through FCanvas, for
  // the length of the call.
  const TScopedValue<ThxCanvas*> painting(FCanvas, &Canvas);
  // Paired with RestoreDC(-1), which returns to the latest saved state, so a handler's font and
  // brush do not carry over into the next row.
  Canvas.SaveDC();
  Canvas.Font = Font();
  Canvas.Brush.Style = bsSolid;
  Canvas.Brush.Color = Color();
  // The highlight colours are set before DrawItem, so an OnDrawItem handler starts with them.
  // Index -1 keeps the normal colour and is only filled.
  if ((State & odSelected) && Index >= 0) {
    Canvas.Brush.Color = SystemColor(COLOR_HIGHLIGHT);
    Canvas.Font.Color = SystemColor(COLOR_HIGHLIGHTTEXT);
  }
  if (Index < 0 || Count() == 0)
    Canvas.FillRect(Rect);
  else
    DrawItem(Index, Rect, State);
  Canvas.RestoreDC(-1);
}

void TCustomComboBox::DrawItem(int Index, const TRect& Rect, TOwnerDrawState State) {
  if (OnDrawItem) OnDrawItem(this, Index, Rect, State);
}

// For size, font and enabled state the inherited handler goes first: the inner combo box then
// copies values that are already up to date.
void TCustomComboBox::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SIZE:
      ThxWinControl::WndProc(Message);
      FCombo->setGeometry(ToQRect(ClientInset()));
      return;
    case CM_FONTCHANGED:
    case CM_PARENTFONTCHANGED:
      ThxWinControl::WndProc(Message);
      FCombo->setFont(Font().ToQFont());
      return;
    case CM_ENABLEDCHANGED:
      ThxWinControl::WndProc(Message);
      FCombo->setEnabled(Enabled());
      return;
    default:
      ThxWinControl::WndProc(Message);
  }
}

// ---------------------------------------------------------------------------
// TPTCustomCombobox

void TPTCustomCombobox::DoDeleteItem(void* Data) {
  if (OnDeleteItemProc) OnDeleteItemProc(this, Data);
}

void TPTCustomCombobox::DoSelEndCancel() {
  if (OnSelEndCancelProc) OnSelEndCancelProc(this);
}

void TPTCustomCombobox::DoSelEndOk() {
  if (OnSelEndOkProc) OnSelEndOkProc(this);
}

// ---------------------------------------------------------------------------
// TPTImageComboItem

void TPTImageComboItem::Changed() {
  // Qt gathers update requests, so several setters called in a row cost one repaint.
  if (FOwner && FOwner->ComboWidget()) FOwner->ComboWidget()->update();
}

void TPTImageComboItem::SetIndent(int Value) {
  FIndent = Value;
  Changed();
}

void TPTImageComboItem::SetImageIndex(int Value) {
  FImageIndex = Value;
  Changed();
}

void TPTImageComboItem::SetOverlayIndex(int Value) {
  FOverlayIndex = Value;
  Changed();
}

void TPTImageComboItem::SetCaption(const std::u16string& Value) {
  FCaption = Value;
  Changed();
}

// ---------------------------------------------------------------------------
// TPTCustomImageCombo

TPTCustomImageCombo::TPTCustomImageCombo(ThxComponent* AOwner) : TPTCustomCombobox(AOwner) {
  SetOwnerDraw(true);
  FontChanged();
}

TPTCustomImageCombo::~TPTCustomImageCombo() {
  Destroying();
  // Every item goes with its row, while this class can still free it.
  Clear();
}

// The combo box owns the item: the returned pointer is good until its row is deleted or the list
// is cleared.
TPTImageComboItem* TPTCustomImageCombo::AddItem(const std::u16string& ACaption, int AImageIndex,
                                                int AIndent) {
  auto* item = new TPTImageComboItem(this);
  // The fields are written directly, as the setters would ask for a repaint before the row exists.
  // The row's string stays empty because DrawItem takes the text from the item.
  item->FCaption = ACaption;
  item->FImageIndex = AImageIndex;
  item->FIndent = AIndent;
  item->FIndex = AddObject(u"", item);
  return item;
}

TPTImageComboItem* TPTCustomImageCombo::GetImageComboItem(int AIndex) const {
  // The cast relies on rows made by AddItem; a different kind of object passed to AddObject would
  // be misread here and in DoDeleteItem.
  return static_cast<TPTImageComboItem*>(Objects(AIndex));
}

void TPTCustomImageCombo::SetImages(TImageList* Value) {
  FImageList = Value;
  ComboWidget()->update();
  if (!InState(csLoading)) FontChanged();
}

void TPTCustomImageCombo::FontChanged() {
  if (!FAutoSizeHeight) return;
  // The taller of text and images wins: a font 16 high asks for 18, and images 24 high raise that
  // to 24. Without automatic sizing the height set by hand stays.
  const int height = QFontMetrics(Font().ToQFont()).height() + 2;
  SetItemHeight(std::max(height, FImageList ? FImageList->Height() : 0));
}

void TPTCustomImageCombo::DoGetItemData(TPTImageComboItem* Item) {
  if (OnGetItemDataProc) OnGetItemDataProc(this, Item);
}

void TPTCustomImageCombo::DoDeleteItem(void* Data) {
  auto* item = static_cast<TPTImageComboItem*>(Data);
  // Both callbacks run while the item is alive. They must not free it, since it is deleted right
  // after them.
  if (OnDeleteImageComboItemProc) OnDeleteImageComboItemProc(this, item);
  TPTCustomCombobox::DoDeleteItem(Data);
  delete item;
}

void TPTCustomImageCombo::DrawItem(int Index, const TRect& Rect, TOwnerDrawState State) {
  // A handler replaces the drawing below completely, the item data request included.
  if (OnDrawItem) {
    OnDrawItem(this, Index, Rect, State);
    return;
  }
  TPTImageComboItem* item = GetImageComboItem(Index);
  ThxCanvas* canvas = Canvas();
  if (!item || !canvas) return;
  // Asked for just before use, so a handler can fill in the caption, images and indent of a row
  // when it is drawn.
  DoGetItemData(item);
  // The indent shows depth within the list; the closed face draws its item flush left.
  const int indent = (State & odComboBoxEdit) ? 0 : item->Indent();
  canvas->Brush.Style = bsSolid;
  canvas->Brush.Color = Color();
  // The row is filled in the normal colour even when selected. The highlight brush is set only
  // after the image, so it can affect nothing but the caption.
  canvas->FillRect(Rect);
  if (FImageList) {
    const TColor background = FImageList->BkColor();
    FImageList->SetBkColor(Color());
    // Puts the image list's colour back at the end of this block, also when Draw throws, as other
    // controls may use the same list.
    struct TRestoreBk {
      TImageList* List;
      TColor Value;
      ~TRestoreBk() { List->SetBkColor(Value); }
    } restoreBk{FImageList, background};
    // With FIndentPixels at 10, indent 2 and a row starting at 0, x is 22. A 16 pixel image in a
    // row from 0 to 24 gets y = 4, centred.
    const int x = FIndentPixels * indent + Rect.Left + 2;
    const int y = (Rect.Top + Rect.Bottom - FImageList->Height()) / 2;
    FImageList->Draw(*canvas, x, y, item->ImageIndex(), item->OverlayIndex() >= 0 ? item->OverlayIndex() : 0);
  }
  if (State & odSelected) canvas->Brush.Color = SystemColor(COLOR_HIGHLIGHT);
  if (item->Caption().empty()) return;
  // Continuing that example with an image 16 wide, the text rectangle starts at 16 + 4 + 20 + 1 =
  // 41, clear of the image's end at 38. Without an image list it starts at 25.
  const int left = (FImageList ? FImageList->Width() + 4 : 4) + FIndentPixels * indent + Rect.Left + 1;
  // The rectangle is as wide as the caption plus 3 pixels, not the row, and the text is clipped to
  // it.
  const TRect text(left, Rect.Top, left + WideCanvasTextWidth(*canvas, item->Caption()) + 3, Rect.Bottom);
  WideCanvasTextRect(*canvas, text, text.Left + 1, text.Top + 1, item->Caption(), ETO_CLIPPED);
}

void TPTCustomImageCombo::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case CM_FONTCHANGED:
    case CM_PARENTFONTCHANGED:
      TPTCustomCombobox::WndProc(Message);
      // A font message that arrives while FontChanged is running does not start it again.
      if (!FInWMSetFont) {
        const TScopedValue<bool> inSetFont(FInWMSetFont, true);
        FontChanged();
      }
      return;
    case WM_ERASEBKGND:
      // Reports the background as already erased; it is filled when the face is painted, so
      // erasing it first would only flicker.
      Message.Result = 1;
      return;
    default:
      TPTCustomCombobox::WndProc(Message);
  }
}

}  // namespace zv
