// Compiled transitions: the ".dfx" schema and contents, the source header,
// the current-file rule and the transition object on the software device.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>

#include "HX.ContextGL.h"
#include "HX.DXDFXFile.h"
#include "HX.EffectCompiler.h"
#include "HX.PropertySet.h"
#include "HX.SQLite3Lib.h"
#include "HX.SQLiteDB.h"
#include "softdraw_fixture.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// The sample whose header, parameters and technique are expected below. A test that changes a
// source's time works on a copy of it.
std::string Source() { return test::TestData("transitions/wipe.fx"); }

// The CREATE statements of a database as stored, joined by ";\n".
std::string Schema(const std::string& file) {
  ThxSQLiteDB db(file, u"en_US", true);
  sqlite3_stmt* stmt = nullptr;
  // The row order is the order of creation. SQLite makes sqlite_sequence by itself, and its
  // automatic indexes have no SQL text, so neither belongs to the written schema.
  const std::string sql =
      "SELECT sql FROM sqlite_master WHERE name <> 'sqlite_sequence' AND sql IS NOT NULL ORDER BY rowid";
  SQLite3().sqlite3_prepare(db.Handle(), sql.c_str(), int(sql.size()), &stmt, nullptr);
  std::string out;
  while (SQLite3().sqlite3_step(stmt) == SQLITE_ROW) {
    if (!out.empty()) out += ";\n";
    // The text belongs to the statement and is valid only until the next step or the finalize, so
    // it is copied at once.
    out += reinterpret_cast<const char*>(SQLite3().sqlite3_column_text(stmt, 0));
  }
  SQLite3().sqlite3_finalize(stmt);
  // The loop puts separators between statements only; the last one gets its semicolon here.
  return out + ";";
}

TEST(DFXFile, TheSchemaIsCreatedExactlyAsWritten) {
  test::TempDir dir;
  std::string errors;
  ASSERT_TRUE(MakeDFXFile(Source(), dir.file("wipe.dfx"), errors)) << errors;
  // SQLite keeps the text of a CREATE statement, so a change of spacing inside one fails this as
  // well as a changed column.
  EXPECT_EQ(Schema(dir.file("wipe.dfx")), DFXSchemaSQL());
}

TEST(DFXFile, MakeStoresTheHeaderTheParametersAndTheProgram) {
  test::TempDir dir;
  std::string errors;
  ASSERT_TRUE(MakeDFXFile(Source(), dir.file("wipe.dfx"), errors));
  ThxDFXInfo info;
  ASSERT_TRUE(ReadDFXFile(dir.file("wipe.dfx"), info));
  EXPECT_EQ(info.Version, 1);
  EXPECT_EQ(info.Uid, "{6B2F0C1E-7A43-4F0B-9D51-2C8E3A1F5D07}");
  EXPECT_EQ(info.Title, "Soft wipe & fade");
  EXPECT_EQ(info.FxType, 1);
  // The stored date is the source file's time, not the time of the compile; DFXFileIsCurrent
  // depends on that.
  EXPECT_EQ(info.ModifiedDate, FileTimeOf(Source()));
  ThxEffectProgram program;  // the compiled effect, not the source
  ASSERT_TRUE(ReadEffectProgram(std::string(info.Data.begin(), info.Data.end()), program));
  EXPECT_EQ(program.Technique, "Wipe");
  EXPECT_EQ(program.Passes.size(), 1u);
  // The parameters are checked by index, so their order in the file counts too.
  ASSERT_EQ(info.Parameters.size(), 3u);  // "Progress" is no parameter
  EXPECT_EQ(info.Parameters[0].FieldName, "Direction");
  EXPECT_EQ(info.Parameters[0].Values, "Left,Right,Up,Down");
  EXPECT_EQ(info.Parameters[1].FieldName, "EdgeWidth");
  // Bounds are held as text, and a parameter without a default gives an empty string.
  EXPECT_EQ(info.Parameters[1].MinValue, "0");
  EXPECT_EQ(info.Parameters[1].MaxValue, "50");
  EXPECT_EQ(info.Parameters[2].FieldType, dxftBool);
  EXPECT_EQ(info.Parameters[2].DefaultValue, "");
}

TEST(DFXFile, WriteKeepsLongAndQuotedTextsWhole) {
  test::TempDir dir;
  ThxDFXInfo written;
  written.Version = kDFXVersion;
  written.Uid = "{it's}";
  // The length would show a fixed-size buffer, and the apostrophes would end a quoted SQL text too
  // early if they were put in as they are.
  written.Title = std::string(5000, 'x') + "'s end";
  written.FxType = 1;
  written.ModifiedDate = 42;
  // Three arbitrary bytes are enough: writing and reading treat the data as a blob and don't parse
  // the program.
  written.Data = {1, 2, 3};
  WriteDFXFile(dir.file("long.dfx"), written);
  ThxDFXInfo read;
  ASSERT_TRUE(ReadDFXFile(dir.file("long.dfx"), read));
  EXPECT_EQ(read.Uid, written.Uid);
  EXPECT_EQ(read.Title, written.Title);
  EXPECT_EQ(read.ModifiedDate, 42);
  EXPECT_EQ(read.Data, written.Data);
}

// Bounds keep their value (0.25 was stored as 0); a bound that is not a
// number fails the compile through Errors and makes no file.
TEST(DFXFile, BoundsAreNumbersAndAWordIsAnError) {
  test::TempDir dir;
  std::string errors;
  ASSERT_TRUE(MakeDFXFile(test::TestData("transitions/real-bounds.fx"), dir.file("real.dfx"), errors)) << errors;
  ThxDFXInfo info;
  ASSERT_TRUE(ReadDFXFile(dir.file("real.dfx"), info));
  ASSERT_EQ(info.Parameters.size(), 2u);
  // The texts come back as numbers written in full, with fraction and sign kept.
  EXPECT_EQ(info.Parameters[0].MinValue, "0.25");
  EXPECT_EQ(info.Parameters[0].MaxValue, "1.5");
  EXPECT_EQ(info.Parameters[1].MinValue, "-3");
  EXPECT_EQ(info.Parameters[1].MaxValue, "12");

  EXPECT_FALSE(MakeDFXFile(test::TestData("transitions/word-bound.fx"), dir.file("word.dfx"), errors));
  // Compared whole, so the message must name the parameter, the bound and the word, with nothing
  // before or after.
  EXPECT_EQ(errors, "parameter Strength: minvalue \"low\" is not a number");
  EXPECT_FALSE(std::filesystem::exists(dir.file("word.dfx")));

  // Written directly, the same bound raises and leaves no file either.
  ThxDFXInfo word;
  word.Uid = "u";
  word.Title = "t";
  // The "0" is a valid bound; the word alone makes the write fail.
  word.Parameters.push_back({"Strength", dxftFloat, "", "", "", "0", "high"});
  EXPECT_THROW(WriteDFXFile(dir.file("direct.dfx"), word), Exception);
  EXPECT_FALSE(std::filesystem::exists(dir.file("direct.dfx")));

  struct Case {
    std::string text;
    bool ok;
  };
  // An empty text means no bound and is accepted, as are blanks around a number and an exponent.
  // Hexadecimal, nan and inf are refused although strtod takes them, and so is a number with
  // anything left behind it, such as "1,5" or "12abc".
  const Case cases[] = {{"", true}, {" 7 ", true}, {"1e3", true}, {"0x10", false}, {"1,5", false},
                        {"nan", false}, {"inf", false}, {"12abc", false}};
  for (const Case& c : cases) {
    ThxDFXBound bound;
    EXPECT_EQ(ParseDFXBound(c.text, bound), c.ok) << c.text;
  }
}

// Texts are read with their length: a NUL inside does not cut them.
TEST(DFXFile, TextsWithNulAreReadWhole) {
  test::TempDir dir;
  ThxDFXInfo written;
  // The explicit length is needed: built from the literal alone, the string would end at the NUL,
  // after two of its five characters.
  written.Uid = std::string("{a\0b}", 5);
  written.Title = std::string("before\0after", 12);
  written.Parameters.push_back({"P", dxftStr, std::string("x\0y", 3), std::string("d\0", 2), "a,\0b"});
  WriteDFXFile(dir.file("nul.dfx"), written);
  ThxDFXInfo read;
  ASSERT_TRUE(ReadDFXFile(dir.file("nul.dfx"), read));
  EXPECT_EQ(read.Uid, written.Uid);
  EXPECT_EQ(read.Title, written.Title);
  ASSERT_EQ(read.Parameters.size(), 1u);
  EXPECT_EQ(read.Parameters[0].DisplayName, written.Parameters[0].DisplayName);
  EXPECT_EQ(read.Parameters[0].DefaultValue, written.Parameters[0].DefaultValue);
}

TEST(DFXFile, AHeaderWithoutUidTitleOrTypeMakesNoFile) {
  // Each text leaves out one of the three required tags: the uid, then the title, then the type.
  const char* sources[] = {
      "/// <title>t</title>\n/// <trantype>3D</trantype>\n",
      "/// <uid>u</uid>\n/// <trantype>3D</trantype>\n",
      "/// <uid>u</uid>\n/// <title>t</title>\n",
  };
  for (const char* text : sources) {
    ThxDFXInfo info;
    EXPECT_FALSE(ReadTransitionSourceHeader(text, info)) << text;
  }
  ThxDFXInfo info;
  // Two tags may share a line, and entities are decoded in the text. The type 3D gives 0, where
  // the sample wipe gives 1.
  ASSERT_TRUE(ReadTransitionSourceHeader(
      "/// <uid>u</uid><title>&lt;t&gt;</title>\n/// <trantype>3D</trantype>\n", info));
  EXPECT_EQ(info.Title, "<t>");
  EXPECT_EQ(info.FxType, 0);
}

TEST(DFXFile, AFileIsCurrentWhileItsTimeEqualsTheSources) {
  test::TempDir dir;
  const std::string source = dir.file("wipe.fx"), dfx = dir.file("wipe.dfx");
  // A copy, because the test moves the source's time.
  std::filesystem::copy_file(Source(), source);
  std::string errors;
  ASSERT_TRUE(MakeDFXFile(source, dfx, errors));
  EXPECT_TRUE(DFXFileIsCurrent(dfx, source));
  // Two whole seconds still show where times are kept without fractions.
  std::filesystem::last_write_time(source,
                                   std::filesystem::last_write_time(source) + std::chrono::seconds(2));
  EXPECT_FALSE(DFXFileIsCurrent(dfx, source));
  // A missing compiled file counts as not current rather than as an error.
  EXPECT_FALSE(DFXFileIsCurrent(dir.file("none.dfx"), source));
}

// The software device runs the effect through its off-screen GL device;
// where EGL gives none, Init answers E_UNEXPECTED. Either way the stages are
// unbound after a step.
TEST(DFXTransition, OnTheSoftwareDeviceTheStepDrawsAndLeavesTheStagesUnbound) {
  test::TempDir dir;
  std::string errors;
  ASSERT_TRUE(MakeDFXFile(Source(), dir.file("wipe.dfx"), errors));
  test::DrawSetup s(8, 8);
  ThxDXDFXFile transition(dir.file("wipe.dfx"));
  std::string reason;
  // Asked before Init, so the test knows which of the two outcomes to expect on this machine.
  const bool gl = ThxGLDisplay::Get(&reason) != nullptr;
  const int32_t init = transition.Init(s.Context, 8, 8);
  // One white pixel serves as both pictures, so a finished step must give white whichever of them
  // it shows.
  auto a = test::PixelTexture(s.Context, 1, 1, {0xFFFFFFFF});
  if (!gl) {
    // The result is a signed 32-bit value and negative on failure; the cast lets it be compared
    // with the usual hexadecimal form. After a failed Init, Step must refuse too.
    EXPECT_EQ(uint32_t(init), 0x8000FFFFu) << reason;
    EXPECT_FALSE(transition.Step(0.5f, a, a));
  } else {
    ASSERT_EQ(init, 0);
    ASSERT_TRUE(transition.Filter());
    EXPECT_TRUE(transition.Step(1.0f, a, a));
    EXPECT_EQ(s.At(4, 4), 0xFFFFFFFFu);
  }
  EXPECT_FALSE(s.Context->BoundTexture(0));
  EXPECT_FALSE(s.Context->BoundTexture(1));
}

TEST(DFXTransition, AFileWithoutInfoRowAnswersUnexpected) {
  test::TempDir dir;
  {
    // The block ends the database object's life before the transition opens the same file.
    ThxSQLiteDB db(dir.file("empty.dfx"), u"en_US");
    char* error = nullptr;
    // Creates the tables and no rows, so the file opens but has no info to read.
    SQLite3().sqlite3_exec(db.Handle(), DFXSchemaSQL(), nullptr, nullptr, &error);
    // SQLite allocates the message, so its own free must release it; a null pointer is allowed.
    SQLite3().sqlite3_free(error);
  }
  test::DrawSetup s(4, 4);
  ThxDXDFXFile transition(dir.file("empty.dfx"));
  EXPECT_EQ(uint32_t(transition.Init(s.Context, 4, 4)), 0x8000FFFFu);
}

}  // namespace
}  // namespace zv
