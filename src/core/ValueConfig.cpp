/*
 * Builds the default parameter tables and lays remote JSON over a block of them. Each `make`
 * function returns fresh tables, so merging into one result leaves later defaults unchanged.
 * `abFetchOrder` pairs server numbers with block keys, and `makeAbServerIds` derives its lookup
 * from that list. `mergeRemoteJson` checks nesting, parses, filters and converts the top-level
 * texts, and only then lets `mergeInto` write to the block, so input that fails to decode changes
 * nothing.
 */
#include "core/ValueConfig.h"

#include <charconv>
#include <cmath>
#include <exception>
#include <initializer_list>
#include <utility>

#include <fmt/format.h>

#include "core/Error.h"
#include "core/Log.h"

namespace cm {

namespace {

using Fields = std::initializer_list<std::pair<const char*, Value>>;

TablePtr record(Fields fields) {
    auto t = Table::make();
    for (const auto& [key, value] : fields) {
        t->set(Key(key), value);
    }
    return t;
}

// The ad blocks share a head: configure id, module id, the switch.
TablePtr adBlock(double moduleId, Fields rest) {
    auto t = record({{"configure_id", -1}, {"module_id", moduleId}, {"ad_switch", 1}});
    // These pairs go in after the head, so one naming a head key would replace that value and keep
    // its place.
    for (const auto& [key, value] : rest) {
        t->set(Key(key), value);
    }
    return t;
}

// Remote JSON comes from outside; deeper nesting than any block needs is refused
// before it reaches the recursive readers.
constexpr int kMaxJsonDepth = 64;

// Counts open brackets in one pass without recursion. The 64th level passes and the 65th returns
// true; brackets inside texts don't count, so "[[[" in quotes adds nothing. Mismatched brackets
// are left for the parser to refuse.
bool nestedTooDeep(std::string_view json) {
    int depth = 0;
    bool inText = false;
    for (size_t i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (inText) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inText = false;
            }
        } else if (c == '"') {
            inText = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth) {
                return true;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

const std::vector<AbServer>& abFetchOrder() {
    // Built on the first call and kept for the rest of the run, so callers may hold the reference.
    static const std::vector<AbServer> order = {
        {452, "common"},          {91, "opengamead"},
        {329, "offline_native"},  {330, "offline_doubleCollect"},
        {331, "speedBuff"},       {332, "shop_freeDiamond"},
        {333, "shop_freeCar"},    {334, "shop_discount"},
        {335, "shop_levelUpCar"}, {336, "shop_open"},
        {337, "luckyStar"},       {338, "roullte"},
        {339, "oneKeyBuyCar"},    {451, "goldBuff"},
        {169, "guide_mergeCar"},  {170, "guide_takeOff"},
        {216, "speedTab"},        {218, "snow"},
    };
    return order;
}

// `review_version` is a text here, but a remote "3" merged through `mergeRemoteJson` would arrive
// as the number 3. A text such as "5,5,0,0" is not a number and stays text.
TablePtr makeOnlineValueDefaults() {
    return record({
        {"appStoreLink", "market://details?id=com.brevak.carmerge"},
        {"show_video", true},
        {"show_evaluate", true},
        {"show_banner", true},
        {"show_interstitial", true},
        {"video_random", "5,5,0,0"},
        {"review_version", "0"},
    });
}

// Each block key in `abFetchOrder` has a default block here; `createParking` has one without being
// in that list.
TablePtr makeSdkConfigDefaults() {
    // Shared by the blocks below except `goldBuff`, which writes its own 5, so a change here does
    // not reach it.
    const Value noVideo5 = 5;
    auto c = Table::make();
    c->set("common", record({{"ad_switch", 1}}));
    c->set("opengamead", record({{"splash_screen_switch", 1}, {"splash_screen_show", 1}}));
    c->set("offline_native", adBlock(100977, {{"show_time", 5}, {"split_time", 60}}));
    c->set("offline_doubleCollect",
           adBlock(100978, {{"noFBVideo_Time", noVideo5}, {"noVideo_Time", noVideo5}}));
    c->set("speedBuff",
           adBlock(100979, {{"noFBVideo_Time", noVideo5}, {"noVideo_Time", noVideo5}, {"speed_time", 150}}));
    c->set("shop_freeDiamond", adBlock(100980, {{"noFBVideo_Time", noVideo5}, {"noVideo_Time", noVideo5}}));
    c->set("shop_freeCar",
           adBlock(100981, {{"noFBVideo_Time", noVideo5}, {"noVideo_Time", noVideo5}, {"split_time", 60}}));
    c->set("shop_discount",
           adBlock(100982, {{"noFBVideo_Time", noVideo5}, {"noVideo_Time", noVideo5}, {"split_time", 60}}));
    c->set("shop_levelUpCar", adBlock(100983, {{"noFBVideo_Time", noVideo5},
                                               {"noVideo_Time", noVideo5},
                                               {"show_success_time", 120},
                                               {"show_fail_time", 240},
                                               {"purchase_times", 3},
                                               {"pop_up_probability", 80}}));
    c->set("shop_open", adBlock(100984, {{"noFBVideo_Time", noVideo5},
                                         {"noVideo_Time", noVideo5},
                                         {"interval_number", 5},
                                         {"interval_time", 60}}));
    c->set("luckyStar", adBlock(100985, {{"noFBVideo_Time", noVideo5},
                                         {"noVideo_Time", noVideo5},
                                         {"interval_time", 60},
                                         {"limit_time", 8},
                                         {"occurrence_prob", 80},
                                         {"show_success_time", 80},
                                         {"show_fail_time", 120},
                                         {"pig_ratio", 2},
                                         {"solt_ratio", 0},
                                         {"egg_ratio", 2}}));
    c->set("roullte", adBlock(100986, {{"show_limit_times", 0}}));
    c->set("oneKeyBuyCar", adBlock(100987, {{"show_time", 5}, {"split_time", 90}, {"newbieOpenTime", 300}}));
    c->set("goldBuff",
           adBlock(100987, {{"offlinetime_count", 1}, {"double_time", 60}, {"noFBVideo_Time", 5}}));
    c->set("createParking", record({{"ad_switch", 1}}));
    for (const char* guide : {"guide_mergeCar", "guide_takeOff"}) {
        // The call sits inside the loop so that each guide gets its own table; one shared table
        // would carry a merge for one guide into the other.
        c->set(guide, record({{"no_operate_time", 10}, {"guide_time", 7.5}, {"trigger_limit_number", 999}}));
    }
    c->set("speedTab", record({{"ad_switch", 1}}));
    c->set("snow", record({{"ad_switch", 1}}));
    return c;
}

TablePtr makeAbServerIds() {
    auto ids = Table::make();
    for (const AbServer& server : abFetchOrder()) {
        ids->set(Key(server.blockKey), server.serverId);
    }
    // These two keys are not in `abFetchOrder`, so they are added by hand.
    ids->set("main_collect", 41);
    ids->set("offline_collect1", 39);
    return ids;
}

std::optional<double> numberFromText(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    bool negative = false;
    // The sign is taken off by hand because `from_chars` refuses a leading plus. Only one is
    // removed, so "--5" fails the digit check below.
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Only digits, one point and an exponent; from_chars alone would also take "inf" and "nan".
    size_t i = 0;
    size_t digits = 0;
    while (i < text.size() && isDigit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) {
            ++i;
            ++digits;
        }
    }
    // Digits may stand on either side of the point, so "5." and ".5" pass, but "." or a lone sign
    // does not.
    if (digits == 0) {
        return std::nullopt;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            ++i;
        }
        const size_t expStart = i;
        while (i < text.size() && isDigit(text[i])) {
            ++i;
        }
        // An exponent needs a digit of its own, which rules out "1e" and "1e+".
        if (i == expStart) {
            return std::nullopt;
        }
    }
    if (i != text.size()) {
        return std::nullopt;
    }
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A number too large for a double, such as "1e999", is reported as out of range and gives
    // nothing; `mergeRemoteJson` then keeps it as text.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

// Plain values replace, tables merge key by key: {a:{x:5}} over {a:{x:1,y:2}} gives {a:{x:5,y:2}}.
// Lists merge by index as well, so [7] over [1,2,3] gives [7,2,3].
void mergeInto(Table& target, const Table& source) {
    for (const auto& [key, value] : source.entries()) {
        if (!value.isTable()) {
            target.set(key, value);
            continue;
        }
        // Held by value because `set` may move the entries and leave a reference dangling. The
        // copy still shares the table, so what is merged into it shows up in the target.
        Value nested = target.get(key);
        if (!nested.isTable()) {
            // A fresh table takes the place of a missing or plain value. Filling it, instead of
            // storing the source's own table, keeps target and source from sharing one.
            nested = Value(Table::make());
            target.set(key, nested);
        }
        mergeInto(*nested.asTable(), *value.asTable());
    }
}

bool mergeRemoteJson(Table& block, std::string_view json) {
    Value decoded;
    try {
        if (nestedTooDeep(json)) {
            throw Traced<std::runtime_error>(fmt::format("JSON nested deeper than {} levels", kMaxJsonDepth));
        }
        decoded = parseJson(json);
    } catch (const std::exception& e) {
        // Excess nesting and malformed text both end here: logged, reported as false, and the
        // block left as it was.
        logErrorWithoutPause(fmt::format("remote parameters: {}", e.what()));
        return false;
    }
    // Valid JSON that is only a number, text, boolean or null has no keys to merge, and is refused
    // without a log entry.
    if (!decoded.isTable()) {
        return false;
    }
    // Only top-level texts are filtered and converted; those inside nested tables are merged as
    // they stand.
    Table remote;
    for (const auto& [key, value] : decoded.asTable()->entries()) {
        if (value.isText()) {
            // An empty text leaves the block's present value in force:
            // {"show_time":"8","split_time":""} sets `show_time` to the number 8 and does not
            // touch `split_time`.
            if (value.asText().empty()) {
                continue;
            }
            if (auto number = numberFromText(value.asText())) {
                remote.set(key, *number);
                continue;
            }
        }
        remote.set(key, value);
    }
    mergeInto(block, remote);
    // Also reached when nothing was left to merge, as with {}.
    return true;
}

}  // namespace cm
