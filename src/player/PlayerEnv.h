#pragma once
// What the player state takes from around it, as seams: the application's timer
// set, update set and listener list; the save files; the device clock; random
// whole numbers; and the analytics service, which sits above this layer.
// Unset, they are the application object and the file utilities; tests install
// fakes.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/InstanceSlot.h"
#include "core/Timer.h"
#include "core/UpdateList.h"
#include "core/Value.h"
#include "engine/Application.h"

namespace cm {

// The lifecycle notices the player and the clock take from the application.
using AppListener = ApplicationListener;

class AppLink {
public:
    virtual ~AppLink() = default;
    virtual Timer& timer() = 0;
    virtual UpdateList& updateList() = 0;
    // Appends to the application's listener list (called in order of registration).
    virtual void addListener(AppListener& listener) = 0;
    virtual void removeListener(const AppListener& listener) = 0;
};

// Save files by name, in the save text under the writable folder's "Data".
class SaveStore {
public:
    virtual ~SaveStore() = default;
    // The saved table (main file, else its backup), or nothing when neither reads.
    virtual std::optional<Value> loadTable(const std::string& fileName) = 0;
    // False when the write failed; the previous file is then untouched.
    virtual bool saveTable(const Value& table, const std::string& fileName) = 0;
    // Several files, in order, as one write: a kill leaves them all new or all old. The
    // default writes them one by one, for stores that keep nothing a kill could split.
    virtual bool saveTables(const std::vector<std::pair<std::string, Value>>& files) {
        for (const auto& [fileName, table] : files) {
            if (!saveTable(table, fileName)) {
                return false;
            }
        }
        return true;
    }
};

// The analytics calls the record makes; the platform services answer them.
class PlayerAnalytics {
public:
    virtual ~PlayerAnalytics() = default;
    virtual void logStageEvent(int level, int prestigeTime, int highestCarID) = 0;
    virtual void logGuideEvent(const std::string& eventID) = 0;
    virtual void logWatchVideoTime(const std::string& keyStr, int showVideoTime) = 0;
};

struct PlayerEnv {
    AppLink* app = nullptr;
    SaveStore* store = nullptr;
    PlayerAnalytics* analytics = nullptr;
    // Whole seconds of the device clock.
    std::function<long long()> deviceTime;
    // A whole number from lo to hi inclusive.
    std::function<int(int lo, int hi)> randomInt;

    // The installed environment; unset members fall back to the application
    // object, the file utilities, the system clock, the program's random source,
    // and no analytics.
    static PlayerEnv& current();
    static void install(PlayerEnv env);

    long long now() const;
    int random(int lo, int hi) const;
    AppLink& appLink() const;
    SaveStore& saveStore() const;
};

// A callback that does nothing once `owner` is gone: timers on the application's
// set outlive the player's services.
inline std::function<void()> whileAlive(const Identity& owner, std::function<void()> call) {
    return [alive = owner.lifeToken(), call = std::move(call)] {
        if (!alive.expired()) {
            call();
        }
    };
}

// A single-instance service of the player state: made on first use and started
// at once, stored before its start so that the start may reach it.
template <class T>
T& startedInstance() {
    return InstanceSlot<T>::get([] { return std::make_unique<T>(); }, [](T& made) { made.init(); });
}

}  // namespace cm
