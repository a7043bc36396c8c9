/*
 * Keeps a token store for each presentation, keyed by the presentation's address, and ties the
 * stores to the model and the loader through registered hooks. Loading token rows makes a store
 * when the presentation has none and fills it, saving writes only a store that already exists, and
 * the release hook drops the entry. FLock guards the map alone and is not held while rows are read
 * or written.
 */
#include "ZV.LiveOutputServices.h"

#include "HX.SQLiteDB.h"
#include "ZV.HotKeys.h"
#include "ZV.MessageAlerts.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.TokenData.h"

namespace zv {

IhxTokenDataPtr ThxLiveOutputServices::CreateTokenData(ThxTokenEditMode Mode) {
  auto store = std::make_shared<ThxTokenData>();
  store->SetEditModeValue(Mode);
  return store;
}

void ThxLiveOutputServices::SetPresentationTokenData(ThxPresentation& Presentation, IhxTokenDataPtr Store) {
  std::lock_guard guard(FLock);
  if (Store)
    FStores[&Presentation] = std::move(Store);
  else
    FStores.erase(&Presentation);
}

IhxTokenDataPtr ThxLiveOutputServices::StoreOf(ThxPresentation& Presentation) {
  std::lock_guard guard(FLock);
  auto found = FStores.find(&Presentation);
  return found == FStores.end() ? nullptr : found->second;
}

IhxTokenDataPtr ThxLiveOutputServices::EnsureStoreOf(ThxPresentation& Presentation) {
  std::lock_guard guard(FLock);
  // The subscript puts a null entry in for an unknown presentation, and it is filled before the
  // lock is left, so two callers asking at once get the same store. FLock is not re-entrant;
  // CreateTokenData can run here because it takes no lock.
  IhxTokenDataPtr& store = FStores[&Presentation];
  if (!store) store = CreateTokenData(ThxTokenEditMode::temEdit);
  return store;
}

std::u16string ThxLiveOutputServices::TextDataToPlainText(const TaeTextData& TextData, int Style, bool Exclude) {
  return zv::TextDataToPlainText(TextData, Style, Exclude);
}

bool ThxLiveOutputServices::GetPresentationMessageAlertsEnabled(ThxPresentation& Presentation) {
  return zv::GetPresentationMessageAlertsEnabled(Presentation);
}

namespace {

// A store made by someone else (a test's double) has no rows to read or write.
ThxTokenData* OwnStore(const IhxTokenDataPtr& Store) { return dynamic_cast<ThxTokenData*>(Store.get()); }

}  // namespace

void RegisterLiveOutputStartup() {
  auto services = std::make_shared<ThxLiveOutputServices>();
  RegisterLiveOutputServices(services);
  // The hooks hold the services weakly: once the object is gone the lookup gives null and the
  // others do nothing.
  std::weak_ptr<ThxLiveOutputServices> weak = services;
  RegisterTokenDataLookup([weak](ThxPresentation& Presentation) -> IhxTokenDataPtr {
    const auto own = weak.lock();
    return own ? own->StoreOf(Presentation) : nullptr;
  });
  RegisterTokenDataRelease([weak](ThxPresentation& Presentation) {
    if (const auto own = weak.lock()) own->SetPresentationTokenData(Presentation, nullptr);
  });
  RegisterPresentationTokenRows(
      {[weak](ThxSQLDB& DB, int64_t PresentationID, ThxPresentation& Presentation) {
         const auto own = weak.lock();
         if (!own) return;
         if (ThxTokenData* store = OwnStore(own->EnsureStoreOf(Presentation))) store->LoadFromDB(DB, PresentationID);
       },
       [weak](ThxSQLDB& DB, int64_t PresentationID, ThxPresentation& Presentation) {
         const auto own = weak.lock();
         if (!own) return;
         // StoreOf, not EnsureStoreOf: saving a presentation without a store must not make one.
         // The cast turns a null store into null, so nothing is written.
         if (ThxTokenData* store = OwnStore(own->StoreOf(Presentation))) store->SaveToDB(DB, PresentationID);
       }});
}

void UnregisterLiveOutputStartup() {
  RegisterPresentationTokenRows({});
  RegisterTokenDataRelease(nullptr);
  RegisterTokenDataLookup(nullptr);
  RegisterLiveOutputServices(nullptr);
}

}  // namespace zv
