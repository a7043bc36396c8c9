// Alert templates: named, reusable messages for one output type (live,
// fold-back, alternate), kept per profile in the "alert" table of
// "Alerts.db", with the class functions that name, check, read, write and
// delete them.
//
// Guarantees:
// - Names are unique within an alert type without regard to letter case:
//   GetNextAlertName offers only a name IsValidAlertName accepts, and a
//   store under a taken name writes nothing and answers false.
// - Every text enters the SQL as a quoted literal and every number through
//   FormatSQL; a store is one immediate transaction, rolled back on any
//   error, which reaches the caller.
// - A template stored with its row id replaces its row and keeps the id.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "HX.AdvEditAttributes.h"
#include "ZV.AlertTypes.h"

namespace zv {

class ThxDataSet;
class ThxSQLBase;
class ThxTokenData;

class ThxAlert {
 public:
  int64_t RowId = 0;
  ThxAlertType AlertType = ThxAlertType::atLive;
  std::u16string Name;
  // The message in the rich-text engine's RTF dialect.
  std::u16string RTF;
  ThxAlertDisplayType DisplayType = ThxAlertDisplayType::dtScrolling;
  TaeParagraphAlignment TextAlignment = TaeParagraphAlignment::aepaLeft;
  ThxAlertEndType ExpirationType = ThxAlertEndType::etDuration;
  // The uid of the time token that ends the alert (etTimeToken).
  std::u16string EndToken;
  int32_t RepeatCount = 3;

  // "Alert", else "Alert (2)", "Alert (3)" ...: the first name no template
  // of the type has in any letter case.
  static std::u16string GetNextAlertName(ThxSQLBase& DB, ThxAlertType AlertType);
  // No other template of the alert's type has its name (in any case).
  static bool IsValidAlertName(ThxSQLBase& DB, const ThxAlert& Alert);
  // Stores the template (its RowId is the row's afterwards) and, with a
  // token store, the links to the stored tokens its text uses. False,
  // writing nothing, when the name is taken.
  static bool UpdateAlertTemplateInDB(ThxSQLBase& DB, ThxAlert& Alert, ThxTokenData* TokenData);
  static void DeleteAlertTemplateFromDB(ThxSQLBase& DB, int64_t RowId);
  // "rowid" and "name" of the type's templates in name order.
  static std::unique_ptr<ThxDataSet> GetAlertTemplatesFromDB(ThxSQLBase& DB, ThxAlertType AlertType);
  // The stored template, or a new one with the defaults and the next free
  // name when there is no such row.
  static std::unique_ptr<ThxAlert> AlertTemplateFromDB(ThxSQLBase& DB, int64_t RowId, ThxAlertType AlertType);
  // The stored template; null when there is no such row.
  static std::unique_ptr<ThxAlert> FindAlertTemplateInDB(ThxSQLBase& DB, int64_t RowId);
};

}  // namespace zv
