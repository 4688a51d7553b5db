/*
 * Gives each scene the graph's design size at construction; later setDesignSize() calls don't
 * resize it.
 */
#include "host/Scene.h"

#include "host/SceneGraph.h"

namespace cm::host {

Scene::Scene(SceneGraph& graph) : Node(graph) {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize({graph.designWidth(), graph.designHeight()});
}

}  // namespace cm::host
