/*
 * Assembles the tabbed popup from five option frames that all edit the same elements, and hands
 * each setting on to the frames that need it. Create checks that there is something to edit,
 * builds the popup, gives the frames their elements, then the options, and loads the controls
 * last. Captions and pages share the numbers 0 to 4, by which LinkClick brings up a page.
 * Elements, text style, OnChange and refreshes go to every frame through Frames(), while size and
 * alignment options live in the font frame alone and are read back from it.
 */
#include "ZVframe.FontOptionsPopup.VCL.h"

#include <iostream>

#include "HX.ThemeColors.VCL.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.CaretLine.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.PopupContainer.VCL.h"
#include "HXctrl.Spacer.VCL.h"
#include "ZV.Presentations.h"
#include "ZVframe.FontOptionsFormatting.VCL.h"
#include "ZVframe.FontOptionsMargins.VCL.h"
#include "ZVframe.FontOptionsOutline.VCL.h"
#include "ZVframe.FontOptionsShadow.VCL.h"

namespace zv {

namespace {

constexpr TColor kClWindow = 0x80000000u | 5;
constexpr int kWidth = 340;
constexpr int kPageHeight = 330;

// The popup owns both page and frame, while the page is parented to the tabs and the frame to the
// page. For a plain ThxPanel the page itself is the result. The choice is made at compile time
// because a panel pointer could not be returned as a T* for the frame types.
template <class T>
T* OnPage(TFrame_FontOptionsPopup* Popup, ThxTabPanel* Tabs, const char16_t* PageName, int Id) {
  auto* page = new ThxPanel(Popup);
  page->SetName(PageName);
  page->SetParent(Tabs);
  page->SetBevelOuter(bvNone);
  page->SetParentColor(true);
  page->SetAlign(alClient);
  page->Tag = Id;
  if constexpr (std::is_same_v<T, ThxPanel>) {
    return page;
  } else {
    T* frame = new T(Popup);
    frame->SetParent(page);
    frame->SetAlign(alClient);
    return frame;
  }
}

}  // namespace

TFrame_FontOptionsPopup::TFrame_FontOptionsPopup(ThxComponent* AOwner) : TFrame_BasePopup(AOwner) {
  SetName(u"Frame_FontOptionsPopup");
  SetBounds(0, 0, kWidth, kPageHeight + 70);
  Panel_Main = new ThxPanel(this);
  Panel_Main->SetName(u"Panel_Main");
  Panel_Main->SetParent(this);
  Panel_Main->SetBevelOuter(bvNone);
  Panel_Main->SetColor(kClWindow);
  Panel_Main->SetBounds(0, 0, kWidth, kPageHeight + 70);
  Panel_Main->SetAlign(alClient);
  Panel_OptionsSelector = new ThxPanel(this);
  Panel_OptionsSelector->SetName(u"Panel_OptionsSelector");
  Panel_OptionsSelector->SetParent(Panel_Main);
  Panel_OptionsSelector->SetBevelOuter(bvNone);
  Panel_OptionsSelector->SetParentColor(true);
  Panel_OptionsSelector->SetBounds(0, 0, kWidth, 30);
  Panel_OptionsSelector->SetAlign(alTop);
  // Tag must equal the Id given to OnPage for the page this caption opens, since LinkClick passes
  // it to the tab panel.
  auto caption = [this](const char16_t* Name, const char16_t* Text, int Tag) {
    auto* label = new ThxLabel(this);
    label->SetName(Name);
    label->SetParent(Panel_OptionsSelector);
    label->SetCaption(Text);
    label->Tag = Tag;
    label->OnMouseUp = [this](ThxControl* Sender, TMouseButton, TShiftState, int, int) { LinkClick(Sender); };
    return label;
  };
  auto spacer = [this](const char16_t* Name) {
    auto* s = new ThxSpacer(this);
    s->SetName(Name);
    s->SetParent(Panel_OptionsSelector);
    return s;
  };
  Label_Font = caption(u"Label_Font", u"FONT", 0);
  Spacer_Outltine = spacer(u"Spacer_Outltine");
  Label_Outline = caption(u"Label_Outline", u"OUTLINE", 1);
  Spacer_Shadow = spacer(u"Spacer_Shadow");
  Label_Shadow = caption(u"Label_Shadow", u"SHADOW", 2);
  Spacer_Margins = spacer(u"Spacer_Margins");
  Label_Margins = caption(u"Label_Margins", u"MARGINS", 3);
  Spacer_Formatting = spacer(u"Spacer_Formatting");
  Label_Formatting = caption(u"Label_Formatting", u"FORMAT", 4);
  CaretLine = new ThxCaretLine(this);
  CaretLine->SetName(u"CaretLine");
  CaretLine->SetParent(Panel_OptionsSelector);
  CaretLine->SetBounds(0, 24, kWidth, 6);

  TabPanel_Tabs = new ThxTabPanel(this);
  TabPanel_Tabs->SetName(u"TabPanel_Tabs");
  TabPanel_Tabs->SetParent(Panel_Main);
  TabPanel_Tabs->SetBevelOuter(bvNone);
  TabPanel_Tabs->SetParentColor(true);
  TabPanel_Tabs->SetAlign(alClient);
  Frame_FontOptions = OnPage<TFrame_FontOptions>(this, TabPanel_Tabs, u"Panel_Font", 0);
  Frame_FontOptionsOutline = OnPage<TFrame_FontOptionsOutline>(this, TabPanel_Tabs, u"Panel_Outline", 1);
  Frame_FontOptionsShadow = OnPage<TFrame_FontOptionsShadow>(this, TabPanel_Tabs, u"Panel_Shadow", 2);
  Frame_FontOptionsMargins = OnPage<TFrame_FontOptionsMargins>(this, TabPanel_Tabs, u"Panel_Margins", 3);
  Frame_FontOptionsFormatting = OnPage<TFrame_FontOptionsFormatting>(this, TabPanel_Tabs, u"Panel_Formatting", 4);
  Panel_Bullets = OnPage<ThxPanel>(this, TabPanel_Tabs, u"Panel_Bullets", 99);
  Panel_Bullets->SetVisible(false);

  // The reset bar is a child of the font frame, so it shows only on the FONT page and that frame
  // must exist first.
  Panel_Reset = new ThxPanel(this);
  Panel_Reset->SetName(u"Panel_Reset");
  Panel_Reset->SetParent(Frame_FontOptions);
  Panel_Reset->SetBevelOuter(bvNone);
  Panel_Reset->SetParentColor(true);
  Panel_Reset->SetBounds(0, kPageHeight - 36, kWidth, 36);
  Panel_Reset->SetAlign(alBottom);
  Button_Reset = new ThxButton(this);
  Button_Reset->SetName(u"Button_Reset");
  Button_Reset->SetParent(Panel_Reset);
  Button_Reset->SetCaption(u"Reset");
  Button_Reset->SetBounds(8, 6, 75, 25);
  Button_Reset->OnClick = [this](ThxComponent*) { Button_ResetClick(); };

  LayoutSelector();
  SetPopupPanel(Panel_Main);
  // Selecting the first page comes last because LinkClick needs the captions laid out, the pages
  // and the caret line.
  LinkClick(Label_Font);
}

// A page added to the popup must be listed here too, or it would get no elements, text style,
// OnChange or refresh.
std::vector<TFrame_FontOptionsBase*> TFrame_FontOptionsPopup::Frames() const {
  return {Frame_FontOptions, Frame_FontOptionsOutline, Frame_FontOptionsShadow, Frame_FontOptionsMargins,
          Frame_FontOptionsFormatting};
}

// The shown captions side by side, each spacer before its caption.
void TFrame_FontOptionsPopup::LayoutSelector() {
  int left = 8;
  const std::pair<ThxSpacer*, ThxLabel*> row[] = {{nullptr, Label_Font},
                                                  {Spacer_Outltine, Label_Outline},
                                                  {Spacer_Shadow, Label_Shadow},
                                                  {Spacer_Margins, Label_Margins},
                                                  {Spacer_Formatting, Label_Formatting}};
  for (const auto& [spacer, label] : row) {
    // A hidden caption takes its spacer with it, so the next ones close up without a gap.
    if (!label->Visible()) continue;
    if (spacer) {
      spacer->SetBounds(left, 4, 9, 18);
      left += 9;
    }
    // The width is reckoned from the number of characters, not measured. FONT takes 10 + 8 * 4 =
    // 42, from 8 to 50; the spacer adds 9, so OUTLINE starts at 59.
    const int width = 10 + 8 * static_cast<int>(label->Caption().size());
    label->SetBounds(left, 4, width, 18);
    left += width;
  }
}

void TFrame_FontOptionsPopup::PopupFontOptions(ThxWinControl* Parent, ThxControl* DropDownControl,
                                               const ThxSlideElements& Elements, ThxFontSizeOption FontSizeOption,
                                               double RelSrcFontSize, ThxFontHorzAlignOption HorzAlignOption,
                                               ThxFontVertAlignOption VertAlignOption, int TextStyle,
                                               bool AllowMargins, bool AllowFormatting, bool AllowAutoSize,
                                               bool AllowReset, ThxNotifyEvent OnChange) {
  ThxFontPopupOptions options;
  options.FontSizeOption = FontSizeOption;
  options.RelSrcFontSize = RelSrcFontSize;
  options.HorzAlignOption = HorzAlignOption;
  options.VertAlignOption = VertAlignOption;
  options.TextStyle = TextStyle;
  options.AllowMargins = AllowMargins;
  options.AllowFormatting = AllowFormatting;
  options.AllowAutoSize = AllowAutoSize;
  options.AllowReset = AllowReset;
  std::unique_ptr<TFrame_FontOptionsPopup> frame = Create(Parent, Elements, options, std::move(OnChange));
  if (!frame) return;
  // The frame is owned here and destroyed when this function returns, so nothing may keep a
  // pointer to it afterwards.
  PopupFrame(Parent, frame.get(), DropDownControl, false, false, pcaNormal);
}

std::unique_ptr<TFrame_FontOptionsPopup> TFrame_FontOptionsPopup::Create(ThxWinControl* Parent,
                                                                         const ThxSlideElements& Elements,
                                                                         const ThxFontPopupOptions& Options,
                                                                         ThxNotifyEvent OnChange) {
  // Null entries are passed over, as InitElements does, so the element tested here is the one
  // whose controller gives the target.
  ThxSlideElement* first = nullptr;
  for (ThxSlideElement* e : Elements)
    if (e && !first) first = e;
  ThxPresentation* presentation = first ? first->Presentation() : nullptr;
  if (!first || !presentation || !presentation->ShowController()) {
    std::cerr << "zevarinthal: the font options popup has no element with a show controller to edit\n";
    return nullptr;
  }
  auto frame = std::make_unique<TFrame_FontOptionsPopup>(Parent);
  frame->SetElements(Elements);
  // InitElements has just set the target size, so this test must follow SetElements. A target
  // without a size is only reported: the popup is still made, and settings that need no
  // conversion, such as colours and check boxes, can be edited.
  if (frame->Frame_FontOptions->TargetWidth() <= 0 || frame->Frame_FontOptions->TargetHeight() <= 0)
    std::cerr << "zevarinthal: the output has no size; the font options popup writes no sizes, margins or "
                 "outlines\n";
  frame->SetTextStyle(Options.TextStyle);
  frame->SetRelSrcFontSize(Options.RelSrcFontSize);
  frame->SetFontSizeOption(Options.FontSizeOption);
  frame->SetAllowMargins(Options.AllowMargins);
  frame->SetAllowFormatting(Options.AllowFormatting);
  frame->SetAllowAutoSize(Options.AllowAutoSize);
  frame->SetAllowReset(Options.AllowReset);
  frame->SetHorzAlignOption(Options.HorzAlignOption);
  frame->SetVertAlignOption(Options.VertAlignOption);
  frame->SetOnChange(std::move(OnChange));
  // The load comes after all options since some take effect only in it: SetAllowAutoSize, for one,
  // just stores a flag that the formatting page reads while loading.
  frame->UpdateAll();
  return frame;
}

void TFrame_FontOptionsPopup::SetElements(const ThxSlideElements& Value) {
  for (TFrame_FontOptionsBase* f : Frames()) f->InitElements(Value);
}

// SetElements gave all frames the same list, so the font frame answers for them; an index out of
// range throws std::out_of_range.
ThxSlideElement* TFrame_FontOptionsPopup::GetElements(int Index) const { return Frame_FontOptions->Elements(Index); }

int TFrame_FontOptionsPopup::TextStyle() const { return Frame_FontOptions->TextStyle(); }

void TFrame_FontOptionsPopup::SetTextStyle(int Value) {
  for (TFrame_FontOptionsBase* f : Frames()) f->SetTextStyle(Value);
}

void TFrame_FontOptionsPopup::SetOnChange(ThxNotifyEvent Value) {
  // Each frame keeps its own copy of the handler, so an edit on any page can reach the caller.
  for (TFrame_FontOptionsBase* f : Frames()) f->OnChange = Value;
}

double TFrame_FontOptionsPopup::RelSrcFontSize() const { return Frame_FontOptions->RelSrcFontSize(); }
void TFrame_FontOptionsPopup::SetRelSrcFontSize(double Value) { Frame_FontOptions->SetRelSrcFontSize(Value); }
ThxFontSizeOption TFrame_FontOptionsPopup::FontSizeOption() const { return Frame_FontOptions->FontSizeOption(); }
void TFrame_FontOptionsPopup::SetFontSizeOption(ThxFontSizeOption Value) { Frame_FontOptions->SetFontSizeOption(Value); }
ThxFontHorzAlignOption TFrame_FontOptionsPopup::HorzAlignOption() const { return Frame_FontOptions->HorzAlignOption(); }
void TFrame_FontOptionsPopup::SetHorzAlignOption(ThxFontHorzAlignOption Value) {
  Frame_FontOptions->SetHorzAlignOption(Value);
}
ThxFontVertAlignOption TFrame_FontOptionsPopup::VertAlignOption() const { return Frame_FontOptions->VertAlignOption(); }
void TFrame_FontOptionsPopup::SetVertAlignOption(ThxFontVertAlignOption Value) {
  Frame_FontOptions->SetVertAlignOption(Value);
}

void TFrame_FontOptionsPopup::SetAllowMargins(bool Value) {
  FAllowMargins = Value;
  Label_Margins->SetVisible(Value);
  Spacer_Margins->SetVisible(Value);
  // LayoutSelector reads the visibility just set, so it has to run after both calls.
  LayoutSelector();
}

void TFrame_FontOptionsPopup::SetAllowFormatting(bool Value) {
  FAllowFormatting = Value;
  Label_Formatting->SetVisible(Value);
  Spacer_Formatting->SetVisible(Value);
  LayoutSelector();
}

void TFrame_FontOptionsPopup::SetAllowAutoSize(bool Value) {
  FAllowAutoSize = Value;
  // The auto size panel follows at the formatting page's next load, not at once.
  Frame_FontOptionsFormatting->SetAutoSizeEnabled(Value);
}

void TFrame_FontOptionsPopup::SetAllowReset(bool Value) {
  FAllowReset = Value;
  Panel_Reset->SetVisible(Value);
}

void TFrame_FontOptionsPopup::UpdateAll() {
  for (TFrame_FontOptionsBase* f : Frames()) f->UpdateUI();
}

void TFrame_FontOptionsPopup::LinkClick(ThxComponent* Sender) {
  auto* label = dynamic_cast<ThxLabel*>(Sender);
  if (!label) return;
  // The selector panel also holds the spacers and the caret line; the cast passes over them.
  for (int i = 0; i < Panel_OptionsSelector->ControlCount(); ++i) {
    auto* other = dynamic_cast<ThxLabel*>(Panel_OptionsSelector->Controls(i));
    if (!other) continue;
    TFont font = other->Font();
    font.Color = other == label ? SystemColor(COLOR_HIGHLIGHT) : SystemColor(COLOR_WINDOWTEXT);
    other->SetFont(font);
  }
  TabPanel_Tabs->SetActiveTab(static_cast<int>(label->Tag));
  // The constructor also comes through here, before the popup is on screen, when the page may not
  // yet be able to take the focus.
  if (ThxWinControl* page = TabPanel_Tabs->ActiveControl(); page && page->CanFocus()) page->SetFocus();
  // The caret points at the middle of the caption: for FONT, 8 + 42 / 2 = 29.
  CaretLine->SetPosition(label->Left() + label->Width() / 2);
}

void TFrame_FontOptionsPopup::Button_ResetClick() {
  TFrame_FontOptions* font = Frame_FontOptions;
  // The previews read these styles while they paint: the reset holds the
  // elements' locks as every edit does.
  font->LockElements();
  try {
    for (int i = 0; i < font->ElementCount(); ++i) {
      ThxSlideElement* e = font->Elements(i);
      // These include the sections of the margins and formatting pages, so the button resets more
      // than the FONT page shows. The list of words to capitalise is a presentation global and is
      // not among them.
      e->ResetStyleSections({u"Text", u"Text_Margins", u"Text_Format", u"Text_Layout", u"Text_Styles"});
      TFrame_FontOptionsBase::ElementChanged(e);
    }
  } catch (...) {
    // Without this an error would leave every element locked. The handler and the reload below are
    // then skipped.
    font->UnlockElements();
    throw;
  }
  font->UnlockElements();
  // SetOnChange gave every frame the same handler, so calling one copy tells the caller once. The
  // locks are gone by now; while they were held, the font frame's refresh in UpdateAll would only
  // be deferred.
  if (font->OnChange) font->OnChange(font);
  UpdateAll();
}

}  // namespace zv
