/*
 * Routes traffic both ways between the system and the native side: nativeCall goes straight to the
 * attached app, while sendCallback looks up the entry that registerEntry stored under
 * "onNativeCall" and runs it. Nothing is queued, so a callback that arrives before that
 * registration is lost.
 */
#include "host/NativeBridge.h"

#include <utility>

#include <fmt/format.h>

#include "core/Log.h"

namespace cm::host {

NativeBridge::NativeBridge()
#if defined(__ANDROID__)
    : m_platform(Platform::Android)
#else
    : m_platform(Platform::Desktop)
#endif
{
}

Value NativeBridge::nativeCall(std::string_view name, const std::vector<Value>& args) {
    return m_app ? m_app->onBridgeCall(name, args) : Value();
}

void NativeBridge::registerEntry(std::string_view name, NativeEntry entry) {
    // A repeated name replaces the earlier entry, so the last registration is the one that
    // receives callbacks.
    m_entries.insert_or_assign(std::string(name), std::move(entry));
}

void NativeBridge::sendCallback(int id, Value p1, Value p2, Value p3, Value p4) {
    auto it = m_entries.find("onNativeCall");
    if (it == m_entries.end()) {
        print(fmt::format("bridge callback {} dropped: no entry registered", id));
        return;
    }
    // A copy: the entry may be registered again while it runs.
    const NativeEntry entry = it->second;
    protectedCallIn(fmt::format("bridge callback {}", id), [&] {
        entry(id, {std::move(p1), std::move(p2), std::move(p3), std::move(p4)});
    });
}

bool NativeBridge::askYesNo(std::string_view title, std::string_view text) {
    if (!m_messageBox) {
        print(fmt::format("message box \"{}\" declined: no window to ask in", title));
        return false;
    }
    return m_messageBox(title, text);
}

}  // namespace cm::host
