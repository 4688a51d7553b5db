// The prize wheel: its button from level 3, a spin for each finished video that pays the drawn
// sector at the stop, the daily cap, and a close during a spin that still pays the won prize once.

#include <gtest/gtest.h>

#include <cmath>

#include "Dialogs/Roullte.h"
#include "game/MainScreenDialogs.h"
#include "player/Metadata/ArgsMeta.h"
#include "services/SdkHelper.h"

namespace cm {
namespace {

struct RoullteTest : test::MainScreenDialogs {
    Roullte& wheel() { return dynamic_cast<Roullte&>(*scene().getDialog("Roullte")); }
    Ref<Node> wheelButton() { return scene().m_node->child("RoullteBtn"); }
    Ref<Node> go() { return wheel().m_csNode->child("button")->child("bg"); }

    struct Balances {
        BigInt gold;
        BigInt diamond;
        int boxes = 0;
    };
    Balances balances() {
        Balances b{legion().gold, legion().diamond, 0};
        for (const auto& [id, entry] : legion().rewardCar) {
            b.boxes += entry.box.value_or(0);
        }
        return b;
    }
    // The balance the sector's prize raises went up, and only that one.
    void expectPaid(int sector, const Balances& before) {
        const Balances now = balances();
        const std::string& type = ArgsMeta::get().roullte.at(static_cast<size_t>(sector - 1)).type;
        EXPECT_EQ(now.gold > before.gold, type == "gold") << sector;
        EXPECT_EQ(now.diamond > before.diamond, type == "diamond") << sector;
        EXPECT_EQ(now.boxes - before.boxes, type == "plane" ? 1 : 0) << sector;
    }
};

TEST_F(RoullteTest, TheButtonShowsFromLevelThreeOnly) {
    ASSERT_TRUE(startWith(R"({"level": 2, "guide": {"newbieGuide": true}})"));
    EXPECT_FALSE(wheelButton()->isVisible());
    legion().levelUp();
    runFor(0.2);
    EXPECT_TRUE(wheelButton()->isVisible());
}

TEST_F(RoullteTest, AFinishedVideoCountsASpinAndTheStopPaysTheDrawnSector) {
    ASSERT_TRUE(startWith(test::kPlayedRecord));
    ASSERT_TRUE(wheelButton()->isVisible());
    tapOn(*wheelButton());
    runFor(0.3);
    ASSERT_TRUE(isOpen("Roullte"));
    // The opening is counted as a click in the analytics batch.
    EXPECT_EQ(SdkHelper::instance().m_events.count("roullte_activate"), 1u);
    const Balances before = balances();
    tapOn(*go());
    runFor(0.2);
    EXPECT_EQ(app.callsNamed("showVideo").size(), 1u);
    ASSERT_TRUE(wheel().m_isTurning);
    EXPECT_EQ(legion().roullteLimit, 1);
    EXPECT_EQ(app.callsNamed("finishTask").size(), 1u);
    const int sector = *wheel().m_sector;

    // GO is refused while the wheel turns.
    tapOn(*go());
    runFor(1);
    EXPECT_EQ(legion().roullteLimit, 1);
    runFor(4.2);
    EXPECT_FALSE(wheel().m_isTurning);
    expectPaid(sector, before);
    // The drawn sector stops under the arrow.
    const double angle = wheel().m_csNode->child("roullteNode")->getRotation();
    EXPECT_NEAR(std::fmod(angle + (sector - 1) * Roullte::kSectorAngle, 360), 0, 0.5);
}

TEST_F(RoullteTest, ClosingDuringASpinPaysTheWonPrizeOnce) {
    ASSERT_TRUE(startWith(test::kPlayedRecord));
    open("Roullte", {});
    const Balances before = balances();
    tapOn(*go());
    runFor(1);
    ASSERT_TRUE(wheel().m_isTurning);
    const int sector = *wheel().m_sector;
    tapOn(*wheel().m_csNode->child("close"));
    runFor(0.1);
    expectPaid(sector, before);
    const Balances paid = balances();
    runFor(5);
    EXPECT_FALSE(isOpen("Roullte"));
    EXPECT_EQ(balances().gold, paid.gold);
    EXPECT_EQ(balances().diamond, paid.diamond);
    EXPECT_EQ(balances().boxes, paid.boxes);
    EXPECT_EQ(legion().roullteLimit, 1);
}

TEST_F(RoullteTest, ACapRefusesGoOnceTheDaysSpinsAreUsedAndWithoutNetworkNoVideoPlays) {
    ASSERT_TRUE(startWith(test::kPlayedRecord));
    open("Roullte", {});
    wheel().m_limitTime = 1;
    wheel().updateLimitLabel();
    EXPECT_TRUE(wheel().m_limitLabel->isVisible());
    tapOn(*go());
    runFor(5.5);
    EXPECT_EQ(legion().roullteLimit, 1);
    EXPECT_FALSE(wheel().hasSpinLeft());
    app.clearCalls();
    tapOn(*go());
    runFor(0.2);
    EXPECT_TRUE(app.callsNamed("showVideo").empty());

    wheel().m_limitTime = 0;
    scene().m_isNetworkOk = false;
    tapOn(*go());
    runFor(0.2);
    EXPECT_TRUE(app.callsNamed("showVideo").empty());
    EXPECT_FALSE(wheel().m_isTurning);
}

}  // namespace
}  // namespace cm
