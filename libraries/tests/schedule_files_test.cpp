// The schedule list's files: a new schedule, a song-and-image schedule saved
// as a package, closed and reopened with its rows and media, refusals that
// leave the open schedule as it was (a ".zvsx" that is no zip, a file a
// helper process holds locked, a save that cannot write), the version boxes
// of packages made by other versions, legacy files, and imports of other
// schedule files with their error lines.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../../foundation/tests/scripted_dialogs.h"
#include "../../storage/tests/support/schedule2009_writer.h"
#include "HX.ContextSoft.h"
#include "HX.Files.h"
#include "HX.MsgHandler.h"
#include "HXform.PleaseWait.VCL.h"
#include "HX.SQLiteDB.h"
#include "HX.SelectorTestControl.h"
#include "HX.Strings.h"
#include "ZV.AdvEditRTFSong.h"
#include "ZV.FileMgr.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsFile.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.ScheduleFile2009.h"
#include "ZV.ScheduleTestList.h"
#include "ZV.ShowController.h"
#include "ZV.ShowControllerPainting.h"
#include "ZV.SlideElementAudio.h"
#include "test_app.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// Used for the warning of a refused open and again for the error line of an import, where the file
// name follows in angle brackets.
const char16_t* const kInvalid = u"Cannot open schedule file. The file is an invalid Zevarinthal file.";
const char16_t* const kLocked = u"Cannot open schedule file. The file is currently locked by another user.";

// The messages the main window would receive.
class RecordingHandle : public IhxMsgHandle {
 public:
  // The four integer forms write to one list, so a test can ask whether a message was sent without
  // caring by which route. The arguments are dropped, and the other overloads swallow their
  // message.
  void Queue(int64_t msg, int64_t, int64_t) override { Messages.push_back(msg); }
  void Queue(uint16_t, const TOmniValue&) override {}
  void Queue(TMethod) override {}
  void Direct(int64_t msg, int64_t, int64_t) override { Messages.push_back(msg); }
  void Direct(uint16_t, const TOmniValue&) override {}
  void Direct(TMethod) override {}
  void PostMessage(int64_t msg, int64_t, int64_t) override { Messages.push_back(msg); }
  void PostMessage(uint16_t, const TOmniValue&) override {}
  void PostMessage(TMethod) override {}
  void SendMessage(int64_t msg, int64_t, int64_t) override { Messages.push_back(msg); }
  void SendMessage(uint16_t, const TOmniValue&) override {}
  void SendMessage(TMethod) override {}
  void Disconnect() override {}
  std::vector<int64_t> Messages;
};

// A helper process holding a write lock on a file until it is let go, as
// another program that has the schedule open.
class TLockHolder {
 public:
  // Forks a child that takes the lock and stays alive. The ready pipe carries its one-byte answer,
  // and the release pipe tells it how long to stay. The constructor returns after the answer has
  // arrived, so Locked() is settled and the test need not wait.
  explicit TLockHolder(const std::string& FileName) {
    int ready[2], release[2];
    if (pipe(ready) != 0 || pipe(release) != 0) throw std::runtime_error("pipe failed");
    FChild = fork();
    if (FChild < 0) throw std::runtime_error("fork failed");
    if (FChild == 0) {
      close(ready[0]);
      // The child has to close its own copy of the write end. With that copy open, its read below
      // would not see the end of the pipe when the parent closes, and it would hang.
      close(release[1]);
      const int fd = open(FileName.c_str(), O_RDWR);
      // The empty initialiser sets the start and length to 0, which covers the file to its end,
      // and the pid field to 0, as this kind of lock requires.
      struct flock lk {};
      lk.l_type = F_WRLCK;
      lk.l_whence = SEEK_SET;
      // The call does not wait: if another process holds the lock it fails at once and the answer
      // is '0'. The lock belongs to this open file, so it lasts as long as the child keeps the
      // descriptor.
      const char answer = fd >= 0 && fcntl(fd, F_OFD_SETLK, &lk) == 0 ? '1' : '0';
      if (write(ready[1], &answer, 1) != 1) _exit(2);
      char byte;
      // Blocks until the parent closes its end of the pipe; read then gives 0 and the loop ends.
      while (read(release[0], &byte, 1) > 0) {
      }
      // Leaves at once, without running the exit handlers or flushing the output buffers that the
      // child copied from the test process.
      _exit(0);
    }
    // With the parent's copy of this end closed, the read below also returns if the child dies
    // before answering, instead of waiting for good.
    close(ready[1]);
    close(release[0]);
    FRelease = release[1];
    char answer = '0';
    // No answer counts as no lock, so a child that died is reported through Locked().
    if (read(ready[0], &answer, 1) != 1) answer = '0';
    close(ready[0]);
    FLocked = answer == '1';
  }
  // Closing the pipe has to come first, since it is what lets the child exit; waiting before that
  // would block for ever. Once waitpid returns, the child and its lock are gone.
  ~TLockHolder() {
    close(FRelease);
    int status = 0;
    waitpid(FChild, &status, 0);
  }
  bool Locked() const { return FLocked; }

 private:
  pid_t FChild = -1;
  int FRelease = -1;
  bool FLocked = false;
};

// A failing command is reported with its error text, but what it printed is still returned, so the
// caller goes on. Callers put paths between single quotes, so a path must not contain one.
std::string Shell(const std::string& Command) {
  const test::ProcessResult r = test::RunProcess({"/bin/sh", "-c", Command});
  EXPECT_EQ(r.exit_code, 0) << Command << "\n" << r.err;
  return r.out;
}

// Asks the sqlite3 shell instead of the list's own connection, so it shows what is in the file. A
// line has the form type|title|order, with the shell's default separator.
std::string ItemRows(const std::string& DBFile) {
  return Shell("sqlite3 '" + DBFile +
               "' \"SELECT presentation_type, title, order_index FROM presentation WHERE group_level=0 "
               "ORDER BY order_index\"");
}

// Builds the line that ItemRows would return for one item, so that expected rows can be joined
// with +.
std::string Row(ThxPresentationType Type, const std::string& Title, int OrderIndex) {
  return std::to_string(int(Type)) + "|" + Title + "|" + std::to_string(OrderIndex) + "\n";
}

// An empty line after each text marks the end of a slide, so two texts give a song of two slides.
// The editor class turns the plain text into RTF, which is the form a song is stored in.
std::string Lyrics(const std::vector<std::u16string>& Slides) {
  std::u16string text;
  for (const std::u16string& slide : Slides) text += slide + u"\r\n\r\n";
  TaeRTFSong song;
  song.SetText(text);
  return Utf16ToUtf8(song.RTF());
}

// The list starts without a schedule, since opening, saving and closing are what is tested here.
// Dialogs are recorded, and the changes between open and closed are counted, so that a test can
// prove that a refused call did not close and reopen anything in between.
class ScheduleFiles : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    FServices = new test::TScheduleListServices();
    // Answers false to every question, so no line of a lyric is taken for a label in these tests.
    // The end of the suite puts an empty function back.
    RegisterRTFSongLabelTest([](const std::u16string&, bool) { return false; });
  }
  static void TearDownTestSuite() {
    RegisterRTFSongLabelTest({});
    delete FServices;
    FServices = nullptr;
  }
  void SetUp() override {
    test::EnsureApp();
    Dialog = test::ScriptedMessageDlg::Register();
    List = std::make_unique<ThxScheduleSelector>(nullptr);
    List->SetBounds(0, 0, 400, 600);
    List->OnActiveChange = [this](ThxComponent*) { ++ActiveChanges; };
  }
  void TearDown() override {
    if (List) {
      // The handlers may capture the finished test's locals.
      List->OnCloseSchedule = nullptr;
      List->OnFileNameChanged = nullptr;
      // With the close handler cleared, nothing left by the test can refuse, so the schedule also
      // closes after a test whose handler denied it.
      List->CloseSchedule();
      test::DrainSelector(*List);
    }
    List.reset();
    Dialog.reset();
  }

  ThxSQLDB& DB() { return *List->DataSourceSchedule()->DB(); }
  int Items() { return int(DB().ExecSQLResultInt(u"SELECT count(*) FROM presentation WHERE group_level=0")); }
  void Drain() { test::DrainSelector(*List); }

  // Builds an image presentation in memory, with one slide holding one image element, and writes
  // it to the open schedule. The list is not told, so callers set the modified mark or reload
  // themselves.
  int64_t AddImageItem(const std::u16string& Title, const std::string& Picture, int OrderIndex) {
    ThxPresentation p(ptImage);
    p.SetUID(CreateUID());
    p.SetRevUID(CreateUID());
    p.SetTitle(Title);
    ThxSlide* slide = p.SlideList().Add(std::make_unique<ThxSlide>(&p.SlideList()));
    slide->SetUID(CreateUID());
    slide->SetRowID(NextTempRowID());
    ThxSlideElement* element = slide->CreateElement(etImage, -1);
    element->SetUID(CreateUID());
    std::unique_ptr<ThxShowResource> resource =
        ThxPresentationsLoader::MediaFileToResource(nullptr, nullptr, Utf8ToUtf16(Picture), mtImage);
    EXPECT_TRUE(resource);
    // release() gives up ownership, so the resource is in the painter's hands from here on.
    element->ForegroundPainter()->SetResource(resource.release());
    return ThxPresentationsLoader::PresentationToDB(nullptr, DB(), &p, 0, OrderIndex, true, true);
  }

  // A new schedule of a song and a picture, saved packed as FileName.
  void SaveSongAndImage(const std::string& FileName) {
    // A failing ASSERT ends this helper but not the calling test, which then runs on without a
    // saved schedule.
    ASSERT_TRUE(List->CreateNewSchedule());
    test::WriteScheduleItem(DB(), ptSong, u"Amazing Grace", 3, 0);
    const std::string picture = FDir.file("photo.png");
    // The picture is 5000 equal bytes and not a real image. The tests compare the packed file byte
    // by byte, so the content just has to be recognisable.
    test::WriteFile(picture, std::string(5000, 'p'));
    AddImageItem(u"Announcements", picture, 1);
    // The rows were written behind the list's back, so the schedule has to be marked as changed by
    // hand before it is saved.
    List->SetModified(true);
    ASSERT_TRUE(List->SaveScheduleAs(FileName, true));
  }

  // Please-wait dialogs that record what they were told and, with Cancel,
  // cancel at their first progress; the windowed ones come back at the end.
  void RecordPleaseWaits(bool Cancel) {
    // Replaces the factory for progress dialogs by one that keeps a reference to what it makes, so
    // a test can look at a dialog after the operation has ended. The function holds a pointer to
    // this fixture, so it must not stay registered beyond the fixture's life. Calling this again
    // simply replaces the function.
    ThxPleaseWaitDlg::RegisterDefaultCreateMethod([this, Cancel](const std::u16string& Title) {
      auto dialog = std::make_shared<test::RecordingPleaseWaitDlg>(std::make_shared<uint32_t>(0));
      dialog->SetTitle(Title);
      dialog->CancelAnswer = Cancel;
      PleaseWaits.push_back(dialog);
      return dialog;
    });
    FRestorePleaseWait = true;
  }
  // Runs after TearDown, so closing the list can still use the recording factory, and before the
  // members go, so the function is not left behind with a pointer to them.
  ~ScheduleFiles() override {
    if (FRestorePleaseWait) ThxPleaseWaitDlg::RegisterDefaultCreateMethod(ThxPleaseWaitDlgVcl::CreatePleaseWaitDlg);
  }

  static test::TScheduleListServices* FServices;
  std::vector<std::shared_ptr<test::RecordingPleaseWaitDlg>> PleaseWaits;
  bool FRestorePleaseWait = false;
  test::TempDir FDir;
  std::shared_ptr<test::ScriptedMessageDlg> Dialog;
  std::unique_ptr<ThxScheduleSelector> List;
  int ActiveChanges = 0;
};

test::TScheduleListServices* ScheduleFiles::FServices = nullptr;

TEST_F(ScheduleFiles, NewScheduleWorksInAPrivateFolderAndHasNoName) {
  std::vector<std::string> events;
  List->OnFileNameChanged = [&](ThxComponent*) { events.push_back("name"); };
  ASSERT_TRUE(List->CreateNewSchedule());
  EXPECT_TRUE(List->Active());
  EXPECT_EQ(List->FileName(), "");
  EXPECT_FALSE(List->Modified());
  // Creating counts as one change and closing as the second. The name handler stays silent, since
  // a new schedule has no file name to announce.
  EXPECT_EQ(ActiveChanges, 1);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(List->DBFile(), List->DBLocation() + "main.db");
  // The trailing separator has to go first, because the last part of a path that ends in one is
  // empty.
  EXPECT_EQ(std::filesystem::path(ExcludeTrailingPathDelimiter(List->DBLocation())).filename().string().rfind("pres-", 0),
            0u);
  EXPECT_TRUE(FileExists(List->DBFile()));
  // Copied before closing, because the folder has to be checked after the list has given it up.
  const std::string folder = List->DBLocation();
  ASSERT_TRUE(List->CloseSchedule());
  EXPECT_FALSE(List->Active());
  EXPECT_FALSE(DirectoryExists(folder)) << "closing removes the working folder";
  EXPECT_EQ(ActiveChanges, 2);
}

TEST_F(ScheduleFiles, SongAndImageScheduleKeepsItsRowsAndMediaThroughSaveCloseAndOpen) {
  const std::string file = FDir.file("service.zvsx");
  SaveSongAndImage(file);
  EXPECT_EQ(List->FileName(), file);
  EXPECT_FALSE(List->Modified());
  // Taken before closing and compared with the rows after reopening, so the whole trip through the
  // package is covered.
  const std::string rows = ItemRows(List->DBFile());
  EXPECT_EQ(rows, Row(ptSong, "Amazing Grace", 0) + Row(ptImage, "Announcements", 1));

  const std::string listing = Shell("unzip -l '" + file + "'");
  // The space before and the line break after the name make sure that a whole entry matches and
  // not part of a longer one.
  EXPECT_NE(listing.find(" main.db\n"), std::string::npos) << listing;
  EXPECT_NE(listing.find(" media/\n"), std::string::npos) << listing;
  // The first and the last match are at different places if there are at least two entries: the
  // folder itself and one file in it.
  EXPECT_NE(listing.find(" media/") , listing.rfind(" media/")) << "a packed picture besides the folder\n" << listing;

  ASSERT_TRUE(List->CloseSchedule());
  EXPECT_EQ(List->FileName(), "");
  ASSERT_TRUE(List->OpenSchedule(file));
  // Lets the list finish loading before its count of presentations is asked for.
  Drain();
  EXPECT_EQ(List->FileName(), file);
  EXPECT_FALSE(List->Modified());
  EXPECT_TRUE(List->PackFiles());
  EXPECT_EQ(ItemRows(List->DBFile()), rows);
  EXPECT_EQ(List->PresentationCount(), 2);
  // The picture's file gets a name of its own in the package, so that name has to be looked up
  // through the file table before the bytes can be compared.
  const std::string packed = Utf16ToUtf8(DB().ExecSQLResultString(
      u"SELECT f.filename FROM resource_image r JOIN file f ON f.rowid=r.file_id LIMIT 1"));
  ASSERT_FALSE(packed.empty());
  EXPECT_EQ(test::ReadFile(List->DBLocation() + "media/" + packed), std::string(5000, 'p'));
}

// Name picks the way the second file is spoiled and also the name of the test case; Message is the
// warning that must appear.
struct TRefusedOpen {
  const char* Name;
  const char16_t* Message;
};

class ScheduleFilesRefusedOpen : public ScheduleFiles, public ::testing::WithParamInterface<TRefusedOpen> {};

TEST_P(ScheduleFilesRefusedOpen, LeavesTheOpenScheduleAsItWasAndWarns) {
  const std::string open = FDir.file("open.zvsx");
  SaveSongAndImage(open);
  // Saving cleared the mark. It is set again so that a refused open that resets it would be
  // noticed.
  List->SetModified(true);
  const std::string dbFile = List->DBFile();
  const std::string other = FDir.file("other.zvsx");
  std::unique_ptr<TLockHolder> holder;
  if (std::string(GetParam().Name) == "not a zip") {
    test::WriteFile(other, "this is no zip archive");
  } else {
    ASSERT_TRUE(std::filesystem::copy_file(open, other));
    // Locks a copy that would otherwise open normally, so the lock is the one reason for the
    // refusal. The holder lives to the end of the test and keeps the lock during the call.
    holder = std::make_unique<TLockHolder>(other);
    ASSERT_TRUE(holder->Locked());
  }
  Dialog->Shown.clear();
  const int changes = ActiveChanges;
  EXPECT_FALSE(List->OpenSchedule(other));
  ASSERT_EQ(Dialog->Shown.size(), 1u);
  EXPECT_EQ(Dialog->Shown[0].Msg, GetParam().Message);
  EXPECT_EQ(Dialog->Shown[0].Type, mtWarning);
  EXPECT_TRUE(List->Active());
  EXPECT_EQ(List->FileName(), open);
  EXPECT_TRUE(List->Modified());
  // The same working file shows that the schedule stayed open. Closing and reopening it would have
  // ended in another folder.
  EXPECT_EQ(List->DBFile(), dbFile);
  EXPECT_EQ(Items(), 2);
  EXPECT_EQ(ActiveChanges, changes);
}

// gtest accepts letters, digits and underscores in the name of a case, so "not a zip" cannot be
// used directly and is translated here.
INSTANTIATE_TEST_SUITE_P(Cases, ScheduleFilesRefusedOpen,
                         ::testing::Values(TRefusedOpen{"not a zip", kInvalid}, TRefusedOpen{"locked", kLocked}),
                         [](const auto& Info) {
                           return std::string(Info.param.Name) == "locked" ? "LockedByAHelperProcess" : "NotAZip";
                         });

TEST_F(ScheduleFiles, AFailedSaveAsKeepsTheNameAndModifiedAndSaysWhy) {
  const std::string open = FDir.file("open.zvsx");
  SaveSongAndImage(open);
  List->SetModified(true);
  std::vector<std::string> names;
  List->OnFileNameChanged = [&](ThxComponent*) { names.push_back(List->FileName()); };
  Dialog->Shown.clear();
  // Neither of the two folders exists, and saving must not create them.
  const std::string target = FDir.file("missing/folder/new.zvsx");
  EXPECT_FALSE(List->SaveScheduleAs(target, true));
  EXPECT_EQ(List->FileName(), open);
  EXPECT_TRUE(names.empty());
  EXPECT_TRUE(List->Modified());
  // A failure and a cancelled save both return false. Cancelled() is how the caller tells them
  // apart, and a failure has to come with a message.
  EXPECT_FALSE(List->Cancelled());
  ASSERT_EQ(Dialog->Shown.size(), 1u);
  EXPECT_EQ(Dialog->Shown[0].Msg, u"Cannot save schedule file. The folder does not exist.");
  EXPECT_FALSE(FileExists(target));
  // The plain save still goes to the file the schedule came from.
  EXPECT_TRUE(List->SaveSchedule());
  EXPECT_FALSE(List->Modified());
}

TEST_F(ScheduleFiles, ACancelledSaveOrOpenShowsNoMessageAndTellsTheCaller) {
  const std::string open = FDir.file("open.zvsx");
  SaveSongAndImage(open);
  List->SetModified(true);
  // Registered after the first save, which would otherwise be cancelled as well and leave no
  // package to work with.
  RecordPleaseWaits(true);
  Dialog->Shown.clear();
  const std::string other = FDir.file("other.zvsx");
  EXPECT_FALSE(List->SaveScheduleAs(other, true));
  EXPECT_TRUE(List->Cancelled());
  EXPECT_TRUE(Dialog->Shown.empty());
  EXPECT_EQ(List->FileName(), open);
  EXPECT_TRUE(List->Modified());
  // A cancelled save must not leave a partly written package under the new name.
  EXPECT_FALSE(FileExists(other));
  ASSERT_FALSE(PleaseWaits.empty());
  EXPECT_EQ(PleaseWaits.back()->GetTitle(), u"Saving Schedule File");
  EXPECT_TRUE(PleaseWaits.back()->GetAllowCancel());

  // Opening closes the schedule first, so a cancelled extraction leaves none.
  EXPECT_FALSE(List->OpenSchedule(open));
  EXPECT_TRUE(List->Cancelled());
  EXPECT_TRUE(Dialog->Shown.empty());
  // The opposite of a refused open: here the file had passed the checks and the old schedule was
  // already closed when the cancel came.
  EXPECT_FALSE(List->Active());
  EXPECT_EQ(PleaseWaits.back()->GetTitle(), u"Opening Schedule File");
}

TEST_F(ScheduleFiles, ALegacyFileOver50MiBShowsItsProgressAtOnce) {
  struct Case {
    int64_t Size;
    bool AtOnce;
  };
  // 52428800 is 50 times 1024 times 1024, exactly 50 MiB, and still counts as small. The limit has
  // to be exceeded for the dialog to appear without a delay, as with 60000000 bytes.
  for (const Case c : {Case{100000, false}, Case{52428800, false}, Case{60000000, true}}) {
    test::T2009ScheduleWriter writer(1);
    const std::string file = FDir.file("big-" + std::to_string(c.Size) + ".zvs");
    writer.Save(file);
    // Stretches a small valid file with zero bytes. The size is what matters here, and the reader
    // has to ignore what follows the content.
    std::filesystem::resize_file(file, uintmax_t(c.Size));
    // The dialogs of the previous size are dropped, so element 0 belongs to this one.
    PleaseWaits.clear();
    RecordPleaseWaits(false);
    ASSERT_TRUE(List->OpenSchedule(file)) << c.Size;
    ASSERT_EQ(PleaseWaits.size(), 1u) << c.Size;
    EXPECT_EQ(PleaseWaits[0]->GetTitle(), u"Opening Schedule File");
    EXPECT_EQ(PleaseWaits[0]->GetNoDelay(), c.AtOnce) << c.Size;
  }
}

TEST_F(ScheduleFiles, ProbeSaveIntoAReadOnlyFolderLeavesTheScheduleAndWarns) {
  const std::string open = FDir.file("open.zvsx");
  const std::string extra = FDir.file("extra.zvsx");
  SaveSongAndImage(open);
  ASSERT_TRUE(std::filesystem::copy_file(open, extra));
  const std::string readOnly = FDir.file("ro");
  ASSERT_TRUE(ForceDirectories(readOnly));
  ASSERT_EQ(chmod(FDir.path().c_str(), 0755), 0);
  // Nobody but root may create a file in this folder, which is why the probe runs as another user.
  ASSERT_EQ(chmod(readOnly.c_str(), 0555), 0);
  // The probe opens them for writing to see whether another program holds them.
  ASSERT_EQ(chmod(open.c_str(), 0666), 0);
  ASSERT_EQ(chmod(extra.c_str(), 0666), 0);
  const std::string outFolder = FDir.file("out");
  ASSERT_TRUE(ForceDirectories(outFolder));
  ASSERT_EQ(chmod(outFolder.c_str(), 0777), 0);
  const std::string outFile = outFolder + "/probe.txt";
  const std::string script = FDir.file("steps.txt");
  // Opening gives two items and the import adds two more, which also marks the schedule as
  // modified. The failed save must leave exactly that state: four items, modified, under the old
  // name.
  test::WriteFile(script, "open " + open + "\nimport " + extra + "\nsave " + readOnly + "/copy.zvsx --pack\n");
  ASSERT_EQ(chmod(script.c_str(), 0644), 0);
  std::string out;
  const int rc = test::RunAsOrdinaryUser([&] {
    test::IsolatedHome home;
    const test::ProcessResult r = test::RunProbe("zvprobe-libraries", {"schedule-file", script});
    std::ofstream(outFile) << r.out << r.err;
    return r.exit_code;
  });
  if (rc == -1) GTEST_SKIP() << "needs root to become an ordinary user";
  out = test::ReadFile(outFile);
  ASSERT_EQ(rc, 0) << out;
  const size_t save = out.find("> save\n");
  ASSERT_NE(save, std::string::npos) << out;
  // The earlier steps print the same kind of status lines, so the checks look at the output from
  // the save onwards.
  const std::string after = out.substr(save);
  EXPECT_NE(after.find("warning: Warning: Cannot save schedule file. The folder cannot be written to.\n"),
            std::string::npos)
      << out;
  EXPECT_NE(after.find("result: 0\nactive: 1\nfile: " + open + "\nmodified: 1\ncancelled: 0\nitems: 4\n"),
            std::string::npos)
      << out;
  EXPECT_FALSE(FileExists(readOnly + "/copy.zvsx"));
}

TEST_F(ScheduleFiles, OpeningTheOpenScheduleAsksToCloseItFirst) {
  const std::string open = FDir.file("open.zvsx");
  SaveSongAndImage(open);
  List->SetModified(true);
  int asked = 0;
  List->OnCloseSchedule = [&](ThxScheduleSelector*, bool& CanClose) {
    ++asked;
    CanClose = false;
  };
  const std::string dbFile = List->DBFile();
  EXPECT_FALSE(List->OpenSchedule(open));
  // Opening the file that is already open goes through the normal close, so the handler is asked
  // and its refusal stops the open.
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(List->DBFile(), dbFile);
  EXPECT_TRUE(List->Modified());
  EXPECT_FALSE(List->CloseSchedule());
  EXPECT_TRUE(List->Active());

  // This handler leaves CanClose as it gets it, so not answering counts as agreeing.
  List->OnCloseSchedule = [&](ThxScheduleSelector*, bool& CanClose) { ++asked; };
  EXPECT_TRUE(List->OpenSchedule(open));
  // Asked once for the refused open, once for the refused close and once for the open that went
  // through.
  EXPECT_EQ(asked, 3);
  // Another working file and a clear mark show that the schedule was really read again from its
  // package and the unsaved state dropped.
  EXPECT_NE(List->DBFile(), dbFile);
  EXPECT_FALSE(List->Modified());
  EXPECT_EQ(Items(), 2);
}

TEST_F(ScheduleFiles, NamesThatDifferInCaseAreOtherFiles) {
  const std::string open = FDir.file("Service.zvsx");
  SaveSongAndImage(open);
  bool asked = false;
  List->OnCloseSchedule = [&](ThxScheduleSelector*, bool& CanClose) {
    asked = true;
    CanClose = false;
  };
  // Works on a file system that distinguishes case; elsewhere the copy would meet the existing
  // file and fail.
  ASSERT_TRUE(std::filesystem::copy_file(open, FDir.file("service.zvsx")));
  EXPECT_FALSE(List->OpenSchedule(FDir.file("service.zvsx")));
  EXPECT_TRUE(asked) << "a different file is closed by the open path";
  ASSERT_EQ(Dialog->Shown.size(), 0u) << "refused by the close, not by the file";
  // The same file by a relative name is the open one.
  asked = false;
  // The current folder belongs to the whole process, so it is put back straight after the call and
  // before the result is checked.
  const std::filesystem::path cwd = std::filesystem::current_path();
  std::filesystem::current_path(FDir.path());
  EXPECT_FALSE(List->OpenSchedule("./Service.zvsx"));
  std::filesystem::current_path(cwd);
  EXPECT_TRUE(asked);
}

// The package again, its info row saying which versions made it and may
// read it (a save would stamp the current ones).
void RestampPackage(const std::string& File, const std::string& Version, const std::string& VersionMin) {
  const std::string work = File + ".work";
  // The commands are joined with &&, so the package is deleted after the new version was written
  // to its database. Deleting it matters, because zip would otherwise add to the existing archive.
  // Packing from inside the folder keeps main.db and media at the root of the package, where a
  // saved schedule has them.
  Shell("mkdir '" + work + "' && cd '" + work + "' && unzip -q '" + File + "' && sqlite3 main.db \"UPDATE info SET version='" +
        Version + "', version_min='" + VersionMin + "' WHERE rowid=1\" && rm '" + File + "' && zip -q -r '" + File +
        "' main.db media && cd .. && rm -r '" + work + "'");
}

TEST_F(ScheduleFiles, APackageOfANewerVersionOffersTheUpgradeAndOpensNothing) {
  const std::string file = FDir.file("newer.zvsx");
  SaveSongAndImage(file);
  ASSERT_TRUE(List->CloseSchedule());
  RestampPackage(file, "99.0.0.0", "99.0.0.0");
  auto handle = std::make_shared<RecordingHandle>();
  List->SetUpdateHandle(handle);
  struct Case {
    TModalResult Answer;
    size_t Posted;
  };
  // The first case answers Cancel and nothing is sent; the second answers Upgrade and one message
  // goes out. The recorder is not emptied in between, so Posted is a running total.
  for (const Case c : {Case{2, 0}, Case{1, 1}}) {
    Dialog->Shown.clear();
    Dialog->Answer(c.Answer);
    EXPECT_FALSE(List->OpenSchedule(file));
    ASSERT_EQ(Dialog->Shown.size(), 1u);
    EXPECT_EQ(Dialog->Shown[0].Title, u"Upgrade Required");
    EXPECT_EQ(Dialog->Shown[0].Msg,
              u"It appears the data you are trying to access was created with a newer version of Zevarinthal and "
              u"cannot be opened with this version.\r\n\r\nPlease install the newest version of Zevarinthal to "
              u"access this data.");
    EXPECT_EQ(Dialog->Shown[0].RightButtons, (ThxDlgButtons{{u"Upgrade", 1}, {u"Cancel", 2}}));
    // The default is the result of Cancel, so confirming without reading does not start an
    // upgrade.
    EXPECT_EQ(Dialog->Shown[0].DefaultResult, 2);
    EXPECT_EQ(handle->Messages.size(), c.Posted);
    EXPECT_FALSE(List->Active());
    EXPECT_EQ(List->FileName(), "");
  }
  EXPECT_EQ(handle->Messages.back(), 36902);
}

TEST_F(ScheduleFiles, APackageOfAnOlderVersionIsRefusedWithItsBox) {
  const std::string file = FDir.file("older.zvsx");
  SaveSongAndImage(file);
  ASSERT_TRUE(List->CloseSchedule());
  // Both the version and the oldest version that may read the file are set, so neither of them
  // makes the package look readable.
  RestampPackage(file, "6.A.0", "6.A.0");  // before the oldest readable 6.B.5
  Dialog->Shown.clear();
  EXPECT_FALSE(List->OpenSchedule(file));
  ASSERT_EQ(Dialog->Shown.size(), 1u);
  EXPECT_EQ(Dialog->Shown[0].Title, u"Older Version");
  EXPECT_EQ(Dialog->Shown[0].RightButtons, (ThxDlgButtons{{u"OK", 2}}));
  EXPECT_FALSE(List->Active());
}

TEST_F(ScheduleFiles, APackageOfAnEarlierReadableVersionIsConvertedAndOpened) {
  const std::string file = FDir.file("earlier.zvsx");
  SaveSongAndImage(file);
  ASSERT_TRUE(List->CloseSchedule());
  // The package was made by an earlier version and is still readable, so it takes the path between
  // the two refusals: it is converted on opening and no box appears.
  RestampPackage(file, "7.0.0.0", "6.5.1.0");
  Dialog->Shown.clear();
  ASSERT_TRUE(List->OpenSchedule(file));
  EXPECT_TRUE(Dialog->Shown.empty());
  // The database that is open carries the current format version, which shows that it was
  // converted and not just accepted.
  EXPECT_EQ(Utf16ToUtf8(DB().ExecSQLResultString(u"SELECT version FROM info WHERE rowid=1")),
            ThxPresentationFile::kFormatVersion);
  EXPECT_EQ(Items(), 2);
}

TEST_F(ScheduleFiles, AZipWithoutScheduleDatabaseIsInvalidAndLeavesNoWorkingFolder) {
  const std::string file = FDir.file("empty.zvsx");
  // A proper zip, so it passes as an archive and is found wanting because it holds no schedule
  // database.
  Shell("cd '" + FDir.path() + "' && echo x > readme.txt && zip -q empty.zvsx readme.txt");
  const std::string temp = FileMgr().TempPath();
  // Counts the working folders in the temporary path. The number is compared with the one from
  // before the call, because other lists may have folders there as well.
  auto presFolders = [&] {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(temp))
      n += e.path().filename().string().rfind("pres-", 0) == 0;
    return n;
  };
  const int before = presFolders();
  EXPECT_FALSE(List->OpenSchedule(file));
  ASSERT_EQ(Dialog->Shown.size(), 1u);
  EXPECT_EQ(Dialog->Shown[0].Msg, kInvalid);
  EXPECT_EQ(presFolders(), before);
}

TEST_F(ScheduleFiles, ALegacyFileBecomesANewScheduleThatMustBeSavedAs) {
  test::T2009ScheduleWriter writer(2);
  // Two items of different kinds: the song can be converted and the feed cannot. One item and one
  // message are expected, so an item that is dropped does not spoil the rest.
  writer.Item(0).Type(test::zvs::Song).Text(test::zvs::Title, "Vision").Data(
      writer.AddPrefixed(Lyrics({u"Be thou my vision", u"O Lord of my heart"})));
  writer.Item(1).Type(test::zvs::Feed).Text(test::zvs::Title, "Camera 1").Text(test::zvs::MediaPath, "Camera 1");
  const std::string file = FDir.file("old.zvs");
  writer.Save(file);
  ASSERT_TRUE(List->OpenSchedule(file));
  Drain();
  EXPECT_EQ(List->FileName(), file);
  // The list keeps the name of the legacy file, but a plain save must not write the new format
  // over it, so the flag asks for another name. Saving as a package clears it.
  EXPECT_TRUE(List->ForceSaveAs());
  EXPECT_EQ(Items(), 1);
  ASSERT_EQ(Dialog->Shown.size(), 1u);
  EXPECT_EQ(Dialog->Shown[0].Msg, u"One or more schedule items could not be loaded in this version of Zevarinthal.");
  const std::string saved = FDir.file("old.zvsx");
  ASSERT_TRUE(List->SaveScheduleAs(saved, true));
  EXPECT_FALSE(List->ForceSaveAs());
  EXPECT_EQ(List->FileName(), saved);
}

TEST_F(ScheduleFiles, AnUnsupportedLegacyVersionIsRefusedBeforeClosing) {
  const std::string open = FDir.file("open.zvsx");
  SaveSongAndImage(open);
  test::T2009ScheduleWriter writer(1);
  // The version is stored as text and as a number, and both are set to 4 so that they agree.
  writer.SetVersionText("   4");
  writer.SetVersion(4.0);
  const std::string file = FDir.file("v4.zvs");
  writer.Save(file);
  // The file is recognised as a legacy schedule, so the refusal below comes from its version and
  // not from its format.
  ASSERT_TRUE(Tzv2009ScheduleFile::IsValidFile(file));
  EXPECT_FALSE(List->OpenSchedule(file));
  ASSERT_EQ(Dialog->Shown.size(), 1u);
  EXPECT_EQ(Dialog->Shown[0].Msg, u"Cannot open schedule file. The file version is not supported.");
  EXPECT_EQ(List->FileName(), open);
}

TEST_F(ScheduleFiles, ImportAddsTheUnlockedFilesItemsAndListsTheOthers) {
  const std::string first = FDir.file("first.zvsx");
  SaveSongAndImage(first);
  const std::string second = FDir.file("second.zvsx");
  ASSERT_TRUE(std::filesystem::copy_file(first, second));
  const std::string junk = FDir.file("notes.txt");
  test::WriteFile(junk, "plain text");
  ASSERT_TRUE(List->CreateNewSchedule());
  test::WriteScheduleItem(DB(), ptPresentation, u"Welcome", 1, 0);
  test::WriteScheduleItem(DB(), ptPresentation, u"Goodbye", 1, 1);
  // Taken after the copy was made and kept to the end of the test, so the second file is locked
  // while the import tries it.
  TLockHolder holder(second);
  ASSERT_TRUE(holder.Locked());
  std::u16string errors;
  int added = 0;
  // The items go in at index 1. The two from the first file take 1 and 2 and Goodbye moves from 1
  // to 3. The locked and the junk file add 0 and one line each to errors, which grows from call to
  // call, so one bad file does not stop the others.
  for (const std::string& f : {first, second, junk}) added += List->ImportScheduleFile(DB(), f, 1, errors);
  EXPECT_EQ(added, 2);
  EXPECT_EQ(errors, std::u16string(kLocked) + u" <second.zvsx>\r\n" + kInvalid + u" <notes.txt>\r\n");
  EXPECT_EQ(ItemRows(List->DBFile()), Row(ptPresentation, "Welcome", 0) + Row(ptSong, "Amazing Grace", 1) +
                                          Row(ptImage, "Announcements", 2) + Row(ptPresentation, "Goodbye", 3));
  // The picture moved into this schedule's media folder.
  const std::string packed = Utf16ToUtf8(DB().ExecSQLResultString(
      u"SELECT f.filename FROM resource_image r JOIN file f ON f.rowid=r.file_id LIMIT 1"));
  ASSERT_FALSE(packed.empty());
  // The import has to copy the picture itself and not just the rows that refer to it, since the
  // other package is closed again.
  EXPECT_EQ(test::ReadFile(List->DBLocation() + "media/" + packed), std::string(5000, 'p'));
  // Nothing of the extracted copies is left.
  const std::string imports = AddPathDelimiter(FileMgr().TempPath()) + "pcImport";
  // The folder may not exist at all, which is just as good as an empty one.
  if (DirectoryExists(imports)) EXPECT_TRUE(std::filesystem::is_empty(imports));
}

TEST_F(ScheduleFiles, ProbeBuildMakesAScheduleOfLibrarySongs) {
  auto storage = [](const std::vector<std::string>& args) { return test::RunProbe("zvprobe-storage", args); };
  const std::string lib = FDir.file("lib");
  ASSERT_EQ(storage({"createdb", lib, "en-US"}).exit_code, 0);
  const std::string rtf = FDir.file("song.rtf");
  test::WriteFile(rtf, "{\\rtf1\\ansi Amazing grace\\par\\par How sweet\\par}");
  ASSERT_EQ(storage({"addsong", lib, "Grace", "Newton", rtf}).exit_code, 0);
  ASSERT_EQ(storage({"addsong", lib, "Vision", "trad", rtf}).exit_code, 0);
  const std::string out = FDir.file("songs.zvsx");
  const std::string script = FDir.file("build.txt");
  // The script builds a package from two library songs, closes it and opens it again. The same
  // status lines are expected both times, so what was saved matches what was built.
  test::WriteFile(script, "build " + out + " " + lib + " Vision Grace\nclose\nopen " + out + "\n");
  const test::ProcessResult r = test::RunProbe("zvprobe-libraries", {"schedule-file", script});
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("> build\nresult: 1\nactive: 1\nfile: " + out + "\nmodified: 0\ncancelled: 0\nitems: 2\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("> open\nresult: 1\nactive: 1\nfile: " + out + "\nmodified: 0\ncancelled: 0\nitems: 2\n"),
            std::string::npos)
      << r.out;
  // A script that does not exist has to end the probe with exit code 1.
  const test::ProcessResult bad = test::RunProbe("zvprobe-libraries", {"schedule-file", FDir.file("none.txt")});
  EXPECT_EQ(bad.exit_code, 1);
}

// Web pages follow the songs: the schedule reopens with both kinds; a song
// named after a page, or a page without its URL, is refused.
TEST_F(ScheduleFiles, ProbeBuildEndsTheScheduleWithTheWebPagesGiven) {
  const std::string lib = FDir.file("lib");
  ASSERT_EQ(test::RunProbe("zvprobe-storage", {"createdb", lib, "en-US"}).exit_code, 0);
  const std::string rtf = FDir.file("song.rtf");
  test::WriteFile(rtf, "{\\rtf1\\ansi Amazing grace\\par}");
  ASSERT_EQ(test::RunProbe("zvprobe-storage", {"addsong", lib, "Grace", "Newton", rtf}).exit_code, 0);
  const std::string out = FDir.file("web.zvsx");
  // The flag tells whether the build must succeed. Pages may stand behind songs or alone, but a
  // song after a page and a page name without an address have to fail.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"Grace --web Notices http://127.0.0.1:9/n", true},
      {"--web Notices http://127.0.0.1:9/n", true},
      {"--web Notices http://127.0.0.1:9/n Grace", false},
      {"Grace --web Notices", false}};
  for (const auto& [words, made] : cases) {
    const std::string script = FDir.file("web.txt");
    test::WriteFile(script, "build " + out + " " + lib + " " + words + "\nclose\nopen " + out + "\n");
    const test::ProcessResult r = test::RunProbe("zvprobe-libraries", {"schedule-file", script});
    EXPECT_EQ(r.exit_code == 0, made) << words << "\n" << r.out << r.err;
    // A refused build is judged by its exit code; there is no reopened schedule to look at.
    if (!made) continue;
    // Words that start with the song give two items, the song and the page. The page alone gives
    // one.
    const std::string items = words.rfind("Grace", 0) == 0 ? "2" : "1";
    EXPECT_NE(r.out.find("> open\nresult: 1\nactive: 1\nfile: " + out + "\nmodified: 0\ncancelled: 0\nitems: " +
                         items + "\n"),
              std::string::npos)
        << words << "\n" << r.out;
  }
}

}  // namespace
}  // namespace zv
