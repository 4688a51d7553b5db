#include "Painters.h"

namespace cm::assets {

void addEffectPainters(std::map<std::string, Painter>&) {}

}  // namespace cm::assets
