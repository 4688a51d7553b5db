/*
 * Builds the standard shader texts and keeps a table of programs, each a vertex choice, a fragment
 * source and named uniform values. Programs are known by the number create() returns, and the
 * typed setters all go through set(), which stores the value and raises the program's version.
 * Only source text and values are handled here; nothing is compiled.
 */
#include "host/ShaderProgram.h"

#include <string>

namespace cm::host {

namespace {

// The two standard vertex programs differ only in the matrix they map positions by.
std::string vertexSource(std::string_view matrix) {
    std::string text = R"(#version 330 core
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_texCoord;
layout(location = 2) in vec4 a_color;
uniform mat4 MATRIX;
out vec2 v_texCoord;
out vec4 v_color;
void main() {
    gl_Position = MATRIX * vec4(a_position, 0.0, 1.0);
    v_texCoord = a_texCoord;
    v_color = a_color;
}
)";
    // The search is case-sensitive, so the inserted u_MVPMatrix or u_PMatrix isn't matched again;
    // a name containing MATRIX in capitals would loop forever.
    for (size_t at; (at = text.find("MATRIX")) != std::string::npos;) {
        text.replace(at, 6, matrix);
    }
    return text;
}

constexpr std::string_view kStandardFragment = R"(#version 330 core
in vec2 v_texCoord;
in vec4 v_color;
uniform sampler2D u_texture;
out vec4 fragColor;
void main() {
    fragColor = texture(u_texture, v_texCoord) * v_color;
}
)";

}  // namespace

std::string_view vertexProgramSource(VertexProgram program) {
    // Static strings, because the returned view points into them and must outlive the call.
    static const std::string withMvp = vertexSource("u_MVPMatrix");
    static const std::string withoutMvp = vertexSource("u_PMatrix");
    return program == VertexProgram::WithMvp ? withMvp : withoutMvp;
}

std::string_view standardFragmentSource() {
    return kStandardFragment;
}

ProgramLibrary& ProgramLibrary::shared() {
    static ProgramLibrary library;
    return library;
}

uint32_t ProgramLibrary::create(VertexProgram vertex, std::string fragment) {
    ProgramState state;
    state.vertex = vertex;
    state.fragment = std::move(fragment);
    m_states.push_back(std::move(state));
    // The size after the push is the index plus one, so the first program gets 1 and 0 is left to
    // mean none.
    return static_cast<uint32_t>(m_states.size());
}

const ProgramState* ProgramLibrary::find(uint32_t id) const {
    return id == 0 || id > m_states.size() ? nullptr : &m_states[id - 1];
}

float ProgramLibrary::elapsedTime() const {
    // A fixed time overrides the clock, giving the same value on each call until it is changed.
    if (m_fixedTime) {
        return *m_fixedTime;
    }
    return std::chrono::duration<float>(std::chrono::steady_clock::now() - m_start).count();
}

bool ProgramLibrary::set(uint32_t id, std::string_view name, Uniform u) {
    if (id == 0 || id > m_states.size()) {
        return false;
    }
    ProgramState& state = m_states[id - 1];
    auto it = state.uniforms.find(name);
    if (it == state.uniforms.end()) {
        // The name is copied into a string only on its first use; later sets overwrite the value
        // in place.
        state.uniforms.emplace(std::string(name), u);
    } else {
        it->second = u;
    }
    // Raised even when the value is the same as before, while an unknown id returns earlier and
    // changes nothing.
    ++state.version;
    return true;
}

bool ProgramLibrary::setFloat(uint32_t id, std::string_view name, float x) {
    // The leading number is the count of components in use; the rest of the three are filled with
    // zero.
    return set(id, name, {1, {x, 0, 0}});
}

bool ProgramLibrary::setVec2(uint32_t id, std::string_view name, float x, float y) {
    return set(id, name, {2, {x, y, 0}});
}

bool ProgramLibrary::setVec3(uint32_t id, std::string_view name, float x, float y, float z) {
    return set(id, name, {3, {x, y, z}});
}

}  // namespace cm::host
