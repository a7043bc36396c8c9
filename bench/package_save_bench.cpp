// Saving a package with 20 media files of 10 MB each (200 MB: ten videos,
// stored, and ten images, deflated). The first save hashes and copies every
// source into the working folder; saving again finds every file packed and
// only rewrites the archive through its ".tmp" file, reading no source.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "HX.Files.h"
#include "HX.SQLBase.h"
#include "HX.SQLite3Lib.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "HX.Sync.h"
#include "ZV.PresentationsFile.h"
#include "ZV.PresentationsTypes.h"

namespace {

constexpr int kFiles = 20;
constexpr size_t kFileSize = 10u << 20;

struct TPackageRig {
  TPackageRig() {
    zv::ThxSQLite3Dependecies::CheckForErrors();
    zv::InitializeHXSync();
    std::string bytes(kFileSize, '\0');
    uint32_t x = 12345;
    for (char& c : bytes) c = static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
    for (int i = 0; i < kFiles; ++i) {
      bytes[0] = static_cast<char>(i);  // twenty different contents
      zv::TFileStream out(Source(i), zv::fmCreate);
      out.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    }
  }
  ~TPackageRig() {
    std::error_code ec;
    std::filesystem::remove_all(Dir, ec);
  }

  std::string Source(int i) const { return Dir + "src" + std::to_string(i) + (i % 2 ? ".jpg" : ".mp4"); }

  // A new working folder whose database names the twenty sources.
  void Fill(zv::ThxPresentationFile& Package, int Round) const {
    std::unique_ptr<zv::ThxSQLDB> db = Package.CreateDB(Dir + "work" + std::to_string(Round));
    for (int i = 0; i < kFiles; ++i) {
      const zv::ThxShowResourceType type = i % 2 ? zv::rtImage : zv::rtVideo;
      int64_t resource = 0;
      db->ExecSQLBlob(zv::FormatSQL(u"INSERT INTO resource (resource_uid, resource_type) VALUES ('R%d', %d)", i,
                                    static_cast<int>(type)),
                      nullptr, &resource);
      db->ExecSQL(zv::FormatSQL(u"INSERT INTO %s (resource_id, original_filename) VALUES (%d, %s)",
                                std::u16string(type == zv::rtImage ? u"resource_image" : u"resource_video"), resource,
                                zv::SingleQuoted(zv::Utf8ToUtf16(Source(i)))));
    }
  }

  std::string Dir = zv::CreateTempFolder("zvbench-package");
};

TPackageRig& Rig() {
  static TPackageRig rig;
  return rig;
}

void BM_PackageSaveFirst(benchmark::State& state) {
  TPackageRig& rig = Rig();
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    zv::ThxPresentationFile package;
    package.SetCleanUpOnClose(true);
    rig.Fill(package, ++round);
    state.ResumeTiming();
    if (!package.SaveAs(nullptr, rig.Dir + "first.zvpx", nullptr)) state.SkipWithError("save failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFiles * static_cast<int64_t>(kFileSize));
}

void BM_PackageSaveAgain(benchmark::State& state) {
  TPackageRig& rig = Rig();
  zv::ThxPresentationFile package;
  package.SetCleanUpOnClose(true);
  rig.Fill(package, 0);
  if (!package.SaveAs(nullptr, rig.Dir + "again.zvpx", nullptr)) state.SkipWithError("first save failed");
  int64_t prepared = 0;
  package.SetOnProgress([&prepared](zv::ThxPresentationFile*, const std::u16string& status, int64_t total, int64_t) {
    if (status == zv::ThxPresentationFile::kStatusPreparing) prepared += total;
    return false;
  });
  for (auto _ : state)
    if (!package.Save(nullptr)) state.SkipWithError("save failed");
  // Bytes the saves planned to hash or copy: none once everything is packed.
  state.counters["prepared_bytes"] = static_cast<double>(prepared);
}

}  // namespace

BENCHMARK(BM_PackageSaveFirst)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PackageSaveAgain)->Unit(benchmark::kMillisecond)->Iterations(3);
