/*
 * Wraps the clipboard session opened by the controls' clipboard class in the editor's own
 * interface, translating the data type on each call. Registration hands the editor
 * CreateAdvEditClipboard, which builds a new wrapper on each call, and the wrapper shares
 * ownership of its session.
 */
#include "HX.AdvEditClipboard.VCL.h"

#include "HX.Clipboard.h"
#include "HX.DragDrop.DataTypes.h"

namespace zv {

namespace {

ThxDataType ClipboardType(TaeClipboardDataType DataType) {
  switch (DataType) {
    case TaeClipboardDataType::cdtText: return DataTypeText;
    case TaeClipboardDataType::cdtUnicodeText: return DataTypeUnicodeText;
    case TaeClipboardDataType::cdtRTF: return DataTypeRTF;
  }
  return DataTypeUnicodeText;
}

class TAdvEditClipboard final : public IaeClipboard {
 public:
  explicit TAdvEditClipboard(std::shared_ptr<IhxClipboard> Clipboard) : FClipboard(std::move(Clipboard)) {}
  bool IsValidType(TaeClipboardDataType DataType) override { return FClipboard->IsValidType(ClipboardType(DataType)); }
  std::u16string GetAsString(TaeClipboardDataType DataType) override {
    return FClipboard->GetAsString(ClipboardType(DataType));
  }
  void SetAsString(TaeClipboardDataType DataType, const std::u16string& Value) override {
    FClipboard->SetAsString(ClipboardType(DataType), Value);
  }

 private:
  std::shared_ptr<IhxClipboard> FClipboard;
};

}  // namespace

IaeClipboardPtr CreateAdvEditClipboard() {
  std::shared_ptr<IhxClipboard> clipboard;
  // Failure to open, by exception or by an empty pointer, comes back as nullptr, so callers have
  // one case to test and see no std::exception from Create.
  try {
    clipboard = ThxClipboard::Create();
  } catch (const std::exception&) {
    return nullptr;
  }
  return clipboard ? std::make_shared<TAdvEditClipboard>(std::move(clipboard)) : nullptr;
}

void RegisterAdvEditClipboard() { TaeAdvEditClipboard::RegisterCreateMethod(CreateAdvEditClipboard); }

}  // namespace zv
