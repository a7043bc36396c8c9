// The input manager's life cycle: creation, attaching to a document and its
// formatter, reformatting that keeps the caret, the width-change hooks, and
// the notification steps every editing operation ends with.
#include "HX.AdvEditInputManager.h"

#include <charconv>
#include <string>

#include "HX.Digest.h"
#include "HX.PropertySet.h"
#include "HX.SysUtils.h"

namespace zv {

namespace {

// The first 16 hexadecimal digits of the MD5 digest of a new GUID's text.
uint64_t NewSourceID() {
  const std::string digest = Utf16ToUtf8(HashText(hkMD5, GUIDText(true)));
  uint64_t value = 0;
  // Sixteen hexadecimal digits are exactly 64 bits, so the value always fits and the parse cannot
  // overflow.
  std::from_chars(digest.data(), digest.data() + 16, value, 16);
  return value;
}

}  // namespace

TaeInputManager::TaeInputManager(IhxDPIHelperPtr DPIHelper)
    : FCaretTextAttributes(std::make_unique<TaeTextAttributes>()),
      FCaretParaAttributes(std::make_unique<TaeParagraphAttributes>()),
      FDPIHelper(DPIHelper ? std::move(DPIHelper) : ThxDPIHelper::Create()) {}

// The destructor still calls into the formatter through Detach, so an attached formatter must
// outlive the manager.
TaeInputManager::~TaeInputManager() { Detach(); }

uint64_t TaeInputManager::SourceID() const {
  // Once an id is stored, each later call returns here; 0 is the one value that means none exists
  // yet.
  uint64_t id = FSourceID.load(std::memory_order_acquire);
  if (id != 0) return id;
  // The digest of a fresh GUID is 0 with no real chance; a second try keeps
  // 0 free to mean "not made yet".
  uint64_t made = NewSourceID();
  while (made == 0) made = NewSourceID();
  // Two threads asking at once agree on the first id stored.
  if (FSourceID.compare_exchange_strong(id, made, std::memory_order_acq_rel)) return made;
  // A failed exchange has written the stored id into this variable, so the losing thread returns
  // the winner's id and drops its own.
  return id;
}

std::u16string TaeInputManager::SourceIDToText(uint64_t SourceID) {
  return Utf8ToUtf16(std::to_string(SourceID));
}

bool TaeInputManager::SourceIDFromText(const std::u16string& Text, uint64_t& SourceID) {
  // The largest 64-bit value, 18446744073709551615, has 20 digits, so longer text is refused
  // before parsing.
  if (Text.empty() || Text.size() > 20) return false;
  std::string digits;
  for (char16_t c : Text) {
    if (c < u'0' || c > u'9') return false;
    digits += static_cast<char>(c);
  }
  uint64_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 10);
  // The length check alone lets 99999999999999999999 through; from_chars reports it as out of
  // range, and SourceID keeps its old value.
  if (error != std::errc() || end != digits.data() + digits.size()) return false;
  SourceID = value;
  return true;
}

// --- attaching --------------------------------------------------------------------------------

void TaeInputManager::SaveCaretAndAnchor(TaeSelectionPos& Caret, TaeSelectionPos& Anchor) const {
  Caret = CaretTextPos();
  Anchor = SelectionAnchorPos();
  // A negative anchor position counts as no anchor. Taking the caret's position instead makes both
  // ends restore to the same point, which is an empty selection.
  if (Anchor.TextPos < 0) Anchor = Caret;
}

// The hooks hold a bare pointer to this manager, so they must go before the manager does or before
// it turns to another formatter.
void TaeInputManager::UnhookFormatter() {
  if (!FTextFormatter) return;
  FTextFormatter->OnInvalidateSelectionPoints = nullptr;
  FTextFormatter->OnBeforeReformatWidth = nullptr;
  FTextFormatter->OnAfterReformatWidth = nullptr;
}

void TaeInputManager::Attach(TaeTextData& TextData, TaeTextFormatterWin& TextFormatter,
                             bool KeepCaretAttributes) {
  const bool reattaching = FTextFormatter != nullptr;
  const bool hadCaret = CaretValid();
  TaeSelectionPos caret, anchor;
  if (reattaching) {
    // The positions must be read while the old document and formatter are still set, because the
    // caret's points belong to the old layout.
    SaveCaretAndAnchor(caret, anchor);
    UnhookFormatter();
  }
  FTextData = &TextData;
  FTextFormatter = &TextFormatter;
  FTextFormatter->OnInvalidateSelectionPoints = [this](TaeTextFormatterBase& Sender) {
    InvalidateSelectionPoints(Sender);
  };
  FTextFormatter->OnBeforeReformatWidth = [this](TaeTextFormatterBase&) { BeforeReformatWidth(); };
  FTextFormatter->OnAfterReformatWidth = [this](TaeTextFormatterBase&) { AfterReformatWidth(); };
  // When the formatter keeps its items across a width change, the points stay usable and both
  // width hooks return at once.
  FHardSelectionSaveForWidthChange = !FTextFormatter->ItemsSurviveReformatWidth();
  FReformattingWidthSelectionPosValid = false;
  // Reattaching without a valid caret falls through to the same reset as a first attach.
  if (reattaching && hadCaret) {
    FSelectionInfo.CaretPos = PointFromPos(caret);
    FSelectionInfo.SelectAnchor = PointFromPos(anchor);
    CaretMoved(KeepCaretAttributes);
    SelectionChanged();
    return;
  }
  FNavigatingX = -1.0f;
  FMouseDoing = TaeMouseDoing::mdNothing;
  ResetSelectionPoints();
  ClearDropPoint();
}

void TaeInputManager::Detach() {
  // This runs first so that an OnDropPointMove handler still finds the document and formatter
  // attached.
  ClearDropPoint();
  FTextData = nullptr;
  UnhookFormatter();
  // The renderer's selection is cleared while the formatter is still known; the next line drops
  // the pointer.
  if (FTextFormatter) FTextFormatter->ClearSelectionInfoForRenderer();
  FTextFormatter = nullptr;
  FSelectionInfo = TaeSelectionInfo{};
}

void TaeInputManager::ResetSelectionPoints() {
  // Only a current layout has points; while the formatter rebuilds its
  // items the old ones are about to go.
  FSelectionInfo.CaretPos = FTextFormatter && FTextFormatter->Formatted()
                                ? FTextFormatter->GetFirstSelectionPoint()
                                : TaeSelectionPoint{};
  FSelectionInfo.Deselect();
}

void TaeInputManager::ClearDropPoint() {
  // A point without an item is no drop point, so repeated calls raise OnDropPointMove just once.
  if (!FDragDroppingSelectionPoint.Item) return;
  FDragDroppingSelectionPoint = TaeSelectionPoint{};
  DropPointMoved();
}

void TaeInputManager::InvalidateSelectionPoints(TaeTextFormatterBase&) {
  // No caret event is raised here. Callers that start a reformat hold the caret as a text
  // position, put it back afterwards and then notify.
  ResetSelectionPoints();
  ClearDropPoint();
}

void TaeInputManager::BeforeReformatWidth() {
  if (!FHardSelectionSaveForWidthChange || !CaretValid()) return;
  SaveSelectionPos(FReformattingWidthSelectionPos);
  // This flag tells AfterReformatWidth that a position is waiting; without a caret it stays false
  // and the caret goes to the first point instead.
  FReformattingWidthSelectionPosValid = true;
  ClearDropPoint();
  // Emptied only after saving, since the points name items the reformat is about to replace.
  FSelectionInfo = TaeSelectionInfo{};
}

void TaeInputManager::AfterReformatWidth() {
  if (!FHardSelectionSaveForWidthChange) return;
  if (!FReformattingWidthSelectionPosValid) {
    ResetSelectionPoints();
    return;
  }
  LoadSelectionPos(FReformattingWidthSelectionPos);
  FReformattingWidthSelectionPosValid = false;
  CaretMoved(true);
  SelectionChanged();
}

// --- reformatting -------------------------------------------------------------------------------

void TaeInputManager::CheckParagraph(bool OnlyIfNeeded) {
  // A full reformat makes a position saved for a width change stale, so it is dropped and
  // AfterReformatWidth cannot load it.
  FReformattingWidthSelectionPosValid = false;
  if (!FTextData || !FTextFormatter) return;
  const bool added = FTextData->AddWYSIWYGParagraphIfNeeded();
  if (added) {
    if (auto action = LogAction(u"im-added-end-paragraph", u"added missing end paragraph (CheckParagraph)")) {
      const int32_t index = FTextData->ParagraphCount() - 1;
      action->PropSet().SetPropertyValue(u"paragraph-index", dtInt, ThxVariant::Int(index));
      // The length before the addition is worked out backwards: a text now 51 long whose added
      // paragraph counts 1 logs 50.
      NoteDocumentLengths(action.get(), FTextData->TextDataLength() - FTextData->Paragraph(index).TextLength());
    }
  }
  // An added paragraph forces the reformat even when the layout was current, because that layout
  // does not contain it.
  if (OnlyIfNeeded && FTextFormatter->Formatted() && !added) return;
  FTextFormatter->ReformatText(*FTextData);
}

void TaeInputManager::DoReformatExt(bool KeepCaretAttributes) {
  ClearDropPoint();
  FNavigatingX = -1.0f;
  FMouseDoing = TaeMouseDoing::mdNothing;
  const bool hadCaret = CaretValid();
  // Taken as a text position before CheckParagraph, whose reformat invalidates the item the caret
  // points to.
  const TaeSelectionPos caret = CaretTextPos();
  CheckParagraph(false);
  if (!hadCaret) return;
  FSelectionInfo.CaretPos = PointFromPos(caret);
  FSelectionInfo.Deselect();
  CaretMoved(KeepCaretAttributes);
}

void TaeInputManager::DoReformatKeepSelectionExt() {
  // With nothing selected there is only a caret to keep, which the simpler path does.
  if (!SelectionExists()) {
    DoReformatExt(true);
    return;
  }
  ClearDropPoint();
  FNavigatingX = -1.0f;
  FMouseDoing = TaeMouseDoing::mdNothing;
  TaeSelectionPos caret, anchor;
  SaveCaretAndAnchor(caret, anchor);
  CheckParagraph(false);
  FSelectionInfo.CaretPos = PointFromPos(caret);
  FSelectionInfo.SelectAnchor = PointFromPos(anchor);
  CaretMoved(false);
  SelectionChanged();
}

void TaeInputManager::ReformatNowLow() {
  // Unlike CheckParagraph, this neither adds an end paragraph nor restores the caret; that is left
  // to the caller.
  FReformattingWidthSelectionPosValid = false;
  if (FTextData && FTextFormatter) FTextFormatter->ReformatText(*FTextData);
}

void TaeInputManager::Refresh(bool KeepSelection, bool FromLiveSpelling) {
  TaeSavedSelectionPos saved;
  SaveSelectionPos(saved);
  // Clearing this flag keeps the saved caret but lets the selection go.
  if (!KeepSelection) saved.Selecting = false;
  CheckParagraph(false);
  LoadSelectionPos(saved);
  // For live spelling, OnTextChange and OnSelChange stay silent, while OnCaretMove is still
  // raised.
  if (!FromLiveSpelling) TextChanged();
  CaretMoved(true);
  if (!FromLiveSpelling) SelectionChanged();
}

void TaeInputManager::RefreshKeepCaret(bool FromLiveSpelling) { Refresh(false, FromLiveSpelling); }

void TaeInputManager::RefreshKeepSelection(bool FromLiveSpelling) { Refresh(true, FromLiveSpelling); }

// --- shared notification steps ---------------------------------------------------------------------

void TaeInputManager::CaretMoved(bool OnlyUpdateScale) {
  // The attributes are updated before the event, so a handler reads those of the new caret
  // position.
  UpdateCaretAttributes(OnlyUpdateScale);
  if (OnCaretMove) OnCaretMove(*this);
}

void TaeInputManager::SelectionChanged() {
  // The renderer learns of the selection before the host does, so a repaint started by OnSelChange
  // already shows it.
  if (FTextFormatter) {
    if (SelectionExists())
      FTextFormatter->SetSelectionInfoForRenderer(FSelectionInfo);
    else
      FTextFormatter->ClearSelectionInfoForRenderer();
  }
  if (OnSelChange) OnSelChange(*this);
}

void TaeInputManager::TextChanged() {
  if (OnTextChange) OnTextChange(*this);
}

void TaeInputManager::DropPointMoved() {
  if (OnDropPointMove) OnDropPointMove(*this);
}

void TaeInputManager::EndWordTyping() {
  // A first surrogate half still waiting for its partner is discarded here, so it cannot join a
  // character typed later elsewhere.
  FPendingLeadSurrogate = 0;
  if (FTypingWord && OnForceInvalidateSpelling) OnForceInvalidateSpelling(*this);
  // Cleared after the event, so a second call raises nothing until typing starts again.
  FTypingWord = false;
}

void TaeInputManager::SetOverwriteMode(bool Value) {
  if (FOverwriteMode == Value) return;
  FOverwriteMode = Value;
  // The caret keeps its place; the step is run so that OnCaretMove tells the host, and without a
  // caret the mode changes silently.
  if (CaretValid()) CaretMoved(true);
}

// --- responder commands of the editing operations ------------------------------------------------------

void TaeInputManager::ToggleOverwriteMode() {
  // The option gates this command only; SetOverwriteMode works whatever its value.
  if (FToggleOverwriteOnInsertKey) SetOverwriteMode(!FOverwriteMode);
}

void TaeInputManager::CenterSelectionInVisibleArea() {
  // The manager does no scrolling itself: without a handler the command has no effect.
  if (OnShouldCenterCaretLine) OnShouldCenterCaretLine(*this);
}

}  // namespace zv
