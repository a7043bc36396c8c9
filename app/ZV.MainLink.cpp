/*
 * Carries requests from other programs to a handler on the main thread and brings the replies
 * back. For each request the listener calls the link's lambda, which queues a procedure and waits
 * on a record that both threads share, until the procedure fills it or the wait ends. The link's
 * state is shared as well, so a queued procedure can outlive the link. Start clears the stop flag
 * before it listens, and Stop sets it before it closes the listener.
 */
#include "ZV.MainLink.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "Platform.MainThread.h"

namespace zv {

using platform::ThxPipeFrame;
using platform::ThxPipeValue;
using platform::ThxPipeValueType;

bool SendMainWindowRequest(const ThxPipeFrame& Request, ThxPipeFrame& Reply, std::string& Error,
                           int ReplyTimeoutMs) {
  return platform::PipeTransact(kMainWindowClassName, Request, Reply, Error, platform::kPipeConnectTimeoutMs,
                                ReplyTimeoutMs);
}

const ThxPipeValue* FindPipeValue(const ThxPipeFrame& Frame, const std::string& Name) {
  // With duplicate names the first wins. The pointer goes into Frame.Values and holds only until
  // that vector changes.
  for (const ThxPipeValue& value : Frame.Values)
    if (value.Name == Name) return &value;
  return nullptr;
}

std::string PipeText(const ThxPipeFrame& Frame, const std::string& Name) {
  const ThxPipeValue* value = FindPipeValue(Frame, Name);
  // A value of another type reads as empty text, just like a missing one.
  return value && value->Type == ThxPipeValueType::Text ? value->Text : std::string();
}

void AddPipeText(ThxPipeFrame& Frame, const std::string& Name, const std::string& Text) {
  Frame.Values.push_back({Name, ThxPipeValueType::Text, 0, Text});
}

void AddPipeInt64(ThxPipeFrame& Frame, const std::string& Name, int64_t Value) {
  Frame.Values.push_back({Name, ThxPipeValueType::Int64, Value, {}});
}

void AddPipeBoolean(ThxPipeFrame& Frame, const std::string& Name, bool Value) {
  Frame.Values.push_back({Name, ThxPipeValueType::Boolean, Value ? 1 : 0, {}});
}

// Shared by the link and the procedures it queued, so that a procedure that
// runs after the link went finds the stop flag instead of a freed object.
struct ThxMainWindowLink::TState {
  Handler FHandler;
  std::mutex FLock;
  bool FStopping = false;
};

namespace {

// One request waiting for the main thread.
struct TPending {
  std::mutex Lock;
  std::condition_variable Done;
  bool Finished = false;
  bool Abandoned = false;
  ThxPipeFrame Reply;
};

}  // namespace

ThxMainWindowLink::ThxMainWindowLink(Handler AHandler, std::string Name) : FState(std::make_shared<TState>()) {
  FState->FHandler = std::move(AHandler);
  // Weak, so the listener does not keep the state alive. Once the state is gone the lambda skips
  // the queue and answers with "Error".
  std::weak_ptr<TState> weak = FState;
  FListener = std::make_unique<platform::ThxPipeListener>(
      std::move(Name), [weak](const ThxPipeFrame& Request, ThxPipeFrame& Reply) {
        std::shared_ptr<TState> state = weak.lock();
        auto pending = std::make_shared<TPending>();
        if (state) {
          platform::QueueProc([state, pending, Request] {
            {
              std::lock_guard<std::mutex> guard(pending->Lock);
              // The waiter has already replied, so the handler must not run now. If it has started
              // before the waiter gives up, only its reply is dropped.
              if (pending->Abandoned) return;
            }
            bool stopping;
            {
              std::lock_guard<std::mutex> guard(state->FLock);
              stopping = state->FStopping;
            }
            ThxPipeFrame reply;
            reply.ID = Request.ID;
            if (stopping) {
              AddPipeText(reply, "Error", "closing");
            } else {
              try {
                state->FHandler(Request, reply);
              } catch (const std::exception& e) {
                // Drops values that the handler added before it threw, so the caller gets the
                // error alone.
                reply.Values.clear();
                AddPipeText(reply, "Error", e.what());
              }
            }
            std::lock_guard<std::mutex> guard(pending->Lock);
            pending->Reply = std::move(reply);
            pending->Finished = true;
            pending->Done.notify_all();
          });
        }
        std::unique_lock<std::mutex> lock(pending->Lock);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kMainThreadWaitMs);
        while (state && !pending->Finished) {
          {
            std::lock_guard<std::mutex> guard(state->FLock);
            if (state->FStopping) break;
          }
          // Stop does not notify Done, so the wait goes in slices of at most 50 ms to look at the
          // stop flag again. The whole limit of 4000 ms lies under the sender's default of 5000
          // ms, which leaves time for the error reply.
          if (pending->Done.wait_until(lock, std::min(deadline, std::chrono::steady_clock::now() +
                                                                    std::chrono::milliseconds(50))) ==
                  std::cv_status::timeout &&
              std::chrono::steady_clock::now() >= deadline)
            break;
        }
        if (pending->Finished) {
          Reply = std::move(pending->Reply);
          return;
        }
        // Set under the lock that the procedure takes for its own check, so a procedure that
        // starts later sees it.
        pending->Abandoned = true;
        Reply.ID = Request.ID;
        Reply.Values.clear();
        AddPipeText(Reply, "Error", "the program did not answer");
      });
}

ThxMainWindowLink::~ThxMainWindowLink() { Stop(); }

void ThxMainWindowLink::Start() {
  {
    std::lock_guard<std::mutex> guard(FState->FLock);
    FState->FStopping = false;
  }
  FListener->Start();
}

void ThxMainWindowLink::Stop() {
  {
    std::lock_guard<std::mutex> guard(FState->FLock);
    // The flag comes first: while Stop holds the main thread no queued request can run, so waiting
    // connections have to leave by the flag.
    FState->FStopping = true;
  }
  FListener->Stop();
}

bool ThxMainWindowLink::Active() const { return FListener->Active(); }

}  // namespace zv
