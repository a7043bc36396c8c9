// The process-wide garbage collector of live resource data, and the queue
// item of the slide's text auto-sizing.
//
// Live data holds textures, decoders and players whose release can be slow
// or must not run while the releasing thread holds model locks. When the
// last painter leaves such data, the data detaches itself and is handed to
// the collector, which frees it on a thread of its own, strictly in the
// order of hand-over. The caller's thread never frees: when the bounded
// queue is full the object waits in an overflow list and follows in order.
// At shut-down the objects handed over are freed before the thread stops,
// as far as they can be within DestroyWait; the rest are left unfreed, as the
// process is ending anyway.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>

#include "HX.Base.h"
#include "HX.ThreadServices.h"

namespace zv {

class ThxSlideElement;

class ThxGarbageCollector : public ThxThreadQueue {
 public:
  ThxGarbageCollector();

  // Hands the object to the process-wide collector; nil puts a message on
  // the queue that the handler ignores. Without a collector (no model
  // start-up) the object is freed at once.
  static void Delete(ThxObject* aObject);
  // The process-wide collector, null outside the model start-up.
  static ThxGarbageCollector* Global();
  // Hands the object to this collector.
  void Collect(ThxObject* aObject);

  // Waits until everything handed over before the call is freed; false
  // when WaitTime (ms, 0xFFFFFFFF: no limit) passed first.
  bool Flush(uint32_t WaitTime);
  // How long Destroy waits in all (ms).
  static constexpr uint32_t DestroyWait = 1000;

  // Frees what is still waiting, then stops the thread, within DestroyWait.
  void Destroy() override;

 protected:
  ~ThxGarbageCollector() override = default;
  // Frees the object of the message, then moves waiting overflow into the
  // queue, oldest first.
  void ProcessMessage(const TOmniMessage& msg) override;

 private:
  friend class ThxModelStartup;
  // Installs the process-wide collector; the one before is answered.
  static ThxGarbageCollector* ExchangeGlobal(ThxGarbageCollector* Value);
  bool Post(TOmniMessage msg);
  void RefillFromOverflow();

  std::mutex FOverflowLock;
  std::deque<TOmniMessage> FOverflow;
};

// An element that the slide's text auto-sizing works on.
class ThxAutoSizeElementItem : public ThxObject {
 public:
  explicit ThxAutoSizeElementItem(ThxSlideElement* aElement) : Element(aElement) {}
  ThxSlideElement* Element;
  // Auto-sizing changed the element, which must then be marked unprepared.
  bool Changed = false;
  // The scale factor saved before auto-sizing.
  double SavScaleFactor = 0;
};

}  // namespace zv
