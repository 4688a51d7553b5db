/*
 * Ties the host's callbacks to the rest of the system through a single shared object. init
 * registers that object with the host, empties and refills the update set, makes the timer set,
 * reads the host configuration and sets a timer that runs the first scene. From then on, each host
 * frame goes through update, while lifecycle and key events go through callListener to the
 * registered listeners. Steps owned by other modules run through hooks, so these must be filled
 * before init. reload and exit only ask the host, and each acts once per instance.
 */
#include "engine/Application.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include <fmt/format.h>

#include "core/BridgeNames.h"
#include "core/EventDispatcher.h"
#include "core/Log.h"
#include "core/NativeCall.h"
#include "core/Setting.h"
#include "engine/ObjectRegistry.h"

namespace cm {

namespace {

Ref<Application>& instanceRef() {
    static Ref<Application> instance;
    return instance;
}

host::HostApp& hostApp() {
    return host::HostApp::instance();
}

}  // namespace

Application& Application::getInstance() {
    if (!instanceRef()) {
        instanceRef() = std::make_shared<Application>();
    }
    return *instanceRef();
}

void Application::destroyInstance() {
    // Moved into a local, so getInstance already sees an empty slot while the old object stays
    // alive to the end of this function. The host entry, the registry and the dispatcher thus let
    // go of it before it dies.
    Ref<Application> old = std::move(instanceRef());
    if (!old) {
        return;
    }
    if (hostApp().entries() == old.get()) {
        hostApp().setEntries(nullptr);
    }
    // The registry holds a counted reference that would keep the application alive. The entry is
    // erased only if it still holds this instance, not another object registered under the same
    // handle.
    if (auto it = objectRegistry().find(old->handle()); it != objectRegistry().end() && it->second == old) {
        objectRegistry().erase(it);
    }
    // The dispatcher is bound to the update set that goes with the application.
    EventDispatcher::instance().reset();
}

Application::Application() = default;
Application::~Application() = default;

void Application::init() {
    // The layer-order table `zorder` is a constant record: nothing to load.
    if (m_hooks.seedRandom) {
        m_hooks.seedRandom(startSeed(std::time(nullptr), static_cast<double>(std::clock()) / CLOCKS_PER_SEC));
    }

    // Entered directly: the host reaches the application by its handle for the whole run.
    host::Handle app = hostApp().nativeApplication();
    setHandle(app);
    // shared_from_this needs an owner, so init must run on the object made by getInstance, not on
    // one built on the stack.
    objectRegistry()[app] = shared_from_this();
    hostApp().setEntries(this);

    m_updateList.clear();
    m_listenerList.clear();
    m_pressKeys.clear();
    // Joining comes after the clear above; objects added earlier would be dropped by it. Audio
    // joins later in init for the same reason.
    if (m_hooks.joinUpdateList) {
        m_hooks.joinUpdateList(*this);
    }
    g_setting().m_startTime = 0;
    m_timer = Timer::create(this);

    if (m_hooks.initVisible) {
        m_hooks.initVisible();
    }
    hostApp().setDisplayStats(g_setting().isShowFPS);
    hostApp().setAnimationInterval(1.0 / 60);
    applyHostConfigText(hostApp().configText());
    g_setting().setLanguage("zh");

    g_setting().updateValue(-1);
    m_timer->setTimer(2, [] {
        NativeCall::call(bridge::kPostRequestAB);
        g_setting().updateValue(-1);
    });
    m_timer->setTimer(5, [] { g_setting().updateValue(-1); });
    m_timer->setTimer(30, [] { g_setting().updateValue(-1); });

    g_setting().init();
    if (m_hooks.initAudio) {
        m_hooks.initAudio(*this);
    }
    EventDispatcher::instance().init(m_updateList);
    // The scene name is read when the timer fires, not here, so the configuration and settings
    // applied during init count.
    m_timer->setTimer(0.5, [this] { runFirstScene(); });
}

void Application::runFirstScene() {
    const std::string& name = g_setting().sceneName;
    if (!m_hooks.runWithSceneName) {
        throw std::runtime_error(fmt::format("no scene module \"{}\"", name));
    }
    m_hooks.runWithSceneName(name);
}

void Application::update(float delta) {
    g_setting().m_startTime += delta;
    // Timers run before the update set, so what a timer callback changes is seen by the objects in
    // the same frame. The check covers frames that arrive before init has made the timer set.
    if (m_timer) {
        m_timer->update(delta);
    }
    m_updateList.update(delta);
}

void Application::onEnterBackground() {
    callListener("onEnterBackground");
}

void Application::onEnterForeground() {
    callListener("onEnterForeground");
}

void Application::onDestroy() {
    callListener("onDestroy");
}

void Application::onReload() {
    // No socket module is ever loaded, so there is none to close.
    if (m_hooks.stopAudio) {
        m_hooks.stopAudio();
    }
    if (m_hooks.clearCaches) {
        // Only the exact type "Full" asks for the full clearing; the default "nil" gives false.
        m_hooks.clearCaches(getReloadType() == "Full");
    }
    if (NativeCall::isDesktop()) {
        hostApp().clearConsole();
    }
}

void Application::onKeyDown(const std::string& keyCode) {
    callListener("onKeyPress", keyCode);
    // Holding "A" with two host repeats gives three onKeyPress calls but one onKeyDown. The key
    // stays in m_pressKeys until onKeyUp erases it.
    if (m_pressKeys.count(keyCode) != 0) {
        return;
    }
    m_pressKeys[keyCode] = 1;
    callListener("onKeyDown", keyCode);
}

void Application::onKeyUp(const std::string& keyCode) {
    m_pressKeys.erase(keyCode);
    const bool ctrl = hostApp().ctrlHeld();
    if (keyCode == "F5") {
        reload("Full");
        // Listeners get no onKeyUp for F5; the other keys handled here still reach them below.
        return;
    }
    if (keyCode == "C" && !ctrl) {
        hostApp().clearConsole();
    } else if (keyCode == "R" && ctrl) {
        if (m_hooks.developerHook) {
            m_hooks.developerHook();
        }
    } else if (keyCode == "Z" && ctrl) {
        takeScreenshot();
    } else if (keyCode == "ESC") {
        // Listeners hear onExitGame before the onKeyUp of ESC, since exit calls them directly.
        exit();
    }
    callListener("onKeyUp", keyCode);
}

void Application::takeScreenshot() {
    // The folder name is appended as is, so the writable path has to end with a separator.
    const std::string folder = hostApp().writablePath() + "capture_png/";
    std::filesystem::create_directories(folder);
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const std::string path = folder + screenshotFileName(local);
    print(path);
    if (m_hooks.captureScreen) {
        m_hooks.captureScreen(path);
    } else {
        hostApp().captureScreen(path);
    }
}

ApplicationListener& Application::addListener(ApplicationListener& listener) {
    // The list does not own its listeners. The token kept beside the raw pointer tells
    // callListener whether the object still exists.
    m_listenerList.push_back({&listener, listener.lifeToken()});
    return listener;
}

void Application::removeListener(const ApplicationListener& listener) {
    auto it = std::find_if(m_listenerList.rbegin(), m_listenerList.rend(),
                           [&](const ListenerEntry& e) { return e.listener == &listener; });
    if (it != m_listenerList.rend()) {
        // A reverse iterator's base is one place past its element, hence the step before
        // converting. For the list A, B, A, removing A finds index 2 and leaves A, B.
        m_listenerList.erase(std::next(it).base());
    }
}

void Application::callListener(std::string_view eventName, const std::string& keyCode) {
    using Call = void (*)(ApplicationListener&, const std::string&);
    static const std::map<std::string_view, Call> kCalls = {
        {"onEnterBackground", [](ApplicationListener& l, const std::string&) { l.onEnterBackground(); }},
        {"onEnterForeground", [](ApplicationListener& l, const std::string&) { l.onEnterForeground(); }},
        {"onKeyPress", [](ApplicationListener& l, const std::string& k) { l.onKeyPress(k); }},
        {"onKeyDown", [](ApplicationListener& l, const std::string& k) { l.onKeyDown(k); }},
        {"onKeyUp", [](ApplicationListener& l, const std::string& k) { l.onKeyUp(k); }},
        {"onExitGame", [](ApplicationListener& l, const std::string&) { l.onExitGame(); }},
        {"onDestroy", [](ApplicationListener& l, const std::string&) { l.onDestroy(); }},
    };
    auto call = kCalls.find(eventName);
    if (call == kCalls.end()) {
        throw std::invalid_argument(fmt::format("no application listener operation \"{}\"", eventName));
    }
    // A copy: listeners may leave or join the list while they are told.
    const std::vector<ListenerEntry> listeners = m_listenerList;
    // A listener removed during the round is still told if it is alive, and one added waits for
    // the next event. The token is tested right before each call, so one destroyed by an earlier
    // listener is skipped.
    for (const ListenerEntry& entry : listeners) {
        if (!entry.token.expired()) {
            call->second(*entry.listener, keyCode);
        }
    }
}

void Application::reload(const std::string& reloadType) {
    if (m_isReloading) {
        return;
    }
    m_isReloading = true;
    // The type is captured by value, since the callback may run after the caller's string is gone.
    auto askHost = [reloadType] { hostApp().requestReload(reloadType); };
    if (m_hooks.runBareScene) {
        m_hooks.runBareScene(0.02, askHost);
    } else if (m_timer) {
        m_timer->setTimer(0.02, askHost);
    } else {
        askHost();
    }
}

void Application::exit() {
    if (m_isExit) {
        return;
    }
    // Set before the listeners run, so a listener that calls exit from onExitGame returns at once.
    m_isExit = true;
    // The host ends the loop only after this frame, so the listeners still run.
    hostApp().requestExit();
    callListener("onExitGame");
}

host::Version Application::getVersion() const {
    return hostApp().getVersion();
}

const std::string& Application::getReloadType() const {
    return hostApp().getReloadType();
}

int Application::getEnterCount() const {
    return hostApp().getEnterCount();
}

bool applyHostConfigText(std::string_view text) {
    if (text.empty()) {
        return false;
    }
    Value config;
    try {
        config = parseJson(text);
    } catch (const std::exception& e) {
        logError(fmt::format("host configuration not read: {}", e.what()));
        return false;
    }
    if (!config.isTable()) {
        logError(fmt::format("host configuration not read: a {}, not a table", config.typeName()));
        return false;
    }
    g_setting().applyHostConfig(config);
    return true;
}

std::string screenshotFileName(const std::tm& t) {
    // tm counts years from 1900 and months from 0: 124 and 2 become 2024 and 3.
    return fmt::format("{}-{}-{} {}-{}-{}.png", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
                       t.tm_min, t.tm_sec);
}

uint32_t startSeed(std::time_t calendarSeconds, double processorSeconds) {
    // 12.5 processor seconds give 12500, modulo 1000 is 500; with calendar second 1700000000 the
    // seed is 1700000500. Runs begun in the same second can so differ.
    auto millis = static_cast<long long>(processorSeconds * 1000) % 1000;
    return static_cast<uint32_t>(static_cast<long long>(calendarSeconds) + millis);
}

}  // namespace cm
