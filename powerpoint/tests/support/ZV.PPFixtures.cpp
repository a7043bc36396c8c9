#include "ZV.PPFixtures.h"

#include <gsf/gsf.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "HX.Registry.h"
#include "HX.Streams.h"
#include "HX.Strings.h"
#include "ZV.PowerPointHelper.h"
#include "HX.Zip.h"

namespace zv::test {

const char kPPFixtureAuthor[] = "Zoë Ångström";

namespace {

void Put(const std::filesystem::path& file, const std::string& bytes) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

std::string SlidePart(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
         "<p:sld xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
         "xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\">"
         "<p:cSld><p:spTree>" +
         body + "</p:spTree></p:cSld></p:sld>";
}

std::string Shape(const std::string& runs) {
  return "<p:sp><p:txBody><a:bodyPr/><a:p>" + runs + "</a:p></p:txBody></p:sp>";
}

}  // namespace

std::string PPTXSlideXML(size_t Padding, size_t TextRuns) {
  std::string filler;
  while (filler.size() < Padding) filler += Shape("<a:r><a:t>Füllwort</a:t></a:r>");
  if (TextRuns > 0) {
    std::string runs;
    runs.reserve(TextRuns * 12);
    for (size_t i = 0; i < TextRuns; ++i) runs += "<a:t>x</a:t>";
    filler += Shape(runs);
  }
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
         "<p:sld xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
         "xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\">"
         "<p:cSld><p:spTree>" +
         Shape("<a:r><a:t>Grüße aus Köln</a:t></a:r>") + Shape("<a:r><a:t>Ἀλφα &amp; ω</a:t></a:r>") + filler +
         "</p:spTree></p:cSld>"
         "<p:transition spd=\"slow\"><p:fade/></p:transition>"
         "<p:timing><p:tnLst><p:par><p:cTn id=\"1\" dur=\"indefinite\" nodeType=\"tmRoot\">"
         "<p:childTnLst><p:par><p:cTn id=\"2\"><p:childTnLst><p:set/></p:childTnLst></p:cTn></p:par>"
         "</p:childTnLst></p:cTn></p:par></p:tnLst>"
         "<p:bldLst><p:bldP spid=\"2\" grpId=\"0\"/></p:bldLst><p:bldLst><p:bldP spid=\"3\" grpId=\"0\"/></p:bldLst>"
         "</p:timing></p:sld>";
}

void WritePPTXFixture(const std::string& FileName, const PPTXFixtureOptions& Options) {
  const std::filesystem::path folder = FileName + ".parts";
  std::string extraIds, extraRels;
  for (size_t i = 0; i < Options.ExtraSlideIds; ++i) {
    const std::string n = std::to_string(1000 + i);
    extraIds += "<p:sldId id=\"" + n + "\" r:id=\"rId" + n + "\"/>";
    if (i < Options.ExtraSlideRelationships)
      extraRels += "<Relationship Id=\"rId" + n +
                 "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/slide\" "
                 "Target=\"slides/slide1.xml\"/>";
  }
  std::filesystem::remove_all(folder);
  Put(folder / "[Content_Types].xml",
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>");
  Put(folder / "_rels" / ".rels",
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
      "officeDocument\" Target=\"ppt/presentation.xml\"/></Relationships>");
  Put(folder / "docProps" / "core.xml",
      std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                  "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/"
                  "core-properties\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
                  "<dc:title>Gottesdienst</dc:title><dc:creator>") +
          kPPFixtureAuthor + "</dc:creator></cp:coreProperties>");
  if (!Options.WithoutPresentation)
    Put(folder / "ppt" / "presentation.xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<p:presentation xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
        "xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\">"
        "<p:sldIdLst><p:sldId id=\"256\" r:id=\"rId2\"/><p:sldId id=\"257\" r:id=\"rId3\"/>"
        "<p:sldId id=\"258\" r:id=\"rId4\"/>" +
            extraIds + "</p:sldIdLst>"
        "<p:sldSz cx=\"9144000\" cy=\"6858000\" type=\"screen4x3\"/><p:notesSz cx=\"6858000\" cy=\"9144000\"/>"
        "</p:presentation>");
  Put(folder / "ppt" / "_rels" / "presentation.xml.rels",
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/slide\" "
      "Target=\"slides/slide3.xml\"/>"
      "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/slide\" "
      "Target=\"slides/slide1.xml\"/>"
      "<Relationship Id=\"rId4\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/slide\" "
      "Target=\"" +
          Options.ThirdTarget + "\"/>" + extraRels + "</Relationships>");
  Put(folder / "ppt" / "slides" / "slide3.xml", PPTXSlideXML(Options.Padding, Options.TextRuns));
  Put(folder / "ppt" / "slides" / "slide1.xml",
      SlidePart(Shape("<a:r><a:t>Zweite Folie</a:t></a:r><a:r><a:t xml:space=\"preserve\">nicht gelesen</a:t></a:r>")));
  Put(folder / "ppt" / "slides" / "slide2.xml", SlidePart(Shape("<a:r><a:t>Dritte Folie – Ende</a:t></a:r>")));
  std::filesystem::remove(FileName);
  IhxZipPtr zip = ThxZip::Create();
  zip->SetFileName(FileName);
  zip->SetBaseDir(folder.string());
  if (!zip->Open(FileName, fmCreate)) throw std::runtime_error("cannot create " + FileName);
  zip->AddFilesRecursive("*", false);
  zip->CompressFiles();
  zip->Close();
  std::filesystem::remove_all(folder);
}

namespace {

using Bytes = std::vector<uint8_t>;

void Add16(Bytes& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void Add32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Set32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
void Header(Bytes& b, uint16_t verInstance, uint16_t type, uint32_t length) {
  Add16(b, verInstance);
  Add16(b, type);
  Add32(b, length);
}
// A container's header, its length filled in by Close.
size_t Open(Bytes& b, uint16_t verInstance, uint16_t type) {
  const size_t at = b.size();
  Header(b, verInstance, type, 0);
  return at;
}
void Close(Bytes& b, size_t at) { Set32(b, at + 4, static_cast<uint32_t>(b.size() - at - 8)); }

void Chars(Bytes& b, const std::u16string& text) {
  Header(b, 0, 4000, static_cast<uint32_t>(text.size() * 2));
  for (char16_t c : text) Add16(b, c);
}
void Latin(Bytes& b, const std::string& latin1) {
  Header(b, 0, 4008, static_cast<uint32_t>(latin1.size()));
  b.insert(b.end(), latin1.begin(), latin1.end());
}

// A slide container: slide show information, an animation record and the
// text atoms inside a drawing container.
size_t Slide(Bytes& b, const std::vector<std::u16string>& chars, const std::vector<std::string>& latin) {
  const size_t at = Open(b, 0x000F, 1006);
  Header(b, 0, 1017, 16);  // slide show information: 5 s, a sound, flags
  Add32(b, 5000);
  Add32(b, 7);
  Add16(b, 0);
  Add16(b, 0x0015);
  Add32(b, 0);
  const size_t drawing = Open(b, 0x000F, 0xF00C);
  const size_t box = Open(b, 0x000F, 0xF00D);
  for (const auto& t : chars) Chars(b, t);
  for (const auto& t : latin) Latin(b, t);
  Close(b, box);
  const size_t animation = Open(b, 0x000F, 0x1014);  // animation information
  Header(b, 1, 0x0FF1, 28);
  for (int i = 0; i < 7; ++i) Add32(b, 0x01);
  Close(b, animation);
  Close(b, drawing);
  Close(b, at);
  return at;
}

void WriteStream(GsfOutfile* parent, const char* name, const Bytes& data) {
  GsfOutput* out = gsf_outfile_new_child(parent, name, FALSE);
  if (!out) throw std::runtime_error(std::string("cannot make stream ") + name);
  if (!data.empty()) gsf_output_write(out, data.size(), data.data());
  gsf_output_close(out);
  g_object_unref(out);
}

}  // namespace

void WritePPTFixture(const std::string& FileName, const PPTFixtureOptions& Options) {
  gsf_init();
  Bytes doc;
  // Slide containers in another order than the slide list: the third first.
  const size_t third = Slide(doc, {u"Dritte Folie – Ende"}, {});
  const size_t first = Slide(doc, {u"Grüße aus Köln", u"Ἀλφα & ω"}, {"Stra\xDF" "e"});
  const size_t second = Slide(doc, {}, {"Zweite Folie"});
  const size_t document = Open(doc, 0x000F, 1000);
  Header(doc, 1, 1001, 40);
  Add32(doc, 5760);
  Add32(doc, 4320);
  for (int i = 0; i < 8; ++i) Add32(doc, 0);
  const size_t list = Open(doc, 0x000F, 4080);
  const uint32_t refs[] = {2, 3, 4};
  for (int i = 0; i < 3; ++i) {
    Header(doc, 0, 1011, 20);
    Add32(doc, refs[i]);
    Add32(doc, 0);
    Add32(doc, 1);
    Add32(doc, 256 + i);
    Add32(doc, 0);
    Chars(doc, u"skipped");  // text in the slide list is not the slide's
  }
  Close(doc, list);
  const size_t notes = Open(doc, 0x002F, 4080);  // the notes list: skipped
  Header(doc, 0, 1011, 20);
  for (int i = 0; i < 5; ++i) Add32(doc, 99);
  Close(doc, notes);
  Header(doc, 0, 1002, 0);
  Close(doc, document);
  if (Options.LengthsPastStream) {
    Set32(doc, document + 4, 0x7FFFFF00);
    // The first text atom of the first slide container.
    for (size_t at = first; at + 8 <= doc.size(); ++at)
      if (doc[at + 2] == 0xA0 && doc[at + 3] == 0x0F) {
        Set32(doc, at + 4, 0x7FFFFFF0);
        break;
      }
  }
  const size_t persist = doc.size();
  Header(doc, 0, 6002, 20);
  Add32(doc, (Options.CountsPastStream ? 0xFFFu : 4u) << 20 | 1u);
  Add32(doc, static_cast<uint32_t>(document));
  Add32(doc, static_cast<uint32_t>(first));
  Add32(doc, static_cast<uint32_t>(second));
  Add32(doc, static_cast<uint32_t>(third));
  const size_t edit = doc.size();
  Header(doc, 0, 4085, 28);
  Add32(doc, 258);
  Add32(doc, 0x03000000);
  Add32(doc, Options.CyclicEdits ? static_cast<uint32_t>(edit) : 0);
  Add32(doc, static_cast<uint32_t>(persist));
  Add32(doc, 1);
  Add32(doc, 4);
  Add16(doc, 1);
  Add16(doc, 0);

  Bytes user;
  const std::string name = "Gemeinde";
  Header(user, 0, 0x0FF6, static_cast<uint32_t>(20 + name.size()));
  Add32(user, 20);
  Add32(user, Options.Encrypted ? 0xF3D1C4DF : 0xE391C05F);
  Add32(user, static_cast<uint32_t>(edit));
  Add16(user, static_cast<uint16_t>(name.size()));
  Add16(user, 0x03F4);
  user.push_back(3);
  user.push_back(0);
  Add16(user, 0);
  user.insert(user.end(), name.begin(), name.end());

  std::filesystem::remove(FileName);
  GError* error = nullptr;
  GsfOutput* file = gsf_output_stdio_new(FileName.c_str(), &error);
  if (!file) throw std::runtime_error("cannot create " + FileName);
  GsfOutfile* ole = gsf_outfile_msole_new(file);
  WriteStream(ole, "Current User", user);
  GsfOutput* summary = gsf_outfile_new_child(ole, "\005SummaryInformation", FALSE);
  GsfDocMetaData* meta = gsf_doc_meta_data_new();
  // The meta data takes the name and the value.
  GValue* author = g_new0(GValue, 1);
  g_value_init(author, G_TYPE_STRING);
  g_value_set_string(author, kPPFixtureAuthor);
  gsf_doc_meta_data_insert(meta, g_strdup(GSF_META_NAME_CREATOR), author);
  gsf_doc_meta_data_write_to_msole(meta, summary, FALSE);
  g_object_unref(meta);
  gsf_output_close(summary);
  g_object_unref(summary);
  // A storage before the document stream: the copy must go on past it.
  GsfOutput* pool = gsf_outfile_new_child(ole, "ObjectPool", TRUE);
  WriteStream(GSF_OUTFILE(pool), "Embedded", Bytes{1, 2, 3, 4, 5});
  gsf_output_close(pool);
  g_object_unref(pool);
  WriteStream(ole, "PowerPoint Document", doc);
  WriteStream(ole, "Pictures", Bytes(300, 0x5A));
  gsf_output_close(GSF_OUTPUT(ole));
  g_object_unref(ole);
  g_object_unref(file);
}

void WriteJunkFile(const std::string& FileName) {
  std::ofstream out(FileName, std::ios::binary | std::ios::trunc);
  out << "PK\x03\x04 this is not a package, nor a compound file\n";
}

namespace {

std::string Listing(const std::string& aspect, const std::string& firstText, const std::string& secondText) {
  return std::string("title: fixture\nauthor: ") + kPPFixtureAuthor + "\naspect: " + aspect +
         "\nslides: 3\nid: 256\n" + firstText + "id: 257\n" + secondText + "id: 258\ntext: Dritte Folie – Ende\n";
}

}  // namespace

std::string PPTXFixtureInfo() {
  return Listing("9144000:6858000", "text: Grüße aus Köln\ntext: Ἀλφα & ω\n", "text: Zweite Folie\n");
}

std::string PPTFixtureInfo() {
  return Listing("5760:4320", "text: Grüße aus Köln\ntext: Ἀλφα & ω\ntext: Straße\n", "text: Zweite Folie\n");
}

void NameFullPowerPoint(const std::string& ExePath) {
  ThxRegistry registry(HKEY_CLASSES_ROOT);
  const std::u16string clsid = std::u16string(u"\\CLSID\\") + kPowerPointClsid;
  if (!registry.OpenKey(clsid + u"\\ProgID", true)) throw std::runtime_error("the key store cannot be written");
  registry.WriteString(u"", u"PowerPoint.Application.16");
  if (!registry.OpenKey(clsid + u"\\LocalServer32", true)) throw std::runtime_error("the key store cannot be written");
  registry.WriteString(u"", Utf8ToUtf16("\"" + ExePath + "\" /automation"));
}

}  // namespace zv::test
