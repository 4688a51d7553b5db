// The phantom skill's rules on a main screen that notes each phantom asked of it: the sure first split
// 10 s after a fresh unlock, phantoms 0.15 s apart at the split point, no split while phantoms run,
// the draw and the cool-down.

#include "game/Phantom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/MathExt.h"
#include "engine/SceneManager.h"
#include "game/GameScene.h"
#include "game/RunCar.h"
#include "game/ScriptedDraws.h"
#include "player/Metadata/PrestigeCarLevelMeta.h"
#include "support/GameFixture.h"

namespace cm {
namespace {

constexpr int kPhantomCar = 35;
constexpr int kPhantomRow = 36;

// The main screen, noting the phantoms instead of making them.
struct WatchedScene : GameScene {
    static constexpr std::string_view kModuleName = "WatchedGameScene";
    static inline std::vector<RunCarInfo> s_asked;
    void createPhantom(const RunCarInfo& info) override { s_asked.push_back(info); }
};

using test::ScriptedDraws;

class PhantomTest : public test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        WatchedScene::s_asked.clear();
        mathx::setRandomSource(&m_draws);
        firstScene = "WatchedGameScene";
        addMakers = [] { SceneManager::getInstance().registerScene<WatchedScene>("WatchedGameScene"); };
        save.legion = R"({"level": 3, "guide": {"newbieGuide": true}})";
        ASSERT_TRUE(startGame());
        ASSERT_TRUE(reachScene("WatchedGameScene"));
    }
    void TearDown() override {
        mathx::setRandomSource(nullptr);
        GameFixture::TearDown();
    }
    WatchedScene& scene() { return dynamic_cast<WatchedScene&>(*g_scene()); }

    Phantom& putPhantomCar(int skillLevel, bool isFirstUnlock) {
        RunCarInfo info;
        info.carID = kPhantomCar;
        info.isFirstUnlock = isFirstUnlock;
        m_car = RunCar::create(scene(), info);
        scene().m_prestigeCars[kPhantomCar] = m_car;
        auto* skill = dynamic_cast<Phantom*>(m_car->m_skill.get());
        EXPECT_NE(skill, nullptr);
        feed(*skill, skillLevel);
        return *skill;
    }
    static void feed(Phantom& skill, int skillLevel) {
        const SkillAttr* attr = PrestigeCarLevelMeta::get().find("Phantom", skillLevel);
        ASSERT_NE(attr, nullptr);
        skill.updateSkillAttr(*attr);
    }

    ScriptedDraws m_draws;
    std::shared_ptr<RunCar> m_car;
};

TEST_F(PhantomTest, AFreshUnlockSplitsSurelyAfterTenSecondsIntoPhantomsAFewFramesApart) {
    // Level 8: cool-down 26 s, chance 0.5, 4 phantoms of 3 laps. Every draw would fail.
    Phantom& skill = putPhantomCar(8, true);
    EXPECT_EQ(skill.m_cd, Skill::kFirstUnlockCD);
    runFor(5);
    // A prestige level bought meanwhile restarts the wait at 10 s.
    feed(skill, 8);
    EXPECT_EQ(skill.m_cd, Skill::kFirstUnlockCD);

    int splitFrame = -1;
    XY splitAt;
    std::vector<int> askedAt;
    for (int f = 0; f < 11 * 60; ++f) {
        frame();
        if (splitFrame < 0 && skill.m_cd > 20) {
            splitFrame = f;
            splitAt = m_car->m_carSprite->getPosition();
        }
        while (askedAt.size() < WatchedScene::s_asked.size()) {
            askedAt.push_back(f);
        }
    }
    ASSERT_GE(splitFrame, 0);
    // About 10 s after the level-up.
    EXPECT_NEAR(splitFrame, 600, 2);
    EXPECT_FALSE(skill.m_isFirstUnlock);
    ASSERT_EQ(WatchedScene::s_asked.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const RunCarInfo& info = WatchedScene::s_asked[i];
        // 0.15 s is 9 frames.
        EXPECT_NEAR(askedAt[i] - splitFrame, 9 * static_cast<int>(i + 1), 1);
        EXPECT_EQ(info.carID, kPhantomRow);
        EXPECT_EQ(info.parentID, kPhantomCar);
        EXPECT_EQ(info.key, std::to_string(i + 1));
        EXPECT_EQ(info.lapCount, 3);
        EXPECT_TRUE(info.isPhantom);
        EXPECT_EQ(info.x, splitAt.x);
        EXPECT_EQ(info.y, splitAt.y);
    }
}

TEST_F(PhantomTest, DrawsOnlyWithoutPhantomsAndRestartsItsCoolDown) {
    // Level 1: cool-down 30 s, chance 0.5, 2 phantoms.
    Phantom& skill = putPhantomCar(1, false);
    EXPECT_EQ(skill.m_cd, 30);

    skill.m_cd = 0;
    scene().m_phantomCount = 1;
    m_draws.next = {1, 1, 1};
    frames(5);
    EXPECT_EQ(skill.m_cd, 0);
    EXPECT_EQ(m_draws.next.size(), 3u);

    scene().m_phantomCount = 0;
    // 501 fails a chance of 0.5, 500 succeeds.
    m_draws.next = {501};
    frame();
    EXPECT_EQ(skill.m_cd, 30);
    runFor(0.5);
    EXPECT_TRUE(WatchedScene::s_asked.empty());

    skill.m_cd = 0;
    m_draws.next = {500};
    frame();
    EXPECT_EQ(skill.m_cd, 30);
    runFor(0.5);
    EXPECT_EQ(WatchedScene::s_asked.size(), 2u);

    // The last phantom gone: a full cool-down again.
    skill.resetSkillCD();
    EXPECT_EQ(skill.m_cd, 30);
}

}  // namespace
}  // namespace cm
