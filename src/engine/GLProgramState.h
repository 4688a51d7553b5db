#pragma once
// The shader effects' registry: the 14 fragment programs by name, the 19
// templates by id, and one Shader per id, made on first use and never dropped,
// so every node showing an id shares that id's shader. Hue shaders are added by
// id and keep the colour of their first making.
//
// Uniforms callers set: `Blur` reads `resolution` (the texture's size in pixels), `blurRadius` and
// `sampleNum`; `Blur2` reads `blurSize`, a two-component offset in texture coordinates.

#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/Shader.h"

namespace cm {

class Node;

class GLProgramState {
public:
    static GLProgramState& getInstance();
    // Forgets every shader (between tests); nodes keep the shaders they hold.
    static void destroyInstance() { getInstance().m_shaderList.clear(); }

    // The shader of a template id, made on first use (a template with a light variant makes that
    // too). Null (logged) for an id that is neither a template nor a hue shader made before.
    Ref<Shader> getShader(const ShaderID& shaderID);
    // The hue shader of that id: on first use made from vertex program 1, `hue` and rgb, with a light
    // variant of `hueLight` and the id "Light" + id (not entered in the list).
    Ref<Shader> addHueShader(const std::string& id, const std::array<int, 3>& rgb);
    // A new normal-shader record of the node's present program state.
    Ref<Shader> getNodeShader(const Node& node);

    // The GLSL text of a fragment program by name; null for an unknown name.
    static const char* fragmentProgram(std::string_view name);
    static const std::vector<std::string_view>& fragmentProgramNames();
    static const std::vector<ShaderTemplate>& templates();
    static const ShaderTemplate* findTemplate(const ShaderID& id);

    std::map<ShaderID, Ref<Shader>> m_shaderList;

private:
    GLProgramState() = default;
    Ref<Shader> make(const ShaderTemplate& t, Shader::Kind kind);
};

// Sets the registry up (the engine layer's base module calls it in its place).
void loadGLProgramStateModule();

}  // namespace cm
