/*
 * Turns a virtual-key code and its modifier state into a call on an editor responder. Ctrl and
 * Shift choose one of four constant tables, and the member pointer found there for the key is
 * called on the responder. FindKeyBinding does the lookup alone, and DispatchKeyBinding adds the
 * call. Nothing is remembered between keys.
 */
#include "HX.AdvEditKeyBindingResponderIntf.h"

#include <span>

namespace zv {

namespace {

using namespace platform;
using R = IaeKeyBindingResponder;

struct TaeKeyBinding {
  uint16_t Key;
  TaeKeyBindingCommand Command;
};

constexpr TaeKeyBinding kCtrlShiftBindings[] = {
    {VK_END, &R::MoveToEndOfDocumentAndModifySelection},
    {VK_HOME, &R::MoveToBeginningOfDocumentAndModifySelection},
    {VK_LEFT, &R::MoveWordLeftAndModifySelection},
    {VK_UP, &R::MoveParagraphBackwardAndModifySelection},
    {VK_RIGHT, &R::MoveWordRightAndModifySelection},
    {VK_DOWN, &R::MoveParagraphForwardAndModifySelection},
};

constexpr TaeKeyBinding kCtrlBindings[] = {
    {VK_BACK, &R::DeleteWordBackward},
    {VK_END, &R::MoveToEndOfDocument},
    {VK_HOME, &R::MoveToBeginningOfDocument},
    {VK_LEFT, &R::MoveWordBackward},
    {VK_UP, &R::MoveParagraphBackward},
    {VK_RIGHT, &R::MoveWordForward},
    {VK_DOWN, &R::MoveParagraphForward},
    {VK_DELETE, &R::DeleteWordForward},
    {VK_A, &R::SelectAll},
    {VK_C, &R::Copy},
    {VK_V, &R::Paste},
    {VK_X, &R::Cut},
};

constexpr TaeKeyBinding kShiftBindings[] = {
    {VK_TAB, &R::InsertBacktab},
    {VK_RETURN, &R::InsertLineBreak},
    {VK_PRIOR, &R::PageUpAndModifySelection},
    {VK_NEXT, &R::PageDownAndModifySelection},
    {VK_END, &R::MoveToEndOfLineAndModifySelection},
    {VK_HOME, &R::MoveToBeginningOfLineAndModifySelection},
    {VK_LEFT, &R::MoveBackwardAndModifySelection},
    {VK_UP, &R::MoveUpAndModifySelection},
    {VK_RIGHT, &R::MoveForwardAndModifySelection},
    {VK_DOWN, &R::MoveDownAndModifySelection},
    {VK_INSERT, &R::Paste},
    {VK_DELETE, &R::Cut},
};

constexpr TaeKeyBinding kPlainBindings[] = {
    {VK_BACK, &R::BackspaceByDecomposing},
    {VK_TAB, &R::InsertTab},
    {VK_RETURN, &R::InsertNewline},
    {VK_PRIOR, &R::PageUp},
    {VK_NEXT, &R::PageDown},
    {VK_END, &R::MoveToEndOfLine},
    {VK_HOME, &R::MoveToBeginningOfLine},
    {VK_LEFT, &R::MoveBackward},
    {VK_UP, &R::MoveUp},
    {VK_RIGHT, &R::MoveForward},
    {VK_DOWN, &R::MoveDown},
    {VK_INSERT, &R::ToggleOverwriteMode},
    {VK_DELETE, &R::Delete},
};

// A linear scan is enough for about a dozen entries. The first match wins, so a key listed twice
// in one group would reach its first command.
TaeKeyBindingCommand Lookup(std::span<const TaeKeyBinding> group, uint16_t key) {
  for (const TaeKeyBinding& binding : group)
    if (binding.Key == key) return binding.Command;
  return nullptr;
}

}  // namespace

TaeKeyBindingCommand FindKeyBinding(uint16_t Key, TShiftState Shift) {
  // Alt is tested before Ctrl because Windows reports AltGr as Ctrl+Alt. Without this line, a
  // character typed with AltGr could run a Ctrl command.
  if (HasShift(Shift, ssAlt)) return nullptr;
  const bool ctrl = HasShift(Shift, ssCtrl), shift = HasShift(Shift, ssShift);
  // The pair has to be tested before Ctrl alone, which would also match it. There is no fallback
  // between groups: Ctrl+Shift+C finds no entry here and returns nullptr, although Ctrl+C is Copy.
  if (ctrl && shift) return Lookup(kCtrlShiftBindings, Key);
  if (ctrl) return Lookup(kCtrlBindings, Key);
  if (shift) return Lookup(kShiftBindings, Key);
  return Lookup(kPlainBindings, Key);
}

bool DispatchKeyBinding(IaeKeyBindingResponder& Responder, uint16_t Key, TShiftState Shift) {
  const TaeKeyBindingCommand command = FindKeyBinding(Key, Shift);
  if (!command) return false;
  (Responder.*command)();
  return true;
}

}  // namespace zv
