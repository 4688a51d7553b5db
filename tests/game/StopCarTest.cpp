// Parked cars on the started game, by real touches: buying from the shop panel, dragging a car onto
// another of its kind, onto the track and onto the bin, tapping a running car back, the drops that do
// nothing, and a merge that levels up.

#include "game/StopCar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/NodeTouch.h"
#include "engine/SceneManager.h"
#include "game/GameScene.h"
#include "game/GuideManager.h"
#include "game/MainScreenDialogs.h"
#include "host/FrameFontLabel.h"
#include "player/Player.h"
#include "screen/Dialog.h"
#include "screen/ScreenRegistry.h"
#include "support/GameFixture.h"

namespace cm {
namespace {

// The level-up dialog's controls show after its animation.
constexpr double kLevelUpControlsShow = 5.5;

class StopCarTest : public test::MainScreenDialogs {
protected:
    // A point well inside the 100 x 100 square from a node's lower-left corner.
    static XY inside(const Node& node) {
        const Rect box = node.getBoundingBox();
        return {box.x + 30, box.y + 30};
    }
    XY carAt(int parkingID) { return inside(*scene().m_stopCars.at(parkingID)->m_carSprite); }
    XY slotAt(int parkingID) { return inside(*scene().parkingSlot(parkingID)); }
    void dragFromTo(XY from, XY to) {
        drag(static_cast<float>(from.x), static_cast<float>(from.y), static_cast<float>(to.x),
             static_cast<float>(to.y));
    }
    void tapBuy() {
        const XY at = scene().m_node->child("shopNode")->child("buyCarBtn")->convertToWorldSpace();
        tap(static_cast<float>(at.x), static_cast<float>(at.y));
    }
    // The bridge calls of these names in their order, each with its arguments.
    std::vector<std::string> callsOf(std::vector<std::string> names) const {
        std::vector<std::string> found;
        for (const test::RecordedCall& call : app.calls()) {
            if (std::find(names.begin(), names.end(), call.name) == names.end()) {
                continue;
            }
            std::string line = call.name;
            for (const Value& arg : call.args) {
                line += " " + arg.toDisplayString();
            }
            found.push_back(line);
        }
        return found;
    }
    std::vector<std::string> finishTasks() const { return callsOf({"finishTask"}); }
    static std::string text(const Ref<LabelFrame>& label) {
        return label->nativeAs<host::FrameFontLabel>()->string();
    }
};

TEST_F(StopCarTest, BuyTwiceMergeSendAndRecallOnAFreshRecord) {
    ASSERT_TRUE(startGame());
    ASSERT_TRUE(reachMainScreen());
    GameScene& s = scene();
    const BigInt first = legion().getCarPrice(1);
    tapBuy();
    runFor(0.2);
    ASSERT_EQ(s.m_stopCars.count(1), 1u);
    EXPECT_EQ(legion().gold, BigInt(200LL) - first);
    const BigInt second = legion().getCarPrice(1);
    EXPECT_GT(second, first);
    tapBuy();
    runFor(1);
    ASSERT_EQ(s.m_stopCars.count(2), 1u);
    EXPECT_EQ(legion().gold, BigInt(200LL) - first - second);
    EXPECT_EQ(s.m_totalCarCount, 2);
    EXPECT_EQ(legion().exp, 2);
    EXPECT_EQ(finishTasks(), (std::vector<std::string>{"finishTask buyPlane", "finishTask buyPlane"}));
    // The second car ends the buying step; the first touch of the button arms the ad service.
    EXPECT_TRUE(legion().guide["buyCar"]);
    EXPECT_TRUE(legion().activeClickAdButton);

    // Slot 1 onto slot 2: one car 2 on slot 2 once the two have parted.
    dragFromTo(carAt(1), slotAt(2));
    EXPECT_EQ(s.m_stopCars.count(1), 1u);
    EXPECT_TRUE(s.parkingSlot(2)->m_isSelected);
    runFor(0.5);
    EXPECT_EQ(s.m_stopCars.count(1), 0u);
    ASSERT_EQ(s.m_stopCars.count(2), 1u);
    EXPECT_EQ(s.m_stopCars.at(2)->m_carID, 2);
    EXPECT_EQ(legion().stopCars.at(2).carID, 2);
    EXPECT_TRUE(s.parkingSlot(1)->m_isEmpty);
    EXPECT_FALSE(s.parkingSlot(2)->m_isSelected);
    EXPECT_EQ(legion().exp, 4);
    EXPECT_EQ(legion().highestCarID, 2);
    EXPECT_EQ(finishTasks(), (std::vector<std::string>{"finishTask buyPlane", "finishTask buyPlane",
                                                       "finishTask mergePlane", "finishTask unlockPlane 2"}));
    Ref<Dialog> unlock = s.getDialog("UnlockCar");
    ASSERT_NE(unlock, nullptr);
    runFor(0.3);
    tapOn(*unlock->m_csNode->child("confirmBtn")->child("bg"));
    runFor(0.5);
    EXPECT_FALSE(isOpen("UnlockCar"));

    // Onto the track, then a tap on its slot brings it back. The tutorial's mask of the first lap
    // would take that tap: the chain is left here.
    legion().guide["newbieGuide"] = true;
    GuideManager::instance().removeFinger();
    dragFromTo(carAt(2), XY{492, 512});
    runFor(0.1);
    ASSERT_EQ(s.m_runCars.count(2), 1u);
    EXPECT_EQ(text(s.m_limitLabel), "1/3");
    EXPECT_TRUE(s.m_stopCars.at(2)->m_isRunning);
    std::weak_ptr<TouchRecord> runTouch = getTouch(*s.m_runCars.at(2)->m_carSprite);
    const XY parked = carAt(2);
    tap(static_cast<float>(parked.x), static_cast<float>(parked.y));
    runFor(0.05);
    EXPECT_EQ(s.m_runCars.count(2), 0u);
    EXPECT_TRUE(runTouch.expired());
    EXPECT_EQ(text(s.m_limitLabel), "0/3");
    // The parked look returns when the recalled picture lands.
    EXPECT_TRUE(s.m_stopCars.at(2)->m_isRunning);
    runFor(1);
    EXPECT_FALSE(s.m_stopCars.at(2)->m_isRunning);
    EXPECT_FALSE(legion().stopCars.at(2).isRunning);
}

TEST_F(StopCarTest, AMergeAcrossALevelOpensTheUnlockedThenTheLevelUpDialogAndGrowsTheGrid) {
    save.legion = R"({"level": 1, "exp": 4, "highestCarID": 2, "guide": {"newbieGuide": true},
        "stopCars": [{"carID": 2, "parkingID": 1}, {"carID": 2, "parkingID": 2}]})";
    ASSERT_TRUE(startGame());
    ASSERT_TRUE(reachMainScreen());
    GameScene& s = scene();
    const size_t slots = s.m_parkingList.size();
    dragFromTo(carAt(1), slotAt(2));
    runFor(0.6);
    EXPECT_EQ(legion().level, 2);
    EXPECT_EQ(legion().highestCarID, 3);
    ASSERT_NE(s.getDialog("UnlockCar"), nullptr);
    EXPECT_EQ(s.getDialog("LevelUp"), nullptr);
    EXPECT_EQ(s.m_parkingList.size(), slots + 1);
    EXPECT_EQ(s.m_newParkingID, 5);
    EXPECT_EQ(s.m_stopCars.at(2)->m_carID, 3);

    tapOn(*s.getDialog("UnlockCar")->m_csNode->child("confirmBtn")->child("bg"));
    runFor(0.6);
    ASSERT_TRUE(isOpen("LevelUp"));
    EXPECT_FALSE(isOpen("UnlockCar"));
    EXPECT_TRUE(s.m_isPauseGame);
    runFor(kLevelUpControlsShow);
    tap(270, 90);
    runFor(0.5);
    EXPECT_FALSE(isOpen("LevelUp"));
    EXPECT_FALSE(s.m_isPauseGame);
    // The new slot got its flag.
    EXPECT_FALSE(s.m_newParkingID);
    EXPECT_TRUE(s.parkingSlot(5)->m_isEmpty);
    EXPECT_EQ(callsOf({"finishTask", "setBottomAdVisible"}),
              (std::vector<std::string>{"finishTask mergePlane", "finishTask unlockPlane 3",
                                        "setBottomAdVisible 0", "setBottomAdVisible 1"}));
}

TEST_F(StopCarTest, DropsThatMatchNoRuleLeaveTheCarsWhereTheyStand) {
    save.legion = R"({"level": 3, "guide": {"newbieGuide": true}, "highestCarID": 30,
        "stopCars": [{"carID": 5, "parkingID": 1, "isRunning": true}, {"carID": 30, "parkingID": 2},
                     {"carID": 30, "parkingID": 3}, {"carID": 4, "parkingID": 4}],
        "runCars": [{"carID": 5, "parkingID": 1, "x": 492, "y": 400}]})";
    ASSERT_TRUE(startGame());
    ASSERT_TRUE(reachMainScreen());
    GameScene& s = scene();
    auto ids = [&] {
        std::vector<int> out;
        for (const auto& [id, car] : s.m_stopCars) {
            out.push_back(id * 100 + car->m_carID);
        }
        return out;
    };
    const std::vector<int> before = ids();
    ASSERT_EQ(s.m_runCars.count(1), 1u);
    // Car 30 onto car 30; car 4 onto a running car 5 (no swap with a running car); car 4 just beside
    // its own square on empty ground; car 4 onto the plus slot; the bin below level 10.
    dragFromTo(carAt(2), slotAt(3));
    dragFromTo(carAt(4), slotAt(1));
    const Rect own = s.m_stopCars.at(4)->m_carSprite->getBoundingBox();
    dragFromTo(carAt(4), XY{own.x + 103, own.y + 50});
    dragFromTo(carAt(4), slotAt(static_cast<int>(s.m_parkingList.size())));
    const XY bin = inside(*s.m_node->child("recycleBin"));
    dragFromTo(carAt(4), bin);
    runFor(0.5);
    EXPECT_EQ(ids(), before);
    EXPECT_FALSE(s.m_node->child("recycleBin")->isVisible());
    EXPECT_EQ(s.m_runCars.count(1), 1u);
    EXPECT_TRUE(app.callsNamed("finishTask").empty());
}

TEST_F(StopCarTest, SwapMoveAndSaleReplaceTheDraggedCarWithinItsOwnDrop) {
    save.legion = R"({"level": 10, "guide": {"newbieGuide": true}, "highestCarID": 6,
        "stopCars": [{"carID": 3, "parkingID": 1}, {"carID": 5, "parkingID": 2}, {"carID": 6, "parkingID": 3}]})";
    ASSERT_TRUE(startGame());
    ASSERT_TRUE(reachMainScreen());
    GameScene& s = scene();
    std::weak_ptr<StopCar> dragged = s.m_stopCars.at(1);
    std::weak_ptr<TouchRecord> touch = s.m_stopCars.at(1)->m_touch;
    dragFromTo(carAt(1), slotAt(2));
    EXPECT_TRUE(dragged.expired());  // released by the dispatch that destroyed it
    frame();
    EXPECT_TRUE(touch.expired());  // and its touch listener with it
    runFor(1);
    EXPECT_EQ(s.m_stopCars.at(1)->m_carID, 5);
    EXPECT_EQ(s.m_stopCars.at(2)->m_carID, 3);
    EXPECT_FALSE(s.parkingSlot(1)->m_isSelected);
    EXPECT_FALSE(s.parkingSlot(2)->m_isSelected);

    dragFromTo(carAt(3), slotAt(5));
    EXPECT_EQ(s.m_stopCars.count(3), 0u);
    EXPECT_EQ(s.m_stopCars.at(5)->m_carID, 6);

    // The bin shows while a car is held from level 10, and sells at 0.8 of the undiscounted price.
    const XY from = carAt(5);
    touchBegan(static_cast<float>(from.x), static_cast<float>(from.y));
    frame();
    EXPECT_TRUE(s.m_node->child("recycleBin")->isVisible());
    runFor(0.4);
    const BigInt gold = legion().gold;
    const BigInt price = legion().getCarRecyclePrice(6);
    const XY bin = inside(*s.m_node->child("recycleBin"));
    touchMoved(static_cast<float>(bin.x), static_cast<float>(bin.y));
    frame();
    touchEnded(static_cast<float>(bin.x), static_cast<float>(bin.y));
    frame();
    EXPECT_EQ(s.m_stopCars.count(5), 0u);
    EXPECT_EQ(legion().gold, gold + price);
    EXPECT_FALSE(s.m_node->child("recycleBin")->isVisible());
    EXPECT_EQ(s.m_totalCarCount, 2);
}

}  // namespace
}  // namespace cm
