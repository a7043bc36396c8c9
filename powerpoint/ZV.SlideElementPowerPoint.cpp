/*
 * Turns a deck's file name into a running PowerPoint show, or into a plain ready state when the
 * slides are shown as exported pictures. Prepare records the element, chooses an installed
 * program, builds and wires a player and loads the deck; the player's callbacks then feed SetReady
 * and NotifyChange. Start and Play put the player on the element's slide before playing, and the
 * other commands pass to whatever player is held. Two locks guard the state: the data lock is the
 * outer one and FPlayerLock the inner one. A player is moved out under FPlayerLock and released
 * after it, since closing a player can wait for its thread.
 */
#include "ZV.SlideElementPowerPoint.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "HX.Bitmap.h"
#include "HX.Strings.h"
#include "HX.Context.h"
#include "HX.ContextSurfaceBridge.h"
#include "HX.LogList.h"
#include "ZV.Options.h"
#include "ZV.PPPlayer.h"
#include "ZV.PPTPlayer.h"
#include "ZV.PPVPlayer.h"
#include "ZV.PowerPointHelper.h"
#include "ZV.ShowController.h"

namespace zv {
namespace {

using ThxDataLock = ThxScopedModelLock<ThxShowResourceData>;

// Missing user settings, or a read that throws a standard exception, count as false, which puts
// the Viewer first. Prepare asks anew at each program choice, so a changed setting takes effect at
// the next preparation that does not return early.
bool UseFullPowerPoint() {
  try {
    ThxPropertySet* user = GlobalOptions().UserSettings();
    return user && user->GetPropertyValue(u"User_Settings", u"Use_Full_PowerPoint", ThxVariant::Bool(false)).ToBoolean();
  } catch (const std::exception&) {
    return false;
  }
}

// The slide number takes the show's lock, which comes before the data lock.
int SlideNoOf(ThxSlideElement* Element) {
  // A missing element or slide gives 1, and max lifts a slide number of 0 or below to 1, so the
  // player is not sent a number under 1 from here.
  ThxSlide* slide = Element ? Element->Slide() : nullptr;
  return slide ? std::max(slide->SlideNo(), 1) : 1;
}

}  // namespace

ThxShowResourceData* ThxPowerPointResource::CreateResourceData(uint32_t DataHash) {
  ThxShowResourceData* data = MakeResourceData<ThxPowerPointResourceData>(DataHash);
  // Copies the file names, size and date through the ThxShowResource overload of Assign; a null
  // result from MakeResourceData is handed on as null.
  if (data) data->Assign(static_cast<ThxShowResource*>(this));
  return data;
}

void RegisterPowerPointResourceKind() {
  ThxShowResource::RegisterClass(rtPowerPoint, [](const std::u16string& UID) -> std::unique_ptr<ThxShowResource> {
    return std::make_unique<ThxPowerPointResource>(UID);
  });
}

ThxPowerPointResourceData::ThxPowerPointResourceData(const std::shared_ptr<ThxShowResourceDataList>& aOwner)
    : ThxShowResourceData(aOwner) {}

ThxPowerPointResourceData::~ThxPowerPointResourceData() {
  // The reference is moved into a local that outlives the lock scope, so the player's destructor
  // does not run while FPlayerLock is held.
  std::shared_ptr<ThxPPPlayer> player;
  {
    std::lock_guard lock(FPlayerLock);
    player = std::move(FppPlayer);
  }
}

std::shared_ptr<ThxPPPlayer> ThxPowerPointResourceData::Player() {
  std::lock_guard lock(FPlayerLock);
  // Null before Prepare, after UnPrepare and while the item shows as pictures, so callers test the
  // result before using it.
  return FppPlayer;
}

std::u16string ThxPowerPointResourceData::FileName() {
  ThxDataLock lock(this);
  return FFileName;
}

void ThxPowerPointResourceData::SetFileName(const std::u16string& Value) {
  const std::u16string name = Trim(Value);
  ThxDataLock lock(this);
  // The trimmed names are compared, so " a.pptx " after "a.pptx" changes nothing. A real change
  // drops the texture and the prepared mark, which makes the next Prepare go past its early return
  // and load the new file.
  if (name == FFileName) return;
  FFileName = name;
  SetTextureValue(nullptr);
  SetPreparedLow(false);
}

std::u16string ThxPowerPointResourceData::OrgFileName() {
  ThxDataLock lock(this);
  return FOrgFileName;
}

void ThxPowerPointResourceData::SetOrgFileName(const std::u16string& Value) {
  ThxDataLock lock(this);
  FOrgFileName = Value;
}

int ThxPowerPointResourceData::ElementSlideNo() { return SlideNoOf(FElement); }

bool ThxPowerPointResourceData::Live() {
  ThxShowController* controller = ShowController();
  // Without a show controller the data counts as not live, and Start, Play, Pause and UnFreeze do
  // nothing.
  return controller && controller->DisplayMode() == dmLive;
}

bool ThxPowerPointResourceData::Prepare(bool Force, ThxSlideElement* Element, ThxShowResource*) {
  std::u16string file;
  // Read ahead of the data lock below, because taking the show's lock inside it would reverse the
  // lock order.
  const int slideNo = SlideNoOf(Element);
  std::shared_ptr<IhxContext> context;
  {
    ThxDataLock lock(this);
    FElement = Element;
    file = FFileName;
    context = Element ? Element->Context() : nullptr;
  }
  // The element recorded above is already the new one, so even this early return makes later calls
  // use its slide number. Being prepared is not enough: there must also be a player or the picture
  // mode.
  if (Prepared() && (Player() || FShownAsPictures) && !Force) return true;
  std::error_code error;
  const std::filesystem::path path(Utf16ToUtf8(file));
  if (std::filesystem::is_regular_file(path, error)) {
    FFileSize = static_cast<int64_t>(std::filesystem::file_size(path, error));
  } else {
    // A missing file only sets the size to 0; preparation goes on, and it is the player's load
    // that decides the result.
    FFileSize = 0;
  }
  {
    // Declared before the guard and so destroyed after it: the old player is released once
    // FPlayerLock is free.
    std::shared_ptr<ThxPPPlayer> old;
    std::lock_guard lock(FPlayerLock);
    old = std::move(FppPlayer);
  }
  FShownAsPictures = false;
  std::unique_ptr<ThxPowerPointVersion> program;
  {
    ThxPowerPointHelper helper;
    // With the setting on, the newest full program comes first and Viewer 14 is the fallback; with
    // it off the order is reversed. Impress is listed as a full program, so an installed Viewer 14
    // wins over it when the setting is off. The result is a copy and outlives the helper.
    if (UseFullPowerPoint()) {
      program = helper.CreateLatestVersionInfo(true);
      if (!program) program = helper.CreateVersionInfo(14, false);
    } else {
      program = helper.CreateVersionInfo(14, false);
      if (!program) program = helper.CreateLatestVersionInfo(true);
    }
  }
  if (!program) return false;
  // Must come before CreatePlayer, which looks only at FullVersion; Impress has that set too and
  // would be given PowerPoint's automation player.
  if (program->Impress) return PrepareAsPictures();
  // Live shows of PowerPoint share one application; without an automation
  // model the load fails and says so.
  std::shared_ptr<ThxPPPlayer> player = CreatePlayer(*program);
  if (!player) return false;
  // The context and the callbacks are set before the load, so an event raised while it runs finds
  // its handler.
  player->SetContext(context);
  player->SetOnReady([this](ThxPPPlayer*) { SetReady(true); });
  player->SetOnChanged([this](ThxPPPlayer*) { NotifyChange(cfInvalidate); });
  player->SetOnSlideChanged([this](ThxPPPlayer*) { NotifyChange(cfChanged); });
  ThxShowController* controller = ShowController();
  // When black or the logo covers the output, the data reports ready at once and Start is skipped
  // below. FWantReadyState remembers this, and the first Play takes the ready state back until the
  // player's own ready event sets it again.
  const bool ready = controller && controller->BlackOrLogoShown();
  SetReady(ready);
  {
    std::lock_guard lock(FPlayerLock);
    FppPlayer = player;
  }
  FLoaded = player->LoadPowerPoint(file, slideNo, ptShow, true) == PP_OK;
  if (!FLoaded && !player->ErrorMsg().empty())
    if (ThxLogList* log = GlobalLogList()) log->AddList({u"PowerPoint: " + player->ErrorMsg()});
  {
    ThxDataLock lock(this);
    SetPreparedLow(true);
    FWantReadyState = ready;
  }
  if (!ready) Start();
  return FLoaded;
}

// LibreOffice Impress runs no show of its own: the item's slides carry the
// pictures it exported, and the outputs show them as they show any slide.
// The data is ready at once and there is no show window to hand the
// screen to.
bool ThxPowerPointResourceData::PrepareAsPictures() {
  {
    ThxDataLock lock(this);
    // This mark stands in for the player in Prepare's early return. Forwarded commands find no
    // player and fall through to their defaults.
    FShownAsPictures = true;
    FLoaded = true;
    FWantReadyState = false;
    SetPreparedLow(true);
  }
  SetReady(true);
  return true;
}

std::shared_ptr<ThxPPPlayer> ThxPowerPointResourceData::CreatePlayer(const ThxPowerPointVersion& Program) {
  if (Program.FullVersion) return std::make_shared<ThxPPTPlayerShared>(Program.OSBitCount);
  return std::make_shared<ThxPPVPlayer>(Program.OSBitCount);
}

void ThxPowerPointResourceData::Start() {
  if (!Prepared() || !Live() || FTransitioning) return;
  if (auto player = Player()) {
    // Slide first, then Play and at once Pause: the show is started and held on the element's
    // slide until Play is called.
    player->SetCurrentSlide(ElementSlideNo());
    player->Play();
    player->Pause();
  }
}

void ThxPowerPointResourceData::UnPrepare() {
  std::shared_ptr<ThxPPPlayer> player;
  {
    ThxDataLock lock(this);
    ThxShowResourceData::UnPrepare();
    // Taken inside the data lock, the order that PrevBuild and NextBuild also follow; the opposite
    // order could deadlock.
    std::lock_guard guard(FPlayerLock);
    player = std::move(FppPlayer);
  }
  FLoaded = false;
  FShownAsPictures = false;
  // The last reference goes outside the data lock: the player's close
  // waits for its controller thread.
  player.reset();
}

void ThxPowerPointResourceData::Play(uint8_t Flags) {
  // Bit 0 of Flags suppresses the call: Flags 3 returns here, Flags 2 goes on.
  if (!Prepared() || !Live() || FTransitioning || (Flags & 1)) return;
  auto player = Player();
  if (!player) return;
  player->SetCurrentSlide(ElementSlideNo());
  // Done once per preparation, and before the player plays, so that a ready event caused by this
  // Play is not overwritten with false.
  if (FWantReadyState) {
    SetReady(false);
    FWantReadyState = false;
  }
  player->Play();
}

void ThxPowerPointResourceData::Pause(uint8_t) {
  if (!Prepared() || !Live()) return;
  if (auto player = Player()) player->Pause();
}

void ThxPowerPointResourceData::Freeze() { Pause(0); }

void ThxPowerPointResourceData::UnFreeze() {
  if (!Prepared() || !Live()) return;
  if (auto player = Player()) player->DoScreenReady();
}

// The show window is a live surface that changes under a transition: while
// the transition runs, the data shows a still copy of the element's part.
void ThxPowerPointResourceData::SetTransitioning(bool Value) {
  // The exchange makes a repeated value a no-op. Clearing the flag takes no picture; it only lets
  // Play and Start work again.
  if (FTransitioning.exchange(Value) == Value) return;
  std::shared_ptr<ThxPPPlayer> player = Player();
  if (!player || !Value) return;
  ThxVectorRectF dims;
  GetScreenRect(FElement, dims);
  // Width and height may be negative, so the edges are sorted: Left 100 with Width -40 gives x0 =
  // 60 and x1 = 100.
  const float x0 = std::min(dims.Left, dims.Left + dims.Width), x1 = std::max(dims.Left, dims.Left + dims.Width);
  const float y0 = std::min(dims.Top, dims.Top + dims.Height), y1 = std::max(dims.Top, dims.Top + dims.Height);
  const TRect rect(static_cast<int32_t>(std::lround(x0)), static_cast<int32_t>(std::lround(y0)),
                   static_cast<int32_t>(std::lround(x1)), static_cast<int32_t>(std::lround(y1)));
  // An element with no area on screen has nothing to hold still (the
  // window snapshot would still make a few empty pixels).
  if (rect.Width() <= 0 || rect.Height() <= 0) return;
  // With a surface the copy is made in the context of the player's bridge. A failure in here
  // returns and does not fall back to the snapshot below, which is for players without a surface.
  if (std::shared_ptr<IhxTexture> surface = player->GetSurface()) {
    ThxDataLock lock(this);
    IhxContextPtr context = player->SurfaceBridge() ? player->SurfaceBridge()->GetContext() : nullptr;
    if (!context) return;
    IhxTexturePtr copy = context->CreateTexture2(static_cast<uint32_t>(rect.Width()),
                                                 static_cast<uint32_t>(rect.Height()), surface->GetPixelFormat(),
                                                 {rtTexture}, nullptr);
    if (!copy) return;
    surface->CopyTo(copy);
    SetTexture(copy);
    SetWidth(rect.Width());
    SetHeight(rect.Height());
    return;
  }
  std::unique_ptr<ThxBitmap> snapshot = player->CreatePreviewLow(rect);
  IhxContextPtr context = Context();
  if (!snapshot || !context) return;
  IhxTexturePtr texture = context->CreateTexture(*snapshot, {rtTexture}, nullptr);
  if (!texture) return;
  ThxDataLock lock(this);
  SetTexture(texture);
  SetWidth(snapshot->Width());
  SetHeight(snapshot->Height());
}

void ThxPowerPointResourceData::SetCurrentSlide(int SlideNo) {
  if (auto player = Player()) player->SetCurrentSlide(SlideNo);
}

int ThxPowerPointResourceData::CurrentSlide() {
  auto player = Player();
  // 0 means no player, as slide numbers start at 1.
  return player ? player->CurrentSlide() : 0;
}

bool ThxPowerPointResourceData::Paused() {
  auto player = Player();
  // Without a player nothing runs, so the show counts as paused.
  return player ? player->Paused() : true;
}

void ThxPowerPointResourceData::PrevBuild() {
  ThxDataLock lock(this);
  if (auto player = Player()) player->PrevBuild();
}

void ThxPowerPointResourceData::NextBuild() {
  ThxDataLock lock(this);
  if (auto player = Player()) player->NextBuild();
}

void ThxPowerPointResourceData::AppActivated() {
  ThxDataLock lock(this);
  if (auto player = Player()) player->AppActivated();
}

bool ThxPowerPointResourceData::ActivePreview() {
  auto player = Player();
  return player && player->ActivePreview();
}

void ThxPowerPointResourceData::SetActivePreview(bool Value) {
  if (auto player = Player()) player->SetActivePreview(Value);
}

uint32_t ThxPowerPointResourceData::PreviewInterval() {
  auto player = Player();
  return player ? player->PreviewInterval() : 0;
}

void ThxPowerPointResourceData::SetPreviewInterval(uint32_t Value) {
  if (auto player = Player()) player->SetPreviewInterval(Value);
}

std::unique_ptr<ThxBitmap> ThxPowerPointResourceData::CreatePreview() {
  auto player = Player();
  return player ? player->CreatePreview() : nullptr;
}

std::shared_ptr<IhxTexture> ThxPowerPointResourceData::GetSurface() {
  auto player = Player();
  return player ? player->GetSurface() : nullptr;
}

void ThxPowerPointResourceData::Assign(ThxShowResourceData* Src) {
  ThxShowResourceData::Assign(Src);
  if (auto* src = dynamic_cast<ThxPowerPointResourceData*>(Src)) {
    // FileName returns a copy and frees the source's lock before SetFileName locks this object, so
    // the two data locks are not nested here.
    SetFileName(src->FileName());
    FFileSize = src->FFileSize;
    FModifiedDate = src->FModifiedDate;
  }
}

void ThxPowerPointResourceData::Assign(ThxShowResource* Src) {
  ThxShowResourceData::Assign(Src);
  // The cast is to the image base class, which supplies the names, size and date; a resource of
  // another kind gets only the base class's copy.
  if (auto* src = dynamic_cast<ThxImageResource*>(Src)) {
    SetFileName(src->FileName());
    SetOrgFileName(src->OrgFileName());
    FFileSize = src->FileSize();
    FModifiedDate = src->ModifiedDate();
  }
}

}  // namespace zv
