#pragma once
// The one place a single-instance service of type T is kept: made on first use,
// dropped on demand so that start-up can run again and tests start fresh.
//
// The slot is a function-local static, so it comes to be on its first use and is
// torn down at exit in the usual reverse order, as a static of the service's own
// would be. The service's maker is passed in, so private constructors and
// service-specific making stay with the service.

#include <memory>
#include <utility>

namespace cm {

template <class T>
class InstanceSlot {
public:
    // The instance; `make()` (returning std::unique_ptr<T>) makes it when there is none.
    template <class Make>
    static T& get(Make&& make) {
        std::unique_ptr<T>& held = slot();
        if (!held) {
            held = std::forward<Make>(make)();
        }
        return *held;
    }

    // The instance, made by T's default constructor when there is none.
    static T& get() {
        return get([] { return std::make_unique<T>(); });
    }

    // As get(make), and `start(T&)` runs on a new instance once it is stored, so that the
    // start may reach the instance again. A start that throws leaves the slot empty.
    template <class Make, class Start>
    static T& get(Make&& make, Start&& start) {
        if (T* made = find()) {
            return *made;
        }
        T& made = get(std::forward<Make>(make));
        try {
            std::forward<Start>(start)(made);
        } catch (...) {
            destroy();
            throw;
        }
        return made;
    }

    // The instance if there is one; never makes it.
    static T* find() { return slot().get(); }

    // Drops the instance. While its destructor runs, `find()` already sees none.
    static void destroy() { slot().reset(); }

private:
    static std::unique_ptr<T>& slot() {
        static std::unique_ptr<T> held;
        return held;
    }
};

}  // namespace cm
