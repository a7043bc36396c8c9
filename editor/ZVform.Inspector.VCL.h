// The inspector: the presentation editor's floating tool window in which
// the operator edits the properties of the presentation, of its selected
// slides, of the selected elements and of the selected text. A column of
// page buttons chooses one page panel (the page table below: tag, caption,
// panel and page key). The inspector owns no model: the editor hands it the
// style-properties set of its selection and the selection's text and
// paragraph attributes (UpdateUI), and takes every change back through the
// six events; slide and presentation values it writes into the
// presentation itself.
//
// Guarantees:
// - UpdateUI writes into the controls only through their no-change setters
//   with the undo log disabled (enabled again also when a refresh raises),
//   so showing a selection sends nothing and logs nothing; without a
//   current presentation every page shows disabled.
// - Mixed values show uniformly: a property F whose "$F" mark is present
//   (the selected objects disagree), or that is absent, or whose page is
//   disabled, shows as an empty spin edit, a track bar at its neutral
//   position, a greyed check box (unchecked on a disabled page), a combo
//   without an item, a greyed colour combo, an empty text combo, and no
//   button of a group selected (the Show* helpers).
// - Every change runs in one undo sequence begun and ended in pairs (the
//   end also when the change raises): extendable changes join the last
//   sequence when it was begun by this inspector with the same tag, nothing
//   can be redone and the stack's last push is less than 5000 ms ago; a
//   change while undo is being replayed, or without a stack, is applied
//   without a step and the nesting counter still balances.
// - The close box only hides the window (its page and place are kept);
//   CloseInspector closes it for good.
// - A burst of transition changes gives one preview request, 350 ms after
//   the last.
//
// On Linux the window is a tool window transient for its popup parent (the
// editor), so it stays above the editor. Main thread only; the inspector
// holds no locks.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HX.Field.h"
#include "HX.Geometry.h"
#include "HX.UndoStack.h"
#include "ZVform.Base.VCL.h"
#include "ZVform.Inspector.VCL.PageTables.h"
#include "ZVframe.FontSizePopup.VCL.h"

class QAction;

namespace zv {

class IhxDPIHelper;
class IhxMainThreadTimer;
class TFrame_PropertyEditor;
class TFrame_BasePopup;
class TFrame_InspectorFill;
class ThxButton;
class ThxCheckBox;
class ThxControl;
class ThxCustomButton;
class ThxFontCombo;
class ThxLabel;
class ThxSpeedButton;
class ThxColorCombo;
class ThxColorList;
class ThxComboBox;
class ThxCustomButtonBase;
class ThxCustomCombo;
class ThxEdit;
class ThxHighlightButton;
class ThxImageButton;
class ThxPanel;
class ThxPresentation;
class ThxPresentationsTransitionItem;
class ThxPropertySet;
class ThxShowController;
class ThxSpinEdit;
class ThxTabPanel;
class ThxTimeEdit;
class ThxTrackBar;
class ThxWinControl;
class TaeParagraphAttributes;
class TaeTextAttributes;
struct ThxThemeElementItem;
enum class TaeAttributeVar : uint8_t;

// The inspector's six events (each called only when assigned).
using TSetSelectedTextAttrEvent =
    std::function<void(ThxComponent* Sender, TaeAttributeVar Attrib, const ThxVariant& Value)>;
using TSetSelectedSectionValueEvent =
    std::function<void(ThxComponent* Sender, const std::u16string& Section, const std::u16string& FieldName,
                       ThxFieldType FieldType, const ThxVariant& Value, bool IsTextProperty)>;
using TOnFontSizeDropDown = std::function<void(ThxComponent* Sender, ThxCustomCombo* ComboBox,
                                               ThxFontSizePopupMode Mode, const std::function<void()>& FontSizeChanged)>;
using TOnUpdateComboBoxFontSize = std::function<void(ThxComponent* Sender, bool TextEditEnabled,
                                                     ThxCustomCombo* ComboBox_TextSize,
                                                     ThxCustomCombo* ComboBox_AutoTextSize)>;
using TInspectorNotifyEvent = std::function<void(ThxComponent* Sender)>;

// The inspector's own undo actions: property-set actions of the inspector's
// undo object id marked "ActionFromInspector" = true; "i-undo-action" says
// what the action does ("i-looping-toggle").
inline constexpr const char16_t* kInspectorActionMarker = u"ActionFromInspector";
inline constexpr const char16_t* kInspectorUndoActionName = u"i-undo-action";
inline constexpr const char16_t* kInspectorLoopingToggle = u"i-looping-toggle";
std::shared_ptr<IhxUndoActionPropSet> NewInspectorUndoAction(const TGUID& OwnerID, const std::u16string& Caption);
bool IsActionFromInspector(const IhxUndoActionPtr& Action);

// Selects, without select events, the button among Container's own
// buttons whose tag is Tag (the first one); -1 selects none and lets the
// whole group stay unselected.
void SelectButtonByTag(ThxWinControl* Container, int Tag);

// One page of the inspector: its button and panel share the tag. The page
// is usable when its key (section / property) is present in the style
// properties; an empty key section means always usable. Refresh is the
// page's own refresh (installed by the page units), run by UpdateUI after
// the pages' enabling in the order Info (0), Slide (2), Element (6),
// Border (8), Shadow (9), Reflection (10), Text (11), Bullets (15),
// Background (3), Fill (7), Media (16). The Presentation page's (1) runs
// only when the current presentation changed (it rebuilds the page); the
// Slide page's refresh refreshes Transition (5) first, and the Text page's
// does the Font, Outline and Shadow pages (12 to 14) in the same pass.
struct ThxInspectorPage {
  int Tag = 0;
  std::u16string Caption;
  ThxHighlightButton* Button = nullptr;
  ThxPanel* Panel = nullptr;
  std::u16string KeySection, KeyName;
  std::function<void()> Refresh;
};

class TForm_Inspector : public TForm_Base, public IhxUndoAwareObject {
 public:
  TForm_Inspector(ThxComponent* AOwner, const TRect& OutputSize, int64_t UserID);
  ~TForm_Inspector() override;

  // ---- What the editor calls ---------------------------------------------
  // The editor window the inspector stays above (transient for it).
  void SetPopupParent(ThxWinControl* Value);
  ThxWinControl* PopupParent() const { return FPopupParent; }
  // Stores the editor's show controller and takes its DPI helper.
  void SetShowController(ThxShowController* Value);
  ThxShowController* ShowController() const { return FShowController; }
  // Shows the window; the first show applies the stored "Inspector_Window"
  // position, later shows keep the current one.
  void Show();
  // Shows the editor's selection (the objects are the editor's, written into).
  void UpdateUI(ThxPropertySet* StyleProperties, TaeTextAttributes* SelTextAttrib,
                TaeParagraphAttributes* SelParaAttrib);
  // Shows a page: the low byte is the tag; above 255, (Index div 256) - 1
  // is the tab index of the page's first control.
  void SendFocusedOption(int Index);
  // Closes the window for good (the close box only hides it).
  void CloseInspector();
  // Applies what waits in the control that has the inspector's keyboard (a
  // size typed in the size combo applies when the combo is left, and a click
  // on the editor leaves it only once the editor's window has become active,
  // after the click's command ran).
  void TakePendingEdit();
  // The form's close request: refused and hidden unless CloseInspector asked.
  void FormCloseQuery(bool& CanClose);
  // Every activation: the transition controls become preview exceptions.
  void FormActivate();
  // A scale change refreshes the pages again, so that the theme buttons'
  // widths follow their captions at the new scale.
  void ChangeScale(int M, int D) override;

  TInspectorNotifyEvent OnPreviewTransition;
  TSetSelectedTextAttrEvent OnSetSelectedTextAttr;
  TSetSelectedSectionValueEvent OnSetSelectedSectionValue;
  TInspectorNotifyEvent OnTitleChange;
  TOnFontSizeDropDown OnFontSizeDropDown;
  TOnUpdateComboBoxFontSize OnUpdateComboBoxFontSize;

  // ---- Pages ----------------------------------------------------------------
  const std::vector<ThxInspectorPage>& Pages() const { return FPages; }
  ThxInspectorPage* Page(int Tag);
  int ActivePage() const { return FActivePage; }
  // The page is usable for the current selection.
  bool PageEnabled(int Tag) const;

  // ---- The change pipeline ---------------------------------------------------
  void BeginUndoSequence(bool CanExtend, const std::u16string& Tag, const std::u16string& Caption);
  void EndUndoSequence();
  bool CanExtendLastSequence(const std::u16string& Tag) const;
  // Runs Change inside one undo sequence (ended also when Change raises).
  void RunChange(bool CanExtend, const std::u16string& Tag, const std::u16string& Caption,
                 const std::function<void()>& Change);
  // Pushes a marked inspector action named Caption when a sequence is open
  // and logging is allowed; null otherwise.
  std::shared_ptr<IhxUndoActionPropSet> LogUndoAction(const std::u16string& Caption);
  int LoggingUndoAction() const { return FLoggingUndoAction; }
  // The fill frames' before and after events: an extendable sequence with
  // the caption, tagged "FrameFill_" + the frame's section name + "_" +
  // the caption.
  void FillFrameBeforePropertyChange(const std::u16string& SectionName, const std::u16string& PropertyCaption);
  void FillFrameAfterPropertyChange();
  ThxUndoLogState& UndoLogState() const { return *FUndoLogState; }

  // ---- The five setters --------------------------------------------------------
  // Element-level value (sections "Element", "Border", "Shadow",
  // "Reflection", "Foreground"): written (dropping $F), the section's page
  // refreshed, sent with IsTextProperty false. Border, Shadow and
  // Reflection open their own extendable sequence "<Section> Property " + F.
  void SetElementSectionValue(const std::u16string& Section, const std::u16string& FieldName,
                              ThxFieldType FieldType, const ThxVariant& Value);
  // Text-section value ("Text_Format", "Text_Layout", "Text_Margins",
  // "Foreground" / "Rotation"): as above, text pages refreshed, sent as text.
  void SetTextSectionValue(const std::u16string& Section, const std::u16string& FieldName, ThxFieldType FieldType,
                           const ThxVariant& Value);
  // Slide value ("SlideAdvance", "TransitionIn"): written, the Slide page
  // refreshed, set on every selected slide; a "TransitionIn" change other
  // than "AlwaysReset" restarts the preview timer.
  void SetSlideSectionValue(const std::u16string& Section, const std::u16string& FieldName, ThxFieldType FieldType,
                            const ThxVariant& Value);
  // Text attribute: Apply changes the attribute in the text or paragraph
  // attributes and clears its indeterminate bit; the text pages are
  // refreshed (unless Refresh is false) and the attribute is sent.
  void SetTextAttribute(TaeAttributeVar Attrib, const ThxVariant& Value,
                        const std::function<void(TaeTextAttributes&, TaeParagraphAttributes&)>& Apply,
                        bool Refresh = true);
  // Presentation value: Apply sets it on the current presentation; false
  // when there is none.
  bool SetPresentationValue(const std::function<void(ThxPresentation&)>& Apply);

  // ---- Mixed-value display --------------------------------------------------
  // F's value is shown when Enabled, $F is absent and F present.
  bool ShowsValue(const std::u16string& Section, const std::u16string& FieldName, bool Enabled) const;
  void ShowSpinValue(ThxSpinEdit* Edit, const std::u16string& Section, const std::u16string& FieldName, bool Enabled);
  void ShowTrackValue(ThxTrackBar* Bar, const std::u16string& Section, const std::u16string& FieldName, bool Enabled,
                      int Neutral);
  void ShowCheckValue(ThxCheckBox* Box, const std::u16string& Section, const std::u16string& FieldName, bool Enabled);
  // Enabled shows the combo's item of the value (index Value - Offset).
  void ShowComboIndex(ThxComboBox* Combo, const std::u16string& Section, const std::u16string& FieldName,
                      bool Enabled, int Offset = 0);
  void ShowColorValue(ThxColorCombo* Combo, const std::u16string& Section, const std::u16string& FieldName,
                      bool Enabled);
  void ShowButtonGroup(ThxWinControl* Group, const std::u16string& Section, const std::u16string& FieldName,
                       bool Enabled);
  // The theme-button pair of a page over its sections (captions, enabling).
  void RefreshThemeButtons(ThxPanel* Pair, ThxCustomButtonBase* Apply, ThxCustomButtonBase* Revert,
                           const std::vector<std::u16string>& Sections, bool ApplyAllowed);
  // The selected level L of the current presentation (0 without one).
  int SelectedLevel() const;

  // ---- Loop action, transition parameters, preview timer -------------------
  void CheckBox_LoopPresentationClick();
  // Refreshes the parameter rows for the slide's transition (null: none).
  void RefreshTransitionEditor(ThxPresentationsTransitionItem* Item);
  void TransitionEditorChange(const std::u16string& FieldName, int FieldType, const ThxVariant& Value);
  void ImageButton_TransitionPreviewClick();
  void Timer_PreviewTransitionTimer();
  IhxMainThreadTimer* PreviewTimer() const { return Timer_PreviewTransition.get(); }

  // ---- Slider drags and undo keys --------------------------------------------
  // Mouse down and up on a track bar or an angle dial: the show controller
  // treats the drag as one change.
  void LockShowUpdate();
  void UnLockShowUpdate();
  // Hooks a track bar's mouse down and up to the two above.
  void HookSliderDrag(ThxTrackBar* Bar);
  void Action_UndoExecute();
  void Action_RedoExecute();
  void ActionUpdate();
  // The focus moved: the undo and redo shortcuts step aside inside an edit.
  void FocusedControlChanged(ThxWinControl* Control);
  bool UndoShortcutsActive() const;

  // ---- IhxUndoAwareObject --------------------------------------------------
  TGUID UndoObjectID() const override { return FUndoObjectID; }
  std::shared_ptr<IhxUndoStack> UndoStack() const override { return FUndoStack; }
  bool FindUndoObject(const TGUID& ID, IhxUndoAwareObject*& UndoAwareObject) override;
  bool UndoAction(const IhxUndoActionPtr& Action) override;
  bool RedoAction(const IhxUndoActionPtr& Action) override;
  void InitUndoStackInfo(const std::shared_ptr<IhxUndoStack>& Stack) override { FUndoStack = Stack; }
  void InitUndoStackInfo(const std::shared_ptr<IhxUndoStack>& Stack, const TGUID& ID) override;

  // ---- State ------------------------------------------------------------------
  ThxPropertySet* StyleProperties() const { return FStyleProperties; }
  TaeTextAttributes* SelTextAttrib() const { return FSelTextAttrib; }
  TaeParagraphAttributes* SelParaAttrib() const { return FSelParaAttrib; }
  ThxPresentation* CurrentPresentation() const;
  const TRect& OutputSize() const { return FOutputSize; }
  int64_t UserID() const { return FUserID; }
  bool Showing() const { return FShowing; }
  const std::shared_ptr<IhxDPIHelper>& DPIHelper() const { return FDPIHelper; }
  std::u16string& SavFontSize() { return FSavFontSize; }
  std::vector<ThxThemeElementItem>& ThemeElements() { return *FThemeElements; }
  ThxColorList& ElementBorderThemeColors() { return *FElementBorderThemeColors; }
  ThxColorList& ElementShadowThemeColors() { return *FElementShadowThemeColors; }
  ThxColorList& ElementBorderRecentColors() { return *FElementBorderRecentColors; }
  ThxColorList& ElementShadowRecentColors() { return *FElementShadowRecentColors; }
  ThxColorList& TextThemeColors() { return *FTextThemeColors; }
  ThxColorList& TextRecentColors() { return *FTextRecentColors; }
  ThxColorList& TextOutlineThemeColors() { return *FTextOutlineThemeColors; }
  ThxColorList& TextOutlineRecentColors() { return *FTextOutlineRecentColors; }
  ThxColorList& TextShadowThemeColors() { return *FTextShadowThemeColors; }
  ThxColorList& TextShadowRecentColors() { return *FTextShadowRecentColors; }

  // ---- Controls -----------------------------------------------------------
  ThxPanel* Panel_PageButtons = nullptr;
  ThxTabPanel* TabPanel_Options;
  ThxPanel* Panel_Info;
  ThxPanel* Panel_Presentation;
  ThxPanel* Panel_Slide;
  ThxPanel* Panel_SlideBackground;
  ThxPanel* Panel_SlideTransition;
  ThxPanel* Panel_Element;
  ThxPanel* Panel_ElementFill;
  ThxPanel* Panel_ElementStroke;
  ThxPanel* Panel_ElementShadow;
  ThxPanel* Panel_ElementReflection;
  ThxPanel* Panel_Text;
  ThxPanel* Panel_TextFont;
  ThxPanel* Panel_TextOutline;
  ThxPanel* Panel_TextShadow;
  ThxPanel* Panel_TextBullets;
  ThxPanel* Panel_Media;
  // Info page: the presentation's title (the editor sets it without a
  // change event).
  ThxEdit* Edit_InfoTitle;
  // Presentation page: the looping flag (the inspector's own undo action).
  ThxCheckBox* CheckBox_LoopPresentation;
  // Transition page: the five preview exceptions and the parameter rows.
  ThxCustomCombo* ComboBox_TransitionSelector;
  ThxImageButton* ImageButton_TransitionPreview;
  ThxTimeEdit* TimeEdit_TransitionDuration;
  ThxTrackBar* TrackBar_Ramp;
  ThxCheckBox* CheckBox_TransitionBKLock;
  ThxPanel* Panel_TransitionAdvanced;
  TFrame_PropertyEditor* Frame_TransitionEditor;
  QAction* Action_Undo;
  QAction* Action_Redo;

  // ==== Page members ==========================================================
  // The pages' own controls, handlers and refreshes go here (the page units
  // ZVform.Inspector.VCL.Page*.cpp define them and install each page's
  // refresh into its table row).
  // A control of Owner made in Parent at a place (the pages and the fill
  // frame lay out their controls this way).
  template <typename T>
  static T* Place(ThxComponent* Owner, ThxWinControl* Parent, const char16_t* Name, int Left, int Top, int Width,
                  int Height = 22) {
    auto* control = new T(Owner);
    if (Name) control->SetName(Name);
    control->SetParent(Parent);
    control->SetBounds(Left, Top, Width, Height);
    return control;
  }

  // A panel and every control inside it usable or not (the panel's own
  // state answers whether it is usable).
  static void SetPanelUsable(ThxWinControl* Panel, bool Usable);

  // Builds every page's own controls from the page tables and installs
  // each page's refresh into its table row (once, from BuildControls).
  void BuildPages();

  // The controls of one table row: the control (or the track bar of a
  // pair) and its partner (the pair's spin edit, the angle's dial).
  struct ThxRowControls {
    const ThxInspectorSectionRow* Row = nullptr;
    const ThxInspectorAttributeRow* Attribute = nullptr;
    ThxWinControl* Main = nullptr;
    ThxWinControl* Partner = nullptr;
  };
  const std::vector<ThxRowControls>& RowControls() const { return FRowControls; }
  // A page control by name (the page tables' names); null when none.
  ThxWinControl* FindPageControl(const std::u16string& Name) const;
  // Sets a page control as the operator would (a spin edit or track bar to
  // a number, a check box to 0/1, a combo to an item index, a colour combo
  // to a colour, a button of a group by its tag, an edit to a text); its
  // own change handler then runs. False for an unknown control or value.
  bool ChangeControl(const std::u16string& Name, const std::u16string& Value);
  // What a control shows: its text, "grey" for a grayed check box or
  // colour combo, an item index, a track bar's position.
  static std::u16string ShownValue(ThxWinControl* Control);

  // ---- Page refreshes ------------------------------------------------------
  void UpdateInfoPage();
  void UpdatePresentationPage();
  void UpdateSlidePage(ThxPropertySet* StyleProperties);
  void UpdateTransitionPage(ThxPropertySet* StyleProperties);
  void UpdateBackgroundPage(ThxPropertySet* StyleProperties);
  void UpdateElementPage(ThxPropertySet* StyleProperties);
  void UpdateBorderPage(ThxPropertySet* StyleProperties);
  void UpdateShadowPage(ThxPropertySet* StyleProperties);
  void UpdateReflectionPage(ThxPropertySet* StyleProperties);
  void UpdateElementFillPage(ThxPropertySet* StyleProperties);
  void UpdateMediaPage(ThxPropertySet* StyleProperties);
  void UpdateTextPages(ThxPropertySet* StyleProperties, TaeTextAttributes* SelTextAttrib,
                       TaeParagraphAttributes* SelParaAttrib);
  void UpdateBulletsPage(ThxPropertySet* StyleProperties, TaeTextAttributes* SelTextAttrib,
                         TaeParagraphAttributes* SelParaAttrib);

  // ---- Page changes -----------------------------------------------------
  // A row's value from its control: held to the row's range, written and
  // sent through the setter of its section, inside its undo sequence.
  void SectionRowChange(const ThxInspectorSectionRow& Row, int64_t Value);
  void AttributeRowChange(const ThxInspectorAttributeRow& Row, int64_t Value);
  void SlideAdvanceDelayChange(uint32_t Milliseconds);
  void TransitionDurationTrackChange(int Position);
  void TransitionSelected(int ID);
  void BorderStyleChange(int Index);
  void ShadowStyleSelect(int Index);
  void ReflectionStyleSelect(int Index);
  void MediaButtonSelect(const std::u16string& Field, int Tag);
  void InfoEditChange(ThxEdit* Edit);
  void AspectComboChange();
  void AspectSpinChange();
  void RevertToGlobalClick();
  void ThemeElementsClickCheck();
  void ThemeButtonClick(ThxCustomButtonBase* Button);
  void FontNameSelect();
  void ApplyFontSize();
  // Leaving the size combo: a valid new size applies; an invalid text
  // warns "This is not a valid number!" and the last good text comes back.
  void FontSizeComboExit();
  void FontStyleChange(int Index);
  void AlignmentChange(int Index);
  void OutlineStyleChange(int Index);
  void TextShadowStyleChange(int Index);
  void ResetStylesClick();
  void ApplyBullets();
  void BulletPicked(const std::u16string& BulletText);
  void BulletTextTyped();
  void NumberingPicked(int Index);
  void BulletStyleChange(int Index);
  void IndentLevelChange(int Level);
  // The aspect and repeat buttons the automatic choice stands for on the
  // Media page, or null.
  ThxCustomButton* ImpliedMediaAspectButton() const;
  // Paints Button with the light selection (the button face darkened by
  // 10 % and by 15 %) while Implied answers true, else with the normal
  // selection; the media page and the fill frame use it for the button
  // that "AUTO" stands for.
  static void PaintImpliedChoice(ThxSpeedButton* Button, std::function<bool()> Implied);
  ThxCustomButton* ImpliedMediaRepeatingButton() const;

  TFrame_InspectorFill* Frame_InspectorFillBackground = nullptr;
  TFrame_InspectorFill* Frame_InspectorFillElement = nullptr;
  // Controls the page tables do not name.
  ThxEdit *Edit_InfoAuthor = nullptr, *Edit_InfoCopyright = nullptr, *Edit_InfoAdministrator = nullptr,
          *Edit_InfoSongNumber = nullptr, *Edit_ElementFileName = nullptr, *Edit_BulletText = nullptr;
  ThxLabel* Label_InfoSongNumber = nullptr;
  ThxSpeedButton* SpeedButton_Copyright = nullptr;
  ThxComboBox* ComboBox_PresentatonAspectRatio = nullptr;
  ThxPanel* Panel_PresCustomAspect = nullptr;
  ThxSpinEdit *SpinEdit_PresAspectWidth = nullptr, *SpinEdit_PresAspectHeight = nullptr;
  ThxPanel* Panel_PresTheme = nullptr;
  ThxButton* Button_PresThemeRevertToDefault = nullptr;
  ThxLabel* Label_SlideAdvanceAfter = nullptr;
  // The theme elements of the one selected slide: a check box a line.
  ThxPanel* CheckListBox_ThemeElements = nullptr;
  std::vector<ThxCheckBox*> FThemeElementBoxes;
  ThxTrackBar* TrackBar_Duration = nullptr;
  ThxPanel* Panel_ElementStatic = nullptr;
  ThxPanel* Panel_ElementBorderAdvanced = nullptr;
  ThxPanel* Panel_ElementShadowAdvanced = nullptr;
  ThxPanel* Panel_ElementReflectionAdvanced = nullptr;
  ThxCustomCombo *ComboBox_ElementShadowSelector = nullptr, *ComboBox_ElementReflectionSelector = nullptr;
  ThxPanel *Panel_MediaUsage = nullptr, *Panel_AspectRatio = nullptr, *Panel_Repeating = nullptr,
           *Panel_MediaOpacity = nullptr, *Panel_MediaVolume = nullptr;
  ThxFontCombo* ComboBox_TextFontName = nullptr;
  ThxComboBox *ComboBox_TextSize = nullptr, *ComboBox_AutoTextSize = nullptr, *ComboBox_TextFontStyle = nullptr,
              *ComboBox_TextAlignment = nullptr, *ComboBox_TextOutlineStyle = nullptr,
              *ComboBox_TextShadowStyle = nullptr, *ComboBox_TextBulletStyleSelector = nullptr;
  ThxPanel *Panel_TextOutlineInnerDetail = nullptr, *Panel_TextShadowInnerDetail = nullptr;
  ThxTabPanel* TabPanel_TextBulletStyle = nullptr;
  ThxPanel *Panel_TextBulletNone = nullptr, *Panel_TextBulletBullets = nullptr, *Panel_TextBulletNumbering = nullptr;
  ThxCustomCombo *CustomCombo_TextBullet = nullptr, *CustomCombo_TextBulletNumber = nullptr;
  ThxSpinEdit* SpinEdit_TextIndentLevel = nullptr;
  ThxButton* Button_ResetTextStyles[4] = {};
  // The theme-button pairs, by page tag.
  struct ThxThemeButtonPair {
    int PageTag = 0;
    ThxPanel* Panel = nullptr;
    ThxButton* Apply = nullptr;
    ThxButton* Revert = nullptr;
    std::vector<std::u16string> Sections;
  };
  std::vector<ThxThemeButtonPair> FThemeButtons;
  // The popups' own opening; tests and the probe replace them (the real
  // ones are modal).
  std::function<void(TFrame_BasePopup* Frame, ThxControl* Under)> OnPopupFrame;

 private:
  // What the control maker needs of a row of either table.
  struct ThxRowDef {
    const char16_t* Control;
    const char16_t* Partner;
    ThxInspectorRowKind Kind;
    int Min, Max;
    const char16_t* Caption;
    std::u16string Label;
    const char16_t* Items;
    ThxColorList* ThemeColors;
    ThxColorList* RecentColors;
    std::function<void(int64_t)> Change;
  };
  void MakeRowControls(ThxPanel* Page, const ThxRowDef& Def, int Top, ThxRowControls& Controls);
  ThxPanel* BuildRows(ThxPanel* Page, std::span<const ThxInspectorSectionRow> Rows, int& Top);
  ThxPanel* BuildAttributeRows(ThxPanel* Page, std::span<const ThxInspectorAttributeRow> Rows, int& Top);
  void BuildInfoPages();
  void BuildElementPages();
  void BuildTextPages();
  ThxThemeButtonPair& AddThemeButtons(int PageTag, ThxPanel* Page, int Top, std::vector<std::u16string> Sections,
                                     const char16_t* ApplyName, const char16_t* RevertName);
  static void ShowNumber(const ThxRowControls& C, ThxInspectorRowKind Kind, bool Shows, int Value, int Neutral);
  void RefreshRows(std::span<const ThxInspectorSectionRow> Rows, bool Enabled);
  void RefreshAttributeRows(std::span<const ThxInspectorAttributeRow> Rows, bool Enabled);
  void RefreshPageThemeButtons(int PageTag);
  const ThxRowControls* ControlsOf(const char16_t* Control) const;
  void ShowPopup(TFrame_BasePopup* Frame, ThxControl* Under);
  std::vector<ThxRowControls> FRowControls;
  bool FPagesBuilt = false;
  ThxPresentation* FPresentationPageOf = nullptr;
  // ==== End of page members ===================================================

 protected:
  void WndProc(TMessage& Message) override;
  void InitTheme() override;

 private:
  void BuildControls();
  void BuildPageButtons();
  ThxPanel* MakePage(int Tag, const std::u16string& Caption, const char16_t* PanelName,
                     const std::u16string& KeySection, const std::u16string& KeyName, bool GroupHead);
  void BuildTransitionControls();
  void RefreshPageEnabling();
  void RefreshPagesInOrder();
  bool ReplayAction(const IhxUndoActionPtr& Action);
  // Writes F into the style properties (creating it with FieldType) and
  // drops $F.
  void WriteStyleValue(const std::u16string& Section, const std::u16string& FieldName, ThxFieldType FieldType,
                       const ThxVariant& Value);
  void RefreshPage(int Tag);

  TGUID FUndoObjectID;
  std::shared_ptr<IhxUndoStack> FUndoStack;
  int FLoggingUndoAction = 0;
  std::unique_ptr<ThxUndoLogState> FUndoLogState;
  std::u16string FDefaultUndoShortcut, FDefaultRedoShortcut;
  ThxShowController* FShowController = nullptr;
  ThxPropertySet* FStyleProperties = nullptr;
  TaeTextAttributes* FSelTextAttrib = nullptr;
  TaeParagraphAttributes* FSelParaAttrib = nullptr;
  ThxPresentation* FLastPresentation = nullptr;
  std::u16string FLastTranUID;
  std::u16string FLastTranSlideUID;
  int64_t FLastTranSlideRevision = -1;
  bool FLockTransitionEditor = false;
  bool FShowing = false;
  bool FWantClose = false;
  std::unique_ptr<ThxColorList> FElementBorderThemeColors, FElementShadowThemeColors, FElementBorderRecentColors,
      FElementShadowRecentColors, FTextThemeColors, FTextRecentColors, FTextOutlineThemeColors,
      FTextOutlineRecentColors, FTextShadowThemeColors, FTextShadowRecentColors;
  std::u16string FSavFontSize;
  std::unique_ptr<std::vector<ThxThemeElementItem>> FThemeElements;
  std::shared_ptr<IhxDPIHelper> FDPIHelper;

  TRect FOutputSize;
  int64_t FUserID = 0;
  ThxWinControl* FPopupParent = nullptr;
  std::vector<ThxInspectorPage> FPages;
  int FActivePage = 0;
  bool FUndoShortcutsActive = true;
  std::unique_ptr<IhxMainThreadTimer> Timer_PreviewTransition;
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

}  // namespace zv
