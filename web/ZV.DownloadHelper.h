// The two network tasks the main window starts once after program start:
// first the resource host is asked (HEAD, redirects not followed) where the
// current web resources live, and its answer's "location" becomes the
// web-resource base address of the file manager (from which the extension,
// update and Bible addresses derive); then, after the ready call-back,
// the offline help file "zevarinthal74.chm" in the web folder is refreshed
// from the extensions address. Each runs as a thread action
// ("zvDownloaderInit", "zvDownloaderHelpFile"): the work on a worker, the
// completion on the main thread.
//
// Only an absolute https location is taken; anything else (no redirect,
// "/", an http or relative address) leaves the default base, so one odd
// answer cannot point every later download elsewhere or at nothing.
// Failures are silent: a failed help-file refresh keeps the old file.
//
// Threads: the helper object and its state are touched only on the main
// thread; Abort frees the running action, which stops its thread, and
// no ready call-back follows.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "HX.Sync.h"

namespace zv {

class ThxThreadAction;

inline constexpr char kHelpFileName[] = "zevarinthal74.chm";

class ThxDownloadHelper {
 public:
  using TReadyEvent = std::function<void()>;

  // Starts the tasks unless they run already. HelpFile: where the help
  // file lives ("" for the file manager's web folder).
  static void DownloadFiles(TReadyEvent OnReady, const std::string& HelpFile = "");
  static void Abort();
  // Whether the helper object exists (its tasks have not ended).
  static bool Running();
  // Whether this run's resource host gave the base address (an answer
  // that left the default base, or none, does not count).
  static bool ResourceHostKnown();

  ThxDownloadHelper(TReadyEvent OnReady, std::string HelpFile);
  ~ThxDownloadHelper();
  ThxDownloadHelper(const ThxDownloadHelper&) = delete;
  ThxDownloadHelper& operator=(const ThxDownloadHelper&) = delete;

 private:
  void StartInit();
  void InitDone();
  void StartHelpFile();

  TReadyEvent FOnReady;
  std::string FHelpFile;
  IhxEventObjPtr FAborted;  // set when the helper goes; every task waits on it
  std::unique_ptr<ThxThreadAction> FAction;
};

// The base address a resource host's answer gives: Location when it is an
// absolute https address, else Default.
std::string ResourceBaseFromLocation(const std::string& Location, const std::string& Default);
// The first task's work: asks HostURL and stores the base it gives (the
// current base stays otherwise); nothing when AbortEvent was set meanwhile.
// True when the answer gave the base.
bool TakeResourceBase(const std::string& HostURL, const IhxEventObjPtr& AbortEvent);

}  // namespace zv
