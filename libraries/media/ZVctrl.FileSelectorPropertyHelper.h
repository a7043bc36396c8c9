// The property sub-menus of one media library item in the media list's
// popup menu: its media usage (automatic, background, foreground), its
// repeating (video and audio) and its aspect ratio (video and image). A
// click loads the item afresh as a temporary presentation, changes the
// property and writes the item back into the library.
//
// Every helper takes the next value of a process-wide menu generation
// (atomic); a click acts only while its helper is the newest one, so items
// of an older popup menu do nothing. The list frees its helper with the
// data source whose connection it uses, so a click never reaches a closed
// connection; a row gone since gives no menus and a click writes nothing.
// Main thread only (the counter excepted).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

class QMenu;

namespace zv {

class ThxComponent;
class ThxElementPainter;
class ThxImageResource;
class ThxPresentation;
class ThxSlideElement;
class ThxSQLDB;
class TzvFileMgr;

// Which property a sub-menu sets.
enum ThxMediaPropertyKind : uint8_t { mpkUsage, mpkRepeating, mpkAspect };

class ThxFileSelectorPropertyHelper {
 public:
  ThxFileSelectorPropertyHelper(TzvFileMgr* FileMgr, int64_t RowID, ThxSQLDB* DB);
  ~ThxFileSelectorPropertyHelper();

  // Inserts the header items (tagged TagValue) at Index, or appends them
  // when Index is beyond the menu; nothing when the row cannot be loaded.
  void AddMenus(QMenu* Menu, int Index, std::function<void(ThxComponent*)> OnPropertyChanged, int TagValue);
  // What a click on the item of Value does; false when nothing was written
  // (an older menu, the value already set, the row gone).
  bool SetProperty(ThxMediaPropertyKind Kind, int Value);
  // The value a sub-menu shows checked, read afresh; -1 when the row
  // cannot be loaded.
  int CurrentValue(ThxMediaPropertyKind Kind);

  int64_t MenuID() const { return FMenuID; }
  int64_t RowID() const { return FRowID; }
  // The newest menu generation.
  static int64_t CurrentMenuID();

 private:
  bool LoadPresentation();
  void FreePresentation();
  int ValueOf(ThxMediaPropertyKind Kind) const;

  int64_t FMenuID;
  TzvFileMgr* FFileMgr;
  ThxSQLDB* FDB;
  int64_t FRowID;
  std::function<void(ThxComponent*)> FOnPropertyChanged;
  int FTagValue = 0;
  std::unique_ptr<ThxPresentation> FPresentation;
  ThxSlideElement* FElement = nullptr;
  ThxImageResource* FResource = nullptr;
};

}  // namespace zv
