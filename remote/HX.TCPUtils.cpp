/*
 * Cuts a byte stream into LF-ended lines and turns each into a JSON object or a reason for
 * dropping it. ReadJSONLine fills the buffer through Receive until an LF shows up, then TakeLine
 * removes that line and checks it. Bytes after the LF stay buffered for the next call, and once a
 * close reason is set every further call returns an empty result.
 */
#include "HX.TCPUtils.h"

#include "HX.SysUtils.h"
#include "Platform.Ticks.h"

namespace zv {

const char* RSLineDropText(ThxRSLineDrop Drop) {
  switch (Drop) {
    case ThxRSLineDrop::None: return "none";
    case ThxRSLineDrop::TooLong: return "too long";
    case ThxRSLineDrop::NotJSON: return "not JSON";
    case ThxRSLineDrop::NotObject: return "not an object";
    case ThxRSLineDrop::TooDeep: return "nested too deep";
  }
  return "none";
}

const char* RSCloseReasonText(ThxRSCloseReason Reason) {
  switch (Reason) {
    case ThxRSCloseReason::None: return "open";
    case ThxRSCloseReason::PeerClosed: return "peer closed";
    case ThxRSCloseReason::UnfinishedLine: return "line unfinished after 6 s";
  }
  return "open";
}

int RSJSONDepth(std::string_view Text) {
  int depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (char c : Text) {
    if (inString) {
      // An escaped character is passed over, so \" does not end the string and its brackets stay
      // uncounted. For example, {"a":[1]} gives 2 and {"a":"[["} gives 1.
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
      continue;
    }
    if (c == '"') inString = true;
    else if (c == '{' || c == '[') deepest = std::max(deepest, ++depth);
    else if (c == '}' || c == ']') --depth;
  }
  return deepest;
}

ThxJSONLineReader::ThxJSONLineReader(IhxByteSource& Source, ThxClockMs ClockMs)
    : FSource(Source), FClockMs(ClockMs ? std::move(ClockMs) : [] { return platform::MonotonicMs(); }) {}

bool ThxJSONLineReader::Receive() {
  if (Closed()) return false;
  if (!FSource.Receive(FBuffer, kRSReceiveWaitMs)) {
    FCloseReason = ThxRSCloseReason::PeerClosed;
    return false;
  }
  return true;
}

ThxRSLineResult ThxJSONLineReader::ReadJSONLine() {
  ThxRSLineResult result;
  if (Closed()) return result;
  if (FBuffer.empty() && !FSkipping && !Receive()) return result;
  // A quiet wait is no error: the result is empty, nothing is dropped and the connection stays
  // open.
  if (FBuffer.empty() && !FSkipping) return result;
  // The clock starts once bytes are in hand, so idle time between messages does not count.
  const uint64_t begun = FClockMs();
  for (;;) {
    const size_t lf = FBuffer.find('\n');
    if (FSkipping) {
      if (lf != std::string::npos) {
        FBuffer.erase(0, lf + 1);
        FSkipping = false;
        // Reported once, when the long line's LF is found; bytes behind it are kept as the next
        // line.
        result.Dropped = ThxRSLineDrop::TooLong;
        return result;
      }
      // Keeps the buffer from growing while the rest of a long line streams in.
      FBuffer.clear();
    } else if (lf != std::string::npos && lf <= kRSMaxLineBytes) {
      return TakeLine(lf);
    } else if (FBuffer.size() > kRSMaxLineBytes) {
      FSkipping = true;
      // Goes round again without receiving, since the LF may already be in the buffer.
      continue;
    }
    // Tested after the search for an LF, so a line that is complete is still taken, however late.
    if (FClockMs() - begun >= kRSUnfinishedLineMs) {
      FCloseReason = ThxRSCloseReason::UnfinishedLine;
      FBuffer.clear();
      return result;
    }
    if (!Receive()) {
      FBuffer.clear();
      return result;
    }
  }
}

ThxRSLineResult ThxJSONLineReader::TakeLine(size_t LineEnd) {
  ThxRSLineResult result;
  // Decoding and encoding again replaces invalid UTF-8, as the reader of a
  // text line does, so a stray byte drops no message.
  const std::string line = Utf16ToUtf8(Utf8ToUtf16(std::string_view(FBuffer).substr(0, LineEnd)));
  FBuffer.erase(0, LineEnd + 1);
  // Measured on the text before parsing, so a line both too deep and malformed is reported as
  // TooDeep.
  if (RSJSONDepth(line) > kRSMaxJSONDepth) {
    result.Dropped = ThxRSLineDrop::TooDeep;
    return result;
  }
  // The last argument turns off exceptions; a syntax error comes back as a discarded value.
  ThxJSONObject json = ThxJSONObject::parse(line, nullptr, false);
  if (json.is_discarded()) {
    result.Dropped = ThxRSLineDrop::NotJSON;
    return result;
  }
  if (!json.is_object()) {
    result.Dropped = ThxRSLineDrop::NotObject;
    return result;
  }
  result.JSON = std::make_unique<ThxJSONObject>(std::move(json));
  return result;
}

}  // namespace zv
