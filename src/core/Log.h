#pragma once
// The two log writers of the system. `print` carries ordinary log lines and can be
// silenced; `logError` always writes, through the unfiltered writer, the message
// between two rules of 40 "-". Writers are settable so tests and the host can
// capture or redirect the lines.

#include <functional>
#include <string_view>

namespace cm {

// Receives one log line, without its line break.
using LogWriter = std::function<void(std::string_view line)>;

// An empty writer restores the default (stdout for ordinary lines, stderr for errors).
void setPrintWriter(LogWriter writer);
void setErrorWriter(LogWriter writer);

// One ordinary log line.
void print(std::string_view line);

// Three lines through the unfiltered writer: the rule, the message, the rule.
void logError(std::string_view message);

}  // namespace cm
