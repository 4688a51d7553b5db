/*
 * Draws lists of textured quads with OpenGL into an off-screen frame buffer, copies that to the
 * window and can read it back for a PNG. render, drawOverlay and drawPass each choose a target and
 * viewport and leave the batches to drawList, which uploads the vertices, changes programs,
 * textures and blending only when a batch needs it, and clips with stencil bits. Textures are
 * uploaded on first use and stay registered by GL name until they or the renderer are destroyed.
 * The GL context must be current for this work, and drawList leaves the stencil mask open because
 * later clears depend on it.
 */
#include "host/GlRenderer.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL.h>
#include <SDL_image.h>
#include <fmt/format.h>

#include <cstddef>
#include <cstring>
#include <stdexcept>

#include "core/Log.h"
#include "host/ShaderProgram.h"

namespace cm::host {

namespace {

// Positions are scaled by u_projection.xy and shifted by u_projection.zw. The fixed attribute
// locations match the vertex array set up in the constructor.
constexpr const char* kVertexSource = R"(#version 330 core
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_texCoord;
layout(location = 2) in vec4 a_color;
uniform vec4 u_projection;
out vec2 v_texCoord;
out vec4 v_color;
void main() {
    gl_Position = vec4(a_position * u_projection.xy + u_projection.zw, 0.0, 1.0);
    v_texCoord = a_texCoord;
    v_color = a_color;
}
)";

// Stencil pictures count only where their alpha is above the threshold.
constexpr const char* kStencilFragmentSource = R"(#version 330 core
in vec2 v_texCoord;
in vec4 v_color;
uniform sampler2D u_texture;
uniform float u_alphaThreshold;
out vec4 fragColor;
void main() {
    vec4 c = texture(u_texture, v_texCoord) * v_color;
    if (c.a <= u_alphaThreshold) {
        discard;
    }
    fragColor = c;
}
)";

// Nested clipping uses one stencil bit per level.
constexpr int kMaxStencilDepth = 8;

// Throws with the compiler's message, cut to 1023 characters, after deleting the shader, so the
// caller has nothing to free.
GLuint compile(GLenum kind, const char* source) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        glDeleteShader(shader);
        throw std::runtime_error(fmt::format("shader does not compile: {}", log));
    }
    return shader;
}

// Links a program that the caller then owns. The vertex shader is deleted if the fragment shader
// throws.
GLuint link(const char* vertex, const char* fragment) {
    GLuint vs = compile(GL_VERTEX_SHADER, vertex);
    GLuint fs = 0;
    try {
        fs = compile(GL_FRAGMENT_SHADER, fragment);
    } catch (...) {
        glDeleteShader(vs);
        throw;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Still attached, the shaders are only marked here and go when the program is deleted.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        glDeleteProgram(program);
        throw std::runtime_error(fmt::format("shader program does not link: {}", log));
    }
    return program;
}

// Null pixels reserve the storage without filling it, as for the frame's colour buffer. The new
// texture stays bound to the active unit.
GLuint makeTexture(int width, int height, const void* pixels) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // There are no mipmaps, and GL's default minifying filter would need them for the texture to
    // be usable.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    return name;
}

// The bound read frame buffer's pixels, top row first.
std::vector<uint8_t> readTopDown(GLuint framebuffer, int width, int height) {
    std::vector<uint8_t> bottomUp(static_cast<size_t>(width) * height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    std::vector<uint8_t> rgba(bottomUp.size());
    const size_t row = static_cast<size_t>(width) * 4;
    // GL delivers the bottom row first: with height 3, output row 0 comes from row 2 and output
    // row 2 from row 0.
    for (int y = 0; y < height; ++y) {
        std::memcpy(&rgba[static_cast<size_t>(y) * row], &bottomUp[static_cast<size_t>(height - 1 - y) * row],
                    row);
    }
    return rgba;
}

// Logs with `what` and the path when the file cannot be written.
bool writePng(std::vector<uint8_t>& rgba, int w, int h, const std::string& path, const char* what) {
    // The surface borrows rgba's pixels without copying, so the vector must live until the surface
    // is freed; freeing it leaves the pixels alone.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        logError(fmt::format("{} \"{}\": {}", what, path, SDL_GetError()));
        return false;
    }
    const bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    if (!ok) {
        logError(fmt::format("{} \"{}\" cannot be written: {}", what, path, IMG_GetError()));
    }
    SDL_FreeSurface(surface);
    return ok;
}

const void* attribOffset(size_t bytes) {
    return reinterpret_cast<const void*>(bytes);
}

}  // namespace

GlRenderer::GlRenderer() {
    m_program = link(kVertexSource, std::string(standardFragmentSource()).c_str());
    m_projLocation = glGetUniformLocation(m_program, "u_projection");
    glUseProgram(m_program);
    // Unit 0 is the one drawList makes active. A uniform is set on the program in use, so the
    // program is selected first.
    glUniform1i(glGetUniformLocation(m_program, "u_texture"), 0);

    glGenVertexArrays(1, &m_vao);
    // The vertex array remembers the attribute layout and the index buffer binding, so drawList
    // binds only this and the vertex buffer.
    glBindVertexArray(m_vao);
    glGenBuffers(1, &m_vbo);
    glGenBuffers(1, &m_ibo);
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ibo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), attribOffset(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), attribOffset(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), attribOffset(offsetof(Vertex, r)));
    glBindVertexArray(0);

    m_stencilProgram = link(kVertexSource, kStencilFragmentSource);
    m_stencilProjLocation = glGetUniformLocation(m_stencilProgram, "u_projection");
    m_stencilThresholdLocation = glGetUniformLocation(m_stencilProgram, "u_alphaThreshold");
    glUseProgram(m_stencilProgram);
    glUniform1i(glGetUniformLocation(m_stencilProgram, "u_texture"), 0);

    const uint32_t white = 0xFFFFFFFF;
    // Used where a batch has no texture: white times the vertex colour, as in the stencil shader,
    // leaves the colour alone.
    m_white = makeTexture(1, 1, &white);
    RenderTarget::setDrawer(this);
}

// Textures can outlive the renderer, so each one registered is told to forget its GL name before
// that name is deleted. The drawer is cleared only if it is still this one, as another may have
// been set since.
GlRenderer::~GlRenderer() {
    if (RenderTarget::drawer() == this) {
        RenderTarget::setDrawer(nullptr);
    }
    for (auto& [name, target] : m_pictures) {
        // The picture's colour texture is not freed here; bindTexture registered it in m_uploaded,
        // so it goes in the next loop. A picture without depth and stencil storage holds 0 there,
        // which GL ignores.
        glDeleteFramebuffers(1, &target.fbo);
        glDeleteRenderbuffers(1, &target.depthStencil);
    }
    for (auto& [name, texture] : m_uploaded) {
        texture->forgetGpuCopy();
        glDeleteTextures(1, &name);
    }
    glDeleteTextures(1, &m_white);
    if (m_fbo) {
        glDeleteFramebuffers(1, &m_fbo);
        glDeleteTextures(1, &m_fboColor);
        glDeleteRenderbuffers(1, &m_fboDepthStencil);
    }
    for (auto& [id, compiled] : m_programs) {
        if (compiled.program) {
            glDeleteProgram(compiled.program);
        }
    }
    glDeleteProgram(m_stencilProgram);
    glDeleteBuffers(1, &m_vbo);
    glDeleteBuffers(1, &m_ibo);
    glDeleteVertexArrays(1, &m_vao);
    glDeleteProgram(m_program);
}

// Frees what is held for one GL name: the picture's frame buffer, if it has one, then the texture.
// A name not registered here is left alone, and erasing the entry keeps the destructor from
// touching a texture that is gone.
void GlRenderer::textureDestroyed(uint32_t gpuName) {
    if (auto it = m_pictures.find(gpuName); it != m_pictures.end()) {
        glDeleteFramebuffers(1, &it->second.fbo);
        glDeleteRenderbuffers(1, &it->second.depthStencil);
        m_pictures.erase(it);
    }
    if (m_uploaded.erase(gpuName)) {
        glDeleteTextures(1, &gpuName);
    }
}

// Returns the GL name of a texture after uploading it or refreshing a stale copy. Despite its name
// it binds only when it uploads, so drawList binds the result itself.
uint32_t GlRenderer::bindTexture(const Texture* texture) {
    if (!texture) {
        return m_white;
    }
    auto* t = const_cast<Texture*>(texture);
    if (t->gpuName() == 0) {
        const GLuint name = makeTexture(t->width(), t->height(), t->pixels().data());
        t->setGpuCopy(name, this);
        m_uploaded.emplace(name, t);
        return name;
    }
    if (t->gpuStale()) {
        glBindTexture(GL_TEXTURE_2D, t->gpuName());
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        int from = 0, to = 0;
        if (t->gpuRowsStale(from, to)) {
            // Glyph pages change a few rows at a time.
            if (to > from) {
                // The rows run from `from` up to but not including `to`; with a width of 256 and
                // from = 10, the pixels start at byte 10 * 256 * 4 = 10240.
                glTexSubImage2D(GL_TEXTURE_2D, 0, 0, from, t->width(), to - from, GL_RGBA, GL_UNSIGNED_BYTE,
                                t->pixels().data() + static_cast<size_t>(from) * t->width() * 4);
            }
        } else {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width(), t->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         t->pixels().data());
        }
        t->setGpuCopy(t->gpuName(), this);
    }
    return t->gpuName();
}

// Does nothing while the size is unchanged; otherwise the frame buffer, its colour texture and its
// depth and stencil storage are replaced together.
void GlRenderer::ensureTarget(int width, int height) {
    if (m_fbo && width == m_targetW && height == m_targetH) {
        return;
    }
    if (m_fbo) {
        glDeleteFramebuffers(1, &m_fbo);
        glDeleteTextures(1, &m_fboColor);
        glDeleteRenderbuffers(1, &m_fboDepthStencil);
    }
    m_fboColor = makeTexture(width, height, nullptr);
    glGenFramebuffers(1, &m_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_fboColor, 0);
    // Clipping nodes draw their stencils here.
    glGenRenderbuffers(1, &m_fboDepthStencil);
    glBindRenderbuffer(GL_RENDERBUFFER, m_fboDepthStencil);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              m_fboDepthStencil);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        logError(fmt::format("the {}x{} frame buffer is incomplete", width, height));
    }
    m_targetW = width;
    m_targetH = height;
    // The new buffer holds no frame yet, so readLastFrame and drawOverlay do nothing until the
    // next render.
    m_drawn = false;
}

// Grows by doubling from 1024 and never shrinks: 3000 quads give 4096. The upload goes to the
// index buffer of the bound vertex array, so m_vao must be bound first.
void GlRenderer::ensureIndices(size_t quads) {
    if (quads <= m_indexQuads) {
        return;
    }
    size_t want = m_indexQuads ? m_indexQuads : 1024;
    while (want < quads) {
        want *= 2;
    }
    std::vector<uint32_t> indices(want * 6);
    for (size_t q = 0; q < want; ++q) {
        const auto base = static_cast<uint32_t>(q * 4);
        // The two triangles share the edge between corners 1 and 2; quad 2 has base 8 and the
        // indices 8, 9, 10, 10, 9, 11.
        const uint32_t quad[6] = {base, base + 1, base + 2, base + 2, base + 1, base + 3};
        std::memcpy(&indices[q * 6], quad, sizeof quad);
    }
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    m_indexQuads = want;
}

void GlRenderer::render(const DrawList& list, int frameWidth, int frameHeight, Rect2 viewport,
                        Size2 designSize, Color4B clear) {
    ensureTarget(std::max(1, frameWidth), std::max(1, frameHeight));
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    // The scissor would also limit the clears and the copy to the window.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glViewport(0, 0, m_targetW, m_targetH);
    glClearColor(clear.r / 255.0f, clear.g / 255.0f, clear.b / 255.0f, 1.0f);
    // A clear ignores the viewport, so the bars around the design area get the clear colour too.
    glClear(GL_COLOR_BUFFER_BIT);
    glViewport(static_cast<GLint>(viewport.x), static_cast<GLint>(viewport.y),
               static_cast<GLsizei>(viewport.width), static_cast<GLsizei>(viewport.height));

    // Set explicitly, since an inverted clip in an earlier list can leave 0xFF as the clear value.
    glClearStencil(0);
    glClear(GL_STENCIL_BUFFER_BIT);
    m_drawCalls = 0;
    drawList(list, designSize);

    // To the window.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, m_targetW, m_targetH, 0, 0, m_targetW, m_targetH, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    m_drawn = true;
}

// Takes the list in frame pixels instead of design units and draws straight onto the window,
// leaving the off-screen frame as it was. The scene's draw call count is put back, so the overlay
// does not count itself.
void GlRenderer::drawOverlay(const DrawList& list) {
    if (!m_drawn || list.batches().empty()) {
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, m_targetW, m_targetH);
    const int frameCalls = m_drawCalls;
    drawList(list, {static_cast<float>(m_targetW), static_cast<float>(m_targetH)});
    m_drawCalls = frameCalls;
}

// Maps the design area to GL's range of -1 to 1: with a width of 640, x = 320 gives 320 * 2 / 640
// - 1 = 0.
void GlRenderer::useStandard(Size2 designSize, bool stencilWriting, float alphaThreshold) {
    const float sx = 2.0f / designSize.width, sy = 2.0f / designSize.height;
    if (stencilWriting) {
        glUseProgram(m_stencilProgram);
        glUniform4f(m_stencilProjLocation, sx, sy, -1.0f, -1.0f);
        // The shader drops alpha at or below the threshold, so 1 would drop everything; -1 drops
        // nothing and whole quads count.
        glUniform1f(m_stencilThresholdLocation, alphaThreshold >= 1 ? -1.0f : alphaThreshold);
    } else {
        glUseProgram(m_program);
        glUniform4f(m_projLocation, sx, sy, -1.0f, -1.0f);
    }
}

// Selects a library program and sets its uniforms. Returns null when the id is unknown or its
// program could not be built, and drawList then falls back to the standard one.
const GlRenderer::CompiledProgram* GlRenderer::useProgram(uint32_t id, Size2 designSize) {
    const ProgramState* state = ProgramLibrary::shared().find(id);
    if (!state) {
        return nullptr;
    }
    // The entry is made before compiling and kept on failure with program 0, so a shader that does
    // not build is tried and logged once.
    auto [it, fresh] = m_programs.try_emplace(id);
    CompiledProgram& c = it->second;
    if (fresh) {
        try {
            c.program =
                link(std::string(vertexProgramSource(state->vertex)).c_str(), state->fragment.c_str());
        } catch (const std::exception& e) {
            logError(fmt::format("program state {} is drawn with the standard program: {}", id, e.what()));
            c.program = 0;
        }
        if (c.program) {
            c.mvp = glGetUniformLocation(c.program, "u_MVPMatrix");
            c.projection = glGetUniformLocation(c.program, "u_PMatrix");
            c.time = glGetUniformLocation(c.program, "u_time");
            glUseProgram(c.program);
            glUniform1i(glGetUniformLocation(c.program, "u_texture"), 0);
        }
    }
    if (!c.program) {
        return nullptr;
    }
    glUseProgram(c.program);
    const float sx = 2.0f / designSize.width, sy = 2.0f / designSize.height;
    // Column-major: scale, then the shift to the lower-left corner.
    const float matrix[16] = {sx, 0, 0, 0, 0, sy, 0, 0, 0, 0, 1, 0, -1, -1, 0, 1};
    // A shader may use either matrix name: a uniform it lacks has location -1, which GL ignores.
    glUniformMatrix4fv(c.mvp, 1, GL_FALSE, matrix);
    glUniformMatrix4fv(c.projection, 1, GL_FALSE, matrix);
    const float t = ProgramLibrary::shared().elapsedTime();
    glUniform4f(c.time, t / 10, t, t * 2, t * 4);
    // GL keeps uniform values in the program between draws, so they are sent again only after the
    // state's version changes.
    if (c.version != state->version) {
        for (const auto& [name, u] : state->uniforms) {
            const GLint at = glGetUniformLocation(c.program, name.c_str());
            if (u.components == 1) {
                glUniform1f(at, u.value[0]);
            } else if (u.components == 2) {
                glUniform2f(at, u.value[0], u.value[1]);
            } else {
                glUniform3f(at, u.value[0], u.value[1], u.value[2]);
            }
        }
        c.version = state->version;
    }
    return &c;
}

// A clip arrives as StencilBegin, the stencil's quads, StencilContent, the clipped quads and
// StencilEnd, and further clips may nest in the content. The locals track which program, texture
// and blending are set, so that runs of like batches cost no extra state changes.
void GlRenderer::drawList(const DrawList& list, Size2 designSize) {
    glBindVertexArray(m_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    const auto& vertices = list.vertices();
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_STREAM_DRAW);
    ensureIndices(list.quadCount());
    glEnable(GL_BLEND);
    glActiveTexture(GL_TEXTURE0);
    BlendFunc blend{0, 0};
    GLuint bound = 0;
    // Which program is in use: ~0 none yet; a stencil being written draws every quad alike.
    uint32_t current = ~uint32_t{0};
    bool writingStencil = false;
    float threshold = 1;
    int depth = 0;
    int skipped = 0;  // clipped parts beyond the stencil's bits: drawn unclipped
    for (const DrawBatch& batch : list.batches()) {
        if (batch.kind == BatchKind::StencilBegin) {
            if (depth == kMaxStencilDepth || writingStencil) {
                ++skipped;
                continue;
            }
            // The first level uses bit 1, the second bit 2, the eighth bit 128. Masking to that
            // bit keeps both the clear and the writes off the outer levels' bits.
            const GLuint bit = 1u << depth;
            glEnable(GL_STENCIL_TEST);
            // Outside an inverted stencil is shown: its bit starts set and the stencil clears it.
            glStencilMask(bit);
            glClearStencil(batch.inverted ? 0xFF : 0);
            glClear(GL_STENCIL_BUFFER_BIT);
            glStencilFunc(GL_ALWAYS, batch.inverted ? 0 : bit, bit);
            glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
            glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
            writingStencil = true;
            threshold = batch.alphaThreshold;
            // Makes the next batch choose a program again, because the stencil program and the
            // standard one are both recorded as 0.
            current = ~uint32_t{0};
            ++depth;
            continue;
        }
        if (batch.kind == BatchKind::StencilContent) {
            if (skipped) {
                continue;
            }
            // Content shows only where the bits of all open levels are set: depth 2 gives the mask
            // 3. Clearing the write mask and keeping values on every outcome leaves the stencil
            // unchanged meanwhile.
            const GLuint layer = (1u << depth) - 1;
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            glStencilMask(0);
            glStencilFunc(GL_EQUAL, layer, layer);
            glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
            writingStencil = false;
            current = ~uint32_t{0};
            continue;
        }
        if (batch.kind == BatchKind::StencilEnd) {
            if (skipped) {
                --skipped;
                continue;
            }
            --depth;
            // The enclosing level's test comes back, or none after the outermost clip. The closed
            // level's bit may keep old values, as the next StencilBegin at that depth clears it.
            if (depth == 0) {
                glDisable(GL_STENCIL_TEST);
            } else {
                const GLuint layer = (1u << depth) - 1;
                glStencilFunc(GL_EQUAL, layer, layer);
            }
            continue;
        }
        if (writingStencil) {
            if (current != 0) {
                useStandard(designSize, true, threshold);
                current = 0;
            }
        } else if (batch.program != current) {
            if (!useProgram(batch.program, designSize)) {
                useStandard(designSize, false, 1);
            }
            current = batch.program;
        }
        // An upload inside bindTexture leaves that same texture bound, so `bound` is still right
        // whenever the names match.
        const GLuint name = bindTexture(batch.texture);
        if (name != bound) {
            glBindTexture(GL_TEXTURE_2D, name);
            bound = name;
        }
        if (!(batch.blend == blend)) {
            glBlendFunc(batch.blend.src, batch.blend.dst);
            blend = batch.blend;
        }
        // Six indices of 4 bytes per quad: firstQuad 10 starts at byte 240.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.quadCount * 6), GL_UNSIGNED_INT,
                       attribOffset(size_t{batch.firstQuad} * 6 * sizeof(uint32_t)));
        ++m_drawCalls;
    }
    // For a list that ends inside a clip, so that the next draw is neither masked nor clipped.
    if (depth > 0 || writingStencil) {
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDisable(GL_STENCIL_TEST);
    }
    // Clears obey the stencil mask, and clipped content leaves it at 0; without this the next
    // frame's stencil clear would do nothing.
    glStencilMask(0xFF);
    glBindVertexArray(0);
}

// Makes the picture's frame buffer on first use and keeps it under the texture's GL name. The
// texture itself is the colour storage, so drawing into it changes what later quads show.
uint32_t GlRenderer::pictureTarget(Texture& picture, bool depthStencil) {
    const GLuint name = bindTexture(&picture);
    PictureTarget& t = m_pictures[name];
    if (!t.fbo) {
        glGenFramebuffers(1, &t.fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, 0);
        if (depthStencil) {
            glGenRenderbuffers(1, &t.depthStencil);
            glBindRenderbuffer(GL_RENDERBUFFER, t.depthStencil);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, picture.width(), picture.height());
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                      t.depthStencil);
        }
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            logError(fmt::format("the {}x{} picture's frame buffer is incomplete", picture.width(),
                                 picture.height()));
        }
    }
    return t.fbo;
}

// Draws in the picture's own pixels. Colour is not cleared, so a pass adds to what the picture
// already holds, while a requested stencil starts at 0.
void GlRenderer::drawPass(Texture& picture, bool depthStencil, const DrawList& list) {
    glBindFramebuffer(GL_FRAMEBUFFER, pictureTarget(picture, depthStencil));
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, picture.width(), picture.height());
    if (depthStencil) {
        glStencilMask(0xFF);
        glClearStencil(0);
        glClear(GL_STENCIL_BUFFER_BIT);
    }
    drawList(list, {static_cast<float>(picture.width()), static_cast<float>(picture.height())});
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    picture.markDrawn();
}

bool GlRenderer::savePicture(Texture& picture, const std::string& path) {
    const int w = picture.width(), h = picture.height();
    std::vector<uint8_t> rgba = readTopDown(pictureTarget(picture, false), w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Straight alpha in the file.
    for (size_t i = 0; i < rgba.size(); i += 4) {
        const unsigned a = rgba[i + 3];
        // Undoes premultiplied alpha with rounding: a colour of 64 at alpha 128 becomes (64 * 255
        // + 64) / 128 = 128. Alpha 0 is skipped to avoid dividing by zero, 255 needs no change,
        // and the min keeps a colour above its alpha within a byte.
        for (size_t c = 0; a && a < 255 && c < 3; ++c) {
            rgba[i + c] = static_cast<uint8_t>(std::min(255u, (rgba[i + c] * 255u + a / 2) / a));
        }
    }
    return writePng(rgba, w, h, path, "saveToFile");
}

// Returns false with the outputs untouched until a frame has been drawn at the current size.
bool GlRenderer::readLastFrame(std::vector<uint8_t>& rgba, int& width, int& height) const {
    if (!m_drawn) {
        return false;
    }
    width = m_targetW;
    height = m_targetH;
    rgba = readTopDown(m_fbo, width, height);
    // Blending can leave other alpha values in the buffer, which would show as see-through spots
    // in a PNG.
    for (size_t i = 3; i < rgba.size(); i += 4) {
        rgba[i] = 255;
    }
    return true;
}

bool GlRenderer::saveLastFrame(const std::string& path) const {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!readLastFrame(rgba, w, h)) {
        logError(fmt::format("no frame drawn yet for the screenshot \"{}\"", path));
        return false;
    }
    return writePng(rgba, w, h, path, "screenshot");
}

}  // namespace cm::host
