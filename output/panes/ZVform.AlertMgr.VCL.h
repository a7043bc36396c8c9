// Sending an alert template to the outputs: the values of its text tokens
// are asked for (the alert value entry) and the finished message is queued
// on its output type's message queue, for the live output on the alternate
// output's queue as well, under one ID (the template's name and the tick
// count, so sending twice queues two messages).
//
// Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "ZV.AlertTypes.h"

namespace zv {

class ThxSQLBase;
class ThxTokenData;

// False when the dialog was cancelled; true at once (RTF unchanged) when
// the text uses no text token; else RTF becomes the text with the values.
bool FillAlertTags(ThxTokenData& TokenData, std::u16string& RTF);
// False when no such template or the values were cancelled: nothing sent.
bool SendAlertTemplate(ThxSQLBase& DB, int64_t RowID, ThxAlertType AlertType);

}  // namespace zv
