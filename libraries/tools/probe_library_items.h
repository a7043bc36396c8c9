// Library items as the presentation and theme lists' probes store them (and
// the tests that share them): a presentation of one empty slide written by
// the presentations loader into the presentation or theme library of a data
// folder, with its file item row marked ready (or not yet imported) and
// carrying a store vendor id, so that edits can be seen clearing it;
// optionally with a coloured shape on the slide.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "HX.Colors.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "ZV.DBSchemas.h"
#include "ZV.FileMgr.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.ProfileDB.h"
#include "ZV.SlideElementColor.h"

namespace zv::probe {

// The presentation or theme library of DataPath with its keys, layouts and
// media, opened as the list opens it: its item table's writes bump the
// revision the list watches. None when missing.
inline std::unique_ptr<ThxSQLDB> OpenPresentationLibrary(const std::string& DataPath,
                                                         ThxPresentationType FolderType) {
  std::u16string table, uid;
  return TzvDatabase::OpenFileTypeDB(DataPath, FolderType == ptPresentation ? ptPresentation : ptTheme, false, table,
                                     uid);
}

// The file item's row id; the loader services must be registered. With a
// Shape colour (not clNone) the slide holds a shape of that colour over its
// middle, so that its thumbnail shows something.
inline int64_t StoreLibraryPresentation(const std::string& DataPath, ThxPresentationType FolderType,
                                        const std::u16string& Title, bool Ready = true, TColor Shape = clNone) {
  std::unique_ptr<ThxSQLDB> db = OpenPresentationLibrary(DataPath, FolderType);
  if (!db) throw std::runtime_error("no library in " + DataPath);
  ThxPresentation presentation(FolderType == ptPresentation ? ptPresentation : ptTheme);
  presentation.SetUID(CreateUID());
  presentation.SetRevUID(CreateUID());
  presentation.SetTitle(Title);
  ThxSlide* slide = presentation.SlideList().Add(std::make_unique<ThxSlide>(&presentation.SlideList()));
  if (Shape != clNone) {
    ThxSlideElement* element = slide->CreateElement(etShape, -1);
    element->SetUID(CreateUID());
    element->SetPositionLow(0.25f, 0.25f, 0.5f, 0.5f);
    auto color = std::make_unique<ThxColorResource>(CreateUID());
    color->SetColor(Shape);
    element->BackgroundPainter()->SetResource(color.release());
  }
  db->BeginTransactionImmediate();
  try {
    ThxPresentationsLoader::PresentationToDB(&FileMgr(), *db, &presentation, 0, 0, false, false);
    const int64_t row = ThxPresentationsLoader::UpdatePresentationInfo(&FileMgr(), *db, &presentation, u"", 0, false);
    db->ExecSQL(FormatSQL(u"UPDATE file_item SET ready=%d, error_no=0, vendor_id=7 WHERE rowid=%d", Ready ? 1 : 0,
                          row));
    db->Commit();
    return row;
  } catch (...) {
    db->Rollback();
    throw;
  }
}

}  // namespace zv::probe
