#pragma once
// Program states: a program built from one of the two standard vertex programs
// and a fragment-program text, with its uniform values. Nodes name a program
// state by id (Node::setProgram; 0 is the standard textured program). The
// library keeps every state for the life of the program; the GL renderer
// compiles a state on its first draw, and a fragment text that does not compile
// is logged once and drawn with the standard program.
//
// Inputs every fragment program may read: `v_texCoord` (vec2), `v_color`
// (premultiplied vertex colour), `u_texture` (sampler2D), `u_time` (vec4: the
// elapsed seconds / 10, the seconds, times 2, times 4); it writes `fragColor`.

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cm::host {

// Vertex program 0 maps positions by the model-view-projection matrix `u_MVPMatrix`, program 1 by the
// projection `u_PMatrix` alone. Draw-list positions are in scene units already (the model-view part is
// the identity), so both place a vertex alike.
enum class VertexProgram { WithMvp = 0, WithoutMvp = 1 };

std::string_view vertexProgramSource(VertexProgram program);
// The standard textured fragment program: texture times vertex colour.
std::string_view standardFragmentSource();

struct Uniform {
    int components = 1;  // 1, 2 or 3
    std::array<float, 3> value{};
    friend bool operator==(const Uniform&, const Uniform&) = default;
};

struct ProgramState {
    VertexProgram vertex = VertexProgram::WithoutMvp;
    std::string fragment;
    std::map<std::string, Uniform, std::less<>> uniforms;
    // Grows with every uniform change, so a renderer uploads only what changed.
    uint64_t version = 0;
};

class ProgramLibrary {
public:
    static ProgramLibrary& shared();

    // A new state; its id is never 0 and never reused.
    uint32_t create(VertexProgram vertex, std::string fragment);
    // Null for 0 and for ids never made.
    const ProgramState* find(uint32_t id) const;
    size_t size() const { return m_states.size(); }

    // False (nothing changes) for an unknown id.
    bool setFloat(uint32_t id, std::string_view name, float x);
    bool setVec2(uint32_t id, std::string_view name, float x, float y);
    bool setVec3(uint32_t id, std::string_view name, float x, float y, float z);

    // The seconds that `u_time` shows: since the library was first used, or the fixed value set (tests).
    float elapsedTime() const;
    void setFixedTime(std::optional<float> seconds) { m_fixedTime = seconds; }

private:
    bool set(uint32_t id, std::string_view name, Uniform u);
    std::vector<ProgramState> m_states;
    std::optional<float> m_fixedTime;
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

}  // namespace cm::host
