#pragma once
// The settings record `g_setting`: compiled-in defaults that differ between the
// desktop build and phones, the host's configuration keys copied over them, the
// language, the online switches `onlineValue` and the remote A/B parameter blocks
// `sdkConfig`, merged over their defaults whenever they are fetched.

#include <functional>
#include <string>
#include <string_view>

#include "core/NativeCall.h"
#include "core/Value.h"

namespace cm {

struct Setting {
    bool isOpenSound = true;
    bool isOpenMusic = true;
    bool isShowLogo = false;
    bool isForEditor = true;
    bool isGuide = true;
    bool isHotUpdate = true;
    bool isLoadTestData = false;
    bool isShowFPS = true;
    bool isLogDebug = true;
    double stageID = 1101;
    std::string sceneName = "GameScene";
    std::string language;
    std::string unityAdsPlacements;
    std::string vunglePlacements;
    // Run time in seconds, counted by the application.
    double m_startTime = 0;

    // Host configuration keys without a field of their own ("isReview", "deviceID",
    // "useSystemFont", "appVersion", ...).
    TablePtr host = Table::make();
    TablePtr onlineValue = Table::make();
    // Block key -> parameter block.
    TablePtr sdkConfig = Table::make();
    TablePtr abServerIds = Table::make();

    static Setting makeDefaults(Platform platform);

    // Placement lists for the older ad mediation, except on iOS.
    void init();
    // Fetches and merges the block(s) of `serverId` (-1: all), then raises
    // "sdkconfig_valueUpdate" at once.
    void updateValue(double serverId, bool isShowLog = false);
    // Lower-cased; a language that is not switched on gives "zh".
    void setLanguage(std::string_view languageKey);
    // On phones, refreshes `onlineValue` from the bridge.
    void updateOnlineValue();
    // Switches the review build's ads and rating request off.
    void updateState();

    // Copies every key of the host's configuration table over the settings; a key
    // of a field of another type is reported and leaves the field as it was.
    void applyHostConfig(const Value& config);
    // A host configuration key; nil when absent.
    const Value& hostValue(std::string_view key) const;
    // A field of a parameter block; nil when either is absent.
    const Value& sdkValue(std::string_view block, std::string_view field) const;
};

// The settings record; made with the desktop defaults if `initSetting` has not run.
Setting& g_setting();
// Makes `g_setting` afresh with the platform's defaults.
void initSetting(Platform platform);

// Decides which language keys are switched on (the language table installs its
// rule; until then "zh" and "en").
void setLanguageSwitch(std::function<bool(std::string_view languageKey)> isSwitchedOn);

// Constant records.
struct AppSize {
    float width;
    float height;
};

struct AppConfigRecord {
    const char* name = "Brevak";
    AppSize screenSize{432, 768};
    AppSize designSize{540, 960};
    const char* resolutionPolicy = "FixedHeight";
    const char* projection = "2D";
    bool isHotUpdate = false;
};
inline constexpr AppConfigRecord AppCofing{};

struct ZOrderRecord {
    int WorldMap = 20;
    int WorldDebug = 21;
    int TopStreak = 51;
    int TopLoot = 52;
    int Role = 100;
    int Npc = 200;
};
inline constexpr ZOrderRecord zorder{};

// Save-file name -> partial record: {LegionData = {gold = 0, diamond = 0}}.
TablePtr makeTestData();

}  // namespace cm
