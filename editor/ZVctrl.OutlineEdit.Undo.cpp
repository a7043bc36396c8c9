// The outline's undo sequences, its action catalogue and their replay, the
// whole-text snapshot and the refresh of element texts after an undo.
#include "HX.AdvEditFormat.h"
#include "HX.AdvEditInputManager.h"
#include "HX.PropertySet.h"
#include "HX.SysUtils.h"
#include "ZV.OutlineUndoMarker.h"
#include "ZV.ShowController.h"
#include "ZV.SlideElementText.h"
#include "ZVctrl.OutlineEdit.VCL.h"

namespace zv {

namespace {

// Property under which an entry stores its id string. ReplayAction picks its branch by comparing
// that string, so an id written while logging must match the one tested there exactly, or the
// entry is refused on replay.
constexpr const char16_t* kActionId = u"oe-undo-action";

// Reads with 0 as the default, so an entry without the property is handled as index or style 0.
// The value travels as 64 bits and is narrowed to 32 here.
int32_t IntOf(IhxUndoActionPropSet& Action, const char16_t* Name) {
  return static_cast<int32_t>(Action.PropSet().GetPropertyValue(Name, ThxVariant::Int(0)).ToInt64());
}
bool BoolOf(IhxUndoActionPropSet& Action, const char16_t* Name) {
  return Action.PropSet().GetPropertyValue(Name, ThxVariant::Bool(false)).ToBoolean();
}
std::u16string TextOf(IhxUndoActionPropSet& Action, const char16_t* Name) {
  return Action.PropSet().GetPropertyValue(Name, ThxVariant::Text(u"")).ToString();
}
// Takes 64 bits but stores 32, so only values that fit an int32_t come back unchanged through
// IntOf.
void SetInt(IhxUndoActionPropSet& Action, const char16_t* Name, int64_t Value) {
  Action.PropSet().SetPropertyValue(Name, dtInt, ThxVariant::Int(static_cast<int32_t>(Value)));
}
void SetBool(IhxUndoActionPropSet& Action, const char16_t* Name, bool Value) {
  Action.PropSet().SetPropertyValue(Name, dtBoolean, ThxVariant::Bool(Value));
}
// Returns null when nothing is stored under the name. The static cast checks no type, so T must be
// the type the entry was given under that same name, for example TaeRawParagraph for
// "paragraph-object".
template <typename T>
std::shared_ptr<T> Owned(IhxUndoActionPropSet& Action, const char16_t* Name) {
  auto it = Action.ObjectDictionary().find(Name);
  return it == Action.ObjectDictionary().end() ? nullptr : std::static_pointer_cast<T>(it->second);
}

}  // namespace

// The base class and this class each record the stack, so both must be given the same one;
// otherwise text edits and outline steps would land in different histories.
void ThxOutlineEdit::InitUndoStackInfo(const std::shared_ptr<IhxUndoStack>& Stack) {
  ThxRichEdit::InitUndoStackInfo(Stack);
  FStack = Stack;
}

void ThxOutlineEdit::InitUndoStackInfo(const std::shared_ptr<IhxUndoStack>& Stack, const TGUID& ID) {
  ThxRichEdit::InitUndoStackInfo(Stack, ID);
  FStack = Stack;
}

// ---- sequences --------------------------------------------------------------------

bool ThxOutlineEdit::BeginOutlineSequence(bool ExtendIfSame, const std::u16string& Tag,
                                          const std::u16string& Caption) {
  // The depth counter and the flag list grow on every call, even when logging is off, so each
  // begin needs exactly one EndOutlineSequence. The flag starts false and turns true only once a
  // stack sequence is really going to be opened.
  ++FLoggingUndoAction;
  FOpenedSequences.push_back(false);
  if (!FOutlineLogState->CanLogAction()) return false;
  std::shared_ptr<IhxUndoStack> stack = UndoStack();
  ThxUndoSequenceInfo info;
  FOpenedSequences.back() = true;
  // Continues the last sequence only if the caller wants it, the stack still allows it, and both
  // the tag and the object that began it match. Two steps with the same tag in this editor then
  // undo as one; a different tag starts a new sequence.
  const bool extend = ExtendIfSame && stack->GetUndoSeqInfo(info) && info.CanExtend && info.Tag == Tag &&
                      info.BeginSeqObjectID == UndoObjectID();
  if (extend)
    stack->ExtendLastEventSequence();
  else
    stack->BeginEventSequence(UndoObjectID(), Caption, Tag);
  return true;
}

// Adds the coming steps to the last sequence whatever its tag or owner. Unlike
// BeginOutlineSequence it also accepts a sequence after which a new one was forced, and it never
// begins a sequence itself: with none to join, the flag stays false and the matching end closes
// nothing.
void ThxOutlineEdit::JoinLastSequence() {
  ++FLoggingUndoAction;
  FOpenedSequences.push_back(false);
  if (!FOutlineLogState->CanLogAction()) return;
  std::shared_ptr<IhxUndoStack> stack = UndoStack();
  ThxUndoSequenceInfo info;
  if (stack->GetUndoSeqInfo(info) && (info.CanExtend || info.NextSeqForcedNew)) {
    stack->ExtendLastEventSequence();
    FOpenedSequences.back() = true;
  }
}

void ThxOutlineEdit::EndOutlineSequence() {
  if (FLoggingUndoAction > 0) --FLoggingUndoAction;
  // Only a begin or join that opened a sequence closes one: a log state
  // that changed in between must not end a sequence someone else opened.
  const bool opened = !FOpenedSequences.empty() && FOpenedSequences.back();
  // Flags are popped last in, first out, so nested sequences pair up. With an outer begin that
  // opened and an inner one that did not, the list is true, false: the first end closes nothing
  // and the second closes the outer sequence.
  if (!FOpenedSequences.empty()) FOpenedSequences.pop_back();
  if (opened && UndoStack()) UndoStack()->EndEventSequence();
}

// Creates an entry, pushes it and hands it back for the caller to fill; the stack shares the same
// object, so properties set afterwards still reach it. Outside a begin or join, or while logging
// is off, it returns false with Action null, and callers must not touch it then.
bool ThxOutlineEdit::LogOutlineAction(const std::u16string& ActionId, const std::u16string& Caption,
                                      std::shared_ptr<IhxUndoActionPropSet>& Action) {
  Action.reset();
  if (FLoggingUndoAction < 1 || !FOutlineLogState->CanLogAction()) return false;
  std::shared_ptr<IhxUndoStack> stack = UndoStack();
  // The first outline step since the last snapshot marks that a new snapshot is needed, and logs
  // that change as an entry of its own. It is pushed ahead of the step, so undo reaches it last
  // and redo first, and the flag follows the text in both directions.
  if (!FLogTextDataStateNeeded) {
    FLogTextDataStateNeeded = true;
    auto flag = NewOutlineUndoAction(UndoObjectID(), u"Set LocalUndoLogNeeded Flag True");
    stack->Push(flag);
    flag->PropSet().SetPropertyValue(kActionId, dtStr, ThxVariant::Text(u"oe-LocalUndoLogNeeded-True"));
  }
  Action = NewOutlineUndoAction(UndoObjectID(), Caption);
  stack->Push(Action);
  Action->PropSet().SetPropertyValue(kActionId, dtStr, ThxVariant::Text(ActionId));
  return true;
}

// ---- logged paragraph steps -------------------------------------------------------


TaeRawParagraph& ThxOutlineEdit::LogInsertParagraph(int Index, const TaeRawParagraph* Source, int32_t Style) {
  std::shared_ptr<IhxUndoActionPropSet> action;
  if (LogOutlineAction(u"oe-insert-new-para", u"New Paragraph", action)) SetInt(*action, u"paraindex", Index);
  std::unique_ptr<TaeRawParagraph> paragraph;
  if (Source) {
    paragraph = std::make_unique<TaeRawParagraph>(Source, false);
  } else {
    TaeTextAttributes text;
    text.SetTemplateStyle(Style);
    TaeParagraphAttributes para;
    paragraph = std::make_unique<TaeRawParagraph>(&text, &para);
  }
  TaeRawParagraph& made = *paragraph;
  TextData().InsertParagraph(Index, std::move(paragraph));
  return made;
}

void ThxOutlineEdit::LogDeleteParagraph(int Index) {
  std::shared_ptr<IhxUndoActionPropSet> action;
  // The copy must be taken before the deletion below, since it is the only source from which undo
  // can put the paragraph back.
  if (LogOutlineAction(u"oe-paragraph-delete", u"paragraph deletion (low)", action)) {
    SetInt(*action, u"paragraph-index", Index);
    action->ObjectDictionary()[u"paragraph-object"] =
        std::shared_ptr<TaeRawParagraph>(ExactParagraphCopy(TextData().Paragraph(Index)));
  }
  TextData().DeleteParagraph(Index);
}

// Records the paragraph as it is at the time of the call, for one direction only. A change that
// must work both ways needs two entries: one with ForUndo true before the change and one with
// false after it.
void ThxOutlineEdit::LogParagraphAttributes(int Index, bool ForUndo) {
  std::shared_ptr<IhxUndoActionPropSet> action;
  if (!LogOutlineAction(u"oe-para-attributes", u"log paragraph attributes", action)) return;
  const TaeRawParagraph& p = TextData().Paragraph(Index);
  SetBool(*action, u"for-undo", ForUndo);
  SetInt(*action, u"para-index", Index);
  SetInt(*action, u"spe-run0-templatestyle", FirstRunStyle(p));
  // The hidden-on-slide flag is the paragraph's, not its attributes': a
  // label line lost it when an undo gave back only the attributes.
  SetBool(*action, u"wysiwyg-hidden", p.WYSIWYGHidden());
  auto clone = std::make_shared<TaeParagraphAttributes>();
  clone->Assign(p.ReadParagraphAttributes());
  action->ObjectDictionary()[u"para-attributes"] = clone;
}

// Keeps a whole copy of the paragraph, so call it before the change. One entry serves both
// directions, because replay exchanges the saved copy with the current paragraph.
void ThxOutlineEdit::LogParagraphState(int Index) {
  std::shared_ptr<IhxUndoActionPropSet> action;
  if (!LogOutlineAction(u"oe-paragraph-state", u"paragraph state", action)) return;
  SetInt(*action, u"paragraph-index", Index);
  SetBool(*action, u"for-undo", true);
  action->ObjectDictionary()[u"saved-paragraph"] =
      std::shared_ptr<TaeRawParagraph>(ExactParagraphCopy(TextData().Paragraph(Index)));
}

// Asks for a full format and the present selection to be restored when replay runs in the chosen
// direction. The result is null when nothing could be logged, so check it before adding more to
// the entry.
std::shared_ptr<IhxUndoActionPropSet> ThxOutlineEdit::LogForceReformat(bool OnUndo) {
  std::shared_ptr<IhxUndoActionPropSet> action;
  if (!LogOutlineAction(u"oe-force-reformat", u"(force reformat in outline editor)", action)) return nullptr;
  SetBool(*action, u"on-undo", OnUndo);
  InputManager().SaveSelectionToUndoAction(*action);
  return action;
}

// Logs a copy of the whole text once outline steps have made one necessary. When undo later comes
// back to this point, the copy restores the text those steps left behind, so the paragraph indexes
// they recorded fit again.
void ThxOutlineEdit::CheckUndoSaveState() {
  if (!FLogTextDataStateNeeded) return;
  std::shared_ptr<IhxUndoStack> stack = UndoStack();
  // While the stack is replaying, the flag is left for the replayed entries to set, and no
  // snapshot is pushed into the middle of an undo.
  if (stack && stack->ProcessingActions()) return;
  BeginOutlineSequence(false, u"oe-log-state", u"log outline editor state");
  ThxOutlineOnExit end([&] { EndOutlineSequence(); });
  std::shared_ptr<IhxUndoActionPropSet> action;
  if (LogOutlineAction(u"oe-log-state", u"log outline editor state", action)) {
    action->ObjectDictionary()[u"text-data"] = std::shared_ptr<TaeTextData>(TextData().Clone());
    InputManager().SaveSelectionToUndoAction(*action);
  }
  FLogTextDataStateNeeded = false;
}

// ---- replay -------------------------------------------------------------------------

bool ThxOutlineEdit::UndoAction(const IhxUndoActionPtr& Action) { return ReplayEntry(Action, true); }

bool ThxOutlineEdit::RedoAction(const IhxUndoActionPtr& Action) { return ReplayEntry(Action, false); }

// Offers the entry to the base class first, and only what that does not handle is tried as an
// outline entry. An entry of another object or of an unknown kind throws, and the guard above ends
// the replay state in that case too.
bool ThxOutlineEdit::ReplayEntry(const IhxUndoActionPtr& Action, bool IsUndo) {
  // Nothing is logged while an action is replayed.
  FOutlineLogState->BeginProcessUndoAction();
  ThxOutlineOnExit end([&] { FOutlineLogState->EndProcessUndoAction(); });
  if (IsUndo ? ThxRichEdit::UndoAction(Action) : ThxRichEdit::RedoAction(Action)) return true;
  // The text's own action refused to replay: the step failed, which the
  // stack takes back; it is no foreign object.
  if (IsInputManagerUndoAction(Action)) return false;
  if (!Action || !(Action->UndoObjectID() == UndoObjectID()) || !IsOutlineUndoAction(Action))
    throw Exception("Incorrect undo object");
  return ReplayAction(*std::dynamic_pointer_cast<IhxUndoActionPropSet>(Action), IsUndo);
}

bool ThxOutlineEdit::ReplayAction(IhxUndoActionPropSet& Action, bool IsUndo) {
  const std::u16string id = TextOf(Action, kActionId);
  TaeTextData& data = TextData();
  if (id == u"oe-insert-new-para") {
    const int index = IntOf(Action, u"paraindex");
    // Undo saves the paragraph as it is now, with its current content, and then removes it. Redo
    // inserts a copy and drops the saved one, so the next undo takes a fresh copy.
    if (IsUndo) {
      Action.ObjectDictionary()[u"saved-para"] =
          std::shared_ptr<TaeRawParagraph>(ExactParagraphCopy(data.Paragraph(index)));
      data.DeleteParagraph(index);
    } else if (auto saved = Owned<TaeRawParagraph>(Action, u"saved-para")) {
      data.InsertParagraph(index, ExactParagraphCopy(*saved));
      Action.ObjectDictionary().erase(u"saved-para");
    }
  } else if (id == u"oe-paragraph-delete") {
    const int index = IntOf(Action, u"paragraph-index");
    if (IsUndo) {
      if (auto saved = Owned<TaeRawParagraph>(Action, u"paragraph-object"))
        data.InsertParagraph(index, ExactParagraphCopy(*saved));
    } else {
      data.DeleteParagraph(index);
    }
  } else if (id == u"oe-para-attributes") {
    // The entry acts only in the direction it was logged for: one with for-undo true is applied on
    // undo and passed over on redo.
    if (BoolOf(Action, u"for-undo") == IsUndo) {
      TaeRawParagraph& p = data.Paragraph(IntOf(Action, u"para-index"));
      if (auto saved = Owned<TaeParagraphAttributes>(Action, u"para-attributes"))
        p.ParagraphAttributes().Assign(*saved);
      if (TaeTextAttributes* first = p.GetFirstRunAttribute())
        first->SetTemplateStyle(IntOf(Action, u"spe-run0-templatestyle"));
      // An entry without this property leaves the hidden flag alone; reading it through BoolOf
      // would give false and show a hidden line.
      if (Action.PropSet().Field(u"wysiwyg-hidden")) p.SetWYSIWYGHidden(BoolOf(Action, u"wysiwyg-hidden"));
    }
  } else if (id == u"oe-paragraph-state") {
    const int index = IntOf(Action, u"paragraph-index");
    if (auto saved = Owned<TaeRawParagraph>(Action, u"saved-paragraph")) {
      // The current paragraph is copied before it is replaced and then takes the saved one's place
      // in the entry. If the entry holds A and the text B, undo leaves A in the text and B in the
      // entry, and redo swaps them back.
      std::shared_ptr<TaeRawParagraph> taken(ExactParagraphCopy(data.Paragraph(index)));
      data.DeleteParagraph(index);
      data.InsertParagraph(index, ExactParagraphCopy(*saved));
      Action.ObjectDictionary()[u"saved-paragraph"] = taken;
      SetBool(Action, u"for-undo", !BoolOf(Action, u"for-undo"));
    }
  } else if (id == u"oe-force-reformat") {
    if (BoolOf(Action, u"on-undo") == IsUndo) {
      // Formatting comes first because the selection is placed into formatted text, and a full
      // format afterwards would drop the items it points into.
      Reformat(true);
      InputManager().RestoreSelectionFromUndoAction(Action);
    }
  } else if (id == u"oe-log-state") {
    // Undo brings back the copied text and marks a snapshot as needed again, as it was just before
    // this one was logged. Redo only clears that mark and leaves the text as it stands.
    if (IsUndo) {
      if (auto saved = Owned<TaeTextData>(Action, u"text-data")) data.Assign(*saved, true);
      Reformat(true);
      InputManager().RestoreSelectionFromUndoAction(Action);
      FLogTextDataStateNeeded = true;
    } else {
      FLogTextDataStateNeeded = false;
    }
  } else if (id == u"oe-LocalUndoLogNeeded-True") {
    FLogTextDataStateNeeded = !IsUndo;
  } else if (id == u"oe-update-element-textdata") {
    // The flag is turned over after each successful swap. Starting at true, undo swaps and leaves
    // false, then redo matches false and swaps back to true; a second replay in the same direction
    // does nothing.
    if (BoolOf(Action, u"ready-for-undo") == IsUndo) SwapElementText(Action);
  } else if (id == u"oe-elemet-textdata-refresh") {
    const TElementRef ref{TextOf(Action, u"slide-uid"), TextOf(Action, u"element-uid")};
    bool queued = false;
    // An element is queued only once, however many entries of the sequence name it, so its text is
    // rebuilt a single time.
    for (const TElementRef& entry : FElementUndoRefreshList)
      queued |= entry.SlideUID == ref.SlideUID && entry.ElementUID == ref.ElementUID;
    if (!queued) FElementUndoRefreshList.push_back(ref);
  } else if (id == u"oe-pre-add" || id == u"oe-post-add") {
    // The active slide around a slide insertion: before it on undo, the
    // inserted slides after it on redo.
    if (id == u"oe-pre-add" && IsUndo) FSelectedIndex = IntOf(Action, u"old-active-idx") + 1;
    if (id == u"oe-post-add" && !IsUndo) FSelectedIndex = IntOf(Action, u"selstart") + 1;
    FRebuildAfterUndo = true;
  } else {
    return false;
  }
  // Element texts and the layout follow once the whole sequence is replayed.
  std::shared_ptr<IhxUndoStack> stack = UndoStack();
  // Rebuilding after each entry would copy half-restored outline text into the slides, so it waits
  // for the end of the sequence. The weak pointer keeps the callback from using an editor
  // destroyed in the meantime. Outside stack processing the refresh runs at once.
  if (stack && stack->ProcessingActions()) {
    std::weak_ptr<bool> alive = FAlive;
    stack->NotifyOnCurrentSequenceComplete(this, [this, alive](IhxUndoStack&, ThxUndoSequenceType) {
      if (alive.expired()) return;
      RefreshQueuedElements();
    });
  } else {
    RefreshQueuedElements();
  }
  return true;
}

// Exchanges an element's text with the one held by the entry. If the slide, element, text resource
// or saved text is not found, nothing changes, the direction flag included.
void ThxOutlineEdit::SwapElementText(IhxUndoActionPropSet& Action) {
  if (!FPresentation) return;
  ThxSlide* slide = FPresentation->FindSlideByUID(TextOf(Action, u"slide-uid"));
  ThxSlideElement* element = slide ? TextElementOf(slide, TextOf(Action, u"element-uid"), false) : nullptr;
  ThxTextResource* resource = element ? element->TextResource() : nullptr;
  auto saved = Owned<TaeTextData>(Action, u"textdata");
  if (!resource || !saved) return;
  // The element is about to receive its exact saved text, so a rebuild queued earlier is dropped;
  // it would overwrite that text with one put together from the outline.
  std::erase_if(FElementUndoRefreshList, [&](const TElementRef& ref) {
    return ref.SlideUID == slide->UID() && ref.ElementUID == element->UID();
  });
  ThxPresentation* presentation = FPresentation;
  presentation->Lock();
  // Declared before the update scopes and therefore run after them: the updates end while the
  // presentation is still locked.
  ThxOutlineOnExit unlock([&] { presentation->UnLock(); });
  {
    ThxScopedUpdate presentationUpdate(presentation);
    ThxScopedUpdate slideUpdate(slide);
    ThxScopedUpdate elementUpdate(element);
    {
      resource->LockTextData();
      ThxOutlineOnExit unlockText([&] {
        resource->UnLockTextData();
        resource->InvalidateFormatting();
      });
      // The element gets a clone, and the text it had before becomes the entry's, ready for the
      // opposite direction.
      std::unique_ptr<TaeTextData> replaced = resource->ReplaceTextData(saved->Clone());
      Action.ObjectDictionary()[u"textdata"] = std::shared_ptr<TaeTextData>(std::move(replaced));
    }
    element->InvalidateTextStyles();
    if (ThxElementPainter* painter = element->ForegroundPainter())
      if (ThxShowResourceData* resourceData = painter->ResourceData()) resourceData->Changed();
    element->Changed();
  }
  StorePresentationRevision();
  SetBool(Action, u"ready-for-undo", !BoolOf(Action, u"ready-for-undo"));
}

// Writes the outline's paragraphs back into each queued element, then formats the outline again.
// In the outline, UID names the slide a paragraph belongs to and UID2 the element.
void ThxOutlineEdit::RefreshQueuedElements() {
  TaeTextData& data = TextData();
  if (!FElementUndoRefreshList.empty() && FPresentation) {
    ThxPresentation* presentation = FPresentation;
    presentation->Lock();
    ThxOutlineOnExit unlock([&] { presentation->UnLock(); });
    ThxScopedUpdate controllerUpdate(presentation->ShowController());
    ThxScopedUpdate presentationUpdate(presentation);
    for (const TElementRef& ref : FElementUndoRefreshList) {
      // The model's own undo in the same sequence may have removed it.
      ThxSlide* slide = presentation->FindSlideByUID(ref.SlideUID);
      ThxSlideElement* element = slide ? TextElementOf(slide, ref.ElementUID, false) : nullptr;
      ThxTextResource* resource = element && element->HasText() ? element->TextResource() : nullptr;
      if (!resource) continue;
      ThxScopedUpdate slideUpdate(slide);
      ThxScopedUpdate elementUpdate(element);
      {
        TaeTextData& target = resource->LockTextData();
        ThxOutlineOnExit unlockText([&] {
          resource->UnLockTextData();
          resource->InvalidateFormatting();
        });
        // The element's text is built from nothing. If the slide has no paragraph in the outline,
        // the copying is skipped and FinishElementText works on the cleared text.
        target.Clear();
        int p = GetSlideParaIndexFromUID(slide->UID());
        if (p >= 0) {
          // Steps over leading title groups whose type is empty. Each pass skips the whole run of
          // paragraphs with the same template style, not just its first one.
          while (p < data.ParagraphCount() && data.Paragraph(p).UID() == slide->UID() &&
                 data.Paragraph(p).TitleFlag() && IsTypeEmpty(p)) {
            const int32_t style = data.Paragraph(p).ReadParagraphAttributes().TemplateStyle();
            while (p < data.ParagraphCount() && data.Paragraph(p).UID() == slide->UID() &&
                   data.Paragraph(p).ReadParagraphAttributes().TemplateStyle() == style)
              ++p;
          }
          // Finds the element's first paragraph, and the next loop copies its unbroken run. If a
          // slide's paragraphs carry UID2 values A, A, B, B, B, a refresh of B skips two and
          // copies three. Both loops stop at the end of the slide.
          while (p < data.ParagraphCount() && data.Paragraph(p).UID() == slide->UID() &&
                 data.Paragraph(p).UID2() != element->UID())
            ++p;
          while (p < data.ParagraphCount() && data.Paragraph(p).UID() == slide->UID() &&
                 data.Paragraph(p).UID2() == element->UID())
            target.AppendCopyOfParagraph(data.Paragraph(p++));
        }
        FinishElementText(target, element->UID());
      }
      element->InvalidateTextStyles();
      if (ThxElementPainter* painter = element->ForegroundPainter())
        if (ThxShowResourceData* resourceData = painter->ResourceData()) resourceData->Changed();
      element->Changed();
    }
  }
  // The queue is emptied even when there was no presentation to write to, so old entries do not
  // carry over into a later undo.
  FElementUndoRefreshList.clear();
  // The input manager's replay has put the caret back by then; the full
  // format drops the formatted items it points into, so it is kept by its
  // text position.
  TaeSavedSelectionPos caret;
  InputManager().SaveSelectionPos(caret);
  Reformat(true);
  if (caret.Valid && TextFormatter().Formatted()) InputManager().LoadSelectionPos(caret);
  if (FRebuildAfterUndo && FPresentation) {
    // Cleared before the rebuild, so that one slide insertion undone or redone leads to one
    // rebuild. The early return leaves out the revision store below, which belongs to the path
    // without a rebuild.
    FRebuildAfterUndo = false;
    // The revision the outline last built from is older than the model's
    // slides now, so the rebuild takes the inserted slides out (or back).
    RefreshData(false);
    return;
  }
  // Records the revision after this editor's own writes to the elements, so they are not taken for
  // changes the outline has yet to read in.
  StorePresentationRevision();
}

}  // namespace zv
