#pragma once
// Particle systems read from description files in the property-list format
// (docs/particle-format.md lists the keys we read). A system emits while it is
// active (for its duration, or for ever with -1), moves its particles by
// gravity and radial and tangential acceleration (gravity mode) or by a
// turning radius (radius mode), and draws each as a textured square. It
// advances only when its owner calls update.
//
// Position types: free particles stay where they were emitted in the scene,
// relative ones follow the emitter's parent, grouped ones move with the
// emitter.

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "host/Node.h"
#include "host/Texture.h"

namespace cm::host {

struct ParticleConfig {
    struct Colour {
        float r = 1, g = 1, b = 1, a = 1;
    };
    int maxParticles = 0;
    float duration = -1;  // seconds of emission; -1 for ever
    float life = 1, lifeVariance = 0;
    float angle = 90, angleVariance = 0;  // degrees, counter-clockwise from the x axis
    Vec2 sourceVariance;
    float startSize = 10, startSizeVariance = 0;
    float endSize = -1, endSizeVariance = 0;  // -1: the start size throughout
    Colour startColor, startColorVariance, endColor, endColorVariance;
    float startSpin = 0, startSpinVariance = 0, endSpin = 0, endSpinVariance = 0;
    // Emitter mode 0: gravity; 1: radius.
    int emitterType = 0;
    Vec2 gravity;
    float speed = 0, speedVariance = 0;
    float radialAccel = 0, radialAccelVariance = 0;
    float tangentialAccel = 0, tangentialAccelVariance = 0;
    float maxRadius = 0, maxRadiusVariance = 0, minRadius = 0;
    float rotatePerSecond = 0, rotatePerSecondVariance = 0;
    uint32_t blendSource = 0x0302, blendDestination = 0x0303;  // GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA
    std::string textureFileName;
};

// Reads a description; false with the reason in `error` for text that is no such description.
bool parseParticleConfig(std::string_view text, ParticleConfig& out, std::string& error);

class ParticleSystem : public Node {
public:
    static constexpr std::string_view kTypeName = "ParticleSystem";
    enum class PositionType { Free = 0, Relative = 1, Grouped = 2 };

    // Reads the file through the graph's asset resolver; a missing or malformed file is logged and gives
    // a system that emits nothing. The texture is looked up beside the file.
    ParticleSystem(SceneGraph& graph, const std::string& path);
    ParticleSystem(SceneGraph& graph, ParticleConfig config, std::shared_ptr<Texture> texture = nullptr);

    void update(float delta);
    void stopSystem() { m_active = false; }
    // Starts emitting again from the beginning, dropping the live particles.
    void resetSystem();
    bool isActive() const { return m_active; }
    // Emission has ended and no particle is left.
    bool isFinished() const { return !m_active && m_particles.empty(); }
    void setAutoRemoveOnFinish(bool on) { m_autoRemove = on; }
    void setPositionType(PositionType t) { m_positionType = t; }
    PositionType positionType() const { return m_positionType; }
    size_t particleCount() const { return m_particles.size(); }
    const ParticleConfig& config() const { return m_config; }
    void setSeed(uint32_t seed) { m_random.seed(seed); }

    void draw(DrawList& out, const Affine& world, Color4B shown) override;

private:
    struct Particle {
        Vec2 pos;     // from the emission point
        Vec2 origin;  // the emission point: in the scene (free), the parent (relative), 0 (grouped)
        Vec2 dir;     // gravity mode: velocity
        float radialAccel, tangentialAccel;
        float angle, degreesPerSecond, radius, deltaRadius;  // radius mode
        ParticleConfig::Colour color, deltaColor;
        float size, deltaSize;
        float spin, deltaSpin;
        float life;
    };
    void emit();
    float vary(float base, float variance);

    ParticleConfig m_config;
    std::shared_ptr<Texture> m_texture;
    std::vector<Particle> m_particles;
    std::mt19937 m_random{0x5eed};
    float m_elapsed = 0;
    float m_emitCounter = 0;
    bool m_active = true;
    bool m_autoRemove = false;
    PositionType m_positionType = PositionType::Free;
};

}  // namespace cm::host
