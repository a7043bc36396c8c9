/*
 * Registers the global lookups and factories that reading and showing schedules depend on, and
 * takes them down again in the destructors. TScheduleListServices holds a TScheduleServices
 * member, so the base services are up before its constructor body runs and go only after its
 * destructor body. TScheduleTestList owns its data source: Open attaches a schedule file, Load
 * then fills the outline, and Extra reads from the loaded data.
 */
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
  // Whatever type is asked for, the answer is the same blank theme, as a raw pointer that FBlank
  // still owns.
  RegisterDefaultThemeLookup([this](ThxPresentationType) { return FBlank.get(); });
}

TScheduleServices::~TScheduleServices() {
  // The lookups go first, since the theme lookup points into FBlank, which is freed below.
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

TScheduleTestList::TScheduleTestList() : ThxScheduleItemCache(&Host) {
  Source = std::make_unique<ThxDataSourceSchedule>(this, &Host);
  Host.Source = Source.get();
  SetScheduleDataSource(Source.get());
}

TScheduleTestList::~TScheduleTestList() {
  // Done in the body, while Host and this class's overrides still exist, because the source was
  // given pointers to both.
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
  // Null before any data is loaded, and also when the extra data is of another type.
  return Source->Data() ? dynamic_cast<ThxScheduleExtraData*>(Source->Data()->ExtraData) : nullptr;
}

}  // namespace zv::test
