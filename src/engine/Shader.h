#pragma once
// A shader effect as nodes share it: one program state of the host with its
// uniform values, so a uniform set on a shader shows on every node drawn with
// it. Made by GLProgramState (one per id, kept for the life of the program) or,
// as a node's normal-shader record, around the program state the node had.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "engine/Tween.h"
#include "engine/Wrapper.h"

namespace cm {

// The templates' ids: the numbers 1 to 5 and texts ("FireColor", hue ids such as "car").
using ShaderID = std::variant<int, std::string>;
std::string toString(const ShaderID& id);

struct ShaderTemplate {
    ShaderID id;
    int vertexProgram = 1;                  // 0 with the model-view-projection transform, 1 without
    std::string_view fragment;              // the fragment program's name
    std::optional<std::array<int, 3>> rgb;  // loaded into u_rgb
    std::optional<double> factor;           // loaded into u_factor
    std::optional<ShaderID> lightID;
};

class Shader {
public:
    enum class Kind { Template, Hue, Normal };

    Shader(Kind kind, uint32_t programState) : m_kind(kind), m_programState(programState) {}

    // The host program state (0 the standard program).
    uint32_t handle() const { return m_programState; }
    Kind kind() const { return m_kind; }

    // Three values 0..255, each divided by 255.
    void setUniformRGB(std::string_view name, int r, int g, int b);
    void setUniformRGB(std::string_view name, const std::array<int, 3>& rgb) {
        setUniformRGB(name, rgb[0], rgb[1], rgb[2]);
    }
    void setUniformFloat(std::string_view name, double value);
    void setUniformVec2(std::string_view name, double x, double y);
    void setUniformVec3(std::string_view name, double x, double y, double z);
    // u_factor; logged and ignored unless the template has a factor.
    void setFactor(double factor);
    bool hasFactor() const { return m_template && m_template->factor.has_value(); }
    // Normal-shader records only (logged otherwise): the light variant becomes the shader of that id.
    void setLightShader(const ShaderID& lightID);

    // A self-stepped tween on the shader ("BlurAction" drives setFactor from v0 to v1), replacing a
    // running one; `ease` empty for the default curve. False (logged) for an unknown kind.
    bool runAction(std::string_view kind, std::string_view ease, double duration, double v0, double v1);
    // Steps the running tween; it is dropped when it reports its end.
    void updateAction(double deltaTime);
    bool hasAction() const { return m_action.has_value(); }

    const ShaderTemplate* m_template = nullptr;
    std::optional<ShaderID> m_id;
    std::shared_ptr<Shader> m_light;
    std::optional<Action::Record> m_action;

private:
    Kind m_kind;
    uint32_t m_programState;
};

}  // namespace cm
