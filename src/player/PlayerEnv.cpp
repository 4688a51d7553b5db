#include "player/PlayerEnv.h"

#include <ctime>
#include <random>
#include <stdexcept>

namespace cm {

PlayerEnv& PlayerEnv::current() {
    static PlayerEnv env;
    return env;
}

void PlayerEnv::install(PlayerEnv env) {
    current() = std::move(env);
}

long long PlayerEnv::now() const {
    return deviceTime ? deviceTime() : static_cast<long long>(std::time(nullptr));
}

int PlayerEnv::random(int lo, int hi) const {
    if (randomInt) {
        return randomInt(lo, hi);
    }
    static std::mt19937 generator(static_cast<unsigned>(std::time(nullptr)));
    return std::uniform_int_distribution<int>(lo, hi)(generator);
}

AppLink& PlayerEnv::appLink() const {
    if (app == nullptr) {
        throw std::logic_error("player state: no application installed");
    }
    return *app;
}

SaveStore& PlayerEnv::saveStore() const {
    if (store == nullptr) {
        throw std::logic_error("player state: no save store installed");
    }
    return *store;
}

}  // namespace cm
