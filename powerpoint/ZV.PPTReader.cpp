#include "ZV.PPTReader.h"

#include <gsf/gsf.h>

#include <cstring>
#include <mutex>
#include <set>

#include "HX.CodePages.h"
#include "HX.Files.h"
#include "HX.Strings.h"

namespace zv {
namespace {

constexpr uint16_t kDocumentContainer = 1000;
constexpr uint16_t kDocumentAtom = 1001;
constexpr uint16_t kEndDocumentAtom = 1002;
constexpr uint16_t kSlideContainer = 1006;
constexpr uint16_t kSlidePersistAtom = 1011;
constexpr uint16_t kSSSlideInfoAtom = 1017;
constexpr uint16_t kSSDocInfoAtom = 1025;
constexpr uint16_t kTextCharsAtom = 4000;
constexpr uint16_t kTextBytesAtom = 4008;
constexpr uint16_t kSlideListContainer = 4080;
constexpr uint16_t kUserEditAtom = 4085;
constexpr uint16_t kPersistDirectoryAtom = 6002;

const char kDocStreamName[] = "PowerPoint Document";
const char kCurrentUserName[] = "Current User";

void InitGsf() {
  static std::once_flag once;
  std::call_once(once, [] { gsf_init(); });
}

using Bytes = std::vector<uint8_t>;

uint16_t Get16(const Bytes& b, size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }
uint32_t Get32(const Bytes& b, size_t at) {
  return static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8) |
         (static_cast<uint32_t>(b[at + 2]) << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
void Put16(Bytes& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void Put32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
void Append16(Bytes& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void Append32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

struct RecordHeader {
  uint16_t VerInstance = 0;
  uint16_t Type = 0;
  uint32_t Length = 0;
  uint8_t FirstByte() const { return static_cast<uint8_t>(VerInstance & 0xFF); }
  bool IsContainer() const { return (VerInstance & 0x0F) == 0x0F; }
};

// False when the header does not lie whole inside the stream.
bool ReadHeader(const Bytes& b, uint64_t at, RecordHeader& h) {
  if (at + 8 > b.size()) return false;
  h.VerInstance = Get16(b, at);
  h.Type = Get16(b, at + 2);
  h.Length = Get32(b, at + 4);
  return true;
}

bool Fits(const Bytes& b, uint64_t at, uint64_t length) { return at <= b.size() && length <= b.size() - at; }

void AppendHeader(Bytes& b, uint16_t verInstance, uint16_t type, uint32_t length) {
  Append16(b, verInstance);
  Append16(b, type);
  Append32(b, length);
}

Bytes ReadWhole(GsfInput* input) {
  Bytes data;
  const gsf_off_t size = gsf_input_size(input);
  if (size <= 0) return data;
  data.resize(static_cast<size_t>(size));
  gsf_input_seek(input, 0, G_SEEK_SET);
  if (!gsf_input_read(input, data.size(), data.data())) data.clear();
  return data;
}

GsfInput* OpenChild(GsfInfile* storage, const char* name) { return gsf_infile_child_by_name(storage, name); }

std::u16string ReadAuthor(GsfInfile* storage) {
  std::u16string author;
  GsfInput* summary = OpenChild(storage, "\005SummaryInformation");
  if (!summary) return author;
  GsfDocMetaData* meta = gsf_doc_meta_data_new();
  GError* error = gsf_doc_meta_data_read_from_msole(meta, summary);
  if (error) {
    g_error_free(error);
  } else if (GsfDocProp* prop = gsf_doc_meta_data_lookup(meta, GSF_META_NAME_CREATOR)) {
    const GValue* value = gsf_doc_prop_get_val(prop);
    if (value && G_VALUE_HOLDS_STRING(value) && g_value_get_string(value))
      author = Utf8ToUtf16(g_value_get_string(value));
  }
  g_object_unref(meta);
  g_object_unref(summary);
  return author;
}

// The "Current User" bytes hold a valid, unencrypted atom.
bool ParseCurrentUser(const Bytes& data, TppCurrentUserAtom& atom) {
  if (data.size() < 28) return false;
  atom.size = Get32(data, 8);
  atom.magic = Get32(data, 12);
  atom.offsetToCurrentEdit = Get32(data, 16);
  atom.lenUserName = Get16(data, 20);
  atom.docFileVersion = Get16(data, 22);
  atom.majorVersion = data[24];
  atom.minorVersion = data[25];
  return atom.size == 20 && atom.magic == kPPCurrentUserMagic && atom.lenUserName < 256;
}

bool WriteStream(GsfOutfile* parent, const char* name, const Bytes& data) {
  GsfOutput* out = gsf_outfile_new_child(parent, name, FALSE);
  if (!out) return false;
  bool ok = data.empty() || gsf_output_write(out, data.size(), data.data());
  ok = gsf_output_close(out) && ok;
  g_object_unref(out);
  return ok;
}

// Copies every element of a storage in enumeration order, storages
// recursively; at the top the two rewritten streams replace their sources.
bool CopyStorage(GsfInfile* source, GsfOutfile* target, const Bytes* document, const Bytes* currentUser) {
  const int count = gsf_infile_num_children(source);
  for (int i = 0; i < count; ++i) {
    const char* name = gsf_infile_name_by_index(source, i);
    GsfInput* child = gsf_infile_child_by_index(source, i);
    if (!name || !child) {
      if (child) g_object_unref(child);
      return false;
    }
    bool ok;
    if (GSF_IS_INFILE(child) && gsf_infile_num_children(GSF_INFILE(child)) >= 0) {
      GsfOutput* sub = gsf_outfile_new_child(target, name, TRUE);
      ok = sub != nullptr;
      if (ok) {
        if (GSF_IS_INFILE_MSOLE(child) && GSF_IS_OUTFILE_MSOLE(sub)) {
          guint8 clsid[16];
          if (gsf_infile_msole_get_class_id(GSF_INFILE_MSOLE(child), clsid))
            gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(sub), clsid);
        }
        ok = CopyStorage(GSF_INFILE(child), GSF_OUTFILE(sub), nullptr, nullptr);
        ok = gsf_output_close(sub) && ok;
        g_object_unref(sub);
      }
    } else if (document && std::strcmp(name, kDocStreamName) == 0) {
      ok = WriteStream(target, name, *document);
    } else if (currentUser && std::strcmp(name, kCurrentUserName) == 0) {
      ok = WriteStream(target, name, *currentUser);
    } else {
      ok = WriteStream(target, name, ReadWhole(child));
    }
    g_object_unref(child);
    if (!ok) return false;
  }
  return true;
}

}  // namespace

ThxPPTReader::~ThxPPTReader() { CloseFile(); }

bool ThxPPTReader::OpenFile(const std::string& FileName) {
  CloseFile();
  FSlidesLoaded = FPersistDirectoryLoaded = FSlideTextLoaded = false;
  FTitle = PPTitleFromFileName(FileName);
  FAuthor.clear();
  InitGsf();
  GError* error = nullptr;
  GsfInput* input = gsf_input_stdio_new(FileName.c_str(), &error);
  if (!input) {
    if (error) g_error_free(error);
    return false;
  }
  GsfInfile* storage = gsf_infile_msole_new(input, &error);
  g_object_unref(input);
  if (!storage) {
    if (error) g_error_free(error);
    return false;
  }
  FSrcStorage = storage;
  FFileName = FileName;
  FAuthor = ReadAuthor(storage);
  Bytes currentUser;
  if (GsfInput* stream = OpenChild(storage, kCurrentUserName)) {
    currentUser = ReadWhole(stream);
    g_object_unref(stream);
  }
  if (!ParseCurrentUser(currentUser, FCurrentUserAtom)) {
    CloseFile();
    return false;
  }
  return true;
}

void ThxPPTReader::CloseFile() {
  if (FSrcStorage) g_object_unref(static_cast<GsfInfile*>(FSrcStorage));
  FSrcStorage = nullptr;
  FFileName.clear();
  FSrcDocStream.clear();
  FSrcDocStreamRead = false;
  FCurrentUserAtom = {};
  FLastUserEditAtom = {};
  FPerDir.clear();
  FSlides.clear();
  FWidth = FHeight = 0;
  // A closed reader answers from nothing without trying to load again.
  FSlidesLoaded = FPersistDirectoryLoaded = FSlideTextLoaded = true;
}

const std::vector<uint8_t>& ThxPPTReader::SrcDocStream() {
  if (!FSrcDocStreamRead && FSrcStorage) {
    FSrcDocStreamRead = true;
    if (GsfInput* stream = OpenChild(static_cast<GsfInfile*>(FSrcStorage), kDocStreamName)) {
      FSrcDocStream = ReadWhole(stream);
      g_object_unref(stream);
    }
  }
  return FSrcDocStream;
}

void ThxPPTReader::ReadPersistDirectory() {
  if (FPersistDirectoryLoaded) return;
  FPersistDirectoryLoaded = true;
  FPerDir.clear();
  const Bytes& doc = SrcDocStream();
  std::set<uint32_t> visited;
  bool first = true;
  for (uint32_t offset = FCurrentUserAtom.offsetToCurrentEdit; offset != 0;) {
    // An edit chain that comes back on itself is a damaged file: none of
    // its directories is trusted.
    if (!visited.insert(offset).second) {
      FPerDir.clear();
      FLastUserEditAtom = {};
      return;
    }
    RecordHeader h;
    if (!ReadHeader(doc, offset, h) || h.Type != kUserEditAtom || h.Length != 28 || !Fits(doc, offset + 8, 28)) break;
    const size_t at = offset + 8;
    TppUserEditAtom edit;
    edit.lastSlideID = Get32(doc, at);
    edit.version = Get32(doc, at + 4);
    edit.offsetLastEdit = Get32(doc, at + 8);
    edit.offsetPersistDir = Get32(doc, at + 12);
    edit.documentRef = Get32(doc, at + 16);
    edit.maxPersistWritten = Get32(doc, at + 20);
    edit.lastViewType = Get16(doc, at + 24);
    if (first) FLastUserEditAtom = edit;
    first = false;
    RecordHeader dir;
    if (ReadHeader(doc, edit.offsetPersistDir, dir) && dir.FirstByte() != 0xFF && dir.Type == kPersistDirectoryAtom) {
      const uint64_t start = static_cast<uint64_t>(edit.offsetPersistDir) + 8;
      const uint64_t words = std::min<uint64_t>(dir.Length / 4, start <= doc.size() ? (doc.size() - start) / 4 : 0);
      TPerDirItem item;
      item.Table.reserve(words);
      for (uint64_t i = 0; i < words; ++i) item.Table.push_back(Get32(doc, start + 4 * i));
      FPerDir.push_back(std::move(item));
    }
    offset = edit.offsetLastEdit;
  }
}

int64_t ThxPPTReader::PersistOffset(uint32_t Id) const {
  for (const auto& item : FPerDir) {
    for (size_t i = 0; i < item.Table.size();) {
      const uint32_t firstId = item.Table[i] & 0xFFFFF;
      const uint32_t count = item.Table[i] >> 20;
      // An entry reaching past its atom means a damaged directory.
      if (count > item.Table.size() - i - 1) break;
      if (Id >= firstId && Id - firstId < count) return static_cast<int64_t>(item.Table[i + 1 + (Id - firstId)]);
      i += 1 + static_cast<size_t>(count);
    }
  }
  return -1;
}

void ThxPPTReader::LoadSlides() {
  if (FSlidesLoaded) return;
  FSlidesLoaded = true;
  FSlides.clear();
  ReadPersistDirectory();
  const Bytes& doc = SrcDocStream();
  const int64_t start = PersistOffset(FLastUserEditAtom.documentRef);
  RecordHeader container;
  // A document that claims more than the stream holds is damaged: no slides.
  if (start < 0 || !ReadHeader(doc, start, container) || !Fits(doc, start + 8, container.Length)) return;
  uint64_t pos = start + 8;
  for (uint64_t counted = 0; counted < container.Length;) {
    RecordHeader h;
    if (!ReadHeader(doc, pos, h)) return;
    pos += 8;
    counted += 8;
    if (h.Type == kDocumentContainer || (h.Type == kSlideListContainer && h.FirstByte() == 0x0F)) continue;
    if (!Fits(doc, pos, h.Length)) return;
    if (h.Type == kDocumentAtom && h.Length >= 8) {
      FWidth = static_cast<int32_t>(Get32(doc, pos));
      FHeight = static_cast<int32_t>(Get32(doc, pos + 4));
    } else if (h.Type == kSlidePersistAtom) {
      if (h.Length != 20) return;
      auto slide = std::make_unique<ThxPPSlide>();
      slide->Reference = Get32(doc, pos);
      slide->ID = static_cast<int32_t>(Get32(doc, pos + 12));
      FSlides.push_back(std::move(slide));
    }
    pos += h.Length;
    counted += h.Length;
  }
}

void ThxPPTReader::LoadSlideText() {
  if (FSlideTextLoaded) return;
  FSlideTextLoaded = true;
  LoadSlides();
  ReadPersistDirectory();
  const Bytes& doc = SrcDocStream();
  for (auto& slide : FSlides) {
    slide->Text.clear();
    const int64_t start = PersistOffset(slide->Reference);
    RecordHeader container;
    if (start < 0 || !ReadHeader(doc, start, container) || !Fits(doc, start + 8, container.Length)) continue;
    std::u16string text;
    uint64_t pos = start + 8;
    for (uint64_t counted = 0; counted < container.Length;) {
      RecordHeader h;
      if (!ReadHeader(doc, pos, h)) break;
      pos += 8;
      counted += 8;
      if (h.IsContainer() || h.FirstByte() == 0xFF) continue;
      if (!Fits(doc, pos, h.Length)) break;
      if (h.Type == kTextCharsAtom) {
        for (uint32_t i = 0; i + 1 < h.Length; i += 2) text += static_cast<char16_t>(Get16(doc, pos + i));
        text += u"\r\n";
      } else if (h.Type == kTextBytesAtom) {
        text += AnsiToUtf16(std::string_view(reinterpret_cast<const char*>(doc.data() + pos), h.Length));
        text += u"\r\n";
      }
      pos += h.Length;
      counted += h.Length;
    }
    slide->Text = Trim(text);
  }
}

bool ThxPPTReader::StripAnimations(const std::string& OutputFileName) {
  DeleteFileName(OutputFileName);
  if (!FSrcStorage) return false;
  ReadPersistDirectory();
  LoadSlides();
  const Bytes& src = SrcDocStream();
  const int64_t docStart = PersistOffset(FLastUserEditAtom.documentRef);
  if (src.empty() || docStart < 0) return false;

  // The slide show information of every slide: no timing, no sound, advance on click.
  Bytes doc = src;
  for (uint64_t pos = 0;;) {
    RecordHeader h;
    if (!ReadHeader(src, pos, h)) break;
    if (h.Type == kDocumentContainer || h.Type == kSlideContainer) {
      pos += 8;
      continue;
    }
    if (h.Type == kSSSlideInfoAtom && h.Length >= 16 && Fits(src, pos + 8, 16)) {
      Put32(doc, pos + 8, 0);
      Put32(doc, pos + 12, 0);
      Put16(doc, pos + 16, 2);
      Put16(doc, pos + 18, 1);
    }
    pos += 8 + static_cast<uint64_t>(h.Length);
  }

  // A new version of the document container that asks for no animations.
  const uint64_t newContainer = doc.size();
  RecordHeader top;
  if (!ReadHeader(src, docStart, top) || top.Type != kDocumentContainer || !Fits(src, docStart + 8, top.Length))
    return false;
  bool done = false;
  for (uint64_t pos = docStart; !done;) {
    RecordHeader h;
    if (!ReadHeader(src, pos, h)) return false;
    if (h.Type == kDocumentContainer) {
      doc.insert(doc.end(), src.begin() + pos, src.begin() + pos + 8);
      pos += 8;
    } else if (h.Type == kSSDocInfoAtom) {
      const size_t at = doc.size();
      doc.insert(doc.end(), src.begin() + pos, src.end());
      if (h.Length >= 78 && Fits(src, pos + 8, 78)) Put16(doc, at + 8 + 76, 2);
      done = true;
    } else if (h.Type == kEndDocumentAtom) {
      AppendHeader(doc, 1, kSSDocInfoAtom, 80);
      const size_t body = doc.size();
      doc.resize(body + 80, 0);
      doc[body + 3] = 1;
      Put32(doc, body + 4, 0x7FFFFFFF);
      Put16(doc, body + 76, 2);
      doc.insert(doc.end(), src.begin() + pos, src.begin() + pos + 8);
      Put32(doc, newContainer + 4, Get32(doc, newContainer + 4) + 88);
      done = true;
    } else {
      if (!Fits(src, pos, 8 + static_cast<uint64_t>(h.Length))) return false;
      doc.insert(doc.end(), src.begin() + pos, src.begin() + pos + 8 + h.Length);
      pos += 8 + static_cast<uint64_t>(h.Length);
    }
  }
  if (doc.size() > UINT32_MAX - 64) return false;

  const uint32_t persistDir = static_cast<uint32_t>(doc.size());
  AppendHeader(doc, 0, kPersistDirectoryAtom, 8);
  Append32(doc, FLastUserEditAtom.documentRef | 0x100000);
  Append32(doc, static_cast<uint32_t>(newContainer));

  const uint32_t newEdit = static_cast<uint32_t>(doc.size());
  AppendHeader(doc, 0, kUserEditAtom, 28);
  Append32(doc, FLastUserEditAtom.lastSlideID);
  Append32(doc, FLastUserEditAtom.version);
  Append32(doc, FCurrentUserAtom.offsetToCurrentEdit);
  Append32(doc, persistDir);
  Append32(doc, FLastUserEditAtom.documentRef);
  Append32(doc, FLastUserEditAtom.maxPersistWritten);
  Append16(doc, FLastUserEditAtom.lastViewType);
  Append16(doc, 0);

  GsfInfile* source = static_cast<GsfInfile*>(FSrcStorage);
  Bytes currentUser;
  if (GsfInput* stream = OpenChild(source, kCurrentUserName)) {
    currentUser = ReadWhole(stream);
    g_object_unref(stream);
  }
  TppCurrentUserAtom check;
  if (!ParseCurrentUser(currentUser, check)) return false;
  Put32(currentUser, 16, newEdit);

  GError* error = nullptr;
  GsfOutput* file = gsf_output_stdio_new(OutputFileName.c_str(), &error);
  if (!file) {
    if (error) g_error_free(error);
    return false;
  }
  GsfOutfile* target = gsf_outfile_msole_new(file);
  bool ok = target != nullptr;
  if (ok) {
    guint8 clsid[16];
    if (GSF_IS_INFILE_MSOLE(source) && gsf_infile_msole_get_class_id(GSF_INFILE_MSOLE(source), clsid))
      gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(target), clsid);
    ok = CopyStorage(source, target, &doc, &currentUser);
    ok = gsf_output_close(GSF_OUTPUT(target)) && ok;
    g_object_unref(target);
  }
  if (!gsf_output_is_closed(file)) ok = gsf_output_close(file) && ok;
  g_object_unref(file);
  if (!ok) DeleteFileName(OutputFileName);
  return ok;
}

}  // namespace zv
