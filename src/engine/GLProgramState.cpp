/*
 * Turns shader ids into Shader objects. A template names a vertex program, a fragment program and
 * optional presets; make compiles these into a host program state and wraps it. getShader builds a
 * template's shader on first request and keeps it in m_shaderList, which addHueShader also fills
 * with shaders made at run time. Holders of one id therefore share one Shader, and a uniform set
 * through one shows for all. Many shaders carry a lighter partner in m_light.
 */
#include "engine/GLProgramState.h"

#include <fmt/format.h>

#include <unordered_map>

#include "core/Log.h"
#include "engine/Node.h"
#include "host/ShaderProgram.h"

namespace cm {

namespace {

// Every program reads v_texCoord, v_color (the vertex colour, premultiplied) and u_texture, writes
// fragColor; the results saturate at 0 and 1.
#define CM_FRAGMENT_HEAD             \
    "#version 330 core\n"            \
    "in vec2 v_texCoord;\n"          \
    "in vec4 v_color;\n"             \
    "uniform sampler2D u_texture;\n" \
    "out vec4 fragColor;\n"

// The programs differ in how they use the vertex colour. Gray, Black, Blur and Blur2 multiply by
// all of v_color; the hue, setColor and iceColor families use only its alpha; Light, Light2,
// highLight and RadialBlur ignore it, so a node's tint and opacity carried there have no effect.
// Blur and Blur2 also start from alpha 1, not the texture's. The hue programs mix channels by
// turning u_rgb around: (1, 0, 0) gives (r, b, g). The ice programs scale their added blue by
// alpha, so a clear texel gains none.
const std::unordered_map<std::string_view, const char*>& programs() {
    // RadialBlur returns early near the centre, where dividing by len would fail; elsewhere it
    // averages 28 samples towards the centre, stopping there. At len 0.5 and factor 1 a step is
    // 0.0025, so it reaches 0.07. Blur costs about the square of twice sampleNum: radius 2 with 4
    // samples steps by 0.5, giving 8 by 8 reads. In highLight the boost is 5 on the band's middle,
    // about 2.15 at distance 0.1, and max holds it at 1 near the edge so nothing darkens.
    static const std::unordered_map<std::string_view, const char*> table{
        {"Gray", CM_FRAGMENT_HEAD R"(
void main() {
    vec4 t = texture(u_texture, v_texCoord);
    float y = dot(t.rgb, vec3(0.2126, 0.7152, 0.0722));
    fragColor = clamp(vec4(y, y, y, t.a) * v_color, 0.0, 1.0);
}
)"},
        {"Black", CM_FRAGMENT_HEAD R"(
void main() {
    vec4 t = texture(u_texture, v_texCoord);
    fragColor = clamp(vec4(0.0, 0.0, 0.0, t.a) * v_color, 0.0, 1.0);
}
)"},
        {"Light", CM_FRAGMENT_HEAD R"(
void main() {
    vec4 t = texture(u_texture, v_texCoord);
    fragColor = clamp(vec4(t.rgb * 1.5, t.a), 0.0, 1.0);
}
)"},
        {"Light2", CM_FRAGMENT_HEAD R"(
void main() {
    vec4 t = texture(u_texture, v_texCoord);
    fragColor = clamp(vec4(t.r * 2.0, t.g * 2.0, t.b, t.a), 0.0, 1.0);
}
)"},
        {"hue", CM_FRAGMENT_HEAD R"(
uniform vec3 u_rgb;
void main() {
    vec4 t = texture(u_texture, v_texCoord);
    vec3 c = vec3(dot(t.rgb, u_rgb.xyz), dot(t.rgb, u_rgb.yzx), dot(t.rgb, u_rgb.zxy));
    fragColor = clamp(vec4(c, t.a) * v_color.a, 0.0, 1.0);
}
)"},
        {"hueLight", CM_FRAGMENT_HEAD R"(
uniform vec3 u_rgb;
void main() {
    vec4 t = texture(u_texture, v_texCoord);
    vec3 c = vec3(dot(t.rgb, u_rgb.xyz), dot(t.rgb, u_rgb.yzx), dot(t.rgb, u_rgb.zxy)) * 1.5;
    fragColor = clamp(vec4(c, t.a) * v_color.a, 0.0, 1.0);
}
)"},
        {"setColor", CM_FRAGMENT_HEAD R"(
uniform vec3 u_rgb;
void main() {
    vec4 t = texture(u_texture, v_texCoord);
    fragColor = clamp(vec4(t.rgb * u_rgb, t.a) * v_color.a, 0.0, 1.0);
}
)"},
        {"setColorLight", CM_FRAGMENT_HEAD R"(
uniform vec3 u_rgb;
void main() {
    vec4 t = texture(u_texture, v_texCoord);
    fragColor = clamp(vec4(t.rgb * u_rgb * 1.5, t.a) * v_color.a, 0.0, 1.0);
}
)"},
        {"iceColor", CM_FRAGMENT_HEAD R"(
void main() {
    vec4 t = texture(u_texture, v_texCoord);
    vec4 c = vec4(t.r * 0.1, t.g * 0.7, t.b, t.a);
    c.b += 0.4 * c.a;
    fragColor = clamp(c * v_color.a, 0.0, 1.0);
}
)"},
        {"iceColorLight", CM_FRAGMENT_HEAD R"(
void main() {
    vec4 t = texture(u_texture, v_texCoord);
    vec4 c = vec4(t.r * 0.1, t.g * 0.7, t.b, t.a);
    c.b += 0.4 * c.a;
    fragColor = clamp(c * 1.5 * v_color.a, 0.0, 1.0);
}
)"},
        {"highLight", CM_FRAGMENT_HEAD R"(
uniform vec4 u_time;
void main() {
    vec4 t = texture(u_texture, v_texCoord);
    float s = tan(u_time.y / 1.5);
    float d = abs(v_texCoord.x - s);
    float boost = d < 0.2 ? max(5.0 * pow(1.0 - d, 8.0), 1.0) : 1.0;
    fragColor = clamp(t * boost, 0.0, 1.0);
}
)"},
        {"RadialBlur", CM_FRAGMENT_HEAD R"(
uniform float u_factor;
void main() {
    vec2 d = vec2(0.5, 0.5) - v_texCoord;
    float len = length(d);
    if (len <= 0.005) {
        fragColor = clamp(texture(u_texture, v_texCoord), 0.0, 1.0);
        return;
    }
    vec2 dir = d / len;
    float stepLength = len / 0.5 * u_factor / 400.0;
    float position = 0.0;
    vec4 sum = vec4(0.0);
    for (int i = 0; i < 28; ++i) {
        position = min(position + stepLength, len);
        sum += texture(u_texture, v_texCoord + dir * position);
    }
    fragColor = clamp(sum / 28.0, 0.0, 1.0);
}
)"},
        {"Blur", CM_FRAGMENT_HEAD R"(
uniform vec2 resolution;
uniform float blurRadius;
uniform float sampleNum;
void main() {
    vec3 c;
    if (blurRadius > 0.0 && sampleNum > 1.0) {
        float r = blurRadius;
        float stepSize = r / sampleNum;
        vec3 sum = vec3(0.0);
        float total = 0.0;
        for (float x = -r; x < r; x += stepSize) {
            for (float y = -r; y < r; y += stepSize) {
                float weight = (r - abs(x)) * (r - abs(y));
                sum += texture(u_texture, v_texCoord + vec2(x / resolution.x, y / resolution.y)).rgb * weight;
                total += weight;
            }
        }
        c = sum / total;
    } else {
        c = texture(u_texture, v_texCoord).rgb;
    }
    fragColor = clamp(vec4(c, 1.0) * v_color, 0.0, 1.0);
}
)"},
        {"Blur2", CM_FRAGMENT_HEAD R"(
uniform vec2 blurSize;
const float weights[9] = float[9](0.05, 0.09, 0.12, 0.15, 0.16, 0.15, 0.12, 0.09, 0.05);
void main() {
    vec4 sum = vec4(0.0);
    for (int k = -4; k <= 4; ++k) {
        sum += texture(u_texture, v_texCoord + float(k) * blurSize) * weights[k + 4];
    }
    fragColor = clamp(vec4(sum.rgb, 1.0) * v_color, 0.0, 1.0);
}
)"},
    };
    return table;
}

#undef CM_FRAGMENT_HEAD

// Lets the table rows leave out trailing presets. The fragment name is kept as a view, so pass a
// literal or other text that outlives the template.
ShaderTemplate tpl(ShaderID id, int vertex, std::string_view fragment,
                   std::optional<std::array<int, 3>> rgb = std::nullopt,
                   std::optional<double> factor = std::nullopt,
                   std::optional<ShaderID> light = std::nullopt) {
    return {std::move(id), vertex, fragment, rgb, factor, std::move(light)};
}

}  // namespace

std::string toString(const ShaderID& id) {
    return std::holds_alternative<int>(id) ? std::to_string(std::get<int>(id)) : std::get<std::string>(id);
}

GLProgramState& GLProgramState::getInstance() {
    static GLProgramState instance;
    return instance;
}

// Null for an unknown name, which make answers with the host's standard fragment source.
const char* GLProgramState::fragmentProgram(std::string_view name) {
    auto it = programs().find(name);
    return it == programs().end() ? nullptr : it->second;
}

// A second list kept by hand, because the map above has no fixed order. A program added only to
// the map can be used but does not appear here.
const std::vector<std::string_view>& GLProgramState::fragmentProgramNames() {
    static const std::vector<std::string_view> names{
        "Gray",          "Black",    "Light",         "Light2",    "hue",        "hueLight", "setColor",
        "setColorLight", "iceColor", "iceColorLight", "highLight", "RadialBlur", "Blur",     "Blur2"};
    return names;
}

const std::vector<ShaderTemplate>& GLProgramState::templates() {
    using Rgb = std::array<int, 3>;
    // The second column picks the vertex program: 0 is the one with the MVP matrix, any other
    // value the one without. Hence 1 and 2 are the same gray for the two cases. "Hue" and
    // "SetColor" have no rgb preset, so u_rgb is left for the caller to set. Shaders keep pointers
    // to these rows, which is why the table is built once and never changed.
    static const std::vector<ShaderTemplate> table{
        tpl(1, 0, "Gray"),
        tpl(2, 1, "Gray"),
        tpl(3, 0, "Light"),
        tpl(4, 0, "Black"),
        tpl(5, 1, "Black"),
        tpl("GoldenLight", 1, "Light2"),
        tpl("NormalLight", 1, "Light"),
        tpl("Hue", 1, "hue"),
        tpl("SetColor", 1, "setColor"),
        tpl("PoisonColor", 1, "setColor", Rgb{90, 255, 0}, std::nullopt, "PoisonColorLight"),
        tpl("PoisonColorLight", 1, "setColorLight", Rgb{90, 255, 0}),
        tpl("FireColor", 1, "setColor", Rgb{255, 0, 0}, std::nullopt, "FireColorLight"),
        tpl("FireColorLight", 1, "setColorLight", Rgb{255, 0, 0}),
        tpl("IceColor", 1, "iceColor", std::nullopt, std::nullopt, "IceColorLight"),
        tpl("IceColorLight", 1, "iceColorLight"),
        tpl("HighLight", 1, "highLight"),
        tpl("RadialBlur", 1, "RadialBlur", std::nullopt, 1.0),
        tpl("Blur", 1, "Blur"),
        tpl("Blur2", 1, "Blur2"),
    };
    return table;
}

// The id's type counts as well as its value: the number 1 finds the first row, the text "1" finds
// nothing.
const ShaderTemplate* GLProgramState::findTemplate(const ShaderID& id) {
    for (const ShaderTemplate& t : templates()) {
        if (t.id == id) {
            return &t;
        }
    }
    return nullptr;
}

// Makes a new shader on every call and does not store it; keeping one per id is up to the callers.
// The shader keeps the address of `t`, so the template must live at least as long as the shader.
Ref<Shader> GLProgramState::make(const ShaderTemplate& t, Shader::Kind kind) {
    const char* text = fragmentProgram(t.fragment);
    const uint32_t state = host::ProgramLibrary::shared().create(
        t.vertexProgram == 0 ? host::VertexProgram::WithMvp : host::VertexProgram::WithoutMvp,
        text ? text : std::string(host::standardFragmentSource()));
    auto shader = std::make_shared<Shader>(kind, state);
    shader->m_template = &t;
    shader->m_id = t.id;
    if (t.rgb) {
        shader->setUniformRGB("u_rgb", *t.rgb);
    }
    if (t.factor) {
        shader->setFactor(*t.factor);
    }
    return shader;
}

Ref<Shader> GLProgramState::getShader(const ShaderID& shaderID) {
    // A repeated request returns the shared object, with whatever uniforms have been set on it
    // since.
    if (auto it = m_shaderList.find(shaderID); it != m_shaderList.end()) {
        return it->second;
    }
    const ShaderTemplate* t = findTemplate(shaderID);
    // The miss is not remembered, so each further request for an unknown id logs again and returns
    // null.
    if (!t) {
        logError(fmt::format("getShader: no shader template or hue shader \"{}\"", toString(shaderID)));
        return nullptr;
    }
    Ref<Shader> shader = make(*t, Shader::Kind::Template);
    // Stored before the partner is looked up, so a template that named itself, or two that named
    // each other, would find the stored entry instead of recursing without end. In the present
    // table the chain is one step: "PoisonColor" fetches "PoisonColorLight", which names no
    // partner.
    m_shaderList.emplace(shaderID, shader);
    if (t->lightID) {
        shader->m_light = getShader(*t->lightID);
    }
    return shader;
}

Ref<Shader> GLProgramState::addHueShader(const std::string& id, const std::array<int, 3>& rgb) {
    // The first call for an id wins: a later one with another rgb gets the old colour back. Ids
    // share one list with the templates, so a template shader already made under this id is
    // returned too.
    if (auto it = m_shaderList.find(ShaderID{id}); it != m_shaderList.end()) {
        return it->second;
    }
    // The hue templates of one id live as long as its shader: in a list that only grows.
    static std::vector<std::unique_ptr<ShaderTemplate>> hueTemplates;
    // Each template has its own allocation because shaders point at it: the list may move its
    // pointers as it grows, but `hue` stays valid across the next push_back.
    hueTemplates.push_back(std::make_unique<ShaderTemplate>(tpl(id, 1, "hue", rgb)));
    const ShaderTemplate& hue = *hueTemplates.back();
    hueTemplates.push_back(std::make_unique<ShaderTemplate>(tpl("Light" + id, 1, "hueLight", rgb)));
    const ShaderTemplate& light = *hueTemplates.back();
    Ref<Shader> shader = make(hue, Shader::Kind::Hue);
    // The partner, "LightBoss" for an id "Boss", is not entered in m_shaderList; it is reached
    // through m_light.
    shader->m_light = make(light, Shader::Kind::Hue);
    m_shaderList.emplace(ShaderID{id}, shader);
    return shader;
}

// Wraps the program the node has now, in a fresh Shader that is not stored, so a later change of
// the node's program does not show in it. A node without a host object gives program 0. The
// "NormalLight" partner is the shared one.
Ref<Shader> GLProgramState::getNodeShader(const Node& node) {
    const host::Node* n = node.native();
    auto shader = std::make_shared<Shader>(Shader::Kind::Normal, n ? n->program() : 0);
    shader->m_light = getShader(ShaderID{"NormalLight"});
    return shader;
}

// Constructs the singleton at this point of the load order unless something asked for it earlier.
void loadGLProgramStateModule() {
    GLProgramState::getInstance();
}

}  // namespace cm
