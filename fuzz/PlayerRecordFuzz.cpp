// Arbitrary save text loaded as the player's record: the start never fails,
// whatever the text holds, and a loaded record saves and loads back to the very
// same text.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/EventDispatcher.h"
#include "core/Log.h"
#include "core/SaveText.h"
#include "player/HeadlessApp.h"
#include "player/Player.h"
#include "player/TableFiles.h"

namespace {

// Both files hold the same input text.
struct TextStore : cm::SaveStore {
    // Text that reads as anything but a table is reported as no saved table, so the caller gets
    // nullopt and not a value of another kind.
    std::optional<cm::Value> loadTable(const std::string&) override {
        cm::Value table = cm::SaveText::read(text);
        return table.isTable() ? std::optional<cm::Value>(table) : std::nullopt;
    }
    // Saves are accepted and dropped, so text keeps holding the current input however often the
    // player saves.
    bool saveTable(const cm::Value&, const std::string&) override { return true; }
    std::string text;
};

// One full trip through a fresh record: the value is merged into it and written out again.
std::string recordText(const cm::Value& data) {
    cm::LegionData record;
    record.merge(data);
    return cm::SaveText::write(record.toValue());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static cm::HeadlessApp app;
    static TextStore store;
    // Runs once per process, on the first input. The environment keeps the addresses of app and
    // store, which is why both are static too.
    static const bool ready = [] {
        cm::setPrintWriter([](std::string_view) {});
        static cm::host::FileSystem files;
        static cm::FileUtils utils(files);
        files.addSearchPath(CM_SOURCE_ASSET_DIR);
        cm::useTableFiles(utils);
        cm::PlayerEnv env;
        env.app = &app;
        env.store = &store;
        // The clock and the random source are pinned so that the same input always gives the same
        // run.
        env.deviceTime = [] { return 1767758400LL; };
        env.randomInt = [](int lo, int) { return lo; };
        cm::PlayerEnv::install(env);
        return true;
    }();
    (void)ready;

    // Set before Player::instance() below, so that a player started there loads this input.
    store.text.assign(reinterpret_cast<const char*>(data), size);
    cm::EventDispatcher::instance().reset();
    cm::EventDispatcher::instance().init(app.m_updates);
    cm::Player& player = cm::Player::instance();
    cm::LegionData& legion = *player.m_legion;
    // Reads over whatever was loaded.
    (void)legion.getPerSecondGold();
    (void)legion.getTopTenCarPerSecondGold();
    (void)legion.getRoullteGold();
    (void)legion.getLevelExp();
    for (const auto& [slot, car] : legion.stopCars) {
        (void)legion.getCarPrice(car.carID);
        (void)legion.getCarRecyclePrice(car.carID);
    }
    (void)legion.getOfflineReward();
    // Changes the record before it is written, so the check below covers a played record as well
    // as a loaded one.
    legion.addExp(1);
    (void)cm::SaveText::write(player.m_soleData.toValue());
    const std::string started = cm::SaveText::write(legion.toValue());
    cm::Player::reset();
    // The text already came from a writer, so a single reload has to reproduce it exactly.
    if (recordText(cm::SaveText::read(started)) != started) {
        std::fprintf(stderr, "started record changed on reload:\n%s\n", started.c_str());
        std::abort();
    }

    const cm::Value loaded = cm::SaveText::read(store.text);
    // The input itself may be laid out differently from what the writer produces, so the first
    // written text is the one to compare with.
    const std::string first = recordText(loaded);
    const std::string second = recordText(cm::SaveText::read(first));
    if (first != second) {
        std::fprintf(stderr, "record changed on a second load:\n%s\n%s\n", first.c_str(), second.c_str());
        std::abort();
    }
    return 0;
}
