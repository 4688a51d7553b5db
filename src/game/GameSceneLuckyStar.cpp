// The main screen's lucky star: armed from level 7, made by a chance draw when
// its timer fires, bouncing between the screen's edges for a few seconds, and
// on a touch opening one of the prize dialogs drawn by the remote weights. The
// dialogs report their close, which arms the next star.

#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "core/Log.h"
#include "core/MathExt.h"
#include "core/Setting.h"
#include "engine/Action.h"
#include "engine/FrameSprite.h"
#include "engine/NodeAnimation.h"
#include "engine/NodeTouch.h"
#include "engine/Particle.h"
#include "engine/SkeletonNode.h"
#include "engine/Visible.h"
#include "game/GameScene.h"
#include "player/Player.h"
#include "services/AdsHelper.h"
#include "services/SdkHelper.h"

namespace cm {

namespace {

// Runs a star through a cycle of waiting, flying and leaving. setUpLuckyStar arms one named timer,
// whose callback either arms it again after a failed draw or creates the star. updateStarPos moves
// the star and, when its time is up, removes it and arms the next. A touch sets
// m_hasOpenStarDialog, draws a prize and removes the star a moment later; onCloseStarPop clears
// the flag and arms again. The star and its trail are separate nodes, kept in m_luckyStar and
// m_starParticle and dropped together by removeLuckyStar.
constexpr const char* kStarTimer = "createStar";
constexpr const char* kStarImage = "GameScene/luckyStar.png";
constexpr const char* kTrail = "GameScene/Particle/whiteStar.plist";
constexpr const char* kHitFrames = "Images/Hit/Hit7";
constexpr const char* kTouchEffect = "SkillCharge";
constexpr const char* kPreloadPoint = "luckyStarPig";
constexpr int kStarLevel = 7;
constexpr int kStarZOrder = 99;
constexpr int kTrailZOrder = 100;
constexpr double kStarScale = 0.5;
constexpr double kTrailScale = 0.3;
constexpr double kTouchEffectScale = 0.5;
constexpr double kSpeed = 100;
constexpr double kWallMargin = 20;
constexpr double kHitPush = 20;
constexpr double kOpenDelay = 0.2;

// The fallback stands in when the remote value is not a number. The value is read anew at each
// call.
double starValue(const char* field, double fallback) {
    return g_setting().sdkValue("luckyStar", field).numberOr(fallback);
}

}  // namespace

// An existing timer means a star is already on its way, so the several callers cannot stack
// timers. Level 6 returns here, level 7 goes on.
void GameScene::setUpLuckyStar() {
    if (m_timer->getTimer(std::string(kStarTimer)) || m_player->m_legion->level < kStarLevel) {
        return;
    }
    // The interval is read once and kept. A time given earlier by setLuckyStarIntervalTime
    // therefore wins over the remote one.
    if (!m_starIntervalTime) {
        m_starIntervalTime = starValue("interval_time", 60);
    }
    setTimer(
        *m_starIntervalTime,
        [](SceneNode& scene) {
            auto& self = static_cast<GameScene&>(scene);
            // No new timer is armed here; the end of the flying star does that.
            if (self.m_luckyStar) {
                return;
            }
            // With a probability of 80 the draws 81 to 100 fail, 20 in 100; 100 lets each draw
            // pass and 0 none. A switch other than 1 also arms the timer again, so it is looked at
            // anew after the next interval.
            if (starValue("ad_switch", 1) != 1 ||
                mathx::randomInt(1, 100) > starValue("occurrence_prob", 80)) {
                self.setUpLuckyStar();
                return;
            }
            self.createLuckyStar();
        },
        std::string(kStarTimer));
}

void GameScene::createLuckyStar() {
    // A second star would leave the first one flying with no owner.
    removeLuckyStar();
    SdkHelper::instance().logClickEvent("luckStar_show");
    Ref<LuckyStar> star = LuckyStar::create(kStarImage);
    addChild(*star, kStarZOrder);
    star->setScale(kStarScale);
    runAction(*star, RepeatForever(RotateBy(1, 90)));
    star->m_limitTime = starValue("limit_time", 8);
    m_luckyStar = star;

    // The sign is drawn for each axis apart, so the star sets off along one of four diagonals.
    m_starSpeedX = kSpeed * mathx::randomPlusMinus();
    m_starSpeedY = kSpeed * mathx::randomPlusMinus();
    const Visible& area = visible();
    // The start lies in the middle 40 percent of both axes, about 300 to 700 on a width of 1000,
    // well away from the walls.
    star->setPosition(
        mathx::randomInt(static_cast<int>(0.3 * area.width), static_cast<int>(0.7 * area.width)),
        mathx::randomInt(static_cast<int>(0.3 * area.height), static_cast<int>(0.7 * area.height)));
    // With the fallbacks 2, 0 and 2 the pig and the gift box weigh the same and the slot has no
    // weight.
    star->m_prizeList = {{"LuckyStar_GolddenPig", starValue("pig_ratio", 2)},
                         {"LuckyStar_Slot", starValue("solt_ratio", 0)},
                         {"LuckyStar_GiftBox", starValue("egg_ratio", 2)}};

    auto touch = TouchRecord::create();
    touch->isDynamic = true;
    // The star keeps the result of setTouch in m_touch. A strong reference captured in the touch
    // callbacks could keep the star alive through itself.
    std::weak_ptr<LuckyStar> weakStar = star;
    // The star moves, so its touch area is its bounding box at the time of asking, and an empty
    // one once it is gone.
    touch->getRect = [weakStar](TouchRecord&) {
        auto s = weakStar.lock();
        return s && s->alive() ? s->getBoundingBox() : Rect();
    };
    std::weak_ptr<Node> weakScene = weak_from_this();
    auto live = [weakScene] {
        auto self = std::dynamic_pointer_cast<GameScene>(weakScene.lock());
        return self && self->alive() ? self : nullptr;
    };
    touch->onBegan = [live](TouchRecord&, const Vec&) {
        auto self = live();
        if (!self) {
            return false;
        }
        self->updateHandleState(true);
        return !self->m_hasOpenStarDialog;
    };
    // A touch that leaves the star ends the handling as a completed one does.
    touch->onCanceled = [live](TouchRecord&, const Vec&) {
        if (auto self = live()) {
            self->updateHandleState(false);
        }
    };
    touch->onEnded = [live, weakStar](TouchRecord&, const Vec&) {
        auto self = live();
        auto s = weakStar.lock();
        if (!self || !s) {
            return;
        }
        self->updateHandleState(false);
        // Set at once, not when the dialog opens: the star stays on screen for another 0.2
        // seconds, and onBegan refuses a second touch by this flag.
        self->m_hasOpenStarDialog = true;
        self->showTouchStarEffect();
        std::vector<double> weights;
        for (const LuckyStar::Prize& prize : s->m_prizeList) {
            weights.push_back(prize.weight);
        }
        std::optional<std::string> dialog;
        if (std::optional<size_t> drawn = mathx::weightRandom(weights)) {
            // weightRandom counts from 1, so a draw of 3 is entry 2 of the list. The name is
            // copied out because the star, which owns the list, is removed before the dialog
            // opens.
            dialog = s->m_prizeList.at(*drawn - 1).dialogName;
        }
        SdkHelper::instance().logClickEvent("luckStar_click");
        AdsHelper::instance().loadFbVideo(kPreloadPoint);
        // The delay leaves time for the touch effect, which is a child of the star and goes with
        // it. If the star's time runs out meanwhile, removeLuckyStar finds nothing and the dialog
        // still opens.
        self->setTimer(kOpenDelay, [dialog](SceneNode& scene) {
            auto& me = static_cast<GameScene&>(scene);
            me.removeLuckyStar();
            if (dialog) {
                me.openDialog(*dialog);
            } else {
                // Every weight 0: no prize to open, and the next star comes as after a close.
                me.onCloseStarPop();
            }
        });
    };
    star->m_touch = setTouch(*star, touch);
    showStarParticle();
}

// The trail hangs on m_node, not on the star, so it does not turn or scale with it. updateStarPos
// has to move it along.
void GameScene::showStarParticle() {
    if (!m_luckyStar) {
        return;
    }
    Ref<Particle> trail = Particle::create(kTrail);
    trail->setScale(kTrailScale);
    const XY at = m_luckyStar->getPosition();
    trail->setPosition(at.x, at.y);
    m_node->addChild(*trail, kTrailZOrder);
    m_starParticle = trail;
}

void GameScene::showTouchStarEffect() {
    if (!m_luckyStar) {
        return;
    }
    auto effect = SkeletonNode::createPlayOnceEffect(kTouchEffect);
    effect->setScale(kTouchEffectScale);
    const Size size = m_luckyStar->getContentSize();
    // The position is the centre in the star's own coordinates. The scales multiply: 0.5 on a star
    // of 0.5 shows the effect at 0.25.
    effect->setPosition(size.width / 2, size.height / 2);
    m_luckyStar->addChild(*effect);
}

// The push moves the effect outward from the star's turning point to the screen's edge: x 20
// becomes 0, and width - 20 becomes the width.
void GameScene::showHitWallEffect(double x, double y, bool isHitVerticalWall) {
    if (!m_luckyStar) {
        return;
    }
    const Visible& area = visible();
    if (isHitVerticalWall) {
        x += x < area.width / 2 ? -kHitPush : kHitPush;
    } else {
        y += y < area.height / 2 ? -kHitPush : kHitPush;
    }
    Ref<FrameSprite> hit = FrameSprite::create(kHitFrames, {1, 15, 0.02, 1});
    hit->setPosition(x, y);
    m_node->addChild(*hit);
    hit->scheduleUpdate();
}

void GameScene::updateStarPos(float delta) {
    if (!m_luckyStar) {
        return;
    }
    const Visible& area = visible();
    const XY at = m_luckyStar->getPosition();
    const double lowX = kWallMargin;
    const double highX = area.width - kWallMargin;
    const double lowY = kWallMargin;
    const double highY = area.height - kWallMargin;
    if (at.x <= lowX || at.x >= highX) {
        m_starSpeedX = -m_starSpeedX;
        showHitWallEffect(at.x, at.y, true);
    }
    if (at.y <= lowY || at.y >= highY) {
        showHitWallEffect(at.x, at.y, false);
        m_starSpeedY = -m_starSpeedY;
    }
    // The clamp puts the star exactly on the wall line, which the next call's test takes as a hit.
    // From x 21 at speed -100 and delta 0.016 it would reach 19.4 and is held at 20; the next call
    // flips the speed and moves it to 21.6, so it does not flip again there.
    const double x = std::clamp(at.x + m_starSpeedX * delta, lowX, highX);
    const double y = std::clamp(at.y + m_starSpeedY * delta, lowY, highY);
    m_luckyStar->setPosition(x, y);
    if (m_starParticle) {
        m_starParticle->setPosition(x, y);
    }
    m_luckyStar->m_limitTime -= delta;
    if (m_luckyStar->m_limitTime <= 0) {
        removeLuckyStar();
        setUpLuckyStar();
    }
}

void GameScene::removeLuckyStar() {
    if (m_luckyStar) {
        // The member is emptied before the node is taken down, while the local reference keeps the
        // star alive until that is done. Arming the next star is left to the callers.
        Ref<LuckyStar> star = std::move(m_luckyStar);
        m_luckyStar = nullptr;
        if (star->m_touch && star->alive()) {
            removeEventListener(*star, *star->m_touch);
        }
        star->removeFromParent();
    }
    if (m_starParticle) {
        m_starParticle->removeFromParent();
        m_starParticle = nullptr;
    }
}

// Counts from the next arming; a timer already running keeps its old interval.
void GameScene::setLuckyStarIntervalTime(double time) {
    m_starIntervalTime = time;
    print(fmt::format("luckyStar interval {}", time));
}

void GameScene::onCloseStarPop() {
    // Without this reset onBegan would refuse touches on later stars.
    m_hasOpenStarDialog = false;
    setUpLuckyStar();
}

// Makes ten tries; one that yields no car id adds nothing, so fewer than ten cars may come. The
// dialog flag is left to onCloseStarPop.
void GameScene::rewardGoldEgg() {
    LegionData& legion = *m_player->m_legion;
    for (int i = 0; i < 10; ++i) {
        if (std::optional<int> carID = getGiftBoxCarID()) {
            legion.addRewardCar(*carID, "egg");
        }
    }
    setUpLuckyStar();
}

}  // namespace cm
