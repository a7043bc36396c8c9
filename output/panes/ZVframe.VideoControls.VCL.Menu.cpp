// The transport bar's DVD menu: its items follow the disc's user-operation
// flags and streams each time it pops up.
#include <QAction>
#include <QMenu>

#include "HX.DVD.PlayerIntf.h"
#include "ZV.ShowController.h"
#include "ZV.TransportDVD.h"
#include "ZVframe.VideoControls.VCL.h"

namespace zv {

namespace {

// The user operations of the menu items (bit numbers of the flags).
constexpr int kUopTitle = 10, kUopRoot = 11, kUopSubtitles = 12, kUopAudio = 13, kUopAngle = 14,
              kUopChapter = 15, kUopResume = 16;
// Marks stream items and tells the two kinds apart, since subtitle and audio tags use the same
// numbers.
const char* const kStreamKind = "zvStream";

// Deletes the stream items after "Select Menu" and its separator.
void ClearStreams(QMenu& Menu) {
  // A copy of the menu's list, so removing actions does not shift the indexes being walked.
  const QList<QAction*> actions = Menu.actions();
  for (int i = 2; i < actions.size(); ++i) {
    Menu.removeAction(actions[i]);
    delete actions[i];
  }
}

QAction* AddStream(QMenu& Menu, const std::u16string& Caption, int Tag, bool Checked, const char* Kind) {
  QAction* item = Menu.addAction(QString::fromStdU16String(Caption));
  item->setData(Tag);
  item->setCheckable(true);
  item->setChecked(Checked);
  item->setProperty(kStreamKind, QString::fromLatin1(Kind));
  return item;
}

}  // namespace

void TFrame_VideoControls::PopupMenu_MenuPopup() { FillDVDMenu(FindTransportDVD(ShowController())); }

void TFrame_VideoControls::FillDVDMenu(const ThxTransportDVD& dvd) {
  ThxDVD_UOPS uops = ThxDVD_UOPS::FromValue(0xFFFFFFFF);
  // The all-ones value stands without a resource or Info, and is put back when the read fails so
  // that nothing the call wrote is used.
  if (dvd.HasResource && dvd.Info && !dvd.Info->GetCurrentUOPS(uops))
    uops = ThxDVD_UOPS::FromValue(0xFFFFFFFF);
  // A clip is not a disc, so the fixed items are hidden while one plays.
  const bool disc = dvd.HasResource && !dvd.PlaysClip;
  for (auto [item, uop] : {std::pair{MItem_Title, kUopTitle}, std::pair{MItem_Root, kUopRoot},
                           std::pair{MItem_Subtitles, kUopSubtitles}, std::pair{MItem_Audio, kUopAudio},
                           std::pair{MItem_Angle, kUopAngle}, std::pair{MItem_Chapter, kUopChapter},
                           std::pair{MItem_Resume, kUopResume}}) {
    item->setVisible(disc);
    item->setEnabled(!uops.IsProhibited(uop));
  }

  // Cleared before the Info test, so streams of an earlier disc do not linger when there is no
  // Info.
  ClearStreams(*SubtitlesMenu);
  ClearStreams(*AudioMenu);
  if (!dvd.Info) return;
  const ThxDVD_VM_Position position = dvd.Info->GetCurrentPos();
  const ThxDVD_VM_SubpicTracksInfo subpictures = dvd.Info->GetCurrentSubpicInfo();
  // Only the low six bits are the track index: a register of 0x42 means track 2.
  const int currentSubpicture = position.SubpictureReg & 0x3F;
  // Off takes tag 0, which is why tracks are tagged with their index plus one.
  AddStream(*SubtitlesMenu, u"Off", 0, subpictures.None, "subpicture");
  for (size_t i = 0; i < subpictures.Tracks.size(); ++i) {
    const ThxDVD_VM_SubpicTrack& track = subpictures.Tracks[i];
    // Skipped tracks still use up their index: if only tracks 0 and 2 are active, their tags are 1
    // and 3. The tag therefore names the disc's track, not the position in the menu.
    if (!track.IsActive) continue;
    const std::u16string caption = EnglishLanguageName(track.Attributes.LanguageCode());
    if (caption.empty()) continue;
    AddStream(*SubtitlesMenu, caption, int(i) + 1, !subpictures.None && int(i) == currentSubpicture,
              "subpicture");
  }
  const ThxDVD_VM_AudioTracks audio = dvd.Info->GetCurrentAudioInfo();
  for (size_t i = 0; i < audio.size(); ++i) {
    if (!audio[i].IsActive) continue;
    const std::u16string caption = AudioStreamCaption(audio[i].Attributes);
    if (caption.empty()) continue;
    // Audio has no Off item but keeps the same index-plus-one tags.
    AddStream(*AudioMenu, caption, int(i) + 1, int(i) == position.AudioReg, "audio");
  }
}

void TFrame_VideoControls::MenuItemClick(QAction* Item) {
  DVDMenuAction(FindTransportDVD(ShowController()), Item);
}

void TFrame_VideoControls::DVDMenuAction(const ThxTransportDVD& dvd, QAction* Item) {
  ThxShowController* controller = ShowController();
  if (!Item || !dvd.ValidPlayer()) return;
  // Fixed items do not carry this property, so they pass both stream tests and are matched by
  // pointer below.
  const QString kind = Item->property(kStreamKind).toString();
  if (kind == QLatin1String("subpicture")) {
    dvd.Control->SetDVDSubpicture(Item->data().toInt());
    return;
  }
  if (kind == QLatin1String("audio")) {
    dvd.Control->SetDVDAudio(Item->data().toInt());
    return;
  }
  // Resume has no DVD menu of its own; it goes through the show controller, which may be absent
  // even here.
  if (Item == MItem_Resume) {
    if (controller) controller->Play();
    return;
  }
  // An item not in this table, and not handled above, does nothing.
  for (auto [item, menu] :
       {std::pair{MItem_Title, mTitle}, std::pair{MItem_Root, mRoot}, std::pair{MItem_Subtitles, mSubpicture},
        std::pair{MItem_Audio, mAudio}, std::pair{MItem_Angle, mAngle}, std::pair{MItem_Chapter, mPart}})
    if (Item == item) dvd.Control->DVDShowMenu(menu);
}

}  // namespace zv
