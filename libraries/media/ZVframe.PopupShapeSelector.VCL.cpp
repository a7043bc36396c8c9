/*
 * Builds the shape popup and keeps three views of one shape library in step: the category list,
 * the category stack and the search grid. The stack and the grid fill the same area, so one is
 * shown while the other is hidden. Typing starts a search, but the grid replaces the stack only
 * once it reports its data; an empty box brings the stack back at once. A pick in either view ends
 * in the same handler, which fetches the shape's XML, hands it out and closes the popup.
 */
#include "ZVframe.PopupShapeSelector.VCL.h"

#include "HX.Canvas.h"
#include "HX.Colors.h"
#include "HX.Shape.List.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"
#include "HX.ThemeColors.h"
#include "HX.ThemeColors.VCL.h"
#include "HX.Bitmap.VCL.h"
#include "HXctrl.BaseSelector.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.Edit.VCL.h"
#include "HXctrl.ImagePanel.VCL.h"
#include "HXctrl.ListBox.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.PopupContainer.VCL.h"
#include "ZV.LibraryListCommon.h"
#include "ZV.FileMgr.h"
#include "ZVctrl.ShapeSelector.VCL.h"
#include "ZVframe.ShapeSelector.VCL.h"

namespace zv {

namespace {

constexpr int32_t kSearchAllFields = 255;

// The member pointer names the colour field to read; Fallback is used while there is no active
// colour item.
TColor ThemeColor(TAlphaColor ThxThemeColorItem::*Member, TColor Fallback) {
  ThxThemeColorItem* item = ThemeColors().ActiveColorItem();
  return item ? AlphaColorToColorOrNone(item->*Member) : Fallback;
}

}  // namespace

TFrame_PopupShapeSelector::TFrame_PopupShapeSelector(ThxComponent* AOwner) : TFrame_BasePopup(AOwner) {
  Build(FileMgr().ShapesListFile(), "");
}

TFrame_PopupShapeSelector::TFrame_PopupShapeSelector(ThxComponent* AOwner, const std::string& ShapeListFile,
                                                     const std::string& DBFileName)
    : TFrame_BasePopup(AOwner) {
  Build(ShapeListFile, DBFileName);
}

// The selectors are owned by this frame as components, so they are destroyed in the base
// destructor, after the members. Both are detached first so that neither is left pointing at the
// list that FShapeList frees.
TFrame_PopupShapeSelector::~TFrame_PopupShapeSelector() {
  FFrameShapeSelector->SetShapeList(nullptr);
  FShapeSelectorSearch->SetShapeList(nullptr);
  FShapeList.reset();
}

// Runs once per object, from either constructor. The controls are made before the library is
// loaded, because the callbacks of the shape views reach into the list box, the edit and each
// other.
void TFrame_PopupShapeSelector::Build(const std::string& ShapeListFile, const std::string& DBFileName) {
  SetName(u"Frame_PopupShapeSelector");
  FSavCatIndex = -1;
  FPanelMain = MakeFramePanel(this, this, u"Panel_Main", alClient);
  SetPopupPanel(FPanelMain);
  ThxPanel* top = MakeFramePanel(this, FPanelMain, u"Panel_Top", alTop);
  top->SetHeight(30);
  FButtonNewShape = new ThxSpeedButton(this);
  FButtonNewShape->SetName(u"Button_NewShape");
  FButtonNewShape->SetParent(top);
  FButtonNewShape->SetAlign(alLeft);
  FButtonNewShape->SetCaption(u"Create New Shape");
  FButtonNewShape->SetVisible(false);
  FButtonNewShape->OnClick = [this](ThxComponent*) { CloseUp(); };
  ThxPanel* search = MakeFramePanel(this, top, u"Panel_Search", alClient);
  auto* icon = new ThxImagePanel(this);
  icon->SetName(u"ImagePanel_Search");
  icon->SetParent(search);
  icon->SetAlign(alLeft);
  icon->SetWidth(24);
  icon->Background().SetImageCollectionName(u"svg_light");
  icon->Background().SetImageName(u"search_off");
  FPanelCancelSearch = MakeFramePanel(this, search, u"Panel_CancelSearch", alRight);
  FPanelCancelSearch->SetWidth(24);
  FButtonCancelSearch = new ThxSpeedButton(this);
  FButtonCancelSearch->SetName(u"Button_CancelSearch");
  FButtonCancelSearch->SetParent(FPanelCancelSearch);
  FButtonCancelSearch->SetAlign(alClient);
  FButtonCancelSearch->Icon().SetImageCollectionName(u"svg_light");
  FButtonCancelSearch->Icon().SetImageName(u"searchcancel_off");
  FButtonCancelSearch->SetVisible(false);
  FButtonCancelSearch->OnClick = [this](ThxComponent*) { CancelSearch(); };
  FEditSearch = new ThxEdit(this);
  FEditSearch->SetName(u"Edit_Search");
  FEditSearch->SetParent(search);
  FEditSearch->SetAlign(alClient);
  FEditSearch->SetTextHint(u"Search");
  FEditSearch->OnChange = [this](ThxEdit*) { SearchChange(); };

  ThxPanel* listPanel = MakeFramePanel(this, FPanelMain, u"Panel_ListBox", alLeft);
  listPanel->SetWidth(150);
  FListBoxCategories = new ThxListBox(this);
  FListBoxCategories->SetName(u"ListBox_Categories");
  FListBoxCategories->SetParent(listPanel);
  FListBoxCategories->SetAlign(alClient);
  FListBoxCategories->SetStyle(lbOwnerDrawFixed);
  FListBoxCategories->SetColor(ThemeColor(&ThxThemeColorItem::LibraryColor, FListBoxCategories->Color()));
  FListBoxCategories->OnClick = [this](TCustomListBox*) { CategoryClick(); };
  FListBoxCategories->OnDrawItem = [this](TCustomListBox* Control, int Index, const TRect& Rect,
                                          TOwnerDrawState State) {
    ThxCanvas* canvas = Control->Canvas();
    if (!canvas || Index < 0 || Index >= int(FListBoxCategories->Items().size())) return;
    // The highlight follows ItemIndex, not State, so no row is highlighted while a search has set
    // the index to -1.
    const bool selected = Index == FListBoxCategories->ItemIndex();
    TColor text = ThemeColor(&ThxThemeColorItem::LibraryText, 0x847163);
    std::unique_ptr<TVCLBitmap> gradient;
    // One pixel wide and as high as the row; StretchDraw widens it to the full row. A row without
    // height gets no bitmap and takes the plain fill.
    if (selected && Rect.Height() > 0) gradient = ThemeColors().CreateHighlightGradientBitmap(1, Rect.Height(), text);
    if (gradient) {
      canvas->StretchDraw(Rect, *gradient);
    } else {
      canvas->Brush.Style = bsSolid;
      canvas->Brush.Color = ThemeColor(&ThxThemeColorItem::LibraryColor, 0xE7DFDE);
      canvas->FillRect(Rect);
    }
    canvas->Font.Color = text;
    // A clear brush keeps the text output from painting a box over the gradient.
    canvas->Brush.Style = bsClear;
    const int dpi = PixelsPerInch();
    // The offsets are given for 96 dpi: at 192 dpi, 5 and 12 become 10 and 24. Top and bottom move
    // down together, so the text rectangle keeps the row's height.
    const int down = MulDivRound(5, dpi, 96), side = MulDivRound(12, dpi, 96);
    TRect name(Rect.Left + side, Rect.Top + down, Rect.Right - side, Rect.Bottom + down);
    canvas->DrawText(FListBoxCategories->Items()[size_t(Index)], name, DT_LEFT | DT_SINGLELINE);
  };

  FShapeSelectorSearch = new ThxShapeSelector(this);
  FShapeSelectorSearch->SetName(u"ShapeSelectorSearch");
  FShapeSelectorSearch->SetParent(FPanelMain);
  FShapeSelectorSearch->SetAlign(alClient);
  // Shares the client area with the stack below, so it starts hidden.
  FShapeSelectorSearch->SetVisible(false);
  FFrameShapeSelector = new TFrame_ShapeSelector(this);
  FFrameShapeSelector->SetParent(FPanelMain);
  FFrameShapeSelector->SetAlign(alClient);

  FShapeList = std::make_unique<ThxShapeList>(ShapeListFile, DBFileName);
  FShapeList->Init();
  // Names are added in library order, so a list box row is also the category index that the stack
  // takes and reports. Skipping or sorting entries here would break that match.
  std::vector<std::u16string> names;
  for (int i = 0; i < FShapeList->CategoryCount(); ++i) names.push_back(FShapeList->GetCategoryName(i));
  FListBoxCategories->SetItems(names);
  if (!names.empty()) FListBoxCategories->SetItemIndex(0);
  FFrameShapeSelector->SetShapeList(FShapeList.get());
  FFrameShapeSelector->OnShapeSelect = [this](ThxComponent* Sender) { ShapeSelectorSelChange(Sender); };
  FFrameShapeSelector->OnCategoryChange = [this](ThxComponent*) {
    FListBoxCategories->SetItemIndex(FFrameShapeSelector->SelectedCategory());
  };
  FShapeSelectorSearch->SetNoSelectionValid(true);
  FShapeSelectorSearch->HandleNeeded();
  FShapeSelectorSearch->SetCategoryRowID(0);
  FShapeSelectorSearch->SetShapeList(FShapeList.get());
  if (FShapeSelectorSearch->DataSource()) FShapeSelectorSearch->DataSource()->RequestRefresh(sroData, true);
  // Row 0 stands for no choice, see ShapeSelectorSelChange. It is selected before OnSelChange is
  // set, so this first selection does not reach the handler.
  FShapeSelectorSearch->SetSelectedIndex(0);
  FShapeSelectorSearch->OnSelChange = [this](ThxComponent* Sender) { ShapeSelectorSelChange(Sender); };
  FShapeSelectorSearch->OnDataChange = [this](ThxComponent*) { SearchDataChange(); };
}

ThxPopupContainer* TFrame_PopupShapeSelector::GetPopup() { return ThxPopupContainer::GetPopup(FPanelMain); }

// The button shows exactly while an event is set. The test reads the member because Event has
// already been moved from.
void TFrame_PopupShapeSelector::SetOnNewShape(ThxNotifyEvent Event) {
  FOnNewShape = std::move(Event);
  FButtonNewShape->SetVisible(bool(FOnNewShape));
}

void TFrame_PopupShapeSelector::SearchChange() {
  const std::u16string text = FEditSearch->Text();
  if (!text.empty()) {
    FButtonCancelSearch->SetVisible(true);
    // Only the first change of a search saves the category. With category 3 chosen, typing "a"
    // stores 3 and clears the selection; typing "ar" finds 3 stored and leaves it alone, where
    // saving again would overwrite it with -1.
    if (FSavCatIndex == -1) {
      FSavCatIndex = FListBoxCategories->ItemIndex();
      FListBoxCategories->SetItemIndex(-1);
    }
    FShapeSelectorSearch->SetSearchText(text, kSearchAllFields);
    return;
  }
  FButtonCancelSearch->SetVisible(false);
  // A category that is already selected wins over the saved one, which is how a click on a
  // category during a search keeps its choice. With nothing selected and nothing saved, row 0 is
  // taken.
  if (FListBoxCategories->ItemIndex() < 0) FListBoxCategories->SetItemIndex(FSavCatIndex == -1 ? 0 : FSavCatIndex);
  FSavCatIndex = -1;
  FFrameShapeSelector->SetVisible(true);
  FShapeSelectorSearch->SetVisible(false);
}

// Results can arrive after the box was emptied; they are dropped here, or the grid would cover the
// stack with no search active.
void TFrame_PopupShapeSelector::SearchDataChange() {
  if (FEditSearch->Text().empty()) return;
  FShapeSelectorSearch->SetVisible(true);
  FFrameShapeSelector->SetVisible(false);
}

// Clears only the text. The views and the category are restored by the empty branch of
// SearchChange, which the edit's OnChange runs.
void TFrame_PopupShapeSelector::CancelSearch() { FEditSearch->SetText(u""); }

void TFrame_PopupShapeSelector::CategoryClick() {
  // Read before CancelSearch, whose change handler may itself set the list's index; the clicked
  // row is then set again and passed to the stack.
  const int index = FListBoxCategories->ItemIndex();
  CancelSearch();
  FListBoxCategories->SetItemIndex(index);
  FFrameShapeSelector->SetSelectedCategory(index);
}

void TFrame_PopupShapeSelector::ShapeSelectorSelChange(ThxComponent* Sender) {
  auto* grid = dynamic_cast<ThxShapeSelector*>(Sender);
  // An index of 0 or below is no shape, so clearing the selection neither reports anything nor
  // closes the popup.
  if (!grid || grid->SelectedIndex() <= 0 || !grid->DataSource()) return;
  int type = -1;
  std::string xml;
  // The type is required by the call but not used. If no XML comes back, or no handler is set, the
  // popup stays open.
  if (!grid->GetHXShapeXMLFromRowID(type, xml, grid->DataSource()->GetRowID(grid->SelectedIndex()))) return;
  if (!OnShapeSelect) return;
  // The handler must not destroy this popup, because CloseUp still runs on it afterwards.
  OnShapeSelect(this, xml);
  CloseUp();
}

}  // namespace zv
