// The host tests draw through the gl backend: Mesa's lifetime allocations are named and suppressed.
#include "support/GlLeakSuppressions.h"
