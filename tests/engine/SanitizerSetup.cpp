// The GL driver's lifetime allocations, as the host tests pin and suppress them: the screenshot tests
// of this binary draw through the gl backend too.
#include "../host/SanitizerSetup.cpp"
