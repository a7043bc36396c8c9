// The progress dialog of long operations (package conversion and import,
// legacy schedules, copies), neutral of any window system. A windowed
// program registers the maker of its window at start-up; with nothing
// registered CreatePleaseWaitDlg gives none and callers work without a
// dialog. ThxPleaseWaitDlg holds the state and the rule that decides when the
// window appears (only once the operation turns out to be slow); its
// descendants show the state in ProgressChanged.
//
// Progress counts whatever the operation counts (rows, bytes) out of
// ProgressMax; the pop-up rule reads their ratio, so a byte count behaves as
// a percentage does. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace zv {

class ThxSQLBase;

// Reports Written of Total with a status text; true asks the caller to stop.
using ThxProgressEvent =
    std::function<bool(void* Sender, const std::u16string& Status, int64_t Total, int64_t Written)>;

class IhxPleaseWaitDlg {
 public:
  virtual ~IhxPleaseWaitDlg() = default;
  virtual bool GetAllowCancel() const = 0;
  virtual void SetAllowCancel(bool Value) = 0;
  virtual std::u16string GetTitle() const = 0;
  virtual void SetTitle(const std::u16string& Value) = 0;
  virtual bool GetNoDelay() const = 0;
  virtual void SetNoDelay(bool Value) = 0;
  virtual int64_t GetProgressMarker() const = 0;
  virtual void SetProgressMarker(int64_t Value) = 0;
  virtual int64_t GetProgress() const = 0;
  virtual void SetProgress(int64_t Value) = 0;
  virtual int64_t GetProgressMax() const = 0;
  virtual void SetProgressMax(int64_t Value) = 0;
  virtual std::u16string GetProgressStatus() const = 0;
  virtual void SetProgressStatus(const std::u16string& Value) = 0;
  // Bound to this dialog, which must outlive the event's use.
  virtual ThxProgressEvent GetOnProgressEvent() = 0;
  virtual bool GetCancelled() const = 0;
  virtual void Reset(const std::u16string& Title) = 0;
  virtual bool CheckForPopup() = 0;
  // The shape of ThxSQLBase's row-change notification: attached to a
  // database during a long conversion, each changed row counts one.
  virtual void OnUpdateEvent(ThxSQLBase& Sender, int StmtKind, int64_t ROWID, const std::u16string& TableName,
                             const std::u16string& DBName) = 0;
};

using IhxPleaseWaitDlgPtr = std::shared_ptr<IhxPleaseWaitDlg>;
using ThxPleaseWaitDlgCreateMethod = std::function<IhxPleaseWaitDlgPtr(const std::u16string& Title)>;

class ThxPleaseWaitDlg : public IhxPleaseWaitDlg {
 public:
  // The millisecond tick the pop-up rule measures with (wrapping at 2^32).
  using TickSource = std::function<uint32_t()>;

  // FStartTime is taken from the tick now; an empty source means the
  // high-resolution tick.
  explicit ThxPleaseWaitDlg(TickSource Tick = nullptr);

  static void RegisterDefaultCreateMethod(ThxPleaseWaitDlgCreateMethod CreateMethod);
  // Through the registered method; null when none is registered.
  static IhxPleaseWaitDlgPtr CreatePleaseWaitDlg(const std::u16string& Title);

  bool GetAllowCancel() const override { return FAllowCancel; }
  void SetAllowCancel(bool Value) override;
  std::u16string GetTitle() const override { return FTitle; }
  void SetTitle(const std::u16string& Value) override { FTitle = Value; }
  bool GetNoDelay() const override { return FNoDelay; }
  void SetNoDelay(bool Value) override { FNoDelay = Value; }
  int64_t GetProgressMarker() const override { return FProgressMarker; }
  void SetProgressMarker(int64_t Value) override { FProgressMarker = Value; }
  int64_t GetProgress() const override { return FProgress; }
  void SetProgress(int64_t Value) override;
  int64_t GetProgressMax() const override { return FProgressMax; }
  void SetProgressMax(int64_t Value) override;
  std::u16string GetProgressStatus() const override { return FProgressStatus; }
  void SetProgressStatus(const std::u16string& Value) override;
  ThxProgressEvent GetOnProgressEvent() override;
  bool GetCancelled() const override { return FCancelled; }
  // Title, Progress 0, ProgressMax 100, "Please wait...", then ProgressChanged.
  void Reset(const std::u16string& Title) override;
  // True when the window should appear now: NoDelay, or more than 2 s
  // passed and the remaining time estimated from Progress/ProgressMax is
  // over 4 s (unknown while nothing progressed).
  bool CheckForPopup() override;
  void OnUpdateEvent(ThxSQLBase& Sender, int StmtKind, int64_t ROWID, const std::u16string& TableName,
                     const std::u16string& DBName) override;

 protected:
  // Shows the state; true when the user cancelled.
  virtual bool ProgressChanged() = 0;
  virtual void SetCanClose(bool Value) = 0;
  uint32_t Tick() const { return FTick(); }

 private:
  bool DoProgress(const std::u16string& Status, int64_t Total, int64_t Written);

  TickSource FTick;
  uint32_t FStartTime = 0;
  bool FAllowCancel = false;
  std::u16string FTitle;
  int64_t FProgressMarker = 0;
  bool FNoDelay = false;
  int64_t FProgress = 0;
  int64_t FProgressMax = 0;
  std::u16string FProgressStatus;
  bool FCancelled = false;
};

}  // namespace zv
