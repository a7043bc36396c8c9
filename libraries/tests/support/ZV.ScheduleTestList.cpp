#include "ZV.ScheduleTestList.h"

#include <filesystem>

#include "HX.ContextSoft.h"
#include "HX.DPIHelper.h"
#include "HX.DataSet.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsDefaults.h"
#include "ZV.PresentationsFile.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.PresentationsQuickInfo.h"
#include "ZV.ShowController.h"
#include "ZV.ShowControllerPainting.h"
#include "ZV.SlideElementAudio.h"
#include "ZV.SlideElementColor.h"
#include "ZV.SlideElementText.h"

namespace zv::test {

TScheduleServices::TScheduleServices() {
  RegisterSingleMonitorPPI(96);
  FModel = std::make_unique<ThxModelStartup>();
  RegisterColorResourceKind();
  ThxTextResource::RegisterResourceClass();
  RegisterPowerPointResourceLookup(
      [](ThxPresentation* Presentation) { return ThxPresentationsLoader::GetPowerPointResource(Presentation); });
  // The fixtures hold no tokens: the live output's token store is not needed.
  RegisterPresentationTokenRows({[](ThxSQLDB&, int64_t, ThxPresentation&) {},
                                 [](ThxSQLDB&, int64_t, ThxPresentation&) {}});
  FBlank = std::make_unique<ThxPresentation>(ptPresentationTheme);
  FBlank->SetUID(u"BLANK");
  RegisterDefaultThemeLookup([this](ThxPresentationType) { return FBlank.get(); });
}

TScheduleServices::~TScheduleServices() {
  RegisterDefaultThemeLookup({});
  RegisterPresentationTokenRows({});
  RegisterPowerPointResourceLookup({});
  FBlank.reset();
  FModel.reset();
}

TScheduleListServices::TScheduleListServices() {
  RegisterMediaResourceKinds();
  RegisterMediaStorage();
  RegisterSoftContext();
  RegisterPresentationsRendererFactory();
  RegisterSlidePlayBack(CreateSlidePlayBack());
}

TScheduleListServices::~TScheduleListServices() {
  RegisterSlidePlayBack(nullptr);
  UnregisterPresentationsRendererFactory();
  ThxContextHandle::RegisterDefaultCreateMethod(nullptr);
  ThxContext::RegisterDefaultCreateMethod(nullptr);
  UnregisterMediaStorage();
}

int64_t WriteScheduleItem(ThxSQLDB& DB, ThxPresentationType Type, const std::u16string& Title, int SlideCount,
                          int OrderIndex) {
  ThxPresentation presentation(Type);
  presentation.SetUID(CreateUID());
  presentation.SetRevUID(CreateUID());
  presentation.SetTitle(Title);
  for (int i = 0; i < SlideCount; ++i) {
    ThxSlide* slide = presentation.SlideList().Add(std::make_unique<ThxSlide>(&presentation.SlideList()));
    slide->SetUID(CreateUID());
    slide->SetRowID(NextTempRowID());
  }
  return ThxPresentationsLoader::PresentationToDB(nullptr, DB, &presentation, 0, OrderIndex, true, true);
}

TScheduleFixture WriteScheduleFixture(const std::string& FileName) {
  std::filesystem::create_directories(std::filesystem::path(FileName).parent_path());
  std::unique_ptr<ThxSQLDB> db = ThxPresentationFile::CreateDBLow(FileName, true);
  TScheduleFixture f;
  f.Song = WriteScheduleItem(*db, ptSong, u"Amazing Grace", 4, 0);
  f.Video = WriteScheduleItem(*db, ptVideo, u"Welcome video", 3, 1);
  f.ThemeOnly = WriteScheduleItem(*db, ptPresentation, u"Theme slides", 2, 2);
  f.PowerPoint = WriteScheduleItem(*db, ptPowerPoint, u"Sermon slides", 2, 3);
  f.Image = WriteScheduleItem(*db, ptImage, u"Announcements", 1, 4);
  db->ExecSQL(FormatSQL(u"UPDATE slide SET modified_theme_id=%d WHERE presentation_id=%d", f.Song, f.ThemeOnly));
  db->ExecSQL(u"UPDATE presentation SET ready=1 WHERE group_level=0");
  // The image's resource carries the title a media item shows in libraries.
  const std::u16string uid =
      db->ExecSQLResultString(FormatSQL(u"SELECT presentation_uid FROM presentation WHERE rowid=%d", f.Image));
  if (db->ExecSQLResultInt(FormatSQL(u"SELECT count(*) FROM resource WHERE resource_uid=%s", SingleQuoted(uid))) == 0)
    db->ExecSQL(FormatSQL(u"INSERT INTO resource (resource_uid, title) VALUES (%s, %s)", SingleQuoted(uid),
                          SingleQuoted(u"Announcements")));
  return f;
}

TScheduleTestList::TScheduleTestList() : ThxScheduleItemCache(&Host) {
  Source = std::make_unique<ThxDataSourceSchedule>(this, &Host);
  Host.Source = Source.get();
  SetScheduleDataSource(Source.get());
}

TScheduleTestList::~TScheduleTestList() {
  Source->CloseDB();
  Source.reset();
}

bool TScheduleTestList::Open(const std::string& FileName) {
  return Source->OpenDB(FileName, std::filesystem::path(FileName).parent_path().string());
}

void TScheduleTestList::Load() {
  Source->RequestRefresh(sroData, true);
  Source->ExpandCollapseAllItems(false);
}

ThxScheduleExtraData* TScheduleTestList::Extra() const {
  return Source->Data() ? dynamic_cast<ThxScheduleExtraData*>(Source->Data()->ExtraData) : nullptr;
}

}  // namespace zv::test
