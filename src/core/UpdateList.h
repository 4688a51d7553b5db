#pragma once
// Stable object identity and the application's update set.
//
// Registries (the update set, event and bridge listeners, timer owners) key objects
// by an `Identity`: a number never reused during a run plus a liveness token that
// holders watch weakly, so a freed object is skipped rather than called, and an
// object made at a freed one's address is never taken for it.
//
// `UpdateList` holds objects with `update(float delta)`. Each member is stepped at
// most once per `update`; a member may remove itself or any other member during
// the step; one entered during the step is stepped from the next `update`.

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace cm {

class Identity {
public:
    Identity() : m_id(nextId()), m_alive(std::make_shared<char>(0)) {}
    // A copy is another object: it gets an identity of its own.
    Identity(const Identity&) : Identity() {}
    Identity& operator=(const Identity&) { return *this; }
    virtual ~Identity() = default;

    uint64_t objectId() const { return m_id; }
    // Expires when the object is destroyed.
    std::weak_ptr<const void> lifeToken() const { return m_alive; }

private:
    static uint64_t nextId() {
        static std::atomic<uint64_t> next{1};
        return next++;
    }

    uint64_t m_id;
    std::shared_ptr<char> m_alive;
};

// A member of an update set.
class Updatable : public virtual Identity {
public:
    virtual void update(float delta) = 0;
};

// Has an identity so that holders (the event dispatcher) can tell when it is gone.
class UpdateList : public Identity {
public:
    // Entering a member twice keeps one entry.
    void add(Updatable& object) {
        auto [it, inserted] = m_members.try_emplace(object.objectId());
        if (inserted) {
            it->second = Member{&object, object.lifeToken(), m_stepping ? m_step : 0};
        }
    }

    void remove(const Identity& object) { m_members.erase(object.objectId()); }

    bool contains(const Identity& object) const {
        auto it = m_members.find(object.objectId());
        return it != m_members.end() && !it->second.token.expired();
    }

    size_t size() const { return m_members.size(); }
    void clear() { m_members.clear(); }

    // Steps the members present when the step begins, in the order they were made.
    void update(float delta) {
        const uint64_t step = ++m_step;
        const bool outer = !m_stepping;
        // The outer step reuses one list of ids from frame to frame; a nested one takes its own.
        std::vector<uint64_t> nested;
        std::vector<uint64_t>& ids = outer ? m_ids : nested;
        ids.clear();
        for (const auto& [id, member] : m_members) {
            ids.push_back(id);
        }
        m_stepping = true;
        struct Reset {
            UpdateList& list;
            bool outer;
            ~Reset() {
                if (outer) {
                    list.m_stepping = false;
                }
            }
        } reset{*this, outer};
        for (uint64_t id : ids) {
            auto it = m_members.find(id);
            if (it == m_members.end() || it->second.enteredInStep == step) {
                continue;
            }
            if (it->second.token.expired()) {
                m_members.erase(it);
                continue;
            }
            it->second.object->update(delta);
        }
    }

private:
    struct Member {
        Updatable* object = nullptr;
        std::weak_ptr<const void> token;
        // Members entered during a step wait for the next one.
        uint64_t enteredInStep = 0;
    };

    std::map<uint64_t, Member> m_members;
    std::vector<uint64_t> m_ids;
    uint64_t m_step = 0;
    bool m_stepping = false;
};

}  // namespace cm
