/*
 * Passes uniform values on to the host's program library under the program state this shader
 * wraps, narrowing doubles to float on the way. It also holds at most one tween, which moves only
 * when updateAction is called with the elapsed time.
 */
#include "engine/Shader.h"

#include <fmt/format.h>

#include "core/Log.h"
#include "engine/GLProgramState.h"
#include "host/ShaderProgram.h"

namespace cm {

void Shader::setUniformRGB(std::string_view name, int r, int g, int b) {
    // Dividing by 255.0 keeps the arithmetic in double: 51 gives 0.2, where integer division would
    // give 0. Nothing is clamped.
    setUniformVec3(name, r / 255.0, g / 255.0, b / 255.0);
}

void Shader::setUniformFloat(std::string_view name, double value) {
    host::ProgramLibrary::shared().setFloat(m_programState, name, static_cast<float>(value));
}

void Shader::setUniformVec2(std::string_view name, double x, double y) {
    host::ProgramLibrary::shared().setVec2(m_programState, name, static_cast<float>(x),
                                           static_cast<float>(y));
}

void Shader::setUniformVec3(std::string_view name, double x, double y, double z) {
    host::ProgramLibrary::shared().setVec3(m_programState, name, static_cast<float>(x), static_cast<float>(y),
                                           static_cast<float>(z));
}

void Shader::setFactor(double factor) {
    if (!hasFactor()) {
        logError(
            fmt::format("setFactor: the shader \"{}\" has no factor", m_id ? toString(*m_id) : "normal"));
        return;
    }
    setUniformFloat("u_factor", factor);
}

void Shader::setLightShader(const ShaderID& lightID) {
    if (m_kind != Kind::Normal) {
        logError("setLightShader: only a node's normal shader takes another light variant");
        return;
    }
    m_light = GLProgramState::getInstance().getShader(lightID);
}

bool Shader::runAction(std::string_view kind, std::string_view ease, double duration, double v0, double v1) {
    auto record = Action::create(kind, ease, duration, {v0, v1});
    if (!record) {
        return false;
    }
    // Stored only once creation has succeeded, so a rejected call leaves the running tween in
    // place.
    m_action = std::move(record);
    return true;
}

void Shader::updateAction(double deltaTime) {
    // The tween gets this shader to write to, and its record is dropped only after the update that
    // used it has returned.
    if (m_action && Action::update(*m_action, *this, deltaTime)) {
        m_action.reset();
    }
}

}  // namespace cm
