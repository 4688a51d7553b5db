#include "Painters.h"

namespace cm::assets {

void addUiPainters(std::map<std::string, Painter>&) {}

}  // namespace cm::assets
