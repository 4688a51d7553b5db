/*
 * Builds the car list from JSON and answers lookups by id. A car's id is its position in the list,
 * counted from 1, which lets find index the vector directly instead of searching; fromJson
 * enforces this while loading, and missing columns take defaults.
 */
#include "player/Metadata/CarListMeta.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "core/Error.h"

namespace cm {

const CarListMeta& CarListMeta::get() {
    return sharedMeta<CarListMeta>();
}

CarListMeta CarListMeta::fromJson(const nlohmann::json& list) {
    using namespace meta;
    CarListMeta table;
    for (const nlohmann::json* r : listRows(list)) {
        Row row;
        // Rows already stored plus one: with two rows in the table the next car gets id 3. A row
        // without a usable carID passes, while one naming 5 here throws, as find would otherwise
        // return the wrong car.
        row.carID = static_cast<int>(table.m_rows.size()) + 1;
        if (intOr(*r, "carID", row.carID) != row.carID) {
            throw Traced<std::runtime_error>("table CarListMeta: row " + std::to_string(row.carID) +
                                             " names another carID");
        }
        row.name = textOr(*r, "name");
        row.textKey = textOr(*r, "textKey");
        row.type = intOr(*r, "type", 0);
        row.stopImage = textOr(*r, "stopImage");
        row.stopCarScale = numberOr(*r, "stopCarScale", 0);
        row.runImage = textOr(*r, "runImage");
        row.runCarScale = numberOr(*r, "runCarScale", 0.6);
        row.unlockLevel = intOr(*r, "unlockLevel", 0);
        row.price = numberOr(*r, "price", 0);
        row.priceRatio = numberOr(*r, "priceRatio", 0);
        row.lapTime = numberOr(*r, "lapTime", 0);
        row.lapGold = numberOr(*r, "lapGold", 0);
        row.goldRatio = numberOr(*r, "goldRatio", 0);
        row.exp = intOr(*r, "exp", 0);
        row.streakID = intOr(*r, "streakID", 0);
        row.skillID = optText(*r, "skillID");
        row.phantomID = optInt(*r, "phantomID");
        table.m_rows.push_back(std::move(row));
    }
    return table;
}

const CarListMeta::Row* CarListMeta::find(int carID) const {
    return meta::at(m_rows, carID);
}

int CarListMeta::phantomCarID() const {
    for (const Row& row : m_rows) {
        // An absent skillID never equals the text, and the first matching row wins.
        if (row.skillID == "Phantom") {
            return row.carID;
        }
    }
    return kDefaultPhantomCarID;
}

}  // namespace cm
