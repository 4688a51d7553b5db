#pragma once
// The host's mouse listener (desktop): the record is the listener's wrapper.
// Each notice sets x, y, scrollX, scrollY and buttonID, makes deltaX and deltaY
// the movement since the previous mouse notice of any mouse listener (0 for the
// first), then calls the operation the notice names. The game makes none.

#include <functional>
#include <string_view>

#include "engine/Wrapper.h"

namespace cm {

class MouseListener : public Wrapper {
public:
    using Operation = std::function<void(MouseListener&)>;

    // Makes a host mouse listener whose wrapper is `record` (a new one when none is given) and returns
    // it; attach it with addEventListener (engine/NodeTouch.h).
    static Ref<MouseListener> create(Ref<MouseListener> record = nullptr);

    // Unset: the operation does nothing.
    Operation onDown;
    Operation onUp;
    Operation onMove;
    Operation onScroll;

    double x = 0;
    double y = 0;
    double scrollX = 0;
    double scrollY = 0;
    int buttonID = 0;
    double deltaX = 0;
    double deltaY = 0;

    // The host's notice: "onDown", "onUp", "onMove" or "onScroll"; another name is logged.
    void notice(std::string_view eventName, double px, double py, double sx, double sy, int button);
    // Forgets the previous notice's place (a fresh start, and tests).
    static void resetMovement();
};

// The host's mouse notices reach their records.
void loadMouseListenerModule();

}  // namespace cm
