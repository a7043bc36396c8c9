// The profiles menu of the main window: one entry per data profile, the
// active one checked; choosing another loads it.
#include "main.h"

#include <QAction>
#include <QMenu>

#include "HX.MessageDlg.h"
#include "HX.Strings.h"
#include "ZV.FileMgr.h"

namespace zv {

namespace {

bool SameProfileName(const QString& A, const std::string& B) {
  return A.compare(QString::fromStdString(B), Qt::CaseInsensitive) == 0;
}

// The entries check the active profile only; a failed load leaves the
// check where it was.
void CheckActiveProfile(QMenu& Menu) {
  const std::string active = FileMgr().ActiveProfileName();
  for (QAction* item : Menu.actions())
    if (item->data().toInt() == kProfileMenuTag)
      item->setChecked(!active.empty() && SameProfileName(item->text(), active));
}

}  // namespace

void FillProfilesMenu(QMenu* Menu, const std::function<void(QAction*)>& OnClick) {
  if (!Menu) return;
  for (QAction* item : Menu->actions())
    if (item->data().toInt() == kProfileMenuTag) {
      Menu->removeAction(item);
      delete item;
    }
  QAction* before = Menu->actions().isEmpty() ? nullptr : Menu->actions().front();
  for (const std::string& name : TzvProfilesMgr(&FileMgr()).GetProfilesList()) {
    auto* item = new QAction(QString::fromStdString(name), Menu);
    item->setData(kProfileMenuTag);
    item->setCheckable(true);
    QObject::connect(item, &QAction::triggered, Menu, [item, OnClick] {
      if (OnClick) OnClick(item);
    });
    Menu->insertAction(before, item);
  }
  CheckActiveProfile(*Menu);
}

QMenu* TFormZevarinthalMain::MItem_Profiles() const {
  for (const TMenuItem& item : FMenus)
    if (item.Menu->title() == QStringLiteral("&Profiles")) return item.Menu;
  return nullptr;
}

void TFormZevarinthalMain::ProfileMenuClick(QAction* Item) {
  const std::string name = Item->text().toStdString();
  if (!SameProfileName(Item->text(), FileMgr().ActiveProfileName())) {
    try {
      // A refused load (no folder rights) says so, as at start.
      ProfileLoadResult(FileMgr().LoadProfileByName(name));
    } catch (const std::exception& e) {
      ThxMessageDlg::hxMessageDlg(Utf8ToUtf16(e.what()), mtError, {mbOK}, 0, mrOk);
    }
  }
  if (QMenu* menu = MItem_Profiles()) CheckActiveProfile(*menu);
}

}  // namespace zv
