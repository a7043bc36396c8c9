// The parameter grid of an effect (the slide transition's parameters in the
// inspector): one row per parameter description of a property set, a name
// on the left and an editor chosen by the parameter's type on the right,
// every edit reported as (field name, field type, value).
//
// The descriptions are the nested sets "Param00", "Param01", ... of the
// parameter set, read up to the first missing number. UpdateValues shows a
// value set (keys are field names) and resets the rows it lacks to their
// defaults. A stored value that does not convert for its row (text for an
// integer) leaves that row at its default instead of failing the whole
// update. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HX.DXDFXFile.h"  // ThxDXTransitionFieldType
#include "HX.Field.h"      // ThxVariant
#include "HXframe.Base.VCL.h"

namespace zv {

class ThxPanel;
class ThxPropertySet;
class ThxScrollBox;
class ThxSplitterItem;
class ThxSplitterPanel;
class TFrame_PropertyEditor;

// One parameter row; freeing it frees its two panels and their controls.
class ThxPropertyItem {
 public:
  ThxPropertyItem(TFrame_PropertyEditor* AOwner, const ThxPropertySet& Description);
  ~ThxPropertyItem();
  ThxPropertyItem(const ThxPropertyItem&) = delete;
  ThxPropertyItem& operator=(const ThxPropertyItem&) = delete;

  // The row's editor: the only control of the value panel.
  ThxControl* Editor() const;
  // Shows a value in the editor without reporting a change.
  void SetValue(const ThxVariant& Value);

  TFrame_PropertyEditor* Owner;
  ThxPanel* Property;
  ThxPanel* Value;
  std::u16string FieldName;
  ThxDXTransitionFieldType FieldType = dxftInt;
  std::u16string DefaultValue;
};

using ThxPropertyEditorChangeEvent = std::function<void(TFrame_PropertyEditor* Sender, const std::u16string& FieldName,
                                                        ThxDXTransitionFieldType FieldType, const ThxVariant& Value)>;

class TFrame_PropertyEditor : public TFrame_Base {
 public:
  explicit TFrame_PropertyEditor(ThxComponent* AOwner);
  ~TFrame_PropertyEditor() override;

  void ClearProperties();
  void AddPropertySet(const ThxPropertySet& PropertySet);
  void UpdateValues(const ThxPropertySet& ValueSet);
  void ChangeScale(int M, int D) override;

  const std::vector<std::unique_ptr<ThxPropertyItem>>& Properties() const { return FProperties; }
  ThxPropertyEditorChangeEvent OnChange;

  ThxPanel* Panel_Main;
  ThxPanel* Panel_ScrollBox;
  ThxScrollBox* ScrollBox_Properties;
  ThxSplitterPanel* SplitterPanel_Properties;
  ThxSplitterItem* SplitterItem_Properties;
  ThxSplitterItem* SplitterItem_Values;

 private:
  friend class ThxPropertyItem;
  // The editor's row is told to the change event with its value.
  void ReportChange(ThxControl* Editor, const ThxVariant& Value);
  // The splitter panel as high as its rows, at least the scroll box.
  void FitRows();

  std::vector<std::unique_ptr<ThxPropertyItem>> FProperties;
};

}  // namespace zv
