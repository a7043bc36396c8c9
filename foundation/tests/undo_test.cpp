/*
 * Checks an undo history in which actions are pushed between the begin and end of a sequence, and
 * undo and redo move by whole sequences. The stack hands each action to the object whose id it
 * carries; here that is mostly a Doc, which logs what it was asked and can refuse by caption.
 * ActionCount includes one marker for each sequence beside its actions, so a sequence of one
 * action counts 2. Later tests cover refused steps, bookmarks, notifications, the switches that
 * stop logging, and a manager that shares one stack among several objects.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HX.PropertySet.h"
#include "HX.UndoStack.h"

namespace zv {
namespace {

// An undo-aware document that records what the stack asked of it.
class Doc : public ThxUndoObject {
 public:
  // One entry for each accepted action, in the order of the calls. A refused action leaves no
  // entry, so the log shows only what the document really did.
  std::vector<std::string> log;
  bool refuse = false;
  // Actions of these captions are refused (undo, redo).
  std::string refuseUndoOf, refuseRedoOf;

  bool UndoAction(const IhxUndoActionPtr& a) override {
    if (refuse || Utf16ToUtf8(a->Caption()) == refuseUndoOf) return false;
    log.push_back("undo " + Utf16ToUtf8(a->Caption()));
    return true;
  }
  bool RedoAction(const IhxUndoActionPtr& a) override {
    if (Utf16ToUtf8(a->Caption()) == refuseRedoOf) return false;
    log.push_back("redo " + Utf16ToUtf8(a->Caption()));
    return true;
  }
};

// An action without a property set, which keeps it light: the limit test pushes 150000 of them.
struct Plain : IhxUndoAction {
  explicit Plain(const TGUID& id) : id(id) {}
  TGUID UndoObjectID() const override { return id; }
  std::u16string Caption() const override { return u"plain"; }
  TGUID id;
};

class UndoStackTest : public ::testing::Test {
 protected:
  // The link goes both ways: the stack gets doc to look up objects by id, and doc gets the stack
  // to know whether it may log. The stack takes a plain pointer, so doc is declared first and
  // destroyed last.
  void SetUp() override {
    stack = ThxUndoStack::Create(&doc);
    doc.InitUndoStackInfo(stack);
  }
  IhxUndoActionPtr Act(const char16_t* caption) { return NewUndoActionPropSet(doc.UndoObjectID(), caption); }
  // Makes one complete undo step. With the default list it adds 2 to ActionCount: the marker and
  // one action.
  void Sequence(const char16_t* caption, std::initializer_list<const char16_t*> actions = {u"a"}) {
    stack->BeginEventSequence(doc.UndoObjectID(), caption, u"");
    for (auto* a : actions) stack->Push(Act(a));
    stack->EndEventSequence();
  }
  Doc doc;
  std::shared_ptr<ThxUndoStack> stack;
};

TEST_F(UndoStackTest, EmptyStackCaptions) {
  EXPECT_EQ(stack->UndoCaption(), u"Can't Undo");
  EXPECT_EQ(stack->RedoCaption(), u"Can't Redo");
  EXPECT_FALSE(stack->Undo());
  EXPECT_FALSE(stack->Redo());
}

TEST_F(UndoStackTest, PushOutsideSequenceRaises) {
  try {
    stack->Push(Act(u"x"));
    // Reached only when Push does not raise. FAIL() leaves the test with a return, so the catch
    // below does not swallow it.
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Not inside an event sequence");
  }
}

TEST_F(UndoStackTest, NestedSequenceUndoesNewestFirstAndRedoesInOrder) {
  stack->BeginEventSequence(doc.UndoObjectID(), u"Typing", u"t");
  stack->BeginEventSequence(doc.UndoObjectID(), u"ignored", u"");
  stack->Push(Act(u"a"));
  stack->Push(Act(u"b"));
  stack->EndEventSequence();
  stack->EndEventSequence();
  // One marker and two actions: the inner begin adds no marker of its own, and its caption is
  // dropped in favour of the outer one.
  EXPECT_EQ(stack->ActionCount(), 3);
  EXPECT_EQ(stack->UndoCaption(), u"Typing");
  ASSERT_TRUE(stack->Undo());
  EXPECT_EQ(stack->RedoCaption(), u"Typing");
  ASSERT_TRUE(stack->Redo());
  EXPECT_EQ(doc.log, (std::vector<std::string>{"undo b", "undo a", "redo a", "redo b"}));
}

TEST_F(UndoStackTest, EmptySequenceLeavesNothing) {
  stack->BeginEventSequence(doc.UndoObjectID(), u"Nothing", u"");
  stack->EndEventSequence();
  // Not even the marker stays behind, or an undo step that does nothing would be offered.
  EXPECT_EQ(stack->ActionCount(), 0);
  EXPECT_FALSE(stack->CanUndo());
}

TEST_F(UndoStackTest, NewSequenceAfterUndoDropsRedo) {
  Sequence(u"one");
  Sequence(u"two");
  stack->Undo();
  EXPECT_TRUE(stack->CanRedo());
  Sequence(u"three");
  EXPECT_FALSE(stack->CanRedo());
  // The two entries of "two" were waiting for redo and give way to the two of "three": 4 and not
  // 6.
  EXPECT_EQ(stack->ActionCount(), 4);
  EXPECT_EQ(stack->UndoCaption(), u"three");
}

TEST_F(UndoStackTest, KeepsTheNewestHundredSequences) {
  for (int i = 1; i <= 101; ++i) Sequence(u"s", {u"a"});
  // 101 sequences of 2 entries would be 202; the oldest goes as a whole, which leaves 100
  // sequences and 200 entries.
  EXPECT_EQ(stack->ActionCount(), 200);
  int undone = 0;
  while (stack->Undo()) ++undone;
  EXPECT_EQ(undone, 100);
}

TEST_F(UndoStackTest, ActionLimitKeepsTheSequenceItIsReachedInWhole) {
  // 30000 actions a sequence: the limit of 100000 is reached inside the
  // second-oldest of five, which is kept whole; only the oldest goes.
  const int per = 30000;
  for (int s = 0; s < 5; ++s) {
    stack->BeginEventSequence(doc.UndoObjectID(), u"big", u"");
    for (int i = 0; i < per; ++i) stack->Push(std::make_shared<Plain>(doc.UndoObjectID()));
    stack->EndEventSequence();
    if (s == 3) EXPECT_EQ(stack->ActionCount(), 4 * (per + 1));
  }
  // Counted from the newest, three sequences hold 90000 actions and the fourth passes 100000. It
  // stays whole, the fifth goes, and 4 * 30001 = 120004 entries remain.
  EXPECT_EQ(stack->ActionCount(), 4 * (per + 1));
}

TEST_F(UndoStackTest, ALongExtendedSequenceKeepsItsMarkerAmongOthers) {
  // As typing does: each keystroke takes the sequence's last action back
  // and extends it, so one sequence grows long between short ones.
  Sequence(u"before", {u"x"});
  stack->BeginEventSequence(doc.UndoObjectID(), u"Typing", u"im-typing");
  stack->Push(Act(u"end"));
  stack->EndEventSequence();
  for (int i = 0; i < 2000; ++i) {
    stack->ExtendLastEventSequence();
    // Takes the "end" of the round before off again, so a round adds one entry net: "end" out,
    // "key" and a new "end" in.
    stack->DeleteLastAction();
    stack->Push(Act(u"key"));
    stack->Push(Act(u"end"));
    stack->EndEventSequence();
    ThxUndoSequenceInfo info;
    // Asked in each round because the marker moves ever further from the top of the stack and
    // still has to be found.
    ASSERT_TRUE(stack->GetUndoSeqInfo(info));
    ASSERT_EQ(info.Tag, u"im-typing");
  }
  EXPECT_EQ(stack->UndoCaption(), u"Typing");
  // 2 for "before", 1 marker for "Typing", then 2000 keys and the one "end" that is left.
  EXPECT_EQ(stack->ActionCount(), 2 + 1 + 2001);
  EXPECT_TRUE(stack->Undo());
  EXPECT_EQ(doc.log.size(), 2001u) << "the whole typing sequence, nothing of the one before";
  EXPECT_EQ(stack->UndoCaption(), u"before");
  EXPECT_EQ(stack->RedoCaption(), u"Typing");
  Sequence(u"after", {u"y"});
  // The 2002 entries of the undone typing are gone: 2 for "before" and 2 for "after" remain.
  EXPECT_EQ(stack->ActionCount(), 4) << "the redo part went";
  EXPECT_EQ(stack->UndoCaption(), u"after");
  EXPECT_TRUE(stack->Undo());
  EXPECT_EQ(stack->UndoCaption(), u"before");
}

TEST_F(UndoStackTest, ExtendErrors) {
  try {
    stack->ExtendLastEventSequence();
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Can't extend non-existing sequence");
  }
  Sequence(u"one");
  // Nothing is left to undo now, yet the error differs from the one on an empty stack: a pending
  // redo is what gets reported.
  stack->Undo();
  try {
    stack->ExtendLastEventSequence();
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Can't extend event sequence with Redo");
  }
}

TEST_F(UndoStackTest, ExtendJoinsTheLastSequence) {
  stack->BeginEventSequence(doc.UndoObjectID(), u"drag", u"move");
  stack->Push(Act(u"a"));
  stack->EndEventSequence();
  ThxUndoSequenceInfo info;
  ASSERT_TRUE(stack->GetUndoSeqInfo(info));
  EXPECT_TRUE(info.CanExtend);
  EXPECT_EQ(info.Tag, u"move");
  EXPECT_TRUE(info.BeginSeqObjectID == doc.UndoObjectID());
  // Takes the place of BeginEventSequence and needs the same closing EndEventSequence.
  stack->ExtendLastEventSequence();
  stack->Push(Act(u"b"));
  stack->EndEventSequence();
  EXPECT_TRUE(stack->Undo());
  EXPECT_EQ(doc.log, (std::vector<std::string>{"undo b", "undo a"}));
  // One undo took b and a together, so the extension made no second step.
  EXPECT_FALSE(stack->CanUndo());
}

// A step that cannot be undone is taken back whole: what was undone of it
// is redone, the position and the history stay, and the undo raises.
TEST_F(UndoStackTest, ARefusedUndoKeepsTheHistoryAndTheDocument) {
  Sequence(u"one");
  Sequence(u"two", {u"a", u"b", u"c"});
  doc.refuseUndoOf = "a";
  try {
    stack->Undo();
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "An undo action could not be successfully processed.");
  }
  // Undo runs from the newest: c and b are undone, a refuses, and then b and c are redone in their
  // original order.
  EXPECT_EQ(doc.log, (std::vector<std::string>{"undo c", "undo b", "redo b", "redo c"}));
  // 2 entries for "one" and 4 for "two", just as before the attempt.
  EXPECT_EQ(stack->ActionCount(), 6);
  EXPECT_EQ(stack->UndoCaption(), u"two");
  EXPECT_FALSE(stack->CanRedo());
  EXPECT_FALSE(stack->ProcessingActions());
  // Once the object takes the step again, the history below it is there.
  doc.refuseUndoOf.clear();
  doc.log.clear();
  EXPECT_TRUE(stack->Undo());
  EXPECT_TRUE(stack->Undo());
  EXPECT_FALSE(stack->CanUndo());
  // Both sequences were undone, so this redo brings back "one" and "two" is the next in line.
  EXPECT_TRUE(stack->Redo());
  EXPECT_EQ(stack->RedoCaption(), u"two");
}

TEST_F(UndoStackTest, ARefusedRedoIsTakenBackAndAnswersFalse) {
  Sequence(u"one", {u"a", u"b"});
  ASSERT_TRUE(stack->Undo());
  // Drops the entries of the undo that set the scene, so the log holds only the redo and its way
  // back.
  doc.log.clear();
  doc.refuseRedoOf = "b";
  // Answers false where a refused undo raises. Here a is redone, b refuses, and a is undone again.
  EXPECT_FALSE(stack->Redo());
  EXPECT_EQ(doc.log, (std::vector<std::string>{"redo a", "undo a"}));
  EXPECT_EQ(stack->RedoCaption(), u"one");
  EXPECT_FALSE(stack->CanUndo());
  doc.refuseRedoOf.clear();
  EXPECT_TRUE(stack->Redo());
  EXPECT_EQ(stack->UndoCaption(), u"one");
}

TEST_F(UndoStackTest, MissingObjectRaisesWithCaptionAndKeepsTheHistory) {
  Sequence(u"first");
  stack->BeginEventSequence(doc.UndoObjectID(), u"seq", u"");
  // The fresh id belongs to no object, so the stack finds nobody to hand the action to. The
  // caption ends up in the message.
  stack->Push(NewUndoActionPropSet(NewGUID(), u"orphan"));
  stack->EndEventSequence();
  try {
    stack->Undo();
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Failed to find undo object for orphan");
  }
  EXPECT_EQ(stack->ActionCount(), 4);
  EXPECT_EQ(stack->UndoCaption(), u"seq");
}

// Only a step that can be taken back neither way leaves the document in a
// state no entry describes: then the history goes.
TEST_F(UndoStackTest, AStepThatCannotBeTakenBackEitherWayDropsTheHistory) {
  Sequence(u"one");
  Sequence(u"two", {u"a", u"b"});
  doc.refuseUndoOf = "a";
  // With both set, b is undone, a refuses, and the redo of b that should repair it is refused as
  // well. The document is stuck halfway through the step.
  doc.refuseRedoOf = "b";
  EXPECT_THROW(stack->Undo(), Exception);
  EXPECT_EQ(stack->ActionCount(), 0);
  EXPECT_FALSE(stack->CanUndo());
  // The mark of a running undo has to be cleared on the raising path too, or later changes would
  // be taken for part of it.
  EXPECT_FALSE(stack->ProcessingActions());
}

TEST_F(UndoStackTest, BookmarksUndoExactlyToTheMarkedState) {
  // On an empty history the id is -1, and the same value passed to UndoToBookmarkID below takes
  // everything back.
  EXPECT_EQ(stack->GetCurrentBookmarkRevID(), -1);
  Sequence(u"one");
  const int64_t mark = stack->GetCurrentBookmarkRevID();
  EXPECT_GT(mark, 0);
  Sequence(u"two");
  Sequence(u"three");
  stack->UndoToBookmarkID(mark);
  EXPECT_EQ(stack->UndoCaption(), u"one");
  // "three" and "two" were undone, one action each; "one" lies before the mark and stays.
  EXPECT_EQ(doc.log.size(), 2u);
  stack->UndoToBookmarkID(12345678);  // unknown: nothing
  EXPECT_EQ(doc.log.size(), 2u);
  stack->UndoToBookmarkID(-1);
  EXPECT_FALSE(stack->CanUndo());
}

TEST_F(UndoStackTest, BookmarkForcesANewSequence) {
  Sequence(u"one");
  // Asking for the id has an effect: it closes the last sequence to extension. Otherwise later
  // actions could join it and the mark would no longer stand for the state it was taken at.
  stack->GetCurrentBookmarkRevID();
  ThxUndoSequenceInfo info;
  ASSERT_TRUE(stack->GetUndoSeqInfo(info));
  EXPECT_TRUE(info.NextSeqForcedNew);
  EXPECT_FALSE(info.CanExtend);
}

TEST_F(UndoStackTest, SequenceCompleteNotificationsRunOncePerKey) {
  Sequence(u"one");
  try {
    stack->NotifyOnCurrentSequenceComplete(this, nullptr);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "A sequence is not currently being processed.");
  }
  int calls = 0;
  // Starts as the opposite of what is expected, so uscUndo can only come from the notification.
  ThxUndoSequenceType seen = uscRedo;
  // The hook runs once the sequence counts as being processed, so the registration that raised
  // above is accepted here. Both calls use the address of calls as their key, which is why the
  // callback runs once.
  stack->SetOnBeforeProcessSequence([&](IhxUndoStack& s) {
    auto proc = [&](IhxUndoStack&, ThxUndoSequenceType t) {
      ++calls;
      seen = t;
    };
    s.NotifyOnCurrentSequenceComplete(&calls, proc);
    s.NotifyOnCurrentSequenceComplete(&calls, proc);
  });
  stack->Undo();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(seen, uscUndo);
}

TEST_F(UndoStackTest, GuardsWhileASequenceIsOpen) {
  Sequence(u"one");
  stack->BeginEventSequence(doc.UndoObjectID(), u"open", u"");
  // The plus turns each lambda into a plain function pointer; without it the four would have
  // different types and could not share one list.
  for (auto op : {+[](ThxUndoStack& s) { s.Undo(); }, +[](ThxUndoStack& s) { s.Redo(); },
                  +[](ThxUndoStack& s) { s.Clear(); }, +[](ThxUndoStack& s) { s.GetCurrentBookmarkRevID(); }}) {
    try {
      op(*stack);
      FAIL();
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), "Invalid operation: Sequence is being added");
    }
  }
  // Still goes through, so the refused operations left the open sequence as it was.
  stack->EndEventSequence();
  EXPECT_THROW(stack->EndEventSequence(), Exception);  // unbalanced
}

TEST_F(UndoStackTest, ForceRemoveOnlyInsideTheCurrentSequence) {
  auto a = Act(u"a");
  auto b = Act(u"b");
  stack->BeginEventSequence(doc.UndoObjectID(), u"seq", u"");
  stack->Push(a);
  stack->Push(b);
  stack->ForceRemoveUndoActionFromSeq(a);
  // The first call took a out, so it no longer belongs to the open sequence.
  EXPECT_THROW(stack->ForceRemoveUndoActionFromSeq(a), Exception);
  stack->EndEventSequence();
  EXPECT_EQ(stack->ActionCount(), 2);
  // b is still on the stack, but its sequence is closed, and that is enough to refuse.
  EXPECT_THROW(stack->ForceRemoveUndoActionFromSeq(b), Exception);
}

TEST_F(UndoStackTest, StateHashFollowsChanges) {
  const uint32_t empty = stack->GetStateHash();
  EXPECT_EQ(empty, stack->GetStateHash());
  Sequence(u"one");
  const uint32_t one = stack->GetStateHash();
  EXPECT_NE(one, empty);
  stack->Undo();
  // The entry is still there for redo, so the hash must depend on the position in the history and
  // not only on its content.
  EXPECT_NE(stack->GetStateHash(), one);
}

TEST_F(UndoStackTest, BlockStopsLoggingAndUnbalancedEndRaises) {
  EXPECT_TRUE(doc.UndoLogState().CanLogAction());
  stack->BeginBlockNewActions();
  EXPECT_FALSE(stack->CanAdd());
  // The document's own log state follows the block on the stack it is linked to, without being
  // switched itself.
  EXPECT_FALSE(doc.UndoLogState().CanLogAction());
  stack->EndBlockNewActions();
  EXPECT_TRUE(stack->CanAdd());
  EXPECT_THROW(stack->EndBlockNewActions(), Exception);
}

TEST(UndoLogState, DisableNestsAndEventsFireAtTheEdges) {
  Doc doc;
  auto stack = ThxUndoStack::Create(&doc);
  doc.InitUndoStackInfo(stack);
  int disabled = 0, enabled = 0;
  auto& state = doc.UndoLogState();
  state.OnDisableUndoLog = [&](ThxUndoLogState&) { ++disabled; };
  state.OnEnableUndoLog = [&](ThxUndoLogState&) { ++enabled; };
  state.DisableUndoLog();
  state.DisableUndoLog();
  state.EnableUndoLog();
  // Two disables need two enables: after the first enable the log is still off and no event has
  // fired.
  EXPECT_TRUE(state.DisabledExplicitly());
  EXPECT_EQ(enabled, 0);
  state.EnableUndoLog();
  EXPECT_EQ(disabled, 1);
  EXPECT_EQ(enabled, 1);
  EXPECT_TRUE(state.CanLogAction());
  try {
    state.EnableUndoLog();
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Unbalanced Disable/EnableUndoLog");
  }
  // Processing an undo action also stops logging, so changes made while undoing do not become new
  // actions.
  state.BeginProcessUndoAction();
  EXPECT_FALSE(state.CanLogAction());
  state.EndProcessUndoAction();
  EXPECT_THROW(state.EndProcessUndoAction(), Exception);
  // Without a stack there is nowhere to log to, whatever the counters say.
  doc.InitUndoStackInfo(nullptr);
  EXPECT_FALSE(state.CanLogAction());
}

TEST(UndoObject, FindAndRekey) {
  Doc doc;
  IhxUndoAwareObject* found = nullptr;
  EXPECT_FALSE(doc.FindUndoObject(NewGUID(), found));
  EXPECT_EQ(found, nullptr);
  const TGUID id = NewGUID();
  // Passing an id gives the object that id even without a stack, and the object then finds itself
  // under it.
  doc.InitUndoStackInfo(nullptr, id);
  EXPECT_TRUE(doc.UndoObjectID() == id);
  EXPECT_TRUE(doc.FindUndoObject(id, found));
  EXPECT_EQ(found, &doc);
}

TEST(UndoActionPropSet, OwnedObjectsAreFreedWithTheAction) {
  auto alive = std::make_shared<int>(1);
  std::weak_ptr<int> watch = alive;
  int ref_target = 7;
  {
    auto action = NewUndoActionPropSet(NewGUID(), u"cap");
    // The move leaves the dictionary as the only owner, so the weak pointer expires exactly when
    // the action lets go.
    action->ObjectDictionary()[u"kept"] = std::move(alive);
    // A plain pointer to a local variable: the action must not free it, and the value is checked
    // once the action is gone.
    action->ObjectRefDictionary()[u"ref"] = &ref_target;
    action->PropSet().Field(u"Old", true, dtInt)->SetAsInteger(3);
    EXPECT_EQ(action->PropSet().Field(u"Old")->AsInteger(), 3);
    EXPECT_FALSE(watch.expired());
  }
  EXPECT_TRUE(watch.expired());
  EXPECT_EQ(ref_target, 7);
}

TEST(UndoManager, SharesOneStackAndFindsObjects) {
  ThxUndoManager manager;
  Doc a, b;
  manager.AddUndoObject(&a);
  manager.AddUndoObject(&b);
  // A second add of the same object must not enter it twice.
  manager.AddUndoObject(&a);  // once only
  EXPECT_EQ(a.UndoStack(), manager.UndoStack());
  IhxUndoAwareObject* found = nullptr;
  EXPECT_TRUE(manager.FindUndoObject(manager.UndoObjectID(), found));
  EXPECT_EQ(found, &manager);
  EXPECT_TRUE(manager.FindUndoObject(b.UndoObjectID(), found));
  EXPECT_EQ(found, &b);
  int changes = 0;
  // Set only after the objects were added, so the count covers the edit below and nothing else.
  manager.OnStackChange = [&](ThxUndoManager&) { ++changes; };
  auto stack = manager.UndoStack();
  stack->BeginEventSequence(b.UndoObjectID(), u"edit", u"");
  stack->Push(NewUndoActionPropSet(b.UndoObjectID(), u"x"));
  stack->EndEventSequence();
  // Begin, push and end together report one change, not one for each call.
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(stack->Undo());
  EXPECT_EQ(b.log, (std::vector<std::string>{"undo x"}));
  manager.RemoveUndoObject(&a);
  EXPECT_EQ(a.UndoStack(), nullptr);
  // Objects get their stack from the manager, so it does not let its own be replaced or taken away
  // from outside.
  EXPECT_THROW(manager.InitUndoStackInfo(nullptr), Exception);
  manager.ClearAndKill();
  EXPECT_EQ(b.UndoStack(), nullptr);
  // The stack is still held in the local variable, so it can be asked after the manager gave it
  // up: it takes no new actions and its history is empty.
  EXPECT_FALSE(stack->CanAdd());
  EXPECT_EQ(stack->ActionCount(), 0);
}

}  // namespace
}  // namespace zv
