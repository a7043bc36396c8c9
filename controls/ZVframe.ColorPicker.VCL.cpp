/*
 * Builds a popup grid of colour cells and runs it, reporting hovers through OnPreview and choices
 * through OnSelect. Each cell is a button holding one coloured panel, and that panel's colour is
 * the cell's value. A click reports the colour, marks it and closes the popup with mrOk; the "More
 * Colors..." entry closes it with a result of its own, after which PopupColorPicker opens the
 * colour dialog. A one-second timer, shared by the cells and "None", brings the preview back to
 * the selected colour.
 */
#include "ZVframe.ColorPicker.VCL.h"

#include <QApplication>
#include <QColorDialog>
#include <QTimer>
#include <QWidget>

#include "HX.Persistent.h"
#include "HXctrl.HighlightButton.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.PopupContainer.VCL.h"
#include "HXform.Base.VCL.h"
#include "HXctrl.Spacer.VCL.h"

namespace zv {

namespace {

constexpr int CellSize = 24;
// Must differ from mrOk, which the cells and "None" close with, because PopupColorPicker opens the
// dialog on this value alone.
constexpr TModalResult MoreColorsResult = 4;
constexpr int DialogColorId = 999;

std::function<void(QColorDialog&)> g_dialogHook;

// Needs a cell made by AddCell, whose first child is the swatch. Button_None has no swatch, so
// CellTracking handles it before coming here.
TColor CellColor(ThxHighlightButton* Cell) { return Cell->Controls(0)->Color(); }

// Red sits in the lowest byte: 0x0066FF gives red 255, green 102, blue 0. Higher bits are dropped,
// so clNone has to be replaced before the call.
QColor ToQt(TColor C) { return QColor(C & 0xFF, (C >> 8) & 0xFF, (C >> 16) & 0xFF); }
TColor FromQt(const QColor& C) { return static_cast<TColor>(C.red() | (C.green() << 8) | (C.blue() << 16)); }

}  // namespace

void ThxColorList::AddColor(TColor Color) {
  FItems.insert(FItems.begin(), Color);
  // With a limit of 3, adding D to C, B, A leaves D, C, B. With a limit of 0 the new colour is cut
  // again at once. SetLimit keeps the limit from going negative, which the cast relies on.
  if (FItems.size() > static_cast<size_t>(FLimit)) FItems.resize(static_cast<size_t>(FLimit));
}

// The order is the grid order, eight to a row, and a position here is the Index given to AddCell.
// The first eight also serve as placeholders for the hidden theme and recent rows.
const std::vector<std::pair<const char16_t*, TColor>>& TFrame_ColorPicker::StandardColors() {
  static const std::vector<std::pair<const char16_t*, TColor>> colors = {
      {u"Black", 0x000000},      {u"Brown", 0x003399},        {u"Olive Green", 0x003333},   {u"Dark Green", 0x003300},
      {u"Dark Teal", 0x663300},  {u"Dark Blue", 0x800000},    {u"Indigo", 0x993333},        {u"Gray-80%", 0x333333},
      {u"Dark Red", 0x000080},   {u"Orange", 0x0066FF},       {u"Dark Yellow", 0x008080},   {u"Green", 0x008000},
      {u"Teal", 0x808000},       {u"Blue", 0xFF0000},         {u"Blue-Gray", 0x996666},     {u"Gray-50%", 0x808080},
      {u"Red", 0x0000FF},        {u"Light Orange", 0x0099FF}, {u"Lime", 0x00CC99},          {u"Sea Green", 0x669933},
      {u"Aqua", 0xCCCC33},       {u"Light Blue", 0xFF6633},   {u"Violet", 0x800080},        {u"Gray-40%", 0x969696},
      {u"Pink", 0xFF00FF},       {u"Gold", 0x00CCFF},         {u"Yellow", 0x00FFFF},        {u"Bright Green", 0x00FF00},
      {u"Turquoise", 0xFFFF00},  {u"Sky Blue", 0xFFCC00},     {u"Plum", 0x663399},          {u"Gray-25%", 0xC0C0C0},
      {u"Rose", 0xCC99FF},       {u"Tan", 0x99CCFF},          {u"Light Yellow", 0x99FFFF},  {u"Light Green", 0xCCFFCC},
      {u"Light Turquoise", 0xFFFFCC}, {u"Pale Blue", 0xFFCC99}, {u"Lavender", 0xFF99CC},    {u"White", 0xFFFFFF},
  };
  return colors;
}

TFrame_ColorPicker::TFrame_ColorPicker(ThxComponent* AOwner)
    : TFrame_BasePopup(AOwner), FResetTimer(std::make_unique<QTimer>()) {
  TFont font = Font();
  font.Name = u"Segoe UI Semibold";
  font.Height = -12;
  SetFont(font);
  SetBounds(0, 0, 8 * CellSize + 8, 300);
  Panel_Main = new ThxPanel(this);
  Panel_Main->SetParent(this);
  Panel_Main->SetBevelOuter(bvNone);
  Panel_Main->SetColor(0x80000000u | 5);  // clWindow
  Panel_Main->SetBounds(0, 0, Width(), 300);
  Panel_Main->SetAlign(alTop);
  auto* spacer = new ThxSpacer(this);
  spacer->SetParent(Panel_Main);
  spacer->SetStyle(ssMenuDivider);
  spacer->SetBounds(0, 0, Width(), 4);
  spacer->SetAlign(alTop);
  auto header = [this](ThxWinControl* Parent, const char16_t* Caption) {
    auto* label = new ThxLabel(this);
    label->SetParent(Parent);
    label->SetCaption(Caption);
    // Controls aligned to the top stack by their Top, so a large value puts each new one below
    // those already there. The rows and entries use 1000 for the same reason.
    label->SetTop(1000);
    label->SetAlign(alTop);
  };
  auto rows = [this](int Rows) {
    auto* p = new ThxPanel(this);
    p->SetParent(Panel_Main);
    p->SetBevelOuter(bvNone);
    p->SetParentColor(true);
    p->SetBounds(0, 1000, Width(), Rows * CellSize);
    p->SetAlign(alTop);
    return p;
  };
  header(Panel_Main, u"Standard Colors");
  Panel_Colors = rows(5);
  const auto& colors = StandardColors();
  for (size_t i = 0; i < colors.size(); ++i)
    FStandardCells.push_back(AddCell(Panel_Colors, static_cast<int>(i), colors[i].first, colors[i].second, 0));
  Button_MoreColors = AddEntry(u"More Colors...");
  // Only closes the popup; the dialog runs in PopupColorPicker once PopupFrame has returned.
  Button_MoreColors->OnClick = [this](ThxComponent*) { Close(MoreColorsResult); };
  Panel_ThemeColors = rows(1);
  Panel_RecentColors = rows(1);
  for (int i = 0; i < 8; ++i) {
    // Theme cells carry tags 1 to 8 as their event id; standard and recent cells carry 0.
    FThemeCells.push_back(AddCell(Panel_ThemeColors, i, colors[i].first, colors[i].second, i + 1));
    FRecentCells.push_back(AddCell(Panel_RecentColors, i, colors[i].first, colors[i].second, 0));
  }
  for (ThxHighlightButton* c : FThemeCells) c->SetEnabled(false);
  for (ThxHighlightButton* c : FRecentCells) c->SetEnabled(false);
  Panel_ThemeColors->SetVisible(false);
  Panel_RecentColors->SetVisible(false);
  Button_None = AddEntry(u"None");
  Button_None->OnClick = [this](ThxComponent*) { NoneClick(); };
  Button_None->OnTracking = [this](ThxCustomButtonBase*, const ThxThemeState& State) {
    CellTracking(Button_None, State.MouseOver);
  };
  Button_None->SetVisible(false);
  FResetTimer->setInterval(1000);
  QObject::connect(FResetTimer.get(), &QTimer::timeout, [this] { ResetTracking(); });
}

// A reset still waiting is carried out now, so the preview does not stay on a hovered colour.
// OnPreview may therefore be called from here, and whatever it refers to must outlive the picker.
TFrame_ColorPicker::~TFrame_ColorPicker() {
  Destroying();
  if (FResetTimer->isActive()) ResetTracking();
}

ThxHighlightButton* TFrame_ColorPicker::AddCell(ThxPanel* Row, int Index, const char16_t* Name, TColor Color,
                                                int Tag) {
  auto* cell = new ThxHighlightButton(this);
  cell->SetParent(Row);
  cell->SetName(u"");
  // Index 9 lands in column 1 of row 1, at (24, 24).
  cell->SetBounds((Index % 8) * CellSize, (Index / 8) * CellSize, CellSize, CellSize);
  cell->SetHighlightOnMouseOver(true);
  cell->SetCheckButton(true);
  cell->SetAllowAllUnSelected(true);
  cell->Tag = Tag;
  auto* swatch = new ThxPanel(this);
  swatch->SetParent(cell);
  swatch->SetName(Name);
  swatch->SetBevelOuter(bvNone);
  swatch->SetBorderStyleEx(sbsSingle);
  swatch->SetColor(Color);
  swatch->Margins().SetBounds(4, 4, 4, 4);
  swatch->SetAlignWithMargins(true);
  swatch->SetAlign(alClient);
  // The tag is stored twice because CellTracking reads the cell's and CellClick the swatch's; the
  // two must agree.
  swatch->Tag = Tag;
  // The swatch covers most of the cell: the press and the hover belong to
  // the cell under it.
  if (QWidget* w = swatch->Widget()) w->setAttribute(Qt::WA_TransparentForMouseEvents);
  cell->OnClick = [this, cell](ThxComponent*) { CellClick(cell); };
  cell->OnTracking = [this, cell](ThxCustomButtonBase*, const ThxThemeState& State) {
    CellTracking(cell, State.MouseOver);
  };
  return cell;
}

ThxHighlightButton* TFrame_ColorPicker::AddEntry(const char16_t* Caption) {
  auto* entry = new ThxHighlightButton(this);
  entry->SetParent(Panel_Main);
  entry->SetCaption(Caption);
  entry->SetAlignment(taLeftJustify);
  entry->SetHighlightOnMouseOver(true);
  entry->SetBounds(0, 1000, Width(), 24);
  entry->SetAlign(alTop);
  return entry;
}

void TFrame_ColorPicker::SetShowNone(bool Value) { Button_None->SetVisible(Value); }

// Marks at most one cell without reporting a selection. A colour that has no visible cell is still
// remembered, and previews return to it.
void TFrame_ColorPicker::SetSelectedColor(TColor Value) {
  FSelectedColor = Value;
  for (auto* group : {&FThemeCells, &FStandardCells, &FRecentCells})
    for (ThxHighlightButton* c : *group) c->SelectedNoChange(false);
  if (Value == clNone) return;
  for (auto* group : {&FThemeCells, &FStandardCells, &FRecentCells})
    for (ThxHighlightButton* c : *group)
      if (c->Parent()->Visible() && CellColor(c) == Value) {
        c->SelectedNoChange(true);
        return;
      }
}

ThxHighlightButton* TFrame_ColorPicker::SelectedCell() const {
  for (auto* group : {&FThemeCells, &FStandardCells, &FRecentCells})
    for (ThxHighlightButton* c : *group)
      if (c->Selected()) return c;
  return nullptr;
}

bool TFrame_ColorPicker::ResetTimerRunning() const { return FResetTimer->isActive(); }

void TFrame_ColorPicker::ResetTracking() {
  // The timer repeats by itself, so it is stopped here to give one reset for each time the pointer
  // leaves.
  FResetTimer->stop();
  if (OnPreview) OnPreview(this, -1, FSelectedColor);
}

// Leaving a cell only starts the countdown, and entering another stops it, so moving across the
// grid goes from colour to colour without falling back to the selected one in between.
void TFrame_ColorPicker::CellTracking(ThxHighlightButton* Cell, bool MouseOver) {
  if (!MouseOver) {
    FResetTimer->start();
    return;
  }
  FResetTimer->stop();
  if (!OnPreview) return;
  if (Cell == Button_None) OnPreview(this, 0, clNone);
  else OnPreview(this, static_cast<int>(Cell->Tag), CellColor(Cell));
}

void TFrame_ColorPicker::CellClick(ThxHighlightButton* Cell) {
  const TColor color = CellColor(Cell);
  // OnSelect runs before the selection changes, so a handler asking for SelectedColor still gets
  // the old one. The new colour is stored before closing, so a reset in the destructor previews
  // the new choice.
  if (OnSelect) OnSelect(this, static_cast<int>(Cell->Controls(0)->Tag), color);
  SetSelectedColor(color);
  Close(mrOk);
}

void TFrame_ColorPicker::NoneClick() {
  if (OnSelect) OnSelect(this, 0, clNone);
  SetSelectedColor(clNone);
  Close(mrOk);
}

void TFrame_ColorPicker::Close(TModalResult Result) {
  // Does nothing when the frame is not shown in a popup container.
  if (ThxPopupContainer* container = ThxPopupContainer::GetPopup(Panel_Main)) container->SetModalResult(Result);
}

void SetColorDialogHook(std::function<void(QColorDialog&)> Hook) { g_dialogHook = std::move(Hook); }

void PopupColorPicker(ThxWinControl* AOwner, ThxControl* Control, TColor SelectedColor, bool ShowNone,
                      ThxColorList* ThemeColors, ThxColorList* RecentColors, ThxColorPickerSelectEvent OnPreview,
                      ThxColorPickerSelectEvent OnSelect) {
  // Freed on every way out, a throw from the popup included.
  auto picker = std::make_unique<TFrame_ColorPicker>(AOwner);
  picker->SetShowNone(ShowNone);
  picker->SetSelectedColor(SelectedColor);
  picker->SetThemeColors(ThemeColors);
  picker->SetRecentColors(RecentColors);
  picker->OnSelect = OnSelect;
  picker->OnPreview = OnPreview;
  // The frame as high as what Panel_Main shows.
  int height = 0;
  // Hidden rows add nothing, so SetShowNone has to come first: "None" adds 24 to the spacer, the
  // header, the 120 of the five standard rows and the 24 of "More Colors...".
  for (int i = 0; i < picker->Panel_Main->ControlCount(); ++i)
    if (ThxControl* c = picker->Panel_Main->Controls(i); c->Visible()) height += c->Height();
  picker->Panel_Main->SetHeight(height);
  picker->SetHeight(height);
  // From here the panel follows the frame's size instead of keeping its own height.
  picker->Panel_Main->SetAlign(alClient);
  const TModalResult result = PopupFrame(AOwner, picker.get(), Control, false, true, pcaNormal);
  if (result == MoreColorsResult) {
    // The dialog starts at black when no colour is selected.
    QColorDialog dialog(ToQt(picker->SelectedColor() == clNone ? 0 : picker->SelectedColor()),
                        AOwner ? AOwner->Widget() : nullptr);
    // Our style paints it, which it cannot do for the platform's own dialog.
    dialog.setOption(QColorDialog::DontUseNativeDialog, true);
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // Closes when the program loses the focus, as a drop-down does.
    const QMetaObject::Connection deactivated = QObject::connect(
        qApp, &QGuiApplication::applicationStateChanged, &dialog, [&dialog](Qt::ApplicationState State) {
          if (State != Qt::ApplicationActive) dialog.reject();
        });
    if (g_dialogHook) g_dialogHook(dialog);
    const bool confirmed = dialog.exec() == QDialog::Accepted;
    // The result is already stored, and the handler is removed before activation moves back to the
    // owner.
    QObject::disconnect(deactivated);
    ThxForm::HandBackActivation(AOwner ? AOwner->Widget() : nullptr);
    if (confirmed) {
      const TColor color = FromQt(dialog.selectedColor());
      // The sender is the local dialog, so a handler must not keep the pointer after it returns.
      if (OnSelect) OnSelect(&dialog, DialogColorId, color);
      if (RecentColors) RecentColors->AddColor(color);
    }
  }
}

}  // namespace zv
