/*
 * Checks how JSON tables get from an installed reader to typed values: MetaFile::read throws on
 * input it cannot use, while the column helpers in meta answer a default instead. The reader is
 * static state shared by the whole process, so the first test clears it before it ends. The other
 * tests parse their JSON in place and need no reader.
 */
#include "player/Metadata/MetaFile.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "player/Metadata/CarListMeta.h"

namespace cm {
namespace {

TEST(MetaFile, RefusesMissingMalformedAndMisshapenFiles) {
    // The reader sees "data/Broken.json" for the name "Broken"; nullopt stands for a file that is
    // not there.
    MetaFile::setReader([](const std::string& path) -> std::optional<std::string> {
        if (path == "data/Broken.json") {
            return "{\"a\": ";
        }
        if (path == "data/AList.json") {
            return "[1, 2]";
        }
        return std::nullopt;
    });
    EXPECT_THROW(MetaFile::read("Missing", MetaShape::Keyed), std::runtime_error);
    EXPECT_THROW(MetaFile::read("Broken", MetaShape::Keyed), std::runtime_error);
    // The same text passes as a List below, so it is the requested shape that refuses it here, not
    // the syntax.
    EXPECT_THROW(MetaFile::read("AList", MetaShape::Keyed), std::runtime_error);
    EXPECT_EQ(MetaFile::read("AList", MetaShape::List).size(), 2u);
    MetaFile::setReader({});
    EXPECT_THROW(MetaFile::read("AList", MetaShape::List), std::runtime_error);
}

TEST(MetaFile, ColumnsOfTheWrongKindOrAbsentTakeTheReadersDefault) {
    const nlohmann::json row =
        nlohmann::json::parse(R"({"n": "7", "i": 1e300, "t": 5, "l": [1, "x", 2.5], "k": 3.9, "s": "ok"})");
    EXPECT_EQ(meta::numberOr(row, "n", 1.5), 1.5);
    EXPECT_EQ(meta::intOr(row, "i", -1), -1);  // out of int range
    EXPECT_EQ(meta::intOr(row, "k", 0), 3);
    EXPECT_EQ(meta::textOr(row, "t", "d"), "d");
    EXPECT_EQ(meta::textOr(row, "s"), "ok");
    // An entry of the wrong kind becomes 0 in its place, so later entries keep their index.
    EXPECT_EQ(meta::numbers(row, "l"), (std::vector<double>{1, 0, 2.5}));
    EXPECT_EQ(meta::wholeNumbers(row, "l"), (std::vector<int>{1, 0, 2}));
    EXPECT_FALSE(meta::optInt(row, "absent"));
    EXPECT_TRUE(meta::numbers(nlohmann::json(5), "l").empty());
}

TEST(MetaFile, TextKeysAreWholeNumbersOnlyWhenTheWholeTextIsOne) {
    EXPECT_EQ(meta::keyNumber("1001"), 1001);
    EXPECT_EQ(meta::keyNumber("-3"), -3);
    for (const char* bad : {"", "1.5", " 1", "1a", "99999999999"}) {
        EXPECT_FALSE(meta::keyNumber(bad)) << bad;
    }
}

TEST(MetaFile, AGapFreeListEndsAtItsFirstMissingRow) {
    const nlohmann::json list = nlohmann::json::parse(R"([{"type": 1}, {"type": 2}, null, {"type": 1}])");
    const CarListMeta cars = CarListMeta::fromJson(list);
    // The null third entry cuts off the row behind it. Ids count from 1, so 2 finds the second
    // row, and 0 and 3 fall outside.
    EXPECT_EQ(cars.rows().size(), 2u);
    EXPECT_EQ(cars.find(2)->type, 2);
    EXPECT_EQ(cars.find(3), nullptr);
    EXPECT_EQ(cars.find(0), nullptr);
    EXPECT_EQ(cars.find(-1), nullptr);
}

}  // namespace
}  // namespace cm
