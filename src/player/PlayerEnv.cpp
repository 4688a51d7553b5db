/*
 * Keeps one process-wide environment and chooses, at each call, between what was installed in it
 * and a built-in source. The application link and the file store that serve as fallbacks are
 * function statics, made on the first call and kept to the end of the program.
 */
#include "player/PlayerEnv.h"

#include "core/Error.h"
#include "core/MathExt.h"
#include "player/FileUtilsStore.h"

#include <ctime>
#include <stdexcept>

namespace cm {

PlayerEnv& PlayerEnv::current() {
    static PlayerEnv env;
    return env;
}

void PlayerEnv::install(PlayerEnv env) {
    // Assigned in place: references from current() stay valid, and a member left unset in the new
    // environment goes back to its fallback.
    current() = std::move(env);
}

long long PlayerEnv::now() const {
    return deviceTime ? deviceTime() : static_cast<long long>(std::time(nullptr));
}

int PlayerEnv::random(int lo, int hi) const {
    if (randomInt) {
        return randomInt(lo, hi);
    }
    return static_cast<int>(mathx::randomSource().draw(lo, hi));
}

namespace {

// The application object as the player's application.
class ApplicationLink : public AppLink {
public:
    Timer& timer() override {
        Application& application = Application::getInstance();
        // The timer set is held by pointer and may still be null; a call that comes too early
        // throws here.
        if (!application.m_timer) {
            throw Traced<std::logic_error>("player state: the application has no timer set before its init");
        }
        return *application.m_timer;
    }
    UpdateList& updateList() override { return Application::getInstance().m_updateList; }
    void addListener(AppListener& listener) override { Application::getInstance().addListener(listener); }
    void removeListener(const AppListener& listener) override {
        Application::getInstance().removeListener(listener);
    }
};

}  // namespace

AppLink& PlayerEnv::appLink() const {
    static ApplicationLink application;
    return app != nullptr ? *app : application;
}

SaveStore& PlayerEnv::saveStore() const {
    static FileUtilsStore files;
    return store != nullptr ? *store : files;
}

}  // namespace cm
