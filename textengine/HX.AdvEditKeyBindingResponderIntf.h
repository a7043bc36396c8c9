// The keyboard face of the text editors: the commands a key can stand for,
// and the one fixed table that maps a virtual-key code with its modifiers
// to one command. Character keys are not commands: hosts insert them as
// text. Keys arrive as Windows virtual-key codes (platform/
// Platform.VirtualKeys.h); the window layer maps Qt keys onto them.
//
// The responder is not reference-counted: its owner keeps it alive for as
// long as keys are dispatched to it.
#pragma once

#include <cstdint>

#include "Platform.VirtualKeys.h"

namespace zv {

class IaeKeyBindingResponder {
 public:
  virtual ~IaeKeyBindingResponder() = default;
  virtual void Cut() = 0;
  virtual void Copy() = 0;
  virtual void Paste() = 0;
  virtual void SelectAll() = 0;
  virtual void ToggleOverwriteMode() = 0;
  virtual void BackspaceWholeCharacter() = 0;
  virtual void BackspaceByDecomposing() = 0;
  virtual void Delete() = 0;
  virtual void CenterSelectionInVisibleArea() = 0;
  virtual void DeleteToBeginningOfLine() = 0;
  virtual void DeleteToEndOfParagraph() = 0;
  virtual void DeleteWordBackward() = 0;
  virtual void DeleteWordForward() = 0;
  virtual void InsertLineBreak() = 0;
  virtual void InsertNewline() = 0;
  virtual void InsertBacktab() = 0;
  virtual void InsertTab() = 0;
  virtual void MoveDown() = 0;
  virtual void MoveDownAndModifySelection() = 0;
  virtual void MoveLeft() = 0;
  virtual void MoveLeftAndModifySelection() = 0;
  virtual void MoveBackward() = 0;
  virtual void MoveBackwardAndModifySelection() = 0;
  virtual void MoveRight() = 0;
  virtual void MoveRightAndModifySelection() = 0;
  virtual void MoveForward() = 0;
  virtual void MoveForwardAndModifySelection() = 0;
  virtual void MoveUp() = 0;
  virtual void MoveUpAndModifySelection() = 0;
  virtual void MoveToBeginningOfDocument() = 0;
  virtual void MoveToBeginningOfDocumentAndModifySelection() = 0;
  virtual void MoveToEndOfDocument() = 0;
  virtual void MoveToEndOfDocumentAndModifySelection() = 0;
  virtual void MoveToBeginningOfLine() = 0;
  virtual void MoveToBeginningOfLineAndModifySelection() = 0;
  virtual void MoveToBeginningOfParagraph() = 0;
  virtual void MoveToBeginningOfParagraphAndModifySelection() = 0;
  virtual void MoveToEndOfLine() = 0;
  virtual void MoveToEndOfLineAndModifySelection() = 0;
  virtual void MoveToEndOfParagraph() = 0;
  virtual void MoveToEndOfParagraphAndModifySelection() = 0;
  virtual void MoveToLeftEndOfLine() = 0;
  virtual void MoveToLeftEndOfLineAndModifySelection() = 0;
  virtual void MoveToRightEndOfLine() = 0;
  virtual void MoveToRightEndOfLineAndModifySelection() = 0;
  virtual void MoveParagraphBackward() = 0;
  virtual void MoveParagraphBackwardAndModifySelection() = 0;
  virtual void MoveParagraphForward() = 0;
  virtual void MoveParagraphForwardAndModifySelection() = 0;
  virtual void MoveWordBackward() = 0;
  virtual void MoveWordBackwardAndModifySelection() = 0;
  virtual void MoveWordForward() = 0;
  virtual void MoveWordForwardAndModifySelection() = 0;
  virtual void MoveWordLeft() = 0;
  virtual void MoveWordLeftAndModifySelection() = 0;
  virtual void MoveWordRight() = 0;
  virtual void MoveWordRightAndModifySelection() = 0;
  virtual void PageDown() = 0;
  virtual void PageDownAndModifySelection() = 0;
  virtual void PageUp() = 0;
  virtual void PageUpAndModifySelection() = 0;
};

// A command of the responder, as the key table names it.
using TaeKeyBindingCommand = void (IaeKeyBindingResponder::*)();

// The command bound to the key with these modifiers, or nullptr. Alt binds
// nothing; otherwise Ctrl+Shift, Ctrl, Shift and no modifier are tried as
// exclusive groups (a key missing from its group is unbound). Modifier bits
// other than Shift, Alt and Ctrl are ignored.
TaeKeyBindingCommand FindKeyBinding(uint16_t Key, platform::TShiftState Shift);

// Calls the bound command on the responder; true when the key was bound.
bool DispatchKeyBinding(IaeKeyBindingResponder& Responder, uint16_t Key, platform::TShiftState Shift);

}  // namespace zv
