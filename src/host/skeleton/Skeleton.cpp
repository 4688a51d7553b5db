/*
 * Poses a skeleton over shared data and turns its local bone poses into world transforms. The
 * setup pose is copied from the data into bones and slots, with slot attachments resolved through
 * the skin in use and then the default one. Changing a local pose, a flip or the root parent
 * leaves the world transforms stale until updateWorldTransform() runs again.
 */
#include "host/skeleton/Skeleton.h"

#include <cmath>
#include <numbers>

namespace cm::host::skel {

namespace {

constexpr float kRadians = std::numbers::pi_v<float> / 180.0f;

}  // namespace

void Bone::setToSetupPose() {
    x = data->x;
    y = data->y;
    rotation = data->rotation;
    scaleX = data->scaleX;
    scaleY = data->scaleY;
}

float Bone::worldRotation() const {
    // The angle of the bone's transformed x axis, from -180 to 180 degrees: a = 0, c = 1 gives 90.
    return std::atan2(c, a) / kRadians;
}

void Slot::setToSetupPose(const Skeleton& skeleton, int index) {
    rgba[0] = data->color.r / 255.0f;
    rgba[1] = data->color.g / 255.0f;
    rgba[2] = data->color.b / 255.0f;
    rgba[3] = data->color.a / 255.0f;
    attachment = data->attachment.empty() ? nullptr : skeleton.getAttachment(index, data->attachment);
}

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : m_data(std::move(data)) {
    // Must come before the setup pose, which looks up the slots' attachments through m_skin.
    m_skin = m_data->defaultSkin();
    m_bones.resize(m_data->bones.size());
    for (size_t i = 0; i < m_bones.size(); ++i) {
        // Points into the shared data, which m_data keeps alive as long as this skeleton.
        m_bones[i].data = &m_data->bones[i];
    }
    m_slots.resize(m_data->slots.size());
    for (size_t i = 0; i < m_slots.size(); ++i) {
        m_slots[i].data = &m_data->slots[i];
    }
    setToSetupPose();
    updateWorldTransform();
}

void Skeleton::setToSetupPose() {
    setBonesToSetupPose();
    setSlotsToSetupPose();
}

void Skeleton::setBonesToSetupPose() {
    for (Bone& bone : m_bones) {
        bone.setToSetupPose();
    }
}

void Skeleton::setSlotsToSetupPose() {
    for (size_t i = 0; i < m_slots.size(); ++i) {
        m_slots[i].setToSetupPose(*this, static_cast<int>(i));
    }
}

bool Skeleton::setSkin(const std::string& name) {
    const Skin* skin = m_data->findSkin(name);
    if (!skin) {
        return false;
    }
    m_skin = skin;
    for (size_t i = 0; i < m_slots.size(); ++i) {
        const std::string& setup = m_slots[i].data->attachment;
        if (!setup.empty()) {
            // A slot keeps what it shows when the new skin lacks its setup attachment.
            if (AttachmentRef a = skin->find(static_cast<int>(i), setup)) {
                m_slots[i].attachment = std::move(a);
            }
        }
    }
    return true;
}

AttachmentRef Skeleton::getAttachment(int slotIndex, const std::string& name) const {
    if (m_skin) {
        if (AttachmentRef a = m_skin->find(slotIndex, name)) {
            return a;
        }
    }
    const Skin* fallback = m_data->defaultSkin();
    // The default skin is not searched a second time when it is the one in use.
    return fallback && fallback != m_skin ? fallback->find(slotIndex, name) : nullptr;
}

void Skeleton::updateWorldTransform() {
    // One pass is enough because a parent stands before its children, so its world transform is
    // already new when they read it.
    for (Bone& bone : m_bones) {
        const float r = bone.rotation * kRadians;
        const float cosR = std::cos(r), sinR = std::sin(r);
        // Local: translate, rotate, scale.
        const float la = cosR * bone.scaleX, lb = -sinR * bone.scaleY;
        const float lc = sinR * bone.scaleX, ld = cosR * bone.scaleY;
        const Bone* parent =
            bone.data->parent >= 0 ? &m_bones[static_cast<size_t>(bone.data->parent)] : nullptr;
        Bone root;  // the frame the root stands in
        if (!parent) {
            if (const Bone* outer = m_rootParent.get()) {
                // A copy, so the flips below leave the other skeleton's bone untouched.
                root = *outer;
            }
            if (m_flipX) {
                // Negating the whole x row mirrors everything under the root: with no outer bone,
                // a root at x = 10 lands at worldX = -10.
                root.a = -root.a, root.b = -root.b, root.worldX = -root.worldX;
            }
            if (m_flipY) {
                root.c = -root.c, root.d = -root.d, root.worldY = -root.worldY;
            }
            parent = &root;
        }
        // The position uses the parent's full transform, even when its rotation is dropped for the
        // axes below.
        bone.worldX = parent->a * bone.x + parent->b * bone.y + parent->worldX;
        bone.worldY = parent->c * bone.x + parent->d * bone.y + parent->worldY;
        float pa = parent->a, pb = parent->b, pc = parent->c, pd = parent->d;
        // A root bone is exempt and takes on the turn of its frame in either case.
        if (!(m_inheritRotation && bone.data->inheritRotation) && parent != &root) {
            // Keep the parent's scale (and mirroring), drop its turn.
            const float sx = std::hypot(pa, pc), sy = std::hypot(pb, pd);
            const float det = pa * pd - pb * pc;
            // A negative determinant means a mirrored parent, and the mirroring is kept on the y
            // axis. A parent turned 90 degrees at scale 2 has a = 0, b = -2, c = 2, d = 0, so its
            // determinant is 4 and the child sees a plain scale of 2.
            pa = sx, pc = 0, pb = 0, pd = det < 0 ? -sy : sy;
        }
        bone.a = pa * la + pb * lc;
        bone.b = pa * lb + pb * ld;
        bone.c = pc * la + pd * lc;
        bone.d = pc * lb + pd * ld;
    }
}

BoneRef Skeleton::boneRef(int index) {
    // weak_from_this() is empty unless a shared_ptr owns the skeleton, and the reference then
    // yields null.
    return {weak_from_this(), index};
}

SlotRef Skeleton::slotRef(int index) {
    return {weak_from_this(), index};
}

}  // namespace cm::host::skel
