#pragma once
// The system's side of the phone bridge: the bridge call by name, the one callback
// entry "onNativeCall" that the host calls with a callback id and up to four
// parameters, and the registry of handlers per listener and callback id.
//
// On the desktop there is no native app: every bridge call still reaches the
// host's own bridge function, and the calls the game depends on are answered
// locally, their callbacks delivered inside the call itself.

#include <array>
#include <functional>
#include <string_view>
#include <vector>

#include "core/UpdateList.h"
#include "core/Value.h"

namespace cm {

enum class Platform { Desktop, Android, IOS };

// A callback's four parameters; missing ones are nil.
using CallbackParams = std::array<Value, 4>;
using NativeEntry = std::function<void(int id, const CallbackParams& params)>;

// What the system needs of the host for the bridge.
class BridgeHost {
public:
    virtual ~BridgeHost() = default;
    virtual Platform platform() const = 0;
    // The host's own bridge function: a name and arguments in, one result out.
    virtual Value nativeCall(std::string_view name, const std::vector<Value>& args) = 0;
    // The host calls `entry` for every callback; it finds it under `name`.
    virtual void registerEntry(std::string_view name, NativeEntry entry) = 0;
    // A yes/no message box; true for yes.
    virtual bool askYesNo(std::string_view title, std::string_view text) = 0;
};

class NativeCall {
public:
    using Handler = std::function<void(const CallbackParams& params)>;

    // Registers the callback entry with `host` (null: no host, a desktop without a
    // native side). The host must outlive the system or be replaced first.
    static void install(BridgeHost* host);
    // Only the host's bridge call and platform flags, before the callback entry is registered
    // (start-up reports its own failures through the bridge on phones).
    static void attachHost(BridgeHost* host);
    // Forgets the host, the listeners and the clock (between tests).
    static void reset();

    // Desktop when no host is installed.
    static Platform platform();
    static bool isDesktop() { return platform() == Platform::Desktop; }

    // The bridge call. On phones: the host's result. On the desktop: the local
    // answer's result, or nil for a call without one.
    static Value call(std::string_view name, const std::vector<Value>& args = {});

    static void addListener(const Identity& listener, int id, Handler handler);
    static void removeListener(const Identity& listener);

    // The callback entry. A failing handler's error goes to logError and the other handlers still run.
    static void onNativeCall(int id, const CallbackParams& params);

    // Whole seconds of the clock, sent with the desktop purchase confirmation.
    static void setClock(std::function<long long()> nowSeconds);

    // The remote-parameter sample every "getABJsonData" gets on the desktop.
    static std::string_view desktopAbSample();
};

}  // namespace cm
