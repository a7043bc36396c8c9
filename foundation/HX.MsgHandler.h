// The process-wide message handler: how work returns to the main thread.
// A subscriber owns a message handle with an event; any thread sends it
// messages, delivered on the main thread (Queue, PostMessage, SendMessage)
// or at once on the sending thread (Direct). A message carries three 64-bit
// numbers, or a 16-bit id with a tagged value, or a method to call. One
// bounded queue of 1000 messages serves the process; a sender facing a full
// queue waits for the main thread to drain it instead of losing a message.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "HX.OmniQueue.h"

namespace zv {

class IhxMsgHandle;
using IhxMsgHandlePtr = std::shared_ptr<IhxMsgHandle>;
using TMethod = std::function<void()>;

class IhxMsgHandleMsg {
 public:
  virtual ~IhxMsgHandleMsg() = default;
  virtual int64_t GetMsg() const = 0;
  virtual int64_t GetwParam() const = 0;
  virtual int64_t GetlParam() const = 0;
  virtual int64_t GetMsgResult() const = 0;
  virtual void SetMsgResult(int64_t value) = 0;
  virtual TOmniValue GetOmniValue() const = 0;
  virtual void SetOmniValue(const TOmniValue& value) = 0;
  virtual IhxMsgHandlePtr GetHandle() const = 0;
  virtual void SetHandle(IhxMsgHandlePtr handle) = 0;
  virtual TMethod GetMethod() const = 0;
  virtual void SetMethod(TMethod method) = 0;
};
using IhxMsgHandleMsgPtr = std::shared_ptr<IhxMsgHandleMsg>;

class ThxMsgHandleMsg : public IhxMsgHandleMsg {
 public:
  ThxMsgHandleMsg(int64_t msg, int64_t wParam, int64_t lParam);
  int64_t GetMsg() const override { return FMsg.load(); }
  int64_t GetwParam() const override { return FwParam.load(); }
  int64_t GetlParam() const override { return FlParam.load(); }
  int64_t GetMsgResult() const override { return FMsgResult.load(); }
  void SetMsgResult(int64_t value) override { FMsgResult.store(value); }
  TOmniValue GetOmniValue() const override;
  void SetOmniValue(const TOmniValue& value) override;
  IhxMsgHandlePtr GetHandle() const override;
  void SetHandle(IhxMsgHandlePtr handle) override;
  TMethod GetMethod() const override;
  void SetMethod(TMethod method) override;

 private:
  std::atomic<int64_t> FMsg, FwParam, FlParam, FMsgResult{0};
  mutable std::mutex FLock;  // guards the three below
  TOmniValue FOmniValue;
  IhxMsgHandlePtr FIHandle;  // keeps a queued message's handle alive
  TMethod FMethod;
};

using ThxMsgHandlerEvent = std::function<void(const IhxMsgHandleMsgPtr& msg)>;

class IhxMsgHandle {
 public:
  virtual ~IhxMsgHandle() = default;
  virtual void Queue(int64_t msg, int64_t wParam, int64_t lParam) = 0;
  virtual void Queue(uint16_t msgId, const TOmniValue& value) = 0;
  virtual void Queue(TMethod method) = 0;
  virtual void Direct(int64_t msg, int64_t wParam, int64_t lParam) = 0;
  virtual void Direct(uint16_t msgId, const TOmniValue& value) = 0;
  virtual void Direct(TMethod method) = 0;
  virtual void PostMessage(int64_t msg, int64_t wParam, int64_t lParam) = 0;
  virtual void PostMessage(uint16_t msgId, const TOmniValue& value) = 0;
  virtual void PostMessage(TMethod method) = 0;
  virtual void SendMessage(int64_t msg, int64_t wParam, int64_t lParam) = 0;
  virtual void SendMessage(uint16_t msgId, const TOmniValue& value) = 0;
  virtual void SendMessage(TMethod method) = 0;
  virtual void Disconnect() = 0;
};

class ThxMsgHandle : public IhxMsgHandle, public std::enable_shared_from_this<ThxMsgHandle> {
 public:
  ThxMsgHandle() = default;
  ~ThxMsgHandle() override;

  void Connect();
  void ConnectEvent(ThxMsgHandlerEvent event);
  // Waits for a delivery in progress; none runs after it returns.
  void Disconnect() override;
  void SetOnMsgEvent(ThxMsgHandlerEvent event);
  bool Connected();

  void Queue(int64_t msg, int64_t wParam, int64_t lParam) override;
  void Queue(uint16_t msgId, const TOmniValue& value) override;
  void Queue(TMethod method) override;
  void Direct(int64_t msg, int64_t wParam, int64_t lParam) override;
  void Direct(uint16_t msgId, const TOmniValue& value) override;
  void Direct(TMethod method) override;
  void PostMessage(int64_t msg, int64_t wParam, int64_t lParam) override;
  void PostMessage(uint16_t msgId, const TOmniValue& value) override;
  void PostMessage(TMethod method) override;
  void SendMessage(int64_t msg, int64_t wParam, int64_t lParam) override;
  void SendMessage(uint16_t msgId, const TOmniValue& value) override;
  void SendMessage(TMethod method) override;

  // Delivery, under the handle's lock, only while connected.
  void DispatchMsg(const IhxMsgHandleMsgPtr& msg);
  void CallMethod(const TMethod& method);

 private:
  std::recursive_mutex FLock;
  ThxMsgHandlerEvent FOnMsgEvent;
  bool FConnected = false;
};

enum class ThxMsgKind { Queue, Direct, Post, Send };

class IhxMsgHandler {
 public:
  virtual ~IhxMsgHandler() = default;
  virtual IhxMsgHandlePtr NewMethodHandle() = 0;
  virtual IhxMsgHandlePtr NewMsgHandle(ThxMsgHandlerEvent event) = 0;
  virtual void DispatchMsg(const IhxMsgHandleMsgPtr& msg, ThxMsgKind kind) = 0;
  virtual void DoParamsMsg(const IhxMsgHandlePtr& handle, ThxMsgKind kind, int64_t msg, int64_t wParam,
                           int64_t lParam) = 0;
  virtual void DoOmniMsg(const IhxMsgHandlePtr& handle, ThxMsgKind kind, uint16_t msgId, const TOmniValue& value) = 0;
  virtual void DoMethodMsg(const IhxMsgHandlePtr& handle, ThxMsgKind kind, TMethod method) = 0;
};
using IhxMsgHandlerPtr = std::shared_ptr<IhxMsgHandler>;

class ThxMsgHandler : public IhxMsgHandler, public std::enable_shared_from_this<ThxMsgHandler> {
 public:
  static constexpr size_t QueueSize = 1000;
  ThxMsgHandler() = default;

  // Static operations through the global handler; nothing (or null)
  // without one, and nothing for a null handle.
  static IhxMsgHandlePtr CreateMsgHandle(ThxMsgHandlerEvent event);
  static IhxMsgHandlePtr CreateMethodHandle();
  static void RemoveHandle(IhxMsgHandlePtr& handle);
  static void Queue(const IhxMsgHandlePtr& handle, int64_t msg, int64_t wParam, int64_t lParam);
  static void Queue(const IhxMsgHandlePtr& handle, uint16_t msgId, const TOmniValue& value);
  static void Queue(const IhxMsgHandlePtr& handle, TMethod method);
  static void PostMessage(const IhxMsgHandlePtr& handle, int64_t msg, int64_t wParam, int64_t lParam);
  static void PostMessage(const IhxMsgHandlePtr& handle, uint16_t msgId, const TOmniValue& value);
  static void PostMessage(const IhxMsgHandlePtr& handle, TMethod method);
  static void SendMessage(const IhxMsgHandlePtr& handle, int64_t msg, int64_t wParam, int64_t lParam);
  static void SendMessage(const IhxMsgHandlePtr& handle, uint16_t msgId, const TOmniValue& value);
  static void SendMessage(const IhxMsgHandlePtr& handle, TMethod method);
  static void Direct(const IhxMsgHandlePtr& handle, int64_t msg, int64_t wParam, int64_t lParam);
  static void Direct(const IhxMsgHandlePtr& handle, uint16_t msgId, const TOmniValue& value);
  static void Direct(const IhxMsgHandlePtr& handle, TMethod method);

  IhxMsgHandlePtr NewMethodHandle() override;
  IhxMsgHandlePtr NewMsgHandle(ThxMsgHandlerEvent event) override;
  void DispatchMsg(const IhxMsgHandleMsgPtr& msg, ThxMsgKind kind) override;
  void DoParamsMsg(const IhxMsgHandlePtr& handle, ThxMsgKind kind, int64_t msg, int64_t wParam,
                   int64_t lParam) override;
  void DoOmniMsg(const IhxMsgHandlePtr& handle, ThxMsgKind kind, uint16_t msgId, const TOmniValue& value) override;
  void DoMethodMsg(const IhxMsgHandlePtr& handle, ThxMsgKind kind, TMethod method) override;

  // Messages waiting for the main thread.
  size_t QueuedCount() const { return FMsgQueue.Count(); }

 private:
  // Delivers every queued message, in order; on the main thread.
  void Drain();
  // Drain, handing an event's exception to the main thread's exception
  // handler instead of the caller.
  void DrainReporting();
  std::function<void()> DrainProc();

  TOmniMessageQueue FMsgQueue{QueueSize};
};

// The global handler, made by InitializeHXMsgHandler (after InitializeHXSync)
// and released by FinalizeHXMsgHandler; null outside. The two nest as
// InitializeHXSync and FinalizeHXSync do.
IhxMsgHandlerPtr GlobalMsgHandler();
void InitializeHXMsgHandler();
void FinalizeHXMsgHandler();

}  // namespace zv
