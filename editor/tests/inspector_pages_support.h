// The inspector over a presentation of the test tree, with a recording
// editor: every section value and text attribute the inspector sends is
// kept as one "sent:" line, every undo sequence it begins or extends as an
// "undo:" line. The tests and the probe's "pages" subcommand share it.
#pragma once

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "HX.AdvEditAttributes.h"
#include "HX.PropertySet.h"
#include "HX.Strings.h"
#include "HX.UndoStack.h"
#include "HXctrl.Panel.VCL.h"
#include "ZV.Presentations.h"
#include <QTimer>
#include <QWidget>

#include "HX.SQLiteDB.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.CustomCombo.VCL.h"
#include "ZVform.Inspector.VCL.h"
#include "ZVframe.BaseInspectorSelector.VCL.h"
#include "ZVframe.InspectorFill.VCL.h"

namespace zv::inspectortest {

inline std::string ValueText(const ThxVariant& Value) {
  return Utf16ToUtf8(Value.ToString());
}

// The undo stack as the editor's, noting the sequences the inspector opens.
class TRecordingUndoStack : public ThxUndoStack {
 public:
  explicit TRecordingUndoStack(std::vector<std::string>& Lines) : ThxUndoStack(nullptr), FLines(Lines) {}
  void BeginEventSequence(const TGUID& ObjectID, const std::u16string& Caption, const std::u16string& Tag) override {
    FLines.push_back("undo: " + Utf16ToUtf8(Caption));
    ThxUndoStack::BeginEventSequence(ObjectID, Caption, Tag);
  }
  void ExtendLastEventSequence() override {
    FLines.push_back("undo: (extends)");
    ThxUndoStack::ExtendLastEventSequence();
  }

 private:
  std::vector<std::string>& FLines;
};

class TInspectorHost {
 public:
  TInspectorHost() : Inspector(nullptr, TRect(0, 0, 1280, 720), 0) {
    Stack = std::make_shared<TRecordingUndoStack>(Lines);
    Inspector.InitUndoStackInfo(Stack);
    Inspector.SetShowController(&Owner);
    // The real popups are modal; here a popup is noted and, when a pick
    // is pending, its button of that id is chosen as a click would.
    Inspector.OnPopupFrame = [this](TFrame_BasePopup* Frame, ThxControl*) {
      Lines.push_back("popup");
      if (auto* picker = dynamic_cast<TFrame_BaseInspectorSelector*>(Frame); picker && FPendingPick >= 0)
        picker->DoSelect(FPendingPick);
      FPendingPick = -1;
    };
    for (TFrame_InspectorFill* fill : {Inspector.Frame_InspectorFillBackground, Inspector.Frame_InspectorFillElement})
      fill->OnOpenMediaPopup = [this](TFrame_InspectorFill*) { Lines.push_back("popup media"); };
    Inspector.OnSetSelectedSectionValue = [this](ThxComponent*, const std::u16string& Section,
                                                 const std::u16string& Field, ThxFieldType Type,
                                                 const ThxVariant& Value, bool IsText) {
      Lines.push_back("sent: " + Utf16ToUtf8(Section) + " " + Utf16ToUtf8(Field) + " " + FieldTypeName(Type) + " " +
                      ValueText(Value) + " " + (IsText ? "1" : "0"));
    };
    Inspector.OnSetSelectedTextAttr = [this](ThxComponent*, TaeAttributeVar Attrib, const ThxVariant& Value) {
      Lines.push_back(std::string("sent: ") + AttributeVarName(Attrib) + " " + ValueText(Value));
    };
  }

  // The presentation edited; its first slide becomes the show's current one.
  void Bind(ThxPresentation* P) {
    Pres = P;
    if (P->SlideList().Count() > 0) Owner.SetRenderStateSlide(rskCurrent, P->SlideList().Items(0));
  }

  // Selects slides (indexes) and, on the first selected slide, elements
  // (indexes among its elements); refreshes the style properties as the
  // editor does and shows them.
  void Select(const std::vector<int>& Slides, const std::vector<int>& Elements) {
    for (int i = 0; i < Pres->SlideList().Count(); ++i) {
      ThxSlide* slide = Pres->SlideList().Items(i);
      const bool selected = std::find(Slides.begin(), Slides.end(), i) != Slides.end();
      slide->SetSelected(selected);
      for (int e = 0; e < slide->ElementCount(); ++e) slide->Elements(e)->SetSelectedLow(false);
    }
    if (!Slides.empty()) {
      ThxSlide* first = Pres->SlideList().Items(Slides.front());
      Pres->SetCurrentSlide(first);
      Owner.SetRenderStateSlide(rskCurrent, first);
      for (int e : Elements)
        if (e >= 0 && e < first->ElementCount()) first->Elements(e)->SetSelectedLow(true);
    }
    Refresh();
  }

  void Refresh() {
    Style.Clear();
    Pres->GetSelectedStyles(Style);
    Inspector.UpdateUI(&Style, &Text, &Para);
  }

  // Drops down a picker and chooses its id there: shadow, reflection,
  // bullet, numbering, transition. False for an unknown picker.
  bool Pick(const std::string& Kind, int ID) {
    ThxCustomCombo* combo = Kind == "shadow"       ? Inspector.ComboBox_ElementShadowSelector
                            : Kind == "reflection" ? Inspector.ComboBox_ElementReflectionSelector
                            : Kind == "bullet"     ? Inspector.CustomCombo_TextBullet
                            : Kind == "numbering"  ? Inspector.CustomCombo_TextBulletNumber
                            : Kind == "transition" ? Inspector.ComboBox_TransitionSelector
                                                   : nullptr;
    if (!combo || !combo->OnDropDown) return false;
    FPendingPick = ID;
    combo->OnDropDown(combo);
    return true;
  }
  // The same through the real popup: it opens modal under its combo and
  // the button of the id is clicked once it shows.
  bool Drop(const std::string& Kind, int ID) {
    const char16_t* frame = Kind == "shadow" ? u"Frame_InspectorShadowSelector"
                            : Kind == "reflection" ? u"Frame_InspectorReflectionSelector"
                                                   : nullptr;
    ThxCustomCombo* combo = Kind == "shadow" ? Inspector.ComboBox_ElementShadowSelector
                                             : Inspector.ComboBox_ElementReflectionSelector;
    if (!frame) return false;
    auto popup = std::move(Inspector.OnPopupFrame);
    Inspector.OnPopupFrame = nullptr;
    auto* timer = new QTimer(Inspector.Widget());
    QObject::connect(timer, &QTimer::timeout, [this, timer, frame, ID] {
      auto* picker = dynamic_cast<TFrame_BaseInspectorSelector*>(Inspector.FindComponent(frame));
      if (!picker) return;
      timer->stop();
      for (int i = 0; i < picker->Panel_Main->ControlCount(); ++i)
        if (auto* button = dynamic_cast<ThxCustomButton*>(picker->Panel_Main->Controls(i)); button && button->Tag == ID)
          return picker->ButtonSelect(button);
    });
    timer->start(20);
    combo->OnDropDown(combo);
    delete timer;
    Inspector.OnPopupFrame = std::move(popup);
    return true;
  }

  // A media library row chosen in the fill page's popup: the element fill
  // while an element is selected, else the slide background.
  void PickMedia(ThxSQLDB& DB, int64_t RowID) {
    TFrame_InspectorFill* fill = Inspector.PageEnabled(7) ? Inspector.Frame_InspectorFillElement
                                                          : Inspector.Frame_InspectorFillBackground;
    fill->MediaSelected(DB, RowID);
  }

  // One line per named page control: name, shown value, enabled.
  std::vector<std::string> Controls() {
    std::vector<std::string> out;
    for (const TForm_Inspector::ThxRowControls& c : Inspector.RowControls())
      for (ThxWinControl* control : {c.Main, c.Partner})
        if (control && !control->Name().empty())
          out.push_back(Utf16ToUtf8(control->Name()) + " = " + Utf16ToUtf8(TForm_Inspector::ShownValue(control)) +
                        (control->Enabled() ? "" : " (disabled)"));
    return out;
  }

  std::vector<std::string> TakeLines() {
    std::vector<std::string> out;
    out.swap(Lines);
    return out;
  }
  std::vector<std::string> Sent() {
    std::vector<std::string> out;
    for (const std::string& line : TakeLines())
      if (line.rfind("sent: ", 0) == 0) out.push_back(line.substr(6));
    return out;
  }

  int FPendingPick = -1;
  std::vector<std::string> Lines;
  ThxShowController Owner;
  ThxPresentation* Pres = nullptr;
  std::shared_ptr<TRecordingUndoStack> Stack;
  TForm_Inspector Inspector;
  ThxPropertySet Style;
  TaeTextAttributes Text;
  TaeParagraphAttributes Para;
};

}  // namespace zv::inspectortest
