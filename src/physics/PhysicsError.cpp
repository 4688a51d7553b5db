/*
 * Passes error messages to one replaceable global sink; setting null restores standard error, so
 * there is always one to call.
 */
#include "physics/PhysicsError.h"

#include <cstdio>

namespace cm::physics {

namespace {

void writeToStderr(const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
}

ErrorSink g_sink = &writeToStderr;

}  // namespace

void setErrorSink(ErrorSink sink) {
    g_sink = sink ? sink : &writeToStderr;
}

void reportError(const std::string& message) {
    g_sink(message);
}

}  // namespace cm::physics
