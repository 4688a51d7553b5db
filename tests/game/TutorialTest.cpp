// The tutorial on the started game: a fresh record plays the newbie chain by touches (each step's
// refused touches refused, its events sent once), the idle hints come on their clock, and the
// helpers of the steps (merge pairs, resume points, promotion guides) pick what the player sees.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/BridgeNames.h"
#include "engine/NodeTouch.h"
#include "engine/Visible.h"
#include "game/GameProbe.h"
#include "game/GameScene.h"
#include "game/GuideManager.h"
#include "game/GuideNode.h"
#include "game/MainScreenDialogs.h"
#include "game/NumberAction.h"
#include "player/Player.h"
#include "screen/Dialog.h"
#include "support/GameFixture.h"

namespace cm {
namespace {

class TutorialTest : public test::MainScreenDialogs {
protected:
    GuideManager& guide() { return GuideManager::instance(); }
    std::optional<int> showing() { return scene().m_showingGuideId; }

    // Frames until the condition holds, at most `seconds`; each step that comes on screen is noted.
    bool playUntil(const std::function<bool()>& done, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            frame();
            note();
            if (done()) {
                return true;
            }
        }
        return false;
    }
    void play(double seconds) {
        playUntil([] { return false; }, seconds);
    }
    void note() {
        if (g_scene() && dynamic_cast<GameScene*>(g_scene().get()) && showing() &&
            (steps.empty() || steps.back() != *showing())) {
            steps.push_back(*showing());
        }
    }
    bool reachStep(int id, double seconds = 3) {
        return playUntil([this, id] { return showing() == id; }, seconds);
    }
    // How often the analytics heard the guide event.
    int events(const std::string& id) const {
        const std::string line = "logGuideEvent " + id;
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }
    Rect carBox(int parkingID) { return scene().m_stopCars.at(parkingID)->m_carSprite->getBoundingBox(); }
    // A drag from the parked car's touch square to the point.
    void dragCar(int parkingID, double toX, double toY) {
        const Rect from = carBox(parkingID);
        drag(static_cast<float>(from.x + 30), static_cast<float>(from.y + 30), static_cast<float>(toX),
             static_cast<float>(toY));
        note();
    }
    void dragCarToSlot(int parkingID, int targetID) {
        const Rect to = scene().parkingSlot(targetID)->getBoundingBox();
        dragCar(parkingID, to.x + 30, to.y + 30);
    }
    void dragCarToTrack(int parkingID) {
        const Rect start = scene().m_startRect;
        dragCar(parkingID, start.x + start.width / 2, start.y + start.height / 2);
    }
    Ref<Node> buyButton() { return scene().m_node->child("shopNode")->child("buyCarBtn"); }
    // Confirms a car-unlocked notice and closes a level-up dialog as they come, until the step shows.
    bool passDialogsUntil(int id) {
        for (int round = 0; round < 10; ++round) {
            if (reachStep(id, 1)) {
                return true;
            }
            if (Ref<Dialog> unlock = scene().getDialog("UnlockCar"); unlock && showing() == 2002) {
                tapOn(*unlock->m_csNode->child("confirmBtn")->child("bg"));
            } else if (Ref<Dialog> levelUp = scene().getDialog("LevelUp"); levelUp && showing() == 6003) {
                tapOn(*levelUp->m_csNode->child("close"));
            }
        }
        return reachStep(id, 1);
    }

    std::vector<int> steps;
};

TEST_F(TutorialTest, AFreshRecordPlaysTheNewbieChainThenTheIdleHintComes) {
    ASSERT_TRUE(startGame());
    ASSERT_TRUE(reachMainScreen());
    GameScene& s = scene();

    // 1001: the buy button under the mask's hole; a drag of the first car is taken by the mask.
    ASSERT_TRUE(reachStep(1001));
    EXPECT_TRUE(guide().hasMask());
    EXPECT_TRUE(legion().hasTriggerNewbieGuide);
    tapOn(*buyButton()->child("bg"));
    play(0.5);
    ASSERT_EQ(s.m_stopCars.count(1), 1u);
    dragCarToSlot(1, 2);
    play(0.3);
    EXPECT_EQ(s.m_stopCars.count(1), 1u);
    EXPECT_EQ(showing(), 1001);
    tapOn(*buyButton()->child("bg"));

    // 2001: the car on slot 2 does not move and no car goes to the track; slot 1 onto slot 2 merges.
    ASSERT_TRUE(reachStep(2001));
    EXPECT_TRUE(legion().guide["buyCar"]);
    EXPECT_TRUE(guide().hasFinger());
    dragCarToSlot(2, 1);
    play(0.6);
    EXPECT_EQ(s.m_stopCars.at(2)->m_carID, 1);
    dragCarToTrack(1);
    play(0.3);
    EXPECT_TRUE(s.m_runCars.empty());
    dragCarToSlot(1, 2);
    play(0.6);
    ASSERT_EQ(s.m_stopCars.count(2), 1u);
    EXPECT_EQ(s.m_stopCars.at(2)->m_carID, 2);

    // The unlock notice points at its button; then 3001 sends car 2.
    ASSERT_TRUE(passDialogsUntil(3001));
    EXPECT_TRUE(legion().guide["unlockCar"]);
    const int carsBefore = s.m_totalCarCount;
    tapOn(*buyButton()->child("bg"));
    play(0.3);
    EXPECT_EQ(s.m_totalCarCount, carsBefore);
    dragCarToTrack(2);

    // 3002: every touch is taken until the first lap has paid, then the step ends a second later.
    ASSERT_TRUE(reachStep(3002));
    EXPECT_TRUE(guide().hasMask());
    tapOn(*buyButton()->child("bg"));
    play(0.3);
    EXPECT_EQ(s.m_totalCarCount, carsBefore);
    ASSERT_TRUE(playUntil([this] { return legion().guide["showFinishTips"]; }, 40));
    EXPECT_EQ(showing(), 3002);

    // 4001: the speed panel under the mask's hole opens its dialog; the video button gives the boost
    // without a video, then the finger points at the close button.
    ASSERT_TRUE(reachStep(4001));
    EXPECT_TRUE(guide().hasMask());
    tapOn(*s.m_node->child("speedTab")->child("bg"));
    play(0.5);
    Ref<Dialog> speed = s.getDialog("SpeedBuff");
    ASSERT_NE(speed, nullptr);
    tapOn(*speed->m_csNode->child("videoBtn")->child("bg"));
    play(0.2);
    EXPECT_TRUE(legion().guide["speedBuff"]);
    EXPECT_GT(legion().speedBuff.duration, 0);
    tapOn(*speed->m_csNode->child("close"));
    play(0.5);

    // 5001: the guide box with car 2 on slot 1; opening it leads to the second merge.
    ASSERT_TRUE(reachStep(5001));
    ASSERT_EQ(s.m_giftBoxs.count(1), 1u);
    EXPECT_EQ(s.m_giftBoxs.at(1)->m_carID, 2);
    play(1);
    {
        const Rect box = s.m_giftBoxs.at(1)->getBoundingBox();
        tap(static_cast<float>(box.x + 30), static_cast<float>(box.y + 30));
    }
    ASSERT_TRUE(reachStep(6001));
    EXPECT_TRUE(legion().guide["openBox"]);
    dragCarToSlot(1, 2);
    play(0.6);
    ASSERT_EQ(s.m_stopCars.at(2)->m_carID, 3);
    ASSERT_TRUE(passDialogsUntil(6002));
    EXPECT_TRUE(legion().guide["levelUp"]);
    play(0.5);
    dragCarToTrack(2);
    ASSERT_TRUE(playUntil([this] { return legion().guide["newbieGuide"] && !showing(); }, 1))
        << s.m_stopCars.at(2)->m_isRunning << " " << s.m_runCars.size() << " " << *showing();
    play(0.2);

    // The banner follows the chain's end, the mask goes and no step shows.
    EXPECT_TRUE(legion().guide["takeOff2"]);
    EXPECT_EQ(app.callsNamed(bridge::kShowBanner).size(), 1u);
    EXPECT_FALSE(guide().hasMask());
    // The second merge reaches level 2: the unlock notice leaves the chain to the level-up dialog.
    EXPECT_EQ(steps, (std::vector<int>{1001, 2001, 2002, 3001, 3002, 4001, 5001, 6001, 2002, 6003, 6002}));
    EXPECT_EQ(events("guide_start_newbieGuide"), 1);
    // One notice per car unlocked during the chain (cars 2 and 3).
    EXPECT_EQ(events("guide_finish_unlockCar"), 2);
    for (const char* flag : {"buyCar", "mergeCar1", "takeOff1", "showFinishTips", "openBox", "mergeCar2",
                             "takeOff2", "newbieGuide"}) {
        EXPECT_EQ(events(std::string("guide_finish_") + flag), 1) << flag;
    }
    for (const char* step : {"buyCar", "mergeCar1", "takeOff1", "showFinishTips", "speedBuff", "openBox",
                             "mergeCar2", "takeOff2"}) {
        EXPECT_EQ(events(std::string("guide_start_") + step), 1) << step;
    }

    // The idle hint: a parked car and room on the track, 10 to 11 s after the last touch ended.
    Player::instance().addGold(BigInt(100000LL), "test");
    tapOn(*buyButton()->child("bg"));
    frame();
    ASSERT_EQ(s.m_totalCarCount - s.m_runCarCount, 1);
    play(9.9);
    EXPECT_FALSE(showing());
    ASSERT_TRUE(reachStep(8001, 1.2));
    EXPECT_EQ(legion().guideCount.takeOff, 1);
    EXPECT_TRUE(guide().hasFinger());
    EXPECT_FALSE(guide().hasMask());
    // Its finger lives 7.5 s, then no hint for 10 s.
    play(7.4);
    EXPECT_EQ(showing(), 8001);
    play(0.2);
    EXPECT_FALSE(showing());
    EXPECT_TRUE(s.m_isFlyGuideCDing);
    play(9.7);
    EXPECT_FALSE(showing());
    ASSERT_TRUE(reachStep(8001, 1.5));
    EXPECT_EQ(legion().guideCount.takeOff, 2);
}

// A record with the cars "carID:parkingID" in slot order ("r" after it: on the track, which only the
// lowest slots can be: the saved lists are by slot).
std::string recordWith(const std::string& extra, const std::vector<std::string>& cars) {
    std::string stop;
    std::string run;
    for (const std::string& car : cars) {
        const size_t colon = car.find(':');
        const std::string id = car.substr(0, colon);
        const bool running = car.back() == 'r';
        const std::string slot = car.substr(colon + 1, car.size() - colon - 1 - (running ? 1 : 0));
        stop += std::string(stop.empty() ? "" : ",") + R"({"carID": )" + id + R"(, "parkingID": )" + slot +
                (running ? R"(, "isRunning": true})" : "}");
        if (running) {
            run += std::string(run.empty() ? "" : ",") + R"({"carID": )" + id + R"(, "parkingID": )" + slot +
                   R"(, "x": 492, "y": 512})";
        }
    }
    return R"({"gold": "1000", "highestCarID": 30, )" + extra + R"(, "stopCars": [)" + stop +
           R"(], "runCars": [)" + run + "]}";
}

TEST_F(TutorialTest, TheChainResumesAtItsFirstStepNotDone) {
    struct Case {
        const char* guide;
        std::optional<int> step;
        bool newbieDone;
    };
    const Case cases[] = {
        {R"({})", 1001, false},
        {R"({"buyCar": true, "mergeCar1": true, "takeOff1": true})", 3002, false},
        {R"({"buyCar": true, "mergeCar1": true, "takeOff1": true, "showFinishTips": true, "speedBuff": true,
             "openBox": true})",
         6001, false},
        // A record that has followed a merge hint is past the chain.
        {R"({"mergeCar": true})", std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.guide);
        ASSERT_TRUE(
            startWith(R"({"level": 1, "gold": "200", "guide": )" + std::string(c.guide) +
                      R"(, "stopCars": [{"carID": 1, "parkingID": 1}, {"carID": 1, "parkingID": 3}]})"));
        EXPECT_EQ(showing(), c.step);
        EXPECT_EQ(legion().guide["newbieGuide"], c.newbieDone);
        TearDown();
        SetUp();
    }
}

TEST_F(TutorialTest, TheMergePairPrefersTheHighestIdleCarAndFallsBackOnTheTrack) {
    struct Case {
        std::vector<std::string> cars;
        bool chooseRunCar;
        std::optional<int> start;
        std::optional<int> target;
        std::vector<int> onTrack = {};
    };
    const Case cases[] = {
        // Car 30 is never merged; the lowest slot of car 5 starts, the last partner found wins.
        {{"30:1", "5:2", "5:3", "30:4", "5:5", "3:6"}, false, 2, 5},
        // A partner on the track counts only when asked for.
        {{"5:1", "4:2", "4:3", "5:4"}, false, 2, std::nullopt, {3, 4}},
        {{"5:1", "4:2", "4:3", "5:4"}, true, 1, 4, {3, 4}},
        // Without any pair: the last start tried.
        {{"2:1", "3:2"}, false, 1, std::nullopt},
        {{}, false, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.cars));
        ASSERT_TRUE(startWith(recordWith(R"("level": 4, "guide": {"newbieGuide": true})", c.cars)));
        for (int parkingID : c.onTrack) {
            scene().m_stopCars.at(parkingID)->m_isRunning = true;
        }
        const ParkingPair pair = guide().getTargetParkingID(c.chooseRunCar);
        EXPECT_EQ(pair.start, c.start);
        EXPECT_EQ(pair.target, c.target);
        TearDown();
        SetUp();
    }
}

TEST_F(TutorialTest, ADragKeepsTheHintAndATouchOnARunningCarEndsIt) {
    ASSERT_TRUE(startWith(recordWith(R"("level": 1, "guide": {"newbieGuide": true})", {"2:1r", "1:2"})));
    ASSERT_TRUE(reachStep(8001, 2));
    EXPECT_EQ(legion().guideCount.takeOff, 1);
    const Rect car = carBox(2);
    touchBegan(car.x + 30, car.y + 30);
    frame();
    touchMoved(car.x + 40, car.y + 40);
    frame();
    EXPECT_EQ(showing(), 8001);
    touchEnded(car.x + 30, car.y + 30);
    frames(2);
    EXPECT_EQ(showing(), 8001);
    const Rect running = scene().m_runCars.at(1)->m_carSprite->getBoundingBox();
    tap(running.x + 20, running.y + 20);
    frames(2);
    EXPECT_FALSE(showing());
    EXPECT_FALSE(guide().hasFinger());
    // No new hint 10 s after that touch: the first hint's life ran out on its own at 7.5 s and
    // started the pause.
    play(9.8);
    EXPECT_FALSE(showing());
    EXPECT_TRUE(scene().m_isFlyGuideCDing);
    EXPECT_TRUE(reachStep(8001, 10));
}

TEST_F(TutorialTest, OnAFullGridAndTrackTheMergeHintPointsAtACarOnTheTrackAndAMergeEndsIt) {
    ASSERT_TRUE(startWith(
        recordWith(R"("level": 1, "guide": {"newbieGuide": true, "mergeCar1": true, "mergeCar2": true})",
                   {"1:1r", "2:2r", "3:3r", "3:4"})));
    ASSERT_TRUE(reachStep(9001, 2));
    EXPECT_EQ(legion().guideCount.mergeCar, 1);
    EXPECT_EQ(legion().guideCount.takeOff, 0);
    ASSERT_TRUE(guide().hasFinger());
    EXPECT_FALSE(guide().hasMask());
    dragCarToSlot(4, 3);
    play(0.6);
    EXPECT_EQ(scene().m_stopCars.at(3)->m_carID, 4);
    EXPECT_TRUE(legion().guide["mergeCar"]);
    EXPECT_FALSE(showing());
}

TEST_F(TutorialTest, PromotionGuidesComeOnAFullGridAndAtTheirLevels) {
    struct Case {
        const char* extra;
        int cars;
        std::optional<int> atStart;
        std::optional<int> afterPrestigeCheck;
    };
    const Case cases[] = {
        // Nine slots full for a player who is not VIP: the VIP guide, which holds every other guide off.
        {R"("level": 10, "guide": {"newbieGuide": true})", 9, 1101, 1101},
        {R"("level": 10, "isVip": true, "guide": {"newbieGuide": true})", 9, std::nullopt, 1301},
        {R"("level": 10, "guide": {"newbieGuide": true})", 8, std::nullopt, 1301},
        {R"("level": 10, "prestigeTime": 1, "guide": {"newbieGuide": true})", 0, std::nullopt, std::nullopt},
        {R"("level": 20, "guide": {"newbieGuide": true, "prestige1": true})", 0, std::nullopt, 1301},
        {R"("level": 20, "guide": {"newbieGuide": true, "prestige2": true})", 0, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extra);
        std::vector<std::string> cars;
        for (int slot = 1; slot <= c.cars; ++slot) {
            cars.push_back(std::to_string(slot) + ":" + std::to_string(slot));
        }
        ASSERT_TRUE(startWith(recordWith(c.extra, cars)));
        EXPECT_EQ(showing(), c.atStart);
        scene().checkPrestigeGuide();
        EXPECT_EQ(showing(), c.afterPrestigeCheck);
        if (showing() == 1301) {
            EXPECT_TRUE(guide().hasFinger());
        }
        TearDown();
        SetUp();
    }
}

// The first lap's mask: dark all over but for the finish line and the gold counter, which pays.
using TutorialPictureTest = test::GameGlFixture;

TEST_F(TutorialPictureTest, TheFirstLapsMaskHasTwoHoles) {
    save.legion = R"({"level": 1, "gold": "200", "highestCarID": 2,
        "guide": {"buyCar": true, "mergeCar1": true, "unlockCar": true, "takeOff1": true},
        "stopCars": [{"carID": 2, "parkingID": 2, "isRunning": true}],
        "runCars": [{"carID": 2, "parkingID": 2, "x": 492, "y": 512}]})";
    ASSERT_TRUE(startGame());
    ASSERT_TRUE(reachMainScreen());
    frames(30);
    ASSERT_EQ(dynamic_cast<GameScene&>(*g_scene()).m_showingGuideId, 3002);
    EXPECT_TRUE(cm::testing::matchesGolden(shot(), golden("tutorialRewardMask.png"), 8, 0.01));
}

struct NoGuideManager : GuideNodeManager {
    void touchGuideNode(GuideNode&) override {}
    std::vector<std::string> parseOrder(const std::string&) override { return {}; }
    void addListener(const std::string&, GuideNode&, std::function<void(const std::string&)>) override {}
    void removeListener(GuideNode&) override {}
};

// The overlay in lock mode on the buy button: the dark layer's hole on the button, the frame closing
// in on it, the finger and the small tip above.
TEST_F(TutorialPictureTest, TheGuideOverlayLocksAllButTheBuyButton) {
    save.legion = R"({"level": 1, "gold": "200", "guide": {"newbieGuide": true}})";
    ASSERT_TRUE(startGame());
    ASSERT_TRUE(reachMainScreen());
    NoGuideManager manager;
    auto& game = dynamic_cast<GameScene&>(*g_scene());
    Ref<GuideNode> overlay = GuideNode::create(true);
    overlay->m_manager = &manager;
    game.addChild(*overlay, 200);
    overlay->setStep(1, {"Buy a car", std::nullopt}, *game.m_node->child("shopNode")->child("buyCarBtn"));
    frames(20);
    EXPECT_TRUE(cm::testing::matchesGolden(shot(), golden("guideOverlay.png"), 8, 0.01));
    overlay->disappear(true);
}

// A guide manager that splits orders at '|' and hands names to the listeners of a key.
struct FakeGuideManager : GuideNodeManager {
    void touchGuideNode(GuideNode& /*node*/) override { ++ended; }
    std::vector<std::string> parseOrder(const std::string& order) override {
        const size_t bar = order.find('|');
        return {order.substr(0, bar), bar == std::string::npos ? "" : order.substr(bar + 1)};
    }
    void addListener(const std::string& key, GuideNode& /*node*/,
                     std::function<void(const std::string&)> func) override {
        listeners[key] = std::move(func);
    }
    void removeListener(GuideNode& /*node*/) override { listeners.clear(); }
    void send(const std::string& key, const std::string& name) {
        if (auto found = listeners.find(key); found != listeners.end()) {
            auto func = found->second;
            func(name);
        }
    }
    int ended = 0;
    std::map<std::string, std::function<void(const std::string&)>> listeners;
};

class GuideNodeTest : public test::ProbeSceneTest {
protected:
    // A button of one picture in the scene's lower half, counting its own clicks.
    Ref<Node> makeButton() {
        Ref<Sprite> button = Sprite::create("Common/skipbutton.png");
        button->setPosition(300, 300);
        scene().addChild(*button);
        setTouchEnded(*button, [this](TouchRecord&, const Vec&) { ++clicks; });
        return button;
    }
    Ref<GuideNode> makeOverlay(bool isLock) {
        Ref<GuideNode> overlay = GuideNode::create(isLock);
        overlay->m_manager = &manager;
        scene().addChild(*overlay, 200);
        return overlay;
    }
    FakeGuideManager manager;
    int clicks = 0;
};

TEST_F(GuideNodeTest, ATouchOnTheTargetEndsTheStepAndGivesTheButtonItsHandlerBack) {
    Ref<Node> button = makeButton();
    Ref<GuideNode> overlay = makeOverlay(true);
    scene().lockTouch();
    overlay->setStep(1, {"Tap here", std::nullopt}, *button);
    EXPECT_TRUE(getTouch(*button)->isIgnoreLock);
    ASSERT_TRUE(overlay->m_maskTouch.lightRect);
    EXPECT_TRUE(overlay->m_finger);
    ASSERT_TRUE(overlay->m_smallTips);
    // The tip stands 100 right of and 150 above the button's corner, toward the screen's middle.
    EXPECT_EQ(overlay->m_smallTips->getPosition(), (XY{340, 418}));

    // A touch beside the target only flashes the frame; the locked screen lets the target through.
    tap(100, 800);
    frames(2);
    EXPECT_EQ(manager.ended, 0);
    const Rect box = button->getBoundingBox();
    tap(box.x + box.width / 2, box.y + box.height / 2);
    frames(2);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(manager.ended, 1);
    EXPECT_EQ(scene().m_lockTouch, 0);
    EXPECT_FALSE(getTouch(*button)->isIgnoreLock);

    // Its own handler again: a second tap clicks without ending anything.
    tap(box.x + box.width / 2, box.y + box.height / 2);
    frames(2);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(manager.ended, 1);
}

TEST_F(GuideNodeTest, TheTipStaysInsideTheScreenBesideEitherEdge) {
    const Visible& area = visible();
    for (const double at : {20.0, 250.0, area.width - 20}) {
        Ref<Node> button = makeButton();
        button->setPosition(at, 300);
        Ref<GuideNode> overlay = makeOverlay(false);
        overlay->setStep(1, {"Tap here to buy a car", std::nullopt}, *button);
        frames(8);  // the "Appear" swell at its widest
        ASSERT_TRUE(overlay->m_smallTips);
        const Rect box = overlay->m_smallTips->child("bg")->getBoundingBox();
        EXPECT_GE(box.x, area.x) << "button at " << at;
        EXPECT_LE(box.getMaxX(), area.x + area.width) << "button at " << at;
        overlay->disappear(true);
        button->removeFromParent();
    }
}

TEST_F(GuideNodeTest, AnEndOrderEndsTheStepOnlyAtTheEventNamingIt) {
    Ref<Node> button = makeButton();
    Ref<GuideNode> overlay = makeOverlay(false);
    GuideNodeOwner owner;
    owner.m_guideNode = overlay;
    overlay->m_owner = &owner;
    overlay->setStep(2, {"", std::string("Dialog|Shop")}, *button);
    EXPECT_FALSE(overlay->m_smallTips);
    manager.send("add_dialog", "Vip");
    manager.send("on_event", "Shop");
    EXPECT_EQ(manager.ended, 0);
    manager.send("add_dialog", "Shop");
    EXPECT_EQ(manager.ended, 1);
    EXPECT_TRUE(manager.listeners.empty());

    overlay->disappear(true);
    EXPECT_FALSE(owner.m_guideNode);
    EXPECT_FALSE(overlay->alive());
    tap(300, 300);
    frames(2);
    EXPECT_EQ(clicks, 1);
}

TEST_F(GuideNodeTest, NumbersInFlightStackFourDeepThenStartOver) {
    auto numbers = NumberAction::create();
    std::vector<Ref<Node>> labels;
    for (int i = 0; i < 6; ++i) {
        labels.push_back(Node::create());
        labels.back()->setPosition(100, 100);
        scene().addChild(*labels.back());
        numbers->runAction(*labels.back(), 1);
    }
    const double rise[] = {0, 10, 20, 30, 0, 0};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(labels[i]->getPosition().y, 100 + rise[i]) << i;
        EXPECT_LE(std::abs(labels[i]->getPosition().x - 100), 4) << i;
    }
    EXPECT_EQ(numbers->m_count, 6);
    // Kept 0.4 s plus the rise: 0.6, 0.7, 0.8, 0.9, 0.6 and 0.6 s.
    numbers->update(0.65);
    EXPECT_EQ(numbers->m_count, 3);
    numbers->update(0.3);
    EXPECT_EQ(numbers->m_count, 0);
    EXPECT_TRUE(numbers->m_actions.empty());

    Ref<Node> big = Node::create();
    scene().addChild(*big);
    numbers->runAction(*big, 3);
    EXPECT_EQ(numbers->m_count3, 1);
    EXPECT_NEAR(big->getScale(), 2.2, 1e-6);
    numbers->update(0.61);
    EXPECT_EQ(numbers->m_count3, 0);
}

}  // namespace
}  // namespace cm
