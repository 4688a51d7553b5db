/*
 * Keeps the game time as device seconds plus a fixed offset and drives what depends on it. A
 * reading enters through sendGetTimeRequest, is checked by onGetTimeRespond and stored by
 * setCurrentTime. From then on a timer calls tick, which advances the time through the same
 * setCurrentTime, so login, the record's second and the day and week changes share one path. init
 * must come first, since it sets the day and week boundaries that path compares against.
 */
#include "player/DateManager.h"

#include <algorithm>
#include <ctime>

#include "core/InstanceSlot.h"
#include "core/Log.h"
#include "player/Player.h"

namespace cm {

namespace {

// The local calendar date of `time`.
std::tm localDate(long long time) {
    const auto t = static_cast<std::time_t>(time);
    std::tm local{};
    localtime_r(&t, &local);
    return local;
}

// baseHour:00:00 local on `date` moved by `days` calendar days. Days are counted on the calendar, not
// as 86400 s, so the day the clocks change still begins at baseHour.
long long localBaseTime(std::tm date, int baseHour, int days) {
    date.tm_mday += days;
    date.tm_hour = baseHour;
    date.tm_min = 0;
    date.tm_sec = 0;
    // -1 lets mktime work out whether summer time holds on the moved date; the flag copied from
    // the starting date could put the result an hour off.
    date.tm_isdst = -1;
    return static_cast<long long>(std::mktime(&date));
}

const TimerKey kCheckTime{std::string("CheckTime")};
const TimerKey kGetTime{std::string("GetTime")};

}  // namespace

DateManager& DateManager::instance() {
    return startedInstance<DateManager>();
}

bool DateManager::started() {
    return InstanceSlot<DateManager>::find() != nullptr;
}

void DateManager::reset() {
    InstanceSlot<DateManager>::destroy();
}

DateManager::~DateManager() {
    if (AppLink* link = PlayerEnv::current().app) {
        link->timer().removeTimer(kCheckTime);
        link->timer().removeTimer(kGetTime);
        if (m_listening) {
            link->removeListener(*this);
        }
    }
}

AppLink& DateManager::app() const {
    return PlayerEnv::current().appLink();
}

long long DateManager::getNextNewDay(long long time, int baseHour) {
    if (time == 0) {
        return 0;
    }
    const std::tm date = localDate(time);
    const long long base = localBaseTime(date, baseHour, 0);
    return time >= base ? localBaseTime(date, baseHour, 1) : base;
}

long long DateManager::getNextNewWeek(long long time, int baseHour) {
    if (time == 0) {
        return 0;
    }
    const std::tm date = localDate(time);
    const int weekday = date.tm_wday + 1;  // Sunday 1 to Saturday 7
    // Days forward to Monday: Sunday 1, Monday 0, Tuesday 9 - 3 = 6, down to Saturday 9 - 7 = 2.
    // Only a Monday already at or past baseHour then needs the extra 7.
    const int days = weekday == 1 ? 1 : weekday == 2 ? 0 : 9 - weekday;
    const long long next = localBaseTime(date, baseHour, days);
    return time >= next ? localBaseTime(date, baseHour, days + 7) : next;
}

void DateManager::init() {
    Player& player = Player::instance();
    m_isRunning = true;
    m_time.reset();
    // Taken from the saved time, so a boundary passed while the game was closed fires at the first
    // accepted reading. A saved time of 0 gives boundaries of 0, which starts a day and a week at
    // once.
    m_nextNewDay = getNextNewDay(player.m_soleData.time);
    m_nextNewWeek = getNextNewWeek(player.m_soleData.time);
    m_countdownNewDay = 0;
    m_countdownNewWeek = 0;
    m_listeners.clear();
    app().timer().setTimer(2,
                           whileAlive(*this,
                                      [this] {
                                          if (!m_time) {
                                              sendGetTimeRequest();
                                          }
                                      }),
                           std::string("CheckTime"), 30);
    sendGetTimeRequest();
    if (!m_listening) {
        app().addListener(*this);
        m_listening = true;
    }
}

void DateManager::sendGetTimeRequest() {
    if (!m_isRunning) {
        return;
    }
    const long long time = PlayerEnv::current().now() + kDeviceOffset;
    print("data time " + std::to_string(time));
    onGetTimeRespond(time);
}

void DateManager::onGetTimeRespond(long long time) {
    // While m_time is set, an earlier reading is refused so the game time does not step back; an
    // equal one passes.
    if (time < kTimeFloor || (m_time && *m_time > time)) {
        return;
    }
    app().timer().removeTimer(kCheckTime);
    setCurrentTime(time);
    app().timer().setTimer(1, whileAlive(*this, [this] { tick(); }), std::string("GetTime"), 0);
}

void DateManager::tick() {
    Player& player = Player::instance();
    player.m_soleData.playTime += 1;
    setCurrentTime(m_time.value_or(player.m_soleData.time) + 1);
    callEvent("onSecondTick");
}

void DateManager::setCurrentTime(long long time) {
    Player& player = Player::instance();
    // Stored before the calls below, so login, the record's second and the day change already find
    // the new time in the player.
    m_time = time;
    player.m_time = time;
    player.m_soleData.time = time;
    player.m_soleData.isDirty = true;
    if (!player.m_isLogin) {
        player.onLogin();
    }
    m_countdownNewDay = m_nextNewDay - time;
    m_countdownNewWeek = m_nextNewWeek - time;
    player.m_legion->onTimeTick();
    player.updateTime();
    // onNewDay moves the boundary on from the present time, so three days away give one new day,
    // not three.
    if (time >= m_nextNewDay) {
        onNewDay();
    }
    if (time >= m_nextNewWeek) {
        onNewWeek();
    }
}

void DateManager::pauseGetTime() {
    m_isRunning = false;
    app().timer().removeTimer(kGetTime);
}

void DateManager::resumeGetTime() {
    m_isRunning = true;
    sendGetTimeRequest();
}

void DateManager::resetTime() {
    m_isRunning = true;
    sendGetTimeRequest();
}

void DateManager::onNewDay() {
    print("onNewDay");
    const long long now = m_time.value_or(0);
    m_nextNewDay = getNextNewDay(now);
    m_countdownNewDay = m_nextNewDay - now;
    Player::instance().onNewDay();
    callEvent("onNewDay");
}

void DateManager::onNewWeek() {
    const long long now = m_time.value_or(0);
    m_nextNewWeek = getNextNewWeek(now);
    m_countdownNewWeek = m_nextNewWeek - now;
    Player::instance().onNewWeek();
    callEvent("onNewWeek");
}

std::shared_ptr<DateListener> DateManager::addListener(DateListener listener) {
    if (listener.m_owner != nullptr) {
        listener.m_ownerAlive = listener.m_owner->lifeToken();
    }
    auto held = std::make_shared<DateListener>(std::move(listener));
    m_listeners.push_back(held);
    return held;
}

void DateManager::removeListener(const std::shared_ptr<DateListener>& listener) {
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
}

void DateManager::callEvent(const std::string& eventID) {
    // A copy, because a callback may add or remove listeners during the loop; one added now is
    // first called at the next event.
    const std::vector<std::shared_ptr<DateListener>> snapshot = m_listeners;
    for (const std::shared_ptr<DateListener>& listener : snapshot) {
        // Removed during this dispatch, or its owner is gone.
        if (std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end() ||
            (listener->m_owner != nullptr && listener->m_ownerAlive.expired())) {
            continue;
        }
        const DateListener::Call& call = eventID == "onSecondTick" ? listener->onSecondTick
                                         : eventID == "onNewDay"   ? listener->onNewDay
                                                                   : listener->onNewWeek;
        // The choice above falls to onNewWeek for an unknown name, so the name is tested again
        // here.
        if (call && (eventID == "onSecondTick" || eventID == "onNewDay" || eventID == "onNewWeek")) {
            call(*this);
        }
    }
}

void DateManager::onEnterBackground() {
    Player& player = Player::instance();
    // Clearing the login flag makes the next accepted reading log the player in again. Clearing
    // m_time leaves that reading nothing to be compared with, so it passes even if the device
    // clock was set back, provided it reaches kTimeFloor.
    player.m_isLogin = false;
    player.m_time.reset();
    m_time.reset();
    pauseGetTime();
}

}  // namespace cm
