#pragma once
// The host's multi-touch listener: its wrapper is a record of callbacks that
// receive every touch of a notice as a list. No lock, hit test or result
// applies. A touch the host cancels reaches onCanceled. The game makes none.

#include <functional>
#include <vector>

#include "engine/Wrapper.h"

namespace cm {

// One touch of a notice: the five numbers by name.
struct TouchEntry {
    int touchID = 0;
    double x = 0;
    double y = 0;
    double deltaX = 0;
    double deltaY = 0;
};

class TouchAllRecord : public Wrapper {
public:
    using Callback = std::function<void(TouchAllRecord&, const std::vector<TouchEntry>& touches)>;
    static Ref<TouchAllRecord> create() { return std::make_shared<TouchAllRecord>(); }

    Callback onBegan;
    Callback onMoved;
    Callback onEnded;
    Callback onCanceled;
};

class TouchAllListener {
public:
    // Makes a host multi-touch listener whose wrapper is `touch` and returns `touch`; attach it with
    // addEventListener (engine/NodeTouch.h).
    static Ref<TouchAllRecord> create(const Ref<TouchAllRecord>& touch);
};

// The host's multi-touch notices reach their records.
void loadTouchAllListenerModule();

}  // namespace cm
