/*
 * Edits a comma-separated shortcut list as rows of key-recording edits. Popup has Init split the
 * string into rows with an empty one at the end, shows the frame, and then rewrites the string
 * from the rows. An edit reports each change through OnShortCutChange, which leads to ArrangeRows,
 * so the buttons follow whether the last row holds a complete shortcut. Each edit keeps its last
 * complete shortcut apart from the text, which may show only held modifiers for a while.
 */
#include "ZVframe.PopupShortCuts.VCL.h"

#include <algorithm>
#include <cmath>

#include "HXctrl.Button.VCL.h"
#include "HXctrl.PopupContainer.VCL.h"
#include "HXctrl.ScrollBox.VCL.h"

namespace zv {

namespace {

constexpr TColor kClHighlight = 0x80000000u | 13;
constexpr TColor kClWindow = 0x80000000u | 5;

bool IsModifierKey(uint16_t Key) {
  using namespace platform;
  // 0xA0..0xA5: the left and right Shift, Ctrl and Alt keys.
  return Key == VK_SHIFT || Key == VK_CONTROL || Key == VK_MENU || (Key >= 0xA0 && Key <= 0xA5);
}

// Carries the held modifiers over into shortcut bits, for display while no other key is down.
TShortCut ModifierBits(TShiftState Shift) {
  TShortCut bits = 0;
  if (platform::HasShift(Shift, platform::ssShift)) bits |= scShift;
  if (platform::HasShift(Shift, platform::ssCtrl)) bits |= scCtrl;
  if (platform::HasShift(Shift, platform::ssAlt)) bits |= scAlt;
  return bits;
}

// The modifiers alone as the operator sees them while holding them: "CTRL+".
std::u16string ModifierText(TShortCut Bits) {
  // The order is fixed, whichever key went down first: Ctrl and Shift give "CTRL+SHIFT+".
  std::u16string text;
  if (Bits & scCtrl) text += u"CTRL+";
  if (Bits & scAlt) text += u"ALT+";
  if (Bits & scShift) text += u"SHIFT+";
  return text;
}

ThxSpeedButton* MakeRowButton(ThxShortCutPanel* Row, const char16_t* Image, int Side) {
  auto* button = new ThxSpeedButton(Row);
  button->SetParent(Row);
  button->Icon().SetImageCollectionName(u"svg_buttons_small");
  button->Icon().SetImageName(Image);
  button->SetBounds(0, 0, Side, Side);
  // Hidden until ArrangeRows has given it a place.
  button->SetVisible(false);
  return button;
}

}  // namespace

// ---- ThxShortCutEdit --------------------------------------------------------

ThxShortCutEdit::ThxShortCutEdit(ThxComponent* AOwner) : ThxEdit(AOwner) {
  SetAutoSelectAll(false);
  // A read-only line edit draws no caret and inserts nothing.
  SetReadOnly(true);
}

void ThxShortCutEdit::SetShortCut(TShortCut Value) {
  // An equal value is skipped only while it is valid. After a modifiers-only text the same
  // shortcut must be written again to replace that text.
  if (Value == FShortCut && FValid) return;
  FShortCut = Value;
  // 0 stands for no shortcut: the text is empty and the row is left out when the list is stored.
  FValid = Value != 0;
  SetTextNoChange(Value ? HotKeyToDisplayText(Value) : std::u16string());
  if (OnShortCutChange) OnShortCutChange(this);
}

// Returns whether the key was used up. Enter and Escape are not: KeyUp acts on Enter, and both
// stay available to the base handling.
bool ThxShortCutEdit::RecordKey(uint16_t Key, TShiftState Shift) {
  if (Key == platform::VK_RETURN || Key == platform::VK_ESCAPE) return false;
  if (Key == 0) return true;  // no virtual-key number: no shortcut
  if (IsModifierKey(Key)) {
    // FShortCut is left alone, so the earlier shortcut can come back when the focus leaves.
    // Holding Ctrl shows "CTRL+" and makes the edit invalid; a key pressed with it then completes
    // the new shortcut.
    FValid = false;
    SetTextNoChange(ModifierText(ModifierBits(Shift)));
    if (OnShortCutChange) OnShortCutChange(this);
    return true;
  }
  const TShortCut value = KeyToShortCut(Key, Shift);
  // A combination that yields 0 is swallowed without touching the stored shortcut.
  if (value != 0) SetShortCut(value);
  return true;
}

void ThxShortCutEdit::KeyDown(uint16_t& Key, TShiftState Shift) {
  ThxEdit::KeyDown(Key, Shift);
  if (RecordKey(Key, Shift)) Key = 0;
}

void ThxShortCutEdit::KeyUp(uint16_t& Key, TShiftState Shift) {
  ThxEdit::KeyUp(Key, Shift);
  if (Key == platform::VK_RETURN) {
    // On release rather than on press, and only with a complete shortcut, so Enter in an empty row
    // adds nothing.
    if (FValid && OnEnterValid) OnEnterValid(this);
    return;
  }
  if (Key != platform::VK_ESCAPE) Key = 0;
}

void ThxShortCutEdit::KeyPress(char16_t& Key) {
  ThxEdit::KeyPress(Key);
  // Characters never reach the text; it is written by SetShortCut and RecordKey alone.
  Key = 0;
}

void ThxShortCutEdit::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDBLCLK:
    case WM_CONTEXTMENU:
      // No drag selection, no double-click selection, no context menu.
      Message.Result = 0;
      return;
    case WM_LBUTTONDOWN:
      ThxEdit::WndProc(Message);
      // A start of -1 removes the selection the click or the focus change has made.
      SetSel(-1, 0);
      return;
    case WM_SETFOCUS:
      ThxEdit::WndProc(Message);
      SetSel(-1, 0);
      if (OnFocusChange) OnFocusChange(this, true);
      return;
    case WM_KILLFOCUS:
      ThxEdit::WndProc(Message);
      // The last complete shortcut comes back over a modifiers-only text.
      FValid = false;
      // Clearing FValid first gets the unchanged value past the early return in SetShortCut, which
      // then restores the text and reports the change. With no shortcut stored, the text becomes
      // empty.
      SetShortCut(FShortCut);
      if (OnFocusChange) OnFocusChange(this, false);
      return;
    default:
      ThxEdit::WndProc(Message);
  }
}

// ---- ThxShortCutPanel -------------------------------------------------------

ThxShortCutPanel::ThxShortCutPanel(TFrame_PopupShortCuts* Parent, ThxShortCutPanel* AfterPanel,
                                   TShortCut ShortCut)
    : ThxPanel(Parent), FParentFrame(Parent) {
  const double s = Parent->ScaledPercent();
  SetParent(Parent->ScrollBox_ShortCuts);
  SetBevelOuter(bvNone);
  SetParentColor(true);
  SetBounds(0, AfterPanel ? AfterPanel->Top() + 1 : 0, Parent->ScrollBox_ShortCuts->ClientWidth(),
            Parent->PanelSize());
  SetAlign(alTop);
  SetTabOrder(AfterPanel ? AfterPanel->TabOrder() + 1 : 0);

  const int margin = int(std::trunc(s * 2));
  // Two more than the edit needs, for the padding of 1 on each side, where the panel's colour
  // shows as a frame around the focused edit.
  const int editHeight = GetEditHeightForFont(Font(), false, false) + 2;
  EditPanel = new ThxPanel(this);
  EditPanel->SetParent(this);
  EditPanel->SetBevelOuter(bvNone);
  EditPanel->SetParentColor(true);
  EditPanel->SetTabOrder(0);
  EditPanel->SetAlignWithMargins(true);
  // A panel of 27 and an edit panel of 23 leave margins of 2 above and below.
  const int vertical = std::max(0, (Parent->PanelSize() - editHeight) / 2);
  EditPanel->Margins().SetBounds(margin, vertical, margin, vertical);
  EditPanel->SetBounds(0, 0, int(std::trunc(s * 150)) - 2 * margin, editHeight);
  EditPanel->SetAlign(alLeft);
  EditPanel->Padding().SetBounds(1, 1, 1, 1);

  EditShortCut = new ThxShortCutEdit(this);
  EditShortCut->SetParent(EditPanel);
  EditShortCut->SetAlign(alClient);
  // Set before the handler is attached: the handler runs ArrangeRows, which uses the buttons, and
  // they do not exist yet.
  EditShortCut->SetShortCut(ShortCut);
  EditShortCut->OnShortCutChange = [Parent](ThxComponent*) { Parent->ArrangeRows(); };
  EditShortCut->OnEnterValid = [Parent](ThxComponent*) { Parent->AddRow(); };
  EditShortCut->OnFocusChange = [this, Parent](ThxShortCutEdit*, bool Focused) {
    EditPanel->SetColor(Focused ? kClHighlight : Color());
    // The box's own scrolling to the focus is switched off, so the row brings itself into view.
    if (Focused) Parent->ScrollBox_ShortCuts->ScrollInView(this);
  };

  const int side = int(std::trunc(s * 21));
  AddButton = MakeRowButton(this, u"plus", side);
  AddButton->OnClick = [Parent](ThxComponent*) { Parent->AddRow(); };
  RemoveButton = MakeRowButton(this, u"minus", side);
  RemoveButton->OnClick = [this, Parent](ThxComponent*) { Parent->RemoveRow(this); };
  // Last, because the edit that loses the focus reports a change and so runs ArrangeRows, which
  // may already reach this row and its buttons.
  if (EditShortCut->CanFocus()) EditShortCut->SetFocus();
}

// ---- TFrame_PopupShortCuts --------------------------------------------------

TFrame_PopupShortCuts::TFrame_PopupShortCuts(ThxComponent* AOwner) : TFrame_BasePopup(AOwner) {
  SetName(u"Frame_PopupShortCuts");
  SetBounds(0, 0, 220, 120);
  Panel_Main = new ThxPanel(this);
  Panel_Main->SetName(u"Panel_Main");
  Panel_Main->SetParent(this);
  Panel_Main->SetBevelOuter(bvNone);
  Panel_Main->SetColor(kClWindow);
  Panel_Main->SetBounds(0, 0, 220, 120);
  Panel_Main->SetAlign(alClient);
  Panel_Main->OnEnter = [this](ThxWinControl*) {
    // Only the first entry moves the focus, to the last row, which Init leaves empty for a new
    // shortcut. Later entries keep the row the operator chose.
    if (FAlreadyInited) return;
    FAlreadyInited = true;
    const auto rows = Rows();
    if (!rows.empty() && rows.back()->EditShortCut->CanFocus()) rows.back()->EditShortCut->SetFocus();
  };
  Panel_ScrollBox = new ThxPanel(this);
  Panel_ScrollBox->SetName(u"Panel_ScrollBox");
  Panel_ScrollBox->SetParent(Panel_Main);
  Panel_ScrollBox->SetBevelOuter(bvNone);
  Panel_ScrollBox->SetParentColor(true);
  Panel_ScrollBox->SetAlign(alClient);
  ScrollBox_ShortCuts = new ThxScrollBox(this);
  ScrollBox_ShortCuts->SetName(u"ScrollBox_ShortCuts");
  ScrollBox_ShortCuts->SetParent(Panel_ScrollBox);
  ScrollBox_ShortCuts->SetAlign(alClient);
  ScrollBox_ShortCuts->SetParentColor(true);
  ScrollBox_ShortCuts->SetAutoScrollFocus(false);
  FRows = std::make_unique<ThxPopupRows>(ScrollBox_ShortCuts, Panel_ScrollBox);
  SetPopupPanel(Panel_Main);
}

TFrame_PopupShortCuts::~TFrame_PopupShortCuts() = default;

void TFrame_PopupShortCuts::Popup(ThxWinControl* Parent, ThxControl* DropDownControl, std::u16string& ShortCuts) {
  auto frame = std::make_unique<TFrame_PopupShortCuts>(Parent);
  frame->Init(ShortCuts);
  frame->Panel_Main->Constraints().SetMinWidth(frame->Panel_Main->Width());
  frame->Panel_Main->Constraints().SetMaxWidth(frame->Panel_Main->Width());
  PopupFrame(Parent, frame.get(), DropDownControl, false, true);
  // Runs however the popup was closed, so the caller's string is always rewritten, with duplicates
  // and empty items gone.
  frame->UpdateShortCuts(ShortCuts);
}

void TFrame_PopupShortCuts::Init(const std::u16string& ShortCuts) {
  FPanelSize = int(std::trunc(ScaledPercent() * 27));
  // Taken before the resize: the part of the height the rows cannot use. The frame then shows four
  // rows, 108 at a row height of 27.
  const int chrome = Height() - ScrollBox_ShortCuts->ClientHeight();
  SetHeight(FPanelSize * 4 + chrome);
  Panel_Main->Constraints().SetMinHeight(ClientHeight());
  LockPaint();
  try {
    ThxShortCutPanel* last = nullptr;
    // An empty string must skip the loop, which would otherwise make one empty row from it besides
    // the one added below.
    if (!ShortCuts.empty()) {
      size_t start = 0;
      while (true) {
        const size_t comma = ShortCuts.find(u',', start);
        // For the last item comma is npos, and the huge count is cut off at the end of the string.
        // "Ctrl+A,F5" gives characters 0 to 5, then everything from 7.
        last = MakeRow(last, TextToHotKey(ShortCuts.substr(start, comma - start)));
        if (comma == std::u16string::npos) break;
        start = comma + 1;
      }
    }
    MakeRow(last, 0);
  } catch (...) {
    // The lock is released before the exception goes on, or the rows would stay locked.
    UnLockPaint();
    throw;
  }
  UnLockPaint();
  ArrangeRows();
}

ThxShortCutPanel* TFrame_PopupShortCuts::MakeRow(ThxShortCutPanel* AfterPanel, TShortCut ShortCut) {
  LockPaint();
  auto* row = new ThxShortCutPanel(this, AfterPanel, ShortCut);
  UnLockPaint();
  return row;
}

std::vector<ThxShortCutPanel*> TFrame_PopupShortCuts::Rows() const { return FRows->Rows<ThxShortCutPanel>(); }

void TFrame_PopupShortCuts::ArrangeRows() {
  LockPaint();
  const auto rows = Rows();
  for (size_t i = 0; i < rows.size(); ++i) {
    ThxShortCutPanel* row = rows[i];
    const bool last = i + 1 == rows.size();
    const int left = row->EditPanel->Left() + row->EditPanel->Width() + row->EditPanel->Margins().Right();
    const int space = row->Width() - left;
    const int side = row->RemoveButton->Width();
    const int top = (row->Height() - side) / 2;
    row->AddButton->SetVisible(last);
    // A further row is offered only once the last one holds a complete shortcut.
    row->AddButton->SetEnabled(last && row->EditShortCut->Valid());
    if (last) {
      // Centres the pair of buttons. With 70 free right of an edit ending at 150 and buttons of
      // 21, "plus" goes to 164 and "minus" to 185; in the other rows "minus" stands alone at 174.
      const int x = left + std::max(0, (space - 2 * side) / 2);
      row->AddButton->SetBounds(x, top, side, side);
      row->RemoveButton->SetBounds(x + side, top, side, side);
    } else {
      row->RemoveButton->SetBounds(left + std::max(0, (space - side) / 2), top, side, side);
    }
    row->RemoveButton->SetVisible(true);
  }
  UnLockPaint();
}

void TFrame_PopupShortCuts::AddRow() {
  const auto rows = Rows();
  // Appends without testing the last row; the disabled button and the check in KeyUp do that
  // beforehand.
  ThxShortCutPanel* row = MakeRow(rows.empty() ? nullptr : rows.back(), 0);
  ArrangeRows();
  ScrollBox_ShortCuts->UpdateScrollRanges();
  if (row->EditShortCut->CanFocus()) row->EditShortCut->SetFocus();
}

void TFrame_PopupShortCuts::RemoveRow(ThxShortCutPanel* Row) {
  if (Rows().size() <= 1) {
    // The only row is emptied instead. No ArrangeRows is needed here, since the change handler of
    // the edit calls it.
    Row->EditShortCut->SetShortCut(0);
  } else {
    // The click that asked is still running inside the row's button.
    FRows->Remove(Row);
    ArrangeRows();
  }
  ScrollBox_ShortCuts->UpdateScrollRanges();
}

void TFrame_PopupShortCuts::UpdateShortCuts(std::u16string& ShortCuts) const {
  std::vector<std::u16string> items;
  for (auto* row : Rows()) {
    // Leaves out empty rows and those showing only modifiers.
    if (!row->EditShortCut->Valid()) continue;
    std::u16string text = HotKeyToText(row->EditShortCut->ShortCut());
    // Duplicates are found by their text and the first one keeps its place: rows A, empty, B, A
    // are stored as "A,B".
    if (std::find(items.begin(), items.end(), text) == items.end()) items.push_back(std::move(text));
  }
  ShortCuts.clear();
  for (size_t i = 0; i < items.size(); ++i) ShortCuts += (i ? u"," : u"") + items[i];
}

void TFrame_PopupShortCuts::LockPaint() { FRows->Lock(); }

void TFrame_PopupShortCuts::UnLockPaint() { FRows->UnLock(); }

void TFrame_PopupShortCuts::ChangeScale(int M, int D) {
  TFrame_BasePopup::ChangeScale(M, D);
  // Rows made after a scale change take their height from this value; the guard avoids a division
  // by zero.
  if (D != 0) FPanelSize = FPanelSize * M / D;
}

}  // namespace zv
