// zvprobe-app resources: the main window's resource area offscreen on a
// data profile, driven by a script, printing after each line what the
// preview, the buttons, the status line and the menus show.
//
//   resources HOME PROFILE SCRIPT
//
// LIST is songs, scriptures, media, presentations, themes or schedule; LIB
// one of the first five (its library tree). Script lines:
//   tab N                 select resource tab N (0 songs .. 4 themes)
//   node LIB I            select row I of the library tree
//   select LIST I...      select rows I... of the list (the first focused)
//   keydown LIST          a Down arrow pressed (and held) in the list
//   keyup|mouseup|blur|dblclick LIST
//   tree-dblclick LIB I   a double click on row I of the tree (want_live:, live_now: before the load ends)
//   zoom LIST Z           the list's view menu choice Z
//   menu LIST             the list's context menu, prepared: its rows
//   online EVENT ARGS...  an event of the online song page
//   drop-tree LIB FROM TO on|beside   drag the tree's row id FROM onto (or beside) row id TO
//   expand LIB            every row of the tree shown
//   folder LIB            a new folder in the tree (its row id is printed)
//   drop-files media URI...   files dropped from the desktop on the media library
//   collection LIB        a new collection in the tree (its row id is printed)
//   drop-list LIB TO      the list's selection dropped onto the tree's row id TO
//   exclude LIST ID       the list's selection excluded from collection ID
//   context LIST all|inc|exc   what the collection's list shows
//   answer-file FILE...|-  the next file dialogs' answers (- cancels)
//   update-release VERSION [FILE]  the release the local update service
//                         publishes (the program's web address points at it)
//   update-hold|update-serve      the service holds its answers, or gives
//                         them and the pending check is waited for
//   pending-update [download|install|remind|skip|close]   the start-up's
//                         update check started and waited for (unless held;
//                         update_check: pending=N); the Software Update
//                         form answered with that button (update_form:);
//                         once a run, as the program checks once a start
//   action NAME           a row of the action table run (modal windows reported and closed)
//   recent FILE           a schedule file opened or saved
//   add LIST              the list's selection added to the schedule
//   schedule FILE         the schedule file opened
//   print details|summary|songs [OUT.pdf]   the report previewed (report:),
//                         and printed on Qt's PDF printer into OUT.pdf
//                         when given (printed:, printed_text:)
//   message MSG FIRST SECOND      a message to the window's message handle
//   thumb LIST I OUT.png  row I's thumbnail once the list's builder has made it (thumb: made|none WxH)
//   quit                  closes the window (its settings are saved)
// After each line: preview:, context:, buttons:, status:, icon:, live:,
// live_item: (the number of the live output's item, one more for each new
// one sent), recent:, tree:, list:, schedule:, took_ms: (the line's own time on the
// main thread) and box: for each message shown.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <csignal>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <mutex>
#include <set>
#include <utility>

#include "HX.Bibles.h"
#include "HX.Bitmap.h"
#include "HX.BitmapFieldImage.h"
#include "HX.DataSet.h"
#include "HX.FileDialogs.h"
#include "HX.Messages.h"
#include "HX.Strings.h"
#include "HX.Thread.h"
#include "HXctrl.BaseSelector.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.LibrarySelector.VCL.h"
#include "HXform.Downloader.VCL.h"
#include "HXform.Base.VCL.h"
#include "Platform.Process.h"
#include "Platform.VirtualKeys.h"
#include "ZV.FileBuilder6.h"
#include "ZV.FileMgr.h"
#include "ZV.Presentations.h"
#include "ZV.ReportEngine.h"
#include "ZV.ShowControllerPainting.h"
#include "ZVctrl.PresentationWin.VCL.h"
#include "ZVctrl.ScheduleSelector.h"
#include "ZVctrl.ScriptureLibrary.VCL.h"
#include "ZVform.LiveOutput.VCL.h"
#include "ZVform.SongActivityReportOptions.VCL.h"
#include "ZVframe.LiveOutput.VCL.h"
#include "main.h"
#include "probe_form.h"
#include "zvprobe_boxes.h"
#include "zvprobe_program.h"
#include "zvprobe_updateform.h"
#include "zvprobe_webserver.h"

using namespace zv;
using zv::probe::Args;
using zv::probe::Error;

namespace {

constexpr const char* kUsage = "HOME PROFILE SCRIPT";

int TabOf(const std::string& Name) {
  static const char* const names[] = {"songs", "scriptures", "media", "presentations", "themes"};
  for (int i = 0; i < 5; ++i)
    if (Name == names[i]) return i;
  if (Name.size() == 1 && Name[0] >= '0' && Name[0] <= '4') return Name[0] - '0';
  return -1;
}

ThxBaseSelector& ListOf(TFormZevarinthalMain& Form, const std::string& Name) {
  if (Name == "schedule") return *Form.ScheduleSelector;
  const int tab = TabOf(Name);
  if (tab < 0 || !Form.ResourceSelector(tab)) throw Error("no list " + Name);
  return *Form.ResourceSelector(tab);
}

ThxLibrarySelector& TreeOf(TFormZevarinthalMain& Form, const std::string& Name) {
  const int tab = TabOf(Name);
  if (tab < 0 || !Form.ResourceLibrary(tab)) throw Error("no library " + Name);
  return *Form.ResourceLibrary(tab);
}

// The live output's controller, or null without one.
ThxPaintedShowController* LiveOf(TFormZevarinthalMain& Form) {
  ThxPresentationWin* display = Form.FormLiveOutput() && Form.FormLiveOutput()->Frame_LiveOutput
                                    ? Form.FormLiveOutput()->Frame_LiveOutput->PresentationWin()
                                    : nullptr;
  return display ? display->ShowController() : nullptr;
}

// The live output has taken its current slide: no request waiting, the
// paint thread shows that slide and has drawn the request's frame (the
// live line's state is the request's while it is under way).
bool LiveSettled(ThxPaintedShowController& C) {
  ThxScopedModelLock<ThxShowController> lock(&C);
  if (C.RenderStateSlide(rskPrepare) || C.RenderStateSlide(rskDelayed) || C.RenderStateSlide(rskPaint) ||
      C.TransitionRunning())
    return false;
  return C.GetCurrentSlide() == C.RenderStateSlide(rskActive) && C.RenderState(rskActive).State == lsNone;
}

// The live output's items seen during the run, one number each: a second
// go-live of the same item is a new copy and so a new number.
struct TLiveItems {
  const ThxPresentation* Last = nullptr;
  int Count = 0;
  int Note(const ThxPresentation* Current) {
    if (Current != Last) {
      Last = Current;
      ++Count;
    }
    return Count;
  }
};
TLiveItems g_LiveItems;

// Until every list and tree has loaded and nothing is queued, and an item
// newly live has reached the output (waited for, with a bound that reports
// an output that never takes it).
void Settle(TFormZevarinthalMain& Form) {
  for (int quiet = 0; quiet < 3;) {
    for (int tab = 0; tab < TFormZevarinthalMain::kResourceTabs; ++tab)
      for (ThxBaseSelector* s : {static_cast<ThxBaseSelector*>(Form.ResourceLibrary(tab)), Form.ResourceSelector(tab)})
        if (s && s->DataSource()) s->DataSource()->WaitRefreshIdle();
    bool busy = ThxThread::CheckSynchronize(10);
    busy = PendingPostedMessages() > 0 || busy;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    quiet = busy ? 0 : quiet + 1;
  }
  ThxPaintedShowController* live = LiveOf(Form);
  if (!live) return;
  const ThxPresentation* current = nullptr;
  {
    ThxScopedModelLock<ThxShowController> lock(live);
    current = live->GetCurrentPresentation();
  }
  // Once for each item sent after the first settle (the item the window
  // starts with is not sent, and the output may never draw it): an output
  // that never takes one waits no more after it.
  static bool started = false;
  static const ThxPresentation* waited = nullptr;
  if (!std::exchange(started, true)) waited = current;
  if (!current || current == waited) return;
  waited = current;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!LiveSettled(*live)) {
    if (std::chrono::steady_clock::now() > deadline) {
      std::cout << "error: the live output did not take its new item\n";
      break;
    }
    ThxThread::CheckSynchronize(10);
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
  }
}

const char* ContextName(ThxGoLiveContext Context) {
  return Context == glcSchedule ? "schedule" : Context == glcResource ? "resource" : "web";
}

std::string Plain(const QString& Caption) { return Caption.toStdString(); }

void PrintMenu(const QMenu& Menu, const std::string& Indent) {
  for (QAction* a : Menu.actions()) {
    if (a->isSeparator()) continue;
    std::cout << Indent << "menu: \"" << Plain(a->text()) << "\" enabled=" << a->isEnabled()
              << " visible=" << a->isVisible() << " checked=" << (a->isCheckable() && a->isChecked()) << "\n";
    if (a->menu()) PrintMenu(*a->menu(), Indent + "  ");
  }
}

void PrintState(TFormZevarinthalMain& Form) {
  const auto& info = Form.ResourcePreviewInfo();
  ThxPresentation* shown = Form.PreviewPresentation();
  std::cout << "preview: kind=" << int(info.Kind) << " row=" << info.RowID << " loads=" << info.Loads
            << " shows=\"" << (shown ? Utf16ToUtf8(shown->Title()) : std::string()) << "\"\n";
  std::cout << "context: " << ContextName(Form.GoLiveContext()) << "\n";
  std::cout << "buttons: golive=" << Form.ResourceGoLiveEnabled() << " add=" << Form.ResourceAddToScheduleEnabled()
            << "\n";
  std::cout << "status: " << Utf16ToUtf8(Form.ResourceStatusText(Form.ResourceTab())) << "\n";
  std::cout << "icon: " << Utf16ToUtf8(Form.ResourceViewSizerIcon(Form.ResourceTab())) << "\n";
  std::cout << "live: " << TFormZevarinthalMain::OutputShowText(Form.FormLiveOutput()) << "\n";
  if (ThxPaintedShowController* live = LiveOf(Form)) {
    ThxScopedModelLock<ThxShowController> lock(live);
    std::cout << "live_item: " << g_LiveItems.Note(live->GetCurrentPresentation()) << "\n";
  }
  std::string recent;
  for (const std::u16string& file : Form.RecentSchedules()) recent += (recent.empty() ? "" : "|") + Utf16ToUtf8(file);
  std::cout << "recent: " << recent << "\n";
  const int tab = Form.ResourceTab();
  if (ThxLibrarySelector* tree = Form.ResourceLibrary(tab))
    std::cout << "tree: row=" << tree->SelectedIndex() << " rows=" << tree->Count()
              << " id=" << (tree->SelectedIndex() > 0 ? tree->SelectedCollection() : 0)
              << " kind=" << int(tree->SelectedIndex() > 0 ? tree->SelectedType() : ltNone) << "\n";
  if (ThxBaseSelector* list = Form.ResourceSelector(tab))
    std::cout << "list: library=" << list->LibraryID() << " collection=" << list->CollectionID()
              << " rows=" << list->Count() << " source=" << (list->DataSource() ? list->DataSource()->RecordCount() : -1) << " selected=" << list->SelectedCount() << " locks=" << list->LockCount() << (list->DataSource() && !list->DataSource()->LoadError().empty() ? " error=" + Utf16ToUtf8(list->DataSource()->LoadError()) : std::string()) << "\n";
  ThxScheduleSelector* schedule = Form.ScheduleSelector;
  std::cout << "schedule: " << (schedule && schedule->Active() ? schedule->PresentationCount() : 0) << "\n";
  std::cout.flush();
}

void SendKey(ThxBaseSelector& List, bool Down) {
  uint16_t key = platform::VK_DOWN;
  if (Down)
    List.ProcessKeyDown(key, {});
  else
    List.ProcessKeyUp(key, {});
}

// The program's report preview (Qt Print Support's dialog) answered as a
// user answers it: its pages are counted and printed as "report:", then,
// with a file to print to, its Print... button is pressed (unless the print
// dialog came up at once, at_once=1) and the print dialog answered with
// Qt's PDF printer into that file; without one the print dialog is
// cancelled and the preview closed. What was printed is read back from the
// file (printed: its pages, printed_text: its text lines).
class TReportPreviewAnswers {
 public:
  TReportPreviewAnswers() {
    SetReportPreviewShowHook([this](QDialog& Dialog, QPrintPreviewWidget& View) {
      QTimer::singleShot(0, &Dialog, [this, &Dialog, &View] { Answer(Dialog, View); });
    });
  }
  ~TReportPreviewAnswers() { SetReportPreviewShowHook(nullptr); }
  TReportPreviewAnswers(const TReportPreviewAnswers&) = delete;
  TReportPreviewAnswers& operator=(const TReportPreviewAnswers&) = delete;

  // The file the next preview prints to ("" closes it unprinted).
  void PrintTo(const std::string& File) { FFile = File; }

  // What the printer wrote into the file, if it was asked to.
  void SayPrinted() {
    const std::string file = std::exchange(FFile, std::string());
    if (file.empty()) return;
    if (!std::filesystem::exists(file)) {
      std::cout << "printed: none\n";
      return;
    }
    // Through posix_spawn, not QProcess: the thread sanitizer loses track of
    // a process whose QProcess child ran in its memory until its exec.
    const std::string textFile = file + ".txt";
    std::string error;
    const pid_t pid = platform::SpawnProcess({platform::SystemProgram("pdftotext"), "-layout", file, textFile},
                                             platform::ThxSpawnOptions{}, error);
    int code = -1;
    if (pid > 0 && !platform::WaitProcess(pid, 30000, code)) {
      ::kill(pid, SIGKILL);
      platform::WaitProcess(pid, -1, code);
      code = -1;
    }
    if (pid <= 0 || code != 0)
      throw Error("cannot read the printed file " + file + (error.empty() ? "" : ": " + error));
    std::ifstream in(textFile, std::ios::binary);
    const QString all = QString::fromStdString(std::string(std::istreambuf_iterator<char>(in), {}));
    std::cout << "printed: pages=" << all.count(QChar('\f')) << "\n";
    for (const QString& line : all.split(QRegularExpression("[\n\f]"), Qt::SkipEmptyParts))
      if (!line.trimmed().isEmpty()) std::cout << "printed_text: " << line.trimmed().toStdString() << "\n";
  }

 private:
  void Answer(QDialog& Dialog, QPrintPreviewWidget& View) {
    View.updatePreview();
    // The song list opens the print dialog over the preview at once.
    const bool atOnce = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget()) != nullptr;
    std::cout << "report: preview \"" << Dialog.windowTitle().toStdString() << "\" pages=" << View.pageCount()
              << " at_once=" << (atOnce ? 1 : 0) << "\n";
    if (atOnce) {
      AnswerPrintDialog();
      // Once the print dialog has gone, the preview left open (nothing
      // printed) is closed.
      QTimer::singleShot(0, &Dialog, [&Dialog] {
        if (Dialog.isVisible()) Dialog.reject();
      });
      return;
    }
    QPushButton* print = nullptr;
    for (QPushButton* button : Dialog.findChildren<QPushButton*>())
      if (button->text() == QObject::tr("Print...")) print = button;
    if (!FFile.empty() && !print) std::cout << "error: the preview has no Print... button\n";
    if (!FFile.empty() && print) {
      QTimer::singleShot(0, &Dialog, [this] { AnswerPrintDialog(); });
      print->click();  // the preview closes itself once it printed
    }
    if (Dialog.isVisible()) Dialog.reject();
  }

  // The print dialog in front: Qt's PDF printer chosen and the file named,
  // then Print pressed; cancelled without a file.
  void AnswerPrintDialog() {
    auto* ask = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
    if (!ask) {
      std::cout << "error: no print dialog\n";
      return;
    }
    auto* printers = ask->findChild<QComboBox*>("printers");
    auto* file = ask->findChild<QLineEdit*>("filename");
    auto* buttons = ask->findChild<QDialogButtonBox*>();
    const int pdf = printers ? printers->findText("PDF", Qt::MatchContains) : -1;
    if (FFile.empty() || !file || !buttons || !buttons->button(QDialogButtonBox::Ok) || pdf < 0) {
      if (!FFile.empty()) std::cout << "error: the print dialog offers no PDF printer\n";
      ask->reject();
      return;
    }
    printers->setCurrentIndex(pdf);
    file->setText(QString::fromStdString(FFile));
    buttons->button(QDialogButtonBox::Ok)->click();
  }

  std::string FFile;
};

// The run's preview answers (one run of the window at a time).
TReportPreviewAnswers* g_Previews = nullptr;
TReportPreviewAnswers& Previews() {
  if (!g_Previews) throw Error("no report preview answers in this run");
  return *g_Previews;
}

// The update service at the program's web address, on this machine: it
// publishes the release the script gives as its "updates.txt" (with a
// notes page), and holds its answers while the script holds them (a check
// still under way when the script goes on).
class TUpdateService {
 public:
  TUpdateService() : FBase(GetWebResourceBaseURL()) {
    FServer.ServeAnswer("/updates/7/updates.txt", "text/plain", [this](const std::string&) { return Answer(); });
    FServer.ServeAnswer("/notes.html", "text/html",
                        [](const std::string&) { return std::string("<html><body>Release notes</body></html>"); });
    SetWebResourceBaseURL(FServer.URL("/"));
  }
  ~TUpdateService() {
    Release();
    SetWebResourceBaseURL(FBase);
  }
  TUpdateService(const TUpdateService&) = delete;
  TUpdateService& operator=(const TUpdateService&) = delete;

  void Publish(const std::string& Version, const std::string& File) {
    std::lock_guard<std::mutex> guard(FLock);
    FText = Version + "\n" + File + "\n" + FServer.URL("/notes.html") + "\n" + FServer.URL("/more.html") + "\n";
  }
  void Hold() {
    std::lock_guard<std::mutex> guard(FLock);
    FHeld = true;
  }
  bool Held() {
    std::lock_guard<std::mutex> guard(FLock);
    return FHeld;
  }
  void Release() {
    {
      std::lock_guard<std::mutex> guard(FLock);
      FHeld = false;
    }
    FReleased.notify_all();
  }

 private:
  // On the server's connection thread.
  std::string Answer() {
    std::unique_lock<std::mutex> lock(FLock);
    FReleased.wait(lock, [this] { return !FHeld; });
    return FText;
  }

  const std::string FBase;
  std::mutex FLock;
  std::condition_variable FReleased;
  bool FHeld = false;
  std::string FText;
  probe::TProbeWebServer FServer;  // first to go: no request outlives the rest
};
std::unique_ptr<TUpdateService> g_Updates;

TUpdateService& Updates() {
  if (!g_Updates) g_Updates = std::make_unique<TUpdateService>();
  return *g_Updates;
}

// The Software Update form, its texts printed (update_form:) with the
// answer it is given.
std::string g_UpdateAnswer = "close";
std::unique_ptr<probe::TUpdateFormAnswers> g_UpdateForms;

// Until the window's pending update check has been answered.
void AwaitUpdateCheck(TFormZevarinthalMain& Form) {
  probe::Pump([&Form] { return !Form.UpdateCheckPending(); }, "the update check", 60);
  std::cout << "update_check: pending=0\n";
}

// File dialogs that answer from the script and say what they were asked.
class TPrintingFileDialogs : public ThxScriptedFileDialogs {
 public:
  bool Open(const ThxFileDialogRequest& Request, ThxFileDialogAnswer& Answer) override {
    std::cout << "file_dialog: \"" << Utf16ToUtf8(Request.Title) << "\" " << Utf16ToUtf8(Request.Filter) << "\n";
    return ThxScriptedFileDialogs::Open(Request, Answer);
  }
};

// Runs the action; each modal window it opens is reported (editor:, and
// save_to_file: for the report period dialog) and closed.
bool RunClosingModals(TFormZevarinthalMain& Form, const std::u16string& Action) {
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&Form] {
    ThxForm* top = ThxForm::TopWindow();
    if (top && top != &Form && top->Widget() && top->Widget()->isVisible()) {
      std::cout << "editor: " << top->Widget()->windowTitle().toStdString() << "\n";
      if (auto* period = dynamic_cast<TForm_SongActivityReportOptions*>(top))
        std::cout << "save_to_file: " << (period->FSaveToFile ? 1 : 0) << "\n";
      top->Widget()->close();
    }
  });
  closer.start(100);
  return Form.Actions().Execute(Action);
}

// Row Row's thumbnail, painted until the list's builder answers it with a
// picture of the row's current revision (at most 30 s), written as Out.
void SaveThumbnail(ThxBaseSelector& List, int Row, const std::string& Out) {
  if (Row < 1 || Row > List.Count()) throw Error("no row " + std::to_string(Row));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (;;) {
    ThxDataSet data;
    const bool prepared = List.DataSource()->PrepareRowData(Row, {u"thumbnail"}, data);
    ThxField* cached = prepared ? data.FindField(u"$cache_rev_thumbnail") : nullptr;
    const bool made = cached && cached->AsInt64() != 0;
    if (made || std::chrono::steady_clock::now() > deadline) {
      ThxField* field = prepared ? data.FindField(u"thumbnail") : nullptr;
      ThxBitmap* picture = field ? BitmapOfFieldImage(field->GetBitmap()) : nullptr;
      std::cout << "thumb: " << (made ? "made" : "none") << " " << (picture ? picture->Width() : 0) << "x"
                << (picture ? picture->Height() : 0) << "\n";
      if (made && picture) picture->SaveToFile(Out);
      return;
    }
    List.Repaint();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ThxThread::CheckSynchronize(10);
  }
}

// Returns false for quit.
bool RunLine(TFormZevarinthalMain& Form, const std::vector<std::string>& W) {
  const std::string& c = W[0];
  auto need = [&](size_t N) {
    if (W.size() < N) throw Error(c + " needs " + std::to_string(N - 1) + " argument(s)");
  };
  if (c == "quit") return false;
  if (c == "tab") {
    need(2);
    ThxSpeedButton* button = Form.ResourceTabButton(probe::ToInt<int>(W[1], "tab"));
    if (!button) throw Error("no tab " + W[1]);
    button->SetSelected(true);
  } else if (c == "node") {
    need(3);
    TreeOf(Form, W[1]).SetSelectedIndex(probe::ToInt<int>(W[2], "row"));
  } else if (c == "thumb") {
    need(4);
    SaveThumbnail(ListOf(Form, W[1]), probe::ToInt<int>(W[2], "row"), W[3]);
  } else if (c == "select") {
    need(3);
    ThxBaseSelector& list = ListOf(Form, W[1]);
    list.SelectIndex(probe::ToInt<int>(W[2], "row"), {}, false);
    for (size_t i = 3; i < W.size(); ++i)
      list.SetMultiSelectIndex(probe::ToInt<int>(W[i], "row"), TShiftState{platform::ssCtrl}, false, false);
  } else if (c == "keydown" || c == "keyup") {
    need(2);
    SendKey(ListOf(Form, W[1]), c == "keydown");
  } else if (c == "mouseup") {
    need(2);
    ThxBaseSelector& list = ListOf(Form, W[1]);
    if (list.OnMouseUp) list.OnMouseUp(&list, mbLeft, {}, 0, 0);
  } else if (c == "blur") {
    need(2);
    ThxBaseSelector& list = ListOf(Form, W[1]);
    if (list.OnExit) list.OnExit(&list);
  } else if (c == "dblclick") {
    need(2);
    ThxBaseSelector& list = ListOf(Form, W[1]);
    if (list.OnDBLClick) list.OnDBLClick(&list);
  } else if (c == "tree-dblclick") {
    // A double click on row I of the tree: the press (which tells whether
    // it hits another Bible), the selection it makes, then the double
    // click, before the list's load has ended.
    need(3);
    ThxLibrarySelector& tree = TreeOf(Form, W[1]);
    const int row = probe::ToInt<int>(W[2], "row");
    const TRect r = tree.GetItemRect(row);
    const int x = (r.Left + r.Right) / 2, y = (r.Top + r.Bottom) / 2;
    if (tree.OnMouseDown) tree.OnMouseDown(&tree, mbLeft, {}, x, y);
    tree.SetSelectedIndex(row);
    if (tree.OnDBLClick) tree.OnDBLClick(&tree);
    std::cout << "want_live: " << Form.ScriptureGoLiveBible() << "\n";
    std::cout << "live_now: " << TFormZevarinthalMain::OutputShowText(Form.FormLiveOutput()) << "\n";
  } else if (c == "zoom") {
    need(3);
    Form.ResourceViewMenuClick(TabOf(W[1]), probe::ToInt<int>(W[2], "zoom"));
  } else if (c == "menu") {
    need(2);
    QMenu* menu = W[1] == "schedule" ? Form.PrepareSchedulePopup() : Form.PrepareItemPopup(&ListOf(Form, W[1]));
    if (!menu) throw Error("no menu for " + W[1]);
    // What the program's event loop frees between two openings is freed
    // here too: the script runs outside any loop, where it would wait.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    PrintMenu(*menu, "");
  } else if (c == "online") {
    need(2);
    std::vector<std::u16string> rest;
    for (size_t i = 2; i < W.size(); ++i) rest.push_back(Utf8ToUtf16(W[i]));
    Form.OnlinePageEvent(0, Utf8ToUtf16(W[1]), rest);
  } else if (c == "drop-tree") {
    // FROM and TO are the tree's row ids (a fixed row's are negative).
    need(5);
    ThxLibrarySelector& tree = TreeOf(Form, W[1]);
    if (W[4] != "on" && W[4] != "beside") throw Error("on or beside expected: " + W[4]);
    ThxDataSourceSelector* rows = tree.DataSource();
    const int from = rows ? rows->GetIndex(probe::ToInt(W[2], "row id")) : 0;
    const int to = rows ? rows->GetIndex(probe::ToInt(W[3], "row id")) : 0;
    if (from <= 0 || to <= 0) throw Error("the tree does not show rows " + W[2] + " and " + W[3]);
    tree.SetSelectedIndex(from);
    const bool accepted = Form.LibraryDragOver(&tree, &tree, to);
    std::cout << "drag_over: " << (accepted ? "accepted" : "refused") << "\n";
    Form.LibraryDragDrop(&tree, &tree, to, W[4] == "on");
  } else if (c == "refresh") {
    need(2);
    ListOf(Form, W[1]).RefreshDataInline(nullptr);
  } else if (c == "library") {
    need(3);
    ListOf(Form, W[1]).SetLibraryID(probe::ToInt<int>(W[2], "library"));
    ListOf(Form, W[1]).RefreshData();
  } else if (c == "expand") {
    need(2);
    if (ThxDataSourceSelector* rows = TreeOf(Form, W[1]).DataSource()) rows->ExpandCollapseAllItems(false);
  } else if (c == "folder") {
    // A new folder in the tree, under the selected row's place for new rows.
    need(2);
    ThxLibrarySelector& tree = TreeOf(Form, W[1]);
    std::cout << "new_row: " << tree.AddFolder() << "\n";
  } else if (c == "collection") {
    // A new collection in the tree, under the selected row's place for new rows.
    need(2);
    std::cout << "new_row: " << TreeOf(Form, W[1]).AddCollection() << "\n";
  } else if (c == "drop-list") {
    // The tab's list selection dropped onto the tree's row id TO.
    need(3);
    ThxLibrarySelector& tree = TreeOf(Form, W[1]);
    ThxDataSourceSelector* rows = tree.DataSource();
    const int to = rows ? rows->GetIndex(probe::ToInt(W[2], "row id")) : 0;
    if (to <= 0) throw Error("the tree does not show row " + W[2]);
    ThxBaseSelector* list = Form.ResourceSelector(TabOf(W[1]));
    const bool accepted = Form.LibraryDragOver(&tree, list, to);
    std::cout << "drag_over: " << (accepted ? "accepted" : "refused") << "\n";
    Form.LibraryDragDrop(&tree, list, to, true);
  } else if (c == "exclude") {
    // The list's selection kept out of collection ID.
    need(3);
    ThxBaseSelector& list = ListOf(Form, W[1]);
    std::unique_ptr<ThxInt64List> ids = list.BuildSelectionOrderedList();
    if (!ids || !list.DataSource()) throw Error("nothing selected in " + W[1]);
    list.DataSource()->ExcludeIdsInCollection(*ids, probe::ToInt(W[2], "collection id"));
  } else if (c == "context") {
    // What a collection's list shows: all, its inclusions or exclusions.
    need(3);
    ThxBaseSelector& list = ListOf(Form, W[1]);
    list.SetCollectionLoadCtx(W[2] == "inc"   ? clcInclusions
                              : W[2] == "exc" ? clcExclusions
                              : W[2] == "all" ? clcAll
                                              : throw Error("all, inc or exc expected: " + W[2]));
    list.RefreshData();
  } else if (c == "answer-file") {
    // The next file dialogs answer these files (one each), or cancel for "-";
    // the dialog's title and filter are printed as it is asked.
    need(2);
    auto dialogs = std::make_shared<TPrintingFileDialogs>();
    for (size_t i = 1; i < W.size(); ++i) {
      if (W[i] == "-")
        dialogs->PushCancel();
      else
        dialogs->Push({std::filesystem::absolute(W[i]).string(), 1});
    }
    RegisterFileDialogs(dialogs);
  } else if (c == "update-release") {
    // The update service publishes release VERSION (installer FILE).
    need(2);
    Updates().Publish(W[1], W.size() > 2 ? W[2] : "setup.run");
  } else if (c == "update-hold" || c == "update-serve") {
    // The service holds its answers, or gives them and the pending check
    // is waited for.
    if (c == "update-hold") {
      Updates().Hold();
    } else {
      Updates().Release();
      AwaitUpdateCheck(Form);
    }
  } else if (c == "pending-update") {
    // The start-up's update check, as the window starts it once the
    // resource host has answered; waited for unless the service holds it.
    // The Software Update form, if it shows, is answered with ANSWER.
    static const std::set<std::string> answers{"download", "install", "remind", "skip", "close"};
    if (W.size() > 1 && !answers.count(W[1])) throw Error("download, install, remind, skip or close expected: " + W[1]);
    TUpdateService& service = Updates();
    if (!g_UpdateForms)
      g_UpdateForms = std::make_unique<probe::TUpdateFormAnswers>(
          [](TForm_Downloader& Shown) {
            std::cout << "update_form: " << Utf16ToUtf8(Shown.Label_Title->Caption()) << " | "
                      << Utf16ToUtf8(Shown.Label_Msg->Caption()) << " -> " << g_UpdateAnswer << "\n";
          },
          50);
    g_UpdateAnswer = W.size() > 1 ? W[1] : "close";
    using probe::TUpdateFormButton;
    g_UpdateForms->Answer = g_UpdateAnswer == "download" || g_UpdateAnswer == "install" ? TUpdateFormButton::Install
                            : g_UpdateAnswer == "remind"                                ? TUpdateFormButton::Remind
                            : g_UpdateAnswer == "skip"                                  ? TUpdateFormButton::Skip
                                                                                        : TUpdateFormButton::Close;
    Form.StartUpdateCheck(true);
    if (!Form.UpdateCheckPending()) throw Error("no update check was started");
    if (service.Held())
      std::cout << "update_check: pending=1\n";
    else
      AwaitUpdateCheck(Form);
  } else if (c == "action") {
    need(2);
    const bool executed = RunClosingModals(Form, Utf8ToUtf16(W[1]));
    std::cout << "executed: " << (executed ? "true" : "false") << "\n";
  } else if (c == "drop-files") {
    need(3);
    std::vector<std::u16string> uris;
    for (size_t i = 2; i < W.size(); ++i) uris.push_back(Utf8ToUtf16(W[i]));
    if (TabOf(W[1]) != 2) throw Error("files drop on the media library only");
    std::cout << "dropped: " << (Form.MediaLibraryOleDragDrop(uris, 0) ? "taken" : "refused") << "\n";
  } else if (c == "recent") {
    need(2);
    Form.AddRecentSchedule(Utf8ToUtf16(W[1]));
  } else if (c == "add") {
    need(2);
    const int tab = TabOf(W[1]);
    if (tab < 0) throw Error("no list " + W[1]);
    if (Form.ResourceTab() != tab) Form.ResourceTabButton(tab)->SetSelected(true);
    Form.ToolButton_ResourceAddToScheduleClick();
  } else if (c == "schedule") {
    need(2);
    probe::OpenSchedule(Form, W[1]);
  } else if (c == "print") {
    // The report previewed, and printed into OUT.pdf when given.
    need(2);
    Previews().PrintTo(W.size() > 2 ? std::filesystem::absolute(W[2]).string() : std::string());
    const ThxReportKind kind = W[1] == "details"   ? rkScheduleDetails
                               : W[1] == "summary" ? rkScheduleSummary
                               : W[1] == "songs"   ? rkSongList
                                                   : throw Error("details, summary or songs expected: " + W[1]);
    Form.Action_PrintReportExecute(kind);
    Previews().SayPrinted();
  } else if (c == "message") {
    // A message of the global message handler to the window's handle.
    need(4);
    Form.MessageHandle()->PostMessage(probe::ToInt(W[1], "message"), probe::ToInt(W[2], "first"),
                                      probe::ToInt(W[3], "second"));
  } else {
    throw Error("unknown script command: " + c);
  }
  return true;
}

int Resources(const Args& args) {
  probe::NeedArgs(args, 3, kUsage);
  const std::vector<std::vector<std::string>> script = probe::ReadScript(args[2]);
  return probe::RunMainWindow(args[0], args[1], [&](TFormZevarinthalMain& form, probe::TProgram&) {
    // The boxes the window shows are answered with their default button and printed.
    probe::TMessageBoxes boxes;
    // A new folder's name edit takes the name it proposes.
    probe::TInPlaceEdits names;
    // The program's report preview, answered as its user answers it.
    TReportPreviewAnswers previews;
    g_Previews = &previews;
    struct TRestore {
      ~TRestore() {
        g_Previews = nullptr;
        g_UpdateForms.reset();
        g_Updates.reset();
        RegisterFileDialogs(nullptr);
      }
    } restore;
    // The translation list the splash makes at a real start, over the
    // profile's Bible folder.
    if (!BibleTranslations()) {
      TzvFileMgr& files = FileMgr();
      CreateBibleTranslations(files.BiblePluginsPath(), files.BibleSettingsFile(), files.LocalUserDataPath());
      if (form.ScriptureLibrary) form.ScriptureLibrary->RefreshBibles();
    }
    // Shown (offscreen), so that the preview pane makes its display.
    form.Widget()->show();
    // The library scanner's first pass over the profile's folders, then
    // the file lists read what it found.
    if (!FileBuilder6().WaitForScanCount(form.FileBuilderScansBefore() + 1, 60000))
      throw Error("the library scanner did not finish its first pass");
    if (!FileBuilder6().LastScanError().empty())
      std::cout << "scan_error: " << FileBuilder6().LastScanError() << "\n";
    Settle(form);
    for (int tab = 2; tab < TFormZevarinthalMain::kResourceTabs; ++tab)
      if (ThxBaseSelector* list = form.ResourceSelector(tab)) list->RefreshDataInline(nullptr);
    Settle(form);
    std::cout << "> start\n";
    PrintState(form);
    for (const std::vector<std::string>& line : script) {
      std::string joined;
      for (const std::string& w : line) joined += (joined.empty() ? "" : " ") + w;
      std::cout << "> " << joined << "\n";
      const auto began = std::chrono::steady_clock::now();
      if (!RunLine(form, line)) break;
      // What the line itself took on the main thread (the lists' loads
      // that follow run on their threads and are waited for after).
      const auto took = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began);
      Settle(form);
      std::cout << "took_ms: " << took.count() << "\n";
      for (const probe::TShownBox& box : boxes.Shown) std::cout << "box: " << Utf16ToUtf8(box.Msg) << "\n";
      boxes.Shown.clear();
      PrintState(form);
    }
  });
}

// libaction HOME PROFILE ACTION [--answers FILE] [--schedule FILE]: runs
// one row of the window's action table on the profile's libraries, with
// the schedule FILE open when given. FILE holds the message boxes'
// answers, one modal result number a line. Each modal window the action
// opens (an editor) is reported and closed; reports previewed are reported
// and closed unprinted. Prints executed:, then editor: (and save_to_file:
// for the report period dialog), report:, box:, the rows each list holds
// and schedule:.
int LibAction(const Args& args) {
  probe::NeedArgs(args, 3, "HOME PROFILE ACTION [--answers FILE] [--schedule FILE]");
  std::vector<TModalResult> answers;
  std::string scheduleFile;
  for (size_t i = 3; i < args.size(); ++i) {
    if (args[i] == "--schedule" && i + 1 < args.size()) {
      scheduleFile = args[++i];
      continue;
    }
    if (args[i] != "--answers" || i + 1 >= args.size()) throw Error("unknown option " + args[i]);
    std::ifstream in(args[++i]);
    if (!in) throw Error("cannot read " + args[i]);
    for (int answer; in >> answer;) answers.push_back(TModalResult(answer));
  }
  return probe::RunMainWindow(args[0], args[1], [&](TFormZevarinthalMain& form, probe::TProgram&) {
    probe::TMessageBoxes boxes;
    for (TModalResult answer : answers) boxes.Answer(answer);
    // A report the action previews is counted and closed unprinted.
    TReportPreviewAnswers previews;
    form.Widget()->show();
    Settle(form);
    if (!scheduleFile.empty()) probe::OpenSchedule(form, scheduleFile);
    const int editorsBefore = form.LibraryEditorRuns();
    const bool executed = RunClosingModals(form, Utf8ToUtf16(args[2]));
    Settle(form);
    std::cout << "executed: " << (executed ? "true" : "false") << "\n";
    std::cout << "editors: " << form.LibraryEditorRuns() - editorsBefore << "\n";
    for (const probe::TShownBox& box : boxes.Shown) std::cout << "box: " << Utf16ToUtf8(box.Msg) << "\n";
    static const char* const names[] = {"songs", "scriptures", "media", "presentations", "themes"};
    for (int tab = 0; tab < TFormZevarinthalMain::kResourceTabs; ++tab)
      if (ThxBaseSelector* list = form.ResourceSelector(tab))
        std::cout << "rows_" << names[tab] << ": " << list->Count() << "\n";
    ThxScheduleSelector* schedule = form.ScheduleSelector;
    std::cout << "schedule: " << (schedule && schedule->Active() ? schedule->PresentationCount() : 0) << "\n";
  });
}

}  // namespace

ZV_PROBE_COMMAND("resources", kUsage, Resources);
ZV_PROBE_COMMAND("libaction", "HOME PROFILE ACTION [--answers FILE] [--schedule FILE]", LibAction);
