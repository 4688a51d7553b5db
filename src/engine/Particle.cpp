/*
 * Forwards the effect's calls to the host's particle system. The methods look the host object up
 * through nativeAs each time; when that gives null, setters do nothing and getters return 0 or
 * false.
 */
#include "engine/Particle.h"

#include "host/Particles.h"

namespace cm {

Ref<Particle> Particle::create(const std::string& fileName, const Ref<Node>& rootNode) {
    return createAs<Particle>(fileName, rootNode);
}

host::Handle Particle::createNode(const std::string& fileName, const Ref<Node>&) {
    return makeHost<host::ParticleSystem>(fileName);
}

void Particle::init(const std::string&, const Ref<Node>&) {
    scheduleHostUpdate();
}

void Particle::update(float delta) {
    if (auto* n = nativeAs<host::ParticleSystem>()) {
        n->update(delta);
    }
}

void Particle::setPositionType(std::string_view type) {
    // "free" needs no test of its own, as it falls through to 0 like an unlisted name.
    setPositionType(type == "relative" ? 1 : type == "grouped" ? 2 : 0);
}

void Particle::setPositionType(int type) {
    if (auto* n = nativeAs<host::ParticleSystem>()) {
        n->setPositionType(type == 1   ? host::ParticleSystem::PositionType::Relative
                           : type == 2 ? host::ParticleSystem::PositionType::Grouped
                                       : host::ParticleSystem::PositionType::Free);
    }
}

int Particle::getPositionType() const {
    const auto* n = nativeAs<host::ParticleSystem>();
    // Numbers set through setPositionType come back unchanged only while the host's enumerators
    // count Free 0, Relative 1, Grouped 2.
    return n ? static_cast<int>(n->positionType()) : 0;
}

void Particle::setAutoRemoveOnFinish() {
    if (auto* n = nativeAs<host::ParticleSystem>()) {
        // This can only be switched on here; there is no call to take it back.
        n->setAutoRemoveOnFinish(true);
    }
}

void Particle::stopSystem() {
    if (auto* n = nativeAs<host::ParticleSystem>()) {
        n->stopSystem();
    }
}

void Particle::resetSystem() {
    if (auto* n = nativeAs<host::ParticleSystem>()) {
        n->resetSystem();
    }
}

bool Particle::isActive() const {
    const auto* n = nativeAs<host::ParticleSystem>();
    return n && n->isActive();
}

}  // namespace cm
