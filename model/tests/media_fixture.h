// What the media resource tests share: a controller whose off-screen
// renderer has a software context, a temporary folder, plain path forms in
// place of the library's file manager, and small picture files.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "HX.Bitmap.h"
#include "HX.DataSet.h"
#include "HX.Files.h"
#include "HX.SysUtils.h"
#include "model_fixture.h"
#include "ZV.OffscreenRendererView.h"
#include "ZV.SlideElementImage.h"

namespace zv::test {

// Paths are already absolute; the folder and name parts are split plainly.
class ThxPlainMediaFileNames : public IhxMediaFileNames {
 public:
  std::u16string AbsolutePath(TzvFileMgr*, const std::u16string& Path) override { return Path; }
  std::u16string RelativePath(TzvFileMgr*, const std::u16string& FileName) override {
    return Utf8ToUtf16(ExtractFilePath(Utf16ToUtf8(FileName)));
  }
  std::u16string RelativeFileName(TzvFileMgr*, const std::u16string& FileName) override {
    return Utf8ToUtf16(ExtractFileName(Utf16ToUtf8(FileName)));
  }
};

// The columns of a presentation's resource row (row 0), with one record.
inline void AddResourceRow(ThxDataSet& Row) {
  for (const char16_t* name : {u"resource_uid", u"resource_type", u"resource_hash", u"title", u"author",
                               u"copyright", u"description", u"tags"})
    Row.AddField(name, dtStr);
  Row.AddRecord();
}

class TempFolder {
 public:
  TempFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    FPath = std::filesystem::temp_directory_path() /
            ("zv-media-" + std::to_string(::getpid()) + "-" + std::string(info ? info->name() : "x"));
    std::filesystem::remove_all(FPath);
    std::filesystem::create_directories(FPath);
  }
  ~TempFolder() { std::filesystem::remove_all(FPath); }
  std::string File(const std::string& Name) const { return (FPath / Name).string(); }
  std::u16string File16(const std::string& Name) const { return Utf8ToUtf16(File(Name)); }
  std::u16string Folder16() const { return Utf8ToUtf16(FPath.string() + "/"); }

 private:
  std::filesystem::path FPath;
};

// Writes a picture file of one colour (premultiplied BGRA) at the size.
inline void WritePicture(const std::string& FileName, int Width, int Height, TAlphaColor Color) {
  ThxBitmap bitmap(Width, Height);
  bitmap.ClearColor(Color);
  bitmap.SaveToFile(FileName);
}

// A 1920 by 1080 output.
inline ThxRendererRequest OutputRequest() {
  ThxRendererRequest request;
  request.OutputSize = TRect(0, 0, 1920, 1080);
  return request;
}

// An APP1 segment holding a little-endian EXIF block with one orientation tag.
inline std::string ExifSegment(uint16_t Orientation) {
  const unsigned char tiff[] = {'I', 'I', 0x2A, 0, 8, 0, 0, 0,  // header, IFD at 8
                                1, 0,                            // one entry
                                0x12, 0x01, 3, 0, 1, 0, 0, 0,    // orientation, SHORT, count 1
                                uint8_t(Orientation), 0, 0, 0,   // value
                                0, 0, 0, 0};                     // no next IFD
  std::string body = std::string("Exif\0\0", 6) + std::string(reinterpret_cast<const char*>(tiff), sizeof tiff);
  const size_t length = body.size() + 2;
  return std::string("\xFF\xE1", 2) + char(length >> 8) + char(length & 0xFF) + body;
}

// A JPEG whose left half is red and right half blue, stored with the
// orientation tag: the camera held it turned.
inline void WriteTurnedJpeg(const std::string& FileName, uint16_t Orientation) {
  ThxBitmap bitmap(64, 32);
  TBitmapData map;
  ASSERT_TRUE(bitmap.Map(TMapAccess::Write, map));
  const ThxBitmapData data(map);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 64; ++x)
      reinterpret_cast<uint32_t*>(data.LineAddress(y))[x] = x < 32 ? 0xFFFF0000u : 0xFF0000FFu;
  bitmap.Unmap(map);
  const std::string plain = FileName + ".plain.jpg";
  bitmap.SaveToFile(plain);
  std::ifstream in(plain, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(bytes.substr(0, 2), "\xFF\xD8");
  std::ofstream out(FileName, std::ios::binary);
  out << bytes.substr(0, 2) << ExifSegment(Orientation) << bytes.substr(2);
}

class MediaTest : public ModelTest {
 protected:
  explicit MediaTest(ThxPresentationDisplayMode Mode = dmLive)
      : Live(Mode), View(OutputRequest()) {
    RegisterMediaFileNames(std::make_shared<ThxPlainMediaFileNames>());
    Presentation = Live.PresentationList().CreatePresentation(ptPresentation);
    Slide = AddSlide(*Presentation);
    Live.SetRenderer(&View);
  }
  ~MediaTest() override {
    Live.SetRenderer(nullptr);
    RegisterMediaFileNames(nullptr);
  }
  // An element of the slide whose foreground shows Resource, with its data.
  ThxSlideElement* Show(ThxShowResource* Resource, ThxSlideElementType Type = etImage) {
    ThxSlideElement* element = Slide->CreateElement(Type, -1);
    element->ForegroundPainter()->SetResource(Resource);
    element->AttachResourceData();
    return element;
  }
  static ThxShowResourceData* DataOf(ThxSlideElement* Element) { return Element->ForegroundPainter()->ResourceData(); }

  ThxRecordingShowController Live;
  ThxOffscreenRendererView View;
  TempFolder Temp;
};

}  // namespace zv::test
