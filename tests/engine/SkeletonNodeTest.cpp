/*
 * Drives skeleton nodes from cached data to drawn pose. Skeleton data is read by name into caches
 * that nodes share, animations are started on numbered tracks, and each step moves the tracks on,
 * poses the bones and slots and then hands recorded events and completions to a listener. A node
 * from createEffect must be given scheduleUpdate() before frame() moves it, while the play-once
 * and loop makers need no such call. Some tests step by hand instead, with updateAnimation() for
 * the tracks and updateTransform() before world positions are read. Failures are checked through
 * the fixture's record of logged errors and printed lines.
 */
#include "engine/SkeletonNode.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/NodeTouch.h"
#include "engine/SkeletonFixture.h"

namespace cm {
namespace {

using test::SkeletonFixture;

// Only for skeletons that have a slot named "body": an empty slot gives "(none)", but a missing
// slot makes getSlotAttachment throw std::out_of_range.
std::string attachmentIn(SkeletonNode& node) {
    auto a = node.getSlotAttachment("body");
    return a ? a->name : "(none)";
}

// The comparisons are between pointers, so they show that both nodes share one record, not merely
// that two records have equal contents.
TEST_F(SkeletonFixture, OneNameIsReadOnceAndSharedAndAClearKeepsWhatIsRetained) {
    Ref<SkeletonNode> first = SkeletonNode::createEffect("fx");
    Ref<SkeletonNode> second = SkeletonNode::createEffect("fx");
    ASSERT_EQ(first->m_skeletonData, second->m_skeletonData);
    EXPECT_EQ(first->m_skeletonData->name, "fx");
    EXPECT_EQ(first->m_skeletonData->animations.size(), 3u);
    EXPECT_EQ(first->m_skeletonData->slots.at("body").index, 0);

    // A true flag retains the name. An entry for a name that was never loaded, such as "other",
    // does no harm.
    SkeletonNode::clearAllEffectData({{"fx", true}, {"other", true}});
    EXPECT_EQ(SkeletonNode::loadEffectData("fx"), first->m_skeletonData);
    // A false flag is the same as not being listed. The node still holds the old record, so a
    // fresh one cannot take over its address and make the inequality below fail by chance.
    SkeletonNode::clearAllEffectData({{"fx", false}});
    EXPECT_NE(SkeletonNode::loadEffectData("fx"), first->m_skeletonData);  // read anew

    // Characters have their own cache and path rule.
    write("Character/hero/hero.skel", test::skeletonText());
    write("Character/hero/hero.atlas", test::kAtlasText);
    writePage("Character/hero");
    // Character files carry the character's own name (hero/hero.skel), whereas each effect folder
    // holds files called skeleton. The maker and the loader must arrive at the same cached record.
    EXPECT_EQ(SkeletonNode::createCharacter("hero")->m_skeletonData, SkeletonNode::loadCharacterData("hero"));
    EXPECT_TRUE(errors.empty());
}

TEST_F(SkeletonFixture, NodesKeepTheirDataWhenTheCacheLetsGoOfIt) {
    Ref<SkeletonNode> node = SkeletonNode::createEffect("fx");
    // Weak pointers watch the two lifetimes without prolonging them, so whatever is still alive
    // after the clear is held by the node and not by this test.
    std::weak_ptr<SkeletonData> record = node->m_skeletonData;
    std::weak_ptr<const host::skel::SkeletonData> runtime = node->m_skeletonData->skeletonData;
    scene->addChild(*node);
    node->scheduleUpdate();
    node->playAnimation("animation", true);
    SkeletonNode::clearAllEffectData();
    node->m_skeletonData->free();  // even freed outright, the host node holds the runtime's data
    EXPECT_FALSE(record.expired());
    EXPECT_FALSE(runtime.expired());
    // Playing on for half a second shows that the data is still usable, not just still allocated:
    // the track advances and the slot has changed to "b".
    frame(0.5f);
    EXPECT_FLOAT_EQ(node->getTrackTime(0), 0.5);
    EXPECT_EQ(attachmentIn(*node), "b");
    EXPECT_EQ(node->getDrawSlotList(), std::vector<std::string>{"body"});

    // A record freed before its node was made stands for an empty skeleton.
    Ref<SkeletonNode> late = SkeletonNode::createWithData(node->m_skeletonData);
    // createWithData does not return null for a freed record. It logs an error and gives a node on
    // which no animation name is found.
    EXPECT_TRUE(loggedErrorContaining("is freed or missing"));
    EXPECT_FALSE(late->playAnimation("animation", false));
}

TEST_F(SkeletonFixture, MissingOrDamagedFilesAreLoggedAndGiveAnEmptySkeleton) {
    write("Effect/broken/skeleton.skel", "{\"bones\": [");
    write("Effect/broken/skeleton.atlas", test::kAtlasText);
    write("Effect/noregion/skeleton.skel", test::skeletonText());
    write("Effect/noregion/skeleton.atlas", "page skeleton.png\nregion a 0 0 16 16\n");
    // Each case breaks another stage of loading. "absent" lacks both files and the atlas is the
    // one reported, "broken" has a good atlas but a cut-off skeleton, and "noregion" has a
    // skeleton that asks for a region its atlas lacks.
    const std::pair<const char*, const char*> cases[] = {
        {"absent", "Effect/absent/skeleton.atlas: no such file"},
        {"broken", "Effect/broken/skeleton.skel: not JSON"},
        {"noregion", "no region \"b\""},
    };
    for (const auto& [name, reason] : cases) {
        // Messages of the case before would otherwise still be in the list and could satisfy this
        // case's check.
        errors.clear();
        Ref<SkeletonNode> node = SkeletonNode::createPlayOnceEffect(name);
        EXPECT_TRUE(loggedErrorContaining(reason)) << name;
        EXPECT_TRUE(printedLine("SkeletonNode have not animation name:animation")) << name;
        scene->addChild(*node);
        frame(0.1f);
        // An effect whose animation never started must not be taken for one that has finished, so
        // the node stays in the scene with an empty size.
        EXPECT_TRUE(node->alive());
        EXPECT_EQ(node->getContentSize().width, 0);
    }
}

TEST_F(SkeletonFixture, PlayOnceEffectLeavesInTheFirstUpdateAfterItHasPlayedThrough) {
    Ref<SkeletonNode> node = SkeletonNode::createPlayOnceEffect("fx");
    scene->addChild(*node);
    EXPECT_EQ(node->getTrackAnimation(), "animation");
    EXPECT_FALSE(node->getTrack(0)->loop);
    EXPECT_EQ(node->m_playCount, 1);
    // Three steps bring the track to 0.9 s, just short of the animation's end; the fourth, at 1.2
    // s, passes it and the node removes itself.
    for (int i = 0; i < 3; ++i) {
        frame(0.3f);
    }
    EXPECT_TRUE(node->alive());
    frame(0.3f);
    EXPECT_FALSE(node->alive());
    EXPECT_EQ(scene->getChildrenCount(), 0);
    // Leaving the scene must also take the node off the update list, or a dead node would go on
    // being stepped.
    EXPECT_EQ(sceneList.size(), 0u);
}

TEST_F(SkeletonFixture, LoopEffectsFallBackToAnimationThenStartAndLoop) {
    // Neither effect has an animation called "animation", which is what sends the maker on to
    // "Start" and "Loop". The single key at 1 gives "Loop" a length, while "Start" has none.
    writeEffect("linked",
                R"({"Start": {"bones": {}}, "Loop": {"slots": {"body": {"attachment": [{"time": 1}]}}}})");
    writeEffect("idle", R"({"wait": {}})");
    Ref<SkeletonNode> plain = SkeletonNode::createLoopPlayEffect("fx");
    EXPECT_EQ(plain->getTrackAnimation(), "animation");
    EXPECT_TRUE(plain->getTrack(0)->loop);
    // A name passed in is played directly, even though this effect also has "animation".
    EXPECT_EQ(SkeletonNode::createLoopPlayEffect("fx", "Loop")->getTrackAnimation(), "Loop");
    // -1 stands for playing without end, where the play-once maker sets 1.
    EXPECT_EQ(plain->m_playCount, -1);

    Ref<SkeletonNode> linked = SkeletonNode::createLoopPlayEffect("linked");
    EXPECT_EQ(linked->getTrackAnimation(), "Start");
    frame(0.1f);  // "Start" has no keys: it lasts no time
    EXPECT_EQ(linked->getTrackAnimation(), "Loop");
    EXPECT_TRUE(linked->getTrack(0)->loop);

    // With none of the tried names present the maker prints a line and still returns a living
    // node, so callers get no null but must expect an empty track.
    Ref<SkeletonNode> idle = SkeletonNode::createLoopPlayEffect("idle");
    EXPECT_TRUE(printedLine("effect:idle no animation"));
    EXPECT_FALSE(idle->getTrackAnimation());
    EXPECT_TRUE(idle->alive());
}

// Collects what a listener is told as plain strings, for example "animation hit 7" for an event
// with its integer value and "animation done 0" for a completion. The callbacks capture this
// object's address, so it must outlive every node that may still call them; the test declares it
// before its node for that reason.
struct Heard {
    std::vector<std::string> calls;
    // A callback that is switched off stays an empty std::function, which lets a test offer the
    // node a listener that hears only one of the two kinds.
    std::shared_ptr<AnimationListener> listener(bool events = true, bool completions = true) {
        auto l = std::make_shared<AnimationListener>();
        if (events) {
            l->onAnimationEvent = [this](const std::string& a, const std::string& e, const SkeletonEvent& r) {
                calls.push_back(a + " " + e + " " + std::to_string(r.intValue));
            };
        }
        if (completions) {
            l->onAnimationComplete = [this](const std::string& a, int loops) {
                calls.push_back(a + " done " + std::to_string(loops));
            };
        }
        return l;
    }
};

TEST_F(SkeletonFixture, ListenerHearsTheFramesEventsInOrderThenItsCompletions) {
    Heard heard;
    Ref<SkeletonNode> node = SkeletonNode::createEffect("fx");
    node->scheduleUpdate();
    node->playAnimation("animation", true);
    node->setAnimationListener(heard.listener());
    // One step covers the whole first pass, so both events and the completion fall into the same
    // delivery and their order can be checked.
    frame(1);
    EXPECT_EQ(heard.calls,
              (std::vector<std::string>{"animation hit 7", "animation hit 7", "animation done 0"}));
    // Both indices are back at 0 once the update is over: what was recorded in a frame is handed
    // out in that frame and nothing is carried into the next.
    EXPECT_EQ(node->m_eventIndex, 0);
    EXPECT_EQ(node->m_loopIndex, 0);

    // Completions only: events are recorded and dropped.
    heard.calls.clear();
    node->setAnimationListener(heard.listener(false, true));
    frame(0.3f);
    EXPECT_TRUE(heard.calls.empty());
    EXPECT_EQ(node->m_eventIndex, 0);
    // The track goes from 1.3 to 2.1 s and crosses the end of the second pass. The number reported
    // is 0 again, so it is not a running count of passes since playback began.
    frame(0.8f);
    EXPECT_EQ(heard.calls, std::vector<std::string>{"animation done 0"});

    // No listener: nothing is recorded.
    node->setAnimationListener(nullptr);
    frame(1);
    EXPECT_EQ(node->m_eventIndex, 0);
    EXPECT_EQ(node->m_loopIndex, 0);
}

TEST_F(SkeletonFixture, AListenerThatRemovesTheNodeEndsTheDelivery) {
    std::vector<std::string> calls;
    Ref<SkeletonNode> node = SkeletonNode::createEffect("fx");
    scene->addChild(*node);
    node->scheduleUpdate();
    node->playAnimation("animation", false);
    auto listener = std::make_shared<AnimationListener>();
    listener->onAnimationEvent = [&](const std::string&, const std::string& e, const SkeletonEvent&) {
        calls.push_back(e);
        // This runs in the middle of the node's own update. The test's Ref keeps the object in
        // memory, so the node can be dead in the engine's sense and still be examined afterwards.
        node->removeFromParent();
    };
    listener->onAnimationComplete = [&](const std::string& a, int) { calls.push_back(a); };
    node->setAnimationListener(listener);
    frame(1);
    // The same frame had recorded a second event and a completion, as the previous test shows;
    // delivery must check for a dead node after each call and drop the rest.
    EXPECT_EQ(calls, std::vector<std::string>{"hit"});
    EXPECT_FALSE(node->alive());
    EXPECT_FALSE(node->m_listener);  // its exit dropped it

    // The update of a removed node is an error and nothing else.
    node->update(0.1f);
    // The literal is split before "fx" because f is a hexadecimal digit: written in one piece, the
    // last escape would swallow it and no longer fit in a char.
    EXPECT_TRUE(
        loggedErrorContaining("updateAnimation failed\xEF\xBC\x9A"
                              "fx"));
}

TEST_F(SkeletonFixture, PlaybackByNameLogsOrRaisesForMissingNames) {
    Ref<SkeletonNode> node = SkeletonNode::createEffect("fx");
    const SkeletonNode::Played played = node->playAnimation("Start", false);
    ASSERT_TRUE(played);
    EXPECT_EQ(node->m_animation, played.animation);
    // A name that is not found changes nothing: the track goes on with "Start" and m_animation
    // keeps its former value, as the checks below show.
    EXPECT_FALSE(node->playAnimation("missing", true));
    EXPECT_TRUE(printedLine("SkeletonNode have not animation name:missing"));
    EXPECT_EQ(node->getTrackAnimation(), "Start");
    EXPECT_EQ(node->m_animation, played.animation);
    EXPECT_FALSE(node->addAnimation(0, "gone", false));
    // "Start" exists, yet the first result is null too: a link is refused as a whole when its
    // second animation is missing.
    EXPECT_EQ(node->playLinkAnimation("Start", "gone").first, nullptr);
    EXPECT_TRUE(printedLine("SkeletonNode have not animation name:gone"));

    try {
        // Unlike playback, setMix throws on an unknown name. Both names are unknown here and the
        // error speaks of x, so the source animation is checked first.
        node->setMix("x", "y", 0.2);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "setMix failed, fromAnimation is nil, name:x");
    }
    // The inner catch compares the text and throws again, so that EXPECT_THROW still sees the
    // exception and the test also fails when nothing is thrown.
    EXPECT_THROW(
        {
            try {
                node->setMix("Start", "y", 0.2);
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "setMix failed, toAnimation is nil, name:y");
                throw;
            }
        },
        std::runtime_error);

    // A mix set by table cross-fades the body's turn.
    node->setAnimationMixs({{"Start", {{"Loop", 0.5}}}});
    node->playAnimation("Start", false);
    // Puts "Start" where the body stands at 90 degrees, and the update by 0 applies that pose
    // without moving time on, so the mix has a known starting point.
    node->setTrackTime(0, 0.5);
    node->updateAnimation(0);
    node->playAnimation("Loop", true);
    // 0.25 s of a 0.5 s mix is a weight of one half. "Loop" has reached 90 + 90 = 180 by then, so
    // the blend is 90 + (180 - 90) / 2 = 135.
    node->updateAnimation(0.25f);
    node->updateTransform();
    // Half way from Start's 90 to Loop's 90 + 0.25 * 360.
    EXPECT_NEAR(*node->getBoneRotation("body"), 90 + 45, 1e-3);

    // Queued on another track, with a delay.
    const SkeletonNode::Played queued = node->addAnimation(1, "Start", false, 0.2);
    ASSERT_TRUE(queued);
    // The track time stays at 0 while the delay runs. After 0.1 + 0.2 = 0.3 s the delay of 0.2 is
    // used up and 0.1 s has been played.
    node->updateAnimation(0.1f);
    EXPECT_FLOAT_EQ(node->getTrackTime(1), 0);
    node->updateAnimation(0.2f);
    EXPECT_NEAR(node->getTrackTime(1), 0.1, 1e-5);
    node->clearTrack(1);
    EXPECT_FALSE(node->getTrackAnimation(1));
}

TEST_F(SkeletonFixture, PinnedAttachmentsWinOverTheAnimationUntilUnpinned) {
    Ref<SkeletonNode> node = SkeletonNode::createEffect("fx");
    node->scheduleUpdate();
    node->playAnimation("animation", true);
    node->fixSlotAttachment("body", "a");
    node->fixSlotAttachment("body", "nothing");  // no such attachment: the pin stays
    // An unknown slot is passed over without an error here, whereas the slot getters throw for
    // one.
    node->fixSlotAttachment("nowhere", "a");
    // The steps end at 0.4, 0.8 and 1.2 s, so the pin has to hold against the animation's own
    // change as well as across the start of a new pass.
    for (int i = 0; i < 3; ++i) {
        frame(0.4f);
        EXPECT_EQ(attachmentIn(*node), "a");
    }
    node->unfixSlotAttachment("body");
    EXPECT_EQ(attachmentIn(*node), "a");  // until the animation changes it
    // The track is now at 1.3 s, which is 0.3 s into the second pass, and there the animation has
    // switched the slot to "b".
    frame(0.1f);
    EXPECT_EQ(attachmentIn(*node), "b");
}

TEST_F(SkeletonFixture, TimeScalesMultiplyAndTheRootScaleSurvivesTheSetupPose) {
    Ref<SkeletonNode> node = SkeletonNode::createEffect("fx");
    node->scheduleUpdate();
    node->playAnimation("Loop", true);
    node->setTimeScale(2);
    frame(0.1f);
    EXPECT_NEAR(node->getTrackTime(0), 0.2, 1e-6);
    node->setTrackTimeScale(0, 3);
    // Node scale and track scale multiply: 0.1 * 2 * 3 = 0.6, added to the 0.2 from the first
    // step, gives 0.8.
    frame(0.1f);
    EXPECT_NEAR(node->getTrackTime(0), 0.8, 1e-6);

    node->setRootScale(0.5);
    node->setRootRotation(30);
    // The setup pose resets the root bone. The rotation of 30 is lost, but the scale is put back
    // from m_rootScale, so callers need not set it again.
    node->setToSetupPose();
    EXPECT_FLOAT_EQ(node->getBone("root").get()->scaleX, 0.5);
    EXPECT_FLOAT_EQ(*node->getBoneRotation("root"), 0);
    EXPECT_EQ(node->m_rootScale, 0.5);

    node->setScale(3);
    // The content size is the skeleton's own and takes in neither the node's scale of 3 nor the
    // root scale of 0.5.
    EXPECT_EQ(node->getContentSize(), Size(40, 60));
}

// The skeleton's size is the host node's too: a box to touch, read as a Node as well.
TEST_F(SkeletonFixture, TheSkeletonsSizeIsTheNodesBoxAndItTakesATouch) {
    Ref<SkeletonNode> node = SkeletonNode::createEffect("fx");
    scene->addChild(*node);
    node->setPosition(100, 200);
    // Read through the base type on purpose: a getter that only hid Node's would pass on a
    // SkeletonNode and fail here.
    const Node& asNode = *node;
    EXPECT_EQ(asNode.getContentSize(), Size(40, 60));
    // The box begins at the node's position and is not shifted by half its size.
    EXPECT_EQ(asNode.getBoundingBox(), Rect(100, 200, 40, 60));
    Ref<TouchRecord> touch = setTouch(*node, std::make_shared<TouchRecord>());
    ASSERT_TRUE(touch);
    EXPECT_EQ(touch->getTouchRect(), Rect(100, 200, 40, 60));
    // A skeleton without data has no size.
    EXPECT_EQ(SkeletonNode::createEffect("missing")->getBoundingBox().width, 0);
}

TEST_F(SkeletonFixture, BonesSlotsSkinsAndFlipsByName) {
    Ref<SkeletonNode> node = SkeletonNode::createEffect("fx");
    Node& asNode = *node;
    asNode.setAngle(90);  // the root's own rotation, not negated, whatever the reference
    node->updateTransform();
    EXPECT_NEAR(*node->getBoneWorldRotation("body"), 90, 1e-4);
    // The body sits 20 above the root, so a quarter turn of the root carries it to x -20.
    EXPECT_NEAR(node->getBoneWorldXY("body")->x, -20, 1e-4);
    EXPECT_EQ(node->getRotation(), 0);
    node->addBoneRotation("body", 10);
    // Adding 0 must leave the 10 alone, which tells adding apart from setting.
    node->addBoneRotation("body", 0);
    EXPECT_FLOAT_EQ(*node->getBoneRotation("body"), 10);
    node->setBoneScale("body", 2, 3);
    EXPECT_FLOAT_EQ(node->getBone("body").get()->scaleY, 3);
    // Without inheritance the root's 90 degrees no longer count and the body's world rotation is
    // its own 10.
    node->setIsInheritRotation(false);
    node->updateTransform();
    EXPECT_NEAR(*node->getBoneWorldRotation("body"), 10, 1e-4);

    // Missing names: nothing happens, nothing is returned; the slot getters need the slot.
    EXPECT_FALSE(node->getBone("nope"));
    EXPECT_FALSE(node->getBoneWorldXY("nope"));
    EXPECT_FALSE(node->getBoneRotation("nope"));
    node->setBoneRotation("nope", 5);
    node->setAttachment("nope", nullptr);
    // Bone getters give an empty result for an unknown name, but these three throw, so callers
    // must be sure of the slot. An unknown attachment in a known slot is again just an empty
    // result.
    EXPECT_THROW(node->getSlot("nope"), std::out_of_range);
    EXPECT_THROW(node->getSlotAttachment("nope"), std::out_of_range);
    EXPECT_THROW(node->getAttachment("nope", "a"), std::out_of_range);

    EXPECT_FALSE(node->getAttachment("body", "c"));
    node->setAttachment("body", node->getAttachment("body", "b"));
    EXPECT_EQ(attachmentIn(*node), "b");
    // Clearing empties the slot without removing it: it drops out of the draw list and can still
    // be looked up.
    node->clearAttachment("body");
    EXPECT_EQ(node->getDrawSlotList(), std::vector<std::string>{});
    EXPECT_TRUE(node->getSlot("body"));

    EXPECT_TRUE(node->setSkin("alt"));
    // The slot was cleared a few lines earlier, so setSkin itself has put an attachment back, and
    // it is the one from "alt".
    EXPECT_EQ(node->getSlotAttachment("body")->region->name, "b");
    EXPECT_FALSE(node->setSkin("none"));
    EXPECT_TRUE(loggedErrorContaining("no skin \"none\""));

    node->setFlippedX(true);
    EXPECT_TRUE(node->isFlippedX());
    EXPECT_FALSE(node->isFlippedY());
    node->updateTransform();
    EXPECT_NEAR(node->getBoneWorldXY("body")->x, 20, 1e-4);

    // The root under another node's bone.
    Ref<SkeletonNode> carrier = SkeletonNode::createEffect("fx");
    carrier->setBoneRotation("body", 0);
    // The rider's root hangs on this bone, so the carrier's transform is worked out first. The
    // carrier's body is at 20 and the rider's is another 20 above its root, which makes the 40
    // checked below.
    carrier->updateTransform();
    Ref<SkeletonNode> rider = SkeletonNode::createEffect("fx");
    rider->setRootParent(carrier->getBone("body"));
    rider->updateTransform();
    EXPECT_NEAR(rider->getBoneWorldXY("body")->y, 40, 1e-4);
}

TEST_F(SkeletonFixture, ReloadEmptiesBothCaches) {
    auto effect = SkeletonNode::loadEffectData("fx");
    write("Character/hero/hero.skel", test::skeletonText());
    write("Character/hero/hero.atlas", test::kAtlasText);
    writePage("Character/hero");
    auto character = SkeletonNode::loadCharacterData("hero");
    bool earlier = false;
    // Set before loadSkeletonModule(), because the module has to chain to a hook that is already
    // there and not replace it.
    Application::getInstance().hooks().clearCaches = [&](bool) { earlier = true; };
    loadSkeletonModule();
    Application::getInstance().hooks().clearCaches(true);
    EXPECT_TRUE(earlier);  // what was hooked before still runs
    // The old records are still held here, so a reloaded one cannot share an address with them.
    EXPECT_NE(SkeletonNode::loadEffectData("fx"), effect);
    EXPECT_NE(SkeletonNode::loadCharacterData("hero"), character);
    // The hook refers to a local variable of this test, so the application that stores it must be
    // gone before the test returns.
    Application::destroyInstance();
}

// A subclass to pass to the makers. Its kModuleName becomes the class's module name and the start
// of its printed messages, and the flag shows that its own init() ran.
struct Flame : SkeletonNode {
    static constexpr std::string_view kModuleName = "Effects.Flame";
    void init() { inited = true; }
    bool inited = false;
};

TEST_F(SkeletonFixture, MakersGiveTheClassTheyAreCalledForWithItsInitRun) {
    // The animation name is wrong on purpose: the typed node is still made, initialised and given
    // its play count, and the message names the subclass instead of SkeletonNode.
    Ref<Flame> flame = SkeletonNode::createPlayOnceEffect<Flame>("fx", "missing");
    EXPECT_TRUE(flame->inited);
    EXPECT_EQ(flame->nodeClass()->moduleName(), "Effects.Flame");
    EXPECT_TRUE(printedLine("Effects.Flame have not animation name:missing"));
    EXPECT_EQ(flame->m_playCount, 1);
    EXPECT_TRUE(SkeletonNode::createLoopPlayEffect<Flame>("fx")->inited);
}

}  // namespace
}  // namespace cm
