#pragma once
// The tutorial steps, keyed by guide id.

#include <functional>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "player/Metadata/MetaFile.h"

namespace cm {

class GuideMeta {
public:
    static constexpr const char* kName = "GuideMeta";
    static constexpr MetaShape kShape = MetaShape::Keyed;

    // Values of `type`.
    static constexpr int kMarkedOnScreen = 0;  // a screen marks it directly, outside the chain
    static constexpr int kNewbie = 1;          // skipped when its flag is set; dims the screen
    static constexpr int kRepeating = 2;       // counted hint, no dimming
    static constexpr int kFeature = 3;         // started without the flag test, logged by id

    struct Row {
        std::string name;  // the tutorial flag the step stands for
        int type = 0;
        int next = 0;  // following step, 0 at the end of a chain
    };

    static const GuideMeta& get();
    static GuideMeta fromJson(const nlohmann::json& steps);

    const Row* find(int guideID) const;

    // The step that goes on screen when the chain is started at `guideID`: newbie steps whose
    // flag is set pass on to their `next`. Nothing when the walk ends (next 0, or a missing id).
    std::optional<int> walkChain(int guideID,
                                 const std::function<bool(const std::string& flag)>& isSet) const;

private:
    std::map<int, Row> m_rows;
};

}  // namespace cm
