// The input manager's undo log: sequences framed by signal actions that
// finish an undo or a redo, caret logs around every move, the change flag,
// and the effects of the manager's actions when the host hands them back.
#include <memory>

#include "HX.AdvEditInputManager.h"
#include "HX.PropertySet.h"

namespace zv {

namespace {

// Sequences under this tag extend one another even across objects; see MayExtendLastSequence.
constexpr char16_t kGenericSelectionTag[] = u"ua-generic-selection";
// Marks an action as made by this manager; IsInputManagerUndoAction and, through it, undo and redo
// look for it.
constexpr char16_t kFromInputManager[] = u"ActionFromInputManager";
constexpr char16_t kActionId[] = u"im-undo-action";
constexpr char16_t kSignalType[] = u"im-signal-type";
// Start of the selection's property names, such as sel-Caret-TextPos.
constexpr char16_t kSelectionPrefix[] = u"sel";
// The attribute copies go into the action's object dictionary, not its property set. When either
// is absent, the restore works them out anew.
constexpr char16_t kCaretTextAttributes[] = u"caret-attributes-txt-object";
constexpr char16_t kCaretParaAttributes[] = u"caret-attributes-par-object";

std::shared_ptr<IhxUndoActionPropSet> AsPropSetAction(const IhxUndoActionPtr& Action) {
  return std::dynamic_pointer_cast<IhxUndoActionPropSet>(Action);
}

// Typed reads with the log's defaults: -1, false and empty.
int32_t IntValue(const IhxUndoActionPropSet& Action, const std::u16string& Name, int32_t Default = -1) {
  return static_cast<int32_t>(const_cast<IhxUndoActionPropSet&>(Action)
                                  .PropSet()
                                  .GetPropertyValue(Name, ThxVariant::Int(Default))
                                  .ToInt64());
}
bool BoolValue(const IhxUndoActionPropSet& Action, const std::u16string& Name) {
  return const_cast<IhxUndoActionPropSet&>(Action)
      .PropSet()
      .GetPropertyValue(Name, ThxVariant::Bool(false))
      .ToBoolean();
}
std::u16string TextValue(const IhxUndoActionPropSet& Action, const std::u16string& Name) {
  return const_cast<IhxUndoActionPropSet&>(Action)
      .PropSet()
      .GetPropertyValue(Name, ThxVariant::Text(u""))
      .ToString();
}
// The typed reads cannot tell a missing value from a stored default, so steps that must not run on
// a defaulted index ask here first.
bool HasValue(IhxUndoActionPropSet& Action, const std::u16string& Name) {
  return Action.PropSet().Contains(Name);
}

// The cast is not checked: T must be the type that was stored under Name. A missing name gives
// null, and the action keeps its share of a found object.
template <class T>
std::shared_ptr<T> ObjectValue(IhxUndoActionPropSet& Action, const std::u16string& Name) {
  auto& objects = Action.ObjectDictionary();
  const auto found = objects.find(Name);
  return found == objects.end() ? nullptr : std::static_pointer_cast<T>(found->second);
}

template <class T>
void SetObject(IhxUndoActionPropSet& Action, const std::u16string& Name, std::unique_ptr<T> Object) {
  Action.ObjectDictionary()[Name] = std::shared_ptr<T>(std::move(Object));
}

}  // namespace

// --- actions and their stored selections --------------------------------------------------------------

std::shared_ptr<IhxUndoActionPropSet> CreateInputManagerUndoAction(const TGUID& ObjectID,
                                                                   const std::u16string& Name) {
  auto action = NewUndoActionPropSet(ObjectID, Name);
  action->PropSet().SetPropertyValue(kFromInputManager, dtBoolean, ThxVariant::Bool(true));
  return action;
}

// Should the clone end with a paragraph mark the source lacks, it is taken off again, since the
// extra mark would make a restored paragraph differ from the logged one.
std::unique_ptr<TaeRawParagraph> ExactParagraphCopy(const TaeRawParagraph& Paragraph) {
  std::unique_ptr<TaeRawParagraph> copy = Paragraph.Clone();
  if (!Paragraph.EndsWithParaSeparator() && copy->EndsWithParaSeparator()) copy->RemoveParaSeparator();
  return copy;
}

bool IsInputManagerUndoAction(const IhxUndoActionPtr& Action) {
  const auto set = AsPropSetAction(Action);
  return set && set->PropSet().GetPropertyValue(kFromInputManager, ThxVariant::Bool(false)).ToBoolean();
}

void WriteSelectionPosToPropertySet(ThxPropertySet& Set, const std::u16string& Prefix,
                                    const TaeSelectionPos& Pos) {
  Set.SetPropertyValue(Prefix + u"-TextPos", dtInt, ThxVariant::Int(Pos.TextPos));
  Set.SetPropertyValue(Prefix + u"-AfterChar", dtBoolean, ThxVariant::Bool(Pos.AfterChar));
}

void ReadSelectionPosFromPropertySet(const ThxPropertySet& Set, const std::u16string& Prefix,
                                     TaeSelectionPos& Pos) {
  Pos.TextPos =
      static_cast<int32_t>(Set.GetPropertyValue(Prefix + u"-TextPos", ThxVariant::Int(0)).ToInt64());
  Pos.AfterChar = Set.GetPropertyValue(Prefix + u"-AfterChar", ThxVariant::Bool(false)).ToBoolean();
}

// Must stay in step with ReadSavedSelectionFromPropertySet, which builds the same names.
void WriteSavedSelectionToPropertySet(ThxPropertySet& Set, const std::u16string& Prefix,
                                      const TaeSavedSelectionPos& Pos) {
  Set.SetPropertyValue(Prefix + u"-Valid", dtBoolean, ThxVariant::Bool(Pos.Valid));
  Set.SetPropertyValue(Prefix + u"-Selecting", dtBoolean, ThxVariant::Bool(Pos.Selecting));
  WriteSelectionPosToPropertySet(Set, Prefix + u"-Caret", Pos.Caret);
  WriteSelectionPosToPropertySet(Set, Prefix + u"-Anchor", Pos.Anchor);
}

// The caret position's presence tells whether a selection was stored at all; Pos is overwritten
// with defaults even when the answer is false.
bool ReadSavedSelectionFromPropertySet(const ThxPropertySet& Set, const std::u16string& Prefix,
                                       TaeSavedSelectionPos& Pos) {
  Pos.Valid = Set.GetPropertyValue(Prefix + u"-Valid", ThxVariant::Bool(false)).ToBoolean();
  Pos.Selecting = Set.GetPropertyValue(Prefix + u"-Selecting", ThxVariant::Bool(false)).ToBoolean();
  ReadSelectionPosFromPropertySet(Set, Prefix + u"-Caret", Pos.Caret);
  ReadSelectionPosFromPropertySet(Set, Prefix + u"-Anchor", Pos.Anchor);
  return Set.Contains(Prefix + u"-Caret-TextPos");
}

// --- logging
// --------------------------------------------------------------------------------------------------

void TaeInputManager::SetUndoStack(const IhxUndoStackPtr& UndoStack, const TGUID& UndoAwareObjectID) {
  FUndoStack = UndoStack;
  FUndoObjectID = UndoAwareObjectID;
}

// No logging while an undo or redo is being applied: redoing an insertion calls the ordinary
// editing methods, which would otherwise log themselves again. A stack that accepts actions and an
// object ID are needed too.
bool TaeInputManager::LoggingAllowed() const {
  return FProcessingUndoAction == 0 && FDisableLog == 0 && FUndoStack && FUndoStack->CanAdd() &&
         !(FUndoObjectID == TGUID{});
}

// Decides whether BeginUndoSeq continues the last sequence, and acts on it: a closing redo signal
// of this manager is deleted, and RemovedRedoSignal tells the caller so.
bool TaeInputManager::MayExtendLastSequence(const std::u16string& Tag, bool& RemovedRedoSignal) {
  RemovedRedoSignal = false;
  ThxUndoSequenceInfo info;
  if (!FUndoStack->GetUndoSeqInfo(info) || !info.CanExtend) return false;
  const bool sameSequence = info.BeginSeqObjectID == FUndoObjectID && info.Tag == Tag;
  // Caret moves of different editors merge into one entry.
  const bool bothSelection = Tag == kGenericSelectionTag && info.Tag == kGenericSelectionTag;
  if (!sameSequence && !bothSelection) return false;
  const IhxUndoActionPtr& last = info.LastInSequence;
  // A host that shares this manager's undo object (the outline editor) may
  // end the sequence with actions of its own: like another object's last
  // action, that is no redo signal to take back.
  if (!last || !(last->UndoObjectID() == FUndoObjectID) || !IsInputManagerUndoAction(last)) return true;
  // The signal must stay the sequence's last action, so the old one goes before more is added and
  // EndUndoSeq writes a new one. Left in place, it would make a redo report completion halfway.
  if (TextValue(*AsPropSetAction(last), kSignalType) != u"redo") return false;
  FUndoStack->DeleteLastAction();
  RemovedRedoSignal = true;
  return true;
}

bool TaeInputManager::BeginUndoSeq(bool CanExtend, const std::u16string& Tag, const std::u16string& Name) {
  // Counted even when nothing is opened, so each call needs its EndUndoSeq whatever the result;
  // FUndoSeqOpened remembers per level whether the stack was involved.
  ++FLoggingUndoAction;
  FUndoSeqOpened.push_back(false);
  if (!LoggingAllowed()) return false;
  bool removedRedoSignal = false;
  if (CanExtend && MayExtendLastSequence(Tag, removedRedoSignal))
    FUndoStack->ExtendLastEventSequence();
  else
    FUndoStack->BeginEventSequence(FUndoObjectID, Name, Tag);
  FUndoSeqOpened.back() = true;
  // An undo runs the sequence backwards, so the signal put first is met last and finishes it. A
  // sequence whose redo signal was taken back already holds an undo signal, and nested levels add
  // none.
  if (!removedRedoSignal && FLoggingUndoAction == 1) LogSignal(u"undo");
  return true;
}

void TaeInputManager::EndUndoSeq() {
  if (FLoggingUndoAction <= 0) return;
  const bool opened = !FUndoSeqOpened.empty() && FUndoSeqOpened.back();
  if (!FUndoSeqOpened.empty()) FUndoSeqOpened.pop_back();
  // A sequence the stack opened is always closed, even when logging was
  // disabled inside it, so the stack never stays open.
  if (opened) {
    // Logged by the outermost level just before closing, so a redo meets it last.
    if (FLoggingUndoAction == 1 && LoggingAllowed()) LogSignal(u"redo");
    FUndoStack->EndEventSequence();
  }
  --FLoggingUndoAction;
}

// Checks nothing; callers make sure that logging is allowed. The stack and the caller share the
// action, so values may be added after the push.
std::shared_ptr<IhxUndoActionPropSet> TaeInputManager::PushAction(const std::u16string& Tag,
                                                                  const std::u16string& Name) {
  auto action = CreateInputManagerUndoAction(FUndoObjectID, Name);
  action->PropSet().SetPropertyValue(kActionId, dtStr, ThxVariant::Text(Tag));
  FUndoStack->Push(action);
  return action;
}

void TaeInputManager::LogSignal(const std::u16string& Type) {
  auto action = PushAction(u"im-signal", Type == u"undo" ? u"(im notify on undo)" : u"(im notify on redo)");
  action->PropSet().SetPropertyValue(kSignalType, dtStr, ThxVariant::Text(Type));
}

void TaeInputManager::LogTextDataChangedFlag(bool Value) {
  auto action = PushAction(u"im-td-changed", u"input manager changed textdata flag");
  action->PropSet().SetPropertyValue(u"set-value", dtBoolean, ThxVariant::Bool(Value));
}

std::shared_ptr<IhxUndoActionPropSet> TaeInputManager::LogActionLow(const std::u16string& Tag,
                                                                    const std::u16string& Name,
                                                                    bool MarksChange) {
  // Null is a normal answer here, outside a sequence or with logging off, and callers have to
  // expect it.
  if (FLoggingUndoAction < 1 || !LoggingAllowed()) return nullptr;
  if (MarksChange && !FTextDataInputChangeUndoFlag) {
    // The first change since the flag was reset logs the flag ahead of itself, so undoing that
    // change also clears the flag, after the text is back.
    FTextDataInputChangeUndoFlag = true;
    LogTextDataChangedFlag(true);
  }
  return PushAction(Tag, Name);
}

std::shared_ptr<IhxUndoActionPropSet> TaeInputManager::LogAction(const std::u16string& Tag,
                                                                 const std::u16string& Name) {
  return LogActionLow(Tag, Name, true);
}

// Writes into a given action without asking whether logging is allowed; without one it logs a
// caret action, or nothing when logging is off. A caret move is no text change, hence false for
// MarksChange.
void TaeInputManager::LogCaret(bool WithCaretAttributes, IhxUndoActionPropSet* Action) {
  std::shared_ptr<IhxUndoActionPropSet> logged;
  if (!Action) {
    logged = LogActionLow(u"im-caret-log", u"Caret/Selection", false);
    if (!logged) return;
    Action = logged.get();
  }
  TaeSavedSelectionPos saved;
  SaveSelectionPos(saved);
  WriteSavedSelectionToPropertySet(Action->PropSet(), kSelectionPrefix, saved);
  if (!WithCaretAttributes) return;
  // Clones, so later changes of the caret's attributes do not reach into the log.
  SetObject(*Action, kCaretTextAttributes, FCaretTextAttributes->Clone());
  SetObject(*Action, kCaretParaAttributes, FCaretParaAttributes->Clone());
}

void TaeInputManager::SaveSelectionToUndoAction(IhxUndoActionPropSet& UndoAction) {
  LogCaret(true, &UndoAction);
}

void TaeInputManager::ResetTextDataInputChangeUndoFlag() {
  if (!FTextDataInputChangeUndoFlag) return;
  // The reset is appended to the last sequence, so that undoing that
  // sequence (leaving the state the host now takes as its reference) sets
  // the flag again. With nothing to append to there is nothing to undo past.
  if (LoggingAllowed() && FUndoStack->CanUndo() && !FUndoStack->CanRedo()) {
    // The depth is raised by hand, as BeginUndoSeq would deal in signals as well; meanwhile
    // ApplyUndoAction refuses to run. Both ways out lower it again.
    ++FLoggingUndoAction;
    try {
      FUndoStack->ExtendLastEventSequence();
      // A logged false turns into true when undone and stays false when redone.
      LogTextDataChangedFlag(false);
      FUndoStack->EndEventSequence();
    } catch (...) {
      --FLoggingUndoAction;
      throw;
    }
    --FLoggingUndoAction;
  }
  FTextDataInputChangeUndoFlag = false;
}

// --- undo and redo
// ----------------------------------------------------------------------------------------------

bool TaeInputManager::Undo(const IhxUndoActionPtr& UndoAction) { return ApplyUndoAction(UndoAction, true); }

bool TaeInputManager::Redo(const IhxUndoActionPtr& UndoAction) { return ApplyUndoAction(UndoAction, false); }

void TaeInputManager::EndProcessUndoAction() {
  // A surplus call sets the counter back to 0 before it throws; left at -1, it would keep
  // LoggingAllowed false.
  if (--FProcessingUndoAction < 0) {
    FProcessingUndoAction = 0;
    throw Exception("Unbalanced Begin/EndProcessUndoAction");
  }
}

bool TaeInputManager::ApplyUndoAction(const IhxUndoActionPtr& UndoAction, bool IsUndo) {
  // An action that passes has the property set class, so the pointer read from AsPropSetAction
  // below cannot be null.
  if (!UndoAction || !(UndoAction->UndoObjectID() == FUndoObjectID) || !IsInputManagerUndoAction(UndoAction))
    throw Exception("Incorrect undo object");
  if (FLoggingUndoAction > 0) throw Exception("Can't process an undo action while we are logging a sequence");
  // Raised for the whole step, so nothing the action does is logged; the catch block lowers it
  // again before the exception goes on.
  ++FProcessingUndoAction;
  bool applied = false;
  try {
    applied = ApplyAction(*AsPropSetAction(UndoAction), IsUndo);
  } catch (...) {
    EndProcessUndoAction();
    throw;
  }
  EndProcessUndoAction();
  return applied;
}

// Reached from the signal that ends an undo or redo, so the host hears of the finished text and
// caret rather than of a state between two actions.
void TaeInputManager::FinishUndoSequence() {
  TextChanged();
  CaretMoved(true);
  SelectionChanged();
  if (OnAfterUndoSeqComplete) OnAfterUndoSeqComplete(*this);
}

void TaeInputManager::ReformatDocument() {
  if (FTextData && FTextFormatter) FTextFormatter->ReformatText(*FTextData);
}

// Expects to be called after the change, with the length taken before it; ApplyAction compares
// both later. A null action, as logging gives when it is off, is passed over.
void TaeInputManager::NoteDocumentLengths(IhxUndoActionPropSet* Action, int32_t Before) const {
  if (!Action || !FTextData) return;
  Action->PropSet().SetPropertyValue(u"doc-len-before", dtInt, ThxVariant::Int(Before));
  Action->PropSet().SetPropertyValue(u"doc-len-after", dtInt, ThxVariant::Int(FTextData->TextDataLength()));
}

bool TaeInputManager::DocumentLengthIsLogged(IhxUndoActionPropSet& Action, const char16_t* Key) const {
  if (!HasValue(Action, Key)) return true;  // logged by a host or an older log
  return IntValue(Action, Key) == FTextData->TextDataLength();
}

bool TaeInputManager::ApplyAction(IhxUndoActionPropSet& Action, bool IsUndo) {
  const std::u16string id = TextValue(Action, kActionId);
  if (id == u"im-signal") {
    // Each direction acts on its own signal and passes the other by: an undo meets the redo signal
    // first and must not finish there.
    if (TextValue(Action, kSignalType) == (IsUndo ? u"undo" : u"redo")) FinishUndoSequence();
    return true;
  }
  if (id == u"im-caret-log") return RestoreSelectionFromUndoAction(Action);
  if (id == u"im-td-changed") {
    const bool value = Action.PropSet().GetPropertyValue(u"set-value", ThxVariant::Bool(true)).ToBoolean();
    // The action stores the value that was set; undoing it gives the opposite.
    FTextDataInputChangeUndoFlag = IsUndo ? !value : value;
    return true;
  }
  if (!FTextData || !FTextFormatter) return false;
  const bool paragraphAction = id == u"im-added-end-paragraph" || id == u"im-split-par" ||
                               id == u"im-delete-par" || id == u"im-combine-pars";
  const bool textAction = id == u"im-deleteselection" || id == u"im-typing" || id == u"im-inserttextdata" ||
                          id == u"im-ins-immutable";
  if (paragraphAction || textAction) {
    // The document must be as the change left it (undo) or found it
    // (redo), and end as the other; anything else would corrupt the text.
    const char16_t* from = IsUndo ? u"doc-len-after" : u"doc-len-before";
    // Typing 3 characters into a document of 20 logs 20 and 23: undo demands 23 at the start and
    // 20 at the end, redo the reverse.
    const char16_t* to = IsUndo ? u"doc-len-before" : u"doc-len-after";
    if (!DocumentLengthIsLogged(Action, from)) { fprintf(stderr, "DBG from %s undo=%d logged=%d now=%d\n", Utf16ToUtf8(id).c_str(), IsUndo, IntValue(Action, from), FTextData->TextDataLength()); return false; }
    const bool applied =
        paragraphAction ? ApplyParagraphAction(Action, id, IsUndo) : ApplyTextAction(Action, id, IsUndo);
    if (!(applied && DocumentLengthIsLogged(Action, to))) fprintf(stderr, "DBG to %s undo=%d applied=%d logged=%d now=%d pos=%d len=%d\n", Utf16ToUtf8(id).c_str(), IsUndo, applied, IntValue(Action, to), FTextData->TextDataLength(), IntValue(Action, u"pos"), IntValue(Action, u"len"));
    return applied && DocumentLengthIsLogged(Action, to);
  }
  if (id == u"im-attribute-text" || id == u"im-attribute-par" || id == u"im-attribute-format")
    return ApplyAttributeAction(Action, id, IsUndo);
  return false;
}

bool TaeInputManager::ApplyParagraphAction(IhxUndoActionPropSet& Action, const std::u16string& Id,
                                           bool IsUndo) {
  TaeTextData& text = *FTextData;
  // Insertion may also name the place after the last paragraph: with 3 paragraphs it takes 0 to 3,
  // other uses 0 to 2.
  auto validIndex = [&](int32_t index, bool forInsert) {
    return index >= 0 && (forInsert ? index <= text.ParagraphCount() : index < text.ParagraphCount());
  };
  if (Id == u"im-added-end-paragraph") {
    if (!HasValue(Action, u"paragraph-index")) return false;
    const int32_t index = IntValue(Action, u"paragraph-index");
    if (IsUndo) {
      if (!validIndex(index, false)) return false;
      // The paragraph is kept before it is deleted, as this is the object that redo puts back.
      SetObject(Action, u"paragraph-redo-object", ExactParagraphCopy(text.Paragraph(index)));
      text.DeleteParagraph(index);
    } else {
      auto paragraph = ObjectValue<TaeRawParagraph>(Action, u"paragraph-redo-object");
      if (!paragraph || !validIndex(index, true)) return false;
      text.InsertParagraph(index, ExactParagraphCopy(*paragraph));
      // Dropped once used; the next undo stores the paragraph as it is then.
      Action.ObjectDictionary().erase(u"paragraph-redo-object");
    }
  } else if (Id == u"im-split-par") {
    if (IsUndo) {
      if (!HasValue(Action, u"par-index")) return false;
      const int32_t index = IntValue(Action, u"par-index");
      if (!validIndex(index + 1, false)) return false;
      JoinParagraphsKeepingEnd(index);
      // After the join, the logged copy gives the paragraph the properties it had before the
      // split. TakeParagraphPropertiesFrom gets a clone, so that copy stays usable for another
      // undo.
      if (auto original = ObjectValue<TaeRawParagraph>(Action, u"par-object"))
        text.Paragraph(index).TakeParagraphPropertiesFrom(*original->Clone());
    } else {
      if (!HasValue(Action, u"charpos")) return false;
      SplitParagraphKeepingFlags(IntValue(Action, u"charpos"), BoolValue(Action, u"shift"));
    }
  } else if (Id == u"im-delete-par") {
    if (!HasValue(Action, u"paragraph-index")) return false;
    const int32_t index = IntValue(Action, u"paragraph-index");
    if (IsUndo) {
      auto paragraph = ObjectValue<TaeRawParagraph>(Action, u"paragraph-object");
      if (!paragraph || !validIndex(index, true)) return false;
      // A copy goes into the text and the logged object stays in the action, so undo and redo can
      // alternate.
      text.InsertParagraph(index, ExactParagraphCopy(*paragraph));
    } else {
      if (!validIndex(index, false)) return false;
      text.DeleteParagraph(index);
    }
  } else {  // im-combine-pars
    if (!HasValue(Action, u"par1-index")) return false;
    const int32_t index = IntValue(Action, u"par1-index");
    if (IsUndo) {
      auto first = ObjectValue<TaeRawParagraph>(Action, u"par1-object");
      auto second = ObjectValue<TaeRawParagraph>(Action, u"par2-object");
      if (!first || !second || !validIndex(index, false)) return false;
      text.DeleteParagraph(index);
      // The second paragraph goes in first, and the first one, at the same index, then pushes it
      // down: with index 4 they end at 4 and 5. The other order would swap them.
      text.InsertParagraph(index, ExactParagraphCopy(*second));
      text.InsertParagraph(index, ExactParagraphCopy(*first));
    } else {
      if (!validIndex(index + 1, false)) return false;
      JoinParagraphsKeepingEnd(index);
    }
  }
  // The early returns above leave the text untouched, so they need no new layout.
  ReformatDocument();
  return true;
}

bool TaeInputManager::ApplyTextAction(IhxUndoActionPropSet& Action, const std::u16string& Id, bool IsUndo) {
  TaeTextData& text = *FTextData;
  if (IsUndo) {
    if (Id == u"im-deleteselection") {
      auto deleted = ObjectValue<TaeTextData>(Action, u"textdata-object");
      if (!deleted) return false;
      const int32_t pos = IntValue(Action, u"pos", 0);
      // Read before the insertion, which may change how the last paragraph ends.
      const bool lastUnmarked = LastParagraphUnmarked();
      text.InsertTextData(*deleted, pos, false, false, nullptr, true);
      KeepLastParagraphUnmarked(lastUnmarked, deleted->EndsWithParaSeparator());
      // The paragraph the deletion had joined on gets its attributes back.
      if (auto following = ObjectValue<TaeRawParagraph>(Action, u"following-paragraph-object")) {
        // Looks just behind the text that was put back: 5 characters at 10 give 15.
        const int32_t index = text.GetParagraphAtCharIndex(pos + deleted->TextDataLength());
        if (index > 0 && index < text.ParagraphCount())
          text.Paragraph(index).TakeParagraphPropertiesFrom(*following->Clone());
      }
    } else {
      const bool typing = Id == u"im-typing";
      if (!typing && (!HasValue(Action, u"pos") || !HasValue(Action, u"len"))) return false;
      // Exactly what went in goes out: paragraph marks it brought join
      // their paragraphs again.
      DeleteTextKeepingLastParagraph(IntValue(Action, u"pos", typing ? 0 : -1),
                                     IntValue(Action, u"len", typing ? 0 : -1), false);
    }
    ReformatDocument();
    return true;
  }
  if (Id == u"im-deleteselection") {
    if (!HasValue(Action, u"pos") || !HasValue(Action, u"len")) return false;
    // Repeats the deletion with the logged choice about the end paragraph, where undoing an
    // insertion above passes false.
    DeleteTextKeepingLastParagraph(IntValue(Action, u"pos"), IntValue(Action, u"len"), BoolValue(Action, u"keep-end-par"));
    ReformatDocument();
    return true;
  }
  // The rest run the insertion again at the caret, which the caret log
  // before them has put back where the insertion happened.
  if (!CaretValid()) return false;
  if (Id == u"im-typing") {
    // The ordinary insertion runs here; FProcessingUndoAction keeps it from logging a second time.
    InsertText(BoolValue(Action, u"user-typed"), TextValue(Action, u"text"),
               BoolValue(Action, u"want-selection"));
  } else if (Id == u"im-inserttextdata") {
    auto inserted = ObjectValue<TaeTextData>(Action, u"textdata-object");
    if (!inserted) return false;
    InsertTextData(*inserted, false);
  } else {  // im-ins-immutable
    // Without this test the default of -1 would be cast to a type.
    if (!HasValue(Action, u"type-ord")) return false;
    InsertImmutable(static_cast<TaeTextRunImmutableType>(IntValue(Action, u"type-ord")),
                    TextValue(Action, u"caption"), TextValue(Action, u"guid"));
  }
  return true;
}

bool TaeInputManager::ApplyAttributeAction(IhxUndoActionPropSet& Action, const std::u16string& Id,
                                           bool IsUndo) {
  TaeTextData& text = *FTextData;
  // The action holds both states, so undo and redo differ just in the object they pick.
  const std::u16string side = IsUndo ? u"-before" : u"-after";
  if (Id == u"im-attribute-text") {
    auto attributes = ObjectValue<TaeTextAttributes>(Action, u"textattributes-object" + side);
    if (!attributes || !HasValue(Action, u"textattributes-pos") || !HasValue(Action, u"textattributes-len"))
      return false;
    // One set of attributes goes to all runs in the range, so an action can describe a range that
    // had a single set; mixed text needs an action for each part.
    for (TaeTextAttributes* run : text.AttributeModificationRunArray(IntValue(Action, u"textattributes-pos"),
                                                                     IntValue(Action, u"textattributes-len")))
      run->Assign(*attributes);
    return true;
  }
  if (Id == u"im-attribute-par") {
    auto attributes = ObjectValue<TaeParagraphAttributes>(Action, u"parattributes-object" + side);
    if (!attributes || !HasValue(Action, u"parattributes-idx")) return false;
    const int32_t index = IntValue(Action, u"parattributes-idx");
    if (index >= 0 && index < text.ParagraphCount())
      text.Paragraph(index).ParagraphAttributes().Assign(*attributes);
    return true;
  }
  // Layout is redone here and not by the two kinds above, so one im-attribute-format can serve a
  // row of attribute changes. Undo and redo do the same work.
  text.CombineIdenticalAttribRuns();  // im-attribute-format
  ReformatDocument();
  return true;
}

bool TaeInputManager::RestoreSelectionFromUndoAction(IhxUndoActionPropSet& UndoAction) {
  TaeSavedSelectionPos saved;
  if (!ReadSavedSelectionFromPropertySet(UndoAction.PropSet(), kSelectionPrefix, saved)) return false;
  if (!FTextData || !FTextFormatter) return false;
  // Selection points refer to formatted items, so the layout has to exist before LoadSelectionPos.
  if (!FTextFormatter->Formatted()) ReformatDocument();
  LoadSelectionPos(saved);
  auto textAttributes = ObjectValue<TaeTextAttributes>(UndoAction, kCaretTextAttributes);
  auto paraAttributes = ObjectValue<TaeParagraphAttributes>(UndoAction, kCaretParaAttributes);
  if (textAttributes && paraAttributes) {
    // Assigned after the selection is loaded, so that the logged attributes are the ones that
    // stay.
    FCaretTextAttributes->Assign(*textAttributes);
    FCaretParaAttributes->Assign(*paraAttributes);
  } else {
    // Logs written without attributes get them from the caret's new place.
    UpdateCaretAttributes(false);
  }
  return true;
}

}  // namespace zv
