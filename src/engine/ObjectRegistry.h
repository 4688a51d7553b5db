#pragma once
// The one registry from native handle to wrapper, and the node classes entered
// by the host's native class id, so that a node the host made by itself gets
// its class the first time the system meets it. Installing the object model
// makes the host's garbage notice mark a destroyed object's wrapper dead.

#include <functional>
#include <string>
#include <unordered_map>

#include "engine/Wrapper.h"
#include "host/ObjectTable.h"

namespace cm {

// A node class as the registry knows it: its module name and a maker of bare wrappers.
class NodeClass {
public:
    // The dotted module name under which the class is defined ("Node", "UI.Text").
    explicit NodeClass(std::string moduleName) : m_moduleName(std::move(moduleName)) {}
    virtual ~NodeClass() = default;
    NodeClass(const NodeClass&) = delete;
    NodeClass& operator=(const NodeClass&) = delete;

    const std::string& moduleName() const { return m_moduleName; }
    // A new wrapper of the class, not registered.
    virtual Ref<Wrapper> makeWrapper() const = 0;

    // Set by addCppNodeClass from the host's class entry.
    host::TypeId classID = 0;
    std::string className;

private:
    std::string m_moduleName;
};

template <class T>
class NodeClassOf : public NodeClass {
public:
    using NodeClass::NodeClass;
    Ref<Wrapper> makeWrapper() const override { return std::make_shared<T>(); }
};

using ObjectRegistryMap = std::unordered_map<host::Handle, Ref<Wrapper>, host::HandleHash>;
// Classes are entered once at load and outlive their entries.
using NodeClassMap = std::unordered_map<host::TypeId, const NodeClass*>;

ObjectRegistryMap& objectRegistry();
NodeClassMap& cppNodeClassList();

// Makes the record (a new plain wrapper when none is given) the wrapper of the handle and attaches
// the class when one is given; an earlier wrapper of the handle leaves the registry but keeps its
// handle. Tells the host (initScriptID).
Ref<Wrapper> registerObject(host::Handle handle, const NodeClass* nodeClass = nullptr,
                            Ref<Wrapper> record = nullptr);
template <class T>
Ref<T> registerObject(host::Handle handle, const NodeClass* nodeClass, Ref<T> record) {
    registerObject(handle, nodeClass, Ref<Wrapper>(record));
    return record;
}

// Enters the class under the id of the host's class entry named by its module name's parts joined
// ("UI.Text" asks "UIText"); throws "must not be register" for a second class of one id.
void addCppNodeClass(NodeClass& nodeClass);

// The wrapper of a handle the host handed over, made on first contact; null for no handle. Throws
// when no class is entered for the handle's native type. With isAutoChild the class comes from
// the auto-child resolver (layout files) instead of the native type.
Ref<Wrapper> castNode(host::Handle handle, bool isAutoChild = false);
// A throw-away wrapper of the handle's entered class, outside the registry.
Ref<Wrapper> castTempNode(host::Handle handle);

// Picks the class of an auto child; by default the one entered for its native type.
using AutoChildClassFn = std::function<const NodeClass&(host::Handle, const NodeClass& byType)>;
void setAutoChildClassResolver(AutoChildClassFn resolver);

// What the host's garbage notice does for a destroyed object's handle.
void onGarbageNotice(host::Handle handle);
// Installs onGarbageNotice with the host (once, when the object model loads).
void installObjectModel();
// Empties both maps and forgets the resolver (a fresh start, and tests).
void resetObjectModel();

}  // namespace cm
