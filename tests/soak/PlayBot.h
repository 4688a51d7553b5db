#pragma once
// A player on the started game: from its own seeded choices it buys, merges,
// sends and recalls cars, sells the lowest when the grid is stuck, opens gift
// boxes, taps running cars for their boost, presses the main screen's buttons now and then, and answers
// whatever dialog is on top through one of its buttons (mostly "close"). Every touch is a real one through
// the host; videos and purchases get the phone's answers.
//
// It keeps a ledger of the cars it saw come and go (bought, merged, sold,
// granted) and checks on demand what must always hold.

#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "game/GameScene.h"
#include "game/MainScreenDialogs.h"
#include "screen/Dialog.h"

namespace cm::test {

class PlayBot : public MainScreenDialogs {
protected:
    static constexpr uint64_t kBotSeed = 17;

    struct Ledger {
        int start = 0;
        int bought = 0;
        int merged = 0;
        int sold = 0;
        int granted = 0;
        int expected() const { return start + bought - merged - sold + granted; }
    };
    // What the bot did, for the report and the tests.
    struct Tally {
        int taps = 0;
        int drags = 0;
        int dialogsAnswered = 0;
        std::set<std::string> dialogsSeen;
    };

    void SetUp() override;
    void TearDown() override;

    // A fresh record (or `record`), the main screen reached, the ledger opened.
    bool startPlaying(const std::string& record = {});
    // Plays `seconds` of game time; checks the invariants after every simulated minute and stops at the
    // first broken one. False when one broke.
    bool playFor(double seconds);
    // One choice and its touches, then a short wait.
    void act();
    // Gold and diamonds not negative, the ledger and the screen agree with the record, the record saves
    // and reads back to the same text, no error logged. Failures are added to the test.
    bool checkInvariants();
    // The record's save text as the game writes it now.
    std::string recordText() const;
    // Parked + boxed + pending cars of the record.
    int carsInRecord() const;

    // The CPU time of the frames the bot waits through between its touches (most frames), after the
    // first two simulated minutes; the worst of those minutes apart.
    struct FrameCpu {
        double warmUpWorst = 0;
        long long frames = 0;
        long long over2ms = 0;
        double worst = 0;
        std::string worstAt;
    };

    Ledger ledger;
    Tally tally;
    FrameCpu frameCpu;
    std::mt19937_64 rng{kBotSeed};

private:
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; }
    size_t pick(size_t count) { return std::uniform_int_distribution<size_t>(0, count - 1)(rng); }
    void tapAt(const XY& at);
    void dragFromTo(const XY& from, const XY& to);
    void answerDialog(Dialog& dialog);
    // While a tutorial step's mask shows, its own touch: the mask refuses every other one.
    bool followGuide();
    bool mergeOnce();
    bool buyOnce();
    bool sendOnce();
    bool recallForMerge();
    bool sellLowest();
    bool openBox();
    // A tap on a running car: its touch boost.
    bool boostOne();
    bool pressMainButton();
    // Runs frames while a merge or swap is under way (at most two seconds).
    void settle();
    // New normal boxes on the grid since the last look are grants.
    void noteBoxes();

    std::set<int> m_normalBoxes;
    std::string m_stuckDialog;
    double m_stuckSeconds = 0;
    int m_nextCheck = 0;
    double m_played = 0;
    Identity m_listener;
};

// The centre of the node's box in scene coordinates.
XY centreOf(const Node& node);
// The visible buttons under `root`: nodes named "close" or ending in "Btn", with an area.
std::vector<Ref<Node>> buttonsUnder(const Node& root);

}  // namespace cm::test
