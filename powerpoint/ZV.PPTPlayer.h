// The automation player: a show, or slide pictures, by driving an
// installed PowerPoint through its automation model
// (ZV.PowerPointAutomation.h). Its controller, TPPTController, owns the
// PowerPoint application object and creates it once, on the controller
// thread when threaded; a PowerPoint that is hung, missing or older than
// version 9 makes the load fail with 101. ThxPPTPlayerShared, used for
// live shows, makes all its instances share one controller (one
// application, one controller thread, one pipe server): handing it to a
// new player closes the previous player's show first; the last player to
// let go frees it. The non-shared player serves picture export.
//
// Automation failures inside the show settings, navigation, pointer and
// state calls are ignored one by one; only the three settings a show
// cannot run without end the start. On Linux no automation model is
// registered: every load fails with 101 and the message
// kPPAutomationMissing.
//
// Lock order: the process-wide shared-controller lock comes before every
// lock of TppController and ThxPPPlayer (ZV.PPPlayer.h). Automation calls
// are made outside the player lock except where the player's own fields
// are read or written.
#pragma once

#include <functional>

#include "ZV.PPPlayer.h"
#include "ZV.PowerPointAutomation.h"

namespace zv {

inline constexpr int32_t PP_NOT_OPENED = 105;
inline constexpr uint32_t kPPAnswerWaitMs = 4000;

class ThxPPTPlayer;

class TPPTController : public TppController {
 public:
  explicit TPPTController(ThxPPPlayer* APlayer);
  ~TPPTController() override;

  IhxPPApplicationPtr PowerPointApp();
  int32_t PowerPointVersion();
  ThxPPTPlayer* pptPlayer();
  void CreatePowerPointApp();
  void ClosePowerPointApp();

 protected:
  void Loaded() override;
  void DoLoad() override;
  void DoUnload() override;

 private:
  std::mutex FAppLock;  // innermost: the application reference
  IhxPPApplicationPtr FPowerPointApp;
  int32_t FVersion = 0;
};

class ThxPPTPlayer : public ThxPPPlayer {
 public:
  using TProgress = std::function<void(int32_t Position, int32_t Count)>;
  explicit ThxPPTPlayer(int32_t AOSBitCount);
  ~ThxPPTPlayer() override;

  ThxPPAttachType GetAttachType() override { return atParentHidden; }
  TPPTController* pptController();
  void SetOnProgressEvent(TProgress Value) { FOnProgressEvent = std::move(Value); }
  int32_t HookScreenReady(ThxPipeMessage& Reply) override;

 protected:
  friend class TPPTController;

  int32_t ExtractThumbnailsLow(int32_t Width, const std::u16string& Path) override;
  TppControllerPtr CreateController() override;
  void _ppStartShow() override;
  void _ppAttach() override;
  void _ppNavigate() override;
  void _ppNext() override;
  void _ppPrev() override;
  void _ppCloseShow() override;
  void _ppScreenReady() override;

 private:
  IhxPPPresentationPtr OpenPresentation(const std::u16string& FileName);
  bool ConnectPowerPoint();
  IhxPPSlideShowViewPtr ShowView();
  void ControllerLoaded(int32_t PowerPointVersion, bool HasApplication);

  IhxPPPresentationPtr FPowerPointPres;
  IhxPPSlideShowWindowPtr FSlideShow;
  TProgress FOnProgressEvent;
};

class ThxPPTPlayerShared : public ThxPPTPlayer {
 public:
  explicit ThxPPTPlayerShared(int32_t AOSBitCount) : ThxPPTPlayer(AOSBitCount) {}
  ~ThxPPTPlayerShared() override;

  // The shared controller of the process (null when no player holds it)
  // and how many players hold it.
  static TppControllerPtr SharedController();
  static int32_t SharedCount();

 protected:
  TppControllerPtr CreateController() override;
  void FreeController(TppControllerPtr& Controller) override;
};

}  // namespace zv
