// The dialog base on the started game: opening by name, the stack, closing order, the quick close,
// and the scene's error-code tips.

#include "screen/Dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Visible.h"
#include "game/GameProbe.h"
#include "screen/Scene.h"
#include "screen/ScreenRegistry.h"

namespace cm {
namespace {

using test::probeHooks;

// A dialog whose layout root holds a 200 x 200 `bg` on the visible centre.
template <class Self>
struct ProbeDialog : Dialog {
    // Builds by hand the tree that the tests rely on. The root sits on the visible centre, so
    // positions of its children are offsets from there.
    void initNode(const DialogInfo&) override {
        m_csNode = Node::create();
        m_csNode->setPosition(visible().center.x, visible().center.y);
        Ref<Node> bg = Node::create();
        bg->setContentSize(200, 200);
        bg->setAnchorPoint(0.5, 0.5);
        m_csNode->addChild(*bg, 0, "bg");
        Ref<Node> closeButton = Node::create();
        closeButton->setPosition(90, 90);
        m_csNode->addChild(*closeButton, 0, "close");
        addChild(*m_csNode);
        note("initNode");
    }
    void initTouchEvent() override { note("initTouchEvent"); }
    void onOpen() override {
        Dialog::onOpen();
        note("onOpen");
    }
    void onClose() override {
        Dialog::onClose();
        note("onClose");
    }
    // All dialogs write to one list with their name in front, so a test can check the order of
    // hooks across several dialogs.
    void note(const std::string& hook) { probeHooks().push_back(dialogName() + " " + hook); }
};

// The part of kModuleName after "Dialogs." is the name that openDialog takes.
struct Probe : ProbeDialog<Probe> {
    static constexpr std::string_view kModuleName = "Dialogs.Probe";
};
struct Other : ProbeDialog<Other> {
    static constexpr std::string_view kModuleName = "Dialogs.Other";
};
struct Third : ProbeDialog<Third> {
    static constexpr std::string_view kModuleName = "Dialogs.Third";
};
struct Quick : ProbeDialog<Quick> {
    static constexpr std::string_view kModuleName = "Dialogs.Quick";
    bool isQuickExit() const override { return true; }
};

// A full-screen background child moves the close button to the visible area's top-left corner.
struct Framed : ProbeDialog<Framed> {
    static constexpr std::string_view kModuleName = "Dialogs.Framed";
    void initNode(const DialogInfo& info) override {
        // The base version must run first, since it creates the m_csNode that the background is
        // added to. Order -1 puts the background behind the other children.
        ProbeDialog::initNode(info);
        Ref<Node> mainbg = Node::create();
        mainbg->setContentSize(540, 960);
        m_csNode->addChild(*mainbg, -1, "mainbg");
    }
};

struct DialogTest : test::ProbeSceneTest {
    void enterMakers() override {
        registerDialog<Framed>();
        registerDialog<Probe>();
        registerDialog<Other>();
        registerDialog<Third>();
        registerDialog<Quick>();
    }
    std::vector<std::string> names() {
        std::vector<std::string> list;
        for (const Ref<Dialog>& dialog : scene().m_dialogList) {
            list.push_back(dialog->dialogName());
        }
        return list;
    }
};

TEST_F(DialogTest, TheDialogOnTopAnswersExistAndAnOlderOneOfTheNameIsSwappedAtTheNextFrame) {
    DialogOpen first = scene().openDialog("Probe");
    EXPECT_EQ(first.state, "new");
    EXPECT_FALSE(first.dialog->isVisible());
    DialogOpen again = scene().openDialog("Probe");
    EXPECT_EQ(again.state, "exist");
    EXPECT_EQ(again.dialog, first.dialog);

    runFor(0.5);
    EXPECT_TRUE(first.dialog->m_isOpen);
    scene().openDialog("Other");
    // "Probe" is open but "Other" lies on top of it, so the answer is "new" and not "exist".
    DialogOpen swapped = scene().openDialog("Probe");
    EXPECT_EQ(swapped.state, "new");
    EXPECT_NE(swapped.dialog, first.dialog);
    EXPECT_EQ(names(), (std::vector<std::string>{"Other", "Probe"}));
    // The old one leaves the list at once and closes on the next frame, outside the asking call.
    EXPECT_FALSE(first.dialog->m_isClose);
    frame();
    EXPECT_TRUE(first.dialog->m_isClose);
    // Time for the old dialog to finish closing and for the new one to finish opening.
    runFor(0.5);
    EXPECT_FALSE(first.dialog->alive());
    EXPECT_TRUE(swapped.dialog->m_isOpen);
}

TEST_F(DialogTest, HooksRunInOrderAndButtonsBindOnlyAfterTheOpeningFade) {
    DialogOpen open = scene().openDialog("Probe");
    // Only initNode runs inside the openDialog call; the other hooks wait for the opening to go
    // on.
    EXPECT_EQ(probeHooks(), (std::vector<std::string>{"Probe initNode"}));
    frame();
    EXPECT_FALSE(open.dialog->isVisible());
    frames(2);
    EXPECT_TRUE(open.dialog->isVisible());
    // The dialog can already be seen here, but it is still fading in, and its buttons must not
    // react yet.
    EXPECT_FALSE(saw("Probe initTouchEvent"));
    runFor(0.25);
    EXPECT_EQ(probeHooks(),
              (std::vector<std::string>{"Probe initNode", "Probe initTouchEvent", "Probe onOpen"}));
}

TEST_F(DialogTest, ADialogClosedWhileItOpensNeverRunsOnOpen) {
    for (int opened : {0, 3}) {
        // Both rounds share the hook list, so notes of the first would be mistaken for the
        // second's.
        probeHooks().clear();
        DialogOpen open = scene().openDialog("Probe");
        frames(opened);  // 0: before the open timer; 3: during the opening fade
        open.dialog->close();
        // Longer than an opening takes, so a hook that is missing now was cancelled and is not
        // merely late.
        runFor(0.6);
        EXPECT_FALSE(saw("Probe onOpen")) << opened;
        EXPECT_FALSE(saw("Probe initTouchEvent")) << opened;
        EXPECT_FALSE(open.dialog->alive()) << opened;
    }
}

TEST_F(DialogTest, CloseAllClosesFromTheTopDownAndASecondCloseDoesNothing) {
    std::vector<Ref<Dialog>> dialogs;
    for (const char* name : {"Probe", "Other", "Third"}) {
        dialogs.push_back(scene().openDialog(name).dialog);
    }
    runFor(0.5);
    probeHooks().clear();
    scene().closeAllDialog();
    // This dialog was closed by closeAllDialog() already. A second close must not add another
    // "Third onClose".
    dialogs[2]->close();
    EXPECT_EQ(probeHooks(), (std::vector<std::string>{"Third onClose", "Other onClose", "Probe onClose"}));
    EXPECT_TRUE(scene().m_dialogList.empty());
    EXPECT_EQ(scene().getDialog("Probe"), nullptr);
    // A dialog that is no longer in the list cannot be removed again, and the answer is false.
    EXPECT_FALSE(scene().removerDialog(*dialogs[0]));
}

TEST_F(DialogTest, ChildDialogsCloseTopFirstEachTwoTenthsOfASecondBeforeTheirParent) {
    Ref<Dialog> parent = scene().openDialog("Probe").dialog;
    parent->openDialog("Other");
    parent->openDialog("Third");
    // Child dialogs are kept in their parent's own list, yet the scene finds them by name too.
    EXPECT_EQ(scene().getDialog("Third"), parent->m_dialogList.back());
    runFor(0.5);
    probeHooks().clear();
    parent->close();
    // The topmost child closes within the call to close(). The rest follow one by one, 0.2 s
    // apart, with the parent last; the steps of 0.22 s stop just after each of them.
    EXPECT_EQ(probeHooks(), (std::vector<std::string>{"Third onClose"}));
    runFor(0.22);
    EXPECT_EQ(probeHooks(), (std::vector<std::string>{"Third onClose", "Other onClose"}));
    runFor(0.22);
    EXPECT_EQ(probeHooks(), (std::vector<std::string>{"Third onClose", "Other onClose", "Probe onClose"}));
}

TEST_F(DialogTest, ATouchOutsideTheBackgroundClosesAQuickExitDialogOnlyOnceItIsOpen) {
    const Vec centre = visible().center;
    Ref<Dialog> quick = scene().openDialog("Quick").dialog;
    frames(3);
    tap(static_cast<float>(centre.x), 50);  // still opening
    EXPECT_FALSE(quick->m_isClose);
    runFor(0.3);
    // `bg` reaches 100 to each side of the centre, so a tap 50 to the right still falls inside it.
    tap(static_cast<float>(centre.x + 50), static_cast<float>(centre.y));  // inside `bg`
    EXPECT_FALSE(quick->m_isClose);
    tap(static_cast<float>(centre.x), 50);
    EXPECT_TRUE(quick->m_isClose);

    Ref<Dialog> probe = scene().openDialog("Probe").dialog;
    runFor(0.3);
    // The same tap that closed the quick dialog, on one that is fully open but does not ask for a
    // quick exit.
    tap(static_cast<float>(centre.x), 50);
    EXPECT_FALSE(probe->m_isClose);
}

TEST_F(DialogTest, TheCloseButtonMovesToTheCornerOnlyWithAFullScreenBackground) {
    const Ref<Node> plain = scene().openDialog("Probe").dialog->m_csNode->child("close");
    EXPECT_DOUBLE_EQ(plain->getPositionX(), 90);
    EXPECT_DOUBLE_EQ(plain->getPositionY(), 90);
    const Ref<Node> framed = scene().openDialog("Framed").dialog->m_csNode->child("close");
    // The parent node sits on the visible centre, so the top-left corner is half the width to the
    // left of it and half the height above.
    EXPECT_DOUBLE_EQ(framed->getPositionX(), -0.5 * visible().width);
    EXPECT_DOUBLE_EQ(framed->getPositionY(), 0.5 * visible().height);
}

TEST_F(DialogTest, AnUnknownNameIsALoggedErrorAndOpensNothing) {
    DialogOpen open = scene().openDialog("Nowhere");
    EXPECT_EQ(open.dialog, nullptr);
    EXPECT_TRUE(open.state.empty());
    EXPECT_TRUE(loggedErrorContaining("Dialogs.Nowhere"));
    EXPECT_TRUE(scene().m_dialogList.empty());
}

TEST_F(DialogTest, AnErrorCodeShowsOneTipPerCodeInSixTenthsOfASecond) {
    // The scene has children of its own, so tips are counted from here.
    const int before = scene().getChildrenCount();
    scene().handleErrorCode("GoldLack");
    runFor(0.3);
    // Only 0.3 s after the first tip of this code, so no second one appears. The other code below
    // is timed by itself and gets its tip at once.
    scene().handleErrorCode("GoldLack");
    EXPECT_EQ(scene().getChildrenCount(), before + 1);
    scene().handleErrorCode("DiamondLack");
    EXPECT_EQ(scene().getChildrenCount(), before + 2);
    runFor(0.4);
    // Now 0.7 s have passed since the first tip of this code, more than the 0.6 s it is held back,
    // so a third child appears.
    scene().handleErrorCode("GoldLack");
    EXPECT_EQ(scene().getChildrenCount(), before + 3);
    scene().handleErrorCode("");
    EXPECT_EQ(scene().getChildrenCount(), before + 3);
    // A failed result hands its code on in the same way. That code has just been shown, so false
    // is returned and no tip is added.
    EXPECT_FALSE(scene().checkResult(false, "GoldLack"));
    EXPECT_EQ(scene().getChildrenCount(), before + 3);
    // A tip rises, rests and fades: gone about 1.3 s after it came.
    runFor(1.4);
    EXPECT_EQ(scene().getChildrenCount(), before);
}

}  // namespace
}  // namespace cm
