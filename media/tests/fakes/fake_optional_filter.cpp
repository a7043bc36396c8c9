// A stand-in for an optional filter library (the QuickTime source, the
// DScaler decoders): it exports DllGetClassObject, whose class factory
// makes filters of the host's filter base (the test program exports its
// symbols). Built in variants: ZV_FAKE_NO_FACTORY answers a failure,
// ZV_FAKE_SOURCE makes a file source that loads files named *.mov.
#include <memory>
#include <string>

#include "HX.DirectShow.Graph.h"
#include "HX.OptionalFilters.h"

namespace {

using namespace zv;

class TFakeSource : public ThxBaseFilter, public IhxFileSourceFilter {
 public:
  TFakeSource() : ThxBaseFilter(u"Fake QuickTime Source", TGUID{0x7CE55CCC, 1, 1, {}}) {
    AddPin(u"Out", PINDIR_OUTPUT, nullptr);
  }
  HRESULT Load(const std::u16string& FileName, const ThxAMMediaType*) override {
    return FileName.size() > 4 && FileName.substr(FileName.size() - 4) == u".mov" ? S_OK : S_FALSE;
  }
};

class TFakeFactory : public IhxClassFactory {
 public:
  explicit TFakeFactory(TGUID CLSID) : FCLSID(CLSID) {}
  HRESULT CreateInstance(IhxBaseFilterPtr& Filter) override {
#ifdef ZV_FAKE_SOURCE
    Filter = std::make_shared<TFakeSource>();
#else
    Filter = std::make_shared<ThxBaseFilter>(u"Fake DScaler decoder", FCLSID);
    Filter->AddPin(u"In", PINDIR_INPUT, nullptr);
    Filter->AddPin(u"Out", PINDIR_OUTPUT, nullptr);
#endif
    return S_OK;
  }

 private:
  TGUID FCLSID;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) zv::HRESULT DllGetClassObject(const zv::TGUID& CLSID,
                                                                                zv::IhxClassFactoryPtr* Factory) {
#ifdef ZV_FAKE_NO_FACTORY
  (void)CLSID;
  (void)Factory;
  return zv::E_FAIL;
#else
  *Factory = std::make_shared<TFakeFactory>(CLSID);
  return zv::S_OK;
#endif
}
