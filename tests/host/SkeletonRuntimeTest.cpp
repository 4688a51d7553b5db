// The host's skeleton runtime: reading atlases and skeleton files, posing, tracks with cross-fades,
// events, completions, skins, flips and drawing.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "host/DrawList.h"
#include "host/Scene.h"
#include "host/SkeletonNode.h"
#include "host/skeleton/AnimationState.h"
#include "host/skeleton/Atlas.h"
#include "host/skeleton/Skeleton.h"
#include "host/skeleton/SkeletonReader.h"
#include "support/HostFixture.h"
#include "support/SourceDir.h"

namespace cm::host::skel {
namespace {

// A region belongs to the page named above it, and its four numbers are x, y, width and height in
// that page. The first line has to be skipped as a comment.
constexpr const char* kAtlas = R"(# two pages
page a.png
region body 0 0 20 40
region arm 20 0 10 30
page b.png
region body_red 0 0 20 40
)";

// root > body (up 10) > arm (at 0, 30 of body). "move": body x 0 -> 100 over 1 s with an event at 0.25
// and 0.75; "hold": body x stepped at 50 from 0.5; "wave": arm turns 0 -> 90; "blink" keys the arm's
// attachment away at 0.5.
constexpr const char* kSkeleton = R"({
  "size": {"width": 64, "height": 96},
  "bones": [
    {"name": "root"},
    {"name": "body", "parent": "root", "y": 10, "length": 40},
    {"name": "arm", "parent": "body", "y": 30, "length": 5}
  ],
  "slots": [
    {"name": "body", "bone": "body", "attachment": "body"},
    {"name": "arm", "bone": "arm", "attachment": "arm", "color": "ffffff80"}
  ],
  "skins": {
    "red": {"body": {"body": {"region": "body_red"}}},
    "default": {"body": {"body": {}}, "arm": {"arm": {"x": 2}}}
  },
  "events": {"step": {"int": 3, "string": "s"}},
  "animations": {
    "move": {
      "bones": {"body": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 1, "x": 100, "y": 0}]}},
      "events": [{"time": 0.25, "name": "step"}, {"time": 0.75, "name": "step"}]
    },
    "hold": {
      "bones": {"body": {"translate": [{"time": 0, "x": 0, "y": 0, "curve": "stepped"},
                                       {"time": 0.5, "x": 50, "y": 0}, {"time": 1, "x": 50, "y": 0}]}}
    },
    "wave": {"bones": {"arm": {"rotate": [{"time": 0, "value": 0}, {"time": 1, "value": 90}]}}},
    "blink": {"slots": {"arm": {"attachment": [{"time": 0, "name": "arm"}, {"time": 0.5, "name": null}],
                                "color": [{"time": 0, "color": "ffffffff"}, {"time": 1, "color": "00000000"}]}}}
  }
})";

// Every page loads as the same white 64 x 64 texture, so the tests need no image files.
std::shared_ptr<Atlas> atlas(std::string* error = nullptr) {
    return Atlas::read(
        kAtlas, [](const std::string&) { return Texture::solid(64, 64, 0xFFFFFFFF); }, error);
}

// The error receives only the skeleton reader's reason, not the atlas's. The loader ends with this
// call, so the data returned has to stand without it.
std::shared_ptr<SkeletonData> read(const std::string& text, std::string* error = nullptr, float scale = 1) {
    AttachmentLoader loader(atlas());
    return readSkeletonData(text, loader, scale, error);
}

// Completions and events go into one list, so a test can check their order against each other and
// not just their number.
struct Recorded {
    std::vector<std::string> calls;
};

// The owner pointer is the first member of StateCallbacks, handed back untyped; it must be a
// Recorded for this cast to hold.
void onComplete(void* owner, const Animation& a, int loops) {
    static_cast<Recorded*>(owner)->calls.push_back("complete " + a.name + " " + std::to_string(loops));
}

void onEvent(void* owner, const Animation& a, const EventData& e) {
    static_cast<Recorded*>(owner)->calls.push_back("event " + a.name + " " + e.name);
}

// Members are initialised in the order they stand: the skeleton needs the data, and the callbacks
// take the address of the recorded list, so keep data before skeleton when adding members.
struct Posed : ::testing::Test {
    std::shared_ptr<SkeletonData> data = read(kSkeleton);
    std::shared_ptr<Skeleton> skeleton = std::make_shared<Skeleton>(data);
    AnimationState state;
    Recorded recorded;
    StateCallbacks callbacks{&recorded, &onComplete, &onEvent};

    // The result is dereferenced unchecked, so the name has to be one of the animations in
    // kSkeleton.
    const Animation& anim(const std::string& name) { return *data->findAnimation(name); }
    // One frame in the order the runtime needs: update moves the tracks on and reports events,
    // apply writes the pose into the bones and slots, and the last call derives world positions
    // from it. Without that last call worldX and worldY would still show the frame before.
    void step(float delta) {
        state.update(delta, &callbacks);
        state.apply(*skeleton);
        skeleton->updateWorldTransform();
    }
    // An index found in the shared data also picks the bone in this skeleton's own list, as both
    // keep the same order. The name must exist, because the index is not checked.
    Bone& bone(const std::string& name) {
        return skeleton->bones()[static_cast<size_t>(data->findBone(name))];
    }
    Slot& slot(const std::string& name) {
        return skeleton->slots()[static_cast<size_t>(data->findSlot(name))];
    }
};

TEST(SkeletonReader, ReadsTheSetupPoseSkinsEventsAndAnimations) {
    std::string error;
    auto data = read(kSkeleton, &error, 2);
    ASSERT_TRUE(data) << error;
    // Read at scale 2, lengths double: the width 64 becomes 128, and below, the body's y 10
    // becomes 20. Colours stay as they are.
    EXPECT_FLOAT_EQ(data->width, 128);
    ASSERT_EQ(data->bones.size(), 3u);
    EXPECT_EQ(data->bones[2].parent, 1);
    EXPECT_FLOAT_EQ(data->bones[1].y, 20);  // scaled
    // The slot's colour is written ffffff80, and its last two digits are the alpha.
    EXPECT_EQ(data->slots[1].color.a, 0x80);
    // The default skin comes first whatever the file's order.
    ASSERT_EQ(data->skins.size(), 2u);
    EXPECT_EQ(data->skins[0]->name, "default");
    // Attachments are found by slot index and name; 1 is the arm's slot.
    const AttachmentRef arm = data->defaultSkin()->find(1, "arm");
    ASSERT_TRUE(arm);
    EXPECT_FLOAT_EQ(arm->width, 20);  // the region's size, scaled
    EXPECT_FLOAT_EQ(arm->x, 4);
    const Animation* move = data->findAnimation("move");
    ASSERT_TRUE(move);
    EXPECT_FLOAT_EQ(move->duration, 1);
    // The second key's x of 100 is doubled like the setup pose. Were keys left unscaled, an
    // animation would move a scaled skeleton by the wrong distance.
    EXPECT_FLOAT_EQ(move->bones[0].keys[1].a, 200);  // translation scaled
    ASSERT_EQ(move->events.size(), 2u);
    EXPECT_EQ(move->events[0].event->intValue, 3);
}

TEST(SkeletonReader, TheDocumentedExampleReads) {
    std::ifstream doc(test::sourcePath("docs/skeleton-format.md"));
    std::stringstream text;
    text << doc.rdbuf();
    const std::string all = text.str();
    // The example is the first json block of the document. The opening fence with its line break
    // is 8 characters long, so the text starts at start + 8, and the search for the closing fence
    // begins there so as not to find the opening one again.
    const size_t start = all.find("```json\n");
    ASSERT_NE(start, std::string::npos);
    const size_t end = all.find("```", start + 8);
    // No page loader is passed: reading a skeleton takes the names and sizes of regions, not their
    // pixels. A region the documented example names must be listed here, or the read fails.
    auto pages =
        Atlas::read("page p.png\nregion body 0 0 32 48\nregion arm 32 0 16 40\nregion body_red 0 0 32 48",
                    nullptr, nullptr);
    std::string error;
    auto data = readSkeletonData(all.substr(start + 8, end - start - 8), AttachmentLoader(pages), 1, &error);
    ASSERT_TRUE(data) << error;
    EXPECT_EQ(data->animations.front()->events.size(), 1u);
    EXPECT_EQ(data->skins.size(), 2u);
}

TEST(SkeletonReader, DamagedFilesGiveNothingAndTheReason) {
    // Each pair is a text and a part of the message it must give, so the rest of the wording is
    // free to change. The number cases differ in kind: \"1\" in quotes is a string, while 1e300 is
    // a proper JSON number that no float can hold.
    const std::pair<const char*, const char*> cases[] = {
        {"{\"bones\": [", "not JSON"},
        {"[1, 2]", "not an object"},
        {R"({"bones": [{"name": "a"}, {"name": "b", "parent": "c"}]})", "parent \"c\""},
        {R"({"bones": [{"name": "a"}, {"name": "b"}]})", "only the first bone"},
        {R"({"bones": [{"name": "a"}, {"name": "a", "parent": "a"}]})", "second bone"},
        {R"({"bones": [{"name": "a", "x": "1"}]})", "\"x\" is not a number"},
        {R"({"bones": [{"name": "a", "x": 1e300}]})", "out of range"},
        {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "b"}]})", "no bone \"b\""},
        {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a", "color": "red"}]})", "rrggbbaa"},
        {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
             "skins": {"default": {"s": {"x": {"region": "nowhere"}}}}})",
         "no region \"nowhere\""},
        {R"({"skins": {"default": {"s": {}}}})", "no such slot"},
        {R"({"bones": [{"name": "a"}], "animations": {"m": {"bones": {"a": {"rotate":
             [{"time": 1, "value": 0}, {"time": 0.5, "value": 1}]}}}}})",
         "must not go back"},
        {R"({"bones": [{"name": "a"}], "animations": {"m": {"bones": {"a": {"spin": []}}}}})",
         "unknown timeline"},
        {R"({"bones": [{"name": "a"}], "animations": {"m": {"bones": {"a": {"rotate":
             [{"time": 0, "curve": "bouncy"}]}}}}})",
         "unknown curve"},
        {R"({"animations": {"m": {"events": [{"time": 0, "name": "boom"}]}}})", "no event \"boom\""},
    };
    for (const auto& [text, reason] : cases) {
        std::string error;
        EXPECT_FALSE(read(text, &error)) << text;
        EXPECT_NE(error.find(reason), std::string::npos) << text << " gave: " << error;
    }
}

TEST(SkeletonAtlas, ReadsPagesAndRegionsAndRefusesWhatIsNoAtlas) {
    std::vector<std::string> pages;
    auto read = Atlas::read(
        kAtlas,
        [&](const std::string& page) {
            pages.push_back(page);
            // The second page gives no texture, yet the atlas as a whole must still be read, with
            // the region on that page kept.
            return page == "a.png" ? Texture::solid(64, 64, 0xFFFFFFFF) : nullptr;
        },
        nullptr);
    ASSERT_TRUE(read);
    EXPECT_EQ(pages, (std::vector<std::string>{"a.png", "b.png"}));
    EXPECT_EQ(read->regionCount(), 3u);
    EXPECT_EQ(read->findRegion("arm")->rect, (Rect2{20, 0, 10, 30}));
    EXPECT_FALSE(read->findRegion("body_red")->texture);  // its page did not load: drawn as nothing

    // Refused in turn: an empty text, a region before any page, a size that is no number, a
    // negative size, a page without a name and an unknown word.
    for (const char* text : {"", "region a 0 0 1 1\npage p.png", "page p.png\nregion a 0 0 x 1",
                             "page p.png\nregion a 0 0 -1 1", "page\n", "page p.png\nframe a"}) {
        std::string error;
        EXPECT_FALSE(Atlas::read(text, nullptr, &error)) << text;
        EXPECT_FALSE(error.empty());
    }
}

TEST_F(Posed, SamplesKeysLinearlyOrSteppedAndPlacesChildBones) {
    state.setAnimation(0, anim("move"), false);
    step(0.5f);
    EXPECT_FLOAT_EQ(bone("body").x, 50);
    EXPECT_FLOAT_EQ(bone("arm").worldX, 50);
    // Translation keys are added to the setup pose: the key's y of 0 leaves the body at its own
    // 10, and the arm stands 30 above that, at 40.
    EXPECT_FLOAT_EQ(bone("arm").worldY, 40);
    step(2);  // past the end: the last key holds
    EXPECT_FLOAT_EQ(bone("body").x, 100);

    state.setAnimation(0, anim("hold"), false);
    // Just before the key at 0.5 a stepped curve still gives the first key's 0, where a linear one
    // would be near 49. The next step reaches 0.51 and jumps to 50.
    step(0.49f);
    EXPECT_FLOAT_EQ(bone("body").x, 0);
    step(0.02f);
    EXPECT_FLOAT_EQ(bone("body").x, 50);

    // A turned parent carries its child round; without inherited rotation the child keeps its own.
    bone("body").rotation = 90;
    skeleton->updateWorldTransform();
    // Turned by 90 degrees, the arm's offset of (0, 30) becomes (-30, 0), which puts it at 50 - 30
    // = 20.
    EXPECT_NEAR(bone("arm").worldX, 50 - 30, 1e-4);
    EXPECT_NEAR(bone("arm").worldRotation(), 90, 1e-4);
    skeleton->setInheritRotation(false);
    skeleton->updateWorldTransform();
    EXPECT_NEAR(bone("arm").worldRotation(), 0, 1e-4);
}

TEST_F(Posed, EventsAndCompletionsComeAsThePlayPositionPassesThem) {
    state.setAnimation(0, anim("move"), true);
    // Position 0.3 has passed the event at 0.25 and nothing else.
    step(0.3f);
    step(1);  // passes 0.75, the end, then 0.25 of the next loop
    EXPECT_EQ(recorded.calls, (std::vector<std::string>{"event move step", "event move step",
                                                        "complete move 1", "event move step"}));
    EXPECT_EQ(state.playCounts().plays, 1);

    recorded.calls.clear();
    // Setting an animation starts the counts again, so the finished loop of \"move\" must not show
    // in them.
    state.setAnimation(0, anim("wave"), false);
    EXPECT_EQ(state.playCounts().plays, 0);
    step(0.9f);
    EXPECT_EQ(state.playCounts().loops, 0);
    // The first of these steps reaches 1.1 and passes the end; the second, to 1.3, must not report
    // it again.
    step(0.2f);
    step(0.2f);
    EXPECT_EQ(recorded.calls, (std::vector<std::string>{"complete wave 1"}));  // once, not looping
    EXPECT_EQ(state.playCounts().plays, 1);
    EXPECT_EQ(state.playCounts().loops, 1);
}

TEST_F(Posed, MixingCrossFadesFromTheOldAnimation) {
    // A mix holds for one direction between two animations. Going from \"hold\" or \"wave\" back
    // to \"move\" has none, which the later parts of this test rely on.
    state.setMix(anim("move"), anim("hold"), 0.5f);
    state.setMix(anim("move"), anim("wave"), 0.5f);
    state.setAnimation(0, anim("move"), false);
    step(1);  // body at 100
    state.setAnimation(0, anim("hold"), false);
    step(0.25f);  // half way from 100 to hold's 0
    // A quarter second into a mix of half a second gives both animations half the weight: \"move\"
    // holds its last 100 and \"hold\" is still at 0, so the body is at 50.
    EXPECT_NEAR(bone("body").x, 50, 1e-3);
    // \"hold\" is now at 0.75, past its step at 0.5, so 50 is its own value and no longer a blend.
    step(0.5f);  // mix over: hold alone
    EXPECT_FLOAT_EQ(bone("body").x, 50);
    // The old entry is looked for after one more update, here one that adds no time.
    step(0);
    EXPECT_FALSE(state.getCurrent(0)->mixingFrom);

    // What only the old animation keys goes back to the setup pose.
    state.setAnimation(0, anim("move"), false);
    step(1);
    state.setAnimation(0, anim("wave"), false);
    step(0.25f);
    // \"wave\" has no key for the body, so the fade runs from 100 towards the setup pose's 0 and
    // is half way at 50. Without this the body would stay where \"move\" left it.
    EXPECT_NEAR(bone("body").x, 50, 1e-3);
    step(0.25f);
    EXPECT_NEAR(bone("body").x, 0, 1e-3);

    // No mix set: the new animation takes over at once.
    state.setAnimation(0, anim("move"), false);
    step(0);
    EXPECT_FALSE(state.getCurrent(0)->mixingFrom);
}

TEST_F(Posed, QueuedAnimationsFollowWithTheirDelayAndHigherTracksOverride) {
    state.setAnimation(0, anim("wave"), false);
    // The delay counts from the end of \"wave\", not from now: 1 second of \"wave\" and 0.5 of
    // delay make the start 1.5.
    state.addAnimation(0, anim("move"), true, 0.5f);
    step(1.25f);
    EXPECT_EQ(state.getCurrent(0)->animation->name, "wave");
    step(0.5f);  // 1.75: move started at 1.5
    EXPECT_EQ(state.getCurrent(0)->animation->name, "move");
    EXPECT_NEAR(state.getCurrent(0)->trackTime, 0.25, 1e-5);

    state.setAnimation(1, anim("hold"), false);
    // \"hold\" is at 0.75 and gives 50, while \"move\" on track 0 has come to about 1, the end of
    // its loop, where it would give about 100 or 0. The 50 can therefore come only from track 1.
    step(0.75f);
    EXPECT_FLOAT_EQ(bone("body").x, 50);  // track 1 wins

    state.clearTrack(1);
    EXPECT_FALSE(state.getCurrent(1));
    // Unlike clearing, resetting keeps the animation on the track and puts its time back to 0.
    state.resetTrack(0);
    EXPECT_EQ(state.getCurrent(0)->trackTime, 0);
    // Track numbers are refused at both ends, below 0 and far too high, so that a bad number
    // cannot make the track list grow without limit.
    EXPECT_THROW(state.setAnimation(-1, anim("move"), false), std::out_of_range);
    EXPECT_THROW(state.addAnimation(1 << 20, anim("move"), false, 0), std::out_of_range);
}

TEST_F(Posed, SlotTimelinesSkinsAndFlips) {
    state.setAnimation(0, anim("blink"), false);
    step(0.25f);
    EXPECT_TRUE(slot("arm").attachment);
    // The colour runs from ffffffff to 00000000 over one second, so a quarter of the way each
    // channel is at 0.75.
    EXPECT_NEAR(slot("arm").rgba[0], 0.75, 1e-5);
    step(0.5f);
    EXPECT_FALSE(slot("arm").attachment);
    // At 0.75 the animation has taken the attachment away; the setup pose must bring back both it
    // and the slot's own alpha of 0x80, which is 128.
    skeleton->setToSetupPose();
    EXPECT_TRUE(slot("arm").attachment);
    EXPECT_NEAR(slot("arm").rgba[3], 128 / 255.0, 1e-5);

    EXPECT_EQ(slot("body").attachment->region->name, "body");
    // Changing the skin swaps the attachment already shown at once. The slot still asks for
    // \"body\", which the red skin answers with the region body_red.
    EXPECT_TRUE(skeleton->setSkin("red"));
    EXPECT_EQ(slot("body").attachment->region->name, "body_red");
    EXPECT_EQ(skeleton->getAttachment(1, "arm")->name, "arm");  // from the default skin
    EXPECT_FALSE(skeleton->setSkin("blue"));

    bone("body").x = 10;
    skeleton->setFlipX(true);
    skeleton->updateWorldTransform();
    // The body's x of 10 carries the arm, so flipping mirrors 10 to -10 and leaves the height of
    // 10 + 30 = 40 alone.
    EXPECT_FLOAT_EQ(bone("arm").worldX, -10);
    EXPECT_FLOAT_EQ(bone("arm").worldY, 40);
    skeleton->setFlipY(true);
    skeleton->updateWorldTransform();
    EXPECT_FLOAT_EQ(bone("arm").worldY, -40);
}

TEST_F(Posed, RootHangsUnderAnotherSkeletonsBoneWhileThatOneLives) {
    auto other = std::make_shared<Skeleton>(data);
    other->bones()[1].x = 7;
    other->updateWorldTransform();
    // The root takes the place of the other skeleton's body at (7, 10), and this skeleton's own
    // body stands 10 above it, at (7, 20). The other skeleton must be posed first, as its world
    // position is what is used.
    skeleton->setRootParent(other->boneRef(1));
    skeleton->updateWorldTransform();
    EXPECT_FLOAT_EQ(bone("body").worldX, 7);
    EXPECT_FLOAT_EQ(bone("body").worldY, 20);
    // Hanging under a bone must not keep its skeleton alive. Once that one is gone the root falls
    // back to its own place instead of reading a freed bone.
    other.reset();
    skeleton->updateWorldTransform();
    EXPECT_FLOAT_EQ(bone("body").worldX, 0);
}

struct SkeletonNodeDraw : testing::HostFixture {};

TEST_F(SkeletonNodeDraw, DrawsEachSlotsAttachmentAsAQuadInSlotOrder) {
    Scene& scene = graph.create<Scene>();
    graph.runWithScene(scene);
    auto& node = graph.create<SkeletonNode>(read(kSkeleton));
    node.setPosition({100, 200});
    scene.addChild(node);
    // Nothing has advanced the node yet, so its world positions are worked out here before the
    // list is built.
    node.updateWorldTransform();
    DrawList list;
    list.build(&scene);
    ASSERT_EQ(list.quadCount(), 2u);
    // Four vertices make a quad, so v[0] to v[3] are the body and v[4] begins the arm. With the
    // node at (100, 200) the body's centre is (100, 210), and half of 20 x 40 away lies (90, 190).
    // The arm's centre is (102, 240), and half of 10 x 30 away lies (97, 225).
    const auto& v = list.vertices();
    // body: 20 x 40 centred on its bone at (0, 10); arm: 10 x 30 at (2, 0) of its bone at (0, 40).
    EXPECT_FLOAT_EQ(v[0].x, 90);
    EXPECT_FLOAT_EQ(v[0].y, 190);
    EXPECT_FLOAT_EQ(v[3].x, 110);
    EXPECT_FLOAT_EQ(v[3].y, 230);
    EXPECT_FLOAT_EQ(v[4].x, 97);
    EXPECT_FLOAT_EQ(v[4].y, 225);
    EXPECT_EQ(v[4].a, 128);  // the slot's colour
    EXPECT_EQ(node.drawnSlots(), (std::vector<std::string>{"body", "arm"}));
    EXPECT_EQ(node.drawnSlots(10), (std::vector<std::string>{"body"}));

    // No data: an empty skeleton that draws nothing.
    auto& empty = graph.create<SkeletonNode>(nullptr);
    scene.addChild(empty);
    // Advancing a skeleton without data has to be harmless, and the two quads counted next are
    // still those of the first node.
    empty.advance(1);
    list.build(&scene);
    EXPECT_EQ(list.quadCount(), 2u);
}

}  // namespace
}  // namespace cm::host::skel
