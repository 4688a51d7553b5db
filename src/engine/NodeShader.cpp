// Node's shader methods: switching between the normal shader, an effect and a lit variant.

#include "engine/GLProgramState.h"
#include "engine/Node.h"

namespace cm {

// A null shader changes nothing. Otherwise the program and the shader are recorded even without a
// native node, and any lit variant on show is replaced.
Ref<Shader> Node::setShader(const Ref<Shader>& shader) {
    if (!shader) {
        return nullptr;
    }
    if (host::Node* n = native()) {
        n->setProgram(shader->handle());
    }
    m_glProgramState = shader->handle();
    m_shader = shader;
    return shader;
}

Ref<Shader> Node::setShaderByID(const std::optional<ShaderID>& shaderID) {
    if (!shaderID) {
        clearShader();
        return nullptr;
    }
    // Records the normal shader before an effect takes over, so that clearShader has something to
    // return to.
    getNomalShader();
    // Null here means the shader was already set, not that setting it failed.
    if (m_shader && m_shader->m_id == shaderID) {
        return nullptr;
    }
    return setShader(GLProgramState::getInstance().getShader(*shaderID));
}

// Fetched on first use and then kept. It only records the shader; no program is sent to the native
// node.
Ref<Shader> Node::getNomalShader() {
    if (!m_normalShader) {
        m_normalShader = GLProgramState::getInstance().getNodeShader(*this);
        m_shader = m_normalShader;
        m_glProgramState = m_normalShader->handle();
    }
    return m_normalShader;
}

void Node::clearShader() {
    if (m_normalShader) {
        setShader(m_normalShader);
    }
}

void Node::resetToNormalShader() {
    if (!m_normalShader) {
        return;
    }
    // Must be worked out before setShader, which overwrites both fields compared here.
    const bool lit = m_shader && m_shader->m_light && m_glProgramState == m_shader->m_light->handle();
    setShader(m_normalShader);
    if (lit) {
        showLightShader();
    }
}

void Node::showLightShader() {
    if (!m_shader) {
        getNomalShader();
    }
    if (m_shader->m_light) {
        // Only the program changes. m_shader stays the base shader, which is how
        // resetToNormalShader can tell that the lit variant is showing.
        setGLProgramState(m_shader->m_light->handle());
    }
}

void Node::setHueAsNormalShader(const std::string& id, const std::array<int, 3>& rgb) {
    m_normalShader = GLProgramState::getInstance().addHueShader(id, rgb);
    setShader(m_normalShader);
}

void Node::setGLProgramState(uint32_t programState) {
    if (m_glProgramState == programState) {
        return;
    }
    if (host::Node* n = native()) {
        n->setProgram(programState);
    }
    m_glProgramState = programState;
}

Ref<Shader> Node::setGrayShader() {
    return setShaderByID(ShaderID{1});
}

Ref<Shader> Node::setBlackShader() {
    return setShaderByID(ShaderID{4});
}

}  // namespace cm
