// The live output's services to the presentation model and the loader: new
// token stores, each presentation's store, the plain text of a rich text,
// whether an output shows message alerts, and the presentation token rows
// of the presentation databases. The program's start-up registers them
// (RegisterLiveOutputStartup) and takes them back in reverse
// (UnregisterLiveOutputStartup).
//
// Guarantees:
// - A presentation's store is handed out shared: swapping it leaves a
//   reader (the prepare thread) with a live object until it lets go.
// - A presentation read from a database gets a store of its own, filled
//   from its token rows; writing a presentation writes its store's rows.
// - A presentation's store goes with the presentation (the model reports
//   its end), so no later presentation at the same address inherits it.
#pragma once

#include <map>
#include <mutex>

#include "ZV.LiveOutputIntf.h"

namespace zv {

class ThxLiveOutputServices : public IhxLiveOutputServices {
 public:
  IhxTokenDataPtr CreateTokenData(ThxTokenEditMode Mode) override;
  void SetPresentationTokenData(ThxPresentation& Presentation, IhxTokenDataPtr Store) override;
  std::u16string TextDataToPlainText(const TaeTextData& TextData, int Style, bool Exclude) override;
  // The presentation's message-alert option (ZV.MessageAlerts).
  bool GetPresentationMessageAlertsEnabled(ThxPresentation& Presentation) override;

  // Null when the presentation has none.
  IhxTokenDataPtr StoreOf(ThxPresentation& Presentation);
  // The presentation's store, made (edit mode) when it has none.
  IhxTokenDataPtr EnsureStoreOf(ThxPresentation& Presentation);

 private:
  std::mutex FLock;
  std::map<ThxPresentation*, IhxTokenDataPtr> FStores;
};

// Registers the services, the token lookup and release, and the
// presentation token rows.
void RegisterLiveOutputStartup();
void UnregisterLiveOutputStartup();

}  // namespace zv
