// Arbitrary bytes into the save-text reader. Whatever reads must write, and the
// written text must read back and write again to the very same text.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/SaveText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const cm::Value value = cm::SaveText::read(input);
    if (value.isNil()) {
        return 0;
    }
    const std::string text = cm::SaveText::write(value);
    cm::SaveText::Error error;
    const cm::Value back = cm::SaveText::read(text, &error);
    if (back.isNil()) {
        std::fprintf(stderr, "written text does not read: %s\n%s\n", error.message.c_str(), text.c_str());
        std::abort();
    }
    if (cm::SaveText::write(back) != text) {
        std::fprintf(stderr, "text changed on a second write:\n%s\n", text.c_str());
        std::abort();
    }
    return 0;
}
