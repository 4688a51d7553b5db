#pragma once
// Pop-up animations for number labels that stack while several are in flight:
// up to four numbers of one kind rise 10 apart and longer, then the stacking
// starts over. The owner calls update every frame so that finished numbers
// leave the count.

#include <memory>
#include <vector>

#include "engine/Action.h"
#include "engine/Node.h"

namespace cm {

class NumberAction {
public:
    static std::unique_ptr<NumberAction> create() { return std::make_unique<NumberAction>(); }

    // Styles 1 and 2 rise and shrink away (2 wider and slower); style 3 pops large and drifts up.
    void runAction(Node& node, int actionType);
    void update(double deltaTime);

    struct Kept {
        HostAction action;
        double secondsLeft = 0;
    };
    // Numbers in flight of styles 1-2 and of style 3.
    int m_count = 0;
    int m_count3 = 0;
    std::vector<Kept> m_actions;
    std::vector<Kept> m_actions3;
};

}  // namespace cm
