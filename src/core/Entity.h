#pragma once
// A record for an object of a world: an identity, its world, a list of its own
// and the links of an intrusive doubly linked list. Its address must stay put
// while it is linked, so it lives on the heap and is not copied.

#include <cstdint>
#include <memory>

#include "core/Value.h"

namespace cm {

// A number not given to any other entity of this run.
std::uint64_t newEntityId();

template <class World>
struct Entity {
    std::uint64_t m_id = 0;
    World* m_world = nullptr;
    TablePtr m_list = Table::make();
    // Links of the list that holds this entity; empty until it is added.
    Entity* m_next = nullptr;
    Entity* m_prev = nullptr;

    static std::unique_ptr<Entity> create(World& world) { return std::unique_ptr<Entity>(new Entity(world)); }

    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;

private:
    explicit Entity(World& world) : m_id(newEntityId()), m_world(&world) {}
};

}  // namespace cm
