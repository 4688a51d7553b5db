#include "core/Log.h"

#include <cstdio>
#include <string>
#include <utility>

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

}  // namespace

void setPrintWriter(LogWriter writer) {
    printWriter() = std::move(writer);
}

void setErrorWriter(LogWriter writer) {
    errorWriter() = std::move(writer);
}

void print(std::string_view line) {
    if (printWriter()) {
        printWriter()(line);
    } else {
        writeTo(stdout, line);
    }
}

void logError(std::string_view message) {
    static const std::string rule(40, '-');
    auto write = [](std::string_view line) {
        if (errorWriter()) {
            errorWriter()(line);
        } else {
            writeTo(stderr, line);
        }
    };
    write(rule);
    write(message);
    write(rule);
}

}  // namespace cm
