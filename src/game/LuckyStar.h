#pragma once
// The lucky star flying over the main screen: the seconds it has left and the
// prize dialogs a touch draws from, with their weights as they were when it
// was made.

#include <string>
#include <string_view>
#include <vector>

#include "engine/Sprite.h"
#include "engine/TouchRecord.h"

namespace cm {

class LuckyStar : public Sprite {
public:
    static constexpr std::string_view kModuleName = "LuckyStar";
    static Ref<LuckyStar> create(std::string_view name) { return createAs<LuckyStar>(name); }
    static host::Handle createNode(std::string_view name) { return Sprite::createNode(name); }
    void init(std::string_view /*name*/) {}

    struct Prize {
        std::string dialogName;
        double weight = 0;
    };

    double m_limitTime = 0;
    std::vector<Prize> m_prizeList;
    // The host keeps a listener past its node's removal: the star lets it go when it is removed.
    Ref<TouchRecord> m_touch;
};

}  // namespace cm
