// The clipboard as one small interface. Each object is one session: its
// first SetAsString starts new clipboard data, later ones add types to it.
// Texts travel per data type (HX.DragDrop.DataTypes).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "HX.DragDrop.DataTypes.h"

namespace zv {

class IhxClipboard {
 public:
  virtual ~IhxClipboard() = default;
  // Empty when the clipboard does not offer the type or it carries no text.
  virtual std::u16string GetAsString(ThxDataType DataType) = 0;
  // A type that carries no text is not written (a first set still starts new data).
  virtual void SetAsString(ThxDataType DataType, const std::u16string& Value) = 0;
  virtual bool IsValidType(ThxDataType DataType) = 0;
  // This process holds the clipboard's data, so a read answers at once; a
  // read of another program's data waits on that program. A clipboard kept
  // in memory is always its own.
  virtual bool OwnsClipboard() { return true; }
  bool IsValidType(const std::vector<ThxDataType>& DataTypes) {
    for (ThxDataType type : DataTypes)
      if (IsValidType(type)) return true;
    return false;
  }
};

using ThxClipboardCreateMethod = std::shared_ptr<IhxClipboard> (*)();

class ThxClipboard {
 public:
  // Raises when no implementation is registered.
  static std::shared_ptr<IhxClipboard> Create();
  static void RegisterDefaultCreateMethod(ThxClipboardCreateMethod CreateMethod);
};

// The clipboard over Qt's, registered by the controls' start-up.
std::shared_ptr<IhxClipboard> CreateQtClipboard();

}  // namespace zv
