#pragma once
// Errors that know where they were made. The handler that reports an error runs
// after the stack has unwound, so a traceback taken there shows the catch, not the
// fault; these errors take the call stack when they are constructed, and logError
// prints that stack when it reports the error being handled.

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace cm {

// The call stack at construction, kept as return addresses and read as text only when reported.
class ErrorStack {
public:
    ErrorStack();
    // "stack traceback:" and one line per frame, innermost first.
    std::string text() const;

private:
    // Shared: an error is copied while it is thrown and caught, and copying must not throw.
    std::shared_ptr<const std::vector<void*>> m_frames;
};

// A standard error that keeps the stack where it was made: throw Traced<std::invalid_argument>("...").
// It is caught as its standard type.
template <class Base>
class Traced : public Base, public ErrorStack {
public:
    using Base::Base;
};

using Error = Traced<std::runtime_error>;

// The traceback text of `count` return addresses.
std::string stackText(void* const* frames, int count);

}  // namespace cm
