/*
 * Plays the game by itself for the soak tests, turning seeded random choices into taps and drags.
 * playFor repeats act until enough frames have been rendered; act answers the top dialog if one is
 * open, else makes the first move that applies, then waits some frames. Cars coming and going
 * reach the ledger by three ways: event listeners set in SetUp, noteBoxes looking at the grid, and
 * the finishTask calls read in checkInvariants. That check compares the ledger, the screen, the
 * record and the saved file about once a simulated minute. startPlaying must come first, since it
 * sets the baseline they are measured against.
 */
#include "soak/PlayBot.h"

#include <time.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "NodeUI/ShopNode.h"
#include "core/EventDispatcher.h"
#include "core/SaveText.h"
#include "game/GuideManager.h"
#include "player/Data/LegionData.h"

namespace cm::test {

namespace {

bool hasArea(const Rect& box) {
    return box.width > 0 && box.height > 0;
}

// A button without a size of its own is as big as its first sized child (its "bg", mostly).
Rect hitBoxOf(const Node& node) {
    const Rect box = node.getBoundingBox();
    if (hasArea(box)) {
        return box;
    }
    for (const Ref<Node>& child : node.getChildren()) {
        if (child->isVisible() && hasArea(child->getBoundingBox())) {
            return child->getBoundingBox();
        }
    }
    // Nothing has a size: the empty box goes back, and collectButtons drops the node for it.
    return box;
}

// The length test keeps size() - 3 from wrapping on short names and leaves out a bare "Btn";
// "buyBtn" is compared from position 3 and passes.
bool isButtonName(const std::string& name) {
    return name == "close" || (name.size() > 3 && name.compare(name.size() - 3, 3, "Btn") == 0);
}

// Walks depth first, a parent before its children. A hidden node takes its whole subtree out, and
// the starting node itself is not a candidate. pick draws an index into this order, so a change of
// order changes what a given seed plays.
void collectButtons(const Node& node, std::vector<Ref<Node>>& out) {
    for (const Ref<Node>& child : node.getChildren()) {
        if (!child->isVisible()) {
            continue;
        }
        if (isButtonName(child->getName()) && hasArea(hitBoxOf(*child))) {
            out.push_back(child);
        }
        collectButtons(*child, out);
    }
}

// googletest stores no entry for an expectation that passes, so a rise in this number between two
// readings tells that one failed. It needs a running test, as current_test_info() is null outside
// one.
int failureCount() {
    return ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
}

// Slots whose cars stand still and are free for a touch.
bool isFree(const GameScene& scene, int parkingID) {
    const Ref<ParkingSlot> slot = scene.parkingSlot(parkingID);
    auto car = scene.m_stopCars.find(parkingID);
    return slot && !slot->m_isSelected && car != scene.m_stopCars.end() && car->second->alive() &&
           !car->second->m_isSelected;
}

}  // namespace

XY centreOf(const Node& node) {
    const Rect box = hitBoxOf(node);
    return XY{box.x + box.width / 2, box.y + box.height / 2};
}

// A box that brings a car of its own: the timed drop and the tutorial's box. Reward cars' boxes only
// move a pending car onto a slot.
bool isFreshBox(const std::string& type) {
    return type == "normal" || type == "guide";
}

std::vector<Ref<Node>> buttonsUnder(const Node& root) {
    std::vector<Ref<Node>> out;
    collectButtons(root, out);
    return out;
}

void PlayBot::SetUp() {
    MainScreenDialogs::SetUp();
    app.answerAsPhone();
    EventDispatcher::instance().addListener(m_listener, "legion_addRewardCar",
                                            [this](const EventArgs&) { ++ledger.granted; });
    // Gold changes for many reasons; only an event whose fourth argument reads "recycleCar" is a
    // sold car. The size test comes first because args[3] needs four arguments.
    EventDispatcher::instance().addListener(m_listener, "s_legion_gold", [this](const EventArgs& args) {
        if (args.size() > 3 && args[3].toDisplayString() == "recycleCar") {
            ++ledger.sold;
        }
    });
}

// The listeners hold `this`, so they go before the base is torn down. PlayBotTest also calls
// TearDown and SetUp in the middle of a test; listeners left behind would count each grant and
// sale twice.
void PlayBot::TearDown() {
    EventDispatcher::instance().removeAllListener(m_listener);
    MainScreenDialogs::TearDown();
}

bool PlayBot::startPlaying(const std::string& record) {
    save.legion = record;
    if (!startGame() || !reachMainScreen()) {
        return false;
    }
    // Cleared only once the main screen is reached: a finishTask call left from the start-up would
    // be added to the ledger at the first check, though its car is already in ledger.start.
    app.clearCalls();
    ledger = Ledger{};
    tally = Tally{};
    ledger.start = carsInRecord();
    m_normalBoxes.clear();
    // Boxes already on the grid are part of ledger.start, so they are marked as known here;
    // otherwise noteBoxes would count them again as granted.
    for (const auto& [parkingID, box] : legion().giftBoxs) {
        if (isFreshBox(box.type)) {
            m_normalBoxes.insert(parkingID);
        }
    }
    m_played = 0;
    m_nextCheck = 1;
    return true;
}

// Running cars are not added separately, since they keep their entry in stopCars with isRunning
// set. With 5 entries in stopCars (2 of them running), 1 box and a pending reward of 2 eggs, the
// count is 5 + 1 + 2 = 8.
int PlayBot::carsInRecord() const {
    const LegionData& record = *Player::instance().m_legion;
    int count = static_cast<int>(record.stopCars.size() + record.giftBoxs.size());
    for (const auto& [carID, pending] : record.rewardCar) {
        count += pending.egg.value_or(0) + pending.box.value_or(0);
    }
    return count;
}

// A slot counts again only if a look found it without a fresh box in between, so the looks must be
// frequent: after each touch and at the end of act. Opening a box adds nothing here, as its car
// was counted when the box appeared.
void PlayBot::noteBoxes() {
    std::set<int> now;
    for (const auto& [parkingID, box] : legion().giftBoxs) {
        if (isFreshBox(box.type)) {
            now.insert(parkingID);
            if (m_normalBoxes.count(parkingID) == 0) {
                ++ledger.granted;
            }
        }
    }
    m_normalBoxes = std::move(now);
}

bool PlayBot::playFor(double seconds) {
    const double end = m_played + seconds;
    const int startFrames = nullBackend.renderedFrames();
    const double startPlayed = m_played;
    while (m_played < end) {
        act();
        // Time comes from the frames rendered since this call began, so frames spent in settle,
        // dialogs and checks count too. An act is never cut short, so the play may run a little
        // past `end`.
        m_played = startPlayed + (nullBackend.renderedFrames() - startFrames) * kFrame;
        // m_played and m_nextCheck carry over between calls, which keeps the minutes even when a
        // test plays hour by hour. An act ending at 60.3 s triggers check 1, and the next is due
        // at 120 s.
        if (m_played >= m_nextCheck * 60.0) {
            ++m_nextCheck;
            if (!checkInvariants()) {
                return false;
            }
        }
    }
    return true;
}

void PlayBot::tapAt(const XY& at) {
    ++tally.taps;
    tap(static_cast<float>(at.x), static_cast<float>(at.y));
    noteBoxes();
}

void PlayBot::dragFromTo(const XY& from, const XY& to) {
    ++tally.drags;
    drag(static_cast<float>(from.x), static_cast<float>(from.y), static_cast<float>(to.x),
         static_cast<float>(to.y), 6);
    noteBoxes();
}

void PlayBot::act() {
    app.sendPending();
    if (runningSceneName() != "GameScene") {
        // Time must move on even without the game scene, or the loop in playFor would not end.
        frame();
        return;
    }
    GameScene& s = scene();
    if (!s.m_dialogList.empty()) {
        answerDialog(*s.m_dialogList.back());
    } else {
        m_stuckDialog.clear();
        m_stuckSeconds = 0;
        if (GuideManager::instance().hasFinger() && chance(0.5)) {
            tapAt(GuideManager::instance().m_finger->convertToWorldSpaceAR());
        }
        // The order is the priority: the first move that returns true ends the turn. Selling comes
        // after merging and buying, so it is tried only when those found nothing to do. chance
        // draws from rng only when its turn in the chain is reached, so reordering changes the
        // play of every seed.
        const bool acted = followGuide() || openBox() || mergeOnce() || recallForMerge() || buyOnce() ||
                           sendOnce() || (chance(0.02) && pressMainButton()) || sellLowest() ||
                           (chance(0.3) && boostOne());
        (void)acted;
    }
    settle();
    const int waits = std::uniform_int_distribution<int>(6, 30)(rng);
    for (int i = 0; i < waits; ++i) {
        timespec before{};
        timespec after{};
        // CPU time of this thread, so waiting for a busy machine is not counted. The nanosecond
        // difference may be negative: from 5.9 s to 6.1 s gives 1 - 0.8 = 0.2 s.
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &before);
        frame();
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &after);
        const double cpu = static_cast<double>(after.tv_sec - before.tv_sec) +
                           static_cast<double>(after.tv_nsec - before.tv_nsec) * 1e-9;
        // The first minutes load the pictures and layouts; they are counted apart.
        if (m_played < 120) {
            frameCpu.warmUpWorst = std::max(frameCpu.warmUpWorst, cpu);
            continue;
        }
        ++frameCpu.frames;
        frameCpu.over2ms += cpu > 0.002 ? 1 : 0;
        if (cpu > frameCpu.worst) {
            frameCpu.worst = cpu;
            frameCpu.worstAt = "level " + std::to_string(legion().level) + ", " +
                               std::to_string(scene().m_dialogList.size()) + " dialogs open, minute " +
                               std::to_string(static_cast<int>(m_played / 60));
        }
    }
    // Catches the boxes that dropped during the waiting frames.
    noteBoxes();
}

void PlayBot::answerDialog(Dialog& dialog) {
    const std::string name = dialog.nodeClass() ? dialog.nodeClass()->moduleName() : std::string("?");
    tally.dialogsSeen.insert(name);
    // The watch goes by name: the same dialog reopened before a turn without dialogs keeps its
    // count.
    if (name != m_stuckDialog) {
        m_stuckDialog = name;
        m_stuckSeconds = 0;
    }
    // Let it open first: its buttons may wait for the opening to end.
    runFor(0.5);
    // Only these half seconds count, not the frames act waits afterwards, so the 60 second limit
    // is passed on the 121st turn and the real time is longer.
    m_stuckSeconds += 0.5;
    // The half second may have closed the dialog or put another on top, and a tap meant for this
    // one would land elsewhere.
    if (!dialog.alive() || scene().m_dialogList.empty() || scene().m_dialogList.back().get() != &dialog) {
        return;
    }
    // The tutorial's finger on the dialog shows the touch its step waits for.
    GuideManager& guide = GuideManager::instance();
    // The finger counts only if this dialog is among its parents. One time in five it is ignored,
    // so that a finger leading nowhere cannot hold the bot for good.
    if (guide.hasFinger() && chance(0.8)) {
        for (const Node* n = guide.m_finger.get(); n; n = n->getParent().get()) {
            if (n == &dialog) {
                ++tally.dialogsAnswered;
                tapAt(guide.m_finger->convertToWorldSpaceAR());
                return;
            }
        }
    }
    std::vector<Ref<Node>> buttons = buttonsUnder(dialog);
    if (buttons.empty()) {
        if (m_stuckSeconds > 60) {
            ADD_FAILURE() << "the dialog " << name << " shows no button for a minute";
            // Far below zero, so the failure is added once and not again on each later turn.
            m_stuckSeconds = -1e9;
        }
        return;
    }
    auto close = std::find_if(buttons.begin(), buttons.end(),
                              [](const Ref<Node>& b) { return b->getName() == "close"; });
    // "close" is also among the buttons of the random pick: with four buttons it is taken with a
    // chance of 0.7 + 0.3 / 4 = 0.775.
    const Ref<Node> button = close != buttons.end() && chance(0.7) ? *close : buttons[pick(buttons.size())];
    ++tally.dialogsAnswered;
    tapAt(centreOf(*button));
    if (m_stuckSeconds > 120) {
        ADD_FAILURE() << "the dialog " << name << " stays open after two minutes of taps";
        m_stuckSeconds = -1e9;
    }
}

bool PlayBot::followGuide() {
    GameScene& s = scene();
    GuideManager& guide = GuideManager::instance();
    if (!s.m_showingGuideId || !guide.hasMask()) {
        return false;
    }
    switch (*s.m_showingGuideId) {
        case 3001:
        case 6002:
            // These steps want a drag, not a tap on the finger. If the drag is not possible, the
            // false result lets act go on to its other moves.
            return sendOnce();
        case 2001:
        case 2002:
        case 6001:
            return mergeOnce();
        default:
            // A tap on the finger's point, or a wait while the step has none (the first lap's mask).
            if (guide.hasFinger()) {
                tapAt(guide.m_finger->convertToWorldSpaceAR());
            }
            // True even when nothing was tapped, so that act tries no other move and the turn
            // becomes a wait.
            return true;
    }
}

bool PlayBot::mergeOnce() {
    GameScene& s = scene();
    for (auto a = s.m_stopCars.begin(); a != s.m_stopCars.end(); ++a) {
        for (auto b = std::next(a); b != s.m_stopCars.end(); ++b) {
            // Cars at kMaxCarID or above are left out, and both slots must be free, as a selected
            // one is still busy with an earlier move.
            if (a->second->m_carID != b->second->m_carID || a->second->m_carID >= StopCar::kMaxCarID ||
                !isFree(s, a->first) || !isFree(s, b->first)) {
                continue;
            }
            // The dragged car must stand on its slot; the one it lands on may be running.
            auto [from, to] = a->second->m_isRunning ? std::pair{b, a} : std::pair{a, b};
            // Still running after the swap means both are; recallForMerge deals with such a pair.
            if (from->second->m_isRunning) {
                continue;
            }
            dragFromTo(centreOf(*from->second->m_carSprite), centreOf(*s.parkingSlot(to->first)));
            return true;
        }
    }
    return false;
}

// Reached when mergeOnce found no pair. It calls back one car of two equal running ones; once that
// car stands on its slot, a later mergeOnce can drag it onto the other.
bool PlayBot::recallForMerge() {
    GameScene& s = scene();
    for (auto a = s.m_stopCars.begin(); a != s.m_stopCars.end(); ++a) {
        for (auto b = std::next(a); b != s.m_stopCars.end(); ++b) {
            if (a->second->m_carID == b->second->m_carID && a->second->m_isRunning &&
                b->second->m_isRunning && isFree(s, a->first)) {
                tapAt(centreOf(*a->second->m_carSprite));
                return true;
            }
        }
    }
    return false;
}

bool PlayBot::buyOnce() {
    GameScene& s = scene();
    auto& shop = dynamic_cast<ShopNode&>(*s.m_node->child("shopNode"));
    // Needs a free slot and the price of the cheapest car. The ledger is not touched here: the
    // purchase counts when the game reports "buyPlane".
    if (!s.getEmptyParkingSpace() ||
        !Player::instance().hasGold(legion().getCarPrice(shop.getLowestPriceCarID()))) {
        return false;
    }
    tapAt(shop.m_buyCarBtn->convertToWorldSpace());
    return true;
}

bool PlayBot::sendOnce() {
    GameScene& s = scene();
    if (s.m_runCarCount >= s.m_limitCount) {
        return false;
    }
    // 0 means none found yet, which relies on slot numbers starting above 0. The highest car wins
    // and the first slot wins a tie: of cars 3, 5, 5 the first 5 is sent.
    int best = 0;
    for (const auto& [parkingID, car] : s.m_stopCars) {
        if (!car->m_isRunning && isFree(s, parkingID) &&
            (best == 0 || car->m_carID > s.m_stopCars.at(best)->m_carID)) {
            best = parkingID;
        }
    }
    if (best == 0) {
        return false;
    }
    const Rect area = s.m_startRect;
    dragFromTo(centreOf(*s.m_stopCars.at(best)->m_carSprite),
               XY{area.x + area.width / 2, area.y + area.height / 2});
    return true;
}

bool PlayBot::sellLowest() {
    GameScene& s = scene();
    const LegionData& record = legion();
    // Sells only from a full grid, and not before level 10 unless prestigeTime is set: level 9
    // with prestigeTime 0 stops here, level 10 goes on.
    if (s.getEmptyParkingSpace() || (record.prestigeTime == 0 && record.level < 10)) {
        return false;
    }
    int lowest = 0;
    for (const auto& [parkingID, car] : s.m_stopCars) {
        if (!car->m_isRunning && isFree(s, parkingID) &&
            (lowest == 0 || car->m_carID < s.m_stopCars.at(lowest)->m_carID)) {
            lowest = parkingID;
        }
    }
    const Ref<Node> bin = s.m_node->child("recycleBin");
    if (lowest == 0 || !bin) {
        return false;
    }
    dragFromTo(centreOf(*s.m_stopCars.at(lowest)->m_carSprite), bin->convertToWorldSpaceAR());
    return true;
}

bool PlayBot::openBox() {
    GameScene& s = scene();
    for (const auto& [parkingID, box] : s.m_giftBoxs) {
        if (box->alive()) {
            const Rect bounds = box->getBoundingBox();
            tapAt(XY{bounds.x + 10, bounds.y + 10});
            return true;
        }
    }
    return false;
}

bool PlayBot::boostOne() {
    GameScene& s = scene();
    // pick must not get 0: its count - 1 would wrap to a huge index.
    if (s.m_runCars.empty()) {
        return false;
    }
    auto car = std::next(s.m_runCars.begin(), static_cast<long>(pick(s.m_runCars.size())));
    const Rect box = car->second->m_carSprite->getBoundingBox();
    tapAt(XY{box.x + 20, box.y + 20});
    return true;
}

bool PlayBot::pressMainButton() {
    std::vector<Ref<Node>> buttons = buttonsUnder(*scene().m_node);
    if (buttons.empty()) {
        return false;
    }
    tapAt(centreOf(*buttons[pick(buttons.size())]));
    return true;
}

// A selected slot marks a move still under way. The scene is looked up again each round because a
// frame may replace it. After 120 frames it gives up silently.
void PlayBot::settle() {
    for (int i = 0; i < 120; ++i) {
        if (runningSceneName() != "GameScene") {
            return;
        }
        const auto& slots = scene().m_parkingList;
        if (std::none_of(slots.begin(), slots.end(),
                         [](const Ref<ParkingSlot>& s) { return s->m_isSelected; })) {
            return;
        }
        frame();
    }
}

std::string PlayBot::recordText() const {
    return SaveText::write(Player::instance().m_legion->toValue());
}

bool PlayBot::checkInvariants() {
    // The expectations below do not stop the function, so one check can report several faults;
    // comparing the counts tells whether any came from this call.
    const int failuresBefore = failureCount();
    settle();
    const LegionData& record = legion();
    const std::string at = "after " + std::to_string(static_cast<int>(m_played / 60)) + " min";
    EXPECT_GE(record.gold, BigInt()) << at;
    EXPECT_GE(record.diamond, BigInt()) << at;

    // Bought and merged as the game reported them to the phone. The calls and log lines the harness
    // keeps are let go here, so that a long run measures the game's memory, not the harness's.
    for (const RecordedCall& call : app.callsNamed("finishTask")) {
        const std::string task = call.args.empty() ? std::string() : call.args[0].toDisplayString();
        ledger.bought += task == "buyPlane" ? 1 : 0;
        ledger.merged += task == "mergePlane" ? 1 : 0;
    }
    // Must follow the loop above: calls kept here would be counted again at the next check.
    app.clearCalls();
    lines.clear();
    // A merge turns two cars into one, so it takes one off: start 3, bought 4, merged 2, sold 1,
    // granted 1 gives 3 + 4 - 2 - 1 + 1 = 5.
    EXPECT_EQ(carsInRecord(), ledger.expected())
        << at << ": start " << ledger.start << " bought " << ledger.bought << " merged " << ledger.merged
        << " sold " << ledger.sold << " granted " << ledger.granted;

    // The screen shows what the record holds, car for car.
    GameScene& s = scene();
    std::set<int> shownParked;
    std::set<int> shownRunning;
    for (const auto& [parkingID, car] : s.m_stopCars) {
        shownParked.insert(parkingID);
        auto kept = record.stopCars.find(parkingID);
        EXPECT_TRUE(kept != record.stopCars.end() && kept->second.carID == car->m_carID)
            << at << ": slot " << parkingID;
    }
    for (const auto& [parkingID, car] : s.m_runCars) {
        shownRunning.insert(parkingID);
    }
    // A running car is held twice in the record, in runCars and as a marked entry in stopCars, so
    // the marked slots and the running slots must be the same set.
    std::set<int> keptParked;
    std::set<int> keptRunning;
    std::set<int> keptMarked;
    for (const auto& [parkingID, car] : record.stopCars) {
        keptParked.insert(parkingID);
        if (car.isRunning) {
            keptMarked.insert(parkingID);
        }
    }
    for (const auto& [parkingID, car] : record.runCars) {
        keptRunning.insert(parkingID);
    }
    EXPECT_EQ(shownParked, keptParked) << at;
    EXPECT_EQ(shownRunning, keptRunning) << at;
    EXPECT_EQ(keptMarked, keptRunning) << at;
    EXPECT_EQ(s.m_runCarCount, static_cast<int>(keptRunning.size())) << at;
    std::set<int> shownBoxes;
    std::set<int> keptBoxes;
    for (const auto& [parkingID, box] : s.m_giftBoxs) {
        shownBoxes.insert(parkingID);
    }
    for (const auto& [parkingID, box] : record.giftBoxs) {
        keptBoxes.insert(parkingID);
    }
    EXPECT_EQ(shownBoxes, keptBoxes) << at;

    // Saved and read back: the same text. (The away time counts on without marking the record.)
    legion().setDirty();
    Player::instance().save();
    const Value onDisk = savedTable("LegionData");
    EXPECT_TRUE(onDisk.isTable()) << at;
    if (onDisk.isTable()) {
        const std::string text = recordText();
        EXPECT_EQ(SaveText::write(onDisk), text) << at;
        // The first comparison shows that the file matches memory; this one sends it through merge
        // and toValue as well, so a field lost on loading shows up.
        LegionData reread;
        reread.merge(onDisk);
        EXPECT_EQ(SaveText::write(reread.toValue()), text) << at;
    }
    EXPECT_TRUE(errors.empty()) << at << ": " << (errors.empty() ? std::string() : errors.front());
    return failureCount() == failuresBefore;
}

}  // namespace cm::test
