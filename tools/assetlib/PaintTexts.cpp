#include "Painters.h"

namespace cm::assets {

void addTextPainters(std::map<std::string, Painter>&) {}

}  // namespace cm::assets
