#pragma once
// A started player on fakes: an application with its own timer set, update set
// and listener list, save files kept in memory as save text, a device clock the
// test moves, a recorded analytics sink, the repository's tables and the fake
// native app of the bridge. Frames are 0.5 s, so the 1 s timers tick once per
// two frames.

#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/EventDispatcher.h"
#include "core/SaveText.h"
#include "player/DateManager.h"
#include "player/HeadlessApp.h"
#include "player/MetaTestReader.h"
#include "player/Metadata/Metadata.h"
#include "player/Player.h"
#include "player/PlayerEnv.h"
#include "player/RedDotManager.h"
#include "support/FakeNativeApp.h"

namespace cm::test {

class MemoryStore : public SaveStore {
public:
    std::optional<Value> loadTable(const std::string& fileName) override {
        auto it = files.find(fileName);
        if (it == files.end()) {
            return std::nullopt;
        }
        Value table = SaveText::read(it->second);
        return table.isTable() ? std::optional<Value>(table) : std::nullopt;
    }
    bool saveTable(const Value& table, const std::string& fileName) override {
        ++writes[fileName];
        if (failing) {
            return false;
        }
        files[fileName] = SaveText::write(table);
        return true;
    }
    // Save text by file name.
    std::map<std::string, std::string> files;
    std::map<std::string, int> writes;
    bool failing = false;
};

struct AnalyticsLog : PlayerAnalytics {
    void logStageEvent(int level, int prestigeTime, int highestCarID) override {
        calls.push_back("stage " + std::to_string(level) + " " + std::to_string(prestigeTime) + " " +
                        std::to_string(highestCarID));
    }
    void logGuideEvent(const std::string& eventID) override { calls.push_back("guide " + eventID); }
    void logWatchVideoTime(const std::string& keyStr, int showVideoTime) override {
        calls.push_back("video " + keyStr + " " + std::to_string(showVideoTime));
    }
    std::vector<std::string> calls;
};

// Records every delivery of the keys it listens to as "key" or "key:arg1,arg2".
struct EventLog : Identity {
    void listen(std::initializer_list<std::string> keys) {
        for (const std::string& key : keys) {
            EventDispatcher::instance().addListener(*this, key, [this, key](const EventArgs& args) {
                std::string line = key;
                for (size_t i = 1; i < args.size(); ++i) {
                    if (args[i].isNil()) {
                        continue;
                    }
                    line += (i == 1 ? ":" : ",") + args[i].toDisplayString();
                }
                lines.push_back(line);
            });
        }
    }
    std::vector<std::string> lines;
};

// Game time 2026-01-07 04:00:00 UTC (a Wednesday) on the device clock, less the
// clock's 1000 s lead.
inline constexpr long long kWednesday4am = 1767758400 - 1000;

class PlayerTest : public BridgeTest {
protected:
    void SetUp() override {
        BridgeTest::SetUp();
        setenv("TZ", "UTC", 1);
        tzset();
        useRepositoryTables();
        EventDispatcher::instance().init(appLink.m_updates);
        PlayerEnv env;
        env.app = &appLink;
        env.store = &store;
        env.analytics = &analytics;
        env.deviceTime = [this] { return device; };
        env.randomInt = [this](int lo, int hi) { return std::clamp(roll, lo, hi); };
        PlayerEnv::install(env);
    }
    void TearDown() override {
        DateManager::reset();
        Player::reset();
        RedDotManager::reset();
        Metadata::reset();
        PlayerEnv::install({});
        BridgeTest::TearDown();
    }

    Player& player() { return Player::instance(); }
    LegionData& legion() { return *Player::instance().m_legion; }
    DateManager& clock() { return DateManager::instance(); }

    // One application frame: timers, then the update set (events, saves on frame).
    void frame(float delta = 0.5f) { appLink.frame(delta); }
    // Seconds pass on the device and in the game.
    void play(int seconds) {
        for (int i = 0; i < seconds; ++i) {
            device += 1;
            frame();
            frame();
        }
    }
    // The program ends and starts again on the same files.
    void restart() {
        DateManager::reset();
        Player::reset();
        RedDotManager::reset();
        appLink.m_listeners.clear();
    }
    // The saved table of a file.
    Value saved(const std::string& name) { return SaveText::read(store.files.at(name)); }

    MemoryStore store;
    HeadlessApp appLink;
    AnalyticsLog analytics;
    long long device = kWednesday4am;
    int roll = 1;
};

}  // namespace cm::test
