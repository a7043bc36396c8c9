// The inspector's presentation and slide pages: Info, Presentation, Slide,
// Background and Transition, the theme-button pairs of every page, and the
// building of all pages from the page tables.
#include <algorithm>
#include <cmath>

#include "HX.Colors.h"
#include "HX.PropertySet.h"
#include "HX.Strings.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.CheckBox.VCL.h"
#include "HXctrl.ComboBox.VCL.h"
#include "HXctrl.CustomCombo.VCL.h"
#include "HXctrl.Edit.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.PopupContainer.VCL.h"
#include "HXctrl.SpinEdit.VCL.h"
#include "HXctrl.TimeEdit.VCL.h"
#include "HXctrl.TrackBar.VCL.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsDefaults.h"
#include "ZV.PresentationsTransition.h"
#include "ZVform.Inspector.VCL.h"
#include "ZVframe.InspectorFill.VCL.h"
#include "ZVframe.TransitionSelector.VCL.h"

namespace zv {

namespace {

// Forwards to the form's static Place so that the free helpers here can call it too. Callers pass
// a null Name for controls that are reached only through a stored pointer, such as the theme
// element boxes.
template <typename T>
T* Place(ThxComponent* Owner, ThxWinControl* Parent, const char16_t* Name, int Left, int Top, int Width,
       int Height = 22) {
  return TForm_Inspector::Place<T>(Owner, Parent, Name, Left, Top, Width, Height);
}

// The label column spans 8 to 116 (8 + 108), which leaves a gap of 4 before the controls placed at
// 120. The extra 3 on Top lines the text up with edits, which are placed at Top + 2.
ThxLabel* Caption(ThxComponent* Owner, ThxWinControl* Parent, const char16_t* Name, const char16_t* Text, int Top) {
  auto* label = Place<ThxLabel>(Owner, Parent, Name, 8, Top + 3, 108, 18);
  label->SetCaption(Text);
  return label;
}

// The theme-button pairs: page, buttons, captions, the sections deciding
// their enabling.
struct TThemePair {
  int PageTag;
  const char16_t* Apply;
  // The two captions also name the change: ThemeButtonClick passes them to RunChange as both of
  // its text arguments.
  const char16_t* ApplyCaption;
  const char16_t* Revert;
  const char16_t* RevertCaption;
};

// PageTag must match the tag given to AddThemeButtons. A pair whose tag has no row here still gets
// its buttons, but ThemeButtonClick finds no names for it and returns without a change.
constexpr TThemePair kThemePairs[] = {
    {2, u"Button_ApplySlide", u"Apply Slide to Theme", u"Button_ResetSlide", u"Revert Slide to Theme"},
    {3, u"Button_ApplySlideBackground", u"Apply Slide Background to Theme", u"Button_ResetSlideBackground",
     u"Revert Slide Background to Theme"},
    {5, u"Button_ApplySlideTransition", u"Apply Transition to Theme", u"Button_ResetSlideTransition",
     u"Revert Transition to Theme"},
    {6, u"Button_ApplyElement", u"Apply Element Attributes to Theme", u"Button_ResetElement",
     u"Revert Element Attributes to Theme"},
    {7, u"Button_ApplyElementFill", u"Apply Element Fill to Theme", u"Button_ResetElementFill",
     u"Revert Element Fill to Theme"},
    {8, u"Button_ApplyElementBorder", u"Apply Element Border to Theme", u"Button_ResetElementBorder",
     u"Revert Element Border to Theme"},
    {9, u"Button_ApplyElementShadow", u"Apply Element Shadow to Theme", u"Button_ResetElementShadow",
     u"Revert Element Shadow to Theme"},
    {10, u"Button_ApplyElementReflection", u"Apply Element Reflection to Theme", u"Button_ResetElementReflection",
     u"Revert Element Reflection to Theme"},
    {11, u"Button_ApplyText", u"Apply Text Attributes to Theme", u"Button_ResetText",
     u"Revert Text Attributes to Theme"},
    {16, u"Button_ApplyForeground", u"Apply Media Attributes to Theme", u"Button_ResetForeground",
     u"Revert Media Attributes to Theme"},
};

// Returns null for a tag without a row, so callers have to test the result.
const TThemePair* ThemePairOf(int PageTag) {
  for (const TThemePair& pair : kThemePairs)
    if (pair.PageTag == PageTag) return &pair;
  return nullptr;
}

}  // namespace

void TForm_Inspector::BuildPages() {
  // The flag is set before any building starts, so a second call, even one made while the pages
  // are being built, returns at once and no control is created twice.
  if (FPagesBuilt) return;
  FPagesBuilt = true;
  BuildInfoPages();
  BuildElementPages();
  BuildTextPages();
  // Each refresh reads FStyleProperties and the selection attributes when it runs, not when it is
  // stored here, so a later change of selection needs no new handlers. Page 5 has no entry because
  // UpdateSlidePage refreshes the transition controls as well.
  const std::pair<int, std::function<void()>> refreshes[] = {
      {0, [this] { UpdateInfoPage(); }},
      {2, [this] { UpdateSlidePage(FStyleProperties); }},
      {3, [this] { UpdateBackgroundPage(FStyleProperties); }},
      {6, [this] { UpdateElementPage(FStyleProperties); }},
      {7, [this] { UpdateElementFillPage(FStyleProperties); }},
      {8, [this] { UpdateBorderPage(FStyleProperties); }},
      {9, [this] { UpdateShadowPage(FStyleProperties); }},
      {10, [this] { UpdateReflectionPage(FStyleProperties); }},
      {11, [this] { UpdateTextPages(FStyleProperties, FSelTextAttrib, FSelParaAttrib); }},
      {15, [this] { UpdateBulletsPage(FStyleProperties, FSelTextAttrib, FSelParaAttrib); }},
      {16, [this] { UpdateMediaPage(FStyleProperties); }},
  };
  // A tag without a page is skipped. The page gets its own copy of the function, since the array
  // is gone when this method returns.
  for (const auto& [tag, refresh] : refreshes)
    if (ThxInspectorPage* page = Page(tag)) page->Refresh = refresh;
  // The frame pointers are copied into this array, so it has to come after the Build calls:
  // BuildInfoPages creates the background frame, and an earlier read would pick up a pointer not
  // yet set.
  const std::pair<TFrame_InspectorFill*, ThxFillSection> fills[] = {{Frame_InspectorFillBackground, fsBackground},
                                                                     {Frame_InspectorFillElement, fsElement}};
  for (const auto& [frame, section] : fills) {
    frame->Init(section, FOutputSize, FUserID);
    // The handler keeps this plain pointer, not the binding, because the array behind the binding
    // ends with this method while the handler lives on with the frame.
    TFrame_InspectorFill* f = frame;
    // The undo sequence opened here is closed by OnAfterPropertyChange, so the frame has to raise
    // the two events in pairs. The section name is part of the key, which keeps the same property
    // of the background and of the element apart.
    frame->OnBeforePropertyChange = [this, f](ThxComponent*, const std::u16string& Caption) {
      BeginUndoSequence(true, u"FrameFill_" + f->SectionName() + u"_" + Caption, Caption);
    };
    frame->OnAfterPropertyChange = [this](ThxComponent*) { EndUndoSequence(); };
  }
}

// Creates one Apply/Revert pair at the given Top and records it in FThemeButtons, where
// RefreshPageThemeButtons finds it by page tag and ThemeButtonClick by button pointer. Sections
// lists the style sections that the pair covers; most pages also apply and revert by that list.
TForm_Inspector::ThxThemeButtonPair& TForm_Inspector::AddThemeButtons(int PageTag, ThxPanel* Page, int Top,
                                                                      std::vector<std::u16string> Sections,
                                                                      const char16_t* ApplyName,
                                                                      const char16_t* RevertName) {
  ThxThemeButtonPair pair;
  pair.PageTag = PageTag;
  pair.Panel = Place<ThxPanel>(this, Page, nullptr, 0, Top, 360, 30);
  pair.Panel->SetBevelOuter(bvNone);
  pair.Panel->SetParentColor(true);
  pair.Apply = Place<ThxButton>(this, pair.Panel, ApplyName, 8, 4, 110);
  pair.Revert = Place<ThxButton>(this, pair.Panel, RevertName, 124, 4, 110);
  pair.Sections = std::move(Sections);
  for (ThxButton* button : {pair.Apply, pair.Revert})
    button->OnClick = [this, button](ThxComponent*) { ThemeButtonClick(button); };
  FThemeButtons.push_back(pair);
  // Refers to the stored element, not to the local pair, so a caller that wants to alter the pair
  // must do it through this reference.
  return FThemeButtons.back();
}

void TForm_Inspector::RefreshPageThemeButtons(int PageTag) {
  ThxPresentation* presentation = CurrentPresentation();
  for (ThxThemeButtonPair& pair : FThemeButtons) {
    if (pair.PageTag != PageTag) continue;
    // The slide pages act on one slide, so their buttons are allowed only with exactly one slide
    // selected: none or two selected slides give false. Pages for elements, text and media pass
    // this test whatever the slide selection is.
    const bool slidePage = PageTag == 2 || PageTag == 3 || PageTag == 5;
    const bool allowed = !slidePage || (presentation && presentation->SlideList().SelectedCount() == 1);
    RefreshThemeButtons(pair.Panel, pair.Apply, pair.Revert, pair.Sections, allowed);
  }
}

void TForm_Inspector::ThemeButtonClick(ThxCustomButtonBase* Button) {
  ThxPresentation* presentation = CurrentPresentation();
  if (!presentation) return;
  // The pair is found by comparing the clicked button's address with both buttons of each entry,
  // so one handler serves every page.
  for (const ThxThemeButtonPair& pair : FThemeButtons) {
    const bool apply = Button == pair.Apply;
    if (!apply && Button != pair.Revert) continue;
    const TThemePair* names = ThemePairOf(pair.PageTag);
    if (!names) return;
    const std::u16string caption = apply ? names->ApplyCaption : names->RevertCaption;
    // The lambda captures locals by reference, here and in the other RunChange calls of this form,
    // so it depends on the change being carried out before RunChange returns.
    RunChange(false, caption, caption, [&] {
      // Pages 2, 3, 6, 7 and 11 have calls of their own. The rest, such as border (8) or shadow
      // (9), fall to the default, where the pair's own section list decides what is applied or
      // reverted.
      switch (pair.PageTag) {
        case 2: apply ? presentation->ApplySelectedSlidesToTheme() : presentation->ResetSlide(true); break;
        case 3:
          apply ? presentation->ApplySelectedFillToTheme(fsBackground) : presentation->ResetSelectedFill(fsBackground);
          break;
        case 7:
          apply ? presentation->ApplySelectedFillToTheme(fsElement) : presentation->ResetSelectedFill(fsElement);
          break;
        case 6: apply ? presentation->ApplySelectedToTheme() : presentation->ResetSelected(); break;
        // The two directions differ: applying uses the sections stored with the pair, while
        // reverting names a fixed list of five text sections. A new text section therefore has to
        // be added in both places.
        case 11:
          if (apply)
            presentation->ApplySectionsToTheme(pair.Sections);
          else
            presentation->ResetSections({u"Text", u"Text_Margins", u"Text_Format", u"Text_Layout", u"Text_Styles"});
          break;
        default:
          // UpdateTransitionPage does not write to the duration edit or track bar while they hold
          // the focus. Moving the focus to the selector first lets a refresh show the reverted
          // duration in them.
          if (!apply && pair.PageTag == 5) ComboBox_TransitionSelector->SetFocus();
          apply ? presentation->ApplySectionsToTheme(pair.Sections) : presentation->ResetSections(pair.Sections);
          break;
      }
    });
    return;
  }
}

// ---- Building ------------------------------------------------------------------------

void TForm_Inspector::BuildInfoPages() {
  // Info: the title edit is the form's own; four edits and "©" follow it.
  int top = 8;
  Caption(this, Panel_Info, u"Label_InfoTitle", u"Title", top);
  Edit_InfoTitle->SetBounds(120, top + 2, 220, 22);
  Edit_InfoTitle->OnChange = [this](ThxEdit* Edit) { InfoEditChange(Edit); };
  // Holds the addresses of the members, since the edits do not exist yet and the loop stores each
  // new control through its pointer.
  const std::pair<ThxEdit**, const char16_t*> edits[] = {{&Edit_InfoAuthor, u"Author"},
                                                         {&Edit_InfoCopyright, u"Copyright"},
                                                         {&Edit_InfoAdministrator, u"Administrator"},
                                                         {&Edit_InfoSongNumber, u"Song Number"}};
  for (const auto& [edit, caption] : edits) {
    top += 30;
    ThxLabel* label = Caption(this, Panel_Info, nullptr, caption, top);
    // The control name is the caption without its space, so "Author" gives Edit_InfoAuthor and
    // "Song Number" gives Edit_InfoSongNumber. The string_view makes this a comparison of
    // characters and not of pointers.
    const std::u16string name = u"Edit_Info" + std::u16string(caption == std::u16string_view(u"Song Number")
                                                                    ? u"SongNumber"
                                                                    : caption);
    *edit = Place<ThxEdit>(this, Panel_Info, name.c_str(), 120, top + 2, 220);
    (*edit)->OnChange = [this](ThxEdit* Edit) { InfoEditChange(Edit); };
    // Only this label is kept, because UpdateInfoPage hides it together with its edit when the
    // presentation is not a song.
    if (edit == &Edit_InfoSongNumber) Label_InfoSongNumber = label;
  }
  SpeedButton_Copyright = Place<ThxSpeedButton>(this, Panel_Info, u"SpeedButton_Copyright", 344, 68, 22);
  SpeedButton_Copyright->SetCaption(u"\u00A9");
  // Types its character at the copyright edit's caret; usable only while
  // that edit has the focus (a speed button takes none).
  SpeedButton_Copyright->SetEnabled(false);
  Edit_InfoCopyright->OnEnter = [this](ThxWinControl*) { SpeedButton_Copyright->SetEnabled(true); };
  Edit_InfoCopyright->OnExit = [this](ThxWinControl*) { SpeedButton_Copyright->SetEnabled(false); };
  SpeedButton_Copyright->OnClick = [this](ThxComponent*) {
    // The character typed is the first one of the button's caption, so changing the caption
    // changes what is inserted.
    const std::u16string typed = SpeedButton_Copyright->Caption().substr(0, 1);
    std::u16string text = Edit_InfoCopyright->Text();
    // Start and length are limited to the text so that replace stays in range. With 5 characters,
    // a start of 3 and a length of 10, the length becomes 2 and the last two characters are
    // replaced.
    const int start = std::clamp(Edit_InfoCopyright->SelStart(), 0, static_cast<int>(text.size()));
    const int length = std::clamp(Edit_InfoCopyright->SelLength(), 0, static_cast<int>(text.size()) - start);
    text.replace(start, length, typed);
    Edit_InfoCopyright->SetText(text);
    // Set after SetText, because the position refers to the new text. The caret lands just behind
    // the inserted character: typed at 0, it ends up at 1.
    Edit_InfoCopyright->SetSelStart(start + 1);
  };

  // Presentation.
  top = 8;
  CheckBox_LoopPresentation->SetBounds(8, top + 2, 250, 20);
  top += 30;
  Caption(this, Panel_Presentation, u"Label_PresAspect", u"Aspect Ratio", top);
  ComboBox_PresentatonAspectRatio = Place<ThxComboBox>(this, Panel_Presentation, u"ComboBox_PresentatonAspectRatio",
                                                        120, top + 2, 180);
  ComboBox_PresentatonAspectRatio->SetStyle(csDropDownList);
  for (const ThxAspectItem& item : InspectorAspectItems()) ComboBox_PresentatonAspectRatio->Items().Add(item.Item);
  ComboBox_PresentatonAspectRatio->OnChange = [this](ThxCustomCombo*) { AspectComboChange(); };
  top += 30;
  // Has a row of its own and is shown only while the combo box is on its custom item;
  // UpdateInfoPage switches it.
  Panel_PresCustomAspect = Place<ThxPanel>(this, Panel_Presentation, u"Panel_PresCustomAspect", 0, top, 360, 30);
  Panel_PresCustomAspect->SetBevelOuter(bvNone);
  Panel_PresCustomAspect->SetParentColor(true);
  SpinEdit_PresAspectWidth = Place<ThxSpinEdit>(this, Panel_PresCustomAspect, u"SpinEdit_PresAspectWidth", 120, 2, 70);
  SpinEdit_PresAspectHeight = Place<ThxSpinEdit>(this, Panel_PresCustomAspect, u"SpinEdit_PresAspectHeight", 200, 2, 70);
  // The limits are set before the value, and the value before OnChange is hooked up, so giving the
  // spin edits their 16 and 9 does not run AspectSpinChange and touch a presentation.
  for (auto [spin, value] : {std::pair{SpinEdit_PresAspectWidth, 16}, std::pair{SpinEdit_PresAspectHeight, 9}}) {
    spin->SetMinValue(kAspectSpinMin);
    spin->SetMaxValue(kAspectSpinMax);
    spin->SetValueNoChange(value);
    spin->OnChange = [this](ThxComponent*) { AspectSpinChange(); };
  }
  top += 30;
  Panel_PresTheme = Place<ThxPanel>(this, Panel_Presentation, u"Panel_PresTheme", 0, top, 360, 30);
  Panel_PresTheme->SetBevelOuter(bvNone);
  Panel_PresTheme->SetParentColor(true);
  Button_PresThemeRevertToDefault =
      Place<ThxButton>(this, Panel_PresTheme, u"Button_PresThemeRevertToDefault", 120, 4, 130);
  Button_PresThemeRevertToDefault->SetCaption(u"Revert to Global");
  Button_PresThemeRevertToDefault->OnClick = [this](ThxComponent*) { RevertToGlobalClick(); };

  // Slide.
  top = 8;
  std::span<const ThxInspectorSectionRow> slide = InspectorSlideRows();
  BuildRows(Panel_Slide, slide.subspan(0, 1), top);
  // Placed between the two BuildRows calls, at the top where the second one starts, so the label
  // shares the line of the delay edit, which is the second slide row.
  Label_SlideAdvanceAfter = Caption(this, Panel_Slide, u"Label_SlideAdvanceAfter", u"After", top);
  BuildRows(Panel_Slide, slide.subspan(1), top);
  Caption(this, Panel_Slide, u"Label_ThemeElements", u"Theme Elements (Show/Hide)", top);
  top += 24;
  // Only an empty container at this point. UpdateSlidePage fills it with one check box for each
  // theme element of the current slide.
  CheckListBox_ThemeElements = Place<ThxPanel>(this, Panel_Slide, u"CheckListBox_ThemeElements", 8, top, 340, 120);
  CheckListBox_ThemeElements->SetBevelOuter(bvNone);
  // The buttons start 8 below the list, which is 120 high.
  AddThemeButtons(2, Panel_Slide, top + 128, {u"Slide"}, u"Button_ApplySlide", u"Button_ResetSlide");

  // Background.
  Frame_InspectorFillBackground = new TFrame_InspectorFill(this);
  Frame_InspectorFillBackground->SetName(u"Frame_InspectorFillBackground");
  Frame_InspectorFillBackground->SetParent(Panel_SlideBackground);
  Frame_InspectorFillBackground->SetBounds(0, 0, 360, 320);
  AddThemeButtons(3, Panel_SlideBackground, 330, {u"SlideBackground"}, u"Button_ApplySlideBackground",
                  u"Button_ResetSlideBackground");

  // Transition: the selector, the duration pair, ramp and lock are the
  // form's own; the rows join them.
  top = 0;
  BuildRows(Panel_SlideTransition, InspectorTransitionRows(), top);
  ComboBox_TransitionSelector->OnDropDown = [this](ThxCustomCombo*) {
    // A new picker is made for each drop-down and deleted as soon as ShowPopup returns, so nothing
    // may hold on to it or call its OnSelect after that.
    auto* picker = new TFrame_TransitionSelector(this);
    picker->OnSelect = [this, picker](ThxComponent*, int ID) {
      // An ID that the picker can resolve stores the UID of its item. Any other ID goes to
      // TransitionSelected, which treats 0 as the choice of no transition and stores an empty UID.
      if (ThxPresentationsTransitionItem* item = picker->GetTranItemFromID(ID))
        RunChange(true, u"Slide Transition Selection", u"Slide Transition Selection",
                  [&] { SetSlideSectionValue(u"TransitionIn", u"UID", dtStr, ThxVariant::Text(item->UID)); });
      else
        TransitionSelected(ID);
    };
    ShowPopup(picker, ComboBox_TransitionSelector);
    delete picker;
  };
  TrackBar_Duration = Place<ThxTrackBar>(this, Panel_SlideTransition, u"TrackBar_Duration", 136, 38, 120, 24);
  // One step stands for 100 milliseconds, as TransitionDurationTrackChange and
  // UpdateTransitionPage both assume. The range is thus 0 to 10 seconds, and position 25 means
  // 2500 ms.
  TrackBar_Duration->SetMin(0);
  TrackBar_Duration->SetMax(100);
  TrackBar_Duration->OnChange = [this](ThxControl*) { TransitionDurationTrackChange(TrackBar_Duration->Position()); };
  HookSliderDrag(TrackBar_Duration);
  TrackBar_Ramp->SetMin(0);
  TrackBar_Ramp->SetMax(4);
  CheckBox_TransitionBKLock->SetCaption(u"Lock background when possible");
  AddThemeButtons(5, Panel_SlideTransition, 330, {u"SlideAdvance", u"TransitionIn"}, u"Button_ApplySlideTransition",
                  u"Button_ResetSlideTransition");
}

// ---- Refresh -------------------------------------------------------------------------

void TForm_Inspector::UpdateInfoPage() {
  ThxPresentation* p = CurrentPresentation();
  // The presentation page is rebuilt only when the current presentation changes, not on each
  // refresh, so the aspect item the user picked is not replaced by one derived again from the
  // stored ratio. The test comes before the null check so that losing the presentation also
  // disables that page.
  if (p != FPresentationPageOf) {
    FPresentationPageOf = p;
    UpdatePresentationPage();
  }
  if (!p) return;
  const std::pair<ThxEdit*, std::u16string> texts[] = {{Edit_InfoTitle, p->Title()},
                                                       {Edit_InfoAuthor, p->Author()},
                                                       {Edit_InfoCopyright, p->Copyright()},
                                                       {Edit_InfoAdministrator, p->Administrator()},
                                                       {Edit_InfoSongNumber, p->ReferenceNumber()}};
  for (const auto& [edit, text] : texts) edit->SetTextNoChange(text);
  const bool song = p->PresentationType() == ptSong;
  Edit_InfoSongNumber->SetVisible(song);
  Label_InfoSongNumber->SetVisible(song);
  // Follows the combo box and not the presentation, which is why AspectComboChange calls this
  // method after a new choice.
  Panel_PresCustomAspect->SetVisible(ComboBox_PresentatonAspectRatio->ItemIndex() == kAspectItemCustom);
  CheckBox_LoopPresentation->SetCheckedNoChange(p->Looping());
  Panel_PresTheme->SetVisible(!p->IsThemeEdit());
  // There is nothing to revert to while the theme itself is being edited, or when the presentation
  // already uses the default theme.
  Button_PresThemeRevertToDefault->SetEnabled(!p->IsThemeEdit() && !p->IsThemeDefault());
}

void TForm_Inspector::UpdatePresentationPage() {
  ThxPresentation* p = CurrentPresentation();
  const bool theme = p && p->IsThemeEdit();
  // The page is usable only for a presentation that is not being edited as a theme; in theme
  // editing Panel_ElementStatic is shown.
  SetPanelUsable(Panel_Presentation, p && !theme);
  Panel_ElementStatic->SetVisible(theme);
  double width = 16, height = 9;
  // Zero stands for no presentation or no usable ratio, and then the spin edits fall back to 16
  // and 9.
  const double ratio = p ? AspectRatioValue(p->AspectRatioStr()) : 0;
  if (ratio != 0) ParseAspectRatio(p->AspectRatioStr(), width, height, false);
  if (ratio == 0) width = 16, height = 9;
  // The spin edits hold whole numbers, so a side of 2.35 shows as 2. The choice of the combo item
  // also receives the unrounded ratio.
  SpinEdit_PresAspectWidth->SetValueNoChange(static_cast<int>(Round(width)));
  SpinEdit_PresAspectHeight->SetValueNoChange(static_cast<int>(Round(height)));
  ComboBox_PresentatonAspectRatio->SetItemIndex(
      AspectItemOf(ratio, static_cast<int>(Round(width)), static_cast<int>(Round(height))));
}

void TForm_Inspector::UpdateSlidePage(ThxPropertySet* StyleProperties) {
  // Selecting another slide affects the transition too, so that page is refreshed from here, even
  // when StyleProperties is null.
  UpdateTransitionPage(StyleProperties);
  const bool enabled = PageEnabled(2) && StyleProperties;
  std::span<const ThxInspectorSectionRow> rows = InspectorSlideRows();
  // Row 0 holds the advance action. It has to be refreshed before its ItemIndex is read below, or
  // the delay would follow the action of the slide shown before.
  RefreshRows(rows.subspan(0, 1), enabled);
  // The delay: its label follows the action ("On Click" needs none).
  auto* action = static_cast<ThxComboBox*>(ControlsOf(u"ComboBox_SlideAdvanceAction")->Main);
  // Index 0 is the on-click action. An index of -1, with no item chosen, counts as needing a
  // delay, so the edit stays enabled.
  const bool after = enabled && action->ItemIndex() != 0;
  Label_SlideAdvanceAfter->SetEnabled(after);
  auto* delay = static_cast<ThxTimeEdit*>(ControlsOf(u"TimeEdit_SlideAdvanceDelay")->Main);
  delay->SetEnabled(after);
  // When the selected slides have different delays the edit shows 0, not the value of one of them.
  const bool showsDelay = after && !StyleMixed(*StyleProperties, u"SlideAdvance", u"Delay");
  // A stored delay beyond what the edit shows (a day) shows as its largest.
  delay->SetMillisecondsNoChange(
      showsDelay ? static_cast<uint32_t>(std::clamp<int64_t>(
                       StyleValue(*StyleProperties, u"SlideAdvance", u"Delay", ThxVariant::Int(0)).ToInt64(), 0,
                       delay->MaxMilliseconds()))
                 : 0);
  // Starts at row 2 because row 1, the delay, has just been set by hand.
  RefreshRows(rows.subspan(2), enabled);

  // Theme elements of the one selected slide.
  for (ThxCheckBox* box : FThemeElementBoxes) delete box;
  FThemeElementBoxes.clear();
  ThxPresentation* p = CurrentPresentation();
  FThemeElements->clear();
  if (p && p->SlideList().SelectedCount() == 1 && p->CurrentSlide()) {
    ThxThemeElementItems items = p->CurrentSlide()->CreateThemeElementList();
    int top = 0;
    for (const std::unique_ptr<ThxThemeElementItem>& item : items) {
      // Stores a copy, since the created list ends with this block. Each copy and its box are
      // pushed in the same pass, so equal indexes belong together; ThemeElementsClickCheck relies
      // on that.
      FThemeElements->push_back(*item);
      auto* box = Place<ThxCheckBox>(this, CheckListBox_ThemeElements, nullptr, 0, top, 330, 20);
      box->SetCaption(item->Title);
      box->SetCheckedNoChange(item->Visible);
      box->OnClick = [this](ThxComponent*) { ThemeElementsClickCheck(); };
      FThemeElementBoxes.push_back(box);
      top += 20;
    }
  }
  RefreshPageThemeButtons(2);
}

void TForm_Inspector::UpdateTransitionPage(ThxPropertySet* StyleProperties) {
  // Stays null both for an empty UID, shown as "None", and for a UID that is not found, shown as
  // "Unknown". In either case the controls below are disabled and the durations show 0.
  std::unique_ptr<ThxPresentationsTransitionItem> item;
  std::u16string shown = u"None";
  const std::u16string uid =
      StyleProperties ? StyleValue(*StyleProperties, u"TransitionIn", u"UID", ThxVariant::Text(u"")).ToString() : u"";
  if (!uid.empty()) {
    item = PresentationsTransition().CreateTranItemByUID(uid);
    shown = item ? item->Name : u"Unknown";
  }
  ComboBox_TransitionSelector->SetTextNoChange(shown);
  const bool advanced = item != nullptr;
  // The item belongs to this method and is destroyed when it returns, so the pointer is good only
  // for the length of this call.
  RefreshTransitionEditor(item.get());
  SetPanelUsable(Panel_TransitionAdvanced, advanced);
  for (ThxWinControl* c : std::initializer_list<ThxWinControl*>{TimeEdit_TransitionDuration, TrackBar_Duration,
                                                                 TrackBar_Ramp, CheckBox_TransitionBKLock})
    c->SetEnabled(advanced);
  ImageButton_TransitionPreview->SetEnabled(advanced);
  const bool mixedDuration = StyleProperties && StyleMixed(*StyleProperties, u"TransitionIn", u"Duration");
  const int64_t duration =
      StyleProperties ? StyleValue(*StyleProperties, u"TransitionIn", u"Duration", ThxVariant::Int(0)).ToInt64() : 0;
  // A duration control that has the focus is left alone, so a refresh caused by the user's own
  // typing or dragging does not overwrite it midway.
  if (!ControlContainsFocus(TimeEdit_TransitionDuration))
    TimeEdit_TransitionDuration->SetMillisecondsNoChange(
        advanced && !mixedDuration
            ? static_cast<uint32_t>(std::clamp<int64_t>(duration, 0, TimeEdit_TransitionDuration->MaxMilliseconds()))
            : 0);
  // Integer division drops the part below a step: a duration of 2540 ms gives position 25, while
  // the time edit shows the full value.
  if (!ControlContainsFocus(TrackBar_Duration))
    TrackBar_Duration->SetPositionNoChange(advanced && !mixedDuration ? static_cast<int>(duration / 100) : 0);
  // The first row is left out, so it is not disabled along with the others when there is no
  // transition.
  RefreshRows(InspectorTransitionRows().subspan(1), advanced);
  if (!advanced) static_cast<ThxCheckBox*>(CheckBox_TransitionBKLock)->SetStateNoChange(cbUnchecked);
  RefreshPageThemeButtons(5);
}

void TForm_Inspector::UpdateBackgroundPage(ThxPropertySet* StyleProperties) {
  RefreshPageThemeButtons(3);
  // Without a presentation the frame is still updated, with a false last argument, so it does not
  // go on showing the earlier one.
  Frame_InspectorFillBackground->UpdateUI(CurrentPresentation(), StyleProperties, CurrentPresentation() != nullptr);
}

// ---- Changes -------------------------------------------------------------------------

void TForm_Inspector::SlideAdvanceDelayChange(uint32_t Milliseconds) {
  RunChange(true, u"Slide Advance Delay", u"Slide Advance Delay", [&] {
    SetSlideSectionValue(u"SlideAdvance", u"Delay", dtInt, ThxVariant::Int(SlideDelayToStore(Milliseconds)));
  });
}

void TForm_Inspector::TransitionDurationTrackChange(int Position) {
  RunChange(true, u"Transition Duration", u"Transition Duration", [&] {
    // Position 37 is stored as 3700 ms. Dragging therefore yields only multiples of 100, while the
    // time edit can show values in between.
    SetSlideSectionValue(u"TransitionIn", u"Duration", dtInt, ThxVariant::Int(std::clamp(Position, 0, 100) * 100));
  });
  TimeEdit_TransitionDuration->Invalidate();
}

void TForm_Inspector::TransitionSelected(int ID) {
  // Only "None" (0) reaches here; an id the picker does not know changes nothing.
  if (ID != 0) return;
  RunChange(true, u"Slide Transition Selection", u"Slide Transition Selection",
            [&] { SetSlideSectionValue(u"TransitionIn", u"UID", dtStr, ThxVariant::Text(u"")); });
}

void TForm_Inspector::InfoEditChange(ThxEdit* Edit) {
  ThxPresentation* p = CurrentPresentation();
  if (!p) return;
  const std::u16string text = Edit->Text();
  std::u16string caption;
  // The sender decides both the caption and the setter. The setter refers to the local text, so it
  // must not be kept beyond this call. An edit that is not one of the five changes nothing.
  std::function<void(ThxPresentation&)> set;
  if (Edit == Edit_InfoTitle)
    caption = u"Title", set = [&](ThxPresentation& P) { P.SetTitle(text); };
  else if (Edit == Edit_InfoAuthor)
    caption = u"Author", set = [&](ThxPresentation& P) { P.SetAuthor(text); };
  else if (Edit == Edit_InfoCopyright)
    caption = u"Copyright", set = [&](ThxPresentation& P) { P.SetCopyright(text); };
  else if (Edit == Edit_InfoAdministrator)
    caption = u"Administrator", set = [&](ThxPresentation& P) { P.SetAdministrator(text); };
  else if (Edit == Edit_InfoSongNumber)
    caption = u"Song Number", set = [&](ThxPresentation& P) { P.SetReferenceNumber(text); };
  else
    return;
  RunChange(true, caption, caption, [&] { SetPresentationValue(set); });
  // Raised after the change, so a listener that reads the title from the presentation gets the new
  // one.
  if (Edit == Edit_InfoTitle && OnTitleChange) OnTitleChange(this);
}

void TForm_Inspector::AspectComboChange() {
  ThxPresentation* p = CurrentPresentation();
  const int item = ComboBox_PresentatonAspectRatio->ItemIndex();
  // A negative index means that no item is selected, and there is no ratio to store.
  if (!p || item < 0) return;
  RunChange(true, u"Presentation Aspect Ratio", u"Presentation Aspect Ratio", [&] {
    p->SetAspectRatioStr(AspectTextOf(item, SpinEdit_PresAspectWidth->Value(), SpinEdit_PresAspectHeight->Value()));
    if (FShowController) FShowController->Invalidate();
    // Shows or hides the custom width and height to suit the new item.
    UpdateInfoPage();
  });
}

void TForm_Inspector::AspectSpinChange() {
  ThxPresentation* p = CurrentPresentation();
  if (!p) return;
  RunChange(true, u"Presentation Aspect Ratio", u"Presentation Aspect Ratio", [&] {
    SpinEdit_PresAspectWidth->SelectAll();
    SpinEdit_PresAspectHeight->SelectAll();
    // Passes the custom item whatever the combo box holds, because the spin edits are the source
    // of the ratio here.
    p->SetAspectRatioStr(AspectTextOf(kAspectItemCustom, SpinEdit_PresAspectWidth->Value(),
                                      SpinEdit_PresAspectHeight->Value()));
    if (FShowController) FShowController->Invalidate();
  });
}

void TForm_Inspector::RevertToGlobalClick() {
  ThxPresentation* p = CurrentPresentation();
  if (!p) return;
  const ThxPresentationType type = p->PresentationType();
  // Songs and scriptures have default themes of their own; every other type uses the one for
  // ptPresentation.
  ThxPresentation* theme = GetDefaultThemeForType(type == ptSong ? ptSong : type == ptScripture ? ptScripture : ptPresentation);
  RunChange(false, u"Revert to Global Theme", u"Revert to Global Theme", [&] {
    // The three guards last to the end of the lambda and are released in reverse order: the theme
    // first, then the show controller's update, then the presentation. The theme is thus replaced,
    // the slide reset and the automatic theme switched on under one set of locks.
    ThxScopedModelLock<ThxPresentation> lock(p);
    ThxScopedUpdate update(FShowController);
    ThxScopedModelLock<ThxPresentation> themeLock(theme);
    p->UpdateTheme(nullptr, theme, true);
    p->ResetSlide(false);
    p->SetAutoTheme(true);
  });
  // Brings the revert button up to date, as its enabling depends on whether the presentation now
  // uses the default theme.
  UpdateInfoPage();
}

void TForm_Inspector::ThemeElementsClickCheck() {
  ThxPresentation* p = CurrentPresentation();
  ThxSlide* slide = p ? p->CurrentSlide() : nullptr;
  // Boxes and elements are matched by index, so differing counts mean the pairing cannot be relied
  // on and nothing is changed.
  if (!slide || FThemeElements->size() != FThemeElementBoxes.size()) return;
  RunChange(false, u"Theme Element", u"Theme Element", [&] {
    ThxScopedUpdate update(slide);
    for (size_t i = 0; i < FThemeElementBoxes.size(); ++i) {
      const bool checked = FThemeElementBoxes[i]->Checked();
      // All boxes share this handler, so the changed one is found by comparison. If the elements
      // were visible, visible, hidden and the second box is cleared, only index 1 is passed on,
      // with false. The record is then updated so that the next click compares with the new state.
      if (checked != (*FThemeElements)[i].Visible) {
        slide->ShowHideThemeElement((*FThemeElements)[i].UID, checked);
        (*FThemeElements)[i].Visible = checked;
      }
    }
  });
}

}  // namespace zv
