// The editor's shape popup: the shape library's categories in a list on
// the left and, on the right, the category stack (TFrame_ShapeSelector);
// choosing a category scrolls the stack there, scrolling the stack selects
// the category it shows. Text in the search box replaces the stack by one
// grid of every shape whose words match (search flag 255); emptying the
// box brings back the category chosen before the search. Picking a shape in
// either grid hands its shape XML to OnShapeSelect and closes the popup.
// The popup owns its shape library for its lifetime. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "HXframe.BasePopup.VCL.h"

namespace zv {

class ThxEdit;
class ThxListBox;
class ThxPanel;
class ThxPopupContainer;
class ThxShapeList;
class ThxShapeSelector;
class ThxSpeedButton;
class TFrame_ShapeSelector;

using ThxPopupShapeSelectEvent = std::function<void(ThxComponent* Sender, const std::string& HXXMLShape)>;

class TFrame_PopupShapeSelector : public TFrame_BasePopup {
 public:
  // Over the file manager's shape list file.
  explicit TFrame_PopupShapeSelector(ThxComponent* AOwner);
  // Over ShapeListFile with its database DBFileName (empty: beside it).
  TFrame_PopupShapeSelector(ThxComponent* AOwner, const std::string& ShapeListFile, const std::string& DBFileName);
  ~TFrame_PopupShapeSelector() override;

  // The popup container that holds Panel_Main; null while not shown.
  ThxPopupContainer* GetPopup();
  void SetOnNewShape(ThxNotifyEvent Event);
  ThxPopupShapeSelectEvent OnShapeSelect;

  ThxShapeList* ShapeList() const { return FShapeList.get(); }
  TFrame_ShapeSelector* FrameShapeSelector() const { return FFrameShapeSelector; }
  ThxShapeSelector* ShapeSelectorSearch() const { return FShapeSelectorSearch; }
  ThxListBox* ListBoxCategories() const { return FListBoxCategories; }
  ThxEdit* EditSearch() const { return FEditSearch; }
  ThxSpeedButton* ButtonNewShape() const { return FButtonNewShape; }
  ThxPanel* PanelCancelSearch() const { return FPanelCancelSearch; }

  // The handlers of the controls.
  void SearchChange();
  void CancelSearch();
  void CategoryClick();
  void ShapeSelectorSelChange(ThxComponent* Sender);

 private:
  void Build(const std::string& ShapeListFile, const std::string& DBFileName);
  void SearchDataChange();

  ThxPanel* FPanelMain = nullptr;
  ThxShapeSelector* FShapeSelectorSearch = nullptr;
  ThxSpeedButton* FButtonNewShape = nullptr;
  ThxEdit* FEditSearch = nullptr;
  ThxPanel* FPanelCancelSearch = nullptr;
  ThxSpeedButton* FButtonCancelSearch = nullptr;
  TFrame_ShapeSelector* FFrameShapeSelector = nullptr;
  ThxListBox* FListBoxCategories = nullptr;
  ThxNotifyEvent FOnNewShape;
  std::unique_ptr<ThxShapeList> FShapeList;
  int FSavCatIndex = -1;
};

}  // namespace zv
