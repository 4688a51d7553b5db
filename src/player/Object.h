#pragma once
// The base of persisted records: a record knows the dirty key of its file, marks
// that file dirty through the player, and raises events whose first argument
// stands for the record (its dirty key; listeners reach the record itself
// through the player).

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "core/Value.h"

namespace cm {

class Player;
class Metadata;
class RedDotManager;

// The answer of an operation that the game expects to be refused at times: false
// with an error code ("GoldLack"), or false alone.
struct OpResult {
    bool ok = false;
    std::string code;

    static OpResult done() { return {true, {}}; }
    static OpResult refused(std::string errorCode = {}) { return {false, std::move(errorCode)}; }
    explicit operator bool() const { return ok; }
};

class Object {
public:
    explicit Object(std::string dirtyKey) : m_dirtyKey(std::move(dirtyKey)) {}
    virtual ~Object() = default;

    // A record of class T: its defaults, the loaded data merged over them, then its
    // init. `data` may be nil (defaults only).
    template <class T>
    static std::unique_ptr<T> create(const Value& data) {
        auto record = std::make_unique<T>();
        record->merge(data);
        record->init();
        return record;
    }

    virtual void merge(const Value& /*data*/) {}
    virtual void init() {}

    const std::string& dirtyKey() const { return m_dirtyKey; }
    void setDirty(bool isSaveOnFrame = false) const;
    // Up to three arguments of the caller after the record.
    void addEvent(const std::string& key, std::initializer_list<Value> args = {}) const;
    // Up to five arguments of the caller after the record.
    void addStackEvent(const std::string& key, std::initializer_list<Value> args = {}) const;

    static Player& player();
    static Metadata& meta();
    static RedDotManager& redDotManager();

protected:
    std::string m_dirtyKey;
};

}  // namespace cm
