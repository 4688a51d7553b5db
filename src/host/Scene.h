#pragma once
// The root of a screen: a node the size of the design area whose transform is the identity.

#include "host/Node.h"

namespace cm::host {

class Scene : public Node {
public:
    static constexpr std::string_view kTypeName = "Scene";
    explicit Scene(SceneGraph& graph);
};

}  // namespace cm::host
