#include "HX.Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <map>

#include "HX.SysUtils.h"

namespace zv {
namespace {

ThxClipboardCreateMethod g_create = nullptr;

class ThxClipboardQt : public IhxClipboard {
 public:
  std::u16string GetAsString(ThxDataType DataType) override {
    const QString mime = MimeTypeOfDataType(DataType);
    if (mime.isEmpty() || EncodingOfDataType(DataType) == ThxTextEncoding::teUriList) return {};
    const QMimeData* data = Board() ? Board()->mimeData() : nullptr;
    if (!data) return {};
    if (data->hasFormat(mime)) return DecodeDataTypeText(DataType, data->data(mime));
    if (OffersPlainTextOnly(DataType, *data)) return data->text().toStdU16String();
    return {};
  }

  void SetAsString(ThxDataType DataType, const std::u16string& Value) override {
    if (!Board()) return;
    if (!FEmptied) {
      FEmptied = true;
      FFormats.clear();
    }
    const QString mime = MimeTypeOfDataType(DataType);
    const ThxTextEncoding encoding = EncodingOfDataType(DataType);
    if (!mime.isEmpty() && encoding != ThxTextEncoding::teNone && encoding != ThxTextEncoding::teUriList)
      FFormats[mime] = EncodeDataTypeText(DataType, Value);
    // Qt replaces the whole data: the session's types so far go again.
    auto* data = new QMimeData();
    for (const auto& [format, bytes] : FFormats) data->setData(format, bytes);
    Board()->setMimeData(data);
  }

  bool IsValidType(ThxDataType DataType) override {
    const QString mime = MimeTypeOfDataType(DataType);
    const QMimeData* data = Board() ? Board()->mimeData() : nullptr;
    return !mime.isEmpty() && data && (data->hasFormat(mime) || OffersPlainTextOnly(DataType, *data));
  }

  // Only a clipboard shared with other programs (X, Wayland) can be owned
  // elsewhere; the offscreen and minimal platforms keep one in memory and
  // answer no owner question.
  bool OwnsClipboard() override {
    if (!Board()) return false;
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) return true;
    return Board()->ownsClipboard();
  }

 private:
  // Other programs offer their text as plain text, not in the 8-bit type
  // this program writes: that type reads the plain text, as Windows makes
  // it from the UTF-16 text.
  static bool OffersPlainTextOnly(ThxDataType DataType, const QMimeData& Data) {
    return DataType == DataTypeText && Data.hasText();
  }
  static QClipboard* Board() { return QGuiApplication::instance() ? QGuiApplication::clipboard() : nullptr; }
  bool FEmptied = false;
  std::map<QString, QByteArray> FFormats;
};

}  // namespace

std::shared_ptr<IhxClipboard> ThxClipboard::Create() {
  if (!g_create)
    throw Exception(u"No default Clipboard object loaded. Register the clipboard of the platform at start-up.");
  return g_create();
}

void ThxClipboard::RegisterDefaultCreateMethod(ThxClipboardCreateMethod CreateMethod) { g_create = CreateMethod; }

std::shared_ptr<IhxClipboard> CreateQtClipboard() { return std::make_shared<ThxClipboardQt>(); }

}  // namespace zv
