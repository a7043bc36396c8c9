// The editor's clipboard access. The text engine does not reach a
// platform clipboard itself: the windowing layer registers a create method
// that opens a clipboard session; without one (or when the clipboard
// cannot be opened) reads are empty and writes do nothing.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace zv {

// The clipboard formats the editor reads and writes: 8-bit text in the
// system code page, UTF-16 text, and RTF (stored as 8-bit text).
enum class TaeClipboardDataType : uint8_t { cdtText, cdtUnicodeText, cdtRTF };

// One open clipboard session; it closes when released.
class IaeClipboard {
 public:
  virtual ~IaeClipboard() = default;
  virtual bool IsValidType(TaeClipboardDataType DataType) = 0;
  // Empty when the format is absent.
  virtual std::u16string GetAsString(TaeClipboardDataType DataType) = 0;
  // The first write of a session empties the clipboard.
  virtual void SetAsString(TaeClipboardDataType DataType, const std::u16string& Value) = 0;
};
using IaeClipboardPtr = std::shared_ptr<IaeClipboard>;
// Opens a session, or gives none when the clipboard cannot be opened.
using TaeClipboardCreateMethod = std::function<IaeClipboardPtr()>;

class TaeAdvEditClipboard {
 public:
  TaeAdvEditClipboard() = delete;
  // Replaces the process-wide create method; an empty one removes it.
  static void RegisterCreateMethod(TaeClipboardCreateMethod CreateMethod);
  // Unless ForcePlainText, RTF when present (trimmed of spaces and control
  // characters at both ends, IsRTF true); else the UTF-16 text, else the
  // 8-bit text.
  static std::u16string GetClipboardText(bool ForcePlainText, bool& IsRTF);
  // Writes PlainText, then RTFText and Unicode when they are not empty.
  static void SetClipboardText(const std::u16string& PlainText, const std::u16string& RTFText,
                               const std::u16string& Unicode);
  static bool ValidTextEditorClipboardData();
};

}  // namespace zv
