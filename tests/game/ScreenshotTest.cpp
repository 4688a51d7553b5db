// The game drawn headless through the gl backend: a scene's dialog over its mask, with a tip above it.

#include <gtest/gtest.h>

#include "engine/SceneManager.h"
#include "engine/Sprite.h"
#include "engine/Visible.h"
#include "game/GameProbe.h"
#include "screen/Dialog.h"
#include "screen/ScreenRegistry.h"

namespace cm {
namespace {

struct Card : Dialog {
    static constexpr std::string_view kModuleName = "Dialogs.Card";
    void initNode(const DialogInfo&) override {
        // The dialog's whole content is one sprite, set 200 above the visible centre.
        m_csNode = Sprite::create("GameScene/GiftBox.png");
        m_csNode->setPosition(visible().center.x, visible().center.y + 200);
        addChild(*m_csNode);
    }
};

struct ScreenshotTest : test::GameGlFixture {
    void SetUp() override {
        GameGlFixture::SetUp();
        firstScene = "ProbeScene";
        // Stored before startGame so that the scene and the dialog are registered during the
        // start; reachScene and openDialog("Card") find them by these names.
        addMakers = [] {
            SceneManager::getInstance().registerScene<test::ProbeGameScene>("ProbeScene");
            registerDialog<Card>();
        };
        ASSERT_TRUE(startGame());
        ASSERT_TRUE(reachScene("ProbeScene"));
    }
};

TEST_F(ScreenshotTest, ADialogOverItsMaskAndATipMatchTheirReference) {
    auto& scene = static_cast<Scene&>(*g_scene());
    // Lies in the scene beneath the dialog, so the picture also shows how the mask covers what is
    // behind it.
    Ref<Sprite> under = Sprite::create("GameScene/parking.png");
    under->setPosition(270, 200);
    scene.addChild(*under);
    scene.openDialog("Card");
    // The dialog gets half a second before the tip is shown, and the tip another 0.7 s before the
    // shot. Changing either wait can change the picture compared with the reference.
    runFor(0.5);
    scene.showTips("GoldLack");
    runFor(0.7);
    EXPECT_TRUE(cm::testing::matchesGolden(shot(), golden("dialog_and_tip.png"), 8, 0.01));
}

}  // namespace
}  // namespace cm
