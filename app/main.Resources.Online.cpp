// The online pages of the song and media tabs and the web panel of the main
// window: the state of the pages' item menus, the pages' events, the Web
// and Store buttons, and the web look the live output takes over. The
// pages and the web panel are the web subsystem's browsers; until it
// registers them the form shows none, says so once in the log, and the
// menus keep their start state.
#include "main.h"

#include <QAction>
#include <QMenu>

#include "HX.Strings.h"
#include "ZV.MainServices.h"
#include "ZVform.LiveOutput.VCL.h"

namespace zv {

ThxOnlineItemMenuState OnlineItemMenuState(int RecordCount, const std::u16string& Type, int Status) {
  ThxOnlineItemMenuState state;
  const bool imported = Status == 1 || Status == 2;
  state.ImportEnabled = RecordCount > 0;
  state.ViewInLibraryEnabled = RecordCount > 0 && Status != 0;
  if (Type == u"media")
    state.ImportCaption = imported ? u"Re&import Media" : u"&Import Media";
  else
    state.ImportCaption = imported ? u"Re&import Song" : u"&Import Song";
  return state;
}

void TFormZevarinthalMain::UpdateOnlineItemMenu(int Page) {
  QMenu* menu = Page == 0 ? PopupMenu_SongOnlineItemAction : PopupMenu_MediaOnlineItemAction;
  if (!menu) return;
  IzvOnlinePageView* page = Page == 0 ? SongSelectorWebCtrl() : MediaSelectorWebCtrl();
  // Without a page there are no records.
  const ThxOnlineItemMenuState state =
      OnlineItemMenuState(page ? page->Count() : 0, Page == 0 ? u"song" : u"media", 0);
  const QList<QAction*> entries = menu->actions();
  entries[0]->setText(QString::fromStdU16String(state.ImportCaption));
  entries[0]->setEnabled(state.ImportEnabled);
  entries[1]->setEnabled(state.ViewInLibraryEnabled);
}

void TFormZevarinthalMain::OnlinePageEvent(int Page, const std::u16string& Event,
                                           const std::vector<std::u16string>& Args) {
  (void)Args;
  if (!(Page == 0 ? SongSelectorWebCtrl() : MediaSelectorWebCtrl())) {
    LogOnce("main-online-page-" + std::to_string(Page),
            "Main window: no online page is registered; its menu and events do nothing");
    return;
  }
  UpdateOnlineItemMenu(Page);
  (void)Event;
}

void TFormZevarinthalMain::ShowWebPanel() {
  const bool web = Actions()[u"Action_Web"]->isChecked();
  const bool store = Actions()[u"Action_Store"]->isChecked();
  if (web || store)
    LogOnce("main-web-panel", "Main window: the web panel comes with the web windows; the Web and Store "
                              "buttons show nothing");
}

void TFormZevarinthalMain::WebReady() {
  // The live output takes the web tool bar's look once both exist.
  FWantWebReady = FFormLiveOutput == nullptr;
}

}  // namespace zv
