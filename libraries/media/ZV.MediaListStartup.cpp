/*
 * Connects the media list to two hooks, the rule SQL builder and the feed icon function, and
 * clears them in reverse order.
 */
#include "ZV.MediaListStartup.h"

#include "HX.Bitmap.h"
#include "HX.Collections.h"
#include "HX.SearchUtils.h"
#include "ZV.IconNames.h"
#include "ZV.SlideElementFeed.h"

namespace zv {

void RegisterMediaListServices() {
  RegisterCollectionRuleSQLBuilder([](std::u16string& SQL, int32_t Condition, int32_t MatchType,
                                      const std::u16string& Value2, const std::u16string& Value1,
                                      const std::u16string& Field) {
    // The hook passes Value2 before Value1 and Field last; BuildSQL takes another order.
    ThxCollectionRules::BuildSQL(SQL, Condition, Field, Value1, Value2, MatchType);
  });
  RegisterFeedTypeBitmap(GetFeedTypeBitmap);
}

void UnregisterMediaListServices() {
  RegisterFeedTypeBitmap({});
  RegisterCollectionRuleSQLBuilder({});
}

}  // namespace zv
