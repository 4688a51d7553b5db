/*
 * Records the call stack as raw addresses when an error is constructed and turns it into text only
 * on request. The text path asks for the symbols of all frames at once, then demangles each name.
 * A frame whose name cannot be read still gets its line.
 */
#include "core/Error.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <cstdlib>

namespace cm {

namespace {

constexpr int kMaxFrames = 64;

// "file(_ZN2cm3fooEv+0x19) [0x...]" reads "file(cm::foo()+0x19) [0x...]".
std::string readableFrame(const char* symbol) {
    std::string frame = symbol;
    auto open = frame.find('(');
    auto plus = frame.find('+', open);
    // An empty name, as in "file(+0x19)", leaves nothing to demangle.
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

std::string stackText(void* const* frames, int count) {
    // One allocation holds the array and its strings, so a single free releases both; on failure
    // it is null and each frame reads "?".
    char** names = count > 0 ? backtrace_symbols(frames, count) : nullptr;
    std::string text = "stack traceback:";
    for (int i = 0; i < count; ++i) {
        text += "\n\t";
        text += names ? readableFrame(names[i]) : "?";
    }
    std::free(names);
    return text;
}

ErrorStack::ErrorStack() {
    void* frames[kMaxFrames];
    const int count = backtrace(frames, kMaxFrames);
    // Frame 0 is this constructor.
    m_frames = std::make_shared<const std::vector<void*>>(frames + (count > 0 ? 1 : 0), frames + count);
}

std::string ErrorStack::text() const {
    return stackText(m_frames->data(), static_cast<int>(m_frames->size()));
}

}  // namespace cm
