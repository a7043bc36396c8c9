/*
 * Turns one media row into checkable property sub-menus and stores the value that is picked.
 * AddMenus, CurrentValue and SetProperty each load the row into a temporary presentation, work
 * through FElement and FResource, and free it again before they return. An open menu therefore
 * holds no loaded media, only the property kind and the value of each entry. A click loads the row
 * once more, so its comparison and its write start from what the library holds at that moment.
 */
#include "ZVctrl.FileSelectorPropertyHelper.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

#include <atomic>
#include <exception>

#include "HX.LogList.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.SlideElementImage.h"

namespace zv {

namespace {

std::atomic<int64_t> GMenuGeneration{0};

struct TMenuItem {
  const char16_t* Caption;
  int Value;
};

void Log(const std::u16string& Text) {
  if (ThxLogList* log = GlobalLogList()) log->AddList({Text});
}

}  // namespace

int64_t ThxFileSelectorPropertyHelper::CurrentMenuID() { return GMenuGeneration.load(); }

// fetch_add returns the count before the increment, so the added 1 makes FMenuID equal to what
// CurrentMenuID now reports. The first helper gets 1 and the second 2; from then on SetProperty on
// the first returns false, even if the second never builds a menu.
ThxFileSelectorPropertyHelper::ThxFileSelectorPropertyHelper(TzvFileMgr* FileMgr, int64_t RowID, ThxSQLDB* DB)
    : FMenuID(GMenuGeneration.fetch_add(1) + 1), FFileMgr(FileMgr), FDB(DB), FRowID(RowID) {}

ThxFileSelectorPropertyHelper::~ThxFileSelectorPropertyHelper() { FreePresentation(); }

// Gives true only when both FElement and FResource are set. A false result can leave some of the
// fields filled, so the callers run FreePresentation in either case.
bool ThxFileSelectorPropertyHelper::LoadPresentation() {
  FreePresentation();
  if (!FDB) return false;
  try {
    FPresentation.reset(ThxPresentationsLoader::MediaToPresentation(FFileMgr, nullptr, *FDB, FRowID, nullptr, nullptr,
                                                                     false, 0, nullptr, nullptr));
  } catch (const std::exception& E) {
    Log(u"Media library: the item could not be loaded for its properties: " + Utf8ToUtf16(E.what()));
    FPresentation.reset();
  }
  ThxSlide* slide = FPresentation && FPresentation->SlideCount() > 0 ? FPresentation->Slides(0) : nullptr;
  if (!slide) return false;
  // The type order outranks the element order: a slide with an image at position 0 and a video at
  // position 1 yields the video.
  for (ThxSlideElementType type : {etVideo, etImage, etAudio}) {
    for (int i = 0; i < slide->ElementCount() && !FElement; ++i)
      if (slide->Elements(i)->ElementType() == type) FElement = slide->Elements(i);
    if (FElement) break;
  }
  // The cast gives null for a foreground resource of another class, and the load then counts as
  // failed.
  if (FElement && FElement->ForegroundPainter())
    FResource = dynamic_cast<ThxImageResource*>(FElement->ForegroundPainter()->Resource());
  return FElement && FResource;
}

// Both raw pointers refer into the presentation, so they are cleared together with it.
void ThxFileSelectorPropertyHelper::FreePresentation() {
  FElement = nullptr;
  FResource = nullptr;
  FPresentation.reset();
}

// Needs a successful LoadPresentation first, because the pointers are used unchecked. The numbers
// returned are compared with the menu items' values.
int ThxFileSelectorPropertyHelper::ValueOf(ThxMediaPropertyKind Kind) const {
  switch (Kind) {
    case mpkUsage: return int(FResource->UsageType());
    case mpkRepeating: return int(FElement->ForegroundPainter()->RepeatingType());
    case mpkAspect: return int(FElement->ForegroundPainter()->AspectRatio());
  }
  return -1;
}

int ThxFileSelectorPropertyHelper::CurrentValue(ThxMediaPropertyKind Kind) {
  const int value = LoadPresentation() ? ValueOf(Kind) : -1;
  FreePresentation();
  return value;
}

void ThxFileSelectorPropertyHelper::AddMenus(QMenu* Menu, int Index,
                                             std::function<void(ThxComponent*)> OnPropertyChanged, int TagValue) {
  FTagValue = TagValue;
  FOnPropertyChanged = std::move(OnPropertyChanged);
  if (!Menu || !LoadPresentation()) {
    FreePresentation();
    return;
  }
  const ThxShowResourceType type = FResource->ResourceType();
  struct TSection {
    const char16_t* Caption;
    ThxMediaPropertyKind Kind;
    std::vector<TMenuItem> Items;
    bool Shown;
  };
  // The values are the enum numbers that SetProperty casts back, so they need not follow the menu
  // order: Stretch is 2 but stands before Maintain, 1. A video gets all three sections, an image
  // usage and aspect, an audio item usage and repeating.
  const TSection sections[] = {
      {u"Media Usage", mpkUsage, {{u"Automatic", 0}, {u"Background", 1}, {u"Foreground", 2}}, true},
      {u"Repeating",
       mpkRepeating,
       {{u"Automatic", 0}, {u"Repeating On", 1}, {u"Repeating Off", 2}},
       type == rtVideo || type == rtAudio},
      {u"Aspect Ratio",
       mpkAspect,
       {{u"Automatic", 0}, {u"Stretch", 2}, {u"Maintain", 1}, {u"Zoom", 3}},
       type == rtVideo || type == rtImage},
  };
  for (const TSection& section : sections) {
    if (!section.Shown) continue;
    auto* sub = new QMenu(QString::fromStdU16String(section.Caption), Menu);
    QAction* header = sub->menuAction();
    header->setData(TagValue);
    // The actions are read again for each section because the header just inserted has moved the
    // later ones.
    const QList<QAction*> actions = Menu->actions();
    if (Index >= 0 && Index < actions.size())
      Menu->insertAction(actions[Index], header);
    else
      Menu->addAction(header);
    // The next header goes after this one, also after an append.
    ++Index;
    // An action group is exclusive by default, so checking one value unchecks the others.
    auto* group = new QActionGroup(sub);
    const int current = ValueOf(section.Kind);
    for (const TMenuItem& item : section.Items) {
      QAction* action = sub->addAction(QString::fromStdU16String(item.Caption));
      action->setCheckable(true);
      action->setChecked(item.Value == current);
      action->setData(item.Value);
      group->addAction(action);
      // The lambda needs its own copies, since the section table is gone once AddMenus returns.
      const ThxMediaPropertyKind kind = section.Kind;
      const int value = item.Value;
      QObject::connect(action, &QAction::triggered, [this, kind, value] { SetProperty(kind, value); });
    }
  }
  FreePresentation();
}

bool ThxFileSelectorPropertyHelper::SetProperty(ThxMediaPropertyKind Kind, int Value) {
  if (FMenuID != CurrentMenuID()) return false;
  bool written = false;
  try {
    // Picking the value already stored, such as 1 for a row that holds 1, writes nothing and skips
    // the callback.
    if (LoadPresentation() && ValueOf(Kind) != Value) {
      switch (Kind) {
        case mpkUsage: FResource->SetUsageType(ThxMediaUsageType(Value)); break;
        case mpkRepeating: FElement->ForegroundPainter()->SetRepeatingType(ThxTriState(Value)); break;
        case mpkAspect: FElement->ForegroundPainter()->SetAspectRatio(TAspectRatio(Value)); break;
      }
      ThxPresentationsLoader::PresentationToMediaDB(*FDB, FPresentation.get());
      written = true;
    }
  } catch (...) {
    FreePresentation();
    throw;
  }
  // The presentation is released before the callback runs, so the handler may load the row again
  // through this helper. A failed write never gets here: it is rethrown above.
  FreePresentation();
  if (written && FOnPropertyChanged) FOnPropertyChanged(nullptr);
  return written;
}

}  // namespace zv
