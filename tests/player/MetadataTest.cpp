/*
 * Checks how Metadata turns a language and a key into the text to show. A language source names
 * the language, a whole table is picked for it at construction and again on updateLanguage, and
 * text looks keys up in that table alone. Tests of the shared tables read the repository's files
 * through the fixture; the others build small tables in place. The single instance and its hooks
 * belong to the process, so the test that changes them puts both back.
 */
#include "player/Metadata/Metadata.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "MetaTestReader.h"
#include "player/Metadata/CarListMeta.h"
#include "player/Metadata/ErrorCodeNames.h"
#include "player/Metadata/LanguageSwitchMeta.h"
#include "player/Metadata/ShopMeta.h"

namespace cm {
namespace {

using MetadataTest = test::RepositoryTables;

TEST_F(MetadataTest, TextsFollowTheChosenLanguageAndUnknownOnesFallBackToEnglish) {
    std::string language = "en";
    std::vector<std::string> log;
    // The source captures the variable by reference, so the test can change the language under a
    // living object.
    Metadata metadata(
        LanguageMeta::get(), [&] { return language; }, [&](const std::string& line) { log.push_back(line); });
    EXPECT_EQ(*metadata.text("goldLackTips"), "require more gold！");
    EXPECT_EQ(*metadata.text("offlineTitle"), "While you`re away!\nYou have receive:");
    language = "zh";
    // The source already says "zh", but the table changes only in updateLanguage, so this pointer
    // still leads to the English text.
    const std::string* shownBefore = metadata.text("goldLackTips");
    metadata.updateLanguage();
    EXPECT_EQ(*metadata.text("goldLackTips"), "金币不足");
    EXPECT_EQ(*shownBefore, "require more gold！");  // texts taken earlier keep their words
    language = "xx";
    metadata.updateLanguage();
    EXPECT_EQ(metadata.LanguageTexts().at("goldLackTips"), "require more gold！");
    EXPECT_EQ(metadata.text("noSuchKey"), nullptr);
    // Construction logs one line and each of the two updates another. The last names the language
    // asked for, then the one used.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[2].rfind("setLanguage xx en", 0), 0u) << log[2];
}

TEST(Metadata, ALanguageGetsATableOnlyForTheTextsItHas) {
    // Only "a" has all three languages, so the Japanese table ends up with one entry and the
    // Chinese one with two.
    const LanguageMeta texts = LanguageMeta::fromJson(nlohmann::json::parse(
        R"({"a": {"zh": "甲", "en": "A", "ja": "ア"}, "b": {"zh": "乙", "en": "B"}, "c": {"en": "C"}})"));
    Metadata metadata(texts, [] { return "ja"; });
    EXPECT_EQ(*metadata.text("a"), "ア");
    // A Japanese table exists, so it is used whole, and English is not consulted even though it
    // has "b". The fall-back to English applies only when the language has no table.
    EXPECT_EQ(metadata.text("b"), nullptr);  // no fall-back for a single key
    EXPECT_EQ(metadata.languageTable("ja")->size(), 1u);
    EXPECT_EQ(metadata.languageTable("zh")->count("c"), 0u);
    EXPECT_EQ(metadata.languageTable("ko"), nullptr);
}

TEST(Metadata, WithNoTextsAtAllEveryLookupGivesNothing) {
    // Not even English has a table here; LanguageTexts still answers, with an empty one, while
    // text gives null.
    Metadata metadata(LanguageMeta::fromJson(nlohmann::json::object()));
    EXPECT_TRUE(metadata.LanguageTexts().empty());
    EXPECT_EQ(metadata.text("collect"), nullptr);
}

TEST_F(MetadataTest, TheSingleInstanceTakesItsLanguageFromTheInstalledSource) {
    // An earlier test in the same process may have built the instance, so it is dropped before the
    // hooks are cleared. With no source installed the text comes out in Chinese.
    Metadata::reset();
    Metadata::setHooks({}, {});
    EXPECT_EQ(*Metadata::instance().text("rewardGold"), "获得金币：");
    EXPECT_EQ(&Metadata::instance(), &Metadata::instance());
    Metadata::setHooks([] { return "en"; }, {});
    EXPECT_EQ(*Metadata::instance().text("rewardGold"), "获得金币：");  // until the next update
    Metadata::instance().updateLanguage();
    EXPECT_EQ(*Metadata::instance().text("rewardGold"), "Reward Golds:");
    // Hooks outlive a reset: the new instance asks the installed source as it is built and starts
    // in English.
    Metadata::reset();
    EXPECT_EQ(*Metadata::instance().text("rewardGold"), "Reward Golds:");
    Metadata::reset();
    Metadata::setHooks({}, {});
}

TEST_F(MetadataTest, EveryKeyTheGameLooksUpHasChineseAndEnglish) {
    std::vector<std::string> keys = {"collect",       "doubleCollect",   "offlineTitle",
                                     "speed",         "upgrade",         "disabled",
                                     "goldLackTips",  "diamondLackTips", "rewardGold",
                                     "rewardDiamond", "noParking",       "noLimit",
                                     "restoring",     "requestFailed",   "guide_rewardGoldTips",
                                     "car",           "prestige",        "shop",
                                     "freeDiamond",   "diamond",         "reward",
                                     "discount",      "fullLevel",       "hasBought"};
    // Keys named by table rows are collected too, so a car or shop row added without both texts
    // fails here.
    for (const CarListMeta::Row& car : CarListMeta::get().rows()) {
        keys.push_back(car.textKey);
    }
    for (const ShopMeta::TrackEquipRow& row : ShopMeta::get().trackEquip()) {
        keys.push_back(row.textKey);
    }
    for (const ShopMeta::DiscountCardRow& row : ShopMeta::get().discountCard()) {
        keys.push_back(row.textKey);
    }
    for (const std::string& key : keys) {
        const LanguageMeta::Row* row = LanguageMeta::get().find(key);
        // Stops the test at a missing key because the row is dereferenced next; a missing language
        // only records a failure and the loop goes on.
        ASSERT_NE(row, nullptr) << key;
        for (const char* language : {"zh", "en"}) {
            EXPECT_FALSE(row->count(language) == 0 || row->at(language).empty()) << key << " " << language;
        }
    }
}

TEST_F(MetadataTest, OnlyChineseAndEnglishCanBeChosen) {
    const LanguageSwitchMeta& languages = LanguageSwitchMeta::get();
    // Must hold before rows 6 and 10 are indexed below.
    ASSERT_EQ(languages.rows().size(), 11u);
    EXPECT_FALSE(languages.rows()[6].text);  // the table holds a number in place of the caption
    EXPECT_EQ(languages.rows()[10].text, "Português");
    const std::vector<const LanguageSwitchMeta::Row*> buttons = languages.switchedOn();
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0]->text, "简体中文");
    EXPECT_EQ(buttons[0]->languageKey, "zh");
    EXPECT_EQ(buttons[1]->text, "English");
    EXPECT_TRUE(languages.isSwitchedOn("en"));
    // Language keys are matched with their case.
    EXPECT_FALSE(languages.isSwitchedOn("EN"));
    EXPECT_FALSE(languages.isSwitchedOn("fr"));
    EXPECT_FALSE(languages.isSwitchedOn("xx"));
}

TEST_F(MetadataTest, ErrorCodesShowAsThemselves) {
    // The repository's table has no name for this code, so find gives null and textFor hands back
    // the code itself.
    EXPECT_EQ(ErrorCodeNames::get().find("GoldLack"), nullptr);
    EXPECT_EQ(ErrorCodeNames::get().textFor("GoldLack"), "GoldLack");
    const ErrorCodeNames named =
        ErrorCodeNames::fromJson(nlohmann::json::parse(R"({"GoldLack": "No gold"})"));
    EXPECT_EQ(named.textFor("GoldLack"), "No gold");
}

}  // namespace
}  // namespace cm
