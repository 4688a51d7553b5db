/*
 * Checks the settings record: platform defaults, remote JSON merged into the sdkConfig blocks,
 * host configuration, language choice and the advert switches. Remote data is merged over the
 * defaults, so a value that is missing, null or unusable leaves the old one standing. updateValue
 * fetches one block by server id, or all fetched blocks for -1, and then fires an event that the
 * fixture counts in updates. Tests share the record behind g_setting(), and printed lines and
 * error reports are collected in lines and errors.
 */
#include "core/Setting.h"

#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/EventDispatcher.h"
#include "core/Log.h"
#include "core/ValueConfig.h"
#include "support/FakeNativeApp.h"

namespace cm {
namespace {

struct Listener : Identity {};

class SettingTest : public test::BridgeTest {
protected:
    void SetUp() override {
        BridgeTest::SetUp();
        // Counts the update events, so a test can tell one announcement per fetch call from one
        // per block.
        EventDispatcher::instance().addListener(listener, "sdkconfig_valueUpdate",
                                                [this](const EventArgs&) { ++updates; });
    }
    TablePtr block(const char* key) { return g_setting().sdkConfig->get(key).asTable(); }

    Listener listener;
    int updates = 0;
};

TEST_F(SettingTest, DefaultsFollowThePlatform) {
    const Setting desk = Setting::makeDefaults(Platform::Desktop);
    const Setting phone = Setting::makeDefaults(Platform::Android);
    EXPECT_TRUE(desk.isForEditor && desk.isShowFPS && desk.isLogDebug && !desk.isShowLogo);
    EXPECT_TRUE(!phone.isForEditor && !phone.isShowFPS && !phone.isLogDebug && phone.isShowLogo);
    EXPECT_EQ(desk.sceneName, "GameScene");
    EXPECT_EQ(phone.sceneName, "LoadingScene");
    EXPECT_EQ(Setting::makeDefaults(Platform::IOS).sceneName, "LoadingScene");
    EXPECT_EQ(phone.stageID, 1101);
    EXPECT_EQ(desk.sdkConfig->size(), 19u);
    EXPECT_EQ(desk.abServerIds->size(), 20u);
    EXPECT_EQ(desk.abServerIds->get("main_collect").asNumber(), 41);
    EXPECT_EQ(desk.sdkValue("luckyStar", "egg_ratio").asNumber(), 2);
    EXPECT_EQ(desk.sdkValue("guide_takeOff", "guide_time").asNumber(), 7.5);
    EXPECT_EQ(desk.onlineValue->get("video_random").asText(), "5,5,0,0");
    // An unknown block reads as nil, so callers can ask for a value without checking the block
    // first.
    EXPECT_TRUE(desk.sdkValue("missing", "x").isNil());
}

// The whole text must be one finite decimal number, with spaces around it allowed. "5,5,0,0" is
// therefore not read as 5, and hex, inf and nan are refused although strtod accepts them. 1e999
// gives nothing rather than a largest value.
TEST(NumberFromText, ReadsDecimalNumbersOnly) {
    const std::pair<const char*, std::optional<double>> cases[] = {
        {"60", 60},
        {"0.5", 0.5},
        {"-1", -1},
        {" 7 ", 7},
        {"+3", 3},
        {".5", 0.5},
        {"5.", 5},
        {"1e3", 1000},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"abc", std::nullopt},
        {"0x10", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"1e999", std::nullopt},
        {"1e", std::nullopt},
        {"5,5,0,0", std::nullopt},
        {"1 2", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(numberFromText(text), expected) << '"' << text << '"';
    }
}

TEST_F(SettingTest, RemoteBlockMergeRules) {
    auto car = block("shop_freeCar");
    // At the top level a text that reads as a number is stored as one, so "0" becomes 0. An empty
    // text is skipped, which leaves split_time at 60. Numbers, other texts and booleans are stored
    // as they come.
    ASSERT_TRUE(mergeRemoteJson(*car, R"({"ad_switch":"0","split_time":"","show_time":3,"tag":"x1",
        "force_show":true,"noVideo_Time":null,"nested":{"a":"1","deep":{"b":2}}})"));
    EXPECT_EQ(car->get("ad_switch"), Value(0));
    EXPECT_EQ(car->get("split_time"), Value(60));
    EXPECT_EQ(car->get("show_time"), Value(3));
    EXPECT_EQ(car->get("tag"), Value("x1"));
    EXPECT_EQ(car->get("force_show"), Value(true));
    EXPECT_EQ(car->get("noVideo_Time"), Value(5));  // a null leaves the value in place
    // Nested values are merged field by field and not converted.
    ASSERT_TRUE(mergeRemoteJson(*car, R"({"nested":{"c":3,"deep":{"e":4}}})"));
    const Value nested = car->get("nested");
    // Still the text "1", since conversion stops at the top level, and still present after a
    // second merge that did not mention it.
    EXPECT_EQ(nested["a"], Value("1"));
    EXPECT_EQ(nested["c"], Value(3));
    EXPECT_EQ(nested["deep"]["b"], Value(2));
    EXPECT_EQ(nested["deep"]["e"], Value(4));
    // An object over a plain value replaces it; a list merges under keys 1, 2, ...
    ASSERT_TRUE(mergeRemoteJson(*car, R"({"show_time":{"x":1}})"));
    EXPECT_EQ(car->get("show_time")["x"], Value(1));
    ASSERT_TRUE(mergeRemoteJson(*car, R"(["7",""])"));
    // The top-level rules hold for a list too: "7" becomes the number 7 under key 1, and the empty
    // text creates no key 2.
    EXPECT_EQ(car->get(Key(1)), Value(7));
    EXPECT_FALSE(car->has(Key(2)));
    // A null inside a list leaves that element, and every later one keeps its place.
    auto list = Table::make();
    for (int n : {10, 20, 30}) {
        list->push(n);
    }
    car->set("x", Value(list));
    ASSERT_TRUE(mergeRemoteJson(*car, R"({"x":[1,null,3]})"));
    EXPECT_EQ(toJson(car->get("x")).dump(), "[1,20,3]");
    EXPECT_TRUE(errors.empty());
}

TEST_F(SettingTest, BadRemoteJsonLeavesTheBlock) {
    int pauses = 0;
    setErrorPause([&] { ++pauses; });
    auto common = block("common");
    const size_t size = common->size();
    // "12", "\"text\"", "true" and "null" are valid JSON but neither object nor list, so they are
    // refused without a report. The three malformed texts are refused and reported.
    for (const char* text : {"{", "12", "\"text\"", "true", "null", "{\"a\":}", ""}) {
        EXPECT_FALSE(mergeRemoteJson(*common, text)) << text;
    }
    // Well-formed, but 100 lists deep, so it is refused for its nesting.
    EXPECT_FALSE(mergeRemoteJson(*common, std::string(100, '[') + std::string(100, ']')));
    EXPECT_EQ(common->size(), size);
    EXPECT_EQ(common->get("ad_switch"), Value(1));
    // Three malformed texts and the deep one, three lines each; data from outside never holds the program.
    EXPECT_EQ(errors.size(), 12u);
    EXPECT_EQ(pauses, 0);
}

TEST_F(SettingTest, DesktopFetchMergesTheSampleIntoEveryBlock) {
    g_setting().updateValue(-1);
    // One event for the whole run, not one for each block.
    EXPECT_EQ(updates, 1);
    for (const AbServer& server : abFetchOrder()) {
        auto b = block(server.blockKey.c_str());
        EXPECT_EQ(b->get("status"), Value("success")) << server.blockKey;
        // This number is far beyond 32 bits but below 2^53, so a double holds it exactly.
        EXPECT_EQ(b->get("unix_ms"), Value(1528296097563.0));
        // Lists are read from index 1, and ad_switch is still text because it sits below the top
        // level.
        EXPECT_EQ(b->get("response_data")[Value(1)]["configures"][Value(1)]["ad_switch"], Value("1"));
    }
    EXPECT_EQ(g_setting().sdkValue("speedBuff", "speed_time"), Value(150));
    // createParking is among the default blocks but has no part in the fetch, so nothing from the
    // sample reaches it.
    EXPECT_FALSE(block("createParking")->has("status"));
    ASSERT_EQ(lines.size(), 18u);
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(lines[0].rfind("getABJsonData ok:452\t{\"response_data\"", 0), 0u);
}

TEST_F(SettingTest, FetchByServerId) {
    // 331 selects speedBuff alone; the other block checked here stays as it was.
    g_setting().updateValue(331);
    EXPECT_EQ(updates, 1);
    EXPECT_TRUE(block("speedBuff")->has("status"));
    EXPECT_FALSE(block("common")->has("status"));
    // 41 is the main_collect id. Nothing is fetched for it, so no line is printed, yet the event
    // still fires and listeners are not left waiting.
    g_setting().updateValue(41);
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(lines.size(), 1u);
}

TEST_F(SettingTest, LanguageFallsBackToChinese) {
    Setting& s = g_setting();
    // Keys are compared in lower case, and a key that is not supported, or is empty, selects "zh".
    const std::pair<const char*, const char*> cases[] = {
        {"EN", "en"}, {"zh", "zh"}, {"fr", "zh"}, {"", "zh"}};
    for (const auto& [key, expected] : cases) {
        s.setLanguage(key);
        EXPECT_EQ(s.language, expected) << key;
    }
    // The replacement decides which keys count as supported. It is handed the lower-case form, as
    // "FR" matches "fr" here.
    setLanguageSwitch([](std::string_view key) { return key == "fr"; });
    s.setLanguage("FR");
    EXPECT_EQ(s.language, "fr");
}

TEST_F(SettingTest, HostConfigOverwritesTypedFieldsAndKeepsTheRest) {
    auto config = Table::make();
    config->set("isLogDebug", false);
    config->set("sceneName", "LoadingScene");
    config->set("deviceID", "abc");
    // A text for a boolean field: the field keeps its value, one report names the key, and the
    // entry is not kept as a host value either.
    config->set("isShowFPS", "yes");
    Setting& s = g_setting();
    s.applyHostConfig(Value(config));
    s.applyHostConfig(Value(42));  // not a table: nothing changes
    EXPECT_FALSE(s.isLogDebug);
    EXPECT_EQ(s.sceneName, "LoadingScene");
    // A key with no field of its own stays readable through hostValue.
    EXPECT_EQ(s.hostValue("deviceID"), Value("abc"));
    EXPECT_TRUE(s.isShowFPS);
    EXPECT_TRUE(s.hostValue("isShowFPS").isNil());
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_NE(errors[1].find("isShowFPS"), std::string::npos);
}

TEST_F(SettingTest, ReviewVersionSwitchesAdsOff) {
    Setting& s = g_setting();
    s.updateState();
    EXPECT_EQ(s.onlineValue->get("show_banner"), Value(true));
    auto config = Table::make();
    // With this version the banner, evaluation and interstitial switches go off at the next
    // updateState, while show_video stays on.
    config->set("appVersion", "0");
    s.applyHostConfig(Value(config));
    s.updateState();
    EXPECT_EQ(s.onlineValue->get("show_banner"), Value(false));
    EXPECT_EQ(s.onlineValue->get("show_evaluate"), Value(false));
    EXPECT_EQ(s.onlineValue->get("show_interstitial"), Value(false));
    EXPECT_EQ(s.onlineValue->get("show_video"), Value(true));
    EXPECT_EQ(lines.back(), "0\t0");
    // The desktop has no remote switches to read.
    s.updateOnlineValue();
    EXPECT_EQ(lines.size(), 2u);
}

TEST(SettingRecords, Constants) {
    EXPECT_EQ(AppCofing.designSize.width, 540);
    EXPECT_EQ(AppCofing.designSize.height, 960);
    EXPECT_EQ(zorder.Npc, 200);
    // Comparing with a number tells a stored zero from an absent field, which would read as nil.
    EXPECT_EQ(makeTestData()->get("LegionData")["diamond"], Value(0));
}

}  // namespace
}  // namespace cm
