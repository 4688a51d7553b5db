/*
 * Turns a posed skeleton into textured quads for a draw list. Advancing steps the animation state
 * and writes its pose into the skeleton; drawing then reads the bones' world matrices, so
 * updateWorldTransform() has to run between the two for a new pose to be placed. Drawing changes
 * nothing in the skeleton.
 */
#include "host/SkeletonNode.h"

#include <cmath>
#include <numbers>

#include "host/DrawList.h"
#include "host/Sprite.h"

namespace cm::host {

namespace {

// Lets the constructor read the data's size without a null check.
std::shared_ptr<const skel::SkeletonData> orEmpty(std::shared_ptr<const skel::SkeletonData> data) {
    return data ? std::move(data) : std::make_shared<const skel::SkeletonData>();
}

}  // namespace

SkeletonNode::SkeletonNode(SceneGraph& graph, std::shared_ptr<const skel::SkeletonData> data)
    : Node(graph), m_skeleton(std::make_shared<skel::Skeleton>(orEmpty(std::move(data)))) {
    // The data's size is the node's box (the anchor stays at the origin, so nothing drawn moves).
    const skel::SkeletonData& d = m_skeleton->data();
    setContentSize({d.width, d.height});
}

void SkeletonNode::advance(float delta, const skel::StateCallbacks* callbacks) {
    // Time moves first, so the pose applied next belongs to the end of this step.
    m_state.update(delta, callbacks);
    m_state.apply(*m_skeleton);
}

std::vector<std::string> SkeletonNode::drawnSlots(float minBoneLength) const {
    std::vector<std::string> names;
    for (const skel::Slot& slot : m_skeleton->slots()) {
        const skel::Bone& bone = m_skeleton->bones()[static_cast<size_t>(slot.data->bone)];
        // Tests only for an attachment, while draw() also needs a texture with a size, so a name
        // listed here may have no quad.
        if (slot.attachment && bone.data->length >= minBoneLength) {
            names.push_back(slot.data->name);
        }
    }
    return names;
}

void SkeletonNode::draw(DrawList& out, const Affine& world, Color4B shown) {
    constexpr float kRadians = std::numbers::pi_v<float> / 180.0f;
    for (const skel::Slot& slot : m_skeleton->slots()) {
        const skel::RegionAttachment* a = slot.attachment.get();
        const Texture* texture = a && a->region ? a->region->texture.get() : nullptr;
        // frameUV() divides by both texture sides, so an empty texture has to be skipped before
        // it.
        if (!texture || texture->width() == 0 || texture->height() == 0) {
            continue;
        }
        const skel::Bone& bone = m_skeleton->bones()[static_cast<size_t>(slot.data->bone)];
        // Attachment space -> bone space -> skeleton space -> the scene.
        const float r = a->rotation * kRadians;
        const float cosR = std::cos(r), sinR = std::sin(r);
        const Affine local{
            cosR * a->scaleX, sinR * a->scaleX, -sinR * a->scaleY, cosR * a->scaleY, a->x, a->y};
        // The bone's matrix is stored by rows and Affine takes it by columns, hence b and c change
        // places.
        const Affine boneWorld{bone.a, bone.c, bone.b, bone.d, bone.worldX, bone.worldY};
        const Affine m = world * boneWorld * local;
        const Rect2 rect = a->region->rect;
        const QuadUV uv = frameUV(*texture, rect, false, {0, 0, rect.width, rect.height});
        // Slot colours are factors of the inherited colour: 255 * 0.5 = 127.5 is stored as 128.
        // Factors above 1 could leave the byte range.
        const Color4B tint{
            static_cast<uint8_t>(std::lround(shown.r * slot.rgba[0])),
            static_cast<uint8_t>(std::lround(shown.g * slot.rgba[1])),
            static_cast<uint8_t>(std::lround(shown.b * slot.rgba[2])),
            static_cast<uint8_t>(std::lround(shown.a * slot.rgba[3])),
        };
        // The quad is centred on the attachment's origin, so a 40 by 20 one starts at (-20, -10).
        // Its size is the attachment's, and the region's picture is stretched to fit.
        out.addQuad(texture, BlendFunc{}, program(), m, {-a->width / 2, -a->height / 2, a->width, a->height},
                    uv, tint);
    }
}

}  // namespace cm::host
