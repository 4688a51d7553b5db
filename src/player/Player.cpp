/*
 * Keeps the player's record and the SoleData times in memory and decides when they go to the
 * store. init() installs the language hooks, loads the files and starts the timers. Changes mark a
 * file's key through setDirty(), and save() later writes the marked files, called by the repeating
 * "Save" timer or, after saveOnFrame(), by update(). The gold and diamond methods pass through to
 * the LegionData record, which exists only once load() has run.
 */
#include "player/Player.h"

#include <algorithm>

#include <fmt/format.h>

#include "core/EventDispatcher.h"
#include "core/InstanceSlot.h"
#include "core/Log.h"
#include "core/Setting.h"
#include "core/ValueConfig.h"
#include "player/Data/Field.h"
#include "player/DateManager.h"
#include "player/Metadata/LanguageSwitchMeta.h"
#include "player/Metadata/Metadata.h"
#include "player/RedDotManager.h"

namespace cm {

namespace {

// One table drives reading, writing and the test for known keys, so a field added here is loaded,
// saved and kept out of the extras together.
const std::array<field::Def<SoleData>, 4> kSoleFields{{
    {"time", &SoleData::time},
    {"createTime", &SoleData::createTime},
    {"playTime", &SoleData::playTime},
    {"loginTime", &SoleData::loginTime},
}};

}  // namespace

// ---------------------------------------------------------------- SoleData

void SoleData::merge(const Value& data) {
    if (!data.isTable()) {
        return;
    }
    field::readFields(data, *this, kSoleFields);
    // Keys unknown to this code are kept in m_extra, so toValue() writes them back instead of
    // losing them at the next save.
    field::keepUnknown(data, *m_extra, [](const std::string& key) {
        return key == "isDirty" || field::names(kSoleFields, key);
    });
}

Value SoleData::toValue() const {
    TablePtr t = Table::make();
    field::writeFields(*t, *this, kSoleFields);
    // The file gets false even while the record is dirty, because the flag itself is cleared only
    // after a successful write.
    t->set("isDirty", false);
    field::writeExtra(*t, *m_extra);
    return Value(t);
}

// ---------------------------------------------------------------- the instance

Player& Player::instance() {
    return startedInstance<Player>();
}

bool Player::started() {
    return InstanceSlot<Player>::find() != nullptr;
}

void Player::reset() {
    InstanceSlot<Player>::destroy();
    LegionData::resetOfflineInterval();
}

Player::Player() = default;

// The timers and the listener entry hold this player's life token, so with the
// application object they lapse by themselves; an installed application is
// told at once.
Player::~Player() {
    if (AppLink* link = PlayerEnv::current().app) {
        link->timer().removeTimer(TimerKey(std::string("Save")));
        link->timer().removeTimer(TimerKey(std::string("LocalSecondTick")));
        link->updateList().remove(*this);
        if (m_listening) {
            link->removeListener(*this);
        }
    }
}

AppLink& Player::app() const {
    return PlayerEnv::current().appLink();
}

SaveStore& Player::store() const {
    return PlayerEnv::current().saveStore();
}

// ---------------------------------------------------------------- start-up and loading

void Player::init() {
    m_installTimeLong = 0;
    m_isLogin = false;
    // The texts follow the settings' language; only switched-on languages are taken.
    Metadata::setHooks([] { return g_setting().language; }, [](const std::string& line) { print(line); });
    setLanguageSwitch(
        [](std::string_view key) { return LanguageSwitchMeta::get().isSwitchedOn(std::string(key)); });
    // Comes after setHooks() so that a first build already picks the settings' language.
    Metadata::instance();
    RedDotManager::instance().init(*this);
    // Must be filled before load(), which walks this list to create m_legion; the calls and the
    // tick below need that record.
    m_saveList = {SaveEntry{"legion", &Player::m_legion, "LegionData"}};
    m_dirty.clear();
    load();
    m_legion->onLoadFinish();
    setSaveTimer();
    app().timer().setTimer(1, whileAlive(*this, [this] { m_legion->onLocalSecondTick(); }),
                           std::string("LocalSecondTick"), 0);
    // The flag keeps a repeated init() from registering the player twice.
    if (!m_listening) {
        app().addListener(*this);
        m_listening = true;
    }
}

TablePtr Player::getDefaultDatas() const {
    if (g_setting().hostValue("isReview").truthy()) {
        return makeTestData();
    }
    TablePtr defaults = Table::make();
    // The key must equal the fileName in m_saveList, by which load() looks up the defaults.
    defaults->set("LegionData", Value(Table::make()));
    return defaults;
}

void Player::load() {
    // Starts from a fresh SoleData, so fields missing in the file do not keep values of an earlier
    // load.
    m_soleData = SoleData{};
    if (std::optional<Value> sole = store().loadTable("SoleData")) {
        m_soleData.merge(*sole);
    }
    m_lastTime = m_soleData.time;
    const TablePtr defaults = getDefaultDatas();
    for (const SaveEntry& entry : m_saveList) {
        std::optional<Value> loaded = store().loadTable(entry.fileName);
        // A stored file is taken in place of the defaults, not mixed with them here.
        Value data = loaded ? *loaded : defaults->get(Key(entry.fileName)).deepCopy();
        if (g_setting().isLoadTestData) {
            if (!data.isTable()) {
                data = Value(Table::make());
            }
            const Value test = makeTestData()->get(Key(entry.fileName));
            if (test.isTable()) {
                mergeInto(*data.asTable(), *test.asTable());
            }
            for (const SaveEntry& each : m_saveList) {
                setDirty(each.dirtyKey);
                saveOnFrame();
            }
        }
        // The previous record is destroyed by this assignment, so pointers to it do not outlive a
        // second load.
        this->*entry.member = Object::create<LegionData>(data);
    }
}

// ---------------------------------------------------------------- the save schedule

void Player::setSaveTimer() {
    // The name "Save" is how enterFight() and the destructor find this timer to remove it.
    app().timer().setTimer(10, whileAlive(*this, [this] { save(); }), std::string("Save"), 0);
}

void Player::setDirty(const std::string& key, bool isSaveOnFrame) {
    // Without isSaveOnFrame the mark simply waits for the next save(), whatever causes it.
    m_dirty.insert(key);
    if (isSaveOnFrame) {
        saveOnFrame();
    }
}

void Player::saveOnFrame() {
    app().updateList().add(*this);
}

void Player::update(float /*delta*/) {
    // Leaves the list before saving, so one request gives one save rather than one per update.
    app().updateList().remove(*this);
    save();
}

// The dirty files of the save list and then SoleData go out as one write: were the
// process killed between them, the next start would pair a record that has taken
// its offline earnings with the older time, and pay them again.
void Player::save() {
    std::vector<std::pair<std::string, Value>> files;
    std::vector<std::string> keys;
    if (!m_dirty.empty()) {
        for (const SaveEntry& entry : m_saveList) {
            const std::unique_ptr<LegionData>& record = this->*entry.member;
            // Only keys with an entry in m_saveList and a live record are written; `keys`
            // remembers them, so that other marks survive the clean-up after the write.
            if (m_dirty.count(entry.dirtyKey) != 0 && record) {
                files.emplace_back(entry.fileName, record->toValue());
                keys.push_back(entry.dirtyKey);
            }
        }
    }
    // One snapshot serves both the file and m_lastTime below, so the two agree.
    const SoleData sole = soleRecord();
    if (m_soleData.isDirty) {
        files.emplace_back("SoleData", sole.toValue());
    }
    if (files.empty()) {
        return;
    }
    std::vector<std::string> written;
    for (const auto& file : files) {
        written.push_back(file.first);
    }
    // Returning here leaves the dirty marks in place, and the next save() tries the same files
    // again.
    if (!store().saveTables(files)) {
        print(fmt::format("--save failed: {}", fmt::join(written, ", ")));
        return;
    }
    for (const std::string& key : keys) {
        m_dirty.erase(key);
    }
    if (m_soleData.isDirty) {
        m_soleData.isDirty = false;
        m_lastTime = sole.time;
    }
    // A write of SoleData alone is not logged; "LegionData" alone or both together are.
    if (!(written.size() == 1 && written.front() == "SoleData")) {
        print(fmt::format("--save all: {}", fmt::join(written, ", ")));
    }
}

SoleData Player::soleRecord() const {
    SoleData record = m_soleData;
    // The saved time does not fall behind m_lastTime: 100 against 250 gives 250, 300 against 250
    // gives 300. Only the copy changes, not m_soleData.
    record.time = std::max(m_soleData.time, m_lastTime);
    return record;
}

bool Player::saveSoleData() {
    // Nothing to write counts as success; false means the store failed and the record stays dirty.
    if (!m_soleData.isDirty) {
        return true;
    }
    const SoleData record = soleRecord();
    if (!store().saveTable(record.toValue(), "SoleData")) {
        return false;
    }
    m_soleData.isDirty = false;
    m_lastTime = record.time;
    return true;
}

// ---------------------------------------------------------------- login and the clock's calls

void Player::onLogin() {
    // Without a known time there is no login at all: no flag, no stamps, no event.
    if (!m_time) {
        return;
    }
    m_isLogin = true;
    // A createTime of 0 stands for a player who has not logged in before; creation and m_lastTime
    // then start at the same moment.
    if (m_soleData.createTime == 0) {
        m_soleData.createTime = *m_time;
        m_lastTime = *m_time;
        m_soleData.isDirty = true;
    }
    m_soleData.loginTime = *m_time;
    m_legion->onLogin();
    saveOnFrame();
    EventDispatcher::instance().addEvent("player_login");
}

void Player::updateTime() {
    EventDispatcher::instance().addEvent("player_updateTime");
}

void Player::onNewDay() {
    m_legion->onNewDay();
}

void Player::onNewWeek() {
    m_legion->onNewWeek();
}

void Player::enterFight() {
    m_isFighting = true;
    DateManager::instance().pauseGetTime();
    // Stops the periodic save until exitFight() sets the timer again. Marks still gather
    // meanwhile, and saveOnFrame() still works because it goes through the update list.
    app().timer().removeTimer(TimerKey(std::string("Save")));
}

void Player::exitFight() {
    m_isFighting = false;
    DateManager::instance().resumeGetTime();
    setSaveTimer();
}

// ---------------------------------------------------------------- currency facade

void Player::addGold(const BigInt& gold, const std::string& reason) {
    m_legion->addGold(gold, reason);
}

void Player::costGold(const BigInt& gold, const std::string& reason) {
    m_legion->costGold(gold, reason);
}

void Player::addDiamond(const BigInt& diamond, const std::string& reason) {
    m_legion->addDiamond(diamond, reason);
}

void Player::costDiamond(const BigInt& diamond, const std::string& reason) {
    m_legion->costDiamond(diamond, reason);
}

bool Player::hasGold(const BigInt& gold) const {
    return m_legion->hasGold(gold);
}

bool Player::hasDiamond(const BigInt& diamond) const {
    return m_legion->hasDiamond(diamond);
}

void Player::costItem(int itemID, const BigInt& count, const std::string& reason) {
    // Amounts are not checked here, so callers ask hasItem() first; an id outside these three is
    // ignored without a sign.
    switch (itemID) {
        case kGold:
            costGold(count, reason);
            break;
        case kDiamond:
            costDiamond(count, reason);
            break;
        case kPrestigeGold:
            costPrestigeGold(count, reason);
            break;
        default:
            break;
    }
}

void Player::addItem(int itemID, const BigInt& count, const std::string& reason) {
    switch (itemID) {
        case kGold:
            addGold(count, reason);
            break;
        case kDiamond:
            addDiamond(count, reason);
            break;
        case kPrestigeGold:
            addPrestigeGold(count, reason);
            break;
        default:
            break;
    }
}

bool Player::hasItem(int itemID, const BigInt& count) const {
    // Holding exactly `count` is enough. An unknown id gives false, so a caller who asks first
    // does not go on to a costItem() that would do nothing.
    switch (itemID) {
        case kGold:
            return m_legion->gold >= count;
        case kDiamond:
            return m_legion->diamond >= count;
        case kPrestigeGold:
            return hasPrestigeGold(count);
        default:
            return false;
    }
}

}  // namespace cm
