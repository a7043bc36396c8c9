// A stand-in for the outside MP4 demultiplexer library: its
// DllGetClassObject hands out a class factory for the demultiplexer's class
// id only, whose filters are of the host's filter base (the host exports
// its symbols).
#include <memory>

#include "HX.DirectShow.Graph.h"
#include "HX.OptionalFilters.h"

namespace {

using namespace zv;

const TGUID kDemuxer = {0x025BE2E4, 0x1787, 0x4DA4, {0xA5, 0x85, 0xC5, 0xB2, 0xB9, 0xEE, 0xB5, 0x7C}};

class TFakeFactory : public IhxClassFactory {
 public:
  HRESULT CreateInstance(IhxBaseFilterPtr& Filter) override {
    Filter = std::make_shared<ThxBaseFilter>(u"Fake MP4 demultiplexer", kDemuxer);
    Filter->AddPin(u"In", PINDIR_INPUT, nullptr);
    Filter->AddPin(u"Out", PINDIR_OUTPUT, nullptr);
    return S_OK;
  }
};

}  // namespace

extern "C" __attribute__((visibility("default"))) zv::HRESULT DllGetClassObject(const zv::TGUID& CLSID,
                                                                                zv::IhxClassFactoryPtr* Factory) {
  if (!(CLSID == kDemuxer)) return zv::E_FAIL;
  *Factory = std::make_shared<TFakeFactory>();
  return zv::S_OK;
}
