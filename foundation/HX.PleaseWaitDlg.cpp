#include "HX.PleaseWaitDlg.h"

#include <mutex>

#include "HX.Sync.h"
#include "HX.SysUtils.h"

namespace zv {
namespace {

std::mutex g_lock;
ThxPleaseWaitDlgCreateMethod g_create;

constexpr uint32_t kPopupAfterMs = 2000;
constexpr uint32_t kPopupWhenRemainingMs = 4000;

}  // namespace

ThxPleaseWaitDlg::ThxPleaseWaitDlg(TickSource Tick)
    : FTick(Tick ? std::move(Tick) : TickSource([] { return GetHighResTickCount(); })), FStartTime(FTick()) {}

void ThxPleaseWaitDlg::RegisterDefaultCreateMethod(ThxPleaseWaitDlgCreateMethod CreateMethod) {
  std::lock_guard guard(g_lock);
  g_create = std::move(CreateMethod);
}

IhxPleaseWaitDlgPtr ThxPleaseWaitDlg::CreatePleaseWaitDlg(const std::u16string& Title) {
  ThxPleaseWaitDlgCreateMethod create;
  {
    std::lock_guard guard(g_lock);
    create = g_create;
  }
  return create ? create(Title) : nullptr;
}

void ThxPleaseWaitDlg::SetAllowCancel(bool Value) {
  if (FAllowCancel == Value) return;
  FAllowCancel = Value;
  SetCanClose(Value);
}

void ThxPleaseWaitDlg::SetProgress(int64_t Value) {
  if (FProgress == Value) return;
  FProgress = Value;
  ProgressChanged();
}

void ThxPleaseWaitDlg::SetProgressMax(int64_t Value) {
  if (FProgressMax == Value) return;
  FProgressMax = Value;
  ProgressChanged();
}

void ThxPleaseWaitDlg::SetProgressStatus(const std::u16string& Value) {
  if (FProgressStatus == Value) return;
  FProgressStatus = Value;
  ProgressChanged();
}

void ThxPleaseWaitDlg::Reset(const std::u16string& Title) {
  FTitle = Title;
  FProgress = 0;
  FProgressMax = 100;
  FProgressStatus = u"Please wait...";
  ProgressChanged();
}

bool ThxPleaseWaitDlg::DoProgress(const std::u16string& Status, int64_t Total, int64_t Written) {
  FProgress = Written;
  FProgressMax = Total;
  FProgressStatus = Status;
  FCancelled = ProgressChanged();
  return FCancelled;
}

ThxProgressEvent ThxPleaseWaitDlg::GetOnProgressEvent() {
  return [this](void*, const std::u16string& Status, int64_t Total, int64_t Written) {
    return DoProgress(Status, Total, Written);
  };
}

void ThxPleaseWaitDlg::OnUpdateEvent(ThxSQLBase&, int, int64_t, const std::u16string&, const std::u16string&) {
  SetProgress(FProgress + 1);
}

bool ThxPleaseWaitDlg::CheckForPopup() {
  if (FNoDelay) return true;
  const uint32_t elapsed = Tick() - FStartTime;
  if (elapsed <= kPopupAfterMs) return false;
  // The share done is Progress/ProgressMax, whatever unit they count in.
  int64_t remaining;
  if (FProgress <= 0 || FProgressMax <= 0)
    remaining = int64_t(elapsed) * 100;
  else
    remaining = Round(double(FProgressMax) / double(FProgress) * elapsed - elapsed);
  // Compared unsigned: a negative estimate (progress past its maximum) counts as large.
  return static_cast<uint32_t>(remaining) > kPopupWhenRemainingMs;
}

}  // namespace zv
