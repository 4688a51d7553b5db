/*
 * Writes log lines and turns caught errors into reports. The protected calls catch what a function
 * throws and pass its message down to logErrorValues, which builds the text, writes it between the
 * rules and then pauses or calls the bridge, depending on the platform. Writers, pause and skip
 * flag are shared state held in function-local statics, so code that logs during static
 * initialisation finds them ready.
 */
#include "core/Log.h"

#include <execinfo.h>

#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "core/BridgeNames.h"
#include "core/Error.h"
#include "core/NativeCall.h"

namespace cm {

namespace {

void writeTo(std::FILE* stream, std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stream);
    std::fputc('\n', stream);
    // Flushed per line, so the text is out even if the program stops or crashes right after.
    std::fflush(stream);
}

LogWriter& printWriter() {
    static LogWriter writer;
    return writer;
}

LogWriter& errorWriter() {
    static LogWriter writer;
    return writer;
}

std::function<void()>& errorPause() {
    static std::function<void()> pause;
    return pause;
}

bool& pauseSkipped() {
    static bool skipped = false;
    return skipped;
}

}  // namespace

void setPrintWriter(LogWriter writer) {
    printWriter() = std::move(writer);
}

void setErrorWriter(LogWriter writer) {
    errorWriter() = std::move(writer);
}

void setErrorPause(std::function<void()> pause) {
    errorPause() = std::move(pause);
}

void print(std::string_view line) {
    if (printWriter()) {
        printWriter()(line);
    } else {
        writeTo(stdout, line);
    }
}

std::string traceback() {
    void* frames[64];
    const int count = backtrace(frames, 64);
    // Frame 0 is this function.
    return stackText(frames + 1, count - 1);
}

namespace {

// The stack where the error being handled was made, when it kept one.
std::optional<std::string> handledErrorStack() {
    const std::exception_ptr handled = std::current_exception();
    if (!handled) {
        return std::nullopt;
    }
    try {
        // An exception_ptr can't be inspected directly, so the error is thrown again to see
        // whether it has an ErrorStack base; the second catch swallows those without one.
        std::rethrow_exception(handled);
    } catch (const ErrorStack& stack) {
        return stack.text();
    } catch (...) {
    }
    return std::nullopt;
}

std::string withArguments(std::string text, const std::vector<Value>& args) {
    if (!args.empty()) {
        text += '\n';
        for (const Value& arg : args) {
            text += '\t';
            text += arg.toDisplayString();
        }
    }
    return text;
}

}  // namespace

std::string errorText(const std::vector<Value>& args) {
    std::optional<std::string> stack = handledErrorStack();
    return withArguments(stack ? std::move(*stack) : traceback(), args);
}

bool protectedCall(const std::function<void()>& call) {
    try {
        call();
        return true;
    } catch (const std::exception& e) {
        // Logged while the handler is still active: errorText finds the error through
        // std::current_exception, and after the catch block it would fall back to the current
        // stack.
        logError(e.what());
    } catch (...) {
        logError("unknown error");
    }
    return false;
}

namespace {

// Holds the console pause off while it lives.
struct SkipPause {
    // Read before the constructor body sets the flag, so nested guards each put back what they
    // found and the pause stays off until the outermost ends.
    bool previous = pauseSkipped();
    SkipPause() { pauseSkipped() = true; }
    ~SkipPause() { pauseSkipped() = previous; }
    SkipPause(const SkipPause&) = delete;
    SkipPause& operator=(const SkipPause&) = delete;
};

}  // namespace

bool protectedCallWithoutPause(const std::function<void()>& call) {
    SkipPause skip;
    return protectedCall(call);
}

void logErrorValuesWithoutPause(const std::vector<Value>& args) {
    SkipPause skip;
    logErrorValues(args);
}

void logErrorValues(const std::vector<Value>& args) {
    static const std::string rule(40, '-');
    // A failure while reporting must not report again.
    static bool reporting = false;
    auto write = [](std::string_view line) {
        if (errorWriter()) {
            errorWriter()(line);
        } else {
            writeTo(stderr, line);
        }
    };
    try {
        const std::string text = errorText(args);
        write(rule);
        write(text);
        write(rule);
        // A report raised by the pause or the bridge call below still writes its three lines but
        // goes no further, which ends the recursion.
        if (reporting) {
            return;
        }
        reporting = true;
        struct Done {
            // Clears the flag on a throw too; otherwise one failed bridge call would keep later
            // errors from being sent.
            ~Done() { reporting = false; }
        } done;
        if (NativeCall::isDesktop()) {
            if (errorPause() && !pauseSkipped()) {
                errorPause()();
            }
        } else {
            NativeCall::call(bridge::kReportError, {Value(kScriptErrorKind), Value(text)});
        }
    } catch (...) {
        // The logger is the last resort: nothing may escape it.
    }
}

}  // namespace cm
