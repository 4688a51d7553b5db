#pragma once
// Remote-parameter defaults, A/B server ids and the rules by which a remote
// parameter block (JSON from the bridge) is merged over its defaults.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Value.h"

namespace cm {

struct AbServer {
    double serverId;
    std::string blockKey;
};

// The 18 blocks fetched by server id, in fetch order.
const std::vector<AbServer>& abFetchOrder();

// Fresh default records for `g_setting`.
TablePtr makeOnlineValueDefaults();
TablePtr makeSdkConfigDefaults();
// Block key -> server id: the fetched blocks plus "main_collect" and "offline_collect1".
TablePtr makeAbServerIds();

// A text that reads as a decimal number (blanks around it allowed, no hex, finite).
std::optional<double> numberFromText(std::string_view text);

// Deep merge: plain values replace or add the target's field; a table is merged
// into the target's table of that key, made empty first when it is missing or
// holds a plain value. The target's other fields stay.
void mergeInto(Table& target, const Table& source);

// Decodes `json` and merges it over `block`: top-level empty texts are dropped
// (the default stays) and top-level numeric texts become numbers. Malformed JSON
// is reported through `logErrorWithoutPause`; it and a plain JSON value leave the
// block as it was. True when something was merged.
bool mergeRemoteJson(Table& block, std::string_view json);

}  // namespace cm
