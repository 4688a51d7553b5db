/*
 * Runs a prize wheel whose spins are started by a finished video. The GO button only asks for the
 * video; the ad_roullte event then counts the spin and calls startTurn, which draws the sector
 * before the wheel moves and turns it to that place. m_sector holds the drawn prize until payPrize
 * takes it, either at the end of the turn or from onClose. m_isTurning blocks a second spin
 * meanwhile, and hasSpinLeft checks the daily count against the remote cap.
 */
#include "Dialogs/Roullte.h"

#include "Dialogs/DialogPieces.h"
#include "core/BridgeNames.h"
#include "core/MathExt.h"
#include "core/NativeCall.h"
#include "core/Setting.h"
#include "engine/Action.h"
#include "engine/NodeAnimation.h"
#include "engine/NodeTouch.h"
#include "engine/Particle.h"
#include "engine/Sprite.h"
#include "engine/TouchRecord.h"
#include "engine/Visible.h"
#include "game/GameScene.h"
#include "player/Metadata/ArgsMeta.h"
#include "player/Metadata/Metadata.h"
#include "player/Player.h"
#include "services/AdsHelper.h"
#include "services/SdkHelper.h"

namespace cm {

namespace {

constexpr const char* kLimitFont = "Fonts/White";
constexpr const char* kCountFont = "Fonts/Yellow";
constexpr const char* kGoldEffect = "GameScene/Particle/rewardGold.plist";
constexpr double kLimitLabelScale = 0.3;
constexpr double kLimitLabelDrop = 250;
constexpr double kCountScale = 0.2;
constexpr double kStarTurnTime = 10;
constexpr double kStarTurnAngle = 60;

// Sectors count from 1 while the rows count from 0, so sector 1 reads rows[0]. Numbers outside the
// table give null, which the callers must handle.
const ArgsMeta::RoullteSector* sectorRow(int sector) {
    const auto& rows = ArgsMeta::get().roullte;
    return sector >= 1 && sector <= static_cast<int>(rows.size()) ? &rows[static_cast<size_t>(sector - 1)]
                                                                  : nullptr;
}

// Used for the label on the wheel and for the payment, so both follow one rule. A row without a
// count is taken as 1.
BigInt sectorGold(const ArgsMeta::RoullteSector& row) {
    return Player::instance().m_legion->getRoullteGold(row.count.value_or(1));
}

// Falls back to the key itself when the dialog has no metadata or the text is missing.
std::string textOf(const Dialog& dialog, const char* key) {
    const std::string* found = dialog.m_meta ? dialog.m_meta->text(key) : nullptr;
    return found ? *found : std::string(key);
}

}  // namespace

void Roullte::initNode(const DialogInfo& /*info*/) {
    loadCentredLayout(*this, kLayout);
    // A missing or non-numeric setting becomes 0, which the rest of the class reads as no cap.
    m_limitTime = static_cast<int>(g_setting().sdkValue("roullte", "show_limit_times").numberOr(0));
    m_limitLabel = LabelFrame::create(kLimitFont, Value(std::string()));
    m_limitLabel->setScale(kLimitLabelScale);
    m_limitLabel->setPosition(0, -kLimitLabelDrop);
    m_limitLabel->setVisible(false);
    m_csNode->addChild(*m_limitLabel);
    setCaption(*m_csNode->child("button")->child("text"), "GO");
    setCaption(*m_csNode->child("title"), "roullte_title");
    runAction(*m_csNode->child("starBg2"), RepeatForever(RotateBy(kStarTurnTime, kStarTurnAngle)));

    fillSectors();
    fitScreen(visible().width / GameScene::kDesignWidth);
    SdkHelper::instance().logClickEvent("roullte_activate");
    // Both updates rely on m_limitTime and m_limitLabel being set above.
    updateLimitLabel();
    updateButton();
}

void Roullte::fillSectors() {
    Ref<Node> items = m_csNode->child("roullteNode")->child("item");
    const LegionData& legion = *Player::instance().m_legion;
    for (int i = 1; i <= kSectorCount; ++i) {
        const ArgsMeta::RoullteSector* row = sectorRow(i);
        Ref<Node> item = items->child(std::to_string(i));
        // A sector without a table row or a layout node is left as the layout drew it, and the
        // others are still filled.
        if (!row || !item) {
            continue;
        }
        const bool isPlane = row->type == "plane";
        Ref<Sprite> icon = item->childAs<Sprite>("icon");
        icon->setImage(isPlane ? carImage(legion.getRoullteCarID()) : "GameScene/" + row->icon.value_or(""));
        icon->setScale(row->scale);
        Ref<Node> text = item->child("text");
        // The layout's text node serves only as a place marker: it is hidden and the frame label
        // takes its position.
        text->setVisible(false);
        // Stays "1" for a car. A diamond row without a count shows 0, the same default that
        // payPrize uses.
        std::string count = "1";
        if (row->type == "diamond") {
            count = BigInt{static_cast<long long>(row->count.value_or(0))}.toString();
        } else if (row->type == "gold") {
            count = sectorGold(*row).toUnit();
        }
        Ref<LabelFrame> label = LabelFrame::create(kCountFont, Value(count));
        label->setScale(kCountScale);
        label->setPosition(text->getPositionX(), text->getPositionY());
        item->addChild(*label);
    }
}

// Fits the layout to the screen's width relative to the design. Narrow screens shrink the wheel
// and the nodes around it, wide ones leave the wheel's size alone; the close button moves with the
// edge in both cases.
void Roullte::fitScreen(double ratio) {
    Ref<Node> closeButton = m_csNode->child("close");
    closeButton->setPositionX(closeButton->getPositionX() * ratio);
    Ref<Node> wheel = m_csNode->child("roullteNode");
    Ref<Node> starBg2 = m_csNode->child("starBg2");
    if (ratio < 1) {
        for (const char* name : {"roullteNode", "lightBg", "arrow", "button", "title", "starBg2"}) {
            Ref<Node> node = m_csNode->child(name);
            node->setScale(node->getScaleX() * ratio);
        }
        Ref<Node> light = m_csNode->child("yellowLight");
        light->setPositionY(light->getPositionY() * ratio);
    } else if (ratio > 1) {
        m_csNode->child("starBg1")->setScale(starBg2->getScaleX() * ratio);
    }
    // Puts the arrow on the wheel's centre, whatever offset the layout gave it.
    m_csNode->child("arrow")->setPosition(wheel->getPositionX(), wheel->getPositionY());
}

bool Roullte::hasSpinLeft() const {
    // With a cap of 5, four used spins leave 1 and allow another, and five leave 0 and refuse. A
    // cap of 0 or less skips the count.
    return m_limitTime <= 0 || m_limitTime - Player::instance().m_legion->roullteLimit > 0;
}

void Roullte::updateLimitLabel() {
    if (m_limitTime <= 0) {
        m_limitLabel->setVisible(false);
        return;
    }
    const int left = m_limitTime - Player::instance().m_legion->roullteLimit;
    // Reads as spins left over the cap: a cap of 5 with 3 used gives "2/5".
    m_limitLabel->setString(Value(std::to_string(left) + "/" + std::to_string(m_limitTime)));
    m_limitLabel->setVisible(true);
}

void Roullte::updateButton() {
    Ref<Node> bg = m_csNode->child("button")->child("bg");
    if (m_limitTime > 0 && !hasSpinLeft()) {
        bg->setGrayShader();
    } else {
        bg->resetToNormalShader();
    }
}

void Roullte::initListener() {
    addListener("ad_roullte", [](Dialog& dialog, const EventArgs&) {
        auto& self = static_cast<Roullte&>(dialog);
        // A second event during a spin would overwrite m_sector and lose the prize already drawn.
        // After the close there is no wheel left to turn.
        if (self.m_isTurning || self.m_isClose) {
            return;
        }
        Player::instance().m_legion->setRoullteLimit();
        self.startTurn();
        NativeCall::call(bridge::kFinishTask, {Value(std::string("roulette"))});
    });
    addListener("updateRoullteLimit",
                [](Dialog& dialog, const EventArgs&) { static_cast<Roullte&>(dialog).updateLimitLabel(); });
}

void Roullte::initTouchEvent() {
    setCloseButton(*this, *m_csNode->child("close"));
    Ref<Node> button = m_csNode->child("button");
    Ref<TouchRecord> touch = TouchRecord::create();
    touch->sizeNode = button->child("bg");
    const auto weak = weak_from_this();
    // A refused touch does nothing at all: no sound, no press.
    touch->onBegan = [weak](TouchRecord&, const Vec&) {
        auto dialog = std::static_pointer_cast<Roullte>(weak.lock());
        return dialog && dialog->alive() && !dialog->m_isTurning && dialog->hasSpinLeft();
    };
    touch->onEnded = [weak](TouchRecord&, const Vec&) {
        auto dialog = std::static_pointer_cast<Roullte>(weak.lock());
        if (!dialog || !dialog->alive()) {
            return;
        }
        SdkHelper::instance().logClickEvent("button_roullte");
        dialog->updateButton();
        showVideoWhenOnline(kPointID);
    };
    setTouch(*button, touch);
}

// The result is fixed here, before any animation, so the turn only leads to a prize that is
// already known.
void Roullte::startTurn() {
    // Adapts weightRandom's optional size_t index to the optional int that the table's draw
    // expects, passing an empty draw on as empty.
    const WeightPick pick = [](const std::vector<double>& weights) -> std::optional<int> {
        const std::optional<size_t> drawn = mathx::weightRandom(weights);
        return drawn ? std::optional<int>(static_cast<int>(*drawn)) : std::nullopt;
    };
    m_sector = ArgsMeta::get().drawRoullteSector(pick);
    // Without a drawn sector the wheel stays still and m_isTurning stays false, so the button is
    // not blocked.
    if (!m_sector) {
        return;
    }
    m_isTurning = true;
    Ref<Node> wheel = m_csNode->child("roullteNode");
    // The turns below are relative, so the angle left by the last spin has to be cleared or it
    // would add to the new stop.
    wheel->setRotation(0);
    // Each sector is 45 degrees, and stopping short by its offset brings it to the arrow. Sector 1
    // turns the full 720, sector 3 turns 720 - 90 = 630, and sector 8 turns 405, so the slow part
    // lasts more than one round for each of the eight.
    const double stop = 720 - (*m_sector - 1) * kSectorAngle;
    runAction(*wheel,
              Sequence(RotateBy(kFastTurnTime, 720), RotateBy(kSlowTurnTime, stop, "ExponentialOut"),
                       CallFunc(std::static_pointer_cast<Roullte>(shared_from_this()),
                                std::function<void(Roullte&)>([](Roullte& self) { self.payPrize(); }))));
}

// Called at the end of the turn and again on close. m_sector decides whether there is anything to
// pay, so a call with no spin pending returns at once.
void Roullte::payPrize() {
    if (!m_sector) {
        return;
    }
    const int sector = *m_sector;
    // Emptied before paying, so the same spin cannot be paid by both callers.
    m_sector.reset();
    m_isTurning = false;
    const ArgsMeta::RoullteSector* row = sectorRow(sector);
    if (!row) {
        return;
    }
    LegionData& legion = *Player::instance().m_legion;
    std::string tip;
    if (row->type == "gold") {
        const BigInt gold = sectorGold(*row);
        legion.addGold(gold, kReason);
        tip = textOf(*this, "rewardGold") + gold.toUnit();
        if (Ref<Node> icon = m_csNode->child("roullteNode")->child("item")->child(std::to_string(sector))) {
            Ref<Particle> effect = Particle::create(kGoldEffect);
            // The icon has turned with the wheel, so its place is read now, in world space. The
            // effect hangs on the dialog rather than the wheel and keeps out of its rotation.
            const XY at = icon->child("icon")->convertToWorldSpaceAR();
            effect->setPosition(at.x, at.y);
            effect->setAutoRemoveOnFinish();
            addChild(*effect, 100);
        }
    } else if (row->type == "diamond") {
        const auto count = static_cast<long long>(row->count.value_or(0));
        legion.addDiamond(BigInt{count}, kReason);
        tip = textOf(*this, "rewardDiamond") + std::to_string(count);
    } else if (row->type == "plane") {
        // The ID is read once, so the car given and the car named in the tip are the same.
        const int carID = legion.getRoullteCarID();
        legion.addRewardCar(carID, "colorBox");
        tip = "Reward Plane:" + std::to_string(carID);
    }
    // A row of another type leaves the tip empty, and then no tip is shown.
    if (GameScene* scene = mainScene(); scene && !tip.empty()) {
        scene->showTips(tip);
    }
}

void Roullte::onOpen() {
    Dialog::onOpen();
    if (GameScene* scene = mainScene()) {
        // Paired with the false in onClose; the scene is told of both the opening and the closing.
        scene->updateHandleState(true);
    }
}

void Roullte::onClose() {
    Dialog::onClose();
    // A spin cut short by the close still pays what it has won.
    payPrize();
    if (GameScene* scene = mainScene()) {
        scene->updateHandleState(false);
    }
}

}  // namespace cm
