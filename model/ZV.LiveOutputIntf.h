// What the presentation model needs of the live output beyond the token
// stores' own operations (IhxTokenData, ZV.SlideElementText.h): new stores
// and the swap of a presentation's store, the message-alert queue of an
// output, whether a presentation's output shows message alerts, and the
// plain text of a rich text as the live output reads it. The live output is
// a higher layer: it registers its implementation at start-up
// (RegisterLiveOutputServices), and tests register small doubles of their
// own. Using the services with nothing registered raises an exception that
// names the registration.
//
// Guarantees:
// - A presentation's token store is handed out shared and swapped under the
//   presentation's lock, so a reader that took the store (the prepare
//   thread) keeps a live object however long it needs it.
// - A message queue handed to an element is shared with it, so an element
//   never reads a queue the output freed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "HX.AdvEditAttributes.h"
#include "HX.AdvEditTextData.h"
#include "HX.Base.h"
#include "ZV.SlideElementText.h"

namespace zv {

class ThxPresentation;

// How a message alert shows its text.
enum class ThxAlertDisplayType : uint8_t { dtStatic, dtScrolling, dtScrollIfNeeded };

// One message of an output's message queue.
class IhxMessageAlertItem {
 public:
  virtual ~IhxMessageAlertItem() = default;
  virtual std::u16string RTF() const = 0;
  virtual ThxAlertDisplayType DisplayType() const = 0;
  virtual TaeParagraphAlignment TextAlignment() const = 0;
  // Tells a new message from the one shown before.
  virtual TGUID InstanceID() const = 0;
  virtual void SetScrolling(bool Value) = 0;
  // The message's own token values; null when it has none.
  virtual IhxTokenDataPtr TokenData() const = 0;
  // The message has been shown once through.
  virtual void FinishedScrolling() = 0;
};
using IhxMessageAlertItemPtr = std::shared_ptr<IhxMessageAlertItem>;

// The message queue of one output type.
class IhxMessageAlerts {
 public:
  virtual ~IhxMessageAlerts() = default;
  // The message to show now; null when there is none.
  virtual IhxMessageAlertItemPtr GetNextMessage() = 0;
  // The queue wants its messages on the output.
  virtual bool Showing() = 0;
  // The message shown is forgotten (it starts again next time).
  virtual void ResetCurrent() = 0;
};
using IhxMessageAlertsPtr = std::shared_ptr<IhxMessageAlerts>;

class IhxLiveOutputServices {
 public:
  virtual ~IhxLiveOutputServices() = default;
  // A new, empty token store in the mode.
  virtual IhxTokenDataPtr CreateTokenData(ThxTokenEditMode Mode) = 0;
  // The store TokenDataOf gives for the presentation from now on; the old
  // one goes when its last reader lets go of it. Called under the
  // presentation's lock.
  virtual void SetPresentationTokenData(ThxPresentation& Presentation, IhxTokenDataPtr Store) = 0;
  // The plain text of the paragraphs taken, each trimmed and followed by CR
  // LF, the whole trimmed: Style -1 takes every paragraph; otherwise those
  // of template style Style, or with Exclude all the others. Objects in the
  // text are left out.
  virtual std::u16string TextDataToPlainText(const TaeTextData& TextData, int Style, bool Exclude) = 0;
  // The operator allows message alerts on the presentation's output.
  virtual bool GetPresentationMessageAlertsEnabled(ThxPresentation& Presentation) = 0;
};
using IhxLiveOutputServicesPtr = std::shared_ptr<IhxLiveOutputServices>;

// Registers (or, with null, removes) the live output's services.
void RegisterLiveOutputServices(IhxLiveOutputServicesPtr Services);
// The registered services, shared with the caller for as long as it uses
// them; raises "No live output services: the live output registers them
// with RegisterLiveOutputServices" without them.
IhxLiveOutputServicesPtr LiveOutputServices();
bool LiveOutputServicesRegistered();

}  // namespace zv
