#include "HX.PipeIPC.h"

#include <chrono>
#include <ctime>
#include <thread>

#include "HX.Strings.h"
#include "HX.SysUtils.h"

namespace zv {

using platform::ThxPipeValue;
using platform::ThxPipeValueType;

const ThxPipeValue* ThxPipeMessage::Find(std::u16string_view name) const {
  const std::string key = Utf16ToUtf8(name);
  for (const ThxPipeValue& v : frame_.Values)
    if (v.Name == key) return &v;
  return nullptr;
}

void ThxPipeMessage::Set(ThxPipeValue value) {
  for (ThxPipeValue& v : frame_.Values) {
    if (v.Name == value.Name) {
      v = std::move(value);
      return;
    }
  }
  frame_.Values.push_back(std::move(value));
}

void ThxPipeMessage::SetInteger(std::u16string_view name, int32_t value) {
  Set({Utf16ToUtf8(name), ThxPipeValueType::Int32, value, {}});
}

void ThxPipeMessage::SetInt64(std::u16string_view name, int64_t value) {
  Set({Utf16ToUtf8(name), ThxPipeValueType::Int64, value, {}});
}

void ThxPipeMessage::SetString(std::u16string_view name, std::u16string_view value) {
  Set({Utf16ToUtf8(name), ThxPipeValueType::Text, 0, Utf16ToUtf8(value)});
}

void ThxPipeMessage::SetBoolean(std::u16string_view name, bool value) {
  Set({Utf16ToUtf8(name), ThxPipeValueType::Boolean, value ? 1 : 0, {}});
}

bool ThxPipeMessage::Exists(std::u16string_view name) const { return Find(name) != nullptr; }

int64_t ThxPipeMessage::GetInt64(std::u16string_view name) const {
  const ThxPipeValue* v = Find(name);
  return v && v->Type != ThxPipeValueType::Text ? v->Number : 0;
}

int32_t ThxPipeMessage::GetInteger(std::u16string_view name) const {
  return static_cast<int32_t>(static_cast<uint32_t>(GetInt64(name)));
}

std::u16string ThxPipeMessage::GetString(std::u16string_view name) const {
  const ThxPipeValue* v = Find(name);
  return v && v->Type == ThxPipeValueType::Text ? Utf8ToUtf16(v->Text) : std::u16string();
}

bool ThxPipeMessage::GetBoolean(std::u16string_view name) const { return GetInt64(name) != 0; }

platform::ThxPipeFrame ThxPipeMessage::ToFrame() const {
  platform::ThxPipeFrame frame = frame_;
  frame.ID = Utf16ToUtf8(ID);
  return frame;
}

ThxPipeMessage ThxPipeMessage::FromFrame(platform::ThxPipeFrame frame) {
  ThxPipeMessage m;
  m.ID = Utf8ToUtf16(frame.ID);
  frame.ID.clear();
  // Later duplicates replace earlier ones, as setting them would.
  for (ThxPipeValue& v : frame.Values) m.Set(std::move(v));
  return m;
}

std::u16string PipeRequestID() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &local);
  return Utf8ToUtf16(buf);
}

std::optional<ThxPipeMessage> SendPipeRequest(const std::u16string& pipe_name, ThxPipeMessage& request,
                                              std::u16string* failure) {
  request.ID = PipeRequestID();
  platform::ThxPipeFrame frame = request.ToFrame();
  platform::ThxPipeFrame answer;
  std::string error;
  bool ok = false;
  try {
    ok = platform::PipeTransact(Utf16ToUtf8(pipe_name), frame, answer, error);
  } catch (const std::exception& e) {  // nothing of this call raises to the caller
    error = e.what();
  }
  if (!ok) {
    if (failure) *failure = Utf8ToUtf16(error);
    return std::nullopt;
  }
  if (failure) failure->clear();
  return ThxPipeMessage::FromFrame(std::move(answer));
}

std::optional<ThxPipeMessage> SendPipeRequestTries(const std::u16string& pipe_name, ThxPipeMessage& request,
                                                   std::u16string* failure, int tries, int pause_ms) {
  for (int attempt = 1; attempt <= tries; ++attempt) {
    if (auto reply = SendPipeRequest(pipe_name, request, failure)) return reply;
    if (attempt < tries) std::this_thread::sleep_for(std::chrono::milliseconds(pause_ms));
  }
  return std::nullopt;
}

void SetPipeResponse(ThxPipeMessage& reply, int32_t answered_count) {
  reply.ID = Format(u"Response %d", answered_count);
  reply.SetInteger(u"Result", 1);
}

ThxPipeServer::~ThxPipeServer() { Stop(); }

void ThxPipeServer::Start() {
  if (Active()) return;
  RequestHandler handler = OnPipeRequest;
  auto listener = std::make_unique<platform::ThxPipeListener>(
      Utf16ToUtf8(ServerName), [handler](const platform::ThxPipeFrame& request, platform::ThxPipeFrame& reply) {
        ThxPipeMessage in = ThxPipeMessage::FromFrame(request);
        ThxPipeMessage out;
        if (handler) handler(in, out);
        reply = out.ToFrame();
      });
  listener->Start();
  listener_ = std::move(listener);
}

void ThxPipeServer::Stop() {
  if (listener_) listener_->Stop();
  listener_.reset();
}

bool ThxPipeServer::Active() const { return listener_ && listener_->Active(); }

}  // namespace zv
