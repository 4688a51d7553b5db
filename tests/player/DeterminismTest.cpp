// A fixed script of purchases, merges, laps and clock moves from a fresh record
// ends in the same record every time: the hash of its save text is pinned.

#include <cstdint>

#include <gtest/gtest.h>

#include "core/SaveText.h"
#include "player/PlayerFixture.h"

namespace cm::test {
namespace {

uint64_t fnv1a(const std::string& text) {
    uint64_t hash = 1469598103934665603ULL;
    for (unsigned char c : text) {
        hash = (hash ^ c) * 1099511628211ULL;
    }
    return hash;
}

class DeterminismTest : public PlayerTest {
protected:
    // Fills the first free slot with a bought car; false when refused.
    bool buy(int carID) {
        for (int slot = 1; slot <= 12; ++slot) {
            if (legion().stopCars.count(slot) == 0 && legion().giftBoxs.count(slot) == 0) {
                return legion().buyStopCar(carID, slot).ok;
            }
        }
        return false;
    }
    // Merges the first two parked cars of the same kind, as the game screen does.
    void mergeOnce() {
        for (auto a = legion().stopCars.begin(); a != legion().stopCars.end(); ++a) {
            for (auto b = std::next(a); b != legion().stopCars.end(); ++b) {
                if (a->second.carID == b->second.carID && !a->second.isRunning && !b->second.isRunning) {
                    const int next = a->second.carID + 1;
                    const int from = a->first;
                    const int to = b->first;
                    legion().costStopCar(from);
                    legion().updateStopCar(next, to);
                    legion().addExp(1 + next);
                    legion().setHighestCarID(next);
                    return;
                }
            }
        }
    }
    // Every car on the track finishes a lap.
    void laps() {
        for (const auto& [slot, car] : std::map<int, RunCarData>(legion().runCars)) {
            legion().addGold(legion().getFinishLapGold(car.carID), "finishLap");
        }
    }
};

TEST_F(DeterminismTest, AFixedScriptEndsInAFixedRecord) {
    clock();
    for (int round = 0; round < 40; ++round) {
        buy(std::max(1, legion().highestCarID - 3));
        buy(1);
        mergeOnce();
        if (round % 5 == 0) {
            for (const auto& [slot, car] : std::map<int, StopCarData>(legion().stopCars)) {
                if (!car.isRunning && legion().runCars.size() < 3) {
                    legion().addRunCar(car.carID, slot, slot * 10.0, 0);
                }
            }
        }
        laps();
        play(7);
        if (round % 9 == 4) {
            appLink.background();
            device += 3600 + round;
            appLink.foreground();
            if (std::optional<BigInt> reward = legion().getOfflineReward()) {
                legion().addGold(*reward, "offline");
            }
        }
        if (round == 20) {
            legion().setSpeedBuff(150);
            legion().addGoldBuffDuration();
            legion().levelUpTrackEquip(1);
            device -= 7200;  // the device clock set back
            clock().resetTime();
        }
    }
    const std::string text = SaveText::write(legion().toValue());
    EXPECT_EQ(fnv1a(text), 17115219792263525755ULL) << text;
}

}  // namespace
}  // namespace cm::test
