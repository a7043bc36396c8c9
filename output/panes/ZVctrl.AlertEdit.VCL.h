// The rich-text control of the alert dialogs. It is the program's rich-edit
// control with three additions:
// - default text and paragraph attributes (normally those of the live
//   message theme's "MESSAGE_ALERT" element), applied to every text loaded,
//   so an alert looks while edited as it will on the output;
// - a display style that decides which character attributes are rendered
//   as stored and which follow the control's font; the stored text always
//   keeps its attributes (only the render hook of the runs changes them);
// - a selector mode in which the control is a list of token tags, one tag
//   per paragraph, kept sorted by caption (case-insensitive, by the user
//   locale's collation), with a selected index and the selected tag's UID.
// The last paragraph of a selector list is always the empty paragraph the
// next tag goes in front of; indexes never point at it.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "HX.AdvEditAttributes.h"
#include "HXctrl.RichEdit.VCL.h"

namespace zv {

class ThxSlideElement;

enum class ThxAlertEditDisplayStyle : uint8_t { aedsPlain, aedsRich, aedsRichMinimal, aedsPreview, aedsKitchenSink };

class ThxAlertEdit : public ThxRichEdit {
 public:
  explicit ThxAlertEdit(ThxComponent* AOwner);
  ~ThxAlertEdit() override;

  void Clear() override;
  void SetText(const std::u16string& Value) override;
  void SetRTF(const std::u16string& Value) override;
  void AssignTextData(const TaeTextData& SourceTextData) override;

  // The defaults become Element's text-style defaults for TextStyle and its
  // background colour (when its background painter holds a colour); a null
  // element or an unknown style leaves the defaults as they are.
  void SetDefaultsFromElement(ThxSlideElement* Element, int TextStyle);
  void SetDefaults(const TaeTextAttributes& TextAttrib, const TaeParagraphAttributes& ParaAttrib);
  const TaeTextAttributes& DefTextAttrib() const { return *FDefTextAttrib; }
  TColor ElementBackgroundColor() const { return FElementBackgroundColor; }
  void SetElementBackgroundColor(TColor Value) { FElementBackgroundColor = Value; }

  ThxAlertEditDisplayStyle AlertEditDisplayStyle() const { return FhxAlertEditDisplayStyle; }
  void SetAlertEditDisplayStyle(ThxAlertEditDisplayStyle Value);

  // Outside selector mode a tag at the caret; in selector mode a new
  // paragraph holding the tag, at its sorted place.
  void InsertTag(const std::u16string& TagCaption, const std::u16string& TagGUID);
  // Selector mode only (as the three below).
  void UpdateTag(const std::u16string& TagCaption, const std::u16string& TagGUID);
  void SelectTag(const std::u16string& TagGUID);
  void DeleteTag(const std::u16string& TagGUID);

  int32_t SelectedIndex() const;
  void SetSelectedIndex(int32_t Value);
  const std::u16string& SelectedUID() const { return FSelectedUID; }
  void SetSelectedUID(const std::u16string& Value);
  // The caption of the selected tag, empty without selection.
  std::u16string SelectedName() const;
  // The tags of a selector list in order: caption and UID of each paragraph's first run.
  int32_t TagCount() const;
  std::u16string TagCaption(int32_t Index) const;
  std::u16string TagUID(int32_t Index) const;

  // The run attributes as the control renders them (the render hook).
  void RenderRunAttributes(TaeTextAttributes& Attributes) { GetRenderRunAttributes(Attributes); }

 protected:
  TColor GetBackgroundColor() override;
  void GetRenderRunAttributes(TaeTextAttributes& Attributes) override;
  void WndProc(TMessage& Message) override;
  void CreateWnd() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

 private:
  void ApplyDefaults();
  void SelectFromPoint(int X, int Y);
  // The GUID of the paragraph's first run when that run is a tag, else empty.
  std::u16string FirstTagGUID(int32_t Paragraph) const;
  bool LastIsEmpty() const;

  bool FTagSource = false;
  std::unique_ptr<TaeTextAttributes> FDefTextAttrib;
  std::unique_ptr<TaeParagraphAttributes> FDefParaAttrib;
  TColor FElementBackgroundColor = TColor(0x1FFFFFFF);
  ThxAlertEditDisplayStyle FhxAlertEditDisplayStyle = ThxAlertEditDisplayStyle::aedsRich;
  int32_t FSelectedIndex = -1;
  std::u16string FSelectedUID;
  bool FLoading = true;
};

}  // namespace zv
