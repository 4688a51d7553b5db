#pragma once
// A gift box standing on a parking slot of the main screen: the car inside,
// its kind and the seconds left before it opens by itself.

#include <string>
#include <string_view>

#include "engine/Sprite.h"
#include "engine/TouchRecord.h"

namespace cm {

class GiftBox : public Sprite {
public:
    static constexpr std::string_view kModuleName = "GiftBox";
    static Ref<GiftBox> create(std::string_view name) { return createAs<GiftBox>(name); }
    static host::Handle createNode(std::string_view name) { return Sprite::createNode(name); }
    void init(std::string_view /*name*/) {}

    int m_carID = 0;
    std::string m_type = "normal";
    double m_life = 0;
    // Opening has begun or the box was taken away: its life no longer counts.
    bool m_isDead = false;
    // The host keeps a listener past its node's removal: the box lets it go when it is removed.
    Ref<TouchRecord> m_touch;
};

}  // namespace cm
