// The non-visual editor: one complete editable text (text data, formatter,
// input manager, RTF parser, DPI helper, undo-log state) with the input
// manager's notifications turned into a few editor events; and the drop
// target behaviour of an editable text, shared by the windowed hosts.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "HX.AdvEditFormat.h"
#include "HX.AdvEditInputManager.h"
#include "HX.AdvEditRTF.h"
#include "HX.AdvEditTextData.h"
#include "HX.DPIHelper.h"
#include "HX.UndoObject.h"

namespace zv {

class TaeEditor;

class IaeEditorIntf {
 public:
  virtual ~IaeEditorIntf() = default;
  virtual TaeInputManager& GetInputManager() = 0;
  virtual TaeTextData& GetTextData() = 0;
  virtual TaeTextFormatterWin& GetTextFormatter() = 0;
};

using TaeEditorNotifyEvent = std::function<void(TaeEditor& Sender)>;
using TaeResetSpellTimerEvent = std::function<void(TaeEditor& Sender, bool TextChanged)>;
using TaeBeginTextDragProc =
    std::function<void(const std::u16string& PlainText, const std::u16string& RTFText, uint64_t InputManagerID)>;
using TaeGetFormatWidthProc = std::function<void(TaeEditor& Sender, int32_t& Width)>;
using TaeEditorGetBoundsEvent = std::function<void(TaeEditor& Sender, ThxRectF& Bounds)>;
using TaeEditorGetPointEvent = std::function<void(TaeEditor& Sender, ThxPointF& Point)>;

// Lives inside its host, which keeps it as long as the text is edited.
class TaeEditor : public IaeEditorIntf, public IaeDragBeginner, public IhxUndoAwareObject {
 public:
  TaeEditor();
  ~TaeEditor() override;
  TaeEditor(const TaeEditor&) = delete;
  TaeEditor& operator=(const TaeEditor&) = delete;

  // One empty paragraph; a formatted layout is formatted again and the
  // caret goes to the start.
  virtual void Clear();
  // While locked only the request is kept. Nothing formatted yet formats
  // fully whatever ForceFull says.
  void Reformat(bool ForceFull);
  void LockReformat() { ++FLockReformat; }
  // Runs a reformat requested while locked.
  void UnlockReformat();
  bool WantReformat() const { return FWantReformat; }
  int32_t FormatWidth() const { return FFormatWidth; }
  void SetFormatWidth(int32_t Value) { FFormatWidth = Value; }

  TaeInputManager& GetInputManager() override { return *FInputManager; }
  TaeTextData& GetTextData() override { return *FTextData; }
  TaeTextFormatterWin& GetTextFormatter() override { return *FTextFormatter; }
  TaeInputManager& InputManager() const { return *FInputManager; }
  TaeTextData& TextData() const { return *FTextData; }
  TaeTextFormatterWin& TextFormatter() const { return *FTextFormatter; }
  ThxUndoLogState& UndoLogState() const { return *FUndoLogState; }

  void BeginAdvEditTextDrag(const std::u16string& PlainText, const std::u16string& RTFText,
                            uint64_t InputManagerID) override;

  TGUID UndoObjectID() const override { return FUndoObjectID; }
  std::shared_ptr<IhxUndoStack> UndoStack() const override { return FUndoStack; }
  bool FindUndoObject(const TGUID& id, IhxUndoAwareObject*& found) override;
  // Only actions of the input manager; others answer false.
  bool UndoAction(const IhxUndoActionPtr& action) override;
  bool RedoAction(const IhxUndoActionPtr& action) override;
  void InitUndoStackInfo(const std::shared_ptr<IhxUndoStack>& stack) override;
  void InitUndoStackInfo(const std::shared_ptr<IhxUndoStack>& stack, const TGUID& id) override;

  TaeEditorNotifyEvent OnInvalidated;
  TaeEditorNotifyEvent OnChanged;
  TaeResetSpellTimerEvent OnResetSpellTimer;
  TaeBeginTextDragProc OnBeginTextDrag;
  TaeGetFormatWidthProc OnGetFormatWidth;
  TaeEditorNotifyEvent OnCaretMoved;
  TaeEditorNotifyEvent OnFormatted;
  TaeEditorNotifyEvent OnBeforeDragSelection;
  TaeEditorNotifyEvent OnCenterCaretInView;
  TaeEditorGetBoundsEvent OnGetEditorScreenBounds;
  TaeEditorGetPointEvent OnTranslateEditorPointToScreen;

 protected:
  virtual void DoFormatted();
  virtual void DoInvalidated();
  virtual void DoChanged();
  virtual void DoResetSpellTimer(bool TextChanged);
  // Defaults for rendering: black text without styles, left-aligned
  // paragraphs; values the text sets itself win. An override answers from
  // the attributes alone, the same every time: the formatter keeps what it
  // made of unchanged paragraphs on that word.
  virtual void GetRenderRunAttributes(TaeTextAttributes& Attributes);
  virtual void GetRenderParagraphAttributes(TaeParagraphAttributes& Attributes);

 private:
  int32_t FFormatWidth = 300;
  IhxDPIHelperPtr FDPIHelper;
  int32_t FLockReformat = 0;
  bool FWantReformat = false;
  TGUID FUndoObjectID;
  std::shared_ptr<IhxUndoStack> FUndoStack;
  std::unique_ptr<ThxUndoLogState> FUndoLogState;
  std::unique_ptr<TaeTextData> FTextData;
  std::unique_ptr<TaeTextFormatterWin> FTextFormatter;
  std::unique_ptr<TaeInputManager> FInputManager;
  std::unique_ptr<TaeRTFParser> FRTFParser;
};

// What a drop offers, as the windowed layer's data object answers it.
class IaeDropData {
 public:
  enum TFormat { dfText, dfUnicodeText, dfRTF };
  virtual ~IaeDropData() = default;
  virtual bool HasFormat(TFormat Format) = 0;
  virtual std::u16string GetAsString(TFormat Format) = 0;
  // True when the data carries this source id.
  virtual bool IsMyData(uint64_t SourceID) = 0;
};

enum class TaeDragOperation : uint8_t { None, Move, Copy, Link };

// Points are in editor coordinates. The input manager must outlive the handler.
class TaeDropHandler {
 public:
  explicit TaeDropHandler(TaeInputManager& AInputManager) : FInputManager(AInputManager) {}
  // Moves the drop point whatever the data.
  bool DragEnter(IaeDropData& DataObject, const ThxPointF& pt);
  // Move for data of this same input manager, Copy for other data, None when refused.
  bool DragOver(IaeDropData& DataObject, const ThxPointF& pt, TaeDragOperation& Operation);
  void DragLeave();
  // RTF is preferred to Unicode text, that to 8-bit text; data of this same
  // manager moves the selection.
  bool DragDrop(IaeDropData& DataObject, const ThxPointF& pt);

 private:
  bool Accepts(IaeDropData& DataObject) const;
  TaeInputManager& FInputManager;
};

}  // namespace zv
