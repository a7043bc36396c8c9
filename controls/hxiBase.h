// The drop-down edit base: a single-line edit with a button at its right
// edge that opens a drop-down window under (or over) the edit, an editing
// state with undo to the text the edit held when the focus entered, blank
// values, and the keys of a dialog field (Enter and Escape reach the parent
// form as CM_DIALOGKEY when the edit has no use for them). Descendants
// supply the drop-down window and the options that style it.
//
// Guarantees: the drop-down is made anew for every opening and freed when
// it closes (by the button, Enter, Escape, focus loss or a cancel-mode
// message from another control); an exception while showing it closes it
// again and is passed on. An OnExit handler that sets KeepFocus keeps the
// focus in the edit, but a reclaim of the focus is never started while
// another is in progress, so two edits that both keep the focus cannot pass
// it back and forth forever.
//
// The edit also serves as the in-place editor of a grid: a parent that
// implements IhxiGridHost gets back the focus and the keys that end or
// leave the edit (Enter, Escape, Tab, Insert, Ctrl+Delete), decides with
// its own read-only state whether the edit may change, and may draw copies
// of the edit into its cells (PaintCopy).
//
// The button shows the glyph of its style, drawn by DrawButtonFace from the
// SVG files of the date glyph folder (data/controls/date/ of the program's
// data) at the sizes of the classic glyph strips; without the folder the
// face has no glyph. The Tab key outside a grid moves the focus through
// Qt's focus chain, which the control tree already follows. Main thread
// only.
#pragma once

#include <QImage>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "HXctrl.Edit.VCL.h"

class QWidget;

namespace zv {

enum TAutoDropDown : uint8_t { adNever, adFocused, adChanged };
enum TButtonDisplay : uint8_t { bdNever, bdAlways, bdFocused };
enum TDropDownState : uint8_t { dsChanged, dsFocused, dsUserAction };
enum TDropDownAlignHorizontally : uint8_t { daLeft, daRight };
enum TDropDownAlignVertically : uint8_t { daTop, daBottom };
// Scoped: the button styles of the control library's buttons share a name
// (bsCustom); the drop-down edits bring these into their own scope.
enum class TDropDownButtonStyle : uint8_t {
  bsCalendar,
  bsComboAuto,
  bsComboNew,
  bsComboOld,
  bsCustom,
  bsEllipsis,
  bsMemo
};

struct ThxButtonState {
  bool Enabled = false;
  bool MouseDown = false;
  bool MouseOver = false;
  bool Selected = false;
  bool operator==(const ThxButtonState&) const = default;
};

class ThxiCustomEdit;
class ThxiLineEditFilter;
using ThxiDropDownControl = ThxWinControl;

// The folder of the SVG glyphs of the drop-down buttons and the calendar
// ("HXICALENDARBUTTON.svg", "DateEditPrevMonth.svg" …).
void SetDateGlyphFolder(const std::string& Folder);
// A glyph strip rendered at its size; null when no folder is set or the file is missing.
QImage DateGlyph(const std::string& Name, int Width, int Height);
// The glyph strip of a button style (two frames: enabled left, disabled
// right); null for bsCustom and bsComboAuto.
QImage ButtonStyleGlyph(TDropDownButtonStyle Style);

// What an edit floated over a grid cell needs of the grid that hosts it:
// the edit's parent implements it beside being a window. A control grid
// panel (a parent that paints copies of its controls into its rows) says so.
class IhxiGridHost {
 public:
  virtual ~IhxiGridHost() = default;
  // The window that takes back the focus and the keys the edit passes on.
  virtual ThxWinControl* GridWindow() = 0;
  // The grid's own "ReadOnly" property; false when it has none.
  virtual bool GridReadOnly() { return false; }
  // The grid's options include editing.
  virtual bool GridAllowsEditing() { return true; }
  // A control grid panel rather than a grid.
  virtual bool IsControlGridPanel() { return false; }
};

// How the drop-down window looks, owned by the edit; values reach the
// window when one exists (Ctl3D and the cursor are kept for descendants,
// our windows have no use for them).
class ThxiDropDownOptions {
 public:
  explicit ThxiDropDownOptions(ThxiCustomEdit* AParentControl);
  virtual ~ThxiDropDownOptions() = default;

  TDropDownAlignHorizontally AlignHorizontally() const { return FAlignHorizontally; }
  virtual void SetAlignHorizontally(TDropDownAlignHorizontally Value) { FAlignHorizontally = Value; }
  TDropDownAlignVertically AlignVertically() const { return FAlignVertically; }
  virtual void SetAlignVertically(TDropDownAlignVertically Value) { FAlignVertically = Value; }
  TColor Color() const { return FColor; }
  virtual void SetColor(TColor Value);
  virtual void SetColorLow(TColor Value);
  bool Ctl3D() const { return FCtl3D; }
  virtual void SetCtl3D(bool Value);
  virtual void SetCtl3DLow(bool Value) { FCtl3D = Value; }
  int Cursor() const { return FCursor; }
  virtual void SetCursor(int Value) { FCursor = Value; }
  const TFont& Font() const { return FFont; }
  virtual void SetFont(const TFont& Value);
  bool ParentColor() const { return FParentColor; }
  virtual void SetParentColor(bool Value);
  bool ParentCtl3D() const { return FParentCtl3D; }
  virtual void SetParentCtl3D(bool Value);
  bool ParentFont() const { return FParentFont; }
  virtual void SetParentFont(bool Value);
  // Passes every stored value to the drop-down window.
  virtual void ApplyToControl();
  // The font was changed from outside: it is no longer the edit's.
  virtual void FontChanged() { FParentFont = false; }
  ThxiCustomEdit* ParentControl() const { return FParentControl; }

 private:
  ThxWinControl* DropDownWindow() const;

  TDropDownAlignHorizontally FAlignHorizontally = daLeft;
  TDropDownAlignVertically FAlignVertically = daBottom;
  TColor FColor;
  bool FCtl3D = true;
  int FCursor = 0;
  TFont FFont;
  bool FParentColor = false;
  bool FParentCtl3D = true;
  bool FParentFont = true;
  ThxiCustomEdit* FParentControl;
};

class ThxiCustomEdit : public ThxEdit {
 public:
  using enum TDropDownButtonStyle;
  explicit ThxiCustomEdit(ThxComponent* AOwner);
  ~ThxiCustomEdit() override;

  void WndProc(TMessage& Message) override;
  void Loaded() override;

  TAutoDropDown AutoDropDown() const { return FAutoDropDown; }
  void SetAutoDropDown(TAutoDropDown Value) { FAutoDropDown = Value; }
  TButtonDisplay ButtonDisplay() const { return FButtonDisplay; }
  virtual void SetButtonDisplay(TButtonDisplay Value);
  TDropDownButtonStyle ButtonStyle() const { return FButtonStyle; }
  virtual void SetButtonStyle(TDropDownButtonStyle Value);
  // The glyph strip the button shows; assigning one switches the style to
  // bsCustom (unless the form is being loaded).
  const QImage& ButtonBitmap() const { return FButtonBitmap; }
  virtual void SetButtonBitmap(const QImage& Value);
  int ButtonWidth() const { return FButtonWidth; }
  void SetReadOnly(bool Value);
  int ButtonCursor() const { return FButtonCursor; }
  void SetButtonCursor(int Value) { FButtonCursor = Value; }
  bool CanBeBlank() const { return FCanBeBlank; }
  void SetCanBeBlank(bool Value) { FCanBeBlank = Value; }
  bool FullTrack() const { return FFullTrack; }
  void SetFullTrack(bool Value) { FFullTrack = Value; }
  bool KeepFocus() const { return FKeepFocus; }
  void SetKeepFocus(bool Value) { FKeepFocus = Value; }
  bool CanSetToBlank() const { return GetCanSetToBlank(); }
  bool Editing() const { return GetEditing(); }
  void SetEditing(bool Value) { DoSetEditing(Value); }
  bool IsBlank() const { return FIsBlank; }
  void SetIsBlank(bool Value) { DoSetIsBlank(Value); }
  bool IsBlankLow() const { return FIsBlank; }
  void SetIsBlankLow(bool Value) { DoSetIsBlankLow(Value); }
  bool InPaintCopy() const { return FInPaintCopy; }
  bool DropDownButtonVisible() const { return GetDropDownButtonVisible(); }
  bool DropDownButtonPressed() const { return FDropDownButtonPressed; }
  bool Tracking() const { return FTracking; }
  // A press dragged from the button into the drop-down: the held mouse is the drop-down's.
  bool MouseHeldForDropDown() const { return FMouseToDropDown; }
  const std::u16string& OriginalText() const { return FOrgText; }

  // Setting Text counts as an edit; TextLow does not.
  void SetText(const std::u16string& Value);
  void SetTextLow(const std::u16string& Value);

  // The grid the edit is floated over (its parent), or null.
  IhxiGridHost* GridHost() const;
  bool InGrid() const;
  bool InControlGridPanel() const;
  // Places the edit on a grid cell (parent coordinates), in front of the
  // grid, and focuses it when asked.
  void FloatOverGrid(const TRect& Rect, bool Focus);
  // Draws the edit into Canvas (origin at the edit's top-left) as a control
  // grid draws it into its rows: the display text in the paint colours, no
  // live line edit and no pressed button.
  void PaintCopy(ThxCanvas& Canvas);

  // The button's rectangle in client coordinates; empty while hidden.
  TRect ButtonRect() const;
  const ThxButtonState& LastButtonState() const { return FLastState; }
  // The drop-down window exists and shows.
  bool DroppedDown();

  virtual void StoreOriginal();
  virtual void SelectRange(int Start, int Length);
  virtual bool CanDropDown() { return true; }
  virtual bool CanModify();
  virtual void DropDown(TDropDownState State);
  virtual void CloseUp();
  virtual void UndoChanges();
  virtual ThxiDropDownControl* BaseDropDownControl() = 0;
  virtual ThxiDropDownOptions* BaseDropDownOptions() = 0;

  std::function<void(ThxiCustomEdit*, TDropDownState)> OnDropDown;
  std::function<void(ThxiCustomEdit*)> OnCloseUp;

  // The classic button face: a glyph from the left (enabled) or right
  // (disabled) half of Bitmap, centred, clOlive transparent, then the frame
  // of the state and the face colour around the glyph.
  static void DrawButtonFace(ThxCanvas& Canvas, const TRect& Rect, const QImage* Bitmap, bool DeepBevel,
                             bool Flat, bool Highlighted, bool Pressed, bool Enabled);
  // The top-left of a DropWidth x DropHeight drop-down for an edit whose
  // client area starts at ClientOrigin (screen) with the given client
  // height and width, inside the work area: below or above, left- or
  // right-aligned as the options and the room say.
  static TPoint PlaceDropDown(const TPoint& ClientOrigin, int ClientHeight, int EditWidth, bool SingleBorder,
                              int DropWidth, int DropHeight, TDropDownAlignHorizontally AlignH,
                              TDropDownAlignVertically AlignV, const TRect& WorkArea);

 protected:
  virtual void CreateDropDownControl() = 0;
  virtual void FreeDropDownControl() = 0;
  virtual void ShowDropDown(TDropDownState State);
  virtual void HideDropDown();
  virtual void FocusChanged(bool Entering);
  virtual void DoExitCheck();
  virtual void ReclaimFocus();
  virtual void SetDropDownButtonPressed(bool Pressed);
  virtual bool GetDropDownButtonVisible() const;
  virtual bool GetCanSetToBlank() const { return FCanBeBlank || FOrgText.empty(); }
  virtual bool GetEditing() const { return FEditing; }
  virtual void DoSetEditing(bool Value) { FEditing = Value; }
  virtual void DoSetIsBlank(bool Value);
  virtual void DoSetIsBlankLow(bool Value) { FIsBlank = Value; }

  // Painting: the text of a copy clipped to Rect, the client area around
  // the button, the text to paint, and the canvas colours.
  virtual void PaintCopyText(ThxCanvas& Canvas, const TRect& Rect, int X, int Y, const std::u16string& Text);
  virtual void PaintBackground(ThxCanvas& Canvas, bool APaintCopy);
  virtual void GetDisplayText(bool APaintCopy, std::u16string& Text);
  virtual void SetPaintColors(ThxCanvas& Canvas);
  virtual void SetNormalColors(ThxCanvas& Canvas);
  virtual bool IsButtonBitmapStored() const { return FButtonStyle == bsCustom; }
  virtual bool CanPaintCopy() { return true; }
  virtual bool CanPaintCopyHighlight() { return true; }

  // OnChange held back (false) while a descendant rebuilds the text.
  bool AllowOnChange() const { return FAllowOnChange; }
  void SetAllowOnChange(bool Value) { FAllowOnChange = Value; }

  void Change() override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void KeyPress(char16_t& Key) override;
  void PaintWindow(ThxCanvas& Canvas) override;
  TRect EditWidgetRect() override;

 private:
  void TrackButton(int X, int Y);
  // Over the visible button the mouse shows ButtonCursor.
  void UpdateButtonCursor(int X, int Y);
  void StopTracking();
  void ButtonMouseDown(int X, int Y);
  void MouseMoveWhileTracking(int X, int Y);
  void ForwardMouseToDropDown(const TMessage& Message);
  void ButtonChanged();
  void RepaintGrid();
  // Hands a key to the grid: before or after the grid takes the focus, or
  // after it unless an OnExit handler kept the focus.
  enum TGridKeyOrder { gkKeyFirst, gkFocusFirst, gkFocusFirstUnlessKept };
  void PassKeyToGrid(uint16_t Key, LPARAM LParam, TGridKeyOrder Order);
  void LeaveGrid();
  ThxWinControl* ParentForm();

  TAutoDropDown FAutoDropDown = adNever;
  int FButtonCursor = 0;
  bool FCanBeBlank = false;
  bool FFullTrack = false;
  bool FKeepFocus = false;
  bool FTracking = false;
  bool FInPaintCopy = false;
  ThxButtonState FCurState;
  ThxButtonState FLastState;
  bool FAllowTextChange = true;
  bool FAllowOnChange = true;
  TButtonDisplay FButtonDisplay = bdAlways;
  TDropDownButtonStyle FButtonStyle = bsComboAuto;
  int FButtonWidth = 17;
  bool FCanInit = true;
  bool FCanSetToEdit = false;
  bool FDropDownButtonPressed = false;
  bool FEditing = false;
  bool FIsBlank = true;
  bool FInSetTextLow = false;
  bool FEnteredByPress = false;
  // The held mouse belongs to the drop-down after a press dragged into it.
  bool FMouseToDropDown = false;
  QImage FButtonBitmap;
  std::unique_ptr<ThxiLineEditFilter> FLineEditFilter;
  std::u16string FOrgText;
};

}  // namespace zv
