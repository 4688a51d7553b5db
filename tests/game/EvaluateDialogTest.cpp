// The rating request: stars chosen by touch, the store page paid once on the return to the game, and
// the feedback mail for fewer than five stars.

#include <gtest/gtest.h>

#include "Dialogs/Evaluate.h"
#include "core/BridgeNames.h"
#include "engine/Application.h"
#include "game/LayoutContract.h"
#include "game/MainScreenDialogs.h"

namespace cm {
namespace {

// Drives the rating dialog by taps and simulated frames on a started game, then reads the outcome
// from node visibility, the player's record and the bridge calls that app has recorded. Each test
// loads the played record first, opens the dialog, and taps a star before using the buttons whose
// visibility depends on the choice. Time has to be run on between a tap and the checks that follow
// it.
struct EvaluateDialogTest : test::MainScreenDialogs {
    Ref<Dialog> openRating() { return open("Evaluate", DialogInfo{}); }
    void tapStar(const Dialog& dialog, int i) {
        tapOn(*dialog.m_csNode->child("star" + std::to_string(i)));
        runFor(0.6);
    }
    void backFromTheStore() {
        Application::getInstance().onEnterBackground();
        Application::getInstance().onEnterForeground();
        frame();
    }
};

TEST_F(EvaluateDialogTest, FiveStarsAndTheStorePageAreRewardedOnceOnTheReturn) {
    ASSERT_TRUE(startWith(test::kPlayedRecord));
    // A copy taken before the dialog opens, so the reward is checked as a difference, whatever
    // amount the record holds.
    const BigInt before = legion().diamond;
    Ref<Dialog> dialog = openRating();
    ASSERT_TRUE(dialog);
    // Refers into the first dialog's node tree; after dialog is reassigned for the second round,
    // nodes must be looked up through the new dialog.
    const Node& root = *dialog->m_csNode;
    EXPECT_FALSE(root.child("confirmBtn")->isVisible());
    tapStar(*dialog, 5);
    EXPECT_TRUE(root.child("confirmBtn")->isVisible());
    EXPECT_TRUE(root.child("cancelBtn")->isVisible());
    EXPECT_FALSE(root.child("feedback")->isVisible());
    for (int i = 1; i <= 5; ++i) {
        EXPECT_TRUE(shows(*root.child("star" + std::to_string(i)), Evaluate::kLitStar));
    }
    EXPECT_TRUE(shows(*root.child("text"), captionImage("evaluateText2", legion().languageKey)));

    // A return without the store page pays nothing; the store page keeps the dialog open.
    backFromTheStore();
    // Five stars are already chosen here, so this shows that the choice alone earns nothing.
    EXPECT_EQ(legion().diamond, before);
    tapOn(*root.child("confirmBtn")->child("bg"));
    frame();
    EXPECT_EQ(app.callsNamed(bridge::kOpenAppStoreLink).size(), 1u);
    EXPECT_TRUE(isOpen("Evaluate"));
    backFromTheStore();
    EXPECT_EQ(legion().diamond, before + BigInt(20));
    EXPECT_TRUE(legion().hasEvaluated);
    runFor(0.5);
    EXPECT_FALSE(isOpen("Evaluate"));

    // A second round opens no store page and pays nothing.
    dialog = openRating();
    ASSERT_TRUE(dialog);
    tapStar(*dialog, 5);
    tapOn(*dialog->m_csNode->child("confirmBtn")->child("bg"));
    frame();
    backFromTheStore();
    // Recorded calls add up over the whole test: a count still at 1 means the second confirm added
    // none, and the total stays at 20 above the start, not 40.
    EXPECT_EQ(app.callsNamed(bridge::kOpenAppStoreLink).size(), 1u);
    EXPECT_EQ(legion().diamond, before + BigInt(20));
}

TEST_F(EvaluateDialogTest, ThreeStarsOfferTheFeedbackMailAndTakeNoMoreStars) {
    ASSERT_TRUE(startWith(test::kPlayedRecord));
    Ref<Dialog> dialog = openRating();
    ASSERT_TRUE(dialog);
    const Node& root = *dialog->m_csNode;
    tapStar(*dialog, 3);
    EXPECT_TRUE(root.child("feedback")->isVisible());
    EXPECT_FALSE(root.child("confirmBtn")->isVisible());
    EXPECT_TRUE(shows(*root.child("star3"), Evaluate::kLitStar));
    EXPECT_FALSE(shows(*root.child("star4"), Evaluate::kLitStar));
    // The first choice is final: after star 3, a tap on star 5 leaves it unlit and m_clickStar at
    // 3.
    tapStar(*dialog, 5);
    EXPECT_FALSE(shows(*root.child("star5"), Evaluate::kLitStar));
    EXPECT_EQ(std::static_pointer_cast<Evaluate>(dialog)->m_clickStar, 3);

    tapOn(*root.child("feedback")->child("bg"));
    runFor(0.5);
    EXPECT_EQ(app.callsNamed(bridge::kSendFeedbackEmail).size(), 1u);
    EXPECT_FALSE(isOpen("Evaluate"));
}

TEST_F(EvaluateDialogTest, TheCloseButtonAfterAStarCountsAsACancel) {
    ASSERT_TRUE(startWith(test::kPlayedRecord));
    Ref<Dialog> dialog = openRating();
    ASSERT_TRUE(dialog);
    tapStar(*dialog, 2);
    tapOn(*dialog->m_csNode->child("close"));
    runFor(0.5);
    EXPECT_FALSE(isOpen("Evaluate"));
    // The held Ref keeps the dialog object readable after it has closed.
    EXPECT_EQ(std::static_pointer_cast<Evaluate>(dialog)->m_closeKey, 2);
}

}  // namespace
}  // namespace cm
