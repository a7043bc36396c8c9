// Imports a document file into a rich-edit control: RTF and plain text are
// read by the control itself, every other format goes through the import
// converters registered under the local-machine key
// "Software\Microsoft\Shared Tools\Text Converters\Import" of the key
// store, which turn the file into RTF (ZV.TextConverterAPI.h).
//
// A converter's Path must be an absolute path; a relative one is refused
// (the item is kept out of the list), so a converter is never looked up
// through the library search path. One conversion runs at a time, on the
// main thread: the converter's output callback has no context of its own.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace zv {

class ThxRichEdit;

class ThxRichEditConverterItem {
 public:
  std::u16string Extensions;  // "*.doc;*.dot"
  std::u16string Description;
  std::string Path;
};

class ThxRichEditConverters {
 public:
  static constexpr const char* kImportKey = "Software\\Microsoft\\Shared Tools\\Text Converters\\Import";
  static constexpr const char16_t* kImportFailed =
      u"Unable to import file. Try selecting another file type or just cutting and pasting the contents.";

  // Reads the converters in the key store's order; subkeys lacking a value
  // or with a relative Path are skipped.
  ThxRichEditConverters();
  const std::vector<std::unique_ptr<ThxRichEditConverterItem>>& Items() const { return FItems; }
  // Converters skipped for a relative Path, by subkey name.
  const std::vector<std::string>& RefusedPaths() const { return FRefusedPaths; }

  std::u16string OpenDialogFilter() const;
  // Asks for a file (through the registered file dialogs); false on cancel.
  bool OpenDialogExecute(std::string& FileName, ThxRichEditConverterItem*& Converter, bool& UnknownFileType,
                         std::string& DefaultPath);
  // The converter for a file and the chosen filter entry (1-based), as the
  // open dialog decides it.
  void ConverterForChoice(const std::string& FileName, int FilterIndex, ThxRichEditConverterItem*& Converter,
                          bool& UnknownFileType) const;
  bool ImportFile(const std::string& FileName, ThxRichEditConverterItem* Converter, ThxRichEdit& RichEdit);
  // The bytes of RTF the last conversion produced.
  size_t LastRtfBytes() const { return FLastRtfBytes; }

  static bool OpenDialogAndImport(ThxRichEdit& RichEdit, std::string& DefaultPath);

 private:
  bool Convert(const std::string& FileName, const ThxRichEditConverterItem& Converter, std::string& Rtf);
  std::vector<std::unique_ptr<ThxRichEditConverterItem>> FItems;
  std::vector<std::string> FRefusedPaths;
  size_t FLastRtfBytes = 0;
};

}  // namespace zv
