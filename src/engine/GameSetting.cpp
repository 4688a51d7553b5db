/*
 * Holds two switches in memory and puts off their write to the application's update. A changed
 * value sets the dirty mark and joins the update set; update then calls save, which clears the
 * mark only when the file was written. The mark is therefore how save tells update whether to
 * leave the set or wait for another try.
 */
#include "engine/GameSetting.h"

#include <memory>

#include "core/InstanceSlot.h"
#include "core/Log.h"
#include "core/Setting.h"
#include "engine/Application.h"
#include "engine/FileUtils.h"

namespace cm {

namespace {

constexpr std::string_view kFileName = "GameSetting";

}  // namespace

GameSetting& GameSetting::getInstance() {
    return InstanceSlot<GameSetting>::get([] { return std::unique_ptr<GameSetting>(new GameSetting()); },
                                          [](GameSetting& made) { made.load(); });
}

void GameSetting::destroyInstance() {
    if (GameSetting* setting = InstanceSlot<GameSetting>::find()) {
        // A change whose write failed gets its last try here.
        setting->save();
        Application::getInstance().removeFromUpdateList(*setting);
    }
    InstanceSlot<GameSetting>::destroy();
}

// These values are the fallbacks for load, which keeps the present value of a switch the saved
// table lacks.
GameSetting::GameSetting() : isOpenMusic(g_setting().isOpenMusic), isOpenSound(g_setting().isOpenSound) {}

void GameSetting::set(std::string_view field, bool value) {
    bool* target = field == "isOpenMusic" ? &isOpenMusic : field == "isOpenSound" ? &isOpenSound : nullptr;
    if (target == nullptr) {
        logError("GameSetting has no switch " + std::string(field));
        return;
    }
    // A repeat of the present value costs no write. Switching on and back within one frame still
    // leaves the mark set, so one write follows.
    if (*target == value) {
        return;
    }
    *target = value;
    m_dirty = true;
    // Ends a running retry wait, so a new change is tried at the next update and not up to 10
    // seconds later.
    m_retryIn = 0;
    Application::getInstance().addToUpdateList(*this);
}

void GameSetting::update(float delta) {
    m_retryIn -= delta;
    if (m_retryIn > 0) {
        return;
    }
    save();
    if (m_dirty) {
        // The write failed: stay in the update set and try again later, not on every frame.
        m_retryIn = kRetrySeconds;
        return;
    }
    Application::getInstance().removeFromUpdateList(*this);
}

void GameSetting::load() {
    const Value saved = FileUtils::getInstance().loadTableFile(kFileName);
    // A field of the wrong type keeps its default.
    isOpenMusic = saved["isOpenMusic"].boolOr(isOpenMusic);
    isOpenSound = saved["isOpenSound"].boolOr(isOpenSound);
}

void GameSetting::save() {
    if (!m_dirty) {
        return;
    }
    auto t = Table::make();
    t->set(Key("isOpenMusic"), Value(isOpenMusic));
    t->set(Key("isOpenSound"), Value(isOpenSound));
    if (FileUtils::getInstance().saveToTableFile(Value(t), kFileName)) {
        m_dirty = false;
    }
}

}  // namespace cm
