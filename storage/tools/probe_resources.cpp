// Probe subcommand for resource rows: writes one colour, gradient or
// picture resource into a package or library database and prints the rows
// it got and where its media file went.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "HX.DataSet.h"
#include "HX.Digest.h"
#include "HX.Files.h"
#include "HX.SQLite3Lib.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "ZV.FileMgr.h"
#include "ZV.PresentationsFile.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.SlideElementAudio.h"
#include "ZV.SlideElementColor.h"
#include "ZV.SlideElementGradient.h"
#include "ZV.SlideElementImage.h"
#include "zvprobe.h"

namespace zv {
namespace {

// Builds one resource from the command's words, stores it inside a transaction and reads its rows
// back by the id the store returned. ToColor, MakeGradient and MakeImage check their words and
// throw probe::Error while the database is still unopened, so a bad colour or a missing picture
// neither creates nor changes a database. Media kinds and storage are registered before the first
// resource is made, and the storage is unregistered once the results are printed.
constexpr char kUsage[] =
    "resource DB color COLOR | gradient ANGLE FROM:TO... | image FILE [--copy|--move] [--standalone] [--uid "
    "UID]";

// Base 0 lets the prefix choose the notation, so "255", "0xFF" and "0377" all give 255. The length
// test refuses trailing text as in "12x", and the range test refuses what does not fit in 32 bits.
uint32_t ToColor(const std::string& text) {
  try {
    size_t used = 0;
    const unsigned long long value = std::stoull(text, &used, 0);
    if (used == text.size() && value <= 0xFFFFFFFFull) return static_cast<uint32_t>(value);
  } catch (const std::exception&) {
  }
  // Reached both when stoull throws and when its value fails the test above, so the two cases give
  // the same message.
  throw probe::Error("bad colour " + text);
}

// FROM:TO colour ranges spread evenly over the gradient.
std::unique_ptr<ThxShowResource> MakeGradient(const probe::Args& values) {
  // The smallest gradient is an angle and one range.
  if (values.size() < 2) throw probe::Error(std::string("usage: ") + kUsage);
  auto gradient = std::make_unique<ThxGradientResource>(CreateUID());
  gradient->SetAngle(probe::ToInt<int>(values[0], "ANGLE"));
  ThxGradientColors colors;
  const size_t ranges = values.size() - 1;
  for (size_t i = 0; i < ranges; ++i) {
    const std::string& range = values[i + 1];
    // The first colon splits the range. A second one ends up in the TO part, where ToColor refuses
    // it.
    const size_t colon = range.find(':');
    if (colon == std::string::npos) throw probe::Error("bad colour range " + range);
    // Two ranges cover 0 to 50 and 50 to 100; four cover 25 each. Each end is computed like the
    // next range's start, so neighbours meet without a gap. The float constant keeps the division
    // from being cut to whole numbers.
    colors.AddColor(ToColor(range.substr(0, colon)), ToColor(range.substr(colon + 1)), 100.0f * i / ranges,
                    100.0f * (i + 1) / ranges);
  }
  gradient->SetGradientColors(colors);
  return gradient;
}

// The picture as the media library would take it from disk, with its
// content hash and the request to store it.
std::unique_ptr<ThxShowResource> MakeImage(TzvFileMgr& Mgr, const std::string& file, bool copy, bool move) {
  // The full, normalised path is used for loading, hashing and storing, so the stored name does
  // not depend on the folder the probe was started in.
  const std::u16string name = Utf8ToUtf16(std::filesystem::absolute(file).lexically_normal().string());
  std::unique_ptr<ThxShowResource> resource =
      ThxPresentationsLoader::MediaFileToResource(&Mgr, nullptr, name, mtImage);
  // Casting a null pointer gives null too, so this one test covers both no resource and a resource
  // that is not an image.
  auto* image = dynamic_cast<ThxImageResource*>(resource.get());
  if (!image) throw probe::Error("no such file " + file);
  std::u16string digest;
  if (!HashFile(hkSHA256, name, digest)) throw probe::Error("cannot hash " + file);
  image->SetFileName(name);
  image->SetFileHash(digest);
  image->CopyFile = copy;
  image->MoveFile = move;
  // The path is to be updated just when the file is copied or moved. With neither option the
  // resource keeps naming the source file.
  image->UpdatePath = copy || move;
  return resource;
}

// Prints the first row, one line per field, as "prefix.field: value". An empty result prints
// "prefix: none".
void PrintRow(const char* prefix, ThxDataSet& row) {
  if (!row.First()) {
    std::printf("%s: none\n", prefix);
    return;
  }
  for (int i = 0; i < row.FieldCount(); ++i) {
    ThxField* f = row.GetField(i);
    std::printf("%s.%s: %s\n", prefix, Utf16ToUtf8(f->FieldName()).c_str(),
                f->IsNull() ? "NULL" : Utf16ToUtf8(f->AsString()).c_str());
  }
}

int ResourceCommand(const probe::Args& args) {
  probe::NeedArgs(args, 3, kUsage);
  bool copy = false, move = false, standalone = false;
  std::u16string uid;
  probe::Args values;
  // Options may stand anywhere after the kind, and what is not an option is kept in order as a
  // value. That lets a negative angle such as -45 through; a misspelt option also becomes a value
  // and is left to the checks of the kind.
  for (size_t i = 2; i < args.size(); ++i) {
    if (args[i] == "--copy")
      copy = true;
    else if (args[i] == "--move")
      move = true;
    else if (args[i] == "--standalone")
      standalone = true;
    else if (args[i] == "--uid" && i + 1 < args.size())
      uid = Utf8ToUtf16(args[++i]);
    else
      values.push_back(args[i]);
  }
  if (copy && move) throw probe::Error("--copy and --move exclude each other");
  ThxSQLite3Dependecies::CheckForErrors();
  RegisterMediaResourceKinds();
  RegisterMediaStorage();
  std::unique_ptr<TzvFileMgr> mgr = TzvFileMgr::CreateQuick(7);
  mgr->SetSilentMode(true);
  mgr->SetIgnoreDBVer(true);
  const std::string& kind = args[1];
  std::unique_ptr<ThxShowResource> resource;
  if (kind == "color") {
    if (values.size() != 1) throw probe::Error(std::string("usage: ") + kUsage);
    auto color = std::make_unique<ThxColorResource>(CreateUID());
    color->SetColor(static_cast<TColor>(ToColor(values[0])));
    resource = std::move(color);
  } else if (kind == "gradient") {
    resource = MakeGradient(values);
  } else if (kind == "image") {
    if (values.size() != 1) throw probe::Error(std::string("usage: ") + kUsage);
    resource = MakeImage(*mgr, values[0], copy, move);
  } else {
    throw probe::Error("unknown resource kind " + kind);
  }
  // Equal resources share their rows only with the same uid, which is
  // part of the content hash.
  if (!uid.empty()) resource->SetUID(uid);
  const std::string& file = args[0];
  std::unique_ptr<ThxSQLDB> db = FileExists(file) ? std::make_unique<ThxSQLDB>(file, u"", false)
                                                  : ThxPresentationFile::CreateDBLow(file, true);
  int64_t id = 0;
  // A failed store is rolled back and the error thrown on, so no half-written resource rows
  // remain.
  db->BeginTransaction();
  try {
    id = ThxPresentationsLoader::ResourceToDB(mgr.get(), *db, resource.get(), standalone);
    db->Commit();
  } catch (...) {
    db->Rollback();
    throw;
  }
  // The first set is the resource row and the second the row of its own type. What the third holds
  // depends on the kind: the colour ranges of a gradient or the file row of a picture.
  ThxDataSetList rows = ThxPresentationsLoader::DBToResourceDataSetList(nullptr, *db, id, rtNone);
  std::printf("resource_id: %lld\n", static_cast<long long>(id));
  std::printf("resource_hash: %s\n", Utf16ToUtf8(rows[0]->FindField(u"resource_hash")->AsString()).c_str());
  if (rows.size() > 1) {
    ThxField* typed = rows[1]->FindField(u"rowid");
    // A missing field and a null one both print as 0.
    std::printf("typed_id: %s\n", typed && !typed->IsNull() ? Utf16ToUtf8(typed->AsString()).c_str() : "0");
  }
  if (kind == "gradient" && rows.size() > 2) std::printf("color_rows: %d\n", rows[2]->RecordCount());
  if (kind == "image") {
    PrintRow("file", *rows[2]);
    // The plain cast holds because this kind comes from MakeImage, which has already tested the
    // class.
    auto* image = static_cast<ThxImageResource*>(resource.get());
    // The name is read from the object after the store, so it shows the path the resource has now;
    // the next line tells whether the source is still there, which matters for --move.
    std::printf("media: %s\n", Utf16ToUtf8(image->FileName()).c_str());
    std::printf("source_exists: %s\n", FileExists(values[0]) ? "true" : "false");
  }
  UnregisterMediaStorage();
  return 0;
}

ZV_PROBE_COMMAND("resource", "DB color|gradient|image ARGS [--copy|--move] [--standalone] [--uid UID]",
                 ResourceCommand);

}  // namespace
}  // namespace zv
