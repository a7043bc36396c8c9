// One SQL statement run with its values bound to "?" parameters, for the
// writes whose values the user typed: the text never becomes part of the
// statement, so no value can change what the statement does.
//
// The statement runs on the connection's handle under its statement lock,
// so the connection's row-change hook (revision bumps) sees its rows as it
// sees every other write. Meant to run inside the caller's transaction: a
// busy database is not retried here. Any failure raises ESQLException with
// SQLite's message.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace zv {

class ThxSQLiteDB;

// Text is bound as UTF-16 text, numbers as 64-bit integers.
using ThxBoundValue = std::variant<int64_t, std::u16string>;

// The rows the statement changed.
int ExecSQLBound(ThxSQLiteDB& DB, const std::u16string& SQL, const std::vector<ThxBoundValue>& Values);

}  // namespace zv
