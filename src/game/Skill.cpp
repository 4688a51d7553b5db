/*
 * Keeps a table of skill makers by name and makes a car's skill from it, next to the cool-down
 * skills inherit. A maker has to be entered before a car asks for its name. createSkill answers an
 * unknown name or a std::exception with a logged null, while entering an empty or repeated maker
 * throws.
 */
#include "game/Skill.h"

#include <algorithm>
#include <exception>
#include <map>
#include <stdexcept>

#include "core/Log.h"
#include "game/RunCar.h"

namespace cm {

namespace {

// Built on the first call, so it exists whatever the start-up order.
std::map<std::string, SkillMaker, std::less<>>& skillMakers() {
    static std::map<std::string, SkillMaker, std::less<>> makers;
    return makers;
}

}  // namespace

void Skill::init() {
    m_scene = m_runCar ? m_runCar->m_scene : nullptr;
    m_cd = 0;
}

void Skill::update(float delta) {
    m_cd = std::max(0.0, m_cd - delta);
}

void addSkillMaker(const std::string& name, SkillMaker maker) {
    if (!maker) {
        throw std::logic_error("skill maker for " + name + " is empty");
    }
    if (!skillMakers().emplace(name, std::move(maker)).second) {
        throw std::logic_error("skill " + name + " is entered already");
    }
}

std::unique_ptr<Skill> createSkill(std::string_view name, RunCar& runCar, const SkillInfo& info) {
    auto it = skillMakers().find(name);
    if (it == skillMakers().end()) {
        logError("no skill named " + std::string(name));
        return nullptr;
    }
    try {
        return it->second(runCar, info);
    } catch (const std::exception& e) {
        logError("making skill " + std::string(name) + " failed: " + e.what());
        return nullptr;
    }
}

void clearSkillMakers() {
    skillMakers().clear();
}

}  // namespace cm
