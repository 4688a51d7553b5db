#pragma once
// A node showing a posed skeleton: it owns the skeleton instance and its
// animation state over shared skeleton data, and draws each slot's region
// attachment as a textured quad, in slot order. Whoever owns the node steps
// it: advance() moves the animations on and poses the local bones and slots,
// updateWorldTransform() then places them. The node's origin is the
// skeleton's; its content size is the data's size, from the origin up and right.

#include <memory>
#include <string>
#include <vector>

#include "host/Node.h"
#include "host/skeleton/AnimationState.h"
#include "host/skeleton/Skeleton.h"

namespace cm::host {

class SkeletonNode : public Node {
public:
    static constexpr std::string_view kTypeName = "SkeletonNode";

    // Null data shows an empty skeleton.
    SkeletonNode(SceneGraph& graph, std::shared_ptr<const skel::SkeletonData> data);

    skel::Skeleton& skeleton() { return *m_skeleton; }
    const skel::Skeleton& skeleton() const { return *m_skeleton; }
    const std::shared_ptr<skel::Skeleton>& skeletonRef() const { return m_skeleton; }
    skel::AnimationState& state() { return m_state; }
    const skel::AnimationState& state() const { return m_state; }

    void advance(float delta, const skel::StateCallbacks* callbacks = nullptr);
    void updateWorldTransform() { m_skeleton->updateWorldTransform(); }

    // Slots that show an attachment and whose bone is at least that long, in drawing order.
    std::vector<std::string> drawnSlots(float minBoneLength = 0) const;

    void draw(DrawList& out, const Affine& world, Color4B shown) override;

private:
    std::shared_ptr<skel::Skeleton> m_skeleton;
    skel::AnimationState m_state;
};

}  // namespace cm::host
