#pragma once
// The two log writers of the system. `print` carries ordinary log lines and can be
// silenced; `logError` always writes, through the unfiltered writer, a traceback
// and its arguments between two rules of 40 "-". Writers are settable so tests
// and the host can capture or redirect the lines.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Value.h"

namespace cm {

// Receives one log line, without its line break.
using LogWriter = std::function<void(std::string_view line)>;

// An empty writer restores the default (stdout for ordinary lines, stderr for errors).
void setPrintWriter(LogWriter writer);
void setErrorWriter(LogWriter writer);

// One ordinary log line.
void print(std::string_view line);

// The error logger. Writes three lines through the unfiltered writer: the rule, the error text
// (errorText below), the rule. Then on phones it sends the bridge call "reportError" with
// kScriptErrorKind and the error text; on the desktop it runs the console pause, if one is
// installed. It never throws.
void logErrorValues(const std::vector<Value>& args);
// Any number of values of any kind: logError(), logError(nullptr), logError("boom", 3).
template <class... Args>
void logError(const Args&... args) {
    logErrorValues(std::vector<Value>{Value(args)...});
}

// A traceback of the current call stack; then, when values are given, a line break and each value's
// text form after a tab, all on that one line.
std::string errorText(const std::vector<Value>& args);
std::string traceback();

inline constexpr std::string_view kScriptErrorKind = "ScriptError";

// A protected call with logError as its handler: a thrown error's message goes to logError and
// the call answers false.
bool protectedCall(const std::function<void()>& call);
// The same for failures that must never hold the program (data arriving while the game runs): the
// handler writes and reports as logError does, but skips the console pause.
bool protectedCallWithoutPause(const std::function<void()>& call);

// Holds the program until a key is pressed in the console. Only an interactive desktop session
// installs one; an empty function (the default) means no pause.
void setErrorPause(std::function<void()> pause);

}  // namespace cm
