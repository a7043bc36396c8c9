/*
 * Drives the settings conversion over real folder trees: a test fills the folders of an older
 * version, calls TzvConvertSettingsBase::ConvertSettings with the fixture's mgr, then looks at the
 * files and at the computer and user markers. Version 6 trees are checked as plain file copies,
 * version 5 trees as a translation of old sections and keys into new ones. Two further tests cover
 * interruption and contention, one with a probe process killed during a copy, the other with a
 * thread holding the conversion mutex. OnConvertLog and ConversionWaitMs are static, so a test
 * that changes one puts it back before it ends.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <thread>

#include "HX.IniFiles.h"
#include "HX.Registry.h"
#include "HX.Strings.h"
#include "Platform.NamedMutex.h"
#include "ZV.ConvertSettings5.h"
#include "ZV.ConvertSettingsBase.h"
#include "ZV.Options.h"
#include "ZV.SongLabels.h"
#include "store_fixture.h"

namespace zv::test {
namespace {

class ConvertTest : public StoreTest {
 protected:
  // The version 5 test depends on this list: its old monitor number 0 must come out as the entry
  // with device ID MAIN. SIDE starts at x 1920, directly right of MAIN, so the two areas don't
  // overlap.
  platform::ThxMonitorListOverride layout{
      {Monitor(0, 0, 0, 1920, 1080, true, "MAIN"), Monitor(1, 1920, 0, 1280, 720, false, "SIDE")}};
  // Creating the profiles folder puts the older version's tree on disk before a test writes any
  // file. The test that expects no conversion at all leaves this call out.
  std::unique_ptr<TzvFileMgr> OldMgr(int version) {
    std::unique_ptr<TzvFileMgr> old = QuietMgr(version);
    ForceDirectories(old->ProfilesPath());
    return old;
  }
  // The computer part and the user part have a marker each, in different folders, so one can be
  // done while the other is not.
  bool ComputerMarked() const { return FileExists(mgr->ComputerPath() + kConvertedMarker); }
  bool UserMarked() const { return FileExists(mgr->LocalUserPath() + kConvertedMarker); }
};

std::string Ini(const std::string& file, const std::u16string& section, const std::u16string& key) {
  return Utf16ToUtf8(ThxMemIniFile(file, ThxIniEncoding::UTF8).ReadString(section, key, u"<none>"));
}

// With nothing to convert from, the run must not claim to have converted: both markers stay
// absent.
TEST_F(ConvertTest, WithoutAnOlderVersionNothingIsMarked) {
  TzvConvertSettingsBase::ConvertSettings(*mgr);
  EXPECT_FALSE(ComputerMarked());
  EXPECT_FALSE(UserMarked());
}

TEST_F(ConvertTest, Version6FilesAreCopiedWithoutReplacingAndBothPartsMarked) {
  std::unique_ptr<TzvFileMgr> old = OldMgr(6);
  WriteText(old->ProfilesPath() + "Main.zvp", "[Profile]\r\n");
  // The same name exists in the new folder with other text, so this file tests that a copy never
  // replaces. The notes.txt beside it tests that the bible folder is copied selectively.
  WriteText(old->BiblePluginsPath() + "KJV.zvb", "old bible");
  WriteText(old->BiblePluginsPath() + "notes.txt", "not a bible");
  WriteText(old->ComputerSettingsPath() + "RemoteControlClients.1.db", "clients");
  WriteText(old->ComputerSettingsPath() + "ComputerSettings.ini", "[Computer_Settings]\r\nAlt_Enabled=1\r\n");
  // This text is no INI syntax on purpose. It has to arrive unchanged, which shows that a version
  // 6 user file is copied as bytes and not parsed and rewritten.
  WriteText(old->LocalUserSettingsPath() + "UserSettings.ini", "old user");
  WriteText(old->LocalUserSettingsPath() + "Other.ini", "not copied");
  WriteText(old->LocalUserAddictPath() + "custom.dic", "words");
  WriteText(mgr->BiblePluginsPath() + "KJV.zvb", "newer bible");  // kept even though the old one differs

  TzvConvertSettingsBase::ConvertSettings(*mgr);
  EXPECT_EQ(ReadFile(mgr->ProfilesPath() + "Main.zvp"), "[Profile]\r\n");
  EXPECT_EQ(ReadFile(mgr->BiblePluginsPath() + "KJV.zvb"), "newer bible");
  EXPECT_FALSE(FileExists(mgr->BiblePluginsPath() + "notes.txt"));
  EXPECT_EQ(ReadFile(mgr->ComputerSettingsPath() + "RemoteControlClients.1.db"), "clients");
  EXPECT_EQ(Ini(mgr->ComputerSettingsFile(), u"Computer_Settings", u"Alt_Enabled"), "1");
  EXPECT_EQ(ReadFile(mgr->UserSettingsFile()), "old user");
  EXPECT_FALSE(FileExists(mgr->LocalUserSettingsPath() + "Other.ini"));
  EXPECT_EQ(ReadFile(mgr->LocalUserAddictPath() + "custom.dic"), "words");
  EXPECT_TRUE(ComputerMarked());
  EXPECT_TRUE(UserMarked());

  // Marked: a later run copies nothing.
  WriteText(old->BiblePluginsPath() + "NIV.zvb", "later");
  // NIV.zvb was added to the old folder after the first run. If the markers were ignored it would
  // be copied now, since no file of that name stands in its way.
  TzvConvertSettingsBase::ConvertSettings(*mgr);
  EXPECT_FALSE(FileExists(mgr->BiblePluginsPath() + "NIV.zvb"));
}

TEST_F(ConvertTest, CopiesGoThroughAPartFileAndAStaleOneIsReplaced) {
  std::unique_ptr<TzvFileMgr> old = OldMgr(6);
  // The old part file holds 5 bytes and this source 100000. Comparing the full content below
  // catches both a leftover kept as the result and a copy appended to it.
  WriteText(old->BiblePluginsPath() + "Big.zvb", std::string(100000, 'b'));
  // What a copy cut short leaves: a part file, never the name itself.
  WriteText(mgr->BiblePluginsPath() + ".Big.zvb.part", "trunc");
  std::vector<std::string> log;
  // The callback holds a reference to the local log, and the hook is static. It must be cleared
  // before this test returns, or a later conversion would write into a destroyed vector.
  TzvConvertSettingsBase::OnConvertLog = [&](const std::string& kind, const std::string& file) {
    log.push_back(kind + " " + ExtractFileName(file));
  };
  TzvConvertSettingsBase::ConvertSettings(*mgr);
  TzvConvertSettingsBase::OnConvertLog = nullptr;
  EXPECT_EQ(ReadFile(mgr->BiblePluginsPath() + "Big.zvb"), std::string(100000, 'b'));
  EXPECT_FALSE(FileOrFolderExists(mgr->BiblePluginsPath() + ".Big.zvb.part"));
  EXPECT_NE(std::find(log.begin(), log.end(), "copied Big.zvb"), log.end());
  // The marker has to be the last entry. Written earlier, it would make the next run skip files
  // that an interrupted run had not reached.
  EXPECT_EQ(log.back(), "marker converted");
}

TEST_F(ConvertTest, Version5SettingsAreConverted) {
  std::unique_ptr<TzvFileMgr> old = OldMgr(5);
  // The gaps and odd values matter here: Height is missing, the top margin is no number and the
  // foldback monitor is -1. Each has its own expectation below.
  WriteText(old->ComputerSettingsFile(),
            "[Output]\r\nMonitor Number=0\r\nLeft=10\r\nWidth=1280\r\nScreen Left Margin %=5\r\n"
            "Screen Top Margin %=abc\r\n"
            "[FoldBack]\r\nEnabled=1\r\nMonitor Number=-1\r\nScreen Bottom Margin %=12\r\n"
            "[ComputerSettings]\r\nPrevent DVD Spindown=1\r\n");
  WriteText(old->HotKeySettingsFile(), "[HotKeys]\r\nSlideNextKeys=39\r\n");
  // The old history file names its section after the full path of the version 5 program, so the
  // test has to build the same path for the default profile to be found.
  const std::string section = TzvConvertSettings5::Version5ProgramFolder() + "Zevarinthal.exe";
  WriteText(old->HistoryFile(), "[" + section +
                                    "]\r\nDefault Profile=Church.zvp\r\n[Paths]\r\nAdd Images=/media/img/\r\n"
                                    "PowerPoint=/media/ppt/\r\nSchedule Save=/media/sched/\r\n");
  // An old file in the ANSI code page: "Cr\xe9do" is Credo with e acute in Windows-1252.
  WriteText(old->UserSettingsFile(),
            "[UserSettings]\r\nUse Full PowerPoint=0\r\nLast Bible=Cr\xe9"
            "do\r\n"
            "[CheckForChanges]\r\nScheduleCheckPopup=1\r\n"
            "[LabelColors]\r\nLabel Verse Text Color=255\r\nLabel Verse Background Color=65280\r\n"
            "Label Chorus Text Color=1\r\n");

  TzvConvertSettingsBase::ConvertSettings(*mgr);
  const std::string c = mgr->ComputerSettingsFile();
  // Old number 0 becomes 1 here, together with the primary flag and the device ID taken from the
  // monitor list of the fixture.
  EXPECT_EQ(Ini(c, u"Live_Output_Monitor", u"Monitor_Number"), "1");
  EXPECT_EQ(Ini(c, u"Live_Output_Monitor", u"Primary"), "1");
  EXPECT_EQ(Ini(c, u"Live_Output_Monitor", u"DeviceID"), "MAIN");
  EXPECT_EQ(Ini(c, u"Live_Output_Monitor", u"Left"), "10");
  EXPECT_EQ(Ini(c, u"Live_Output_Monitor", u"Width"), "1280");
  // The old file has no Height, so the converter fills in 768 and still writes the key.
  EXPECT_EQ(Ini(c, u"Live_Output_Monitor", u"Height"), "768");
  // Margins change from percent to a fraction: 5 becomes 0.05 and the foldback's 12 becomes 0.12.
  // The text "abc" counts as 0.
  EXPECT_EQ(Ini(c, u"Live_Screen_Margins", u"Left"), "0.05");
  EXPECT_EQ(Ini(c, u"Live_Screen_Margins", u"Top"), "0");
  // A monitor number of -1 is carried over as it is and not matched against the monitor list.
  EXPECT_EQ(Ini(c, u"FoldBack_Output_Monitor", u"Monitor_Number"), "-1");
  EXPECT_EQ(Ini(c, u"FoldBack_Screen_Margins", u"Bottom"), "0.12");
  // The Enabled key of the old FoldBack section moves into the common section, where its name gets
  // the prefix.
  EXPECT_EQ(Ini(c, u"Computer_Settings", u"FoldBack_Enabled"), "1");
  EXPECT_EQ(Ini(c, u"Computer_Settings", u"Prevent_DVD_Spindown"), "1");
  // The old file doesn't have this key, yet a value is written for it.
  EXPECT_EQ(Ini(c, u"Computer_Settings", u"Use_Automatic_DVD_Codecs"), "0");
  EXPECT_EQ(Ini(mgr->HotKeySettingsFile(), u"HotKeys", u"SlideNextKeys"), "39");

  const std::string h = mgr->HistoryFile();
  // The profile now stands under the path of the running program and no longer under that of
  // version 5.
  EXPECT_EQ(Ini(h, ExePath(), u"default_profile"), "Church.zvp");
  EXPECT_EQ(Ini(h, u"paths", u"last_resource_path"), "/media/img/");
  EXPECT_EQ(Ini(h, u"paths", u"schedule_path"), "/media/sched/");
  // No old key in this test supplies an RTF import path, so the key is left out and not written
  // empty.
  EXPECT_EQ(Ini(h, u"paths", u"rtf_import"), "<none>");

  const std::string u = mgr->UserSettingsFile();
  EXPECT_EQ(Ini(u, u"User_Settings", u"Use_Full_PowerPoint"), "0");
  EXPECT_EQ(Ini(u, u"User_Settings", u"Show_Live_On_Startup"), "1");
  EXPECT_EQ(Ini(u, u"User_Settings", u"ScheduleCheckPopup"), "1");
  // The single Windows-1252 byte e9 has become the UTF-8 pair c3 a9. The literal is split because
  // "d" is a hex digit and would otherwise be read as part of the escape.
  EXPECT_EQ(Ini(u, u"User_Settings", u"LastBible"),
            "Cr\xc3\xa9"
            "do");
  EXPECT_EQ(Ini(u, u"Label_Colors", u"Label_Verse_Text_Color"), "255");
  EXPECT_TRUE(ComputerMarked());
  EXPECT_TRUE(UserMarked());

  // Converting carries the old colours over as Label_Colors; building a store from that file turns
  // them into entries of the global label table.
  TzvOptionsBase store(*mgr);  // the store turns the legacy colours into labels
  auto verse = LabelInfos().CreateLabelInfo(u"Verse");
  EXPECT_EQ(verse->FBKColor[0], 65280u);
  EXPECT_EQ(verse->FTXColor[0], 255u);
  // Chorus had a text colour but no background colour. A legacy colour needs both, so the value 1
  // is ignored and the built-in white text stays.
  EXPECT_EQ(LabelInfos().CreateLabelInfo(u"Chorus")->FTXColor[0], 16777215u);
  EXPECT_FALSE(store.UserSettings()->Contains(u"Label_Colors"));
}

TEST_F(ConvertTest, Version5ProgramFolderComesFromTheUninstallEntry) {
  ThxRegistry registry(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(registry.OpenKey(u"\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" +
                                   std::u16string(kVersion5InstallerAppId) + u"_is1",
                               true));
  registry.WriteString(u"InstallLocation", u"/opt/zv5");
  // The registry value has no trailing slash, the result has one. The version 5 test above relies
  // on that when it appends the program name directly.
  EXPECT_EQ(TzvConvertSettings5::Version5ProgramFolder(), "/opt/zv5/");
}

// A settings file already in the new folder wins as a whole: nothing is merged into it, and the
// user part is still marked as done.
TEST_F(ConvertTest, AFileAlreadyInTheNewFolderKeepsTheVersion5SettingsUnread) {
  std::unique_ptr<TzvFileMgr> old = OldMgr(5);
  WriteText(old->UserSettingsFile(), "[UserSettings]\r\nUse Full PowerPoint=0\r\n");
  WriteText(mgr->UserSettingsFile(), "[User_Settings]\r\nLastBible=Mine\r\n");
  TzvConvertSettingsBase::ConvertSettings(*mgr);
  EXPECT_EQ(ReadFile(mgr->UserSettingsFile()), "[User_Settings]\r\nLastBible=Mine\r\n");
  EXPECT_TRUE(UserMarked());
}

TEST_F(ConvertTest, ASecondConverterWaitsForTheFirstAndSkipsUnmarkedOnTimeOut) {
  std::unique_ptr<TzvFileMgr> old = OldMgr(6);
  WriteText(old->BiblePluginsPath() + "KJV.zvb", "bible");
  // Hand-over between the threads: 1 means the holder owns the mutex, 2 asks it to let go.
  // Starting the conversion before 1 could let it take the mutex first.
  std::atomic<int> step{0};
  std::thread holder([&] {
    auto mutex = platform::NamedMutex::Create(kConvertSettingsMutexName);
    ASSERT_TRUE(mutex && mutex->Acquire(1000));
    step = 1;
    while (step != 2) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    mutex->Release();
  });
  while (step != 1) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const uint32_t wait = TzvConvertSettingsBase::ConversionWaitMs;
  // Keeps the wait that must time out down to 200 ms. The former value is put back after the
  // second run.
  TzvConvertSettingsBase::ConversionWaitMs = 200;
  TzvConvertSettingsBase::ConvertSettings(*mgr);
  // Timing out copies nothing and leaves no marker, so the run after the release can still do the
  // whole job.
  EXPECT_FALSE(ComputerMarked());
  EXPECT_FALSE(FileExists(mgr->BiblePluginsPath() + "KJV.zvb"));
  step = 2;
  holder.join();
  TzvConvertSettingsBase::ConvertSettings(*mgr);
  TzvConvertSettingsBase::ConversionWaitMs = wait;
  EXPECT_TRUE(ComputerMarked());
  EXPECT_EQ(ReadFile(mgr->BiblePluginsPath() + "KJV.zvb"), "bible");
}

TEST_F(ConvertTest, AConvertKilledDuringALargeCopyLeavesCompleteFilesOnly) {
  std::unique_ptr<TzvFileMgr> old = OldMgr(6);
  const std::string big = old->BiblePluginsPath() + "Large.zvb";
  ForceDirectories(old->BiblePluginsPath());
  {
    // 96 chunks of 1 MiB give 100663296 bytes, large enough for the kill to arrive while the copy
    // is still going on.
    std::string chunk(1 << 20, 'x');
    FILE* f = std::fopen(big.c_str(), "wb");
    ASSERT_TRUE(f);
    for (int i = 0; i < 96; ++i) std::fwrite(chunk.data(), 1, chunk.size(), f);
    std::fclose(f);
  }
  WriteText(old->BiblePluginsPath() + "Small.zvb", "small");
  const off_t size = static_cast<off_t>(96) << 20;
  const std::string target = mgr->BiblePluginsPath() + "Large.zvb";
  // Start the probe, kill it as soon as the large copy begins.
  pid_t pid = -1;
  {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    // The child sends its standard output into the pipe and becomes the probe. If that fails it
    // leaves through _exit, so it never goes on running the tests of the parent.
    pid = ::fork();
    if (pid == 0) {
      ::dup2(fds[1], 1);
      ::close(fds[0]);
      const std::string probe = BinDir() + "/zvprobe-settings-store";
      ::execl(probe.c_str(), probe.c_str(), "convert", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[1]);
    std::string out;
    char buf[256];
    // A message can arrive split over several reads, so the search runs over all the text so far.
    // The parent has closed its own write end; without that, read would not report the end when
    // the probe exits early.
    while (out.find("copying: " + target) == std::string::npos) {
      const ssize_t n = ::read(fds[0], buf, sizeof buf);
      if (n <= 0) break;
      out.append(buf, static_cast<size_t>(n));
    }
    ::kill(pid, SIGKILL);
    ::close(fds[0]);
    // Waiting for the child makes sure that it is gone before its files are examined, and leaves
    // no zombie process.
    int status = 0;
    ::waitpid(pid, &status, 0);
  }
  struct stat st;
  // Two outcomes are right after the kill: no file of that name, or one of full size. A shorter
  // file would look finished to the next run, which doesn't replace existing files.
  if (::stat(target.c_str(), &st) == 0) EXPECT_EQ(st.st_size, size);  // a name only for a whole file
  EXPECT_FALSE(ComputerMarked());

  // The second run starts from whatever the killed one left, and has to finish the large file,
  // copy the small one, remove the part file and set the marker.
  const ProcessResult again = RunProbe("zvprobe-settings-store", {"convert"});
  ASSERT_EQ(again.exit_code, 0) << again.err;
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_size, size);
  EXPECT_EQ(ReadFile(mgr->BiblePluginsPath() + "Small.zvb"), "small");
  EXPECT_FALSE(FileOrFolderExists(mgr->BiblePluginsPath() + ".Large.zvb.part"));
  EXPECT_NE(again.out.find("marker: " + mgr->ComputerPath() + "converted\n"), std::string::npos) << again.out;
  EXPECT_TRUE(ComputerMarked());
}

TEST_F(ConvertTest, GlobalOptionsIsMadeOnceOverTheConvertedFileManager) {
  RegisterSettingsConversion();
  TzvOptions& first = GlobalOptions();
  EXPECT_EQ(&first, &GlobalOptions());
  // The file appears under the folders of mgr, which shows that the global options work on the
  // same location as the fixture.
  EXPECT_TRUE(FileExists(mgr->RemoteControlSettingsFile()));
  // The options go first because they are built over the file manager. The registration is cleared
  // last, so that later tests start without a converter.
  FinalizeGlobalOptions();
  FinalizeFileMgr();
  RegisterConvertSettings(nullptr);
}

}  // namespace
}  // namespace zv::test
