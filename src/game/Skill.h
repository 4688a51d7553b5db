#pragma once
// The skill of a prestige car: a behaviour a running car of type 2 carries on
// the track for as long as it lives. The car makes it by the name its car row
// gives (`skillID`) through the makers the game module enters at start-up.
//
// A skill's life: made with its car (`create` runs `init`), fed its values by
// the main screen (`updateSkillAttr`, at once and after every prestige level),
// stepped once a frame by its car after the car has moved (`update`), and
// `destroy`ed with the car. A derived skill calls the base `init` first in its
// own `init` and the base `update` first in its own `update`.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "player/Metadata/PrestigeCarLevelMeta.h"

namespace cm {

class GameScene;
class RunCar;

// The creation record of a skill.
struct SkillInfo {
    // Only a car that has just been unlocked carries it; the drawn skills then trigger surely once.
    bool isFirstUnlock = false;
};

class Skill {
public:
    // Cool-down while the first sure trigger of a fresh unlock is pending.
    static constexpr double kFirstUnlockCD = 10;

    virtual ~Skill() = default;

    // A new skill of class T for the car, after its init.
    template <class T>
    static std::unique_ptr<T> create(RunCar& runCar, const SkillInfo& info) {
        static_assert(std::is_base_of_v<Skill, T>);
        auto skill = std::make_unique<T>();
        skill->m_runCar = &runCar;
        skill->m_info = info;
        skill->init();
        return skill;
    }

    // Takes the owner's scene; the cool-down starts at 0.
    virtual void init();
    // One row of the skill's level table; the base takes nothing.
    virtual void updateSkillAttr(const SkillAttr& /*attr*/) {}
    // Lowers the cool-down by delta, never below 0.
    virtual void update(float delta);
    virtual void destroy() {}

    RunCar* m_runCar = nullptr;
    SkillInfo m_info;
    GameScene* m_scene = nullptr;
    double m_cd = 0;
};

using SkillMaker = std::function<std::unique_ptr<Skill>(RunCar&, const SkillInfo&)>;

// Throws std::logic_error for a name entered already or an empty maker.
void addSkillMaker(const std::string& name, SkillMaker maker);
// T's name (T::kName, the car rows' `skillID`).
template <class T>
void registerSkill() {
    addSkillMaker(std::string(T::kName), [](RunCar& car, const SkillInfo& info) -> std::unique_ptr<Skill> {
        return Skill::create<T>(car, info);
    });
}
// A new skill of the name; null and a logged error when no maker is entered or the making throws.
std::unique_ptr<Skill> createSkill(std::string_view name, RunCar& runCar, const SkillInfo& info);
// Forgets every skill maker.
void clearSkillMakers();

}  // namespace cm
