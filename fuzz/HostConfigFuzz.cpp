// The host's configuration text: whatever it holds, reading it never crashes and leaves a usable
// settings record.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/Log.h"
#include "core/Setting.h"
#include "engine/Application.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        cm::setErrorWriter([](std::string_view) {});
        cm::setPrintWriter([](std::string_view) {});
        return true;
    }();
    (void)quiet;
    cm::initSetting(cm::Platform::Desktop);
    cm::applyHostConfigText(std::string_view(reinterpret_cast<const char*>(data), size));
    (void)cm::g_setting().hostValue("deviceID").toDisplayString();
    return 0;
}
