// The notices and offers the main screen opens: the no-network notice with its settings button and
// the new-slot video offer.

#include <gtest/gtest.h>

#include <algorithm>

#include "core/BridgeNames.h"
#include "game/LayoutContract.h"
#include "game/MainScreenDialogs.h"

namespace cm {
namespace {

using NoticeDialogsTest = test::MainScreenDialogs;

// Both pictures are compared through captionImage with the player's languageKey, so the
// expectations follow the language in use instead of naming one picture. The settings button does
// two things: it makes one bridge call and closes the notice.
TEST_F(NoticeDialogsTest, TheNetworkNoticeOpensTheSettingsAndClosesAndComingBackShowsNothing) {
    ASSERT_TRUE(startWith(test::kPlayedRecord));
    scene().showConnetNetworkTips();
    runFor(0.3);
    Ref<Dialog> dialog = scene().getDialog("ConnectNetworkTips");
    ASSERT_TRUE(dialog);
    const Node& root = *dialog->m_csNode;
    EXPECT_TRUE(shows(*root.child("text"), captionImage("networkTips", legion().languageKey)));
    EXPECT_TRUE(
        shows(*root.child("button")->child("text"), captionImage("networkSetting", legion().languageKey)));

    tapOn(*root.child("button")->child("bg"));
    frame();
    EXPECT_EQ(app.callsNamed(bridge::kOpenNetworkSetting).size(), 1u);
    runFor(0.5);
    EXPECT_FALSE(isOpen("ConnectNetworkTips"));
    // With the notice already closed, a trip to the background must not bring it back. Coming back
    // asks for the network state after one second, so the 1.5 s run reaches past that check.
    Application::getInstance().onEnterBackground();
    Application::getInstance().onEnterForeground();
    runFor(1.5);
    EXPECT_FALSE(isOpen("ConnectNetworkTips"));
}

TEST_F(NoticeDialogsTest, TheNetworkNoticeCloseButtonOnlyCloses) {
    ASSERT_TRUE(startWith(test::kPlayedRecord));
    scene().showConnetNetworkTips();
    runFor(0.3);
    Ref<Dialog> dialog = scene().getDialog("ConnectNetworkTips");
    ASSERT_TRUE(dialog);
    tapOn(*dialog->m_csNode->child("close"));
    runFor(0.5);
    EXPECT_FALSE(isOpen("ConnectNetworkTips"));
    // Closing the notice and opening the settings are separate actions; an empty call list is what
    // tells this button from the settings one.
    EXPECT_TRUE(app.callsNamed(bridge::kOpenNetworkSetting).empty());
}

TEST_F(NoticeDialogsTest, TheNewSlotOfferAddsAFlaggedSlotForAFinishedVideoAndCountsAtMostTwo) {
    ASSERT_TRUE(startWith(test::kPlayedRecord));
    GameScene& s = scene();
    // Starting from n slots with the plus slot last, the first round ends with n + 1 slots and a
    // plus slot last again. The second round puts its won slot in that place and adds no new plus
    // slot, so the size stays n + 1.
    for (int won = 1; won <= 2; ++won) {
        const size_t slots = s.m_parkingList.size();
        // The last slot is read again in each round, because the first win leaves a different plus
        // slot to tap.
        const Ref<ParkingSlot> plus = s.m_parkingList.back();
        ASSERT_TRUE(plus->m_isPlusSign);
        tap(static_cast<float>(plus->getPositionX()), static_cast<float>(plus->getPositionY()));
        runFor(0.5);
        Ref<Dialog> dialog = s.getDialog("CreateParkingDialog");
        ASSERT_TRUE(dialog);
        EXPECT_TRUE(shows(*dialog->m_csNode->child("title"),
                          captionImage("BuildnewParkingSpace", legion().languageKey)));
        tapOn(*dialog->m_csNode->child("videoBtn")->child("bg"));
        runFor(0.5);
        EXPECT_EQ(legion().videoParkCount, won);
        EXPECT_FALSE(isOpen("CreateParkingDialog"));
        // The won slot takes the plus slot's place; the plus slot stays while fewer than two were won.
        EXPECT_EQ(s.m_parkingList.size(), won < 2 ? slots + 1 : slots);
        EXPECT_EQ(s.m_parkingList.back()->m_isPlusSign, won < 2);
    }
    // The event name is searched for inside each line, so the text around it can change freely.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("createParking_activate") != std::string::npos;
    }));
}

TEST_F(NoticeDialogsTest, TheNewSlotOfferClosesOnTheMaskAndAddsNothing) {
    ASSERT_TRUE(startWith(test::kPlayedRecord));
    Ref<Dialog> dialog = open("CreateParkingDialog", DialogInfo{});
    ASSERT_TRUE(dialog);
    // A point close to the scene's corner lies outside the dialog's box, so the tap lands on the
    // mask. No video was finished, hence the count of won slots stays at zero.
    tap(5, 5);
    runFor(0.5);
    EXPECT_FALSE(isOpen("CreateParkingDialog"));
    EXPECT_EQ(legion().videoParkCount, 0);
}

}  // namespace
}  // namespace cm
