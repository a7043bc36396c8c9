// The question the resource file builder asks before it copies files into
// the profile's resource folders: CanOverWriteFiles marks every source whose
// destination already exists (a file or a folder; not one that carries a
// ".$del" marker beside it, which is to be deleted) and, when there is at
// least one, asks once for all of them: replace the files, skip them, or
// cancel the whole copy. The program installs it as the file builder's
// overwrite event (ThxFileBuilder::SetOnOverwriteEvent).
//
// Answers (modal results): mrOk (1) when nothing exists, mrYesToAll (14)
// replace, mrNoToAll (13) skip, mrCancel (2) cancel. Closing the dialog by
// its window-manager close box answers mrCancel as well, never 0: the file
// builder would take 0 for "skip the marked files". Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ZVform.Base.VCL.h"

namespace zv {

class ThxButton;
class ThxLabel;
class ThxPanel;

class TForm_OverWriteFile : public TForm_Base {
 public:
  explicit TForm_OverWriteFile(ThxComponent* AOwner);

  // ResultList gets one entry per source: mrYes (copy) or mrNo (the
  // destination exists). Lists of different lengths are not checked.
  static TModalResult CanOverWriteFiles(const std::vector<std::string>& DstFiles,
                                        const std::vector<std::string>& SrcFiles, std::vector<uint8_t>& ResultList);
  // Called with each dialog CanOverWriteFiles shows, once it is up (tests
  // and the probe answer from there); null clears it.
  static void SetShownHook(std::function<void(TForm_OverWriteFile&)> Hook);
  // The question for Count existing files.
  static std::u16string TitleText(int Count);

  int FileCount() const { return FFileCount; }
  void SetFileCount(int Value) { FFileCount = Value; }

  void FormShow();
  void Button_ReplaceClick() { SetModalResult(mrYesToAll); }
  void Button_SkipClick() { SetModalResult(mrNoToAll); }
  void Button_CancelClick() { SetModalResult(mrCancel); }

  ThxLabel* Label_Title;
  ThxButton* Button_Replace;
  ThxButton* Button_Skip;
  ThxPanel* Panel_Buttons;
  ThxButton* Button_Cancel;

 private:
  int FFileCount = 0;
  bool FShownOnce = false;
};

}  // namespace zv
