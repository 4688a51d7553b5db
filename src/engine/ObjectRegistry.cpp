/*
 * Ties host handles to wrappers and host type ids to node classes. addCppNodeClass has to run for
 * a type before castNode or castTempNode meets a handle of it, as both look the class up by the
 * handle's type id. castNode registers what it builds, so later calls for that handle return the
 * same wrapper, until the garbage notice nulls the wrapper's handle and drops the entry.
 */
#include "engine/ObjectRegistry.h"

#include <stdexcept>
#include <utility>

namespace cm {

namespace {

AutoChildClassFn& autoChildResolver() {
    static AutoChildClassFn resolver;
    return resolver;
}

host::ObjectTable& hostObjects() {
    return host::ObjectTable::shared();
}

const NodeClass& classForType(host::Handle handle) {
    auto& classes = cppNodeClassList();
    auto it = classes.find(hostObjects().typeId(handle));
    if (it == classes.end()) {
        throw std::runtime_error("no engine class found: " + hostObjects().typeName(handle));
    }
    return *it->second;
}

std::string classEntryName(const std::string& moduleName) {
    std::string entry;
    for (char c : moduleName) {
        if (c != '.') {
            entry += c;
        }
    }
    return entry;
}

}  // namespace

// Built on the first call, so static initialisers in other files may already use it.
ObjectRegistryMap& objectRegistry() {
    static ObjectRegistryMap registry;
    return registry;
}

NodeClassMap& cppNodeClassList() {
    static NodeClassMap classes;
    return classes;
}

Ref<Wrapper> registerObject(host::Handle handle, const NodeClass* nodeClass, Ref<Wrapper> record) {
    if (!record) {
        record = std::make_shared<Wrapper>();
    }
    // The handle is set and the entry made before the host is told, so a lookup during
    // initScriptID already finds this wrapper.
    record->setHandle(handle);
    objectRegistry()[handle] = record;
    hostObjects().initScriptID(handle);
    if (nodeClass) {
        record->setNodeClass(nodeClass);
    }
    return record;
}

void addCppNodeClass(NodeClass& nodeClass) {
    host::TypeId id = hostObjects().typeIdFor(classEntryName(nodeClass.moduleName()));
    nodeClass.classID = id;
    nodeClass.className = hostObjects().typeNameOf(id);
    // try_emplace leaves an existing entry as it is, so a second class of the same id reaches the
    // throw and the first one stays in use.
    auto [it, inserted] = cppNodeClassList().try_emplace(id, &nodeClass);
    if (!inserted) {
        throw std::logic_error("must not be register");
    }
}

Ref<Wrapper> castNode(host::Handle handle, bool isAutoChild) {
    if (!handle) {
        return nullptr;
    }
    if (auto it = objectRegistry().find(handle); it != objectRegistry().end()) {
        return it->second;
    }
    const NodeClass* nodeClass = &classForType(handle);
    // The native type must have a class even for an auto child: classForType has already run, and
    // its result is what the resolver receives as byType.
    if (isAutoChild && autoChildResolver()) {
        nodeClass = &autoChildResolver()(handle, *nodeClass);
    }
    return registerObject(handle, nodeClass, nodeClass->makeWrapper());
}

// Builds a new wrapper on each call and leaves the registry alone, so onGarbageNotice does not
// find it and its handle is not nulled when the object goes.
Ref<Wrapper> castTempNode(host::Handle handle) {
    if (!handle) {
        return nullptr;
    }
    const NodeClass& nodeClass = classForType(handle);
    Ref<Wrapper> wrapper = nodeClass.makeWrapper();
    wrapper->setHandle(handle);
    wrapper->setNodeClass(&nodeClass);
    return wrapper;
}

void setAutoChildClassResolver(AutoChildClassFn resolver) {
    autoChildResolver() = std::move(resolver);
}

void onGarbageNotice(host::Handle handle) {
    auto it = objectRegistry().find(handle);
    if (it == objectRegistry().end()) {
        return;
    }
    // Held here: releasing actions may destroy objects whose notices change the registry.
    Ref<Wrapper> wrapper = it->second;
    if (wrapper) {
        wrapper->setHandle(host::kNullHandle);
        if (UpdateList* list = wrapper->schedule()) {
            list->remove(*wrapper);
        }
        wrapper->setSchedule(nullptr);
        // The action list is emptied before the first release, so code that runs during a release
        // sees no actions on this wrapper.
        for (host::Handle action : std::exchange(wrapper->_actions, {})) {
            hostObjects().release(action);
        }
    }
    // Erased by key, not through the iterator found above, which nested notices or registrations
    // may have invalidated.
    objectRegistry().erase(handle);
}

void installObjectModel() {
    hostObjects().setGarbageNotice(onGarbageNotice);
}

// The garbage notice stays installed; one for a handle cleared here finds no entry and returns.
void resetObjectModel() {
    objectRegistry().clear();
    cppNodeClassList().clear();
    autoChildResolver() = nullptr;
}

}  // namespace cm
