// The level-up dialog on the main screen: the rewards of the level, granted once when it is made; the
// section bar; the game held while it is open and let go by a tap on the bottom strip or the close
// button once they show; levels past the stage table.

#include <gtest/gtest.h>

#include <set>

#include "Dialogs/LevelUp.h"
#include "engine/Sprite.h"
#include "game/GuideManager.h"
#include "game/MainScreenDialogs.h"
#include "player/Metadata/StageAttrMeta.h"

namespace cm {
namespace {

// Through the drive-in of the bar, its fill and the close controls.
constexpr double kControlsShow = 5.5;

std::string recordAt(int level) {
    return R"({"level": )" + std::to_string(level) +
           R"(, "gold": "1000", "diamond": "5", "highestCarID": 2, "guide": {"newbieGuide": true},
              "stopCars": [{"carID": 2, "parkingID": 1}]})";
}

// What the main screen hands over at a level-up: the new slot count and run limit of the level's row.
DialogInfo levelInfo(int level) {
    DialogInfo info;
    if (const StageAttrMeta::Row* row = StageAttrMeta::get().find(level)) {
        info.parking = row->parkingCount;
        info.carLimit = row->limitCount;
    }
    return info;
}

struct LevelUpDialogTest : test::MainScreenDialogs {
    Ref<LevelUp> openAt(int level) {
        if (!startWith(recordAt(level))) {
            return nullptr;
        }
        return std::dynamic_pointer_cast<LevelUp>(open("LevelUp", levelInfo(level)));
    }
    // The bar's fill in percent, from where its filled part ends.
    static double barPercent(const LevelUp& dialog) {
        auto bar = dialog.m_csNode->child("barNode")->childAs<Sprite>("bar");
        return (bar->getPercentX() - bar->getPositionX()) / bar->getContentWidth() * 100;
    }
    static std::set<int> markedLevels(const LevelUp& dialog) {
        std::set<int> levels;
        for (const auto& [level, node] : dialog.m_funcNodes) {
            levels.insert(level);
        }
        return levels;
    }
};

struct Grant {
    int level;
    bool gold;
    bool diamond;
    const char* leftIcon;
};

class LevelUpGrantTest : public LevelUpDialogTest, public ::testing::WithParamInterface<Grant> {};

TEST_P(LevelUpGrantTest, TheLevelsRewardsArePaidOnceWhenTheDialogIsMadeAndShown) {
    const Grant& grant = GetParam();
    ASSERT_TRUE(startWith(recordAt(grant.level)));
    const BigInt gold = legion().gold;
    const BigInt diamond = legion().diamond;
    BigInt perSecond = legion().getPerSecondGold();
    if (perSecond.isZero()) {
        perSecond = legion().getTopTenCarPerSecondGold();
    }
    auto dialog =
        std::dynamic_pointer_cast<LevelUp>(scene().openDialog("LevelUp", levelInfo(grant.level)).dialog);
    ASSERT_TRUE(dialog);
    // Paid when made, before the dialog is seen.
    EXPECT_EQ(legion().gold, grant.gold ? gold + perSecond * 100 : gold);
    EXPECT_EQ(legion().diamond, grant.diamond ? diamond + 1 : diamond);
    EXPECT_EQ(dialog->getRewardGold().has_value(), grant.gold);
    EXPECT_EQ(dialog->getRewardDiamond().has_value(), grant.diamond);
    EXPECT_TRUE(
        shows(*dialog->m_csNode->child("rewardNode")->child("leftNode")->child("icon"), grant.leftIcon));

    runFor(kControlsShow);
    dialog->close();
    runFor(0.5);
    EXPECT_FALSE(isOpen("LevelUp"));
    EXPECT_EQ(legion().gold, grant.gold ? gold + perSecond * 100 : gold);
    EXPECT_EQ(legion().diamond, grant.diamond ? diamond + 1 : diamond);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, LevelUpGrantTest,
    ::testing::Values(Grant{2, false, true, "GameScene/levelUp_parkingSpace.png"},  // a new slot
                      Grant{3, true, false, "GameScene/levelUp_goldReward.png"},    // a higher run limit
                      Grant{4, false, true, "GameScene/levelUp_parkingSpace.png"}));

TEST_F(LevelUpDialogTest, AGoldRewardOfZeroIsShownButNotPaid) {
    ASSERT_TRUE(startWith(R"({"level": 3, "gold": "1000", "guide": {"newbieGuide": true}})"));
    auto dialog = std::dynamic_pointer_cast<LevelUp>(scene().openDialog("LevelUp", levelInfo(3)).dialog);
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(dialog->getRewardGold());
    EXPECT_TRUE(dialog->getRewardGold()->isZero());
    EXPECT_EQ(legion().gold, BigInt{1000LL});
    EXPECT_EQ(dialog->m_csNode->child("rewardNode")->child("leftNode")->child("count")->getChildrenCount(),
              1);
}

struct Section {
    int level;
    int lower;
    int upper;
    std::set<int> marks;
    double startPercent;
    double endPercent;
};

class LevelUpSectionTest : public LevelUpDialogTest, public ::testing::WithParamInterface<Section> {};

TEST_P(LevelUpSectionTest, TheBarShowsTheLevelsSectionAndFillsToTheNewLevel) {
    const Section& section = GetParam();
    Ref<LevelUp> dialog = openAt(section.level);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->m_lowerLevel, section.lower);
    EXPECT_EQ(dialog->m_upperLevel, section.upper);
    EXPECT_EQ(markedLevels(*dialog), section.marks);
    EXPECT_NEAR(barPercent(*dialog), section.startPercent, 0.01);
    runFor(kControlsShow);
    EXPECT_NEAR(barPercent(*dialog), section.endPercent, 0.01);
    EXPECT_TRUE(dialog->m_csNode->child("close")->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Sections, LevelUpSectionTest,
                         ::testing::Values(
                             // Roulette, shop and lucky star at 3, 5 and 7; the bar moves from 3/7 to 4/7.
                             Section{5, 1, 8, {1, 3, 5, 7, 8}, 300.0 / 7, 400.0 / 7},
                             // The first level of a section: the bar starts and stays empty.
                             Section{9, 9, 16, {9, 10, 12, 14, 16}, 0, 0},
                             // Past the table: its last section, the bar full.
                             Section{101, 89, 100, {89, 90, 94, 98, 100}, 100, 100}));

// A level-up on the main screen opens the dialog with the new level's slot and run limit.
TEST_F(LevelUpDialogTest, ALevelUpOpensItWithTheNewLevelsRewards) {
    ASSERT_TRUE(startWith(recordAt(2)));
    legion().levelUp();
    runFor(0.5);
    auto dialog = std::dynamic_pointer_cast<LevelUp>(scene().getDialog("LevelUp"));
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->m_level, 3);
    EXPECT_FALSE(dialog->m_isParkingReward);
    EXPECT_TRUE(dialog->m_isCarLimitReward);
}

TEST_F(LevelUpDialogTest, TheGameStandsStillUntilATapOnTheBottomStripOnceTheControlsShow) {
    Ref<LevelUp> dialog = openAt(3);
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(scene().m_isPauseGame);
    // Before the close controls show, the strip takes no touch.
    tap(270, 90);
    runFor(0.5);
    EXPECT_TRUE(isOpen("LevelUp"));
    runFor(kControlsShow);
    // Above the strip the blue card takes the touch and keeps the dialog.
    tap(270, 400);
    frame();
    EXPECT_TRUE(isOpen("LevelUp"));
    EXPECT_TRUE(scene().m_isPauseGame);
    const size_t dialogAds = app.callsNamed("showDialogAd").size();
    tap(270, 90);
    frame();
    EXPECT_FALSE(isOpen("LevelUp"));
    EXPECT_FALSE(scene().m_isPauseGame);
    EXPECT_FALSE(dialog->isVisible());
    // The close asks for the level-up dialog ad.
    runFor(0.2);
    EXPECT_EQ(app.callsNamed("showDialogAd").size(), dialogAds + 1);
}

TEST_F(LevelUpDialogTest, TheCloseButtonWorksOnlyOnceItShows) {
    Ref<LevelUp> dialog = openAt(101);
    ASSERT_TRUE(dialog);
    tapOn(*dialog->m_csNode->child("close"));
    frame();
    EXPECT_TRUE(isOpen("LevelUp"));
    runFor(kControlsShow);
    tapOn(*dialog->m_csNode->child("close"));
    frame();
    EXPECT_FALSE(isOpen("LevelUp"));
    EXPECT_FALSE(scene().m_isPauseGame);
}

// During the tutorial the finger points at the close button once it shows, and the close ends the step.
TEST_F(LevelUpDialogTest, DuringTheTutorialTheFingerPointsAtTheCloseAndTheCloseSetsTheFlag) {
    ASSERT_TRUE(startWith(R"({"level": 3, "highestCarID": 2, "stopCars": [{"carID": 2, "parkingID": 1}]})"));
    GuideManager& guide = GuideManager::instance();
    // The chain's buying step and its mask go: the dialog takes the step over.
    guide.removeFinger();
    guide.removeClippingNode();
    auto dialog = std::dynamic_pointer_cast<LevelUp>(open("LevelUp", levelInfo(3)));
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(guide.hasFinger());
    runFor(kControlsShow);
    ASSERT_TRUE(guide.hasFinger());
    EXPECT_EQ(scene().m_showingGuideId, LevelUp::kGuideID);
    const XY at = dialog->m_csNode->child("close")->convertToWorldSpaceAR();
    EXPECT_EQ(guide.m_finger->getPosition(), at);
    tapOn(*dialog->m_csNode->child("close"));
    frame();
    EXPECT_FALSE(isOpen("LevelUp"));
    EXPECT_TRUE(legion().guide["levelUp"]);
}

}  // namespace
}  // namespace cm
