#pragma once
// The host's side of the phone bridge: the bridge call `native_call` by name
// with `Value` arguments and one `Value` result, handed to the native app; the
// numbered callbacks with up to four parameters, delivered to the entry the
// system registered; and the platform flags (desktop, Android, iOS).

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/NativeCall.h"
#include "core/Value.h"

namespace cm::host {

// The native app behind the bridge: the phone's, or a fake one in tests.
class NativeApp {
public:
    virtual ~NativeApp() = default;
    virtual Value onBridgeCall(std::string_view name, const std::vector<Value>& args) = 0;
};

class NativeBridge : public BridgeHost {
public:
    NativeBridge();

    Platform platform() const override { return m_platform; }
    // Tests switch the flags to run the phone paths.
    void setPlatform(Platform platform) { m_platform = platform; }
    bool isDesktop() const { return m_platform == Platform::Desktop; }
    bool isAndroid() const { return m_platform == Platform::Android; }
    bool isIOS() const { return m_platform == Platform::IOS; }

    // Null: no native app (the desktop build); calls then answer nil.
    void attachApp(NativeApp* app) { m_app = app; }

    // `native_call`.
    Value nativeCall(std::string_view name, const std::vector<Value>& args) override;

    void registerEntry(std::string_view name, NativeEntry entry) override;
    bool hasEntry(std::string_view name) const { return m_entries.count(name) != 0; }

    // A callback from the native side, delivered to the system's "onNativeCall"
    // entry. This is an entry from the host: a failure inside is reported through
    // `logError` and never reaches the native side.
    void sendCallback(int id, Value p1 = {}, Value p2 = {}, Value p3 = {}, Value p4 = {});

    // The yes/no message box is the window's; without one a question is declined.
    void setMessageBox(std::function<bool(std::string_view title, std::string_view text)> box) {
        m_messageBox = std::move(box);
    }
    bool askYesNo(std::string_view title, std::string_view text) override;

private:
    Platform m_platform;
    NativeApp* m_app = nullptr;
    std::map<std::string, NativeEntry, std::less<>> m_entries;
    std::function<bool(std::string_view, std::string_view)> m_messageBox;
};

}  // namespace cm::host
