/*
 * Turns a property-list description into a running particle effect. The parser fills a
 * configuration that stays unchanged while the system runs. Each update first emits new particles,
 * then moves and ages all live ones, then erases those whose life has run out. Random choices and
 * per-second rates of change are fixed when a particle is born, so later steps mainly add rate
 * times elapsed time. Drawing changes no state: it places each particle by the position type and
 * adds one quad for it.
 */
#include "host/Particles.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <pugixml.hpp>
#include <sstream>
#include <unordered_map>

#include "core/Log.h"
#include "host/DrawList.h"
#include "host/SceneGraph.h"

namespace cm::host {

namespace {

float radians(float degrees) {
    return degrees * std::numbers::pi_v<float> / 180.0f;
}

// Keeps numbers usable: a value that is not finite counts as 0.
float finite(double v) {
    return std::isfinite(v) ? static_cast<float>(v) : 0.0f;
}

// The largest system a description may ask for.
constexpr int kMaxParticles = 100000;

}  // namespace

// Collects the dictionary's values by key first and builds the configuration afterwards, so the
// order of keys in the text does not matter. On failure `out` is left untouched, since it is
// assigned only at the very end.
bool parseParticleConfig(std::string_view text, ParticleConfig& out, std::string& error) {
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size());
    if (!parsed) {
        error = fmt::format("not XML: {} at offset {}", parsed.description(), parsed.offset);
        return false;
    }
    const pugi::xml_node dict = doc.child("plist").child("dict");
    if (!dict) {
        error = "no <plist><dict> at the top";
        return false;
    }
    std::unordered_map<std::string, double> numbers;
    std::unordered_map<std::string, std::string> texts;
    for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key")) {
        // The value is whatever element follows the key. Kinds other than numbers, booleans and
        // strings are skipped, so such a key counts as absent and gets its default.
        const pugi::xml_node value = key.next_sibling();
        if (!value) {
            error = fmt::format("the key \"{}\" has no value", key.text().get());
            return false;
        }
        const std::string name = key.text().get();
        const std::string_view kind = value.name();
        if (kind == "real" || kind == "integer") {
            numbers[name] = value.text().as_double();
        } else if (kind == "true" || kind == "false") {
            numbers[name] = kind == "true" ? 1 : 0;
        } else if (kind == "string") {
            texts[name] = value.text().get();
        }
    }
    // The fallback serves only for an absent key. A key that is present with a value that is not
    // finite gives 0 instead.
    auto num = [&](const char* key, float fallback) {
        auto it = numbers.find(key);
        return it == numbers.end() ? fallback : finite(it->second);
    };
    auto colour = [&](const char* prefix, ParticleConfig::Colour fallback) {
        const std::string p = prefix;
        return ParticleConfig::Colour{
            num((p + "Red").c_str(), fallback.r), num((p + "Green").c_str(), fallback.g),
            num((p + "Blue").c_str(), fallback.b), num((p + "Alpha").c_str(), fallback.a)};
    };
    ParticleConfig c;
    const float maxParticles = num("maxParticles", 0);
    // Checked while still a float, so the cast to int below cannot overflow.
    if (maxParticles < 0 || maxParticles > kMaxParticles) {
        error = fmt::format("maxParticles {} is outside 0 to {}", maxParticles, kMaxParticles);
        return false;
    }
    c.maxParticles = static_cast<int>(maxParticles);
    c.duration = num("duration", -1);
    c.life = std::max(0.0f, num("particleLifespan", 1));
    c.lifeVariance = num("particleLifespanVariance", 0);
    c.angle = num("angle", 90);
    c.angleVariance = num("angleVariance", 0);
    c.sourceVariance = {num("sourcePositionVariancex", 0), num("sourcePositionVariancey", 0)};
    c.startSize = num("startParticleSize", 10);
    c.startSizeVariance = num("startParticleSizeVariance", 0);
    c.endSize = num("finishParticleSize", -1);
    c.endSizeVariance = num("finishParticleSizeVariance", 0);
    c.startColor = colour("startColor", {});
    c.startColorVariance = colour("startColorVariance", {0, 0, 0, 0});
    // The start colour must be read before this, because it is the default here: a description
    // without a finish colour keeps its start colour, apart from the variances. The end spin below
    // relies on the start spin in the same way.
    c.endColor = colour("finishColor", c.startColor);
    c.endColorVariance = colour("finishColorVariance", {0, 0, 0, 0});
    c.startSpin = num("rotationStart", 0);
    c.startSpinVariance = num("rotationStartVariance", 0);
    c.endSpin = num("rotationEnd", c.startSpin);
    c.endSpinVariance = num("rotationEndVariance", 0);
    // Every value other than 1 selects gravity mode, so later code needs to test for 0 only.
    c.emitterType = num("emitterType", 0) == 1 ? 1 : 0;
    c.gravity = {num("gravityx", 0), num("gravityy", 0)};
    c.speed = num("speed", 0);
    c.speedVariance = num("speedVariance", 0);
    c.radialAccel = num("radialAcceleration", 0);
    c.radialAccelVariance = num("radialAccelVariance", 0);
    c.tangentialAccel = num("tangentialAcceleration", 0);
    c.tangentialAccelVariance = num("tangentialAccelVariance", 0);
    c.maxRadius = num("maxRadius", 0);
    c.maxRadiusVariance = num("maxRadiusVariance", 0);
    c.minRadius = num("minRadius", 0);
    c.rotatePerSecond = num("rotatePerSecond", 0);
    c.rotatePerSecondVariance = num("rotatePerSecondVariance", 0);
    // Converting a negative float to an unsigned integer is undefined, so negative factors become
    // 0 first.
    c.blendSource = static_cast<uint32_t>(std::max(0.0f, num("blendFuncSource", 0x0302)));
    c.blendDestination = static_cast<uint32_t>(std::max(0.0f, num("blendFuncDestination", 0x0303)));
    if (auto it = texts.find("textureFileName"); it != texts.end()) {
        c.textureFileName = it->second;
    }
    out = std::move(c);
    return true;
}

// Each failure is logged and leaves the system inactive, so the constructor does not throw for a
// bad description and the node can still be used.
ParticleSystem::ParticleSystem(SceneGraph& graph, const std::string& path) : Node(graph) {
    const std::string file = graph.textures().resolvePath(path);
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        logError(fmt::format("particle file \"{}\" cannot be read", path));
        m_active = false;
        return;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    if (!parseParticleConfig(text.str(), m_config, error)) {
        logError(fmt::format("particle file \"{}\": {}", path, error));
        m_config = {};
        m_active = false;
        return;
    }
    if (!m_config.textureFileName.empty()) {
        // Built from the path as given, not the resolved one: "fx/fire.plist" naming "spark.png"
        // asks for "fx/spark.png".
        const std::string beside =
            (std::filesystem::path(path).parent_path() / m_config.textureFileName).generic_string();
        m_texture = graph.textures().addImage(beside);
    }
}

ParticleSystem::ParticleSystem(SceneGraph& graph, ParticleConfig config, std::shared_ptr<Texture> texture)
    : Node(graph), m_config(std::move(config)), m_texture(std::move(texture)) {}

// The random generator is not reseeded, so a second run differs from the first unless setSeed is
// called again.
void ParticleSystem::resetSystem() {
    m_active = true;
    m_elapsed = 0;
    m_emitCounter = 0;
    m_particles.clear();
}

// Picks evenly around the base: 10 with variance 2 gives 8 to 12. A number is drawn even when the
// variance is 0, so for a given seed the order of calls in emit decides the whole effect; moving
// them changes what a fixed seed shows.
float ParticleSystem::vary(float base, float variance) {
    return base + variance * std::uniform_real_distribution<float>(-1, 1)(m_random);
}

void ParticleSystem::emit() {
    const ParticleConfig& c = m_config;
    Particle p{};
    // Life comes first because the rates below divide by it. A particle with no life is dropped
    // here, yet update still counts it as emitted, which keeps its loop from running on.
    p.life = std::max(0.0f, vary(c.life, c.lifeVariance));
    if (p.life <= 0) {
        return;
    }
    p.pos = {vary(0, c.sourceVariance.x), vary(0, c.sourceVariance.y)};
    // The origin is recorded once, at birth, so moving the emitter later does not drag free or
    // relative particles along. Grouped ones keep the zero origin.
    if (m_positionType == PositionType::Free) {
        p.origin = convertToWorldSpace(anchorPointInPoints());
    } else if (m_positionType == PositionType::Relative) {
        p.origin = position();
    }
    // Gives a channel its start value and the change per second that reaches the end value as life
    // runs out: from 1 to 0 over 2 seconds is -0.5.
    auto channel = [&](float start, float startVar, float end, float endVar, float& value, float& delta) {
        value = std::clamp(vary(start, startVar), 0.0f, 1.0f);
        delta = (std::clamp(vary(end, endVar), 0.0f, 1.0f) - value) / p.life;
    };
    channel(c.startColor.r, c.startColorVariance.r, c.endColor.r, c.endColorVariance.r, p.color.r,
            p.deltaColor.r);
    channel(c.startColor.g, c.startColorVariance.g, c.endColor.g, c.endColorVariance.g, p.color.g,
            p.deltaColor.g);
    channel(c.startColor.b, c.startColorVariance.b, c.endColor.b, c.endColorVariance.b, p.color.b,
            p.deltaColor.b);
    channel(c.startColor.a, c.startColorVariance.a, c.endColor.a, c.endColorVariance.a, p.color.a,
            p.deltaColor.a);
    p.size = std::max(0.0f, vary(c.startSize, c.startSizeVariance));
    p.deltaSize = c.endSize < 0 ? 0 : (std::max(0.0f, vary(c.endSize, c.endSizeVariance)) - p.size) / p.life;
    p.spin = vary(c.startSpin, c.startSpinVariance);
    p.deltaSpin = (vary(c.endSpin, c.endSpinVariance) - p.spin) / p.life;
    const float a = radians(vary(c.angle, c.angleVariance));
    if (c.emitterType == 0) {
        const float speed = vary(c.speed, c.speedVariance);
        p.dir = {std::cos(a) * speed, std::sin(a) * speed};
        p.radialAccel = vary(c.radialAccel, c.radialAccelVariance);
        p.tangentialAccel = vary(c.tangentialAccel, c.tangentialAccelVariance);
    } else {
        p.radius = vary(c.maxRadius, c.maxRadiusVariance);
        // Reaches the minimum radius at the end of life: from 100 to 20 over 4 seconds is -20 per
        // second.
        p.deltaRadius = (c.minRadius - p.radius) / p.life;
        p.angle = a;
        // Holds radians per second despite its name, as update adds it to an angle in radians.
        p.degreesPerSecond = radians(vary(c.rotatePerSecond, c.rotatePerSecondVariance));
    }
    m_particles.push_back(p);
}

void ParticleSystem::update(float delta) {
    // Written as a negation so that NaN is turned away along with zero and negative steps.
    if (!(delta > 0)) {
        return;
    }
    if (m_active && m_config.maxParticles > 0 && m_config.life > 0) {
        // This rate replaces particles about as fast as they die: 100 particles living 2 seconds
        // need 50 per second, so a step of 0.1 seconds emits 5. The fraction left over stays in
        // the counter for the next update.
        const float rate = static_cast<float>(m_config.maxParticles) / m_config.life;
        // The cap keeps a long frame, or a long time at full count, from saving up more than one
        // full load of emissions.
        m_emitCounter = std::min(m_emitCounter + delta * rate, static_cast<float>(m_config.maxParticles));
        while (m_emitCounter >= 1 && static_cast<int>(m_particles.size()) < m_config.maxParticles) {
            emit();
            m_emitCounter -= 1;
        }
    }
    // Tested after emitting, so the update that reaches the duration still emits, and a duration
    // of 0 gives one update's worth.
    if (m_active) {
        m_elapsed += delta;
        if (m_config.duration >= 0 && m_elapsed >= m_config.duration) {
            m_active = false;
        }
    }
    for (Particle& p : m_particles) {
        p.life -= delta;
        if (m_config.emitterType == 0) {
            // Radial acceleration points away from the emission point. A particle exactly on it
            // has no direction, and the zero vector avoids dividing by zero.
            const float len = std::hypot(p.pos.x, p.pos.y);
            const Vec2 radial = len > 0 ? Vec2{p.pos.x / len, p.pos.y / len} : Vec2{};
            const Vec2 tangential{-radial.y, radial.x};
            p.dir.x +=
                (radial.x * p.radialAccel + tangential.x * p.tangentialAccel + m_config.gravity.x) * delta;
            p.dir.y +=
                (radial.y * p.radialAccel + tangential.y * p.tangentialAccel + m_config.gravity.y) * delta;
            p.pos.x += p.dir.x * delta;
            p.pos.y += p.dir.y * delta;
        } else {
            p.angle += p.degreesPerSecond * delta;
            p.radius += p.deltaRadius * delta;
            // The position is computed afresh from angle and radius, replacing the one set at
            // birth. Angle 0 lies to the left of the emission point because of the minus signs.
            p.pos = {-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius};
        }
        p.color.r += p.deltaColor.r * delta;
        p.color.g += p.deltaColor.g * delta;
        p.color.b += p.deltaColor.b * delta;
        p.color.a += p.deltaColor.a * delta;
        p.size = std::max(0.0f, p.size + p.deltaSize * delta);
        p.spin += p.deltaSpin * delta;
    }
    std::erase_if(m_particles, [](const Particle& p) { return p.life <= 0; });
    // Kept as the last step, so no member is read after the node has left its parent.
    if (m_autoRemove && isFinished() && parent()) {
        removeFromParent(true);
    }
}

void ParticleSystem::draw(DrawList& out, const Affine& world, Color4B shown) {
    if (m_particles.empty()) {
        return;
    }
    const Affine parentWorld = parent() ? parent()->nodeToWorldTransform() : Affine{};
    const Vec2 anchor = anchorPointInPoints();
    // Our colours are premultiplied: a description's source alpha factor becomes one.
    const BlendFunc blend{m_config.blendSource == 0x0302 ? 1u : m_config.blendSource,
                          m_config.blendDestination};
    QuadUV uv{};
    if (m_texture) {
        // Corners run lower left, lower right, upper left, upper right; v is 1 at the bottom
        // because the picture's first row is its top.
        uv = {{0, 1, 0, 1}, {1, 1, 0, 0}};
    }
    // Only the centre goes through a transform. Size and spin are applied afterwards, so the
    // node's own scale and rotation do not change the squares themselves.
    for (const Particle& p : m_particles) {
        Vec2 centre;
        if (m_positionType == PositionType::Grouped) {
            centre = world.apply({anchor.x + p.pos.x, anchor.y + p.pos.y});
        } else if (m_positionType == PositionType::Relative) {
            centre = parentWorld.apply({p.origin.x + p.pos.x, p.origin.y + p.pos.y});
        } else {
            centre = {p.origin.x + p.pos.x, p.origin.y + p.pos.y};
        }
        // Update lets channels drift past their range, so they are clamped here before the cast,
        // which cuts off fractions: 0.5 of 255 gives 127.
        const Color4B c{static_cast<uint8_t>(std::clamp(p.color.r, 0.0f, 1.0f) * shown.r),
                        static_cast<uint8_t>(std::clamp(p.color.g, 0.0f, 1.0f) * shown.g),
                        static_cast<uint8_t>(std::clamp(p.color.b, 0.0f, 1.0f) * shown.b),
                        static_cast<uint8_t>(std::clamp(p.color.a, 0.0f, 1.0f) * shown.a)};
        const float h = p.size / 2, cs = std::cos(radians(p.spin)), sn = std::sin(radians(p.spin));
        const Vec2 offs[4] = {{-h, -h}, {h, -h}, {-h, h}, {h, h}};
        Vertex q[4];
        for (int i = 0; i < 4; ++i) {
            // Spin turns clockwise, as node rotation does.
            const Vec2 o{offs[i].x * cs + offs[i].y * sn, -offs[i].x * sn + offs[i].y * cs};
            q[i] = makeVertex({centre.x + o.x, centre.y + o.y}, uv.u[i], uv.v[i], c);
        }
        out.addQuad(m_texture.get(), blend, program(), q);
    }
}

}  // namespace cm::host
