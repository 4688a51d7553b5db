#pragma once
// A particle effect from a description file (docs/particle-format.md), such as
// "GameScene/Particle/snow.plist". The host steps it every frame while it is on
// screen.

#include <string>
#include <string_view>

#include "engine/Node.h"

namespace cm {

class Particle : public Node {
public:
    static constexpr std::string_view kModuleName = "Particle";

    // rootNode is accepted and not used (no caller passes one). A file that is missing or malformed
    // is logged and gives an effect that emits nothing.
    static Ref<Particle> create(const std::string& fileName, const Ref<Node>& rootNode = nullptr);
    static host::Handle createNode(const std::string& fileName, const Ref<Node>& rootNode);
    void init(const std::string& fileName, const Ref<Node>& rootNode);

    // "free" 0, "relative" 1, "grouped" 2; any other name or number counts as 0.
    void setPositionType(std::string_view type);
    void setPositionType(int type);
    int getPositionType() const;
    void setAutoRemoveOnFinish();
    void stopSystem();
    void resetSystem();
    bool isActive() const;

    void update(float delta) override;
};

}  // namespace cm
