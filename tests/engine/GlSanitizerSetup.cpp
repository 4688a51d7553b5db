// The skeleton screenshot draws through Mesa's GL in this binary too: the same pinning and
// library-named leak suppressions as the host tests (they must sit in the binary's own sources).
#include "host/SanitizerSetup.cpp"
