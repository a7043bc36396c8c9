// Every entry of the main menu and every tool button of the main window,
// used once as an operator would on a new profile: each runs its command
// or opens its window, which is closed again by Escape (or, where Escape
// does not close it, as its Close button does); nothing crashes and no
// command is left hanging in its window. One test per menu, so that each
// stays short; the walk lists what it did.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "HX.Strings.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.ToolBar.VCL.h"
#include "HXform.Base.VCL.h"
#include "ZV.EditorStartup.h"
#include "ZV.FileMgr.h"
#include "ZV.LiveOutputServices.h"
#include "ZV.Main.Types.h"
#include "Zevarinthal.h"
#include "app_env.h"
#include "main.h"
#include "main_doubles.h"
#include "main_form_start.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// Entries the walk leaves alone: Exit ends the window the walk runs in,
// and the update check goes on line.
const std::set<QString>& NotWalked() {
  static const std::set<QString> names = {QStringLiteral("Action_Exit"), QStringLiteral("Action_CheckForUpdates")};
  return names;
}

QString NameOf(QWidget* Window) {
  const QString title = Window->windowTitle();
  return QString::fromLatin1(Window->metaObject()->className()) +
         (title.isEmpty() ? QString() : QStringLiteral(" \"") + title + QStringLiteral("\""));
}

void DrainEvents() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void PressEscape(QWidget* Window) {
  QWidget* target = Window->focusWidget() ? Window->focusWidget() : Window;
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(target, &press);
  QApplication::sendEvent(target, &release);
}

// While a command runs (also inside the loops of its modal windows), closes
// what it opened: first by Escape, a few ticks later as the Close button
// does. Windows up before the command are not touched.
class TCloser {
 public:
  TCloser(ThxForm* Main, std::vector<std::string>& Log) : FMain(Main), FLog(Log) {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible()) FBefore.insert(w);
    QObject::connect(&FTimer, &QTimer::timeout, [this] { Tick(); });
    FTimer.start(30);
  }
  ~TCloser() {
    FTimer.stop();
    // Windows the command left open (not modal) go now.
    for (int i = 0; i < 20 && Tick(); ++i) DrainEvents();
  }
  // Closes one step of what is open; false when nothing new is open.
  bool Tick() {
    QWidget* open = nullptr;
    if (QWidget* popup = QApplication::activePopupWidget()) open = popup;
    if (!open)
      if (QWidget* modal = QApplication::activeModalWidget(); modal && !FBefore.count(modal)) open = modal;
    if (!open)
      if (ThxForm* top = ThxForm::TopWindow(); top && top != FMain && top->Widget()->isVisible() &&
                                               !FBefore.count(top->Widget()))
        open = top->Widget();
    if (!open)
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !FBefore.count(w) && w != FMain->Widget()) {
          open = w;
          break;
        }
    if (!open) return false;
    int& tries = FTries[open];
    if (tries == 0) FLog.push_back("opened " + NameOf(open).toStdString());
    ++tries;
    if (tries <= 3) {
      PressEscape(open);
    } else if (auto* dialog = qobject_cast<QDialog*>(open)) {
      dialog->reject();
    } else if (ThxForm* top = ThxForm::TopWindow(); top && top->Widget() == open) {
      FLog.push_back("closed by Close");
      top->SetModalResult(mrClose);
    } else {
      open->close();
      if (tries > 6) open->hide();
    }
    return true;
  }

 private:
  ThxForm* FMain;
  std::vector<std::string>& FLog;
  std::set<QWidget*> FBefore;
  std::map<QPointer<QWidget>, int> FTries;
  QTimer FTimer;
};

struct TWalkCase {
  const char* Menu;  // a main menu's title, or "Tool bar"
};

class MainMenuWalk : public ::testing::TestWithParam<TWalkCase> {
 protected:
  void SetUp() override {
    // The ledger views' editors need the editor's services, as in the program.
    FEditor = std::make_unique<ThxEditorStartup>();
    test::EnsureAppTestQt();
    test::EnsureShowStartup();
    FDoubles = std::make_unique<test::TMainWindowDoubles>();
    // The program's token stores (the options window's samples take the
    // message alerts' tokens), over the doubles' ones.
    RegisterLiveOutputStartup();
    FProfiles = std::make_unique<test::TProfileServices>();
    FBoxes = test::RecordingMessageDlg::Register();
    FForm = test::StartMainOnTestProfile(FData.path());
    ASSERT_TRUE(FForm->DataLoaded());
    FForm->Show();
    DrainEvents();
  }
  void TearDown() override {
    if (FForm) FForm->Widget()->hide();
    FForm.reset();
    FBoxes.reset();
    FProfiles.reset();
    UnregisterLiveOutputStartup();
    FDoubles.reset();
    FEditor.reset();
  }

  // Runs one entry with the closer watching; what it did goes to the log.
  void Use(const std::string& Name, const std::function<void()>& Run) {
    std::vector<std::string> did;
    const size_t boxes = FBoxes->Shown.size();
    {
      TCloser closer(FForm.get(), did);
      Run();
      DrainEvents();
    }
    for (size_t i = boxes; i < FBoxes->Shown.size(); ++i)
      did.push_back("message \"" + Utf16ToUtf8(FBoxes->Shown[i].Msg).substr(0, 60) + "\"");
    std::string line = Name + ":";
    if (did.empty()) line += " ran";
    for (const std::string& d : did) line += " " + d + ";";
    FWalked.push_back(line);
  }

  void WalkMenu(QMenu* Menu, const std::string& Path) {
    Q_EMIT Menu->aboutToShow();
    // The entries as they stand when the menu opens; a command may change
    // the menu (the profiles list, the recent list).
    std::vector<QPointer<QAction>> entries;
    for (QAction* entry : Menu->actions()) entries.emplace_back(entry);
    for (const QPointer<QAction>& entry : entries) {
      if (!entry || entry->isSeparator() || !entry->isVisible()) continue;
      const std::string name = Path + " > " + entry->text().toStdString();
      if (entry->menu()) {
        WalkMenu(entry->menu(), name);
        continue;
      }
      if (!entry->isEnabled()) {
        FWalked.push_back(name + ": disabled");
        continue;
      }
      if (NotWalked().count(entry->objectName())) {
        FWalked.push_back(name + ": not walked");
        continue;
      }
      Use(name, [entry] {
        if (entry) entry->trigger();
      });
      ASSERT_FALSE(HasFailure()) << name;
    }
  }

  void WalkToolBar() {
    ASSERT_NE(FForm->ToolBar_Main, nullptr);
    int walked = 0;
    for (int i = 0; i < FForm->ToolBar_Main->ControlCount(); ++i) {
      auto* button = dynamic_cast<ThxButton*>(FForm->ToolBar_Main->Controls(i));
      if (!button || !button->Visible()) continue;
      const std::string name = "Tool bar > " + Utf16ToUtf8(button->Name());
      ++walked;
      if (!button->Enabled()) {
        FWalked.push_back(name + ": disabled");
        continue;
      }
      Use(name, [button] { button->Click(); });
      if (button->OnDropDown) Use(name + " (drop-down)", [button] { button->OnDropDown(button); });
      else if (button->DropdownMenu())
        Use(name + " (drop-down)", [button] { button->DropdownMenu()->popup(QPoint(0, 0)); });
    }
    EXPECT_GE(walked, 8) << "the tool bar's buttons";
  }

  std::string Walked() const {
    std::ostringstream out;
    for (const std::string& line : FWalked) out << "  " << line << "\n";
    return out.str();
  }

  std::unique_ptr<ThxEditorStartup> FEditor;
  test::TempDir FData;
  std::unique_ptr<test::TMainWindowDoubles> FDoubles;
  std::unique_ptr<test::TProfileServices> FProfiles;
  std::shared_ptr<test::RecordingMessageDlg> FBoxes;
  std::unique_ptr<TFormZevarinthalMain> FForm;
  std::vector<std::string> FWalked;
};

TEST_P(MainMenuWalk, EveryEntryRunsOrOpensItsWindowAndClosesAgain) {
  const QString wanted = QString::fromLatin1(GetParam().Menu);
  if (wanted == QStringLiteral("Tool bar")) {
    WalkToolBar();
  } else {
    QMenu* menu = nullptr;
    for (QAction* title : FForm->MainMenu()->actions())
      if (title->menu() && title->text().remove(QLatin1Char('&')) == wanted) menu = title->menu();
    ASSERT_NE(menu, nullptr) << wanted.toStdString();
    WalkMenu(menu, wanted.toStdString());
  }
  // The window is still there and answers.
  ASSERT_TRUE(FForm->Widget()->isVisible()) << Walked();
  EXPECT_EQ(ThxForm::TopWindow() == nullptr || ThxForm::TopWindow() == FForm.get(), true) << Walked();
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << Walked();
  EXPECT_FALSE(FWalked.empty());
  std::printf("The walk of %s:\n%s", GetParam().Menu, Walked().c_str());
}

INSTANTIATE_TEST_SUITE_P(Menus, MainMenuWalk,
                         ::testing::Values(TWalkCase{"File"}, TWalkCase{"Edit"}, TWalkCase{"Live"},
                                           TWalkCase{"Profiles"}, TWalkCase{"View"}, TWalkCase{"Help"},
                                           TWalkCase{"Tool bar"}),
                         [](const ::testing::TestParamInfo<TWalkCase>& Info) {
                           std::string name = Info.param.Menu;
                           std::erase(name, ' ');
                           return name;
                         });

}  // namespace
}  // namespace zv
