/*
 * Helpers that dialogs call while they build themselves and from their touch handlers.
 * loadCentredLayout sets the dialog's m_csNode, which widenBackground reads, so the layout has to
 * be loaded first. The running scene and the player's record are the state they share.
 */
#include "Dialogs/DialogPieces.h"

#include <cstdio>
#include <cstdlib>

#include "engine/Action.h"
#include "engine/LayoutLoader.h"
#include "engine/NodeAnimation.h"
#include "engine/NodeTouch.h"
#include "engine/SceneManager.h"
#include "engine/Sprite.h"
#include "engine/TouchRecord.h"
#include "engine/Visible.h"
#include "game/GameScene.h"
#include "game/LayoutContract.h"
#include "player/Metadata/CarListMeta.h"
#include "player/Player.h"
#include "screen/Dialog.h"
#include "services/AdsHelper.h"

namespace cm {

namespace {

constexpr double kRayTurnTime = 3;
constexpr double kRayTurn = 90;
constexpr double kHaloPulseTime = 0.7;
constexpr double kHaloGrowth = 0.2;

}  // namespace

// Decimals and unit both come from the target: "12.34" has 5 characters with the dot at index 2,
// so 5 - 2 - 1 = 2 decimals; a number without a dot gets 0.
AmountRoll amountRoll(const BigInt& from, const BigInt& to) {
    const std::string number = to.getNumberStr();
    const size_t dot = number.find('.');
    AmountRoll roll;
    roll.decimals = dot == std::string::npos ? 0 : static_cast<int>(number.size() - dot - 1);
    roll.unit = to.getUnitName();
    roll.to = std::strtod(number.c_str(), nullptr);
    roll.from = std::strtod(from.getNumberStr().c_str(), nullptr);
    return roll;
}

std::string AmountRoll::text(double value) const {
    char digits[64];
    std::snprintf(digits, sizeof digits, "%.*f", decimals, value);
    return digits + unit;
}

// The cast gives null both when no scene runs and when the running scene is of another type.
GameScene* mainScene() {
    return dynamic_cast<GameScene*>(g_scene().get());
}

void showVideoWhenOnline(const std::string& pointID, const AdsVideoArg& arg) {
    GameScene* scene = mainScene();
    // Without a main scene the network state is unknown here, and the video is asked for directly.
    if (scene && !scene->m_isNetworkOk) {
        scene->showConnetNetworkTips();
        return;
    }
    AdsHelper::instance().showVideo(pointID, arg);
}

void loadCentredLayout(Dialog& dialog, const char* layout) {
    const Visible& area = visible();
    dialog.m_csNode = createFromCSFile(layout);
    dialog.m_csNode->setPosition(area.center.x, area.center.y);
    dialog.addChild(*dialog.m_csNode);
}

std::string carImage(int carID, bool onTrack) {
    const CarListMeta::Row* car = CarListMeta::get().find(carID);
    const std::string name = car ? (onTrack ? car->runImage : car->stopImage) : std::string();
    return "GameScene/Car/" + name + ".png";
}

std::string captionOf(std::string_view caption) {
    return captionImage(caption, Player::instance().m_legion->languageKey);
}

// A node that is not a Sprite is left as it is.
void setCaption(Node& sprite, std::string_view caption) {
    if (auto* picture = dynamic_cast<Sprite*>(&sprite)) {
        picture->setImage(captionOf(caption));
    }
}

void runLightEffect(const Node& node) {
    // Angles of the effect are counter-clockwise; node rotations turn clockwise.
    if (Ref<Node> bright = node.getChildByName("bright1")) {
        // The turn is relative, so repeats add up: 90 degrees in 3 seconds makes a full circle in
        // 12.
        runAction(*bright, RepeatForever(RotateBy(kRayTurnTime, -kRayTurn)));
    }
    if (Ref<Node> bright = node.getChildByName("bright2")) {
        runAction(*bright, RepeatForever(RotateBy(kRayTurnTime, kRayTurn)));
    }
    if (Ref<Node> halo = node.getChildByName("halo")) {
        // Taken once as the base of the pulse. Each round ends on it, so the halo does not grow
        // from round to round.
        const double scale = halo->getScale();
        runAction(*halo, RepeatForever(Sequence(ScaleTo(kHaloPulseTime, scale + kHaloGrowth),
                                                ScaleTo(kHaloPulseTime, scale))));
    }
}

void widenBackground(const Dialog& dialog, double ratio) {
    Ref<Node> bg = dialog.m_csNode->child("bg");
    Ref<Node> close = dialog.m_csNode->child("close");
    const double width = bg->getContentWidth();
    bg->setContentWidth(width * ratio);
    // Uses the width read before widening. With width 500, ratio 1.2, both scales 1 and a close
    // button 40 wide: 300 - 12 - 20 = 268.
    close->setPositionX(0.5 * width * bg->getScale() * ratio - 12 -
                        0.5 * close->getContentSize().width * close->getScale());
}

// Assumes both nodes are anchored at their middle. With widths 30 and 50 and a gap of 10, w is 90,
// left goes to -30 and right to 20, leaving -15 to -5 free between them.
void placeSideBySide(Node& left, Node& right, double gap) {
    const double l = left.getContentSize().width * left.getScale();
    const double r = right.getContentSize().width * right.getScale();
    const double w = l + gap + r;
    left.setPositionX(-w / 2 + l / 2);
    right.setPositionX(w / 2 - r / 2);
}

void setCloseButton(Dialog& dialog, Node& button) {
    // A weak reference, so the button's handler does not keep its own dialog alive.
    setTouchEnded(button, [weak = dialog.weak_from_this()](TouchRecord&, const Vec&) {
        if (auto live = std::static_pointer_cast<Dialog>(weak.lock()); live && live->alive()) {
            live->close();
        }
    });
}

bool isNewbieGuideDone() {
    const auto& guide = Player::instance().m_legion->guide;
    const auto it = guide.find("newbieGuide");
    // A record with no entry for the guide counts as not done.
    return it != guide.end() && it->second;
}

}  // namespace cm
