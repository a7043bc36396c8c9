/*
 * Checks how registered import converters are listed, chosen and run, using toy converter
 * libraries in an honest, a refusing and a lying build. The fixture points ZV_COMMON_APPDATA at a
 * temporary folder, Register writes converter keys into the local-machine store, and a
 * ThxRichEditConverters constructed afterwards picks them up. Input files come from Zvt, whose
 * header tells the toy converter how much RTF to produce. The last test passes the same folder to
 * a separate probe process.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "HX.FileDialogs.h"
#include "HX.RichEditConverters.h"
#include "HX.SysUtils.h"
#include "Platform.KeyStore.h"
#include "richedit_support.h"
#include "zv_test_support.h"

namespace zv {
namespace {

using platform::ThxKeyHive;
using platform::ThxKeyStore;
using platform::ThxKeyValue;

class Converters : public ::testing::Test {
 protected:
  void SetUp() override {
    richtest::EnsureApp();
    const char* old = std::getenv("ZV_COMMON_APPDATA");
    // Copied before setenv, which may invalidate the pointer from getenv. The flag keeps an unset
    // variable apart from an empty one, so TearDown can restore either state.
    FOldCommon = old ? old : "";
    FHadCommon = old != nullptr;
    setenv("ZV_COMMON_APPDATA", FDir.path().c_str(), 1);
  }
  void TearDown() override {
    if (FHadCommon) setenv("ZV_COMMON_APPDATA", FOldCommon.c_str(), 1);
    else unsetenv("ZV_COMMON_APPDATA");
  }
  // Writes the values unchecked, so a test can also register a relative path or a library that
  // does not exist. Call it before constructing the ThxRichEditConverters that should see the
  // entry.
  void Register(const std::string& Name, const std::string& Extensions, const std::string& Description,
                const std::string& Path) {
    ThxKeyStore store(ThxKeyHive::LocalMachine);
    const std::string key = std::string(ThxRichEditConverters::kImportKey) + "\\" + Name;
    store.CreateKey(key);
    store.WriteValue(key, "Extensions", ThxKeyValue::FromString(Extensions));
    store.WriteValue(key, "Name", ThxKeyValue::FromString(Description));
    store.WriteValue(key, "Path", ThxKeyValue::FromString(Path));
  }
  std::string Zvt(const std::string& Name, long Bytes) {
    std::string path = FDir.file(Name);
    // The temporary stream closes at the end of this statement, so the file is complete when its
    // path is returned. Bytes is the size of the RTF to produce, not of this file.
    std::ofstream(path, std::ios::binary) << "ZVT " << Bytes << "\nPraise him ";
    return path;
  }
  test::TempDir FDir;
  std::string FOldCommon;
  bool FHadCommon = false;
};

TEST_F(Converters, WithoutConvertersOnlyTheFixedEntriesShow) {
  ThxRichEditConverters converters;
  EXPECT_TRUE(converters.Items().empty());
  EXPECT_EQ(converters.OpenDialogFilter(),
            u"Text Files|*.rtf;*.txt|Rich Text File|*.rtf|Text File|*.txt|All Files|*.*");
}

TEST_F(Converters, RegisteredConvertersJoinTheFilterAndRelativePathsAreRefused) {
  Register("A", "zvt", "Toy Text", ZVT_CONVERTER_HONEST);
  Register("B", "doc dot", "Word Document", ZVT_CONVERTER_REFUSING);
  Register("C", "rtf", "Another RTF", ZVT_CONVERTER_HONEST);
  Register("D", "xyz", "Relative", "libzvt.so");
  ThxRichEditConverters converters;
  // A, B and C remain. C counts as an item, yet the filter below has no entry for it, as rtf is
  // already among the fixed ones.
  ASSERT_EQ(converters.Items().size(), 3u);
  EXPECT_EQ(converters.Items()[1]->Extensions, u"*.doc;*.dot");
  // The refused entry is reported by its key name, not by its path.
  EXPECT_EQ(converters.RefusedPaths(), std::vector<std::string>{"D"});
  EXPECT_EQ(converters.OpenDialogFilter(),
            u"Text Files|*.rtf;*.txt|Rich Text File|*.rtf|Text File|*.txt|Toy Text|*.zvt|Word Document|*.doc;*.dot"
            u"|All Files|*.*");
}

TEST_F(Converters, TheChosenEntryDecidesTheConverter) {
  Register("A", "zvt", "Toy Text", ZVT_CONVERTER_HONEST);
  Register("B", "doc dot", "Word Document", ZVT_CONVERTER_REFUSING);
  ThxRichEditConverters converters;
  const auto* toy = converters.Items()[0].get();
  const auto* word = converters.Items()[1].get();
  // Filter numbers count from 1: three fixed entries, 4 for Toy Text, 5 for Word Document and 6
  // for All Files. Entry 4 picks its converter even for a .txt file, and entry 1 picks none even
  // for .zvt. Under 6 the extension decides, ignoring case; "do" and "zv" are only beginnings of
  // registered extensions and must not match.
  struct Case {
    const char* file;
    int filter;
    const ThxRichEditConverterItem* converter;
    bool unknown;
  } cases[] = {
      {"/t/a.txt", 3, nullptr, false}, {"/t/a.zvt", 1, nullptr, false}, {"/t/a.txt", 4, toy, false},
      {"/t/a.DOT", 6, word, false},    {"/t/a.doc", 6, word, false},    {"/t/a.zvt", 6, toy, false},
      {"/t/a.TXT", 6, nullptr, false}, {"/t/x.do", 6, nullptr, true},   {"/t/README", 6, nullptr, true},
      {"/t/a.zv", 6, nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.filter));
    ThxRichEditConverterItem* converter = nullptr;
    bool unknown = false;
    converters.ConverterForChoice(c.file, c.filter, converter, unknown);
    EXPECT_EQ(converter, c.converter);
    EXPECT_EQ(unknown, c.unknown);
  }
}

TEST_F(Converters, MoreThanTheFirstStreamArrivesWhole) {
  Register("A", "zvt", "Toy Text", ZVT_CONVERTER_HONEST);
  ThxRichEditConverters converters;
  auto edit = richtest::MakeEdit(300, 200);
  // 614400 bytes make exactly 120 full buffers of 5120, so the data has to be collected over many
  // callbacks.
  const long size = 600 * 1024;
  ASSERT_TRUE(converters.ImportFile(Zvt("big.zvt", size), converters.Items()[0].get(), *edit));
  EXPECT_EQ(converters.LastRtfBytes(), static_cast<size_t>(size));
  // The head has 12 bytes and the tail 5, which leaves 614383 characters.
  EXPECT_EQ(edit->Text().size(), static_cast<size_t>(size) - 17);  // less the RTF head and tail
  EXPECT_EQ(edit->Text().substr(0, 11), u"Praise him ");
}

TEST_F(Converters, RefusingAndLyingConvertersImportNothing) {
  Register("A", "zvt", "Refusing", ZVT_CONVERTER_REFUSING);
  Register("B", "zvt", "Lying", ZVT_CONVERTER_LYING);
  Register("C", "zvt", "Missing", "/nonexistent/zvt.so");
  ThxRichEditConverters converters;
  auto edit = richtest::MakeEdit(300, 200);
  // A marker text: a failed import must neither clear nor partly replace what the control holds.
  edit->SetText(u"kept");
  // The file itself is well formed, so a failure comes from the converter and not from its input.
  const std::string file = Zvt("a.zvt", 100);
  for (const auto& item : converters.Items()) {
    SCOPED_TRACE(Utf16ToUtf8(item->Description));
    EXPECT_FALSE(converters.ImportFile(file, item.get(), *edit));
  }
  EXPECT_EQ(edit->Text(), u"kept");
}

TEST_F(Converters, TheOpenDialogIsAskedWithTheFilterAndFolder) {
  Register("A", "zvt", "Toy Text", ZVT_CONVERTER_HONEST);
  ThxRichEditConverters converters;
  auto dialogs = std::make_shared<ThxScriptedFileDialogs>();
  const std::string file = Zvt("song.zvt", 200);
  // With one converter registered, 5 is All Files, so the converter has to be found by the .zvt
  // extension.
  dialogs->Push(ThxFileDialogAnswer{file, 5});
  dialogs->PushCancel();
  auto previous = RegisterFileDialogs(dialogs);
  std::string chosen, folder = "/start";
  ThxRichEditConverterItem* converter = nullptr;
  // Starts as true so that the check below proves the call has written it.
  bool unknown = true;
  EXPECT_TRUE(converters.OpenDialogExecute(chosen, converter, unknown, folder));
  EXPECT_EQ(chosen, file);
  EXPECT_EQ(folder, FDir.path());
  EXPECT_EQ(converter, converters.Items()[0].get());
  EXPECT_FALSE(unknown);
  EXPECT_FALSE(converters.OpenDialogExecute(chosen, converter, unknown, folder));
  // Put back before the ASSERT, which would leave the test at once and keep the scripted dialogs
  // registered.
  RegisterFileDialogs(previous);
  ASSERT_EQ(dialogs->Requests().size(), 2u);
  // The first request still carries the old folder; the call replaced it only after the file was
  // chosen.
  EXPECT_EQ(dialogs->Requests()[0].InitialDir, "/start");
  EXPECT_EQ(dialogs->Requests()[0].Filter, converters.OpenDialogFilter());
}

TEST(FileDialogs, FiltersSplitIntoPairs) {
  auto pairs = SplitFileFilter(u"Text Files|*.rtf;*.txt|All Files|*.*|Dangling");
  // Five parts give two pairs; the last description has no pattern and is dropped.
  ASSERT_EQ(pairs.size(), 2u);
  EXPECT_EQ(pairs[0].first, u"Text Files");
  EXPECT_EQ(pairs[0].second, u"*.rtf;*.txt");
  EXPECT_EQ(pairs[1].second, u"*.*");
  EXPECT_TRUE(SplitFileFilter(u"").empty());
}

TEST_F(Converters, ProbeImportsAndReportsUnknownTypes) {
  Register("A", "zvt", "Toy Text", ZVT_CONVERTER_HONEST);
  Register("B", "zvl", "Lying", ZVT_CONVERTER_LYING);
  Register("C", "rel", "Relative", "relative/zvt.so");
  const std::string big = Zvt("big.zvt", 600 * 1024);
  test::ProcessResult r = test::RunProbe("zvprobe-richedit", {"import", big, "--hive", FDir.path()});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // Four fixed entries plus Toy Text and Lying; the relative path adds none.
  EXPECT_EQ(test::ProbeValue(r.out, "filters"), "6");
  EXPECT_EQ(test::ProbeValue(r.out, "refused"), "1");
  EXPECT_EQ(test::ProbeValue(r.out, "converter"), "Toy Text");
  EXPECT_EQ(test::ProbeValue(r.out, "imported"), "1");
  EXPECT_EQ(test::ProbeValue(r.out, "rtf_bytes"), std::to_string(600 * 1024));

  // The .zvl extension leads to the lying build. Its header check passes, so the import fails on
  // the byte count given to the callback.
  const std::string lying = Zvt("a.zvl", 100);
  r = test::RunProbe("zvprobe-richedit", {"import", lying, "--hive", FDir.path()});
  EXPECT_EQ(test::ProbeValue(r.out, "converter"), "Lying");
  EXPECT_EQ(test::ProbeValue(r.out, "imported"), "0");

  // One name has an extension that nobody registered, the other has none at all.
  for (const char* name : {"x.do", "README"}) {
    const std::string path = FDir.file(name);
    std::ofstream(path) << "text";
    r = test::RunProbe("zvprobe-richedit", {"import", path, "--hive", FDir.path()});
    EXPECT_EQ(test::ProbeValue(r.out, "unknown_type"), "1") << name;
    EXPECT_EQ(test::ProbeValue(r.out, "imported"), "0") << name;
  }
}

}  // namespace
}  // namespace zv
