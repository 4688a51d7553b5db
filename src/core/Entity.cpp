#include "core/Entity.h"

namespace cm {

std::uint64_t newEntityId() {
    // Counting from 1 keeps 0 free to mean no entity.
    static std::uint64_t next = 1;
    return next++;
}

}  // namespace cm
