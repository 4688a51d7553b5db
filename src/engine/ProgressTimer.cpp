/*
 * Drives a host progress timer from a clock of its own. createNode checks the sprite, init copies
 * its placement and leaves the timer hidden and idle, and startTimer resets the clock and shows
 * it. update then adds each frame's time to m_passTime and derives both percentage and text from
 * its ratio to m_time, until endTimer hides everything.
 */
#include "engine/ProgressTimer.h"

#include <fmt/format.h>

#include <stdexcept>

#include "host/ProgressTimer.h"

namespace cm {

Ref<ProgressTimer> ProgressTimer::create(const Ref<Node>& sprite, ProgressText text) {
    return createAs<ProgressTimer>(sprite, text);
}

host::Handle ProgressTimer::createNode(const Ref<Node>& sprite, const ProgressText&) {
    auto* s = sprite ? sprite->nativeAs<host::Sprite>() : nullptr;
    if (!s) {
        // init uses the sprite without a check of its own, so a null one has to be stopped here.
        throw std::invalid_argument("ProgressTimer.create: the picture must be a live sprite");
    }
    return makeHost<host::ProgressTimer>(*s);
}

void ProgressTimer::init(const Ref<Node>& sprite, const ProgressText& text) {
    m_text = text;
    sprite->setVisible(false);
    setScale(sprite->getScaleX(), sprite->getScaleY());
    const XY p = sprite->getPosition();
    setPosition(p.x, p.y);
    scheduleUpdate();
    setReverseProgress(true);
    setPercent(0);
    setVisible(false);
    m_text.setVisible(false);
    m_isPlay = false;
}

void ProgressTimer::startTimer(double time) {
    m_isPlay = true;
    m_time = time;
    m_passTime = 0;
    setPercent(0);
    setVisible(true);
    if (m_isBuffProGress) {
        // Recomputed for each start, since the profile flag outlasts a countdown while both values
        // depend on its length.
        m_averageTime = time / 10;
        m_realTime = time / 30;
    }
    if (m_text) {
        m_text.setVisible(true);
        showText(time);
    }
    // Written as a negation so that NaN ends at once too.
    if (!(time > 0)) {
        // No length to divide by: over at once.
        endTimer();
    }
}

void ProgressTimer::endTimer() {
    m_isPlay = false;
    setVisible(false);
    m_text.setVisible(false);
    setPercent(0);
}

void ProgressTimer::isBuffProgress() {
    m_isBuffProGress = true;
    // Before the first startTimer m_time is 0, so both values become 0 and update leaves the
    // profile out.
    m_averageTime = m_time / 10;
    m_realTime = m_time / 30;
}

void ProgressTimer::update(float deltaTime) {
    if (!m_isPlay) {
        return;
    }
    double delta = deltaTime;
    if (m_isBuffProGress && m_realTime > 0) {
        const double f = m_passTime / m_time;
        // Works out at 3 for any length, as a tenth is divided by a thirtieth.
        const double base = m_averageTime / m_realTime;
        if (f <= 0.5) {
            // The first five tenths run at 3, 1.5, 1, 0.75 and 0.6 times normal speed. Of 30
            // seconds, each tenth is 3 seconds of countdown and takes about 1, 2, 3, 4 and 5 real
            // seconds: 15 in all, just what half the countdown should take. Changing one divisor
            // alone would shift the end.
            const int divisor = f <= 0.1 ? 1 : f <= 0.2 ? 2 : f <= 0.3 ? 3 : f <= 0.4 ? 4 : 5;
            delta *= base / divisor;
        }
    }
    m_passTime += delta;
    if (m_passTime >= m_time) {
        // Capped so that a long last frame cannot give negative seconds or a ratio above 1.
        m_passTime = m_time;
        endTimer();
    }
    double f = m_passTime / m_time;
    // Holds the picture just short of complete until time is really up: at 99.5 of 100 seconds the
    // ratio stays 0.99, which reversed shows as 1 percent.
    if (f > 0.99 && f < 1) {
        f = 0.99;
    }
    if (m_isReverseProgress) {
        f = 1 - f;
    }
    showText(m_time - m_passTime);
    setPercent(f * 100);
}

void ProgressTimer::showText(double secondsLeft) {
    m_text.setString(fmt::format("{:.1f}", secondsLeft));
}

void ProgressTimer::setPercent(double percent) {
    if (auto* t = nativeAs<host::ProgressTimer>()) {
        t->setPercentage(static_cast<float>(percent));
    }
}

double ProgressTimer::getPercent() const {
    auto* t = nativeAs<host::ProgressTimer>();
    return t ? t->percentage() : 0;
}

void ProgressTimer::setReverseProgress(bool isReverse) {
    m_isReverseProgress = isReverse;
    setReverseDirection(isReverse);
}

void ProgressTimer::setReverseDirection(bool isReverse) {
    if (auto* t = nativeAs<host::ProgressTimer>()) {
        t->setReverseDirection(isReverse);
    }
}

bool ProgressTimer::isReverseDirection() const {
    auto* t = nativeAs<host::ProgressTimer>();
    return t && t->isReverseDirection();
}

void ProgressTimer::setProgressType(int type) {
    if (auto* t = nativeAs<host::ProgressTimer>()) {
        t->setType(type == 1 ? host::ProgressTimer::Type::Bar : host::ProgressTimer::Type::Radial);
    }
}

int ProgressTimer::getProgressType() const {
    auto* t = nativeAs<host::ProgressTimer>();
    return t && t->type() == host::ProgressTimer::Type::Bar ? 1 : 0;
}

}  // namespace cm
