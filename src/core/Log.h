#pragma once
// The two log writers of the system. `print` carries ordinary log lines and can be
// silenced; `logError` always writes, through the unfiltered writer, a traceback
// and its arguments between two rules of 40 "-". Writers are settable so tests
// and the host can capture or redirect the lines.

#include <exception>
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

// logError without the console pause, for failures that must never hold the program (data arriving
// while the game runs).
void logErrorValuesWithoutPause(const std::vector<Value>& args);
template <class... Args>
void logErrorWithoutPause(const Args&... args) {
    logErrorValuesWithoutPause(std::vector<Value>{Value(args)...});
}

// A traceback, then, when values are given, a line break and each value's text form after a tab, all
// on that one line. The traceback is of the current call stack, or, inside the handler of an error
// that kept its stack (core/Error.h), of the stack where that error was made.
std::string errorText(const std::vector<Value>& args);
std::string traceback();

inline constexpr std::string_view kScriptErrorKind = "ScriptError";

// A protected call with logError as its handler: a thrown error's message goes to logError and
// the call answers false.
bool protectedCall(const std::function<void()>& call);
// The same with logErrorWithoutPause as its handler.
bool protectedCallWithoutPause(const std::function<void()>& call);

// Runs `call`; a thrown error goes to logError as "<where>: <message>" and the answer is false. For
// the entries that call handlers one after another: one that fails does not stop the rest.
template <class Call>
bool protectedCallIn(std::string_view where, Call&& call) {
    try {
        call();
        return true;
    } catch (const std::exception& e) {
        logError(std::string(where) + ": " + e.what());
    } catch (...) {
        logError(std::string(where) + ": unknown error");
    }
    return false;
}

// Holds the program until a key is pressed in the console. Only an interactive desktop session
// installs one; an empty function (the default) means no pause.
void setErrorPause(std::function<void()> pause);

}  // namespace cm
