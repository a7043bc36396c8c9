/*
 * Imports foreign document formats into a rich edit through converter libraries listed in the
 * machine's key store. The constructor reads the list, OpenDialogFilter turns it into file dialog
 * entries, and ConverterForChoice maps the chosen entry back to a converter, so those two must
 * agree on the order. ImportFile loads the file directly when there is no converter. Otherwise
 * Convert loads the library, which delivers RTF block by block through ConverterOutput. That
 * callback finds its target through the global gConversion, so only one conversion can run at a
 * time.
 */
#include "HX.RichEditConverters.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "HX.CodePages.h"
#include "HX.FileDialogs.h"
#include "HX.Files.h"
#include "HX.MessageDlg.h"
#include "HX.SysUtils.h"
#include "HXctrl.RichEdit.VCL.h"
#include "Platform.KeyStore.h"
#include "ZV.TextConverterAPI.h"

namespace zv {

namespace {

// Lowers ASCII letters only; other characters are compared as they stand.
std::u16string Lower(std::u16string S) {
  for (char16_t& c : S)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return S;
}

bool EndsWithExt(const std::string& FileName, const char* Ext) {
  std::u16string name = Lower(Utf8ToUtf16(FileName));
  std::u16string ext = Utf8ToUtf16(Ext);
  return name.size() >= ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0;
}

// The extension with its dot ("" when the name has none).
std::u16string ExtensionOf(const std::string& FileName) {
  std::string base = std::filesystem::path(FileName).filename().string();
  size_t dot = base.rfind('.');
  // A dot in first place does not start an extension, so ".profile" has none, while "a.tar.gz"
  // gives ".gz".
  return dot == std::string::npos || dot == 0 ? std::u16string() : Lower(Utf8ToUtf16(base.substr(dot)));
}

// Whole ";"-separated patterns only: "*.doc" matches ".doc", never ".do".
bool PatternsHoldExtension(const std::u16string& Patterns, const std::u16string& Ext) {
  if (Ext.empty()) return false;
  const std::u16string want = u"*" + Ext;
  std::u16string lower = Lower(Patterns);
  size_t start = 0;
  while (start <= lower.size()) {
    size_t semi = lower.find(u';', start);
    std::u16string part = lower.substr(start, semi == std::u16string::npos ? std::u16string::npos : semi - start);
    if (part == want) return true;
    if (semi == std::u16string::npos) break;
    start = semi + 1;
  }
  return false;
}

// A zeroed heap block holding Text in code page 1252 (NUL-terminated).
struct THandle {
  explicit THandle(size_t Size) : Data(static_cast<char*>(std::calloc(Size, 1))), Size(Size) {
    if (!Data) throw Exception("Out of memory");
  }
  // The extra byte stays zero from calloc and ends the text, so an empty string still yields a
  // valid one-byte block.
  explicit THandle(const std::string& Text1252) : THandle(Text1252.size() + 1) {
    std::memcpy(Data, Text1252.data(), Text1252.size());
  }
  ~THandle() { std::free(Data); }
  THandle(const THandle&) = delete;
  THandle& operator=(const THandle&) = delete;
  char* Data;
  size_t Size;
};

// Owns the loaded library. Function pointers taken with Get are valid only while this object
// lives, and Handle must be checked before calling Get.
struct TLibrary {
  explicit TLibrary(const std::string& Path) : Handle(LoadLibraryQuiet(Path)) {}
  ~TLibrary() {
    if (Handle) dlclose(Handle);
  }
  TLibrary(const TLibrary&) = delete;
  TLibrary& operator=(const TLibrary&) = delete;
  template <typename F>
  F Get(const char* Name) const {
    return reinterpret_cast<F>(dlsym(Handle, Name));
  }
  void* Handle;
};

// The conversion running now: the callback has no context of its own.
struct TConversion {
  std::string* Stream;
  // The number of bytes really received. Stream is usually longer, because it is allocated ahead.
  size_t Written;
  const THandle* Buffer;
  bool Failed;
};
TConversion* gConversion = nullptr;

// Called by the converter after it has put Count bytes into the shared buffer. A negative result
// asks it to stop.
int32_t ConverterOutput(int32_t Count, int32_t /*Percent*/) {
  TConversion* c = gConversion;
  if (!c) return -1;
  // A count outside the buffer would read foreign memory. Failed records it, so Convert fails even
  // if the converter goes on to report success.
  if (Count < 0 || static_cast<size_t>(Count) > c->Buffer->Size) {
    c->Failed = true;
    return -1;
  }
  if (Count == 0) return 0;
  std::string& s = *c->Stream;
  // Written does not exceed the size, so the enlarged string has room for the block. With size
  // 524288, Written 524000 and Count 4096, it grows to 529408, leaving slack for the next calls.
  if (c->Written + static_cast<size_t>(Count) > s.size()) s.resize(s.size() + static_cast<size_t>(Count) + 1024);
  std::memcpy(s.data() + c->Written, c->Buffer->Data, static_cast<size_t>(Count));
  c->Written += static_cast<size_t>(Count);
  return 0;
}

std::string ProgramPathUpper() {
  std::error_code ec;
  // With the error code overload a failed read gives an empty path instead of an exception.
  std::string path = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  for (char& ch : path) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return Utf16ToAnsi(Utf8ToUtf16(path));
}

}  // namespace

ThxRichEditConverters::ThxRichEditConverters() {
  platform::ThxKeyStore store(platform::ThxKeyHive::LocalMachine);
  if (!store.KeyExists(kImportKey)) return;
  for (const std::string& name : store.SubKeyNames(kImportKey)) {
    const std::string key = std::string(kImportKey) + "\\" + name;
    auto extensions = store.ReadValue(key, "Extensions");
    auto description = store.ReadValue(key, "Name");
    auto path = store.ReadValue(key, "Path");
    auto isText = [](const std::optional<platform::ThxKeyValue>& v) {
      return v && (v->Type == platform::ThxKeyValueType::String || v->Type == platform::ThxKeyValueType::ExpandString);
    };
    // An entry counts only if all three values are present and are text; otherwise it is skipped
    // silently.
    if (!isText(extensions) || !isText(description) || !isText(path)) continue;
    // Only absolute paths are accepted, so the loader's search path is not consulted. The names of
    // other entries are kept in FRefusedPaths.
    if (path->Text.empty() || path->Text.front() != '/') {
      FRefusedPaths.push_back(name);
      continue;
    }
    auto item = std::make_unique<ThxRichEditConverterItem>();
    std::u16string ext = Utf8ToUtf16(extensions->Text);
    std::u16string patterns = u"*.";
    // Each space starts a new pattern: "doc dot" becomes "*.doc;*.dot".
    for (char16_t c : ext) patterns += c == u' ' ? std::u16string(u";*.") : std::u16string(1, c);
    item->Extensions = patterns;
    item->Description = Utf8ToUtf16(description->Text);
    item->Path = path->Text;
    FItems.push_back(std::move(item));
  }
}

std::u16string ThxRichEditConverters::OpenDialogFilter() const {
  std::u16string filter = u"Text Files|*.rtf;*.txt|Rich Text File|*.rtf|Text File|*.txt";
  for (const auto& item : FItems) {
    const std::u16string ext = Lower(item->Extensions);
    // ConverterForChoice repeats this test. If the two differ, filter positions shift and the
    // wrong converter is picked.
    if (ext == u"*.rtf" || ext == u"*.txt") continue;
    filter += u"|" + item->Description + u"|" + item->Extensions;
  }
  return filter + u"|All Files|*.*";
}

void ThxRichEditConverters::ConverterForChoice(const std::string& FileName, int FilterIndex,
                                               ThxRichEditConverterItem*& Converter, bool& UnknownFileType) const {
  Converter = nullptr;
  UnknownFileType = false;
  // The converters that have an entry of their own, in filter order.
  std::vector<ThxRichEditConverterItem*> listed;
  for (const auto& item : FItems) {
    const std::u16string ext = Lower(item->Extensions);
    if (ext != u"*.rtf" && ext != u"*.txt") listed.push_back(item.get());
  }
  // The built-in text and RTF entries need no converter, so both results keep their defaults.
  if (FilterIndex >= 1 && FilterIndex <= 3) return;
  // Filter positions count from 1 and three come before the converters. With two listed
  // converters, 4 and 5 select them, and 6 is "All Files", whose index 2 lies past the list and
  // falls through.
  const int converterIndex = FilterIndex - 4;
  if (converterIndex >= 0 && converterIndex < static_cast<int>(listed.size())) {
    Converter = listed[static_cast<size_t>(converterIndex)];
    return;
  }
  // "All Files".
  if (EndsWithExt(FileName, ".txt") || EndsWithExt(FileName, ".rtf")) return;
  const std::u16string ext = ExtensionOf(FileName);
  // The first match in store order wins. The pointer returned belongs to FItems and must not
  // outlive this object.
  for (const auto& item : FItems)
    if (PatternsHoldExtension(item->Extensions, ext)) {
      Converter = item.get();
      return;
    }
  UnknownFileType = true;
}

bool ThxRichEditConverters::OpenDialogExecute(std::string& FileName, ThxRichEditConverterItem*& Converter,
                                              bool& UnknownFileType, std::string& DefaultPath) {
  ThxFileDialogRequest request;
  request.InitialDir = DefaultPath;
  request.Filter = OpenDialogFilter();
  ThxFileDialogAnswer answer;
  // Cancelling returns before any of the caller's variables is changed.
  if (!FileDialogs().Open(request, answer)) return false;
  FileName = answer.FileName;
  DefaultPath = std::filesystem::path(FileName).parent_path().string();
  ConverterForChoice(FileName, answer.FilterIndex, Converter, UnknownFileType);
  return true;
}

bool ThxRichEditConverters::Convert(const std::string& FileName, const ThxRichEditConverterItem& Converter,
                                    std::string& Rtf) {
  TLibrary library(Converter.Path);
  if (!library.Handle) return false;
  auto init = library.Get<ZV_INIT_CONVERTER>("InitConverter32");
  auto correct = library.Get<ZV_IS_FORMAT_CORRECT>("IsFormatCorrect32");
  auto toRtf = library.Get<ZV_FOREIGN_TO_RTF>("ForeignToRtf32");
  if (!init || !correct || !toRtf) return false;
  const std::string module = ProgramPathUpper();
  // The converter must accept initialisation, and then the file itself, before the conversion
  // starts; each reports success as 1.
  if (init(nullptr, module.c_str()) != 1) return false;
  THandle file(Utf16ToAnsi(Utf8ToUtf16(FileName)));
  THandle empty(std::string{});
  if (correct(file.Data, empty.Data) != 1) return false;
  THandle buffer(ZV_CONVERTER_BUFFER_SIZE);
  std::string stream(0x80000, '\0');
  TConversion conversion{&stream, 0, &buffer, false};
  // A conversion started from within another one is refused, because it would redirect the outer
  // one's output.
  if (gConversion) return false;
  gConversion = &conversion;
  int32_t result;
  try {
    result = toRtf(file.Data, nullptr, buffer.Data, empty.Data, empty.Data, &ConverterOutput);
  } catch (...) {
    // conversion lives on the stack, so the global must be cleared on this path too, or it would
    // dangle.
    gConversion = nullptr;
    throw;
  }
  gConversion = nullptr;
  if (result != 0 || conversion.Failed) return false;
  // Cuts off the unused zero bytes allocated ahead. Rtf is assigned only on success.
  stream.resize(conversion.Written);
  Rtf = std::move(stream);
  return true;
}

bool ThxRichEditConverters::ImportFile(const std::string& FileName, ThxRichEditConverterItem* Converter,
                                       ThxRichEdit& RichEdit) {
  // Stays 0 for a direct load and for a failed conversion.
  FLastRtfBytes = 0;
  if (!Converter) {
    RichEdit.LoadFromFile(FileName);
    return true;
  }
  std::string rtf;
  if (!Convert(FileName, *Converter, rtf)) return false;
  FLastRtfBytes = rtf.size();
  // The converter's bytes are in the ANSI code page, and the rich edit is given them as UTF-8.
  std::istringstream stream(Utf16ToUtf8(AnsiToUtf16(rtf)));
  RichEdit.LoadFromStream(stream, EndsWithExt(FileName, ".txt"));
  return true;
}

bool ThxRichEditConverters::OpenDialogAndImport(ThxRichEdit& RichEdit, std::string& DefaultPath) {
  // Built anew on each call, so changes in the key store are picked up. It owns the item converter
  // points to and must live until the import is done.
  ThxRichEditConverters converters;
  std::string file;
  ThxRichEditConverterItem* converter = nullptr;
  bool unknown = false;
  if (!converters.OpenDialogExecute(file, converter, unknown, DefaultPath)) return false;
  // An unknown file type skips the import and ends in the same message as a failed one, while a
  // cancelled dialog returns without a message.
  if (!unknown && converters.ImportFile(file, converter, RichEdit)) return true;
  ThxMessageDlg::hxMessageDlg(kImportFailed, mtWarning, TMsgDlgButtons{mbOK}, 0, mrOk);
  return false;
}

}  // namespace zv
