// Arbitrary bytes as a remote parameter block merged over a block's defaults:
// never crashes, and the block stays a table holding every default key.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "core/ValueConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool silenced = [] {
        cm::setErrorWriter([](std::string_view) {});
        cm::setPrintWriter([](std::string_view) {});
        return true;
    }();
    (void)silenced;

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const cm::TablePtr defaults = cm::makeSdkConfigDefaults();
    const auto& entries = defaults->entries();
    const cm::TablePtr block = entries[size % entries.size()].second.asTable();
    const cm::TablePtr before = block->deepCopy();

    cm::mergeRemoteJson(*block, text);

    for (const auto& [key, value] : before->entries()) {
        if (!block->has(key)) {
            std::abort();
        }
    }
    // Well-formed: it serialises, and top-level texts are neither empty nor numeric.
    (void)cm::toJson(cm::Value(block)).dump();
    for (const auto& [key, value] : block->entries()) {
        if (value.isText() && (value.asText().empty() || cm::numberFromText(value.asText()))) {
            std::abort();
        }
    }
    return 0;
}
