#include "core/Log.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "core/NativeCall.h"

namespace cm {

namespace {

void writeTo(std::FILE* stream, std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stream);
    std::fputc('\n', stream);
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

namespace {

// "file(_ZN2cm3fooEv+0x19) [0x...]" reads "file(cm::foo()+0x19) [0x...]".
std::string readableFrame(const char* symbol) {
    std::string frame = symbol;
    auto open = frame.find('(');
    auto plus = frame.find('+', open);
    if (open == std::string::npos || plus == std::string::npos || plus == open + 1) {
        return frame;
    }
    const std::string mangled = frame.substr(open + 1, plus - open - 1);
    int status = 0;
    char* name = abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status);
    if (status == 0 && name) {
        frame.replace(open + 1, mangled.size(), name);
    }
    std::free(name);
    return frame;
}

}  // namespace

std::string traceback() {
    void* frames[64];
    int count = backtrace(frames, 64);
    char** names = backtrace_symbols(frames, count);
    std::string text = "stack traceback:";
    // Frame 0 is this function.
    for (int i = 1; i < count; ++i) {
        text += "\n\t";
        text += names ? readableFrame(names[i]) : "?";
    }
    std::free(names);
    return text;
}

std::string errorText(const std::vector<Value>& args) {
    std::string text = traceback();
    if (!args.empty()) {
        text += '\n';
        for (const Value& arg : args) {
            text += '\t';
            text += arg.toDisplayString();
        }
    }
    return text;
}

bool protectedCall(const std::function<void()>& call) {
    try {
        call();
        return true;
    } catch (const std::exception& e) {
        logError(e.what());
    } catch (...) {
        logError("unknown error");
    }
    return false;
}

bool protectedCallWithoutPause(const std::function<void()>& call) {
    struct Skip {
        bool previous = pauseSkipped();
        Skip() { pauseSkipped() = true; }
        ~Skip() { pauseSkipped() = previous; }
    } skip;
    return protectedCall(call);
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
        if (reporting) {
            return;
        }
        reporting = true;
        struct Done {
            ~Done() { reporting = false; }
        } done;
        if (NativeCall::isDesktop()) {
            if (errorPause() && !pauseSkipped()) {
                errorPause()();
            }
        } else {
            NativeCall::call("reportError", {Value(kScriptErrorKind), Value(text)});
        }
    } catch (...) {
        // The logger is the last resort: nothing may escape it.
    }
}

}  // namespace cm
