/*
 * Checks TzvOptionsBase, which loads the settings files into one tree of property sets, fills in
 * defaults and writes parts of it back. The scopes used here are C for the computer, U for the
 * user, W for windows, H for history, K for hot keys and RC for remote control. Building a store
 * also fills the global label table from the user settings, so the label tests create a store and
 * then ask LabelInfos(). Saving is tested by reading the files again, directly or through a second
 * store. The last tests cover the label table, comma lists and hot key texts without a store.
 */
#include <gtest/gtest.h>

#include "HX.IniFiles.h"
#include "HX.Strings.h"
#include "ZV.SongLabels.h"
#include "store_fixture.h"

namespace zv::test {
namespace {

// Returns the value in its INI form, so a Boolean reads "1" or "0". For a missing value the type
// is left as the caller set it.
std::string ValueText(TzvOptionsBase& store, const std::u16string& scope, const std::u16string& section,
                      const std::u16string& key, ThxFieldType& type) {
  ThxPropertyValue* value = store.Field(scope)->GetPropSet()->Field(section, key);
  if (!value) return "<missing>";
  type = value->FieldType();
  std::u16string text;
  PropertyValueToIniText(*value, text);
  return Utf16ToUtf8(text);
}

using StoreDefaultsTest = StoreTest;

TEST_F(StoreDefaultsTest, EmptyHomeGivesEveryDefaultAndOnlyTheHotKeyAndRemoteFiles) {
  TzvOptionsBase store(*mgr);
  struct Case {
    const char16_t* scope;
    const char16_t* section;
    const char16_t* key;
    ThxFieldType type;
    const char* text;
  };
  const Case cases[] = {
      {u"C", u"Computer_Settings", u"Default_Pack_Files", dtBoolean, "1"},
      {u"C", u"Computer_Settings", u"NewTek_Format", dtByte, "2"},
      {u"C", u"Live_Output_Monitor", u"Monitor_Number", dtInt, "0"},
      {u"C", u"Alt_Output_Monitor", u"Width", dtInt, "1024"},
      {u"C", u"FoldBack_Output_Monitor", u"Monitor_Number", dtInt, "-1"},
      {u"C", u"FoldBack_Output_Monitor", u"Height", dtInt, "768"},
      {u"C", u"Alt_Screen_Margins", u"Bottom", dtNumeric, "0"},
      {u"U", u"User_Settings", u"Version", dtInt, "1"},
      {u"U", u"User_Settings", u"LivePreviewLocation", dtInt, "1"},
      {u"U", u"User_Settings", u"ScheduleCheckPopup", dtBoolean, "0"},
      {u"U", u"User_Settings", u"LastBible", dtStr, ""},
      {u"H", u"paths", u"schedule_path", dtStr, "<schedules>"},
      {u"K", u"HotKeys", u"SlideNextKeys", dtStr, "78, 39, 32"},
      {u"K", u"Settings", u"Allow_Live_Navigation_From_Schedule", dtBoolean, "1"},
      {u"RC", u"Settings", u"Enabled", dtBoolean, "1"},
      {u"RC", u"Settings", u"Active", dtBoolean, "0"},
  };
  for (const Case& c : cases) {
    // Reset for each case, so the type of the case before can't pass for this one.
    ThxFieldType type = dtNull;
    EXPECT_EQ(ValueText(store, c.scope, c.section, c.key, type), c.text) << Utf16ToUtf8(c.key);
    EXPECT_EQ(type, c.type) << Utf16ToUtf8(c.key);
  }
  const std::u16string uid =
      store.RemoteControlSettings()->GetPropertyValue(u"Settings", u"UID", {}).ToString();
  // The 38 characters are the prefix "1-" and 36 more.
  EXPECT_EQ(uid.size(), 38u);
  EXPECT_EQ(uid.substr(0, 2), u"1-");
  EXPECT_EQ(store.RemoteControlSettings()->GetPropertyValue(u"Settings", u"Display_Name", {}).ToString(),
            u"Zevarinthal Remote (" + GetComputerNetBIOSName() + u")");

  // Loading from an empty home writes these two files at once. The other four must not appear
  // until something is saved.
  EXPECT_TRUE(FileExists(mgr->HotKeySettingsFile()));
  EXPECT_TRUE(FileExists(mgr->RemoteControlSettingsFile()));
  for (const std::string& file :
       {mgr->ComputerSettingsFile(), mgr->UserSettingsFile(), mgr->WindowSettingsFile(), mgr->HistoryFile()})
    EXPECT_FALSE(FileExists(file)) << file;
}

TEST_F(StoreDefaultsTest, StoredValuesReplaceDefaultsAndBadTextKeepsThem) {
  // Three rules in one section: a valid number replaces the default, "wide" is no number and
  // leaves Width at 1024, and a key the store doesn't know is kept as text.
  WriteText(mgr->ComputerSettingsFile(),
            "[Live_Output_Monitor]\r\nMonitor_Number=3\r\nWidth=wide\r\nUnknown_Key=kept\r\n");
  TzvOptionsBase store(*mgr);
  ThxPropertySet* c = store.ComputerSettings();
  EXPECT_EQ(c->GetPropertyValue(u"Live_Output_Monitor", u"Monitor_Number", {}).ToInt64(), 3);
  EXPECT_EQ(c->GetPropertyValue(u"Live_Output_Monitor", u"Width", {}).ToInt64(), 1024);
  EXPECT_EQ(c->GetPropertyValue(u"Live_Output_Monitor", u"Unknown_Key", {}).ToString(), u"kept");
}

TEST_F(StoreDefaultsTest, AStoredEmptyUidCountsAsStored) {
  WriteText(mgr->RemoteControlSettingsFile(), "[Settings]\r\nUID=\r\n");
  const std::string before = ReadFile(mgr->RemoteControlSettingsFile());
  TzvOptionsBase store(*mgr);
  // The default "x" would come back if the key were missing. An empty result shows that the stored
  // value counts, and the unchanged file shows that no new UID was made up.
  EXPECT_EQ(
      store.RemoteControlSettings()->GetPropertyValue(u"Settings", u"UID", ThxVariant::Text(u"x")).ToString(),
      u"");
  EXPECT_EQ(ReadFile(mgr->RemoteControlSettingsFile()), before);
}

TEST_F(StoreDefaultsTest, VersionZeroIsRaisedToOneAndWrittenSo) {
  WriteText(mgr->UserSettingsFile(), "[User_Settings]\r\nVersion=0\r\n");
  TzvOptionsBase store(*mgr);
  // The version is raised while loading, in memory. It reaches the file with the SaveOptions call
  // below.
  EXPECT_EQ(store.UserSettings()->GetPropertyValue(u"User_Settings", u"Version", {}).ToInt64(), 1);
  ThxPropertySet tree;
  tree.Assign(&store);
  store.SaveOptions(tree);
  ThxMemIniFile ini(mgr->UserSettingsFile(), ThxIniEncoding::UTF8);
  EXPECT_EQ(ini.ReadString(u"User_Settings", u"Version", u""), u"1");
}

TEST_F(StoreDefaultsTest, HotKeyFileIsReadWhenPresent) {
  WriteText(mgr->HotKeySettingsFile(), "[HotKeys]\r\nSlideNextKeys=39\r\n");
  TzvOptionsBase store(*mgr);
  EXPECT_EQ(store.HotKeySettings()->GetPropertyValue(u"HotKeys", u"SlideNextKeys", {}).ToString(), u"39");
  EXPECT_EQ(store.HotKeySettings()->GetPropertyValue(u"HotKeys", u"SlidePrevKeys", {}).ToString(),
            u"80, 37, 8");
  // A default for a missing key is filled in for the store only. An existing hot key file is not
  // completed on disk, whereas a missing one is written in full.
  EXPECT_EQ(ReadFile(mgr->HotKeySettingsFile()).find("SlidePrevKeys"), std::string::npos);
}

// ---- Saving

using StoreSaveTest = StoreTest;

TEST_F(StoreSaveTest, WriteWindowsSettingsKeepsEveryOtherSectionByteForByte) {
  // The untouched sections stand in front of the one that is rewritten, so they can be compared as
  // one block from the start of the file, byte order mark included.
  const std::string others =
      "[Alpha]\r\nLeft=1\r\nOdd name=some text, with commas\r\n\r\n"
      "[Zulu_Unknown]\r\nData=\xc3\xa9t\xc3\xa9\r\n\r\n";
  WriteText(mgr->WindowSettingsFile(), "\xEF\xBB\xBF" + others + "[Form_Options]\r\nWidth=5\r\n\r\n");
  TzvOptionsBase store(*mgr);
  ThxPropertySet* section = store.WindowSettings()->Field(u"Form_Options", true, dtPropSet)->GetPropSet();
  // Removed first so that the next line makes Width anew as an integer, in place of the value read
  // from the file.
  section->Remove(u"Width");
  section->Field(u"Width", true, dtInt)->SetAsInteger(900);
  section->Field(u"Height", true, dtInt)->SetAsInteger(700);
  store.WriteWindowsSettings(u"Form_Options");
  const std::string after = ReadFile(mgr->WindowSettingsFile());
  // Position 0 means that the mark, the order, the odd key and the non-ASCII text all came through
  // unchanged.
  EXPECT_EQ(after.find("\xEF\xBB\xBF" + others), 0u) << after;
  ThxMemIniFile ini(mgr->WindowSettingsFile(), ThxIniEncoding::UTF8);
  EXPECT_EQ(ini.ReadString(u"Form_Options", u"Width", u""), u"900");
  EXPECT_EQ(ini.ReadString(u"Form_Options", u"Height", u""), u"700");
}

TEST_F(StoreSaveTest, SectionWriteKeepsWhatAnotherProcessWroteMeanwhile) {
  TzvOptionsBase store(*mgr);
  // Written after the store has loaded, so the store knows nothing of this section. Saving must
  // start from the file as it is now, or X would be lost.
  WriteText(mgr->WindowSettingsFile(), "[Written_Elsewhere]\r\nX=1\r\n");
  // 0.25 is exact in binary, so the float is written without rounding digits.
  store.SaveWinPercent(u"Splitter_0", 0.25f);
  ThxMemIniFile ini(mgr->WindowSettingsFile(), ThxIniEncoding::UTF8);
  EXPECT_EQ(ini.ReadString(u"Written_Elsewhere", u"X", u""), u"1");
  EXPECT_EQ(ini.ReadString(u"Splitter_0", u"Percent", u""), u"0.25");
}

TEST_F(StoreSaveTest, SaveOptionsWritesTheTreeThenTakesIt) {
  TzvOptionsBase store(*mgr);
  ThxPropertySet tree;
  // The tree is a working copy: edits stay out of the store until SaveOptions takes them over.
  tree.Assign(&store);
  tree.Field(u"C")
      ->GetPropSet()
      ->Field(u"Computer_Settings", u"Alt_Enabled", dtBoolean, true)
      ->SetAsBoolean(true);
  tree.Field(u"U")->GetPropSet()->Field(u"User_Settings", u"LastBible", dtStr, true)->SetAsString(u"KJV");
  store.SaveOptions(tree);
  EXPECT_TRUE(
      store.ComputerSettings()->GetPropertyValue(u"Computer_Settings", u"Alt_Enabled", {}).ToBoolean());
  // A second store proves that the values are on disk as well as in the first one.
  TzvOptionsBase again(*mgr);
  EXPECT_TRUE(
      again.ComputerSettings()->GetPropertyValue(u"Computer_Settings", u"Alt_Enabled", {}).ToBoolean());
  EXPECT_EQ(again.UserSettings()->GetPropertyValue(u"User_Settings", u"LastBible", {}).ToString(), u"KJV");
}

TEST_F(StoreSaveTest, WriteUserSettingsCopiesOneSectionAndWritesOnlyIt) {
  TzvOptionsBase store(*mgr);
  ThxPropertySet tree;
  tree.Assign(&store);
  ThxPropertySet* u = tree.Field(u"U")->GetPropSet();
  u->Field(u"User_Settings", u"LastAlertTab", dtInt, true)->SetAsInteger(4);
  // A change outside the named section. It must reach neither the store nor the file, although it
  // lies in the same tree.
  u->Field(u"Other", u"X", dtInt, true)->SetAsInteger(1);
  store.WriteUserSettings(tree, u"User_Settings");
  EXPECT_EQ(store.UserSettings()->GetPropertyValue(u"User_Settings", u"LastAlertTab", {}).ToInt64(), 4);
  EXPECT_FALSE(store.UserSettings()->Contains(u"Other"));
  ThxMemIniFile ini(mgr->UserSettingsFile(), ThxIniEncoding::UTF8);
  EXPECT_EQ(ini.ReadString(u"User_Settings", u"LastAlertTab", u""), u"4");
  EXPECT_FALSE(ini.SectionExists(u"Other"));
}

TEST_F(StoreSaveTest, ProgramOptionsReplaceTheWholeWindowFile) {
  WriteText(mgr->WindowSettingsFile(), "[Old_Form]\r\nWidth=1\r\n");
  TzvOptionsBase store(*mgr);
  ThxPropertySet tree;
  tree.Field(u"W", u"Main_Window", dtPropSet, true);
  tree.Field(u"W")->GetPropSet()->Field(u"Main_Window", u"Width", dtInt, true)->SetAsInteger(1000);
  // Here the window scope of the tree replaces everything. Old_Form is missing from the tree, so
  // it disappears from store and file, unlike with WriteWindowsSettings, which keeps other
  // sections.
  store.SaveProgramOptions(tree);
  EXPECT_FALSE(store.WindowSettings()->Contains(u"Old_Form"));
  ThxMemIniFile ini(mgr->WindowSettingsFile(), ThxIniEncoding::UTF8);
  EXPECT_FALSE(ini.SectionExists(u"Old_Form"));
  EXPECT_EQ(ini.ReadString(u"Main_Window", u"Width", u""), u"1000");
}

TEST_F(StoreSaveTest, RemoteControlSettingsAreWrittenFromTheStoreAndCopiedIntoTheTree) {
  TzvOptionsBase store(*mgr);
  // The direction is reversed for this scope: the change is made in the store, and the save passes
  // it to the file and into the empty tree.
  store.RemoteControlSettings()->Field(u"Settings", u"Active", dtBoolean, true)->SetAsBoolean(true);
  ThxPropertySet tree;
  store.SaveRemoteControlSettings(tree);
  EXPECT_TRUE(tree.Field(u"RC")->GetPropSet()->GetPropertyValue(u"Settings", u"Active", {}).ToBoolean());
  ThxMemIniFile ini(mgr->RemoteControlSettingsFile(), ThxIniEncoding::UTF8);
  EXPECT_EQ(ini.ReadString(u"Settings", u"Active", u""), u"1");
}

TEST_F(StoreSaveTest, PathsAreRememberedInTheHistoryFile) {
  TzvOptionsBase store(*mgr);
  // Asking for an unknown path gives an empty text and also adds the key to the store's paths.
  EXPECT_EQ(store.LoadPath(u"last_export_path"), "");
  EXPECT_TRUE(store.Paths()->Contains(u"last_export_path"));
  store.SavePath(u"last_export_path", "/srv/exports/");
  TzvOptionsBase again(*mgr);
  EXPECT_EQ(again.LoadPath(u"last_export_path"), "/srv/exports/");
}

// ---- Label table

using LabelTableTest = StoreTest;

TEST_F(LabelTableTest, NoSectionGivesTheBuiltInLabels) {
  TzvOptionsBase store(*mgr);
  EXPECT_EQ(LabelInfos().Count(), 16u);
  auto bridge = LabelInfos().CreateLabelInfo(u"Bridge");
  ASSERT_TRUE(bridge);
  EXPECT_EQ(bridge->LabelName, u"BRIDGE");
  EXPECT_EQ(bridge->ShortCut, u"66, 110");
  EXPECT_EQ(bridge->FBKColor[0], 8388736u);
  // Index 0 is the normal colour, index 1 the one for the dark scheme, derived here from the
  // normal one.
  EXPECT_EQ(bridge->FBKColor[1], TzvLabelInfos::GetBKColorDK(8388736));
  auto empty = LabelInfos().CreateLabelInfo(u"<empty>");
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->FBKColor[0], clNone);
  EXPECT_EQ(empty->FTXColor[0], 0u);
  EXPECT_EQ(LabelInfos().ChorusShortCut(), 67);
  EXPECT_EQ(LabelInfos().VerseShortCut(), 86);
}

TEST_F(LabelTableTest, AnExistingEmptySectionGivesNoLabels) {
  // A section that exists but has no entries is a valid choice of no labels. The built-in 16 are
  // used when the section is missing altogether.
  WriteText(mgr->UserSettingsFile(), "[Label_Info]\r\n\r\n[User_Settings]\r\nVersion=1\r\n");
  TzvOptionsBase store(*mgr);
  EXPECT_EQ(LabelInfos().Count(), 0u);
}

TEST_F(LabelTableTest, AShortcutWithACommaIsWrittenQuotedAndReadsBackAsOneItem) {
  TzvOptionsBase store(*mgr);
  ThxPropertySet tree;
  tree.Assign(&store);
  store.SaveOptions(tree);
  ThxMemIniFile ini(mgr->UserSettingsFile(), ThxIniEncoding::UTF8);
  bool found = false;
  for (const auto& [key, line] : ini.ReadSectionValues(u"Label_Info")) {
    // With 0 as the start position, rfind matches at the beginning of the line or not at all.
    if (line.rfind(u"BRIDGE,", 0) != 0) continue;
    found = true;
    // Without the quotes the comma in "66, 110" would split the shortcut, and the line would have
    // five items where four are meant.
    EXPECT_EQ(line, u"BRIDGE,8388736,16777215,\"66, 110\"");
  }
  EXPECT_TRUE(found);
  // Building this store loads the global table again, so the checks below see what was read from
  // the file.
  TzvOptionsBase again(*mgr);
  EXPECT_EQ(LabelInfos().Count(), 16u);
  EXPECT_EQ(LabelInfos().CreateLabelInfo(u"Bridge")->ShortCut, u"66, 110");
  EXPECT_EQ(LabelInfos().CreateLabelInfo(u"Tag")->ShortCut, u"84, 110");
}

TEST_F(LabelTableTest, BadEntriesAreSkippedAndDarkColoursReadOrDerived) {
  // Entry 0 is complete. Entry 1 has a colour that is no number, entry 2 lacks its shortcut, and
  // entry 3 is dropped because its dark colours under the same number are unreadable. Entry 4 has
  // no dark line at all and stays, with derived dark colours. That leaves 2.
  WriteText(mgr->UserSettingsFile(),
            "[Label_Info]\r\n0=CHORUS,100,200,67\r\n1=VERSE,blue,200,86\r\n2=TAG,1,2\r\n3=BRIDGE,5,6,66\r\n"
            "4=END,7,8,69\r\n\r\n[Label_Info_Dark]\r\n0=300,400\r\n3=x,y\r\n");
  TzvOptionsBase store(*mgr);
  EXPECT_EQ(LabelInfos().Count(), 2u);
  auto chorus = LabelInfos().CreateLabelInfo(u"chorus");
  ASSERT_TRUE(chorus);
  EXPECT_EQ(chorus->FBKColor[1], 300u);
  EXPECT_EQ(chorus->FTXColor[1], 400u);
  auto end = LabelInfos().CreateLabelInfo(u"End");
  ASSERT_TRUE(end);
  EXPECT_EQ(end->FBKColor[1], TzvLabelInfos::GetBKColorDK(7));
  EXPECT_FALSE(LabelInfos().CreateLabelInfo(u"Bridge"));
}

TEST_F(LabelTableTest, LegacyLabelColoursOverrideBuiltInsAndAreDroppedFromTheStore) {
  // Verse has both colours, chorus one of two, so verse is overridden and chorus keeps its
  // built-in background.
  WriteText(mgr->UserSettingsFile(),
            "[Label_Colors]\r\nLabel_Verse_Background_Color=255\r\nLabel_Verse_Text_Color=0\r\n"
            "Label_Chorus_Background_Color=1\r\n");
  TzvOptionsBase store(*mgr);
  auto verse = LabelInfos().CreateLabelInfo(u"Verse");
  EXPECT_EQ(verse->FBKColor[0], 255u);
  EXPECT_EQ(verse->FTXColor[0], 0u);
  EXPECT_EQ(LabelInfos().CreateLabelInfo(u"Chorus")->FBKColor[0], 6697881u);  // both keys needed
  // Once turned into labels, the old section leaves the store, so the colours are not held in two
  // places.
  EXPECT_FALSE(store.UserSettings()->Contains(u"Label_Colors"));
}

TEST(LabelInfosTest, DarkColourOfWhite) {
  // Each channel is moved towards 0x36: 54 + 165 * (255 - 54) / 256 = 54 + 129 = 183, which is
  // 0xB7.
  EXPECT_EQ(TzvLabelInfos::GetBKColorDK(0xFFFFFF), 0xB7B7B7u);
  // clNone stands for no colour, so it is passed through and not calculated with.
  EXPECT_EQ(TzvLabelInfos::GetTXColorDK(clNone), clNone);
  // 165 * -54 / 256 is -34.8, cut to -34, and 54 - 34 = 20 is 0x14. Rounding down instead would
  // give 0x13.
  EXPECT_EQ(TzvLabelInfos::GetBKColorDK(0), 0x141414u);  // 0x36 + 165 * -0x36 div 256, towards zero
}

TEST(LabelInfosTest, ChorusShortcutIsItsFirstOne) {
  TzvLabelInfos table;
  table.AddLabelInfo(u"Chorus", 1, 2, 3, 4, u"C-66,70");
  EXPECT_EQ(table.ChorusShortCut(), scCtrl | 66);
  TzvLabelInfos taker;
  // The shortcut moves along with the entries, and the source table is empty afterwards.
  taker.TakeList(table);
  EXPECT_EQ(taker.ChorusShortCut(), scCtrl | 66);
  EXPECT_EQ(taker.Count(), 1u);
  EXPECT_EQ(table.Count(), 0u);
}

TEST(LabelInfosTest, SortedArraysPutPseudoLabelsLast) {
  TzvLabelInfos table;
  for (const char16_t* name : {u"<other>", u"Verse", u"bridge", u"Pre-Chorus", u"<empty>", u"Tag"})
    table.AddLabelInfo(name, 0, 0, 0, 0, u"");
  std::vector<std::u16string> sorted, largest;
  for (const auto& [name, info] : table.ToArray(lisfSorted)) sorted.push_back(name);
  for (const auto& [name, info] : table.ToArray(lisfLargestFirst)) largest.push_back(name);
  // By character code "<" would sort before the letters, so names in angle brackets are put last
  // explicitly.
  EXPECT_EQ(sorted, (std::vector<std::u16string>{u"BRIDGE", u"PRE-CHORUS", u"TAG", u"VERSE", u"<EMPTY>",
                                                 u"<OTHER>"}));
  // Longest name first, here 10, 6, 5 and 3 characters. The pseudo labels stay at the end although
  // their 7 characters would place them second.
  EXPECT_EQ(largest, (std::vector<std::u16string>{u"PRE-CHORUS", u"BRIDGE", u"VERSE", u"TAG", u"<EMPTY>",
                                                  u"<OTHER>"}));
}

TEST(StrictCommaListTest, SplitAndJoin) {
  struct Case {
    std::u16string text;
    std::vector<std::u16string> items;
  };
  // A quote inside a quoted item is doubled, a blank after a comma belongs to the next item, and a
  // comma at the end adds an empty item. An empty text gives no items, not one empty item.
  const Case cases[] = {
      {u"", {}},
      {u"a,b", {u"a", u"b"}},
      {u"BRIDGE,1,2,\"66, 110\"", {u"BRIDGE", u"1", u"2", u"66, 110"}},
      {u"\"say \"\"hi\"\"\",x", {u"say \"hi\"", u"x"}},
      {u"a, b", {u"a", u" b"}},
      {u"a,", {u"a", u""}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SplitStrictCommaList(c.text), c.items) << Utf16ToUtf8(c.text);
    // The way back is checked for the cases whose joined text must equal the source; the item with
    // a leading blank and the empty list are left out.
    if (!c.items.empty() && c.text != u"a, b") EXPECT_EQ(JoinStrictCommaList(c.items), c.text);
  }
}

TEST(HotKeyTextTest, RoundTrips) {
  struct Case {
    TShortCut key;
    const char16_t* text;
  };
  // Modifier letters come in the fixed order C, A, S, followed by a dash and the key code in
  // decimal.
  const Case cases[] = {
      {66, u"66"}, {scCtrl | 66, u"C-66"}, {scCtrl | scAlt | scShift | 9, u"CAS-9"}, {scShift | 32, u"S-32"}};
  for (const Case& c : cases) {
    EXPECT_EQ(HotKeyToText(c.key), c.text);
    EXPECT_EQ(TextToHotKey(c.text), c.key);
  }
  // A leading blank is accepted, as it occurs in lists such as "66, 110" when they are split at
  // the comma.
  EXPECT_EQ(TextToHotKey(u" 110"), 110);
  // An unreadable key code counts as 0 while the modifier is kept, so Ctrl alone remains.
  EXPECT_EQ(TextToHotKey(u"C-x"), scCtrl);
}

}  // namespace
}  // namespace zv::test
