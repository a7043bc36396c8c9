// The PowerPoint slide resource: a PowerPoint schedule item's slides each
// carry an element whose resource is a ThxPowerPointResource; each output's
// show controller holds a ThxPowerPointResourceData with the live state.
// Preparing the data for a live output picks the Viewer or PowerPoint (the
// user setting "Use_Full_PowerPoint" orders them), makes the player, wires
// its events, loads the show threaded and starts it held; play, pause,
// freeze, slide and build commands are forwarded to the player.
//
// The player reference is taken under the data's player lock and kept
// alive for each forwarded call, so a renderer-thread forward never reaches
// a player that UnPrepare is freeing. On Linux the detection finds no
// Windows program; only a Viewer named in the key store would be driven
// (PowerPoint's automation is not built here). With LibreOffice Impress
// found, the data makes no player: the item shows as the slide pictures
// Impress exported (ShownAsPictures), so every output paints its slides
// itself and slides step as any slides do; animations and transitions
// inside the deck are not played.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "ZV.Presentations.Resources.h"
#include "ZV.Presentations.h"
#include "ZV.SlideElementImage.h"

namespace zv {

class ThxBitmap;
class IhxTexture;
class ThxPPPlayer;
class ThxPowerPointVersion;

class ThxPowerPointResource : public ThxImageResource {
 public:
  explicit ThxPowerPointResource(const std::u16string& UID) : ThxImageResource(UID, rtPowerPoint) {}
  ThxShowResourceData* CreateResourceData(uint32_t DataHash) override;
};

// ThxShowResource::RegisterClass(rtPowerPoint, ...) for ThxPowerPointResource.
void RegisterPowerPointResourceKind();

class ThxPowerPointResourceData : public ThxShowResourceData,
                                  public IhxLiveViewData,
                                  public IhxLivePowerPointShow {
 public:
  explicit ThxPowerPointResourceData(const std::shared_ptr<ThxShowResourceDataList>& aOwner);
  ~ThxPowerPointResourceData() override;

  std::u16string FileName();
  void SetFileName(const std::u16string& Value);
  std::u16string OrgFileName();
  void SetOrgFileName(const std::u16string& Value);
  int64_t FileSize() const { return FFileSize; }
  TDateTime ModifiedDate() const { return FModifiedDate; }
  bool Loaded() const { return FLoaded; }
  int CurrentSlide();
  bool ActivePreview();
  void SetActivePreview(bool Value);
  uint32_t PreviewInterval();
  void SetPreviewInterval(uint32_t Value);

  bool Prepare(bool Force, ThxSlideElement* Element, ThxShowResource* Resource) override;
  void UnPrepare() override;
  void Play(uint8_t Flags) override;
  void Pause(uint8_t Flags) override;
  bool GetSupportsResize() override { return false; }
  void Assign(ThxShowResourceData* Src) override;
  void Assign(ThxShowResource* Src) override;

  void Freeze();
  void UnFreeze();
  std::unique_ptr<ThxBitmap> CreatePreview();
  std::shared_ptr<IhxTexture> GetSurface();

  // IhxLiveViewData
  bool Transitioning() const override { return FTransitioning; }
  void SetTransitioning(bool Value) override;
  void SetCurrentSlide(int SlideNo) override;
  // IhxLivePowerPointShow
  bool Paused() override;
  void PrevBuild() override;
  void NextBuild() override;
  void AppActivated() override;
  bool ShownAsPictures() override { return FShownAsPictures; }

 protected:
  // The player of the program found: the Viewer's or PowerPoint's (a test
  // puts a recording player in its place).
  virtual std::shared_ptr<ThxPPPlayer> CreatePlayer(const ThxPowerPointVersion& Program);

 private:
  std::shared_ptr<ThxPPPlayer> Player();
  bool Live();
  int ElementSlideNo();
  void Start();
  bool PrepareAsPictures();

  std::mutex FPlayerLock;  // innermost: the player reference
  std::shared_ptr<ThxPPPlayer> FppPlayer;
  std::u16string FFileName;
  std::u16string FOrgFileName;
  ThxSlideElement* FElement = nullptr;
  int64_t FFileSize = 0;
  TDateTime FModifiedDate = 0;
  std::atomic<bool> FTransitioning{false};  // set by the transition, read by Play and Start
  bool FLoaded = false;
  bool FWantReadyState = false;
  std::atomic<bool> FShownAsPictures{false};  // set by Prepare, read by the renderer
};

}  // namespace zv
