/*
 * Keeps an edit whose text is divided into cells, such as the two numbers and the colon of a
 * format NN:NN, and lets keys act on one cell at a time. FFormatMap runs beside the text with one
 * letter per character, telling which cell kind it belongs to, so text and map must change
 * together. KeyDown handles navigation and deletion, while KeyPress hands characters to
 * TypeCharacters. That tries the change on copies with ApplyKeystroke and AdvanceCell, and Commit
 * writes an accepted result. Cells and positions in strings count from 1, whereas carets and
 * selections count from 0.
 */
#include "HXctrl.IncEdit.VCL.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <algorithm>
#include <climits>
#include <vector>

#include "HX.ScopedValue.h"
#include "HXform.Base.VCL.h"

namespace zv {

TShiftState KeyboardShiftState();
void SetKeyboardShiftState(TShiftState State);

namespace {

// NN:NN scans to {1, 2, numeric}, {3, 3, separator} and {4, 5, numeric}.
struct TCell {
  int Start, End;  // 1-based, inclusive
  TIncCellType Type;
};

TIncCellType TypeOfChar(char16_t C, bool Map) {
  switch (C) {
    case u'A':
      return ictAlpha;
    case u'a':
      return ictAlphaClosed;
    case u'N':
      return ictNumeric;
    case u'n':
      return ictNumericClosed;
    default:
      break;
  }
  // In a map only ":" is a separator: "?" stands for the other cells (an
  // empty format's free text is one "?" cell that can be typed into).
  if (Map) return C == u':' ? ictSeparator : ictOther;
  // These are the ASCII characters from space to slash and from colon to @. A backslash is not
  // among them.
  if ((C >= 32 && C <= 47) || (C >= 58 && C <= 64)) return ictSeparator;
  return ictOther;
}

// Splits the string into runs of one cell type, so two neighbouring separators form a single cell.
// In a format a backslash starts no cell and is counted with the cell before it: NN\:NN gives 1 to
// 3, 4 to 4 and 5 to 6.
std::vector<TCell> ScanCells(std::u16string_view S, bool Map) {
  std::vector<TCell> cells;
  TIncCellType previous = ictOther;
  const int length = static_cast<int>(S.size());
  for (int i = 0; i < length; ++i) {
    if (!Map && S[static_cast<size_t>(i)] == u'\\') continue;
    const TIncCellType type = TypeOfChar(S[static_cast<size_t>(i)], Map);
    // The empty test is needed because previous starts as ictOther, which the first character may
    // be too.
    if (cells.empty() || type != previous) {
      // The new cell's 0-based index equals the 1-based position of the character before it, where
      // the old cell ends. The last cell keeps the full length as its end.
      if (!cells.empty()) cells.back().End = i;
      cells.push_back({i + 1, length, type});
    }
    previous = type;
  }
  return cells;
}

// The cell a query means: negative is the last, beyond the count is 1, 0 none.
int ResolveCell(int Cell, int Count) {
  if (Count == 0) return 0;
  if (Cell < 0) return Count;
  if (Cell > Count) return 1;
  return Cell;
}

// Tells whether the text is a whole number that fits a 32-bit int, with an optional sign. Empty
// text and a lone sign fail.
bool IsInteger(std::u16string_view S) {
  size_t i = 0;
  if (i < S.size() && (S[i] == u'-' || S[i] == u'+')) ++i;
  if (i == S.size()) return false;
  long long value = 0;
  for (; i < S.size(); ++i) {
    if (S[i] < u'0' || S[i] > u'9') return false;
    value = value * 10 + (S[i] - u'0');
    // Stopping here keeps long input from overflowing value. One more than INT_MAX passes for now
    // because -2147483648 is valid; the last line refuses it without the minus.
    if (value > static_cast<long long>(INT_MAX) + 1) return false;
  }
  return S[0] == u'-' || value <= INT_MAX;
}

bool IsHighSurrogate(char16_t C) { return C >= 0xD800 && C <= 0xDBFF; }
bool IsLowSurrogate(char16_t C) { return C >= 0xDC00 && C <= 0xDFFF; }

}  // namespace

int IncCellCount(std::u16string_view S, bool Map) { return static_cast<int>(ScanCells(S, Map).size()); }

int IncCellStart(std::u16string_view S, int Cell, bool Map) {
  const auto cells = ScanCells(S, Map);
  if (Cell == 0) return 0;
  const int k = ResolveCell(Cell, static_cast<int>(cells.size()));
  return k == 0 ? 0 : cells[static_cast<size_t>(k - 1)].Start;
}

int IncCellEnd(std::u16string_view S, int Cell, bool Map) {
  const auto cells = ScanCells(S, Map);
  if (Cell == 0) return 0;
  const int k = ResolveCell(Cell, static_cast<int>(cells.size()));
  return k == 0 ? 0 : cells[static_cast<size_t>(k - 1)].End;
}

TIncCellType IncCellTypeOf(std::u16string_view S, int Cell, bool Map) {
  const auto cells = ScanCells(S, Map);
  const int count = static_cast<int>(cells.size());
  // Unlike ResolveCell, a number beyond the last cell does not wrap to cell 1 but gives ictOther,
  // so looking past the end does not find a separator.
  if (Cell == 0 || Cell > count || count == 0) return ictOther;
  return cells[static_cast<size_t>((Cell < 0 ? count : Cell) - 1)].Type;
}

// Returns 0 when no cell covers the position. With SkipSeparators a separator yields the nearest
// other cell to its right, then to its left, and itself only when there is neither: position 3 of
// NN:NN gives cell 3.
int IncCellAtPos(std::u16string_view S, int Pos, bool Map, bool SkipSeparators) {
  const auto cells = ScanCells(S, Map);
  const int count = static_cast<int>(cells.size());
  int found = 0;
  for (int k = 1; k <= count; ++k)
    if (Pos >= cells[static_cast<size_t>(k - 1)].Start && Pos <= cells[static_cast<size_t>(k - 1)].End)
      found = k;
  if (!SkipSeparators || found == 0 || cells[static_cast<size_t>(found - 1)].Type != ictSeparator)
    return found;
  for (int k = found + 1; k <= count; ++k)
    if (cells[static_cast<size_t>(k - 1)].Type != ictSeparator) return k;
  for (int k = found - 1; k >= 1; --k)
    if (cells[static_cast<size_t>(k - 1)].Type != ictSeparator) return k;
  return found;
}

// The inverse of TypeOfChar for maps: writing these letters and scanning them again gives back the
// same types.
char16_t IncCellLetter(TIncCellType Type) {
  switch (Type) {
    case ictAlpha:
      return u'A';
    case ictAlphaClosed:
      return u'a';
    case ictNumeric:
      return u'N';
    case ictNumericClosed:
      return u'n';
    case ictSeparator:
      return u':';
    case ictOther:
      break;
  }
  return u'?';
}

// The number of the first optional cell, or 0 without a backslash. In NN\:NN the backslash belongs
// to cell 1, so the optional part starts at cell 2, the colon; in NN:\NN it starts at cell 3.
int IncOptionalCellNumber(std::u16string_view Format) {
  const size_t slash = Format.find(u'\\');
  if (slash == std::u16string_view::npos) return 0;
  return IncCellAtPos(Format, static_cast<int>(slash) + 1, false, false) + 1;
}

// ---------------------------------------------------------------------------
// The line edit's keys the edit keeps for itself: Tab (Qt would move the
// focus before the edit saw it) and characters outside the basic plane
// (the line edit passes only single units through WM_CHAR), sent as the
// window messages of the Windows edit.

class ThxCustomIncEdit::TKeyFilter : public QObject {
 public:
  explicit TKeyFilter(ThxCustomIncEdit* AEdit) : FEdit(AEdit) {}
  bool eventFilter(QObject*, QEvent* Event) override {
    if (Event->type() == QEvent::FocusOut) {
      // The line edit drops its selection on focus loss; the Windows edit keeps it.
      QLineEdit* line = FEdit->EditWidget();
      // The filter sees the event before the line edit does, so the selection is still there. The
      // anchor is the end the cursor is not at; WM_KILLFOCUS puts both back.
      FEdit->FKeptAnchor = line->hasSelectedText()
                               ? (line->cursorPosition() == line->selectionStart() ? line->selectionEnd()
                                                                                   : line->selectionStart())
                               : line->cursorPosition();
      FEdit->FKeptCaret = line->cursorPosition();
      return false;
    }
    if (Event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(Event);
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
      TShiftState shift = QtModifiersToShift(static_cast<int>(key->modifiers()));
      // Qt reports Shift+Tab as a key of its own, while TabKey looks for Tab with the shift flag.
      if (key->key() == Qt::Key_Backtab) shift |= platform::ssShift;
      SetKeyboardShiftState(shift);
      if (FEdit->Perform(WM_KEYDOWN, platform::VK_TAB, 1) != 0) FEdit->Perform(WM_CHAR, 9, 1);
      return true;
    }
    const QString text = key->text();
    // One character outside the basic plane arrives as two units, for example D83D and DE00. They
    // are sent one after the other, and KeyPress joins them again.
    if (text.size() != 2 || !text.at(0).isHighSurrogate()) return false;
    FEdit->Perform(WM_CHAR, text.at(0).unicode(), 1);
    FEdit->Perform(WM_CHAR, text.at(1).unicode(), 1);
    return true;
  }

 private:
  ThxCustomIncEdit* FEdit;
};

// ---------------------------------------------------------------------------
// ThxCustomIncEdit

ThxCustomIncEdit::ThxCustomIncEdit(ThxComponent* AOwner) : ThxEdit(AOwner) {
  FKeyFilter = new TKeyFilter(this);
  EditWidget()->installEventFilter(FKeyFilter);
  // The clipboard never changes the text: no paste or cut from a menu either.
  EditWidget()->setContextMenuPolicy(Qt::NoContextMenu);
  UpdateEditRect();
  UpdateHighlight();
}

ThxCustomIncEdit::~ThxCustomIncEdit() {
  Destroying();
  // The filter has no Qt parent and points back to this edit, so it is detached and deleted here.
  EditWidget()->removeEventFilter(FKeyFilter);
  delete FKeyFilter;
}

void ThxCustomIncEdit::UpdateEditRect() { SetTextMargins(1, 1, 1, 0); }

void ThxCustomIncEdit::Resize() {
  ThxEdit::Resize();
  UpdateEditRect();
}

void ThxCustomIncEdit::SetAlwaysShowHighlight(bool Value) {
  if (FAlwaysShowHighlight == Value) return;
  FAlwaysShowHighlight = Value;
  UpdateHighlight();
  Invalidate();
  EditWidget()->update();
}

// The line edit draws a selection also without the focus: there it shows
// only with AlwaysShowHighlight (drawn in the base colours it is invisible).
void ThxCustomIncEdit::UpdateHighlight() {
  QLineEdit* line = EditWidget();
  QPalette palette = line->palette();
  // The colours come from the application's palette, because the line edit's own may still hold
  // the hidden ones from an earlier call.
  const QPalette standard = QApplication::palette(line);
  const bool show = FAlwaysShowHighlight || Focused();
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    palette.setColor(
        group, QPalette::Highlight,
        show ? standard.color(group, QPalette::Highlight) : palette.color(group, QPalette::Base));
    palette.setColor(
        group, QPalette::HighlightedText,
        show ? standard.color(group, QPalette::HighlightedText) : palette.color(group, QPalette::Text));
  }
  line->setPalette(palette);
}

void ThxCustomIncEdit::SetFormat(const std::u16string& Value) {
  if (FFormat == Value) return;
  FFormat = Value;
  // The old text was divided by the old format, so it is dropped together with its map.
  SetText(u"");
  FFormatMap.clear();
  FOptionalCellNumber = IncOptionalCellNumber(FFormat);
}

// Gives 1 when no cell is set or the text is empty. Otherwise it can be -1, the place after the
// text, which callers have to handle.
int ThxCustomIncEdit::CurrentCell() const {
  if (FCurrentCell == 0 || Text().empty()) return 1;
  return FCurrentCell;
}

// Selects a cell and makes it current. 0 means the last cell, -1 the end of the text with nothing
// selected, and other numbers outside the typed cells mean cell 1. With no cells at all the
// current cell becomes 1.
void ThxCustomIncEdit::SetCurrentCell(int Value) {
  if (FLockChange) return;
  if (Value == -1) {
    SelectRange(static_cast<int>(Text().size()), 0);
    FCurrentCell = -1;
    return;
  }
  const int count = IncCellCount(FFormatMap, true);
  if (Value == 0) Value = count;
  if (Value > count || Value < 1) Value = 1;
  SelectCellRange(Value);
  FCurrentCell = Value;
}

void ThxCustomIncEdit::SelectCellRange(int Cell) {
  const int start = IncCellStart(FFormatMap, Cell, true);
  const int end = IncCellEnd(FFormatMap, Cell, true);
  // The anchor goes to the cell's end and the caret to its start: cell 3 of NN:NN gives anchor 5
  // and caret 3.
  SelectRange(end, start == 0 ? 0 : start - 1);
}

void ThxCustomIncEdit::SelectRange(int AnchorEnd, int Caret) {
  const int length = static_cast<int>(Text().size());
  AnchorEnd = std::clamp(AnchorEnd, 0, length);
  Caret = std::clamp(Caret, 0, length);
  if (AnchorEnd == Caret) {
    EditWidget()->deselect();
    EditWidget()->setCursorPosition(Caret);
    return;
  }
  // The anchor at the far end, the caret where typing goes on.
  EditWidget()->setSelection(AnchorEnd, Caret - AnchorEnd);
}

void ThxCustomIncEdit::SetFocus() {
  SetCurrentCell(1);
  ThxEdit::SetFocus();
}

void ThxCustomIncEdit::SetEditing(bool Value) {
  FEditing = Value;
  if (Value) {
    const int caret = CaretPos();
    SelectRange(caret, caret);
  }
  UpdateCaret();
}

void ThxCustomIncEdit::SetReadOnly(bool Value) {
  ThxEdit::SetReadOnly(Value);
  EditWidget()->setCursor(Value ? Qt::ArrowCursor : Qt::IBeamCursor);
  UpdateCaret();
}

// Qt draws the caret with the line edit and hides it under a selection of
// its own accord; what is kept is whether a caret would show.
void ThxCustomIncEdit::UpdateCaret() { FCaretShowing = Focused() && SelLength() == 0 && !ReadOnly(); }

// True when cell 1 is current and the selection is as long as that cell, or empty when nothing has
// been typed.
bool ThxCustomIncEdit::AtStart() const {
  if (CurrentCell() != 1) return false;
  const int start = IncCellStart(FFormatMap, 1, true);
  const int end = IncCellEnd(FFormatMap, 1, true);
  return SelLength() == (start == 0 ? 0 : end - start + 1);
}

// Cuts the text by the positions of the format's cells, so it fits text that is laid out like the
// format. From 12:3 with NN:NN, cell 3 gives 3; a cell the text does not reach gives an empty
// string.
std::u16string ThxCustomIncEdit::GetCellValue(int CellNumber, const std::u16string& aText,
                                              const std::u16string& aFormat) {
  if (CellNumber < 1 || CellNumber > IncCellCount(aFormat, false)) return u"";
  const int start = IncCellStart(aFormat, CellNumber, false);
  const int end = std::min(IncCellEnd(aFormat, CellNumber, false), static_cast<int>(aText.size()));
  if (start < 1 || start > end) return u"";
  return aText.substr(static_cast<size_t>(start - 1), static_cast<size_t>(end - start + 1));
}

void ThxCustomIncEdit::SetCellValue(int CellNumber, const std::u16string& Value) {
  ReplaceCell(CellNumber, Value, false);
}

void ThxCustomIncEdit::SetCellValueNoChange(int CellNumber, const std::u16string& Value) {
  ReplaceCell(CellNumber, Value, true);
}

void ThxCustomIncEdit::ReplaceCell(int CellNumber, const std::u16string& Value, bool NoChange) {
  if (FLockChange) return;
  // The work is done on copies, so text and map reach the edit in one step.
  std::u16string text = Text(), map = FFormatMap;
  SetCellValue(CellNumber, Value, text, map);
  SetTextAndMap(text, map, NoChange);
}

// The map first, so the text change finds it in step.
void ThxCustomIncEdit::SetTextAndMap(const std::u16string& aText, const std::u16string& aMap, bool NoChange) {
  FFormatMap = aMap;
  // Tells Change that the map already fits and must not be rebuilt.
  FCommitting = true;
  if (NoChange)
    SetTextNoChange(aText);
  else
    SetText(aText);
  FCommitting = false;
}

// Puts a value into a cell of the given text and map, and appends the cell if it is the next one.
// With format NN:NN, setting cell 3 of 12 to 34 first adds the colon through AdvanceCell and then
// gives 12:34 with map NN:NN.
void ThxCustomIncEdit::SetCellValue(int CellNumber, const std::u16string& Value, std::u16string& NewText,
                                    std::u16string& NewFormatMap) {
  // Text and map of different lengths cannot be matched, so the whole text is taken as one cell of
  // the first kind.
  if (NewFormatMap.size() != NewText.size())
    NewFormatMap.assign(NewText.size(), IncCellLetter(FormatType(1)));
  if (IncCellCount(NewFormatMap, true) < CellNumber - 1) {
    TIncState state{NewText, NewFormatMap, static_cast<int>(NewText.size()), 0};
    int cell = IncCellCount(NewFormatMap, true);
    AdvanceCell(cell, state);
    NewText = state.Text;
    NewFormatMap = state.Map;
    // One advance is the limit: for a cell further on, the value is dropped.
    if (IncCellCount(NewFormatMap, true) < CellNumber - 1) return;
  }
  const int count = IncCellCount(NewFormatMap, true);
  if (CellNumber == count + 1) {
    NewText += Value;
  } else {
    const int start = IncCellStart(NewFormatMap, CellNumber, true);
    const int end = IncCellEnd(NewFormatMap, CellNumber, true);
    if (start >= 1) {
      // The old cell is removed from both strings, so the new value may have another length.
      NewText.erase(static_cast<size_t>(start - 1), static_cast<size_t>(end - start + 1));
      NewFormatMap.erase(static_cast<size_t>(start - 1), static_cast<size_t>(end - start + 1));
    }
    const size_t at = start >= 1 ? static_cast<size_t>(start - 1) : 0;
    NewText.insert(at, Value);
    NewFormatMap.insert(at, std::u16string(Value.size(), IncCellLetter(FormatType(CellNumber))));
    return;
  }
  NewFormatMap.append(Value.size(), IncCellLetter(FormatType(CellNumber)));
}

void ThxCustomIncEdit::ClearOptional() {
  std::u16string text = Text(), map = FFormatMap;
  ClearOptional(text, map);
  // Unchanged text is not written back, so no change is reported for it.
  if (text != Text()) SetTextAndMap(text, map, false);
}

// Cuts text and map where the optional part begins: with format NN\:NN, 12:34 becomes 12. A
// current cell inside the removed part moves back to the last one before it.
void ThxCustomIncEdit::ClearOptional(std::u16string& aText, std::u16string& aFormatMap) {
  if (FOptionalCellNumber == 0 || IncCellCount(aFormatMap, true) < FOptionalCellNumber) return;
  const size_t cut = static_cast<size_t>(IncCellStart(aFormatMap, FOptionalCellNumber, true) - 1);
  aText.resize(std::min(cut, aText.size()));
  aFormatMap.resize(std::min(cut, aFormatMap.size()));
  if (FCurrentCell >= FOptionalCellNumber) FCurrentCell = FOptionalCellNumber - 1;
}

// Feeds one character as if typed and reports whether text or selection changed. An empty
// LastValue starts a new search at cell 1.
bool ThxCustomIncEdit::LocateValue(char16_t Key, std::u16string& LastValue) {
  if (LastValue.empty()) SetCurrentCell(1);
  const std::u16string text = Text();
  const int selStart = SelStart(), selLength = SelLength();
  char16_t key = Key;
  KeyPress(key);
  LastValue = Text();
  return Text() != text || SelStart() != selStart || SelLength() != selLength;
}

bool ThxCustomIncEdit::DoLookupValue(int CellNumber, std::u16string& aText, int& NewSelStart) {
  // Without a handler the text is accepted as typed.
  return OnLookupValueEvent ? OnLookupValueEvent(CellNumber, aText, NewSelStart) : true;
}

void ThxCustomIncEdit::DoValidateData(std::u16string& aText, std::u16string& aFormatMap, int& NewSelStart) {
  if (OnValidateDataEvent) OnValidateDataEvent(aText, aFormatMap, NewSelStart);
}

bool ThxCustomIncEdit::DoProcessKeyDown(uint16_t& Key, TShiftState Shift) {
  return OnProcessKeyDownEvent ? OnProcessKeyDownEvent(Key, Shift) : false;
}

bool ThxCustomIncEdit::DoProcessKeyUp(uint16_t& Key, TShiftState Shift) {
  return OnProcessKeyUpEvent ? OnProcessKeyUpEvent(Key, Shift) : false;
}

ThxCustomIncEdit::TIncState ThxCustomIncEdit::CurrentState() const {
  return TIncState{Text(), FFormatMap, SelStart(), SelLength()};
}

// ---------------------------------------------------------------------------
// Keystrokes

void ThxCustomIncEdit::AdvanceCell(int& Cell, TIncState& State) const {
  const int formatCount = IncCellCount(FFormat, false);
  if (Cell >= formatCount) return;
  ++Cell;
  while (IncCellTypeOf(FFormat, Cell, false) == ictSeparator) {
    std::u16string separator = GetCellValue(Cell, FFormat, FFormat);
    // The backslash that marks the optional part is counted with the separator before it but must
    // not reach the text.
    std::erase(separator, u'\\');
    const std::u16string map(separator.size(), u':');
    if (IncCellCount(State.Map, true) < Cell) {
      State.Text += separator;
      State.Map += map;
    } else {
      // A separator that is already there is overwritten with the format's own.
      const size_t start = static_cast<size_t>(IncCellStart(State.Map, Cell, true) - 1);
      const size_t length = static_cast<size_t>(IncCellEnd(State.Map, Cell, true)) - start;
      State.Text.replace(start, length, separator);
      State.Map.replace(start, length, map);
    }
    if (Cell >= formatCount) break;
    ++Cell;
  }
  if (IncCellCount(State.Map, true) < Cell) {
    State.SelStart = static_cast<int>(State.Text.size());
    State.SelLength = 0;
  } else {
    // A cell that already has text is selected whole, so the next character replaces it.
    State.SelStart = IncCellStart(State.Map, Cell, true) - 1;
    State.SelLength = IncCellEnd(State.Map, Cell, true) - State.SelStart;
  }
}

// Tries replacing the selection with Insert in the given cell and fills Result if the cell takes
// it; false leaves the edit as it was. Typing 5 over cell 1 of 12:34 gives the text 5:34, the map
// N:NN and the caret 1. Deletion comes through here too, with an empty Insert.
bool ThxCustomIncEdit::ApplyKeystroke(int Cell, const std::u16string& Insert, const TIncState& State,
                                      TIncResult& Result) {
  const TIncCellType type = FormatType(Cell);
  const char16_t letter = IncCellLetter(type);
  std::u16string text = State.Text, map = State.Map;
  const size_t at = static_cast<size_t>(std::clamp(State.SelStart, 0, static_cast<int>(text.size())));
  const size_t removed = std::min(static_cast<size_t>(std::max(State.SelLength, 0)), text.size() - at);
  text.replace(at, removed, Insert);
  // The map loses and gains the same places as the text, with a guard for a map that is shorter.
  map.replace(at, std::min(removed, map.size() - std::min(at, map.size())),
              std::u16string(Insert.size(), letter));
  int p = static_cast<int>(at + Insert.size());

  // Where the cell begins: as the old map had it (a typed selection may
  // reach before it), or at the insertion for a cell not typed yet.
  int cellStart = static_cast<int>(at);
  if (IncCellCount(State.Map, true) >= (Cell < 0 ? 1 : Cell))
    cellStart = std::min(cellStart, IncCellStart(State.Map, Cell, true) - 1);
  cellStart = std::max(cellStart, 0);
  // Without AllowEditing only the part from the cell's start to the caret is judged, because what
  // follows may be a selected completion from an earlier lookup.
  std::u16string prefix =
      FAllowEditing ? text : text.substr(static_cast<size_t>(cellStart), static_cast<size_t>(p - cellStart));

  // Emptying a cell in the optional part removes that part as a whole. With format NN\:NN,
  // deleting the 34 of 12:34 leaves 12 with cell 1 current, rather than a colon with nothing after
  // it.
  if (prefix.empty() && FOptionalCellNumber > 0 && Cell >= FOptionalCellNumber &&
      IncCellCount(map, true) >= FOptionalCellNumber) {
    const size_t cut = static_cast<size_t>(IncCellStart(map, FOptionalCellNumber, true) - 1);
    text.resize(cut);
    map.resize(cut);
    Result = {text, map, 0, FOptionalCellNumber - 1, false};
    Result.Caret = IncCellStart(map, Result.Cell, true) - 1;
    return true;
  }
  const bool numeric = type == ictNumeric || type == ictNumericClosed;
  // An empty prefix fails as well, so a numeric cell cannot be deleted to nothing unless the
  // branch above has cut it.
  if (numeric && !IsInteger(prefix)) return false;

  // The cell as it stands in the new text: its run of the cell's letter.
  auto cellEnd = [&] {
    size_t end = static_cast<size_t>(cellStart);
    while (end < map.size() && map[end] == letter) ++end;
    return end;
  };
  if (!FAllowEditing || static_cast<int>(prefix.size()) >= p) {
    const std::u16string typed = prefix;
    if (DoLookupValue(Cell, prefix, p)) {
      // The lookup completed or changed the prefix, so its answer replaces the whole cell, or the
      // whole text with AllowEditing. If 5 becomes 59 while the caret stays at 1, Commit selects
      // the 9 and the next key types over it.
      if (prefix != typed) {
        const size_t start = FAllowEditing ? 0 : static_cast<size_t>(cellStart);
        const size_t end = FAllowEditing ? text.size() : cellEnd();
        text.replace(start, end - start, prefix);
        map.replace(start, end - start, std::u16string(prefix.size(), letter));
      } else if (numeric) {
        // The prefix stops at the caret, so the rest of the cell is checked here: typing 1 before
        // -5 has the valid prefix 1 but would leave 1-5.
        const size_t end = cellEnd();
        if (!IsInteger(std::u16string_view(text).substr(static_cast<size_t>(cellStart), end - cellStart)))
          return false;
      }
      Result = {text, map, p, Cell, false};
      return true;
    }
  }
  if (!FAllowEditing) return false;
  // The lookup refused the text, but AllowEditing keeps it as free text, marked by the last field.
  Result = {text, map, p, Cell, true};
  return true;
}

// Writes an accepted result to the edit. The validation handler may still change text, map and
// caret, so the map's length is put right and the caret clamped afterwards.
void ThxCustomIncEdit::Commit(TIncResult Result) {
  DoValidateData(Result.Text, Result.Map, Result.Caret);
  if (Result.Map.size() != Result.Text.size())
    Result.Map.resize(Result.Text.size(), IncCellLetter(FormatType(Result.Cell)));
  // Set before the text, so a change handler finds the new cell current.
  FCurrentCell = Result.Cell;
  SetTextAndMap(Result.Text, Result.Map, false);
  FEditing = Result.Editing;
  const int caret = std::clamp(Result.Caret, 0, static_cast<int>(Result.Text.size()));
  if (FEditing) {
    SelectRange(caret, caret);
  } else {
    const int end = Result.Cell == 0 ? 0 : IncCellEnd(FFormatMap, Result.Cell, true);
    // Selects from the caret to the cell's end, leaving the caret where typing goes on.
    SelectRange(std::max(end, caret), caret);
  }
  UpdateCaret();
}

// Offers the typed character to the current cell first, then treats a separator as a step to the
// next cell, and last tries the character in the next cell. The attempts work on copies, so a
// character that nobody takes changes nothing.
void ThxCustomIncEdit::TypeCharacters(const std::u16string& Chars) {
  const TIncState state = CurrentState();
  const int textLength = static_cast<int>(state.Text.size());
  // A selection that touches a separator is not typed over, as that would merge cells; replacing
  // the whole text is allowed.
  if (!(state.SelStart == 0 && state.SelLength == textLength)) {
    for (int i = state.SelStart;
         i < state.SelStart + state.SelLength && i < static_cast<int>(FFormatMap.size()); ++i)
      if (FFormatMap[static_cast<size_t>(i)] == u':') return;
  }
  // While this is set, SetCurrentCell and ReplaceCell return at once, so handlers called below
  // cannot move the cell or replace a cell's text through them.
  const TScopedValue<bool> locked(FLockChange, true);
  const int cell = CurrentCell();
  TIncResult result;
  if (ApplyKeystroke(cell, Chars, state, result)) {
    Commit(std::move(result));
    return;
  }
  const bool separatorKey =
      Chars.size() == 1 && TypeOfChar(Chars[0], false) == ictSeparator && Chars[0] != u'\\';
  const int next = cell < 0 ? IncCellCount(FFormatMap, true) + 1 : cell + 1;
  // Any separator character serves as the step, and the format's own is written: typing / after 12
  // in NN:NN gives 12: with cell 3 current.
  if (separatorKey && IncCellTypeOf(FFormat, next, false) == ictSeparator) {
    TIncState advanced = state;
    int k = cell < 0 ? IncCellCount(FFormatMap, true) : cell;
    AdvanceCell(k, advanced);
    Commit({advanced.Text, advanced.Map, advanced.SelStart, k, false});
    return;
  }
  const TIncCellType type = FormatType(cell);
  // Closed cells do not pass a refused character on to the next cell.
  if (type == ictAlphaClosed || type == ictNumericClosed) return;
  TIncState advanced = state;
  int k = cell < 0 ? IncCellCount(FFormatMap, true) : cell;
  const int before = k;
  AdvanceCell(k, advanced);
  if (k == before) return;
  // If a lookup refuses 123 in cell 1 of NN:NN, the 3 goes to cell 3 and 12 becomes 12:3.
  if (ApplyKeystroke(k, Chars, advanced, result)) Commit(std::move(result));
}

void ThxCustomIncEdit::KeyPress(char16_t& Key) {
  ThxWinControl::KeyPress(Key);
  if (Key == 0) return;
  if (Key == 8) {
    Key = 0;
    if (!ReadOnly()) BackspaceKey();
    return;
  }
  if (Key == 9 || Key == 13 || Key == 10) {
    Key = 0;
    return;
  }
  // Other control characters (Ctrl+C) go on to the line edit, which copies.
  if (Key < 32) return;
  const char16_t typed = Key;
  // The key is cleared so that the line edit does not insert the character a second time.
  Key = 0;
  if (ReadOnly()) return;
  if (IsHighSurrogate(typed)) {
    // The first half of a pair waits here for the second one. A second half without a first is
    // dropped.
    FPendingHighSurrogate = typed;
    return;
  }
  std::u16string chars(1, typed);
  if (IsLowSurrogate(typed)) {
    if (FPendingHighSurrogate == 0) return;
    chars.insert(chars.begin(), FPendingHighSurrogate);
  }
  FPendingHighSurrogate = 0;
  TypeCharacters(chars);
}

// Without AllowEditing this deletes nothing but widens the selection to the left, so that the next
// character overwrites it. In 12:34 with the caret at 5, three presses select the 4, then 34, then
// put the caret behind 12 in cell 1.
void ThxCustomIncEdit::BackspaceKey() {
  if (FAllowEditing) {
    if (SelStart() == 0 && SelLength() == 0) return;
    // Selecting the character before the caret turns the backspace into a deletion.
    if (SelLength() == 0) SelectRange(CaretPos(), CaretPos() - 1);
    DeleteKey();
    return;
  }
  const int cell = CurrentCell();
  const int count = IncCellCount(FFormatMap, true);
  const int textLength = static_cast<int>(Text().size());
  // A cell not typed yet is an empty cell at the text's end.
  int start = textLength, end = textLength;
  if (cell >= 1 && cell <= count) {
    start = IncCellStart(FFormatMap, cell, true) - 1;
    end = IncCellEnd(FFormatMap, cell, true);
  }
  const bool whole = SelStart() == start && SelLength() == end - start;
  if (!whole) {
    SelectRange(end, std::max(start, SelStart() - 1));
    return;
  }
  if (cell == 1) return;
  // A cell not typed yet may lie beyond the map, so the step back starts no further than one past
  // the last cell.
  int previous = std::min(cell < 0 ? count : cell, count + 1) - 1;
  while (previous >= 1 && IncCellTypeOf(FFormatMap, previous, true) == ictSeparator) --previous;
  if (previous < 1) {
    SetCurrentCell(0);
    return;
  }
  const int previousEnd = IncCellEnd(FFormatMap, previous, true);
  SelectRange(previousEnd, previousEnd);
  FCurrentCell = previous;
}

void ThxCustomIncEdit::DeleteKey() {
  if (ReadOnly() || FCurrentCell == -1) return;
  TIncState state = CurrentState();
  // Without a selection the character after the caret goes; at the text's end there is none.
  if (state.SelLength == 0) state.SelLength = state.SelStart < static_cast<int>(state.Text.size()) ? 1 : 0;
  const TScopedValue<bool> locked(FLockChange, true);
  TIncResult result;
  if (ApplyKeystroke(CurrentCell(), u"", state, result)) Commit(std::move(result));
}

// Offers Tab to the topmost parent as a dialog key first, and moves the focus itself when that is
// not handled.
void ThxCustomIncEdit::PassTabToForm(bool GoForward) {
  ThxWinControl* top = this;
  while (top->Parent()) top = top->Parent();
  if (top->Perform(CM_DIALOGKEY, platform::VK_TAB, GoForward ? 1 : 0) == 0)
    top->SelectNext(this, GoForward, true);
}

void ThxCustomIncEdit::TabKey(TShiftState Shift) {
  // The count is of cells typed so far, not of the format's. In 12:34, Tab goes from cell 1 over
  // the colon to cell 3 and then leaves the edit; with only 12 typed it leaves at once.
  const int count = IncCellCount(FFormatMap, true);
  // A position names a character: the first selected one, or the one before the caret.
  const int pos = SelLength() > 0 ? SelStart() + 1 : CaretPos();
  int cell = IncCellAtPos(FFormatMap, pos, true, true);
  if ((Shift & platform::ssShift) != 0) {
    --cell;
    while (cell >= 1 && IncCellTypeOf(FFormatMap, cell, true) == ictSeparator) --cell;
    if (cell < 1)
      PassTabToForm(false);
    else
      SetCurrentCell(cell);
    return;
  }
  ++cell;
  while (cell <= count && IncCellTypeOf(FFormatMap, cell, true) == ictSeparator) ++cell;
  if (cell > count)
    PassTabToForm(true);
  else
    SetCurrentCell(cell);
}

// Shift with partial selection: a selection grows only inside one cell.
bool ThxCustomIncEdit::DropAtCellBoundary(bool Leftwards) const {
  const int caret = CaretPos();
  const int length = static_cast<int>(FFormatMap.size());
  if (Leftwards) {
    // With the caret at the right end of the selection, moving left shrinks it, which is allowed.
    if (caret != SelStart() || caret <= 0 || caret >= length) return false;
    return IncCellAtPos(FFormatMap, caret, true, false) != IncCellAtPos(FFormatMap, caret + 1, true, false);
  }
  if (caret <= 0 || caret >= length) return false;
  return IncCellAtPos(FFormatMap, caret, true, false) != IncCellAtPos(FFormatMap, caret + 1, true, false);
}

// Moves by whole cells over the separators and wraps round: left of the first cell is the last
// one, right of the last is cell 1. With Shift and AllowPartialSelect the line edit moves the
// caret itself, unless the step would leave the cell.
void ThxCustomIncEdit::ArrowKey(uint16_t& Key, TShiftState Shift) {
  const bool left = Key == platform::VK_LEFT;
  if ((Shift & platform::ssShift) != 0 && FAllowPartialSelect) {
    if (DropAtCellBoundary(left)) Key = 0;
    return;
  }
  Key = 0;
  const int length = static_cast<int>(Text().size());
  // With the whole text selected there is no cell to step from, so either arrow goes to cell 1.
  if (length > 0 && SelStart() == 0 && SelLength() == length) {
    SetCurrentCell(1);
    return;
  }
  const int count = IncCellCount(FFormatMap, true);
  int cell = CurrentCell() < 0 ? count : CurrentCell();
  if (left) {
    --cell;
    while (cell >= 1 && IncCellTypeOf(FFormatMap, cell, true) == ictSeparator) --cell;
    SetCurrentCell(cell < 1 ? 0 : cell);
  } else {
    ++cell;
    while (cell <= count && IncCellTypeOf(FFormatMap, cell, true) == ictSeparator) ++cell;
    SetCurrentCell(cell > count ? 1 : cell);
  }
}

// Works on the key after the base has seen it; clearing Key keeps it from the line edit. The order
// matters: with AllowEditing the caret keys leave early, and the handler is asked about other keys
// before the edit acts on them, though not about Left, Right and Tab.
void ThxCustomIncEdit::KeyDown(uint16_t& Key, TShiftState Shift) {
  ThxEdit::KeyDown(Key, Shift);
  if (Key == 0) return;
  using namespace platform;
  const bool caretKey = Key == VK_END || Key == VK_HOME || Key == VK_LEFT || Key == VK_RIGHT;
  if (FAllowEditing && caretKey) {
    if (ReadOnly()) Key = 0;
    return;
  }
  if (Key != VK_LEFT && Key != VK_RIGHT && Key != VK_TAB && DoProcessKeyDown(Key, Shift)) {
    Key = 0;
    return;
  }
  const bool ctrl = (Shift & ssCtrl) != 0;
  switch (Key) {
    case VK_TAB:
      TabKey(Shift);
      Key = 0;
      break;
    case VK_RETURN:
    case VK_HOME:
      SetCurrentCell(1);
      Key = 0;
      break;
    case VK_END:
      SetCurrentCell(0);
      Key = 0;
      break;
    case VK_LEFT:
    case VK_RIGHT:
      ArrowKey(Key, Shift);
      break;
    case VK_UP:
    case VK_DOWN:
      Key = 0;
      break;
    case VK_DELETE:
      // Shift+Delete is the cut of the Windows edit: it does nothing here.
      if ((Shift & ssShift) == 0) DeleteKey();
      Key = 0;
      break;
    case VK_BACK:
      // The character message does the work; the line edit never sees it.
      if (ctrl) {
        if (!ReadOnly()) BackspaceKey();
        Key = 0;
      }
      break;
    case VK_A:
      if (ctrl) {
        // For an editable control WndProc answers this range by selecting the current cell, not
        // the whole text.
        Perform(EM_SETSEL, 0, static_cast<LPARAM>(-1));
        Key = 0;
      }
      break;
    case VK_C:
    case VK_INSERT:
      // Ctrl+C and Ctrl+Insert copy; Shift+Insert would paste.
      if (ctrl) Perform(WM_COPY);
      if (ctrl || (Shift & ssShift) != 0) Key = 0;
      break;
    default:
      // The line edit's other editing shortcuts (paste, cut, undo, redo)
      // would change the text behind the map's back.
      if (ctrl) Key = 0;
      break;
  }
  if (ReadOnly()) Key = 0;
}

void ThxCustomIncEdit::KeyUp(uint16_t& Key, TShiftState Shift) {
  ThxEdit::KeyUp(Key, Shift);
  if (Key == 0) return;
  using namespace platform;
  const bool caretKey = Key == VK_END || Key == VK_HOME || Key == VK_LEFT || Key == VK_RIGHT;
  if (FAllowEditing && caretKey) return;
  // Left, Right and Tab reach the handler only when there is at most one cell to move between.
  const bool ask =
      (Key != VK_LEFT && Key != VK_RIGHT && Key != VK_TAB) || IncCellCount(FFormatMap, true) <= 1;
  if ((ask && DoProcessKeyUp(Key, Shift)) || Key == VK_TAB || ReadOnly()) Key = 0;
}

void ThxCustomIncEdit::Change() {
  // A text set from outside gets a map of its own; an empty text none.
  const std::u16string text = Text();
  if (text.empty()) {
    FFormatMap.clear();
  } else if (!FCommitting && FFormatMap.size() != text.size()) {
    // The text becomes a single cell: setting 12:34 from outside with format NN:NN and an empty
    // map gives the map NNNNN. A map of the right length is kept.
    FFormatMap.assign(text.size(), IncCellLetter(FormatType(1)));
  }
  ThxEdit::Change();
}

// Turns the selection the mouse left behind into one that fits the cells.
void ThxCustomIncEdit::MouseReleased() {
  if (ReadOnly()) {
    EditWidget()->selectAll();
    return;
  }
  // A click into an edit with AllowEditing that already had the focus keeps the caret where it
  // landed.
  if (FWasFocused && FAllowEditing) return;
  const int length = static_cast<int>(FFormatMap.size());
  if (SelLength() == 0) {
    // The cell of the character before the caret is selected, with a separator giving way to its
    // neighbour: in 12:34 caret 2 selects 12 and caret 3 selects 34.
    SetCurrentCell(std::max(IncCellAtPos(FFormatMap, std::max(CaretPos(), 1), true, true), 1));
    return;
  }
  // The drag began at the anchor: the end of the selection the caret is not at.
  const int selStart = SelStart(), selEnd = SelStart() + SelLength();
  const bool rightwards = CaretPos() == selEnd;
  const int anchor = rightwards ? selStart : selEnd;
  // Looks at the first character the drag passed over, to the right or the left of the anchor.
  int cell = IncCellAtPos(FFormatMap, std::clamp(rightwards ? anchor + 1 : anchor, 1, std::max(length, 1)),
                          true, false);
  if (cell < 1) cell = 1;
  if (!FAllowPartialSelect || IncCellTypeOf(FFormatMap, cell, true) == ictSeparator) {
    SetCurrentCell(IncCellAtPos(FFormatMap, IncCellStart(FFormatMap, cell, true), true, true));
    return;
  }
  const int start = IncCellStart(FFormatMap, cell, true) - 1;
  const int end = IncCellEnd(FFormatMap, cell, true);
  // A drag across cells is cut back to the cell it began in: from 1 to 4 in 12:34 becomes 1 to 2.
  const bool spans = selStart < start || selEnd > end;
  if (spans) {
    if (rightwards)
      SelectRange(anchor, end);
    else
      SelectRange(anchor, start);
  } else {
    // Inside one cell the selection is extended to the cell's end, with the caret at its left.
    SelectRange(end, selStart);
  }
  FCurrentCell = cell;
}

void ThxCustomIncEdit::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETDLGCODE:
      ThxEdit::WndProc(Message);
      // Asks for Tab to be sent to the edit, where TabKey moves between cells.
      Message.Result |= DLGC_WANTTAB;
      return;
    case WM_KEYDOWN:
      if (FAllowEditing) {
        const auto key = static_cast<uint16_t>(Message.WParam);
        if (key == platform::VK_END || key == platform::VK_HOME || key == platform::VK_LEFT ||
            key == platform::VK_RIGHT)
          FEditing = true;
      }
      ThxEdit::WndProc(Message);
      return;
    case WM_SETFOCUS: {
      ThxEdit::WndProc(Message);
      FFocusJustArrived = true;
      // A click that brings the focus sends the button message before the event loop runs again,
      // so the flag is still set then. The line edit is the timer's context, so the call is
      // dropped if it is destroyed first.
      QTimer::singleShot(0, EditWidget(), [this] { FFocusJustArrived = false; });
      UpdateCaret();
      UpdateHighlight();
      return;
    }
    case WM_KILLFOCUS:
      ThxEdit::WndProc(Message);
      // Restored after the base has run, from what the key filter kept; -1 marks that nothing is
      // kept.
      if (FKeptAnchor >= 0) SelectRange(FKeptAnchor, FKeptCaret);
      FKeptAnchor = -1;
      UpdateCaret();
      UpdateHighlight();
      Invalidate();
      return;
    case WM_LBUTTONDOWN:
      // A focus that came with this very click does not count, so MouseReleased still selects a
      // cell.
      FWasFocused = Focused() && !FFocusJustArrived;
      ThxEdit::WndProc(Message);
      return;
    case WM_LBUTTONUP:
      ThxEdit::WndProc(Message);
      MouseReleased();
      UpdateCaret();
      return;
    case EM_SETSEL: {
      const int start = static_cast<int>(Message.WParam);
      const int end = static_cast<int>(Message.LParam);
      // A request for everything selects only the current cell, unless the edit is read-only.
      if (end == -1 && !ReadOnly())
        SelectCellRange(CurrentCell());
      else
        SetSel(start, end);
      EditWidget()->update();
      return;
    }
    // These would change the text without its map, so they do nothing.
    case WM_CUT:
    case WM_PASTE:
    case WM_CLEAR:
      return;
    case CM_COLORCHANGED:
    case CM_PARENTCOLORCHANGED:
      ThxEdit::WndProc(Message);
      // The hidden highlight is drawn in the base colours and has to follow them.
      UpdateHighlight();
      return;
    case WM_COPY:
      EditWidget()->copy();
      return;
    default:
      ThxEdit::WndProc(Message);
  }
}

}  // namespace zv
