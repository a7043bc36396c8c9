// The demo download helper of the tests and the probe: a worker thread that
// plays a scripted job (progress steps, then a result) over a real
// "Packages.db", storing the statuses the real helper stores around its
// jobs. Its events reach the main thread through the platform queue, and
// read the handlers only when delivered, so a handler cleared meanwhile is
// not called. The worker holds the helper, so a job outlives its owner.
// A gate, when given, holds the worker before each step until the test
// opens it; otherwise each step waits StepMs (a job's length for the
// probe's timing, never an ordering).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Platform.MainThread.h"
#include "ZV.DemoDownloadHelper.h"

namespace zv::test {

class TScriptedDemoHelper : public IhxDemoDownloadHelper,
                            public std::enable_shared_from_this<TScriptedDemoHelper> {
 public:
  struct TStep {
    int Progress;
    std::u16string Message;
  };
  // Opened by the test, step by step or all at once.
  class TGate {
   public:
    void Open(int Steps = 1 << 30) {
      std::lock_guard lock(FLock);
      FAllowed += Steps;
      FChanged.notify_all();
    }
    void Pass() {
      std::unique_lock lock(FLock);
      FChanged.wait(lock, [this] { return FAllowed > 0; });
      --FAllowed;
    }

   private:
    std::mutex FLock;
    std::condition_variable FChanged;
    long long FAllowed = 0;
  };

  TScriptedDemoHelper(std::string PackagesDB, std::vector<TStep> Steps, int ErrorCode)
      : FPackagesDB(std::move(PackagesDB)), FSteps(std::move(Steps)), FErrorCode(ErrorCode) {}

  ThxDemoDownloadHelperStatus GetStatus(TDateTime& RemindDate) override {
    return ReadDemoPackageStatus(FPackagesDB, kDemoPackageRowID, RemindDate);
  }
  void SetStatus(ThxDemoDownloadHelperStatus Status, TDateTime RemindDate) override {
    WriteDemoPackageStatus(FPackagesDB, Status, kDemoPackageRowID, RemindDate);
  }
  void Install() override { Start(true); }
  void UnInstall() override { Start(false); }
  int Progress() const override { return FProgress.load(); }
  std::u16string ProgressMsg() const override {
    std::lock_guard lock(FMsgLock);
    return FProgressMsg;
  }
  int Error() const override { return FError.load(); }

  std::shared_ptr<TGate> Gate;
  int StepMs = 0;
  // The last message of a failed job, as the real helper reports its cause.
  std::u16string FailureMessage = u"Could not locate demo data file.";
  std::atomic<int> InstallJobs{0};
  std::atomic<int> RemoveJobs{0};
  std::atomic<bool> Running{false};

 private:
  void Start(bool IsInstall) {
    (IsInstall ? InstallJobs : RemoveJobs)++;
    Running = true;
    FError = 0;
    std::thread([self = shared_from_this(), IsInstall] { self->Run(IsInstall); }).detach();
  }
  void Run(bool IsInstall) {
    if (IsInstall) SetStatus(ddhsInProgress, NowSafe());
    for (const TStep& step : FSteps) {
      Wait();
      FProgress = step.Progress;
      {
        std::lock_guard lock(FMsgLock);
        FProgressMsg = step.Message;
      }
      Deliver(&IhxDemoDownloadHelper::OnProgress);
    }
    Wait();
    if (FErrorCode > 0) {
      std::lock_guard lock(FMsgLock);
      FProgressMsg = FailureMessage;
    }
    FError = FErrorCode;
    if (FErrorCode <= 0) SetStatus(IsInstall ? ddhsInstalled : ddhsNotInstalled, NowSafe());
    Running = false;
    Deliver(&IhxDemoDownloadHelper::OnDone);
  }
  void Wait() {
    if (Gate)
      Gate->Pass();
    else if (StepMs > 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(StepMs));
  }
  void Deliver(std::function<void()> IhxDemoDownloadHelper::*Event) {
    std::weak_ptr<TScriptedDemoHelper> weak = weak_from_this();
    platform::QueueProc([weak, Event] {
      if (auto self = weak.lock()) {
        IhxDemoDownloadHelper& helper = *self;
        if (helper.*Event) (helper.*Event)();
      }
    });
  }

  std::string FPackagesDB;
  std::vector<TStep> FSteps;
  int FErrorCode;
  std::atomic<int> FProgress{-1};
  std::atomic<int> FError{0};
  mutable std::mutex FMsgLock;
  std::u16string FProgressMsg;
};

}  // namespace zv::test
