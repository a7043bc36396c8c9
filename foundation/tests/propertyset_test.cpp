/*
 * Writes property sets to INI files in temporary folders, reads them back and compares bytes,
 * values and types, and also checks operations that stay in memory. A test usually declares values
 * through Field, which creates them with a type, and then calls WriteFile or ReadFile. Types and
 * defaults must be set before ReadFile, because the declared type decides how the text of the file
 * is converted. Every test builds its own sets, so no property values pass from one test to the
 * next.
 */
#include <gtest/gtest.h>


#include <sys/wait.h>
#include <unistd.h>

#include "HX.DateTime.h"
#include "HX.Hash.h"
#include "HX.IntLists.h"
#include "HX.PropertySet.h"
#include "zv_test_support.h"

namespace zv {
namespace {

using TzGuard = test::ScopedTimeZone;

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

TEST(PropertySet, WritesTheExactIniBytes) {
  TempDir dir;
  ThxPropertySet set;
  set.Field(u"Volume", true, dtInt)->SetAsInteger(5);
  set.Field(u"Display", u"Width", dtInt, true)->SetAsInteger(800);
  set.WriteFile(dir.file("a.ini"));
  // The file starts with the UTF-8 byte order mark. The named section comes before the nameless
  // one although Volume was added first, values without a section go under "[]", and an empty line
  // closes each section.
  EXPECT_EQ(ReadFile(dir.file("a.ini")), "\xEF\xBB\xBF[Display]\r\nWidth=800\r\n\r\n[]\r\nVolume=5\r\n\r\n");
}

TEST(PropertySet, ReadsIntoTypedDefaults) {
  TempDir dir;
  // Blanks before the name and around the equals sign are dropped, and 0x1F is read as hexadecimal
  // 31. Big is 2^40, which needs the 64-bit type.
  WriteFile(dir.file("b.ini"), "[]\r\n  Count = 0x1F\r\nFlag=yes\r\nBig=1099511627776\r\nExtra=x\r\n; note\r\n");
  ThxPropertySet set;
  set.Field(u"Count", true, dtInt)->SetAsInteger(0);
  set.Field(u"Flag", true, dtBoolean)->SetAsBoolean(false);
  set.Field(u"Big", true, dtInt64)->SetAsInt64(0);
  set.ReadFile(dir.file("b.ini"));
  EXPECT_EQ(set.Field(u"Count")->AsInteger(), 31);
  // The word "yes" is not taken as true.
  EXPECT_FALSE(set.Field(u"Flag")->AsBoolean());
  EXPECT_EQ(set.Field(u"Big")->AsInt64(), 1099511627776);
  // Extra was never declared, so reading creates it as a string that holds the text as it stands.
  ASSERT_NE(set.Field(u"Extra"), nullptr);
  EXPECT_EQ(set.Field(u"Extra")->FieldType(), dtStr);
  EXPECT_EQ(set.Field(u"Extra")->AsString(), u"x");
}

TEST(PropertySet, A32BitValueOutOfRangeKeepsItsDefault) {
  TempDir dir;
  // 4294967297 is 2^32 + 1 and would become 1 if cut to 32 bits; -2147483649 is one below the
  // smallest 32-bit value and would wrap to 2147483647. The defaults 10 and 7 differ from both, so
  // they show that the line was ignored. Wide takes the same number because its type is 64-bit.
  WriteFile(dir.file("c.ini"), "[]\r\nCount=4294967297\r\nSmall=-2147483649\r\nWide=4294967297\r\n");
  ThxPropertySet set;
  set.Field(u"Count", true, dtInt)->SetAsInteger(10);
  set.Field(u"Small", true, dtInt)->SetAsInteger(7);
  set.Field(u"Wide", true, dtInt64)->SetAsInt64(0);
  set.ReadFile(dir.file("c.ini"));
  EXPECT_EQ(set.Field(u"Count")->AsInteger(), 10);
  EXPECT_EQ(set.Field(u"Small")->AsInteger(), 7);
  EXPECT_EQ(set.Field(u"Wide")->AsInt64(), 4294967297);
}

TEST(PropertySet, RoundTripsEveryScalarType) {
  TempDir dir;
  // The zone is fixed because this date is the day Berlin changes to summer time. The file must
  // still show the wall-clock time 15:30:12 without an hour's shift.
  TzGuard tz("Europe/Berlin");
  const TDateTime when = EncodeDateSafe(2026, 3, 29) + EncodeTimeSafe(15, 30, 12, 0);
  ThxPropertySet out;
  out.Field(u"I64", true, dtInt64)->SetAsInt64(int64_t(1) << 40);
  out.Field(u"Num", true, dtNumeric)->SetAsDouble(0.1 + 0.2);
  out.Field(u"When", true, dtDateTime)->SetAsDateTime(when);
  out.Field(u"Text", true, dtStr)->SetAsString(u"h\u00e9llo");
  ThxPropertyValue* blob = out.Field(u"Blob", true, dtBlob);
  blob->GetBlobStream();  // text goes only into a stream the value has
  blob->SetAsString(u"AB");
  auto* list = out.Field(u"Ids", true, dtInt64a)->GetInt64List();
  list->Add(7);
  // A list entry above 32 bits shows that the text form keeps the full width.
  list->Add(1ull << 40);
  out.WriteFile(dir.file("c.ini"));
  const std::string text = ReadFile(dir.file("c.ini"));
  EXPECT_NE(text.find("When=2026-03-29 15:30:12\r\n"), std::string::npos) << text;
  // A blob is written as two hex digits per byte: A is 0x41 and B is 0x42.
  EXPECT_NE(text.find("Blob=4142\r\n"), std::string::npos);

  ThxPropertySet in;
  // These values get a type but no content, so whatever is compared below came from the file. Text
  // is left undeclared on purpose of the check at the end: it comes back as a string anyway.
  in.Field(u"I64", true, dtInt64);
  in.Field(u"Num", true, dtNumeric);
  in.Field(u"When", true, dtDateTime);
  in.Field(u"Blob", true, dtBlob);
  in.Field(u"Ids", true, dtInt64a);
  in.ReadFile(dir.file("c.ini"));
  EXPECT_EQ(in.Field(u"I64")->AsInt64(), int64_t(1) << 40);
  EXPECT_DOUBLE_EQ(in.Field(u"Num")->AsDouble(), 0.1 + 0.2);
  // A TDateTime counts days, so this tolerance is half a second; the file stores whole seconds.
  EXPECT_NEAR(in.Field(u"When")->AsDateTime(), when, 1.0 / 86400 / 2);
  EXPECT_EQ(in.Field(u"Text")->AsString(), u"h\u00e9llo");
  EXPECT_EQ(in.Field(u"Blob")->AsString(), u"AB");
  EXPECT_EQ(in.Field(u"Ids")->GetInt64List()->ToVector(), (std::vector<uint64_t>{7, 1ull << 40}));
}

TEST(PropertySet, NumbersFromOlderLocaleFilesStillRead) {
  TempDir dir;
  // The number has a decimal comma and the date puts the month first. As 24 cannot be a month, the
  // expected 24 December fits only that order.
  WriteFile(dir.file("d.ini"), "[]\r\nNum=2,5\r\nWhen=12/24/2025 10:00:00\r\n");
  ThxPropertySet set;
  set.Field(u"Num", true, dtNumeric);
  set.Field(u"When", true, dtDateTime)->SetAsSQLTime(1);
  set.ReadFile(dir.file("d.ini"));
  EXPECT_DOUBLE_EQ(set.Field(u"Num")->AsDouble(), 2.5);
  int y, m, d;
  DecodeDateSafe(set.Field(u"When")->AsDateTime(), y, m, d);
  // Folds the date into one number, 2025 * 10000 + 12 * 100 + 24 = 20251224, so a single check
  // covers all three parts.
  EXPECT_EQ(y * 10000 + m * 100 + d, 20251224);
}

TEST(PropertySet, NestedSectionsFlattenIntoTopLevelSections) {
  TempDir dir;
  ThxPropertySet set;
  // A holds the plain value Y and also a nested set B. In the file B becomes a section of its own,
  // and [A] keeps only Y.
  set.Field(u"A", u"Y", dtInt, true)->SetAsInteger(1);
  set.Field(u"A", true, dtPropSet)->GetPropSet()->Field(u"B", u"X", dtInt, true)->SetAsInteger(2);
  set.Field(u"OnlyNested", true, dtPropSet)->GetPropSet()->Field(u"C", u"Z", dtInt, true)->SetAsInteger(3);
  set.Field(u"Empty", true, dtPropSet)->GetPropSet();
  set.WriteFile(dir.file("e.ini"));
  const std::string text = ReadFile(dir.file("e.ini"));
  EXPECT_NE(text.find("[A]\r\nY=1\r\n"), std::string::npos);
  EXPECT_NE(text.find("[B]\r\nX=2\r\n"), std::string::npos);
  EXPECT_NE(text.find("[C]\r\nZ=3\r\n"), std::string::npos);
  // A set without plain values of its own gets no header, whether it holds just another set or
  // nothing at all.
  EXPECT_EQ(text.find("[OnlyNested]"), std::string::npos);
  EXPECT_EQ(text.find("[Empty]"), std::string::npos);
  ThxPropertySet back;
  back.ReadFile(dir.file("e.ini"));
  // The nesting is not restored: B is now found at the top level. Nothing was declared in this
  // set, so the numbers come back as strings.
  EXPECT_EQ(back.Field(u"B", u"X")->AsString(), u"2");
  EXPECT_EQ(back.Field(u"A", u"Y")->AsString(), u"1");
}

TEST(PropertySet, SectionClashingWithAPlainValueIsSkipped) {
  TempDir dir;
  // The section would need a property set called Name, but that name already holds a string. The
  // section is dropped and reading goes on without an error.
  WriteFile(dir.file("f.ini"), "[Name]\r\nX=1\r\n");
  ThxPropertySet set;
  set.Field(u"Name", true, dtStr)->SetAsString(u"keep");
  set.ReadFile(dir.file("f.ini"));
  EXPECT_EQ(set.Field(u"Name")->AsString(), u"keep");
}

TEST(PropertySet, WriteSectionKeepsTheRest) {
  TempDir dir;
  WriteFile(dir.file("g.ini"), "[Other]\r\nK=v\r\n\r\n[Mine]\r\nOld=1\r\n");
  ThxPropertySet set;
  set.Field(u"New", true, dtInt)->SetAsInteger(2);
  set.WriteFileSection(dir.file("g.ini"), u"Mine");
  // The section is replaced whole, so Old disappears, while [Other] keeps its place and content.
  // The set's top-level values land under the given section name instead of "[]".
  EXPECT_EQ(ReadFile(dir.file("g.ini")), "\xEF\xBB\xBF[Other]\r\nK=v\r\n\r\n[Mine]\r\nNew=2\r\n\r\n");
}

TEST(PropertySet, SetPropertyValueReportsChange) {
  ThxPropertySet set;
  EXPECT_TRUE(set.SetPropertyValue(u"N", dtInt, ThxVariant::Int(3)));
  // Creating the value marked it as modified. The mark is cleared so that the next checks can tell
  // whether writing an equal value sets it again.
  set.Field(u"N")->SetModified(false);
  EXPECT_FALSE(set.SetPropertyValue(u"N", dtInt, ThxVariant::Int(3)));
  EXPECT_FALSE(set.Field(u"N")->Modified());
  EXPECT_TRUE(set.SetPropertyValue(u"N", dtStr, ThxVariant::Int(4)));
  EXPECT_EQ(set.Field(u"N")->FieldType(), dtInt) << "an existing value keeps its type";
  // A cleared value is null, and null differs from a stored 0 even though AsInteger reads both as
  // 0. Writing 0 therefore counts as a change.
  set.Field(u"N")->Clear();
  EXPECT_TRUE(set.SetPropertyValue(u"N", dtInt, ThxVariant::Int(0)));
  EXPECT_EQ(set.GetPropertyValue(u"Missing", ThxVariant::Int(9)).ToInt64(), 9);
  EXPECT_EQ(set.GetPropertyValue(u"Sec", u"Missing", ThxVariant::Int(8)).ToInt64(), 8);
}

TEST(PropertySet, MergeAndAssign) {
  ThxPropertySet mine, theirs;
  mine.Field(u"Keep", true, dtInt)->SetAsInteger(1);
  mine.Field(u"S", u"A", dtInt, true)->SetAsInteger(1);
  theirs.Field(u"Keep", true, dtInt)->SetAsInteger(2);
  theirs.Field(u"New", true, dtInt)->SetAsInteger(3);
  theirs.Field(u"S", u"B", dtInt, true)->SetAsInteger(4);
  // Without override only missing names are added. Nested sets are merged member by member, so S
  // keeps its own A and gains B.
  mine.Merge(theirs, false);
  EXPECT_EQ(mine.Field(u"Keep")->AsInteger(), 1);
  EXPECT_EQ(mine.Field(u"New")->AsInteger(), 3);
  EXPECT_TRUE(mine.Contains(u"S", u"A"));
  EXPECT_TRUE(mine.Contains(u"S", u"B"));
  mine.Merge(theirs, true);
  EXPECT_EQ(mine.Field(u"Keep")->AsInteger(), 2);
  EXPECT_FALSE(mine.Contains(u"S", u"A")) << "override replaces the nested set whole";

  ThxPropertySet copy;
  copy.Assign(&mine);
  mine.Field(u"S", u"B")->SetAsInteger(99);
  EXPECT_EQ(copy.Field(u"S", u"B")->AsInteger(), 4) << "a deep copy";
  // B is removed from inside S although only its own name is given.
  copy.RemoveRecursive(u"B");
  EXPECT_FALSE(copy.Contains(u"S", u"B"));
}

TEST(PropertySet, DefaultsEventAnswersForNullValues) {
  ThxPropertySet set;
  set.OnPropSetDefVal = [](ThxPropertySet&, ThxPropertyValue&, ThxVariant& v) { v = ThxVariant::Int(77); };
  ThxPropertyValue* v = set.Field(u"X", true, dtInt);
  // The handler is asked at the time of reading, because X has a type but no value yet.
  EXPECT_EQ(v->AsInteger(), 77);
  EXPECT_TRUE(v->IsNull()) << "the value itself stays null";
  // A handler that answers null leaves the type's own fallback, 0 for an integer.
  set.OnPropSetDefVal = [](ThxPropertySet&, ThxPropertyValue&, ThxVariant& v) { v = ThxVariant::Null(); };
  EXPECT_EQ(v->AsInteger(), 0);
}

TEST(PropertySet, OrderedSetsKeepInsertionOrder) {
  // The argument turns on the record of insertion order. Sorted names would begin with a, so b
  // before c alone proves little; removing a also has to take it out of the list.
  ThxPropertySet set(true);
  set.Field(u"b", true, dtInt);
  set.Field(u"a", true, dtInt);
  set.Field(u"c", true, dtInt);
  set.Remove(u"a");
  EXPECT_EQ(set.OrderedList(), (std::vector<std::u16string>{u"b", u"c"}));
}

TEST(PropertySet, IsUpToDateNoticesAnotherWriter) {
  TempDir dir;
  ThxPropertySet set;
  // A set that has not been read from or written to a file counts as up to date.
  EXPECT_TRUE(set.IsUpToDate());
  set.Field(u"A", true, dtInt)->SetAsInteger(1);
  set.WriteFile(dir.file("h.ini"));
  EXPECT_TRUE(set.IsUpToDate());
  ThxPropertySet other;
  other.Field(u"A", true, dtInt)->SetAsInteger(2);
  // Both files have the same length and differ in one digit, so a comparison of sizes would not
  // notice the second writer.
  other.WriteFile(dir.file("h.ini"));
  EXPECT_FALSE(set.IsUpToDate());
}

TEST(PropertySet, AKilledWriterNeverLeavesATornFile) {
  TempDir dir;
  const std::string file = dir.file("big.ini");
  ThxPropertySet set;
  // Many keys make each write take longer, which raises the chance that the kill lands in the
  // middle of one.
  for (int i = 0; i < 20000; ++i) set.Field(u"Key" + Utf8ToUtf16(std::to_string(i)), true, dtInt)->SetAsInteger(i);
  set.WriteFile(file);
  const std::string good = ReadFile(file);
  for (int round = 0; round < 5; ++round) {
    pid_t pid = fork();
    if (pid == 0) {
      // The child rewrites the same content until it is killed, so any complete file equals the
      // first one. The endless loop also keeps the child from running on into the test code.
      for (;;) set.WriteFile(file);
    }
    // The delay grows from 20 to 48 milliseconds over the five rounds, so the kills hit different
    // moments.
    usleep(20000 + round * 7000);
    kill(pid, SIGKILL);
    // The child must be gone before the file is read, or it could still be writing during the
    // comparison.
    waitpid(pid, nullptr, 0);
    EXPECT_EQ(ReadFile(file), good) << "round " << round;
  }
}

}  // namespace
}  // namespace zv
