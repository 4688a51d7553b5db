// Mesa's EGL and software GL driver keep some allocations until the process ends and are unloaded
// (dlclose) when SDL lets go of GL, so LeakSanitizer would report them without names. Pinning them
// keeps their names for the narrow suppressions below; only allocations made inside these libraries
// are suppressed, never ones of ours.

#include <dlfcn.h>

#include <initializer_list>

namespace {

struct PinGlDriver {
    PinGlDriver() {
        for (const char* lib :
             {"libEGL_mesa.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "libGLX_mesa.so.0"}) {
            dlopen(lib, RTLD_LAZY | RTLD_NODELETE);
        }
    }
} pinGlDriver;

}  // namespace

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libEGL_mesa.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:swrast_dri.so\n"
           "leak:libLLVM-15.so\n"
           "leak:libglapi.so\n";
}
