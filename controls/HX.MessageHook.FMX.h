// The message hook of the program's own forms (the FireMonkey form base):
// subscribers see the raw window messages of any such form - activation,
// minimum and maximum tracking size, mouse and keyboard - and may swallow
// them. The forms offer every message here first (ProcessMessage,
// ProcessMessageKey); with nobody subscribed no message object is built.
//
// Subscriber counters are atomic, so that subscribing from another thread
// never races with the quick check; an unsubscribe that removes nothing
// leaves them alone (a counter that went too low would hide messages from
// live subscribers).
#pragma once

#include <atomic>
#include <functional>

#include <QPointF>

#include "HX.Geometry.h"
#include "HX.MessageManager.h"
#include "HX.Messages.h"
#include "Platform.VirtualKeys.h"

class QObject;

namespace zv {
namespace fmx {
class ThxForm;
}

using platform::TShiftState;

enum ThxEventType : uint8_t { etNone, etKey, etMouse, etActivateNC, etActivateApp, etGetMinMaxInfo };

class ThxHookMsgBase : public ThxMessageBase {
 public:
  ThxHookMsgBase(ThxEventType EventType, fmx::ThxForm* Form, TMessage& Message)
      : FEventType(EventType), FForm(Form), FMessage(&Message) {}
  ThxEventType EventType() const { return FEventType; }
  fmx::ThxForm* Form() const { return FForm; }
  TMessage& Message() const { return *FMessage; }
  bool Handled() const { return FHandled; }
  void SetHandled(bool Value) { FHandled = Value; }

 protected:
  ThxEventType FEventType;
  fmx::ThxForm* FForm;
  TMessage* FMessage;
  bool FHandled = false;
};

class ThxHookMsgOther : public ThxHookMsgBase {
 public:
  ThxHookMsgOther(ThxEventType EventType, fmx::ThxForm* Form, TMessage& Message)
      : ThxHookMsgBase(EventType, Form, Message), FMsg(Message.Msg), FwParam(Message.WParam), FlParam(Message.LParam) {}
  uint32_t Msg() const { return FMsg; }
  WPARAM wParam() const { return FwParam; }
  LPARAM lParam() const { return FlParam; }

 private:
  uint32_t FMsg;
  WPARAM FwParam;
  LPARAM FlParam;
};

class ThxHookMsgActNC : public ThxHookMsgOther {
 public:
  using ThxHookMsgOther::ThxHookMsgOther;
};
class ThxHookMsgGetMinMaxInfo : public ThxHookMsgOther {
 public:
  using ThxHookMsgOther::ThxHookMsgOther;
};
class ThxHookMsgActApp : public ThxHookMsgOther {
 public:
  using ThxHookMsgOther::ThxHookMsgOther;
  bool Active() const { return wParam() != 0; }
};

enum ThxKeyState : uint8_t { ksDown, ksUp };
enum ThxKeyType : uint8_t { ktNorm, ktSys };

class ThxHookMsgKey : public ThxHookMsgBase {
 public:
  ThxHookMsgKey(fmx::ThxForm* Form, TMessage& Message, ThxKeyState KeyState, ThxKeyType KeyType,
                TShiftState ShiftState, uint16_t Key, char16_t Ch)
      : ThxHookMsgBase(etKey, Form, Message), FKeyState(KeyState), FKeyType(KeyType), FShiftState(ShiftState),
        FKey(Key), FCh(Ch) {}
  ThxKeyState KeyState() const { return FKeyState; }
  ThxKeyType KeyType() const { return FKeyType; }
  TShiftState ShiftState() const { return FShiftState; }
  uint16_t Key() const { return FKey; }
  char16_t Ch() const { return FCh; }

 private:
  ThxKeyState FKeyState;
  ThxKeyType FKeyType;
  TShiftState FShiftState;
  uint16_t FKey;
  char16_t FCh;
};

enum ThxMouseState : uint8_t { msDown, msUp, msOther };
enum ThxMouseType : uint8_t { mtNorm, mtNC };
// Scoped: the window class has its own TMouseButton with the same names.
enum class ThxMouseButton : uint8_t { mbLeft, mbRight, mbMiddle, mbNone };

class ThxHookMsgMouse : public ThxHookMsgBase {
 public:
  ThxHookMsgMouse(fmx::ThxForm* Form, TMessage& Message) : ThxHookMsgBase(etMouse, Form, Message) {}
  ThxMouseState MouseState() const { return FMouseState; }
  ThxMouseType MouseType() const { return FMouseType; }
  ThxMouseButton Button() const { return FButton; }
  TShiftState ShiftState() const { return FShiftState; }
  TPoint ScreenPos() const { return FScreenPos; }
  TPointF FormPos() const { return FFormPos; }
  TPointF ControlPos() const { return FControlPos; }
  QObject* Control() const { return FControl; }

  ThxMouseState FMouseState = msOther;
  ThxMouseType FMouseType = mtNorm;
  ThxMouseButton FButton = ThxMouseButton::mbNone;
  TShiftState FShiftState = 0;
  TPoint FScreenPos;
  TPointF FFormPos, FControlPos;
  QObject* FControl = nullptr;
};

class ThxMessageHook {
 public:
  template <typename T>
  using Handler = std::function<void(const void* Sender, T& Message)>;

  // etActivateNC, etActivateApp or etGetMinMaxInfo; 0 (nothing subscribed)
  // for any other event type.
  static int SubscribeOther(ThxEventType EventType, Handler<ThxHookMsgOther> Listener);
  static void UnsubscribeOther(int Id, ThxEventType EventType, bool Immediate = false);
  static int SubscribeKey(Handler<ThxHookMsgKey> Listener);
  static void UnsubscribeKey(int Id, bool Immediate = false);
  static int SubscribeMouse(Handler<ThxHookMsgMouse> Listener);
  static void UnsubscribeMouse(int Id, bool Immediate = false);

  // False when a subscriber handled the message (the form skips its own
  // handling); true lets it continue.
  static bool ProcessMessage(fmx::ThxForm* Form, TMessage& Message);
  static bool ProcessMessageKey(fmx::ThxForm* Form, TMessage& Message, TShiftState ShiftState, char16_t Ch,
                                uint16_t Key, uint32_t Msg);

  // Tests: the subscriber counters (activate-NC, activate-app,
  // get-min-max-info, key, mouse).
  static int SubscriberCount(ThxEventType EventType);
  // Tests: how many hook messages were built since the start.
  static int MessagesBuilt();
};

}  // namespace zv
