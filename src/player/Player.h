#pragma once
// The single owner of what the player keeps between runs: the two save files
// "SoleData" and "LegionData", the game record built from them, the save
// schedule (the 10 s timer "Save", the next update pass when asked, and going
// to the background, exit and destroy), the login the clock triggers, and a
// small currency facade.
//
// A dirty mark is cleared only once its file was written; a failed write keeps
// it for the next trigger. One save writes its files as one (SaveStore::saveTables).

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/BigInt.h"
#include "core/Value.h"
#include "player/Data/LegionData.h"
#include "player/PlayerEnv.h"

namespace cm {

// The file "SoleData".
struct SoleData {
    static constexpr long long kDefaultTime = 1492588595;

    long long time = kDefaultTime;  // game time of the latest clock tick
    long long createTime = 0;       // game time of the first login ever
    long long playTime = 0;         // seconds of play
    long long loginTime = 0;        // game time of the latest login
    bool isDirty = false;           // written as false
    TablePtr m_extra = Table::make();

    void merge(const Value& data);
    Value toValue() const;
};

class Player : public Updatable, public AppListener {
public:
    // Item ids of the facade.
    static constexpr int kGold = 101;
    static constexpr int kDiamond = 102;
    static constexpr int kPrestigeGold = 103;

    struct SaveEntry {
        std::string dirtyKey;
        std::unique_ptr<LegionData> Player::*member;
        std::string fileName;
    };

    // Made and started on first use, with the installed environment.
    static Player& instance();
    static bool started();
    // Stops the timers, leaves the application and drops the instance (tests).
    static void reset();

    Player();
    ~Player() override;
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    void init();
    TablePtr getDefaultDatas() const;
    void load();

    void setDirty(const std::string& key, bool isSaveOnFrame = false);
    void saveOnFrame();
    void update(float delta) override;
    void save();
    // True when the record was written (or was not dirty).
    bool saveSoleData();

    void onExitGame() override { save(); }
    void onEnterBackground() override { save(); }
    void onDestroy() override { save(); }

    void onLogin();
    void updateTime();
    void onNewDay();
    void onNewWeek();
    void enterFight();
    void exitFight();

    // --- currency facade ---
    void addGold(const BigInt& gold, const std::string& reason = {});
    void costGold(const BigInt& gold, const std::string& reason = {});
    void addDiamond(const BigInt& diamond, const std::string& reason = {});
    void costDiamond(const BigInt& diamond, const std::string& reason = {});
    bool hasGold(const BigInt& gold) const;
    bool hasDiamond(const BigInt& diamond) const;
    // The record holds no prestige gold: nothing is added or spent, and none is held.
    void addPrestigeGold(const BigInt& /*gold*/, const std::string& /*reason*/ = {}) {}
    void costPrestigeGold(const BigInt& /*gold*/, const std::string& /*reason*/ = {}) {}
    bool hasPrestigeGold(const BigInt& /*gold*/) const { return false; }
    void costItem(int itemID, const BigInt& count, const std::string& reason = {});
    void addItem(int itemID, const BigInt& count, const std::string& reason = {});
    bool hasItem(int itemID, const BigInt& count) const;

    SoleData m_soleData;
    std::unique_ptr<LegionData> m_legion;
    std::vector<SaveEntry> m_saveList;
    std::set<std::string> m_dirty;
    // The offline base: the game time the last write of SoleData stored. It never
    // moves back, so a clock set back and forward again pays nothing extra.
    long long m_lastTime = SoleData::kDefaultTime;
    // None while in the background and before the first reading.
    std::optional<long long> m_time;
    bool m_isLogin = false;
    bool m_isFighting = false;
    long long m_installTimeLong = 0;

private:
    AppLink& app() const;
    SaveStore& store() const;
    void setSaveTimer();
    // SoleData as it is written: its time never below the last one written.
    SoleData soleRecord() const;

    bool m_listening = false;
};

}  // namespace cm
