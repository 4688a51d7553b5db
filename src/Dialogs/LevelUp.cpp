/*
 * Pays the level-up reward as the dialog is built, then plays a fixed script of timers over nodes
 * that begin hidden or at scale zero. initNode works out levels and rewards first, because the
 * level, reward and bar builders read them from the members. setTimeline queues the steps up to
 * driveBar, which chains the last ones from the end of its own movement and finally reveals the
 * close controls. onClose packs the same reward members for the main scene, so they must stay
 * unchanged while the dialog is open.
 */
#include "Dialogs/LevelUp.h"

#include <cmath>
#include <numbers>

#include "Dialogs/DialogPieces.h"
#include "core/MathExt.h"
#include "engine/Action.h"
#include "engine/NodeAnimation.h"
#include "engine/NodeTouch.h"
#include "engine/Particle.h"
#include "engine/Sprite.h"
#include "engine/TouchRecord.h"
#include "engine/Visible.h"
#include "game/GameScene.h"
#include "game/GuideManager.h"
#include "player/Metadata/Metadata.h"
#include "player/Metadata/StageAttrMeta.h"
#include "player/Player.h"
#include "services/AdsHelper.h"

namespace cm {

namespace {

constexpr const char* kFont = "Fonts/White";
constexpr const char* kYellowStar = "GameScene/Particle/yellowStar.plist";
constexpr const char* kSmoke = "GameScene/Particle/smoke.plist";
constexpr const char* kSwirlImage = "GameScene/levelUp_particle.png";
constexpr const char* kSwirlTimer = "showParticleEffect";
constexpr double kSwirlEvery = 0.3;
constexpr int kSwirlCount = 50;
constexpr double kShakeAngle = 3;
constexpr double kShakeTime = 0.06;
// The steps of the timeline, in seconds from the build.
constexpr double kTurnTime = 0.7;
// These times count from the build, not from the previous step: title at 1.2 s, slide at 1.7,
// caption at 2.0, rewards at 2.2 and 2.3. Moving kTurnTime shifts them all, but not kBarTime,
// which is a plain 2.7.
constexpr double kTitleTime = kTurnTime + 0.5;
constexpr double kSlideTime = kTurnTime + 1;
constexpr double kCaptionTime = kTurnTime + 1.3;
constexpr double kLeftRewardTime = kTurnTime + 1.5;
constexpr double kRightRewardTime = kTurnTime + 1.6;
constexpr double kBarTime = 2.7;
constexpr double kBarDriveTime = 1.2;
constexpr double kBarStartX = -540 - 160;
// Counted from the bar's arrival, not from the build. The bar arrives at 2.7 + 1.2 = 3.9 s, fills
// from 4.4 s to 5.2 s, and the close controls appear at 5.2 s.
constexpr double kBarFillDelay = 0.5;
constexpr double kBarFillTime = 0.8;
constexpr double kBlueBgDrop = 134;
constexpr double kLevelNodeTop = 345;
constexpr double kBarInset = 30;

Ref<LabelFrame> levelLabel(int level) {
    Ref<LabelFrame> label = LabelFrame::create(kFont, Value(static_cast<double>(level)));
    label->setPosition(0, 8);
    return label;
}

}  // namespace

// The order matters: the builders need the levels and rewards set above them, and shake needs the
// label that initLevelNode creates.
void LevelUp::initNode(const DialogInfo& info) {
    loadCentredLayout(*this, kLayout);
    const Visible& area = visible();
    Ref<Node> levelNode = m_csNode->child("levelNode");
    Ref<Node> rewardNode = m_csNode->child("rewardNode");
    setCaption(*levelNode->child("title"), "levelUp_text");
    setCaption(*rewardNode->child("text"), "levelUp_rewardText");

    const LegionData& legion = *Player::instance().m_legion;
    m_isParkingReward = info.parking.has_value();
    m_isCarLimitReward = info.carLimit.has_value();
    m_level = legion.level;
    // A dialog for level 12 starts by showing 11. Level 1 has nothing below it, so both members
    // are 1.
    m_oldLevel = m_level == 1 ? 1 : m_level - 1;
    // A parking reward takes the place of the gold, and m_goldReward then stays empty, which later
    // code reads as "no gold" rather than as zero.
    if (!m_isParkingReward) {
        // The gold is 100 seconds of income, so 250 per second gives 25000. When the current
        // income is zero, the rate of the top ten cars is used, so that a player with nothing
        // earning at this moment can still get gold.
        BigInt perSecond = legion.getPerSecondGold();
        if (perSecond.isZero()) {
            perSecond = legion.getTopTenCarPerSecondGold();
        }
        m_goldReward = perSecond * 100;
    }
    // The car limit reward replaces the diamond in the same way, leaving m_diamondReward empty.
    if (!m_isCarLimitReward) {
        m_diamondReward = BigInt{1LL};
    }

    initLevelNode();
    initRewardNode();
    initBarNode();

    // The backgrounds stretch or shrink to the real width, while the contents only shrink. At 0.8
    // of the design width everything is scaled by 0.8; at 1.2 only the two backgrounds change.
    const double ratio = area.width / GameScene::kDesignWidth;
    m_csNode->child("blueBg")->setScaleX(ratio);
    m_csNode->child("bg")->setScaleX(ratio);
    if (ratio < 1) {
        m_csNode->child("barNode")->setScaleX(ratio);
        rewardNode->setScale(ratio);
        levelNode->setScale(ratio);
    }

    // The starting state of the timeline: scale zero hides each piece until its step grows it, and
    // the bar and close button wait for setVisible.
    levelNode->setPosition(0, 0);
    rewardNode->child("text")->setScale(0);
    rewardNode->child("leftNode")->setScale(0);
    rewardNode->child("rightNode")->setScale(0);
    levelNode->child("title")->setScale(0);
    m_csNode->child("barNode")->setVisible(false);
    m_csNode->child("close")->setVisible(false);

    shake(true);
    setTimeline();
    // Paid at the build rather than on the close, so leaving the dialog early costs the player
    // nothing. The animations only show what has already been added.
    issueReward();
}

void LevelUp::initLevelNode() {
    Ref<Node> levelNode = m_csNode->child("levelNode");
    m_levelLabel = levelLabel(m_oldLevel);
    m_levelLabel->setScale(0.5);
    levelNode->addChild(*m_levelLabel, 2);
    showBrightEffect();
    showParticleEffect();
}

void LevelUp::showBrightEffect() {
    runLightEffect(*m_csNode->child("levelNode"));
}

void LevelUp::showParticleEffect() {
    // Puts the badge above the sparks, which are added at order 0, and below the level number at
    // order 2. The sparks thus vanish behind the badge as they reach the centre.
    m_csNode->child("levelNode")->child("bg")->setLocalZOrder(1);
    setTimer(
        kSwirlEvery,
        [](Dialog& dialog) {
            Ref<Node> levelNode = dialog.m_csNode->child("levelNode");
            for (int i = 0; i < kSwirlCount; ++i) {
                // A random angle and a distance of 80 to 150 put each spark on a ring around the
                // centre. An angle of 90 with distance 100 starts it at about (0, 100).
                const double angle =
                    static_cast<double>(mathx::randomSource().draw(1, 360)) * std::numbers::pi / 180;
                const double distance = static_cast<double>(mathx::randomSource().draw(80, 150));
                Ref<Sprite> spark = Sprite::create(kSwirlImage);
                spark->setScale(0.5);
                spark->setOpacity(0);
                spark->setPosition(distance * std::cos(angle), distance * std::sin(angle));
                levelNode->addChild(*spark, 0);
                runAction(*spark, FadeIn(0.3));
                // Each spark removes itself after its 3 s flight. The ones already flying
                // therefore finish after the timer has been removed, and without the removal every
                // tick would leave 50 nodes behind.
                runAction(*spark, Sequence(MoveTo(3, 0, 0, "QuarticOut"), RemoveAction()));
            }
        },
        kSwirlTimer, -1);
}

void LevelUp::shake(bool on) {
    Ref<Node> bg = m_csNode->child("levelNode")->child("bg");
    // The badge and the number get the same actions together so that they swing as one piece.
    for (Node* node : {bg.get(), static_cast<Node*>(m_levelLabel.get())}) {
        if (on) {
            runAction(*node, RepeatForever(Sequence(RotateTo(kShakeTime, kShakeAngle),
                                                    RotateTo(kShakeTime, -kShakeAngle))));
        } else {
            stopAllActions(*node);
            // Stopping leaves the node at whatever angle the swing had reached, so it is set
            // upright by hand.
            node->setRotation(0);
        }
    }
}

// Replaces the label instead of changing its text. The shaking must be stopped before this call,
// since shake reaches only the label that m_levelLabel holds at the time. The new number
// overshoots to 0.8 and settles at 0.5, the size of the old one.
void LevelUp::updateNewLevelText() {
    Ref<Node> levelNode = m_csNode->child("levelNode");
    m_levelLabel->removeFromParent();
    m_levelLabel = levelLabel(m_oldLevel + 1);
    m_levelLabel->setScale(0);
    levelNode->addChild(*m_levelLabel, 2);
    runAction(*m_levelLabel, Sequence(ScaleTo(0.7, 0.8, "BounceOut"), ScaleTo(0.2, 0.5, "SineIn")));
}

// Fills only the sides whose reward is present. An empty reward leaves that side's layout pictures
// as they are, which is how a parking or car limit reward keeps its own look.
void LevelUp::initRewardNode() {
    Ref<Node> rewardNode = m_csNode->child("rewardNode");
    if (m_goldReward) {
        Ref<Node> left = rewardNode->child("leftNode");
        Ref<Sprite> icon = left->childAs<Sprite>("icon");
        icon->setImage("GameScene/levelUp_goldReward.png");
        icon->setScale(0.5);
        Ref<Sprite> count = left->childAs<Sprite>("count");
        count->setImage("GameScene/levelUp_reward_countBg.png");
        count->setScale(0.5);
        count->setVisible(true);
        Ref<LabelFrame> label = LabelFrame::create(kFont, Value(m_goldReward->toUnit()));
        // Cancels the scale inherited from the count background: 0.3 / 0.5 = 0.6 here, and 0.6
        // times the parent's 0.5 shows the label at 0.3.
        label->setScale(0.3 / count->getScale());
        count->addChildToCenter(*label);
    }
    if (m_diamondReward) {
        Ref<Sprite> icon = rewardNode->child("rightNode")->childAs<Sprite>("icon");
        icon->setImage("GameScene/levelUp_diamondReward.png");
        icon->setScale(0.5);
    }
}

double LevelUp::barPercent(int level) const {
    // Covers a section of one level and the case without a section, where both bounds are m_level.
    // It also prevents a division by zero.
    if (m_upperLevel <= m_lowerLevel) {
        return 100;
    }
    // In a section from 10 to 20, level 13 gives 30. The clamp matters when the new level is the
    // first of its section: the old level lies one below it, and 9 would give -10 but is held at
    // 0.
    return mathx::clamp(100.0 * (level - m_lowerLevel) / (m_upperLevel - m_lowerLevel), 0, 100);
}

void LevelUp::initBarNode() {
    const StageAttrMeta& stages = StageAttrMeta::get();
    Ref<Node> barNode = m_csNode->child("barNode");
    Ref<Node> bg = barNode->child("bg");
    // The drawn width of the bar less the inset, so that the marks at both ends stay within the
    // frame.
    const double width = bg->getContentWidth() * bg->getScaleX() - kBarInset;
    std::optional<StageAttrMeta::SectionBar> bar;
    if (std::optional<int> section = stages.section(m_level)) {
        bar = stages.sectionBar(*section);
    }
    if (bar) {
        // The bounds must be stored before the marks are made and the percentage is set, because
        // createFuncNode and barPercent both read them.
        m_lowerLevel = bar->first;
        m_upperLevel = bar->last;
        for (const StageAttrMeta::SectionBar::Mark& mark : bar->marks) {
            m_funcNodes[mark.level] = createFuncNode(mark.level, width);
        }
    } else {
        m_lowerLevel = m_upperLevel = m_level;
    }
    // Starts at the old level; driveBar later runs it to the new one.
    barNode->childAs<Sprite>("bar")->setPercent(barPercent(m_oldLevel));
}

Ref<Node> LevelUp::createFuncNode(int level, double barWidth) {
    Ref<Node> barNode = m_csNode->child("barNode");
    Ref<Node> node = Node::create();
    const double place = m_upperLevel > m_lowerLevel
                             ? static_cast<double>(level - m_lowerLevel) / (m_upperLevel - m_lowerLevel)
                             : 1;
    // The bar is centred on 0, so its left end is at -barWidth / 2. In a section from 10 to 20
    // with a width of 600, level 10 lands at -300, level 15 at 0 and level 20 at 300.
    node->setPosition(-barWidth / 2 + place * barWidth, 0);
    const StageAttrMeta::Row* row = StageAttrMeta::get().find(level);
    // The icon needs both a feature and a picture name in the table. Without them the mark is only
    // its level number.
    if (row && row->func && row->funcIcon) {
        Ref<Sprite> back = Sprite::create("GameScene/levelUp_icon_bg.png");
        back->setScale(0.5);
        node->addChild(*back);
        Ref<Sprite> icon = Sprite::create("GameScene/" + *row->funcIcon + ".png");
        icon->setScale(0.5);
        node->addChild(*icon);
    }
    Ref<LabelFrame> label = LabelFrame::create(kFont, Value("~" + std::to_string(level)));
    label->setScale(0.15);
    label->setPosition(0, -40);
    node->addChild(*label);
    barNode->addChild(*node);
    return node;
}

void LevelUp::setTimeline() {
    // The turn itself. The shake ends before updateNewLevelText drops the old label, and the swirl
    // timer is removed by name so that no new sparks start.
    setTimer(kTurnTime, [](Dialog& dialog) {
        auto& self = static_cast<LevelUp&>(dialog);
        self.shake(false);
        Ref<Node> levelNode = self.m_csNode->child("levelNode");
        self.showStarParticle(*levelNode, 1);
        self.showStarParticle(*levelNode, 1);
        self.m_timer->removeTimer(kSwirlTimer);
        self.updateNewLevelText();
    });
    setTimer(kTitleTime, [](Dialog& dialog) {
        runAction(*dialog.m_csNode->child("levelNode")->child("title"), ScaleTo(0.3, 0.5, "BounceOut"));
    });
    setTimer(kSlideTime, [](Dialog& dialog) {
        runAction(*dialog.m_csNode->child("blueBg"), MoveBy(0.25, 0, -kBlueBgDrop, "SineOut"));
        runAction(*dialog.m_csNode->child("levelNode"), MoveTo(0.25, 0, kLevelNodeTop));
    });
    // Builds a timer callback that grows one reward child while it makes a full turn. It captures
    // the name and the ease as bare views of the caller's text, which is fine for the literals
    // below, but a string built at run time would be gone when the timer fires.
    const auto growTurning = [](const char* name, const double scale, std::string_view ease) {
        return [name, scale, ease](Dialog& dialog) {
            runAction(*dialog.m_csNode->child("rewardNode")->child(name),
                      Spawn(ScaleTo(0.2, scale, ease), RotateBy(0.2, 360)));
        };
    };
    setTimer(kCaptionTime, growTurning("text", 0.5, "SineIn"));
    setTimer(kLeftRewardTime, growTurning("leftNode", 1, {}));
    setTimer(kRightRewardTime, growTurning("rightNode", 1, {}));
    setTimer(kBarTime, [](Dialog& dialog) { static_cast<LevelUp&>(dialog).driveBar(); });
}

void LevelUp::driveBar() {
    const LegionData& legion = *Player::instance().m_legion;
    // The max keeps the range valid for a player whose highest car is still 0; car 1 is drawn
    // then.
    const int carID = static_cast<int>(mathx::randomSource().draw(1, std::max(1, legion.highestCarID)));
    Ref<Node> barNode = m_csNode->child("barNode");
    Ref<Sprite> plane = barNode->childAs<Sprite>("plane");
    plane->setImage(carImage(carID, true));
    Ref<Particle> smoke = Particle::create(kSmoke);
    smoke->setPosition(50, 50);
    smoke->setAngle(-90);
    smoke->setPositionType("relative");
    plane->addChild(*smoke, -1);
    barNode->setVisible(true);
    // Only x is moved to the start at -700. The movement reuses the node's present y, so the
    // height set in the layout is kept.
    barNode->setPositionX(kBarStartX);
    Ref<LevelUp> me = std::static_pointer_cast<LevelUp>(self());
    runAction(*barNode,
              Sequence(MoveTo(kBarDriveTime, 0, barNode->getPositionY(), "SineIn"),
                       CallFunc<LevelUp>(me, [](LevelUp& dialog) {
                           // The plane has done its work once the bar is in place, and its smoke
                           // goes with it as a child.
                           dialog.m_csNode->child("barNode")->child("plane")->removeFromParent();
                           dialog.setTimer(kBarFillDelay, [](Dialog& d) {
                               auto& levelUp = static_cast<LevelUp&>(d);
                               levelUp.m_csNode->child("barNode")->childAs<Sprite>("bar")->runPercentAction(
                                   levelUp.barPercent(levelUp.m_level), kBarFillTime);
                           });
                           // Set to fire when the filling ends. The stars appear only if this very
                           // level opens a feature and has a mark on the bar; the close controls
                           // and the guide follow in either case.
                           dialog.setTimer(kBarFillDelay + kBarFillTime, [](Dialog& d) {
                               auto& levelUp = static_cast<LevelUp&>(d);
                               const StageAttrMeta::Row* row = StageAttrMeta::get().find(levelUp.m_level);
                               const auto node = levelUp.m_funcNodes.find(levelUp.m_level);
                               if (row && row->func && node != levelUp.m_funcNodes.end()) {
                                   levelUp.showStarParticle(*node->second, 0.5);
                               }
                               levelUp.showCloseBtn();
                               levelUp.checkShowGuide();
                           });
                       })));
}

void LevelUp::showStarParticle(Node& rootNode, double scale) {
    Ref<Particle> star = Particle::create(kYellowStar);
    star->setScale(scale);
    // Nothing keeps a reference to the particle, so it has to leave the tree by itself when it is
    // done.
    star->setAutoRemoveOnFinish();
    rootNode.addChild(*star, 100);
}

// Adds a second way to close, besides the button wired in initTouchEvent. It is attached only now,
// so a tap during the animation cannot close the dialog through the strip.
void LevelUp::showCloseBtn() {
    m_csNode->child("close")->setVisible(true);
    Ref<TouchRecord> touch = TouchRecord::create();
    touch->isScale = false;
    touch->isAlpha = false;
    // A weak pointer, because the handler is stored in a node of the dialog itself, and a strong
    // one would form a cycle that keeps the dialog alive.
    touch->onEnded = [weak = weak_from_this()](TouchRecord&, const Vec& point) {
        auto dialog = std::static_pointer_cast<Dialog>(weak.lock());
        if (!dialog || !dialog->alive()) {
            return;
        }
        // The touch belongs to the whole background, but only points with y from 0 to 180 on the
        // screen close the dialog.
        if (Rect(0, 0, visible().width, kCloseStripHeight).isContainsPoint(point)) {
            dialog->close();
        }
    };
    setTouch(*m_csNode->child("blueBg"), touch);
}

void LevelUp::initTouchEvent() {
    setCloseButton(*this, *m_csNode->child("close"));
}

void LevelUp::checkShowGuide() {
    if (isNewbieGuideDone()) {
        return;
    }
    GuideManager& guide = GuideManager::instance();
    guide.removeFinger();
    GameScene* scene = mainScene();
    if (!scene) {
        return;
    }
    scene->m_showingGuideId = kGuideID;
    // The finger is created on the scene and not in this dialog, so the button's place is
    // converted to world coordinates.
    const XY at = m_csNode->child("close")->convertToWorldSpaceAR();
    guide.createFinger(scene, at.x, at.y, kGuideFingerZOrder);
}

// The flag makes a repeated call harmless. The amounts are checked as well as their presence,
// since the gold can be present but zero when both income rates are zero.
void LevelUp::issueReward() {
    if (m_isRewardIssued) {
        return;
    }
    m_isRewardIssued = true;
    Player& player = Player::instance();
    if (m_goldReward && *m_goldReward > 0) {
        player.addGold(*m_goldReward, kReason);
    }
    if (m_diamondReward && *m_diamondReward > 0) {
        player.addDiamond(*m_diamondReward, kReason);
    }
}

void LevelUp::onOpen() {
    Dialog::onOpen();
    // The pause and the handle state set here are undone in onClose, so the two must be changed
    // together.
    if (GameScene* scene = mainScene()) {
        scene->pauseGame();
        scene->updateHandleState(true);
    }
}

void LevelUp::onClose() {
    Dialog::onClose();
    setVisible(false);
    GameScene* scene = mainScene();
    if (!scene) {
        return;
    }
    scene->resumeGame();
    scene->showBanner();
    scene->updateHandleState(false);
    Ref<Node> rewardNode = m_csNode->child("rewardNode");
    LevelUpRewardInfo reward;
    // The world positions are taken while the reward nodes still exist, because the scene uses
    // them after this dialog is done.
    reward.leftPos = rewardNode->child("leftNode")->convertToWorldSpaceAR();
    reward.rightPos = rewardNode->child("rightNode")->convertToWorldSpaceAR();
    reward.parkingReward = m_isParkingReward;
    reward.carLimitReward = m_isCarLimitReward;
    reward.goldReward = m_goldReward;
    reward.diamondReward = m_diamondReward;
    scene->showLevelUpReward(reward);
    scene->showNewParkingFlag();
    if (!isNewbieGuideDone()) {
        Player::instance().m_legion->setGuide("levelUp");
    }
    showRewardTips();
    AdsHelper::instance().showDialogAd(kDialogAdPoint);
}

void LevelUp::showRewardTips() {
    GameScene* scene = mainScene();
    if (!scene || (!m_goldReward && !m_diamondReward)) {
        return;
    }
    const auto text = [this](const char* key) {
        const std::string* found = m_meta->text(key);
        return found ? *found : std::string(key);
    };
    std::string tip;
    // The diamond comes first, and the comma is added only when something precedes the gold. A
    // missing text falls back to its key, so one diamond would read "rewardDiamond1".
    if (m_diamondReward) {
        tip = text("rewardDiamond") + m_diamondReward->toString();
    }
    if (m_goldReward) {
        tip += (tip.empty() ? "" : ", ") + text("rewardGold") + m_goldReward->toUnit();
    }
    scene->showTips(tip);
}

}  // namespace cm
