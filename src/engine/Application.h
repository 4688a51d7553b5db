#pragma once
// The single object through which the host drives the system: the frame's
// update, the lifecycle and key notices, reload and exit. It owns the
// application timer set, the update set of objects stepped every frame and the
// ordered list of application listeners told of lifecycle events.
//
// Steps that belong to modules built on top of this one (director, audio,
// scene manager, caches) go through Hooks, which those modules fill.

#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Timer.h"
#include "core/UpdateList.h"
#include "engine/Wrapper.h"
#include "host/HostApp.h"

namespace cm {

// Told of lifecycle events; an operation a listener does not override does nothing.
class ApplicationListener : public virtual Identity {
public:
    virtual void onEnterBackground() {}
    virtual void onEnterForeground() {}
    // Every press, the host's repeats included.
    virtual void onKeyPress(const std::string& /*keyCode*/) {}
    // The first press while the key is held.
    virtual void onKeyDown(const std::string& /*keyCode*/) {}
    virtual void onKeyUp(const std::string& /*keyCode*/) {}
    virtual void onExitGame() {}
    virtual void onDestroy() {}
};

class Application;

// Seams filled by the modules that own these steps.
struct ApplicationHooks {
    // Director: builds the visible area from the GL view.
    std::function<void()> initVisible;
    // Audio service: starts, handed the application.
    std::function<void(Application&)> initAudio;
    // Engine modules loaded before init: join the update set that init has just emptied.
    std::function<void(Application&)> joinUpdateList;
    // Scene manager: runs a scene module by name. Unset: no scene module is known, which throws.
    std::function<void(const std::string&)> runWithSceneName;
    // Scene manager: replaces the running scene by a bare one whose timer of `delay` s runs the
    // callback. Unset: the application timer set waits instead.
    std::function<void(double delay, std::function<void()>)> runBareScene;
    // Director: captures the screen to a path. Unset: the host's backend writes it.
    std::function<void(const std::string&)> captureScreen;
    // Before a reload: stop music and looping effects.
    std::function<void()> stopAudio;
    // Before a reload: free skeleton data and the layout cache; when `full`, also atlases,
    // textures and fonts.
    std::function<void(bool full)> clearCaches;
    // Ctrl+R: the built-in developer hook (no code is loaded from disk).
    std::function<void()> developerHook;
    // The standard random generator's seed.
    std::function<void(uint32_t)> seedRandom;
};

class Application : public Wrapper,
                    public host::AppEntries,
                    public std::enable_shared_from_this<Application> {
public:
    // The one instance, made on first use.
    static Application& getInstance();
    // Ends the instance (before a reload starts a new one, and between tests).
    static void destroyInstance();

    Application();
    ~Application() override;

    // Start-up, once per run (see the steps in Application.cpp).
    void init();

    ApplicationHooks& hooks() { return m_hooks; }

    // Host entries.
    void update(float delta) override;
    void onEnterBackground() override;
    void onEnterForeground() override;
    void onKeyDown(const std::string& keyCode) override;
    void onKeyUp(const std::string& keyCode) override;
    void onDestroy() override;
    void onReload() override;

    // Appends; the same listener may stand in the list more than once.
    ApplicationListener& addListener(ApplicationListener& listener);
    // Removes the last occurrence; nothing when absent.
    void removeListener(const ApplicationListener& listener);
    // Calls the operation named ("onEnterBackground", "onKeyUp", ...) on every listener in order.
    void callListener(std::string_view eventName, const std::string& keyCode = {});

    void addToUpdateList(Updatable& object) { m_updateList.add(object); }
    void removeFromUpdateList(const Updatable& object) { m_updateList.remove(object); }

    // Asks the host to reload, once per run; "nil" stands for no type.
    void reload(const std::string& reloadType = "nil");
    // Asks the host to end, once per run; listeners get onExitGame before it takes effect.
    void exit();

    host::Version getVersion() const;
    const std::string& getReloadType() const;
    int getEnterCount() const;

    // The application timer set, owned by the application; made by init.
    std::unique_ptr<Timer> m_timer;
    UpdateList m_updateList;
    std::map<std::string, int> m_pressKeys;
    bool m_isReloading = false;
    bool m_isExit = false;

private:
    struct ListenerEntry {
        ApplicationListener* listener;
        std::weak_ptr<const void> token;
    };

    void takeScreenshot();
    void runFirstScene();

    std::vector<ListenerEntry> m_listenerList;
    ApplicationHooks m_hooks;
};

// Copies every key of the host's configuration text (a JSON object, read as data) into g_setting.
// A text that is empty, does not read, or yields no table changes nothing; the last two are logged.
bool applyHostConfigText(std::string_view text);

// "2024-3-5 9-7-2.png" for 5 March 2024 at 09:07:02: no leading zeros.
std::string screenshotFileName(const std::tm& localTime);
// Calendar seconds plus the processor clock's milliseconds modulo 1000.
uint32_t startSeed(std::time_t calendarSeconds, double processorSeconds);

}  // namespace cm
