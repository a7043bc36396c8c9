// The window of the please-wait dialog: ThxPleaseWaitDlgVcl is the
// IhxPleaseWaitDlg that ThxControlsStartup registers, showing its state in a
// ThxForm_PleaseWait (title, status line, progress bar; a running marquee
// while the maximum is 0). The window appears at most once, when the
// dialog's pop-up rule says the operation is slow, and is never modal: each
// later progress report pumps the message queue instead, so the caller's
// work on the main thread keeps the program responsive and must tolerate
// re-entrant window messages. The close box is there only while AllowCancel
// is on; closing through it is the cancellation. The bar's position is kept
// within 0 to 100 whatever the reported counts. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "HX.PleaseWaitDlg.h"
#include "HXform.Base.VCL.h"

namespace zv {

class ThxLabel;
class ThxPanel;
class ThxProgressBar;

class ThxForm_PleaseWait : public ThxForm {
 public:
  explicit ThxForm_PleaseWait(ThxComponent* AOwner);

  const std::u16string& Caption() const { return FCaption; }
  void SetCaption(const std::u16string& Value);
  // The close box of the window.
  bool CloseBox() const { return FCloseBox; }
  void SetCloseBox(bool Value);

  ThxPanel* PanelBorder;
  ThxPanel* PanelMain;
  ThxLabel* LabelMain;
  ThxProgressBar* ProgressBar;

 private:
  std::u16string FCaption;
  bool FCloseBox = false;
};

class ThxPleaseWaitDlgVcl : public ThxPleaseWaitDlg {
 public:
  explicit ThxPleaseWaitDlgVcl(TickSource Tick = nullptr);
  ~ThxPleaseWaitDlgVcl() override;

  // The registered maker: the object with its hidden form, titled.
  static IhxPleaseWaitDlgPtr CreatePleaseWaitDlg(const std::u16string& Title);

  ThxForm_PleaseWait& Form() const { return *FForm; }

 protected:
  bool ProgressChanged() override;
  void SetCanClose(bool Value) override;

 private:
  std::unique_ptr<ThxForm_PleaseWait> FForm;
};

}  // namespace zv
