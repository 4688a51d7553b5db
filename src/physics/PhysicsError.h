#pragma once
// Programming errors of the physics layer: a call on a destroyed wrapper, a
// definition the world cannot take, a structural change while the world steps.

#include <stdexcept>
#include <string>

namespace cm::physics {

class PhysicsError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// Where errors raised inside a contact callback go (they cannot cross the
// world's step). Defaults to standard error; the start-up code routes it to
// the error logger.
using ErrorSink = void (*)(const std::string& message);
void setErrorSink(ErrorSink sink);
void reportError(const std::string& message);

}  // namespace cm::physics
