/*
 * Runs a timed tapping game and pays the gold it gathered once the ad event arrives. update counts
 * the run down and starts the shake, whose last step builds the prize page; touchPig adds to
 * m_collectGold until that page is up. The counter follows a tap with a delay, because
 * runCountRoll is started by a timer. m_isPigDead, m_isPrizeShown and m_isPaid each turn true once
 * and keep these stages from running twice or out of order.
 */
#include "Dialogs/LuckyStar_GolddenPig.h"

#include <cmath>
#include <numbers>

#include "Dialogs/DialogPieces.h"
#include "core/MathExt.h"
#include "engine/Action.h"
#include "engine/MotionStreak.h"
#include "engine/NodeAnimation.h"
#include "engine/NodeTouch.h"
#include "engine/Particle.h"
#include "engine/Visible.h"
#include "game/GameScene.h"
#include "game/GuideManager.h"
#include "player/Metadata/GuideMeta.h"
#include "player/Metadata/StreakMeta.h"
#include "player/Player.h"
#include "services/SdkHelper.h"

namespace cm {

namespace {

constexpr const char* kFont = "Fonts/Yellow";
constexpr const char* kGold = "GameScene/gold.png";
constexpr const char* kTapParticle = "GameScene/Particle/yellowStar.plist";
constexpr double kCounterY = 287;
constexpr int kCounterZOrder = 99;
constexpr double kLabelScale = 0.5;
constexpr double kIconScale = 0.7;
constexpr double kCounterGap = 5;
constexpr double kIconGap = 5;
constexpr double kRollTime = 1;
constexpr int kCoins = 5;
constexpr double kCoinReach = 200;
constexpr double kCoinSpeed = 500;
constexpr int kCoinStreak = 5;

// Dereferences the player's legion without a test, so it has to exist before the dialog opens.
LegionData& legion() {
    return *Player::instance().m_legion;
}

}  // namespace

void LuckyStar_GolddenPig::initNode(const DialogInfo& /*info*/) {
    m_pointID = kPointID;
    loadStarLayout(kLayout, "star_goldpig_activate");
    // The button, the light and the title belong to the prize page, so they stay out of sight
    // while the pig is being tapped.
    for (const char* name : {"button", "brightNode", "title", "runtimeBarBg"}) {
        m_csNode->child(name)->setVisible(false);
    }
    m_countNode = Node::create();
    m_countNode->setPosition(0, kCounterY);
    m_csNode->addChild(*m_countNode, kCounterZOrder);
    m_countLabel = LabelFrame::create(kFont, Value(std::string("0")));
    m_countLabel->setScale(kLabelScale);
    m_countNode->addChild(*m_countLabel);
    m_countIcon = Sprite::create(kGold);
    m_countIcon->setScale(kIconScale);
    m_countNode->addChild(*m_countIcon);
    placeCounter();

    addPrizeSparkle(*m_csNode->child("brightNode"));

    setCaption(*m_csNode->child("title"), "luckyStarTitle");
    Ref<Node> button = m_csNode->child("button");
    setCaption(*button->child("text"), "Collect");

    const double ratio = visible().width / GameScene::kDesignWidth;
    Ref<Node> closeButton = m_csNode->child("close");
    closeButton->setPositionX(closeButton->getPositionX() * ratio);
    // Only a screen narrower than the design shrinks the button and the pig. showPrizePage later
    // reads the button's scale, so the value set here is also the size it pops in to.
    if (ratio < 1) {
        for (const char* name : {"button", "pig"}) {
            Ref<Node> node = m_csNode->child(name);
            node->setScale(node->getScale() * ratio);
        }
    }
    placeIconAndText(*button, kIconGap);
}

// Centres label, gap and icon as one row on m_countNode, taking both as anchored at their middle.
// With a label 60 wide and an icon 40 wide the row is 105, the label sits at -22.5 and the icon at
// 32.5. It has to run again whenever the text changes, since the label's width changes with it.
void LuckyStar_GolddenPig::placeCounter() {
    const double labelWidth = m_countLabel->getBoundingBox().width;
    const double iconWidth = m_countIcon->getBoundingBox().width;
    const double width = labelWidth + kCounterGap + iconWidth;
    m_countLabel->setPositionX(-width / 2 + labelWidth / 2);
    m_countIcon->setPositionX(width / 2 - iconWidth / 2);
}

void LuckyStar_GolddenPig::initListener() {
    addListener("ad_luckyStarPig", [](Dialog& dialog, const EventArgs&) {
        auto& self = static_cast<LuckyStar_GolddenPig&>(dialog);
        // A repeated event must not pay again, and one that comes after closing has begun pays
        // nothing. The flag is set before the gold is added.
        if (self.m_isPaid || self.m_isClose) {
            return;
        }
        self.m_isPaid = true;
        Player::instance().addGold(self.m_collectGold, kReason);
        self.showRewardTip("rewardGold", self.m_collectGold.toUnit());
        self.close();
    });
}

void LuckyStar_GolddenPig::onOpen() {
    LuckyStarDialog::onOpen();
    // touchPig sets this guide on the first counted tap, so a player who has tapped a pig before
    // gets no tutorial step here.
    if (legion().guide["golddenPig"]) {
        return;
    }
    // The tutorial's finger of another step gives way to this dialog's step.
    if (GameScene* scene = mainScene(); scene && scene->m_showingGuideId) {
        const GuideMeta::Row* row = GuideMeta::get().find(*scene->m_showingGuideId);
        if (row && row->type != GuideMeta::kFeature) {
            GuideManager::instance().removeFinger();
        }
    }
    GuideManager::instance().showGuide(kGuideID);
}

void LuckyStar_GolddenPig::initTouchEvent() {
    std::weak_ptr<Node> weak = weak_from_this();
    // The key is chosen at the click: one while the run still has time left, the other once it is
    // over.
    setStarCloseButton(*m_csNode->child("close"), [weak] {
        auto dialog = std::static_pointer_cast<LuckyStar_GolddenPig>(weak.lock());
        return std::string(dialog && dialog->m_runtime > 0 ? "star_goldpig_close"
                                                           : "star_goldpig_clickclosebutton");
    });
    setVideoButton(*m_csNode->child("button"), "star_goldpig_clickadbutton");

    auto touch = TouchRecord::create();
    touch->isScale = false;
    touch->isAlpha = false;
    // A press is refused during the cooldown or after the run has ended, but its release is not
    // tested again. A press begun in time and let go during the shake therefore still counts.
    touch->onBegan = [weak](TouchRecord&, const Vec&) {
        auto dialog = live<LuckyStar_GolddenPig>(weak);
        return dialog && dialog->m_touchCD <= 0 && !dialog->m_isPigDead;
    };
    touch->onEnded = [weak](TouchRecord&, const Vec& point) {
        if (auto dialog = live<LuckyStar_GolddenPig>(weak)) {
            dialog->touchPig(point);
        }
    };
    setTouch(*m_csNode->child("pig"), touch);
}

void LuckyStar_GolddenPig::update(float delta) {
    LuckyStarDialog::update(delta);
    if (m_touchCD > 0) {
        m_touchCD -= delta;
    }
    if (m_runtime > 0) {
        m_runtime -= delta;
        // The last step can take m_runtime below 0, so the bar is clamped: 2.5 s left of 5 gives
        // 50, and -0.01 gives 0. The next update then takes the other branch.
        m_csNode->childAs<Sprite>("runtimeBar")->setPercent(std::max(0.0, m_runtime) / m_initRunTime * 100);
    } else if (!m_isPigDead) {
        // Set before the shake so that later updates do not start it again.
        m_isPigDead = true;
        showShakeAction();
    }
}

void LuckyStar_GolddenPig::touchPig(const Vec& point) {
    // The prize page shows the total it was built with: a release after it adds nothing.
    if (m_isPrizeShown) {
        return;
    }
    m_touchCD = kTouchCD;
    showGoldBurst();
    m_oldCollectGold = m_collectGold;
    m_collectGold = m_collectGold + legion().getGoldByTouchPig();
    // The roll reads both totals when the timer fires, not at the tap. With taps of 10 gold at 0 s
    // and 0.5 s, a roll at 1 s goes from 10 to 20.
    setTimer(kRollTime, [](Dialog& dialog) { static_cast<LuckyStar_GolddenPig&>(dialog).runCountRoll(); });
    if (!legion().guide["golddenPig"]) {
        legion().setGuide("golddenPig");
    }
    Ref<Particle> stars = Particle::create(kTapParticle);
    stars->setPosition(point.x, point.y);
    stars->setAutoRemoveOnFinish();
    // The point is in scene coordinates, so the stars go on the dialog itself and not on m_csNode,
    // whose origin is the screen centre.
    addChild(*stars, kCounterZOrder);
}

void LuckyStar_GolddenPig::runCountRoll() {
    const AmountRoll roll = amountRoll(m_oldCollectGold, m_collectGold);
    m_countLabel->setString(Value(m_collectGold.toUnit()));
    placeCounter();
    // The weak pointer keeps the running action from holding the dialog. The test is alive()
    // alone, so the number goes on rolling while the dialog closes.
    auto show = [weak = std::weak_ptr<Node>(shared_from_this()), roll](double value) {
        auto dialog = std::static_pointer_cast<LuckyStar_GolddenPig>(weak.lock());
        if (dialog && dialog->alive()) {
            dialog->m_countLabel->setString(Value(roll.text(value)));
            dialog->placeCounter();
        }
    };
    runAction(*m_countLabel, NumberTo(kRollTime, roll.from, roll.to, show, "ExponentialOut"));
    // Both actions scale the same node: three pulses of 0.5 s end at 1.5 s, while the final swell
    // starts at 1 s and ends at 2.1 s. Each finishes at scale 1, so the counter returns to its
    // size.
    runAction(*m_countNode, Repeat(Sequence(ScaleTo(0.25, 1.3), ScaleTo(0.25, 1)), 3));
    runAction(*m_countNode,
              Sequence(DelayTime(kRollTime), ScaleTo(0.8, 1.3, "ExponentialOut"), ScaleTo(0.3, 1, "BackIn")));
}

void LuckyStar_GolddenPig::showGoldBurst() {
    Ref<Node> pig = m_csNode->child("pig");
    const XY from = pig->getPosition();
    // The coins are children of m_csNode, so the icon's place is found by adding its offset inside
    // m_countNode to that node's own position.
    const XY target{m_countNode->getPositionX() + m_countIcon->getPositionX(), m_countNode->getPositionY()};
    const StreakMeta::Row* style = StreakMeta::get().find(kCoinStreak);
    for (int i = 0; i < kCoins; ++i) {
        const double angle = mathx::randomFloat(0, 2 * std::numbers::pi);
        const double shift = 15.0 * mathx::randomPlusMinus();
        const XY jump{from.x + kCoinReach * std::cos(angle) + shift,
                      from.y + kCoinReach * std::sin(angle) + shift};
        const double dx = target.x - jump.x;
        const double dy = target.y - jump.y;
        const double length = std::hypot(dx, dy);
        const double side = mathx::randomFloat(30, 80) * mathx::randomPlusMinus();
        // (-dy, dx) / length is the unit vector across the path, and it bends the flight to one
        // side. From (0, 0) to (0, 300) with a side of 50, the control points are (-50, 120) and
        // (-50, 180), and the flight takes 0.6 s. A length of 0 gets no bend, which avoids
        // dividing by zero.
        const double nx = length > 0 ? -dy / length * side : 0;
        const double ny = length > 0 ? dx / length * side : 0;
        const BezierConfig path{Vec(target.x, target.y), Vec(jump.x + dx * 0.4 + nx, jump.y + dy * 0.4 + ny),
                                Vec(jump.x + dx * 0.6 + nx, jump.y + dy * 0.6 + ny)};
        const double flight = length / kCoinSpeed;

        Ref<Sprite> coin = Sprite::create(kGold);
        coin->setScale(0);
        coin->setOpacity(0);
        coin->setPosition(from.x, from.y);
        m_csNode->addChild(*coin, kCounterZOrder);
        runAction(*coin,
                  Spawn(JumpTo(0.2, jump.x, jump.y, 50, 1, "CubicOut"), ScaleTo(0.1, 0.5), FadeIn(0.2)));
        // The jump is over at 0.2 s, so the coin rests for 0.1 s before it flies to the counter.
        runAction(*coin, Sequence(DelayTime(0.3), BezierTo(flight, path), ScaleTo(0.2, 0), RemoveAction()));
        if (style) {
            Ref<MotionStreak> streak = MotionStreak::create(
                StreakDescription{style->fade, style->minSeg, style->stroke, style->color, style->texture});
            streak->setPosition(jump.x, jump.y);
            m_csNode->addChild(*streak, kCounterZOrder - 1);
            streak->scheduleUpdate();
            // Same delay and path as the coin, so the streak stays under it; the extra 0.3 s lets
            // the tail fade before the node is removed.
            runAction(*streak,
                      Sequence(DelayTime(0.3), BezierTo(flight, path), DelayTime(0.3), RemoveAction()));
        }
    }
}

void LuckyStar_GolddenPig::showShakeAction() {
    Ref<Node> pig = m_csNode->child("pig");
    // The targets are absolute offsets from this saved place, so the second round does not drift.
    // Twelve moves of 0.05 s and the pause bring the prize page after 0.9 s, and a dialog that has
    // begun to close by then skips it.
    const double x = pig->getPositionX();
    const double y = pig->getPositionY();
    std::vector<HostAction> moves;
    for (int round = 0; round < 2; ++round) {
        moves.push_back(MoveTo(0.05, x - 10, y + 13));
        moves.push_back(MoveTo(0.05, x + 10, y + 5, "SineOut"));
        moves.push_back(MoveTo(0.05, x - 5, y + 12));
        moves.push_back(MoveTo(0.05, x + 5, y + 5, "SineIn"));
        moves.push_back(MoveTo(0.05, x - 10, y + 10));
        moves.push_back(MoveTo(0.05, x + 10, y, "SineOut"));
    }
    moves.push_back(DelayTime(0.3));
    moves.push_back(CallFunc([weak = weak_from_this()] {
        if (auto dialog = live<LuckyStar_GolddenPig>(weak)) {
            dialog->showPrizePage();
        }
    }));
    runAction(*pig, Sequence(moves));
}

void LuckyStar_GolddenPig::showPrizePage() {
    // Set before the amount is drawn, so the total cannot change between the label and the
    // payment.
    m_isPrizeShown = true;
    for (const char* name : {"runtimeBar", "runtimeBarBg", "pig"}) {
        m_csNode->child(name)->setVisible(false);
    }
    m_countNode->setVisible(false);
    Ref<Node> bright = m_csNode->child("brightNode");
    runLightEffect(*bright);
    bright->setVisible(true);
    m_csNode->child("title")->setVisible(true);
    m_prizeLabel = LabelFrame::create(kFont, Value(m_collectGold.toUnit()));
    m_csNode->addChild(*m_prizeLabel, kCounterZOrder);
    popIn(*m_prizeLabel, kLabelScale);
    Ref<Node> button = m_csNode->child("button");
    popIn(*button, button->getScale() > 0 ? button->getScale() : 1);
    if (m_collectGold.ltZero()) {
        close();
    }
}

}  // namespace cm
