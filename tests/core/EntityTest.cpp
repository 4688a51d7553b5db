/*
 * Checks that a new entity points to its world, has a non-zero id and an empty list that it shares
 * with no other entity, and starts unlinked.
 */
#include "core/Entity.h"

#include <gtest/gtest.h>

namespace cm {
namespace {

struct World {};

TEST(Entity, CreatedWithItsWorldAnOwnIdAndNoLinks) {
    World world;
    const auto a = Entity<World>::create(world);
    const auto b = Entity<World>::create(world);
    EXPECT_EQ(a->m_world, &world);
    EXPECT_NE(a->m_id, 0u);
    EXPECT_NE(a->m_id, b->m_id);
    ASSERT_TRUE(a->m_list);
    EXPECT_TRUE(a->m_list->empty());
    EXPECT_NE(a->m_list, b->m_list);
    EXPECT_EQ(a->m_next, nullptr);
    EXPECT_EQ(a->m_prev, nullptr);
}

}  // namespace
}  // namespace cm
