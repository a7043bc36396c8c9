// The fake capture nodes and their JSON descriptions.
#include "fake_v4l2.h"

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace zv::test {
namespace {

int Fail(int Error) {
  errno = Error;
  return -1;
}

const FakeFormat* Find(const FakeNode& Node, uint32_t FourCC) {
  for (const FakeFormat& f : Node.Formats)
    if (f.FourCC == FourCC) return &f;
  return nullptr;
}

uint32_t ToUInt(const nlohmann::json& Value, const char* What) {
  if (!Value.is_number_integer() || Value.get<int64_t>() < 0 || Value.get<int64_t>() > INT32_MAX)
    throw std::runtime_error(std::string("fake V4L2: ") + What + " is not a count");
  return Value.get<uint32_t>();
}

}  // namespace

void FakeV4L2::SetNode(const std::string& Path, FakeNode Node) {
  std::lock_guard guard(FLock);
  FNodes[Path] = std::move(Node);
}

void FakeV4L2::RemoveNode(const std::string& Path) {
  std::lock_guard guard(FLock);
  FNodes.erase(Path);
}

int FakeV4L2::Open(const std::string& Path) {
  std::lock_guard guard(FLock);
  if (!FNodes.count(Path)) return Fail(ENOENT);
  FOpen[++FNext] = Path;
  return FNext;
}

void FakeV4L2::Close(int Fd) {
  std::lock_guard guard(FLock);
  FOpen.erase(Fd);
}

int FakeV4L2::Ioctl(int Fd, unsigned long Request, void* Arg) {
  std::lock_guard guard(FLock);
  if (!FOpen.count(Fd) || !FNodes.count(FOpen[Fd])) return Fail(EBADF);
  const FakeNode& node = FNodes.at(FOpen[Fd]);
  switch (Request) {
    case VIDIOC_QUERYCAP: {
      auto* cap = static_cast<v4l2_capability*>(Arg);
      *cap = {};
      std::strncpy(reinterpret_cast<char*>(cap->card), node.Card.c_str(), sizeof cap->card - 1);
      cap->capabilities = V4L2_CAP_DEVICE_CAPS | V4L2_CAP_VIDEO_CAPTURE;
      cap->device_caps = node.Capture ? V4L2_CAP_VIDEO_CAPTURE : V4L2_CAP_VIDEO_OUTPUT;
      return 0;
    }
    case VIDIOC_ENUM_FMT: {
      auto* f = static_cast<v4l2_fmtdesc*>(Arg);
      if (f->index >= node.Formats.size()) return Fail(EINVAL);
      f->pixelformat = node.Formats[f->index].FourCC;
      return 0;
    }
    case VIDIOC_ENUM_FRAMESIZES: {
      auto* s = static_cast<v4l2_frmsizeenum*>(Arg);
      const FakeFormat* f = Find(node, s->pixel_format);
      if (!f) return Fail(EINVAL);
      if (f->Stepwise) {
        if (s->index > 0) return Fail(EINVAL);
        s->type = V4L2_FRMSIZE_TYPE_STEPWISE;
        s->stepwise = f->Range;
        return 0;
      }
      if (s->index >= f->Sizes.size()) return Fail(EINVAL);
      s->type = V4L2_FRMSIZE_TYPE_DISCRETE;
      s->discrete = {f->Sizes[s->index].first, f->Sizes[s->index].second};
      return 0;
    }
    case VIDIOC_ENUM_FRAMEINTERVALS: {
      auto* i = static_cast<v4l2_frmivalenum*>(Arg);
      const FakeFormat* f = Find(node, i->pixel_format);
      if (!f) return Fail(EINVAL);
      if (f->Stepwise) {
        if (i->index > 0 || f->Intervals.size() < 2) return Fail(EINVAL);
        i->type = V4L2_FRMIVAL_TYPE_STEPWISE;
        i->stepwise = {f->Intervals[0], f->Intervals[1], {1, 1}};
        return 0;
      }
      if (i->index >= f->Intervals.size()) return Fail(EINVAL);
      i->type = V4L2_FRMIVAL_TYPE_DISCRETE;
      i->discrete = f->Intervals[i->index];
      return 0;
    }
    default:
      return Fail(ENOTTY);
  }
}

namespace {

std::vector<FakeDevice> DevicesOf(const nlohmann::json& doc) {
  if (!doc.is_object() || !doc.contains("devices") || !doc["devices"].is_array())
    throw std::runtime_error("fake V4L2: expected {\"devices\": [...]}");
  std::vector<FakeDevice> devices;
  for (const nlohmann::json& d : doc["devices"]) {
    if (!d.is_object() || !d.contains("node") || !d["node"].is_string())
      throw std::runtime_error("fake V4L2: a device without \"node\"");
    FakeDevice device;
    device.Device = {d["node"].get<std::string>(), d.value("by_id", ""), d.value("by_path", "")};
    device.Node.Card = d.value("card", "");
    device.Node.Capture = d.value("capture", true);
    for (const nlohmann::json& f : d.value("formats", nlohmann::json::array())) {
      const std::string code = f.value("fourcc", "");
      if (code.size() != 4) throw std::runtime_error("fake V4L2: a format's fourcc is four letters");
      FakeFormat format{v4l2_fourcc(code[0], code[1], code[2], code[3]), {}, {}};
      for (const nlohmann::json& s : f.value("sizes", nlohmann::json::array()))
        format.Sizes.push_back({ToUInt(s.at(0), "a width"), ToUInt(s.at(1), "a height")});
      for (const nlohmann::json& i : f.value("intervals", nlohmann::json::array()))
        format.Intervals.push_back({ToUInt(i.at(0), "a numerator"), ToUInt(i.at(1), "a denominator")});
      if (f.contains("stepwise")) {
        const nlohmann::json& r = f["stepwise"];
        if (!r.is_array() || r.size() != 6) throw std::runtime_error("fake V4L2: stepwise takes six numbers");
        format.Stepwise = true;
        format.Range = {ToUInt(r[0], "a width"),  ToUInt(r[1], "a width"),  ToUInt(r[2], "a step"),
                        ToUInt(r[3], "a height"), ToUInt(r[4], "a height"), ToUInt(r[5], "a step")};
      }
      device.Node.Formats.push_back(format);
    }
    devices.push_back(device);
  }
  return devices;
}

nlohmann::json Parse(const std::string& Json) {
  nlohmann::json doc = nlohmann::json::parse(Json, nullptr, false);
  if (doc.is_discarded()) throw std::runtime_error("fake V4L2: the description is not JSON");
  return doc;
}

}  // namespace

std::vector<FakeDevice> ParseFakeDevices(const std::string& Json) { return DevicesOf(Parse(Json)); }

std::vector<std::vector<FakeDevice>> ParseFakeDeviceSteps(const std::string& Json) {
  const nlohmann::json doc = Parse(Json);
  std::vector<std::vector<FakeDevice>> steps{DevicesOf(doc)};
  if (doc.contains("then")) {
    if (!doc["then"].is_array()) throw std::runtime_error("fake V4L2: \"then\" is a list of steps");
    for (const nlohmann::json& step : doc["then"]) steps.push_back(DevicesOf(step));
  }
  return steps;
}

void ApplyFakeDevices(FakeV4L2& Backend, platform::ThxFakeVideoCaptureDeviceList& List,
                      const std::vector<FakeDevice>& Devices) {
  for (const platform::ThxVideoCaptureDevice& old : List.Devices()) {
    bool kept = false;
    for (const FakeDevice& d : Devices) kept = kept || d.Device.DeviceNode == old.DeviceNode;
    if (kept) continue;
    List.RemoveDevice(old.DeviceNode);
    Backend.RemoveNode(old.DeviceNode);
  }
  const std::vector<platform::ThxVideoCaptureDevice> now = List.Devices();
  for (const FakeDevice& d : Devices) {
    Backend.SetNode(d.Device.DeviceNode, d.Node);
    bool same = false;
    for (const platform::ThxVideoCaptureDevice& n : now) same = same || n == d.Device;
    if (!same) List.AddDevice(d.Device);
  }
}

}  // namespace zv::test
