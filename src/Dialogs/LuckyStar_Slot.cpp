/*
 * Spins a reel of six amounts to a result that is already drawn, then offers that amount on a
 * second page. initNode draws the amount and builds the reel, and the lever calls startRoll, whose
 * action moves m_listNode while update keeps recycling the items through layItems. The end of the
 * action leads to onRollEnd and, after a delay, to showRewardPage. m_diamondItems stays ordered
 * from the lowest item to the highest, and both the recycling and the stopping distance depend on
 * that.
 */
#include "Dialogs/LuckyStar_Slot.h"

#include <cmath>
#include <string>

#include "Dialogs/DialogPieces.h"
#include "core/MathExt.h"
#include "engine/Action.h"
#include "engine/FrameSprite.h"
#include "engine/LabelFrame.h"
#include "engine/LayoutLoader.h"
#include "engine/NodeAnimation.h"
#include "engine/NodeTouch.h"
#include "engine/Visible.h"
#include "game/GameScene.h"
#include "player/Metadata/ArgsMeta.h"
#include "player/Player.h"
#include "services/AdsHelper.h"
#include "services/SdkHelper.h"

namespace cm {

namespace {

constexpr const char* kArrowOff = "GameScene/luckyStar_slot_arrow1.png";
constexpr const char* kArrowOn = "GameScene/luckyStar_slot_arrow2.png";
constexpr const char* kLineFrames = "GameScene/luckyStar_slot_line";
constexpr const char* kFont = "Fonts/Yellow";
constexpr const char* kArrowTimer = "switchEffect";
constexpr const char* kLightTimer = "showLightEffect";
constexpr const char* kBobTimer = "diamondIcon";
constexpr double kArrowEvery = 0.3;
constexpr double kLightEvery = 0.1;
constexpr double kBobEvery = 0.016;
constexpr int kIconZOrder = 99;
constexpr double kLeverSlide = 0.2;
constexpr double kIconGap = 4;
constexpr double kIconPadding = 20;

std::string itemImage(int diamonds) {
    return "GameScene/luckyStar_slot_diamond" + std::to_string(diamonds) + ".png";
}

}  // namespace

void LuckyStar_Slot::initNode(const DialogInfo& /*info*/) {
    m_pointID = kPointID;
    loadStarLayout(kLayout, "star_slot_activate");
    // The index counts from 1, so 3 means 7 diamonds, and a draw without a result falls back to 1,
    // which is 5 diamonds. An index outside 1 to 6 makes at() throw, so the weights must not
    // outnumber the amounts.
    m_diamondIndex = static_cast<int>(mathx::weightRandom(ArgsMeta::get().slot).value_or(1));
    m_rewardDiamond = m_diamondList.at(static_cast<size_t>(m_diamondIndex - 1));
    // The reel needs the drawn index to pick its target item, and layItems needs the limits that
    // buildReel sets.
    buildReel();
    layItems();
    m_listNode->setVisible(false);
    m_csNode->setVisible(false);
    startDecorations();
    setCaption(*m_csNode->child("title"), "luckyStarTitle");

    const double ratio = visible().width / GameScene::kDesignWidth;
    Ref<Node> closeButton = m_csNode->child("close");
    if (ratio < 1) {
        m_csNode->setScale(ratio);
        // The whole layout is scaled here, so dividing first keeps the button's height on the
        // screen: 400 / 0.8 is 500, and 500 * 0.8 is 400 again.
        closeButton->setPositionY(closeButton->getPositionY() / ratio);
    } else {
        closeButton->setPositionX(closeButton->getPositionX() * ratio);
    }
}

void LuckyStar_Slot::buildReel() {
    const XY frame = m_csNode->child("lightNode")->getPosition();
    m_listNode = m_csNode->child("listNode");
    // Items and list are anchored at their bottom edge, so the heights compared elsewhere are
    // bottoms. The first item starts with its bottom half an item below the frame's centre, which
    // is the middle row.
    m_listNode->setAnchorPoint(0.5, 0);
    m_listNode->setPosition(frame.x, frame.y - kItemHeight / 2);
    for (size_t i = 0; i < m_diamondList.size(); ++i) {
        Ref<Sprite> item = Sprite::create(itemImage(m_diamondList[i]));
        item->setAnchorPoint(0.5, 0);
        item->setScale(0.5);
        item->setPosition(0, kItemHeight * static_cast<double>(i));
        m_listNode->addChild(*item);
        m_diamondItems.push_back(item);
    }
    m_targeItem = m_diamondItems.at(static_cast<size_t>(m_diamondIndex - 1));
    m_centerY = frame.y;
    // With the centre at 0, an item shows while its bottom lies from -192 up to, but not
    // including, 74. Below -192 it has left the window and can be reused.
    m_minY = frame.y - 1.5 * kItemHeight;
    m_maxY = frame.y + 0.5 * kItemHeight + 10;
}

void LuckyStar_Slot::startDecorations() {
    Ref<Node> lever = m_csNode->child("switchNode");
    lever->childAs<Sprite>("arrow1")->setImage(kArrowOn);
    setTimer(
        kArrowEvery,
        [](Dialog& dialog) {
            auto& self = static_cast<LuckyStar_Slot&>(dialog);
            Ref<Node> node = self.m_csNode->child("switchNode");
            node->childAs<Sprite>("arrow" + std::to_string(self.m_litArrow))->setImage(kArrowOff);
            // Steps the lit arrow 1, 2, 3 and back to 1.
            self.m_litArrow = self.m_litArrow % 3 + 1;
            node->childAs<Sprite>("arrow" + std::to_string(self.m_litArrow))->setImage(kArrowOn);
        },
        std::string(kArrowTimer), 0);

    Ref<Node> icon = m_csNode->child("diamondIcon");
    m_iconY = icon->getPositionY();
    setTimer(
        kBobEvery,
        [](Dialog& dialog) {
            auto& self = static_cast<LuckyStar_Slot&>(dialog);
            self.m_bobTime += kBobEvery;
            // The offset is taken from the saved height and not from the current one, so the icon
            // swings 5 units either way without drifting. One swing takes about 0.63 s.
            self.m_csNode->child("diamondIcon")
                ->setPositionY(self.m_iconY + 5 * std::sin(10 * self.m_bobTime));
        },
        std::string(kBobTimer), 0);

    Ref<FrameSprite> line = FrameSprite::create(kLineFrames, {1, 3, 0.05, 0});
    line->setPosition(0, m_csNode->child("title")->getPositionY());
    m_csNode->addChild(*line, kIconZOrder - 1);
    line->scheduleUpdate();
}

void LuckyStar_Slot::onOpen() {
    LuckyStarDialog::onOpen();
    const Visible& area = visible();
    // Moved to the top edge before it becomes visible, so that the layout drops in and is not
    // first seen at the centre.
    m_csNode->setPosition(area.center.x, area.top.y);
    m_csNode->setVisible(true);
    runAction(*m_csNode, MoveTo(0.8, area.center.x, area.center.y, "BounceOut"));
}

void LuckyStar_Slot::initListener() {
    addListener("ad_luckyStarSlot", [](Dialog& dialog, const EventArgs&) {
        auto& self = static_cast<LuckyStar_Slot&>(dialog);
        // Pays once: a second event, or one that comes after closing has begun, is ignored.
        if (self.m_isPaid || self.m_isClose) {
            return;
        }
        self.m_isPaid = true;
        Player::instance().addDiamond(BigInt{static_cast<long long>(self.m_rewardDiamond)}, kReason);
        self.showRewardTip("rewardDiamond", std::to_string(self.m_rewardDiamond));
        self.close();
    });
}

void LuckyStar_Slot::initTouchEvent() {
    // Covers the lever page only; the prize page has its own close button, bound when that page is
    // built.
    setStarCloseButton(*m_csNode->child("close"), [] { return std::string("star_slot_close"); });
    bindLever();
}

void LuckyStar_Slot::bindLever() {
    Ref<Node> lever = m_csNode->child("switchNode");
    Ref<Node> knob = lever->child("button");
    Ref<Node> groove = lever->child("bg");
    const double top = knob->getPositionY();
    // Lowest point of the knob, taking the groove as centred on the lever's origin. A groove 200
    // high at scale 1 gives -70, and the knob comes to rest 10 above that, at -60.
    const double bottom = -0.5 * groove->getContentSize().height * groove->getScaleY() + 30;
    std::weak_ptr<Node> weak = weak_from_this();
    auto pull = [weak, bottom](std::optional<double> from) {
        auto self = live<LuckyStar_Slot>(weak);
        // One gesture can arrive here twice, from a drag and then from its release. The first pull
        // makes startRoll set the flag, so the second leaves the knob alone.
        if (!self || self->m_hasTouchSwitch) {
            return;
        }
        Ref<Node> button = self->m_csNode->child("switchNode")->child("button");
        if (from) {
            button->setPositionY(*from);
        }
        runAction(*button, MoveTo(kLeverSlide, 0, bottom + 10));
        self->startRoll();
    };
    auto touch = TouchRecord::create();
    touch->isScale = false;
    touch->isAlpha = false;
    touch->isDynamic = true;
    touch->onBegan = [weak](TouchRecord&, const Vec&) {
        auto self = live<LuckyStar_Slot>(weak);
        return self && !self->m_hasTouchSwitch;
    };
    touch->onMoved = [weak, pull, top, bottom](TouchRecord&, const Vec&, const Vec& location) {
        auto self = live<LuckyStar_Slot>(weak);
        if (!self) {
            return;
        }
        const double y = self->m_csNode->child("switchNode")->convertToNodeSpace(location.x, location.y).y;
        // A drag pulls as soon as the finger is strictly between the two ends, and the knob slides
        // down from there. Outside them nothing happens until the release.
        if (y > bottom && y < top) {
            pull(y);
        }
    };
    // A release inside the knob or away from it pulls the lever alike.
    touch->onEnded = [pull](TouchRecord&, const Vec&) { pull(std::nullopt); };
    touch->onCanceled = [pull](TouchRecord&, const Vec&) { pull(std::nullopt); };
    setTouch(*knob, touch);
}

double LuckyStar_Slot::itemHeight(const Sprite& item) const {
    return item.getPositionY() + m_listNode->getPositionY();
}

void LuckyStar_Slot::update(float delta) {
    LuckyStarDialog::update(delta);
    if (m_canSlotRoll) {
        layItems();
    }
}

void LuckyStar_Slot::layItems(bool refill) {
    // Works on a copy because the loop erases from the member list and appends to it.
    const std::vector<Ref<Sprite>> order = m_diamondItems;
    for (const Ref<Sprite>& item : order) {
        const double height = itemHeight(*item);
        item->setVisible(height >= m_minY && height < m_maxY);
        if (refill && height < m_minY && !m_isLastItem) {
            // The item goes one height above the current last one and then becomes the last
            // itself: with items at 0 to 640, the one at 0 moves to 768. Several items that drop
            // out in one frame are stacked in order.
            item->setPositionY(m_diamondItems.back()->getPositionY() + kItemHeight);
            std::erase(m_diamondItems, item);
            m_diamondItems.push_back(item);
        }
    }
}

// Called before the reel moves, yet used for the last segment. This works because the first two
// segments cover 6 + 18 = 24 items, four full laps of six, which bring every amount back to its
// place.
double LuckyStar_Slot::endDistance() const {
    const double h = itemHeight(*m_targeItem);
    double distance = 0;
    if (h > m_centerY - kItemHeight / 2) {
        // Distance down to the middle row plus one more lap. With the centre at 0, the third item
        // starts at 192, so the result is 192 + 64 + 768 - 7.5 = 1016.5.
        distance = h - m_centerY + kItemHeight / 2 + 6 * kItemHeight;
    } else {
        // For an item at or below the middle row: the way to the lower limit, then the way of the
        // topmost item down to the middle row. The first item, at -64, gets 128 + 640 - 7.5 =
        // 760.5. Index 5 is the top only while the list holds six ordered items.
        distance = (h - m_minY) + (itemHeight(*m_diamondItems.at(5)) - m_centerY + kItemHeight / 2);
    }
    return distance - kStopOffset;
}

void LuckyStar_Slot::startRoll() {
    if (m_hasTouchSwitch) {
        return;
    }
    Ref<Node> light = m_csNode->child("lightNode");
    light->child("icon")->setVisible(false);
    m_listNode->setVisible(true);
    m_hasTouchSwitch = true;
    m_canSlotRoll = true;
    // The arrows are hidden next, so their blinking has nothing left to show.
    m_timer->removeTimer(std::string(kArrowTimer));
    Ref<Node> lever = m_csNode->child("switchNode");
    for (const char* arrow : {"arrow1", "arrow2", "arrow3"}) {
        lever->child(arrow)->setVisible(false);
    }
    setTimer(
        kLightEvery,
        [](Dialog& dialog) {
            auto& self = static_cast<LuckyStar_Slot&>(dialog);
            self.m_lightFrame = 1 - self.m_lightFrame;
            self.m_csNode->child("lightNode")
                ->childAs<Sprite>("light")
                ->setImage("GameScene/luckyStar_slot_light" + std::to_string(self.m_lightFrame) + ".png");
        },
        std::string(kLightTimer), 0);

    const double distance = endDistance();
    // Drawn before the sequence is built, because both the easing and the callback ahead of the
    // last segment use it.
    m_isBackOut = mathx::randomInt(1, 100) > 50;
    std::weak_ptr<Node> weak = weak_from_this();
    runAction(*m_listNode,
              Sequence(MoveBy(2, 0, -6 * kItemHeight, "CircleIn"), MoveBy(2, 0, -18 * kItemHeight),
                       CallFunc([weak] {
                           auto self = live<LuckyStar_Slot>(weak);
                           if (self && self->m_isBackOut) {
                               self->setTimer(1, [](Dialog& dialog) {
                                   // BackOut runs past the stop and comes back up. The row under
                                   // the prize rests just 7.5 above the lower limit, so it dips
                                   // out of the window on the way; recycling it then would leave a
                                   // gap when the reel returns. CubicOut never turns back and does
                                   // not need this.
                                   static_cast<LuckyStar_Slot&>(dialog).m_isLastItem = true;
                               });
                           }
                       }),
                       MoveBy(3, 0, -distance, m_isBackOut ? "BackOut" : "CubicOut"), CallFunc([weak] {
                           if (auto self = live<LuckyStar_Slot>(weak)) {
                               self->onRollEnd();
                           }
                       })));
}

void LuckyStar_Slot::onRollEnd() {
    m_canSlotRoll = false;
    m_timer->removeTimer(std::string(kLightTimer));
    // A final pass settles which items show at the resting place without moving any of them.
    layItems(false);
    setTimer(kRewardDelay, [](Dialog& dialog) { static_cast<LuckyStar_Slot&>(dialog).showRewardPage(); });
}

void LuckyStar_Slot::showRewardPage() {
    m_csNode->setVisible(false);
    const Visible& area = visible();
    m_rewardNode = createFromCSFile(kRewardLayout);
    m_rewardNode->setPosition(area.center.x, area.center.y);
    addChild(*m_rewardNode);

    Ref<Node> bright = m_rewardNode->child("brightNode");
    Ref<Node> button = m_rewardNode->child("button");
    popIn(*bright, 1);
    popIn(*button, 1);
    setCaption(*m_rewardNode->child("title"), "luckyStarTitle");
    setCaption(*button->child("text"), "Collect");
    Ref<LabelFrame> amount = LabelFrame::create(kFont, Value(std::to_string(m_rewardDiamond)));
    m_rewardNode->addChild(*amount, kIconZOrder);
    popIn(*amount, 0.5);

    addPrizeSparkle(*bright);
    runLightEffect(*bright);

    // Laid out at the button's full size: its pop-in starts from 0.
    button->setScale(1);
    placeIconAndText(*button, kIconGap);
    const double width = button->child("icon")->getBoundingBox().width + kIconGap +
                         button->child("text")->getBoundingBox().width;
    Ref<Node> bg = button->child("bg");
    // Widens the button's plate to fit its content. An icon of 40 and a text of 100 need 40 + 4 +
    // 100 + 20 = 164; at a horizontal scale of 0.5 the content width becomes 328. The plate of
    // collectBtn gets the same treatment.
    if (width + kIconPadding > bg->getBoundingBox().width) {
        for (Node* node : {bg.get(), m_rewardNode->child("collectBtn")->child("bg").get()}) {
            node->setContentWidth((width + kIconPadding) / node->getScaleX());
        }
    }
    // Back to the start of the pop-in, or the button could be drawn at full size before the
    // action's first step.
    button->setScale(0);

    const double ratio = area.width / GameScene::kDesignWidth;
    Ref<Node> closeButton = m_rewardNode->child("close");
    closeButton->setPositionX(closeButton->getPositionX() * ratio);
    bindRewardButtons();
}

void LuckyStar_Slot::bindRewardButtons() {
    std::weak_ptr<Node> weak = weak_from_this();
    Ref<Node> button = m_rewardNode->child("button");
    auto touch = TouchRecord::create();
    touch->sizeNode = button->child("bg");
    // The button's scale is 0 at this moment, so its resting scale is given explicitly.
    touch->normalScaleX = 1;
    touch->normalScaleY = 1;
    touch->onEnded = [weak](TouchRecord&, const Vec&) {
        auto self = live<LuckyStar_Slot>(weak);
        if (!self) {
            return;
        }
        // The dialog stays open after this click; the ad event pays and closes it.
        setFailInterval();
        AdsHelper::instance().showVideo(self->m_pointID);
        SdkHelper::instance().logClickEvent("star_slot_clickadbutton", Value(self->m_rewardDiamond));
    };
    setTouch(*button, touch);
    setTouchEnded(*m_rewardNode->child("close"), [weak](TouchRecord&, const Vec&) {
        auto self = live<LuckyStar_Slot>(weak);
        if (!self) {
            return;
        }
        SdkHelper::instance().logClickEvent("star_slot_clickclosebutton", Value(self->m_rewardDiamond));
        setFailInterval();
        self->close();
    });
}

}  // namespace cm
