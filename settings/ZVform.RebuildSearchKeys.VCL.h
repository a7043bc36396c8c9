// The "Rebuild Search Keys" dialog: the operator's rebuild of the active
// profile's search keys (media, songs, presentations, themes) with its
// progress. The dialog paints first and then runs the rebuild on the main
// thread; its Close button is enabled only once the rebuild ended, well or
// not. A failure leaves its text in the label and is shown in a message
// box; the libraries before the failing one keep their new keys, the
// failing one its old ones (see ZV.RebuildKeys.h). Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "ZVform.BaseTitleButtons.VCL.h"

namespace zv {

class ThxButton;
class ThxLabel;
class ThxProgressBar;
class TzvFileMgr;

class TForm_RebuildSearchKeys : public TForm_BaseTitleButtons {
 public:
  // FileMgr: whose active profile's library data folder is rebuilt.
  TForm_RebuildSearchKeys(ThxComponent* AOwner, TzvFileMgr* FileMgr);

  // Shows the dialog modally over Owner (the program's main form) and
  // frees it.
  static void RebuildSearchKeys(ThxComponent* Owner);
  // Called with each dialog once its rebuild ended (tests press Close from
  // there); null clears it.
  static void SetDoneHook(std::function<void(TForm_RebuildSearchKeys&)> Hook);

  void SetProgressStatus(const std::u16string& Value);
  std::u16string ProgressStatus() const;
  void SetProgressMax(int64_t Value);
  void SetProgress(int64_t Value);
  // Runs the rebuild (the dialog does so once it is shown).
  void Rebuild();
  bool Done() const { return FDone; }

  ThxLabel* LabelMain = nullptr;
  ThxProgressBar* ProgressBar = nullptr;
  ThxButton* Button_CancelClose = nullptr;

 private:
  TzvFileMgr* FFileMgr;
  bool FStarted = false;
  bool FDone = false;
};

}  // namespace zv
