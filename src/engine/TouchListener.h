#pragma once
// The host's single-touch listener as the engine layer sees it: its wrapper is
// a touch record, and the host's notices ("OnBegan", "OnMoved", "OnEnded")
// arrive at the record, which tells a click from a cancel (engine/TouchRecord.h).
//
// A click plays the record's sound as an effect through the audio service.
//
// A touch the host cancels (the window lost it) reaches the record as a cancel:
// a bound record's press state goes off and onCanceled runs; an unbound
// record's onCanceled runs when it has one.

#include <functional>
#include <string>

#include "engine/TouchRecord.h"

namespace cm {

class TouchListener {
public:
    // Makes a host single-touch listener whose wrapper is `touch` and returns `touch`. A bound record
    // (node set) takes its normal scale and hit rectangle now, unless given.
    static Ref<TouchRecord> create(const Ref<TouchRecord>& touch);

    // The host's notices, routed to the record of the listener's handle.
    static bool onBegan(TouchRecord& touch, float x, float y, int id);
    static void onMoved(TouchRecord& touch, float x, float y, float dx, float dy, int id);
    static void onEnded(TouchRecord& touch, float x, float y, int id);
    static void onCancelled(TouchRecord& touch, float x, float y, int id);
};

// The listener's part of the engine layer's load: the host's single-touch notices reach their records,
// and the host shell's touches go to the touch dispatcher over the running scene.
void loadTouchListenerModule();

}  // namespace cm
