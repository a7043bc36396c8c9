// The type-ahead edit of the library search boxes and of the own combo
// boxes. A format string divides the text into cells ("A" alphabetic, "a"
// closed alphabetic, "N" numeric, "n" closed numeric, separators, other):
// each cell is typed separately, every keystroke asks the owner to
// complete the cell (OnLookupValueEvent), the completed rest stays selected
// after the caret, the separators between cells are written by the edit
// itself, and the cursor keys and Tab move from cell to cell. A backslash
// in the format marks the cells after it as optional: emptying one of them
// removes them all.
//
// Guarantees: the format map (one type letter per character) is always as
// long as the text; a text set from outside gets a fresh map of cell 1's
// type. The clipboard cannot change the text (paste, cut, clear and the
// line edit's own editing shortcuts do nothing; copying works). A character
// outside the basic plane is one keystroke. While a keystroke is applied
// (LockChange) the cell setters and CurrentCell are ignored, so the lookup
// and validate handlers work on the text and map passed to them. Positions
// in the cell queries are 1-based, as the format's cells are counted; the
// edit's selection is 0-based, as ThxEdit's. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "HXctrl.Edit.VCL.h"

namespace zv {

enum TIncCellType : uint8_t {
  ictOther,
  ictAlpha,
  ictAlphaClosed,
  ictNumeric,
  ictNumericClosed,
  ictSeparator
};

// The cell queries on a format (Map false: backslashes skipped) or on a
// format map (Map true: the map's own letters). Cell k runs from
// IncCellStart to IncCellEnd (1-based, inclusive); a negative k is the last
// cell, a k beyond the count is cell 1, cell 0 (and any cell of an empty
// string) starts and ends at 0.
int IncCellCount(std::u16string_view S, bool Map);
int IncCellStart(std::u16string_view S, int Cell, bool Map);
int IncCellEnd(std::u16string_view S, int Cell, bool Map);
// ictOther for cell 0 and beyond the count, the last cell's type for a negative one.
TIncCellType IncCellTypeOf(std::u16string_view S, int Cell, bool Map);
// The cell holding the 1-based position Pos (0 when none); with
// SkipSeparators the nearest non-separator cell, forwards first.
int IncCellAtPos(std::u16string_view S, int Pos, bool Map, bool SkipSeparators);
// The letter a cell type writes into the format map.
char16_t IncCellLetter(TIncCellType Type);
// The first optional cell of a format, 0 when it has none.
int IncOptionalCellNumber(std::u16string_view Format);

// (CellNumber, var aText, var NewSelStart): false rejects the keystroke.
using ThxIncEditLookupValueEvent =
    std::function<bool(int CellNumber, std::u16string& aText, int& NewSelStart)>;
// (var aText, var aFormatMap, var NewSelStart) before a change is applied.
using ThxIncEditValidateDataEvent =
    std::function<void(std::u16string& aText, std::u16string& aFormatMap, int& NewSelStart)>;
// (var Key, Shift): true means handled, and the key is dropped.
using ThxIncEditProcessKeyEvent = std::function<bool(uint16_t& Key, TShiftState Shift)>;

class ThxCustomIncEdit : public ThxEdit {
 public:
  explicit ThxCustomIncEdit(ThxComponent* AOwner);
  ~ThxCustomIncEdit() override;

  void WndProc(TMessage& Message) override;

  bool AllowEditing() const { return FAllowEditing; }
  void SetAllowEditing(bool Value) { FAllowEditing = Value; }
  bool AllowPartialSelect() const { return FAllowPartialSelect; }
  void SetAllowPartialSelect(bool Value) { FAllowPartialSelect = Value; }
  bool AlwaysShowHighlight() const { return FAlwaysShowHighlight; }
  void SetAlwaysShowHighlight(bool Value);
  int CurrentCell() const;
  void SetCurrentCell(int Value);
  const std::u16string& Format() const { return FFormat; }
  void SetFormat(const std::u16string& Value);
  const std::u16string& FormatMap() const { return FFormatMap; }
  void SetReadOnly(bool Value);
  bool AtStart() const;
  bool LockChange() const { return FLockChange; }
  bool Editing() const { return FEditing; }
  void SetEditing(bool Value);
  int OptionalCellNumber() const { return FOptionalCellNumber; }

  // Cell 1 current, then the focus.
  void SetFocus();

  // The characters of aText that cell CellNumber of aFormat covers.
  static std::u16string GetCellValue(int CellNumber, const std::u16string& aText,
                                     const std::u16string& aFormat);
  void SetCellValue(int CellNumber, const std::u16string& Value);
  void SetCellValueNoChange(int CellNumber, const std::u16string& Value);
  void SetCellValue(int CellNumber, const std::u16string& Value, std::u16string& NewText,
                    std::u16string& NewFormatMap);
  void ClearOptional();
  void ClearOptional(std::u16string& aText, std::u16string& aFormatMap);
  // Feeds one character as if typed; true when the text changed or the caret moved.
  bool LocateValue(char16_t Key, std::u16string& LastValue);

  ThxIncEditLookupValueEvent OnLookupValueEvent;
  ThxIncEditValidateDataEvent OnValidateDataEvent;
  ThxIncEditProcessKeyEvent OnProcessKeyDownEvent;
  ThxIncEditProcessKeyEvent OnProcessKeyUpEvent;

 protected:
  virtual void UpdateEditRect();
  virtual bool DoLookupValue(int CellNumber, std::u16string& aText, int& NewSelStart);
  virtual void DoValidateData(std::u16string& aText, std::u16string& aFormatMap, int& NewSelStart);
  virtual bool DoProcessKeyDown(uint16_t& Key, TShiftState Shift);
  virtual bool DoProcessKeyUp(uint16_t& Key, TShiftState Shift);
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void KeyUp(uint16_t& Key, TShiftState Shift) override;
  void KeyPress(char16_t& Key) override;
  void Change() override;
  void Resize() override;

 private:
  class TKeyFilter;
  // The text, its map and the selection a keystroke works on.
  struct TIncState {
    std::u16string Text, Map;
    int SelStart = 0, SelLength = 0;
  };
  // What a successful keystroke leaves: the new text and map, the caret,
  // the cell that becomes current and whether free editing goes on.
  struct TIncResult {
    std::u16string Text, Map;
    int Caret = 0;
    int Cell = 0;
    bool Editing = false;
  };

  void ReplaceCell(int CellNumber, const std::u16string& Value, bool NoChange);
  void SetTextAndMap(const std::u16string& aText, const std::u16string& aMap, bool NoChange);
  TIncState CurrentState() const;
  TIncCellType FormatType(int Cell) const { return IncCellTypeOf(FFormat, Cell, false); }
  bool ApplyKeystroke(int Cell, const std::u16string& Insert, const TIncState& State, TIncResult& Result);
  void AdvanceCell(int& Cell, TIncState& State) const;
  void Commit(TIncResult Result);
  void TypeCharacters(const std::u16string& Chars);
  void BackspaceKey();
  void DeleteKey();
  void TabKey(TShiftState Shift);
  void ArrowKey(uint16_t& Key, TShiftState Shift);
  bool DropAtCellBoundary(bool Leftwards) const;
  void PassTabToForm(bool GoForward);
  void SelectRange(int AnchorEnd, int Caret);
  void SelectCellRange(int Cell);
  void MouseReleased();
  void UpdateCaret();
  void UpdateHighlight();

  bool FAllowEditing = false;
  bool FAllowPartialSelect = false;
  bool FAlwaysShowHighlight = false;
  int FCurrentCell = 0;
  std::u16string FFormatMap;
  std::u16string FFormat;
  bool FWasFocused = false;
  bool FEditing = false;
  bool FCaretShowing = true;
  bool FLockChange = false;
  int FOptionalCellNumber = 0;
  // The focus came with the press being delivered (cleared on the next turn of the loop).
  bool FFocusJustArrived = false;
  // The first half of a character outside the basic plane.
  char16_t FPendingHighSurrogate = 0;
  // A commit is setting the text: its map is already in place.
  bool FCommitting = false;
  TKeyFilter* FKeyFilter = nullptr;
  // The selection as the focus left (-1: none kept).
  int FKeptAnchor = -1, FKeptCaret = 0;
};

}  // namespace zv
