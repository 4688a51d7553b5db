/*
 * Gives a boost button its shared behaviour: a press handler, a pulse when time runs low, bursts
 * of stars and a rain of gold coins. The stars and the rain each run on a named timer that spawns
 * short-lived sprites, which remove themselves when their actions end. The pulse is an endless
 * action that tests at its resting points whether it should stop. m_isBreathing and m_isGoldRain
 * record what is running, so starting and stopping must go through the methods that keep them.
 */
#include "NodeUI/BoostPanel.h"

#include <array>
#include <cmath>

#include "Dialogs/DialogPieces.h"
#include "core/MathExt.h"
#include "engine/Action.h"
#include "engine/NodeAnimation.h"
#include "engine/NodeTouch.h"
#include "engine/Sprite.h"
#include "engine/Visible.h"
#include "game/GameScene.h"
#include "player/Player.h"
#include "services/AdsHelper.h"

namespace cm {

namespace {

constexpr double kStarPeriod = 0.2;
constexpr int kStarCount = 10;
constexpr double kStarScale = 0.3;
constexpr double kStarFlyTime = 1;
constexpr double kStarHoldTime = 0.6;
constexpr double kStarShrinkTime = 0.4;
constexpr std::array<const char*, 3> kStarColors = {"#ff8a00", "#f1ee01", "#fbfab3"};

constexpr double kRainPeriod = 0.7;
constexpr int kRainColumns = 9;
constexpr double kRainColumnWidth = 60;
constexpr double kRainTop = 950;
constexpr int kCoinOpacity = 180;
constexpr double kCoinScale = 0.3;
constexpr double kCoinGrowTime = 1.5;
constexpr double kCoinFadeTime = 0.7;

constexpr double kDegToRad = 3.14159265358979323846 / 180;

}  // namespace

LegionData& BoostPanel::legion() {
    return *Player::instance().m_legion;
}

GameScene* BoostPanel::scene() {
    return mainScene();
}

void BoostPanel::initNode() {
    // Once only, since a second pass would stretch an already stretched position: at a ratio of
    // 1.2 an x of 100 becomes 120, then 144. The scale is saved here too, before any pulse can
    // change it.
    if (!m_hasEntered) {
        m_hasEntered = true;
        setPositionX(getPositionX() * visible().width / GameScene::kDesignWidth);
        m_scale = getScale();
    }
    enterScreen();
}

// No pulse during the newbie tutorial.
bool BoostPanel::mayBreathe() const {
    return isNewbieGuideDone();
}

void BoostPanel::initTouchEvent() {
    // A panel that enters the screen again keeps the touch it has.
    if (getTouch(*this)) {
        return;
    }
    setTouchEnded(
        *this,
        [weak = weak_from_this()](TouchRecord&, const Vec&) {
            if (auto self = std::static_pointer_cast<BoostPanel>(weak.lock()); self && self->alive()) {
                self->onPress();
            }
        },
        child("bg"));
}

void BoostPanel::activateAdButton() {
    // The flag limits the video request to the first activation while it stays set.
    if (!legion().activeClickAdButton) {
        legion().setActiveClickAdButton(true);
        AdsHelper::instance().requestLoadNFbVideo();
    }
}

// ---- Star bursts

void BoostPanel::showStarFlyEffect() {
    setTimer(
        kStarPeriod,
        [](NodeUI& panel) {
            Ref<Node> origin = panel.child("effectNode");
            for (int i = 1; i <= kStarCount; ++i) {
                // Each of the ten directions gets a star with a chance of 69 in 100, about seven
                // stars a burst, which keeps the bursts uneven.
                if (mathx::randomInt(1, 100) >= 70) {
                    continue;
                }
                const double r = mathx::randomInt(80, 110);
                // Directions lie 36 degrees apart, each varied by a fifth either way: the first
                // falls between 28.8 and 43.2 degrees, the fifth between 144 and 216.
                const double a = i * 36.0 * mathx::randomInt(80, 120) / 100 * kDegToRad;
                Ref<Sprite> star = Sprite::create("GameScene/star.png");
                star->setScale(kStarScale);
                star->setColorHex(kStarColors[static_cast<size_t>(
                    mathx::randomInt(0, static_cast<int>(kStarColors.size()) - 1))]);
                origin->addChild(*star);
                // Sine goes to x and cosine to y, so the angle counts clockwise from straight up.
                // The flight runs beside the shrinking, and both end after 0.6 + 0.4 = 1 s, when
                // the star is removed.
                runAction(*star, MoveTo(kStarFlyTime, r * std::sin(a), r * std::cos(a), "SineOut"));
                runAction(*star, Sequence(DelayTime(kStarHoldTime), ScaleTo(kStarShrinkTime, 0, "SineOut"),
                                          RemoveAction()));
            }
        },
        std::string(kStarTimer), 0);
}

void BoostPanel::removeStarFlyEffect() {
    // Stops new bursts only; stars in flight finish and remove themselves.
    removeTimer(std::string(kStarTimer));
}

// ---- Breathing pulse

void BoostPanel::showBreatheEffect() {
    m_isBreathing = true;
    auto self = std::static_pointer_cast<BoostPanel>(shared_from_this());
    const std::function<void(BoostPanel&)> stopTest = [](BoostPanel& panel) {
        panel.checkStopBreatheEffect();
    };
    // A round lasts 3.3 s and tests for a stop twice, after 0.7 s and 1.3 s. Both times the scale
    // is back at 1, so a stop causes no jump from a swollen size.
    runAction(*this,
              RepeatForever(Sequence(ScaleTo(0.4, 1.35, "SineOut"), ScaleTo(0.3, 1), CallFunc(self, stopTest),
                                     ScaleTo(0.3, 1.2, "SineOut"), ScaleTo(0.3, 1, "SineIn"),
                                     CallFunc(self, stopTest), DelayTime(2))));
}

void BoostPanel::checkStopBreatheEffect() {
    // The exact opposite of the time test in checkStarBreatheEffect(), so a time equal to
    // breathesAt() breathes and the two never disagree. Adding time to the boost is what ends the
    // pulse.
    if (m_isBreathing && remainingTime() > breathesAt()) {
        // Ends every action on the panel, not just the pulse.
        stopAllActions(*this);
        setScale(m_scale);
        m_isBreathing = false;
    }
}

void BoostPanel::checkStarBreatheEffect() {
    if (!m_isBreathing && remainingTime() <= breathesAt() && mayBreathe()) {
        showBreatheEffect();
    }
}

// ---- Gold rain

void BoostPanel::showGoldRainEffect() {
    // A gold boost with no time left starts no rain.
    if (!(legion().goldBuff.duration > 0)) {
        return;
    }
    m_isGoldRain = true;
    setTimer(
        kRainPeriod,
        [](NodeUI& panel) {
            for (int i = 1; i <= kRainColumns; ++i) {
                if (mathx::randomInt(1, 10) <= 7) {
                    // Coins start at column centres: 30, 90 and so on up to 510. Each column drops
                    // one with a chance of 7 in 10.
                    static_cast<BoostPanel&>(panel).createGoldIcon(kRainColumnWidth * (i - 0.5), kRainTop);
                }
            }
        },
        std::string(kGoldRainTimer), 0);
}

void BoostPanel::createGoldIcon(double x, double y) {
    GameScene* game = scene();
    if (!game || !game->m_goldRainLayer) {
        return;
    }
    Ref<Sprite> coin = Sprite::create("GameScene/gold.png");
    coin->setOpacity(kCoinOpacity);
    // Starts invisible, so nothing shows at the top during the random delay of 0.1 to 0.5 s.
    coin->setScale(0);
    coin->setPosition(x, y);
    game->m_goldRainLayer->addChild(*coin);
    const double delay = mathx::randomInt(1, 5) * 0.1;
    // Varies the size between 0.25 and 0.35.
    const double scale = kCoinScale + mathx::randomPlusMinus() * mathx::randomInt(0, 5) / 100.0;
    const double fall = mathx::randomInt(3, 4);
    const double turn = 360.0 * mathx::randomPlusMinus();
    std::weak_ptr<Node> panel = weak_from_this();
    std::weak_ptr<Node> weakCoin = coin;
    runAction(*coin,
              Sequence(DelayTime(delay), CallFunc([=] {
                           auto self = std::static_pointer_cast<BoostPanel>(panel.lock());
                           Ref<Node> live = weakCoin.lock();
                           // The rain may have ended, or the panel or coin gone, during the delay.
                           // Both are held weakly, and a coin that fails the test does not start
                           // falling.
                           if (!self || !self->alive() || !self->m_isGoldRain || !live || !live->alive()) {
                               return;
                           }
                           runAction(*live, ScaleTo(kCoinGrowTime, scale, "SineIn"));
                           runAction(*live, MoveTo(fall, x, 0, "SineIn"));
                           runAction(*live, RotateBy(fall, turn));
                           // Fading starts a second before the landing and takes 0.7 s: a 3 s fall
                           // fades from 2.0 to 2.7 s, so the coin is removed just before it
                           // reaches the bottom.
                           runAction(*live,
                                     Sequence(DelayTime(fall - 1), FadeOut(kCoinFadeTime), RemoveAction()));
                       })));
}

void BoostPanel::removeGoldRainEffect() {
    if (!m_isGoldRain) {
        return;
    }
    removeTimer(std::string(kGoldRainTimer));
    if (GameScene* game = scene(); game && game->m_goldRainLayer) {
        // Clears the whole layer, so coins vanish in mid-fall, along with anything else placed
        // there.
        game->m_goldRainLayer->removeAllChildren();
    }
    m_isGoldRain = false;
}

}  // namespace cm
