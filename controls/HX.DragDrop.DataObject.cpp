/*
 * Reads and writes drag data by data type number, using the MIME name and text encoding that
 * belong to each number. Built on null, the object owns a fresh QMimeData that the setters fill
 * through Store and BeginDragDrop copies into a QDrag. Built on the data of a drop, it only points
 * at that data, and Store ignores writes. Reads pass through Find, which keeps the bytes in one
 * shared buffer. ThxDataObject::Create goes through a registered function, so registration has to
 * come first.
 */
#include "HX.DragDrop.DataObject.h"

#include <QDrag>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPixmap>
#include <QSysInfo>
#include <QUrl>

#include <cmath>

#include "HX.SysUtils.h"

namespace zv {
namespace {

ThxDataObjectCreateMethod g_create = nullptr;

Qt::DropActions ActionsOf(int32_t Effect) {
  Qt::DropActions actions;
  if (Effect & DropEffectCopy) actions |= Qt::CopyAction;
  if (Effect & DropEffectMove) actions |= Qt::MoveAction;
  return actions;
}

// Qt reports a single action; one that is neither copy nor move, such as a link, counts as no
// drop.
int32_t EffectOf(Qt::DropAction Action) {
  switch (Action) {
    case Qt::CopyAction: return DropEffectCopy;
    case Qt::MoveAction: return DropEffectMove;
    default: return DropEffectNone;
  }
}

// FOwned doubles as the mode: it is set only for a new drag, and both Store and BeginDragDrop test
// it. FData is valid in both modes, so reading needs no such test.
class ThxDataObjectQt : public IhxDataObject {
 public:
  explicit ThxDataObjectQt(const QMimeData* Data) : FData(Data) {
    if (!FData) {
      FOwned = std::make_unique<QMimeData>();
      FData = FOwned.get();
    }
  }

  std::u16string GetAsString(ThxDataType DataType) override {
    // A URI list is not handed out as one string; GetAsStringList reads it.
    if (EncodingOfDataType(DataType) == ThxTextEncoding::teUriList) return {};
    const QByteArray* bytes = Find(DataType);
    return bytes ? DecodeDataTypeText(DataType, *bytes) : std::u16string();
  }

  void SetAsString(ThxDataType DataType, const std::u16string& Value) override {
    const ThxTextEncoding encoding = EncodingOfDataType(DataType);
    if (encoding == ThxTextEncoding::teNone || encoding == ThxTextEncoding::teUriList) return;
    Store(DataType, EncodeDataTypeText(DataType, Value));
  }

  std::unique_ptr<TMemoryStream> GetAsStream(ThxDataType DataType) override {
    const QByteArray* bytes = Find(DataType);
    if (!bytes || bytes->isEmpty()) return nullptr;
    auto stream = std::make_unique<TMemoryStream>();
    stream->WriteBuffer(bytes->constData(), bytes->size());
    // Writing leaves the position at the end, so it is set back for the reader to start at the
    // first byte.
    stream->Seek(0, TSeekOrigin::soBeginning);
    return stream;
  }

  void SetAsStream(ThxDataType DataType, TMemoryStream& Value) override {
    Store(DataType, QByteArray(reinterpret_cast<const char*>(Value.Memory()), static_cast<qsizetype>(Value.Size())));
  }

  std::unique_ptr<std::vector<std::u16string>> GetAsStringList(ThxDataType DataType) override {
    const QByteArray* bytes = Find(DataType);
    if (!bytes) return nullptr;
    auto list = std::make_unique<std::vector<std::u16string>>();
    const bool uris = EncodingOfDataType(DataType) == ThxTextEncoding::teUriList;
    // Up to the first zero byte: the received block is not trusted to end.
    QByteArray text = bytes->left(bytes->indexOf('\0') < 0 ? bytes->size() : bytes->indexOf('\0'));
    // Splitting at LF and dropping a trailing CR accepts both line endings. "a\r\nb\r\n" gives
    // "a", "b" and an empty piece, which is removed after the loop. Only one such piece is
    // removed, so a blank last line survives.
    for (QByteArray line : text.split('\n')) {
      if (line.endsWith('\r')) line.chop(1);
      if (uris) {
        // Lines starting with # are comments in the URI list format.
        if (line.isEmpty() || line.startsWith('#')) continue;
        std::u16string path = LocalPathOfUri(line.toStdString());
        // A URI that yields no local path is left out, so the result can be an empty list, which
        // differs from the null for a type that is not offered.
        if (!path.empty()) list->push_back(std::move(path));
      } else {
        list->push_back(QString::fromUtf8(line).toStdU16String());
      }
    }
    if (!uris && !list->empty() && list->back().empty()) list->pop_back();  // the last line's end
    return list;
  }

  void SetAsStringList(ThxDataType DataType, const std::vector<std::u16string>& Value) override {
    const bool uris = EncodingOfDataType(DataType) == ThxTextEncoding::teUriList;
    QByteArray bytes;
    for (const std::u16string& line : Value) {
      const QString text = QString::fromStdU16String(line);
      bytes += uris ? QUrl::fromLocalFile(text).toEncoded() : text.toUtf8();
      // The last line gets its end too, which GetAsStringList takes off again.
      bytes += "\r\n";
    }
    Store(DataType, bytes);
  }

  const QMimeData* GetDataObject() const override { return FData; }

  bool IsValidType(ThxDataType DataType) override { return Find(DataType) != nullptr; }

  bool IsMyData(int64_t SourceID) override {
    // The id is parsed once and kept until Store writes a new one. Zero stands for a missing or
    // unreadable id, so asking for zero answers false.
    if (!FMyDataLoaded) {
      FMyDataLoaded = true;
      const std::u16string text = GetAsString(DataTypeSourceID);
      // The text editors write their 64-bit ids unsigned: one above the
      // signed range is the same id seen as a signed number.
      const QString digits = QString::fromStdU16String(text);
      bool ok = false;
      qlonglong value = digits.toLongLong(&ok);
      // For example, 18446744073709551615 does not fit the signed parse, is read as unsigned and
      // becomes -1.
      if (!ok) value = qlonglong(digits.toULongLong(&ok));
      FMyData = ok ? value : 0;
    }
    return FMyData != 0 && FMyData == SourceID;
  }

  int32_t BeginDragDrop(const QPointF& BitmapHotSpot, int32_t DragEffect, const QImage* Bitmap,
                        QObject* Source) override {
    if (!FOwned || !Source) return DropEffectNone;
    // QDrag takes the data; this object keeps reading its copy.
    auto* data = new QMimeData();
    for (const QString& format : FOwned->formats()) data->setData(format, FOwned->data(format));
    auto* drag = new QDrag(Source);
    drag->setMimeData(data);
    if (Bitmap && !Bitmap->isNull()) {
      drag->setPixmap(QPixmap::fromImage(*Bitmap));
      drag->setHotSpot(QPoint(static_cast<int>(std::lround(BitmapHotSpot.x())),
                              static_cast<int>(std::lround(BitmapHotSpot.y()))));
    }
    // exec returns only when the drag has ended, with the action that was carried out.
    const Qt::DropAction action = drag->exec(ActionsOf(DragEffect));
    drag->deleteLater();
    return EffectOf(action);
  }

 private:
  // The result points into FCache, which the next successful call overwrites, IsValidType
  // included. Use the bytes before looking up another type.
  const QByteArray* Find(ThxDataType DataType) {
    const QString mime = MimeTypeOfDataType(DataType);
    if (mime.isEmpty() || !FData->hasFormat(mime)) return nullptr;
    FCache = FData->data(mime);
    return &FCache;
  }
  void Store(ThxDataType DataType, const QByteArray& Bytes) {
    const QString mime = MimeTypeOfDataType(DataType);
    if (!FOwned || mime.isEmpty()) return;  // the data of a drop is not written
    FOwned->setData(mime, Bytes);
    // A new source id makes the parsed one stale, so IsMyData has to read it again.
    if (DataType == DataTypeSourceID) FMyDataLoaded = false;
  }

  std::unique_ptr<QMimeData> FOwned;
  const QMimeData* FData;
  QByteArray FCache;
  bool FMyDataLoaded = false;
  int64_t FMyData = 0;
};

}  // namespace

std::shared_ptr<IhxDataObject> ThxDataObject::Create(const QMimeData* Data) {
  if (!g_create)
    throw Exception(u"No default DataObject loaded. Register the data object of the platform at start-up.");
  return g_create(Data);
}

// The last registration wins, and passing null makes Create raise again.
void ThxDataObject::RegisterDefaultCreateMethod(ThxDataObjectCreateMethod CreateMethod) { g_create = CreateMethod; }

std::shared_ptr<IhxDataObject> CreateQtDataObject(const QMimeData* Data) {
  return std::make_shared<ThxDataObjectQt>(Data);
}

std::u16string LocalPathOfUri(const std::string& Uri) {
  const QUrl url(QString::fromStdString(Uri), QUrl::StrictMode);
  if (!url.isValid() || url.scheme() != QLatin1String("file")) return {};
  const QString host = url.host();
  if (!host.isEmpty() && host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0 &&
      host.compare(QSysInfo::machineHostName(), Qt::CaseInsensitive) != 0)
    return {};
  QUrl local = url;
  local.setHost(QString());
  return local.toLocalFile().toStdU16String();
}

}  // namespace zv
