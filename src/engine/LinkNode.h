#pragma once
// A dotted chain of picture segments, 56 points apart, from a start point to an
// end point; every segment pops in at the same moment. With m_lifeTime above 0
// the owner's update counts it down and the chain then fades out and goes.

#include <string>

#include "core/Vec.h"
#include "engine/Node.h"

namespace cm {

class LinkNode : public Node {
public:
    static constexpr std::string_view kModuleName = "LinkNode";
    static constexpr double kSegmentLength = 56;

    static Ref<LinkNode> create(const Vec& start, const Vec& end,
                                const std::string& fileName = "GameScene/PlayerBall/LinkNode.png");
    void init(const Vec& start, const Vec& end, const std::string& fileName);
    void update(float deltaTime) override;

    double m_lifeTime = -1;
    int m_nodeCount = 0;
};

}  // namespace cm
