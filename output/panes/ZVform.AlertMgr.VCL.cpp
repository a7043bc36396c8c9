#include "ZVform.AlertMgr.VCL.h"

#include "HX.SysUtils.h"
#include "ZV.Alerts.h"
#include "ZV.Clock.h"
#include "ZV.MessageAlerts.h"
#include "ZV.TokenData.h"
#include "ZVform.AlertTagFill.VCL.h"

namespace zv {

bool FillAlertTags(ThxTokenData& TokenData, std::u16string& RTF) {
  TForm_AlertTagFill form(nullptr);
  if (!form.Init(TokenData, RTF)) return true;
  if (form.Execute() != mrOk) return false;
  RTF = form.OutputRTF();
  return true;
}

bool SendAlertTemplate(ThxSQLBase& DB, int64_t RowID, ThxAlertType AlertType) {
  std::unique_ptr<ThxAlert> alert = ThxAlert::AlertTemplateFromDB(DB, RowID, AlertType);
  if (!alert || alert->RowId == 0) return false;
  ThxTokenData tokens;
  tokens.LoadFromDB(DB, 0, AlertType);
  std::u16string rtf = alert->RTF;
  if (!FillAlertTags(tokens, rtf)) return false;
  alert->RTF = rtf;
  const std::u16string id = alert->Name + Utf8ToUtf16(std::to_string(GlobalClock().TickCount()));
  if (ThxMessageAlertsPtr queue = GetMessageAlerts(alert->AlertType)) queue->AddMessageAlert(id, *alert, &tokens);
  if (alert->AlertType == ThxAlertType::atLive)
    if (ThxMessageAlertsPtr alt = GetMessageAlerts(ThxAlertType::atAlt)) alt->AddMessageAlert(id, *alert, &tokens);
  return true;
}

}  // namespace zv
