/*
 * Shows one row per control in a scroll box and rebuilds them all instead of patching single rows.
 * Init, adding a control and a row's OnChange each lead to Rebuild, which deletes the old rows and
 * creates new ones, sorted by caption, while redraw is held off. A row pointer is therefore good
 * only until the next Rebuild.
 */
#include "ZVframe.MidiControls.VCL.h"

#include <QMenu>
#include <algorithm>

#include "HX.DPIHelper.VCL.h"
#include "HX.Strings.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.PopupContainer.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.ScrollBox.VCL.h"
#include "ZV.MidiControls.h"
#include "ZV.MidiControlsHelper.h"
#include "ZV.RemoteDelegate.h"
#include "ZV.RemoteUIHelpers.h"
#include "ZVframe.MidiControl.VCL.h"

namespace zv {

TFrame_MidiControls::TFrame_MidiControls(ThxComponent* AOwner) : TFrame_Base(AOwner) {
  SetName(u"Frame_MidiControls");
  SetBounds(0, 0, 300, 200);
  Panel_ToolBar = MakeControl<ThxPanel>(this, this, u"Panel_ToolBar");
  Panel_ToolBar->SetBevelOuter(bvNone);
  Panel_ToolBar->SetHeight(30);
  Panel_ToolBar->SetAlign(alTop);
  Button_Add = MakeControl<ThxSpeedButton>(this, Panel_ToolBar, u"Button_Add");
  Button_Add->SetStyle(bsDropDown);
  Button_Add->SetBounds(6, 3, 120, 24);
  Button_Add->SetCaption(u"Add");
  Menu_Add = new QMenu(Button_Add->Widget());
  Menu_Add->addAction(QStringLiteral("Add MIDI Input Control"), [this] { AddControl(mctInput); });
  Menu_Add->addAction(QStringLiteral("Add MIDI Output Control"), [this] { AddControl(mctOutput); });
  Button_Add->SetDropdownMenu(Menu_Add);
  ScrollBox = MakeControl<ThxScrollBox>(this, this, u"ScrollBox");
  ScrollBox->SetAlign(alClient);
  Label_NoControls = MakeControl<ThxLabel>(this, ScrollBox, u"Label_NoControls");
  Label_NoControls->SetBounds(10, 10, 260, 17);
  Label_NoControls->SetCaption(u"No MIDI controls configured");
  FRebuildHandle = ThxMsgHandler::CreateMethodHandle();
}

// Posted rebuilds capture this frame and are tied to the handle, so it is given up with the frame.
TFrame_MidiControls::~TFrame_MidiControls() { ThxMsgHandler::RemoveHandle(FRebuildHandle); }

void TFrame_MidiControls::Init(ThxMidiControlList* AMidiControlList) {
  FMidiControlList = AMidiControlList;
  Rebuild();
}

void TFrame_MidiControls::LockRedraw() {
  // Locks nest, and only the step from 0 to 1 turns redraw off. After two locks the first unlock
  // takes the count from 2 to 1 and redraw stays off.
  if (FLock++ == 0 && ScrollBox->HandleAllocated()) ScrollBox->Perform(WM_SETREDRAW, 0);
}

void TFrame_MidiControls::UnlockRedraw() {
  // An unlock without a matching lock returns before the decrement, so the count can't go
  // negative.
  if (FLock == 0 || --FLock > 0) return;
  if (ScrollBox->HandleAllocated()) ScrollBox->Perform(WM_SETREDRAW, 1);
  if (Parent()) Parent()->Invalidate();
  ScrollBox->Invalidate();
}

void TFrame_MidiControls::Clear() {
  std::vector<TFrame_MidiControl*> rows;
  // FRows is emptied before the deletes, so code that runs during them finds no dangling row.
  rows.swap(FRows);
  for (TFrame_MidiControl* row : rows) delete row;
}

void TFrame_MidiControls::QueueRebuild() {
  // Posted, never run at once: the handler that asks is still on the stack.
  if (FRebuildHandle) ThxMsgHandler::PostMessage(FRebuildHandle, [this] { Rebuild(); });
}

void TFrame_MidiControls::Rebuild() {
  LockRedraw();
  Clear();
  std::vector<std::shared_ptr<IhxMidiControl>> controls;
  if (FMidiControlList)
    for (int i = 0; i < FMidiControlList->Count(); ++i) controls.push_back(FMidiControlList->Items(i));
  // Compares UTF-16 code units, so "Zoom" sorts before "amp"; equal captions keep their list
  // order.
  std::stable_sort(controls.begin(), controls.end(),
                   [](const auto& A, const auto& B) { return A->Caption() < B->Caption(); });
  int top = 0;
  const int ppi = GetControlPixelsPerInch(this);
  for (const auto& control : controls) {
    auto* row = new TFrame_MidiControl(this);
    row->SetName(u"Frame_MidiControl_" + Utf8ToUtf16(std::to_string(++FMidiFrameChildCtr)));
    // Top-aligned rows stack by their Top, so each starts where the previous one ended: 0, 40, 80
    // at 96 ppi.
    row->SetTop(top);
    row->SetAlign(alTop);
    row->SetParent(ScrollBox);
    row->OnChange = [this](ThxComponent*) { QueueRebuild(); };
    row->Init(control);
    // Scaled before its height is added to top: at 144 ppi a 40 high row becomes 60, and the next
    // starts at 60.
    if (ppi != 96) row->ChangeScale(ppi, 96);
    top += row->Height();
    if (HandleAllocated()) HandleNeededAll(row);  // hover tracking runs on the row's windows
    FRows.push_back(row);
  }
  Label_NoControls->SetVisible(controls.empty());
  UnlockRedraw();
}

void TFrame_MidiControls::AddControl(ThxMidiControlType Type) {
  ThxMidiControlList* list = MidiControlList();
  if (!list || !MidiControlStore()) return;
  std::shared_ptr<IhxMidiControl> control = list->NewControl(u"", u"");
  control->SetControlType(Type);
  FChanged = true;
  control->SetDelegate(GlobalRemoteDelegate());
  // Runs at once, not queued, as the request comes from the menu and the loop below needs the new
  // row.
  Rebuild();
  // Finds the row by control identity, since sorting decides its position.
  for (TFrame_MidiControl* row : FRows)
    if (row->MidiControl() == control) {
      row->Configure();
      break;
    }
}

}  // namespace zv
