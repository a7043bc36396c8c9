// Data for drag and drop, per data type, over Qt's MIME data: an object
// made for a new drag owns its data and starts the drag; an object made
// for a drop reads the data of the drop (valid for as long as the drop
// event). The source id tells a target whether a drag came from itself.
#pragma once

#include <QPointF>

#include <memory>
#include <string>
#include <vector>

#include "HX.DragDrop.DataTypes.h"
#include "HX.Streams.h"

class QImage;
class QMimeData;
class QObject;

namespace zv {

class IhxDataObject {
 public:
  virtual ~IhxDataObject() = default;
  virtual std::u16string GetAsString(ThxDataType DataType) = 0;
  virtual void SetAsString(ThxDataType DataType, const std::u16string& Value) = 0;
  // A new stream of the bytes, or null when the type is not offered or empty.
  virtual std::unique_ptr<TMemoryStream> GetAsStream(ThxDataType DataType) = 0;
  virtual void SetAsStream(ThxDataType DataType, TMemoryStream& Value) = 0;
  // For DataTypeShellIDList the local paths of the URI list (only file: URIs
  // of this machine); for other types the lines of the text. Null when not offered.
  virtual std::unique_ptr<std::vector<std::u16string>> GetAsStringList(ThxDataType DataType) = 0;
  virtual void SetAsStringList(ThxDataType DataType, const std::vector<std::u16string>& Value) = 0;
  virtual const QMimeData* GetDataObject() const = 0;
  virtual bool IsValidType(ThxDataType DataType) = 0;
  bool IsValidType(const std::vector<ThxDataType>& DataTypes) {
    for (ThxDataType type : DataTypes)
      if (IsValidType(type)) return true;
    return false;
  }
  // True when the data carries this (non-zero) source id.
  virtual bool IsMyData(int64_t SourceID) = 0;
  // Runs the drag (only for an object made for a new drag) from the source
  // object, with the picture under the cursor at the hot spot. Answers the
  // drop effect, DropEffectNone when nothing was dropped.
  virtual int32_t BeginDragDrop(const QPointF& BitmapHotSpot, int32_t DragEffect, const QImage* Bitmap,
                                QObject* Source) = 0;
};

// Data is the MIME data of a drop, or null for a new drag.
using ThxDataObjectCreateMethod = std::shared_ptr<IhxDataObject> (*)(const QMimeData* Data);

class ThxDataObject {
 public:
  // Raises when no implementation is registered.
  static std::shared_ptr<IhxDataObject> Create(const QMimeData* Data);
  static void RegisterDefaultCreateMethod(ThxDataObjectCreateMethod CreateMethod);
};

// The data object over Qt's drag and drop, registered by the controls' start-up.
std::shared_ptr<IhxDataObject> CreateQtDataObject(const QMimeData* Data);

// The local path of a file: URI of this machine (no host, "localhost" or
// this machine's name); empty for any other URI.
std::u16string LocalPathOfUri(const std::string& Uri);

}  // namespace zv
