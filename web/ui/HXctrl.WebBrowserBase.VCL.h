// The windowed host of the web view on the program's forms: it owns the
// engine binding (IhxOSBrowser) and keeps the view's place, size,
// visibility and parent window in step with itself; when the engine cannot
// be used it shows the engine state's explanation in place of the view
// (no link here: the engine is a Debian package).
//
// Removing the control from its parent hides it; a new parent restores the
// visibility it had. The binding goes before the control (BeforeDestruction
// in the destructor), so no report of it reaches a half-destroyed control.
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "HX.WebBrowserIntf.h"
#include "HXctrl.Controls.VCL.h"

namespace zv {

class ThxLabel;

class ThxWebBrowser_Base_VCL : public ThxCustomControl {
 public:
  explicit ThxWebBrowser_Base_VCL(ThxComponent* AOwner);
  ~ThxWebBrowser_Base_VCL() override;

  void SetParent(ThxWinControl* AParent) override;
  void SetVisible(bool Value) override;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void Loaded() override;
  void SetFocus();
  void PaintBackground(ThxCanvas& DC) override;

  // Null when the engine cannot be used.
  IhxOSBrowser* Browser() const { return FBrowser.get(); }
  const std::u16string& BrowserLibError() const { return FBrowserLibError; }
  // The explanation's label (null with a binding).
  ThxLabel* ErrorLabel() const { return FErrorLabel; }

 protected:
  // Made by the derived control's constructor (C++ reaches no override from
  // the base constructor): reads the engine state and makes the binding.
  void CreateBrowser();
  virtual IhxOSBrowserEventResponder* GetEventResponder() { return nullptr; }
  void CreateWnd() override;
  void DestroyWnd() override;
  void Resize() override;
  void UpdateContent();
  void BeforeDestruction();

 private:
  void ShowErrorLabels();

  bool FSavedVisible = true;
  std::unique_ptr<IhxOSBrowser> FBrowser;
  std::u16string FBrowserLibError;
  std::u16string FBrowserErrorAnchor;
  std::u16string FBrowserErrorURL;
  ThxLabel* FErrorLabel = nullptr;
};

}  // namespace zv
