/*
 * Draws a DrawList with OpenGL and can read the finished picture back. The constructor builds the
 * one shader program, the vertex layout and a white texture; Render then uploads the list's
 * geometry in one go and walks its passes, joining neighbouring commands where it can. For each
 * draw, ApplyStates sets the fixed states and Bind finds the OpenGL texture, uploading it on first
 * use or when its version has changed. Uploaded textures are cached by address without keeping
 * their owners alive, and Render sweeps out the dead ones from time to time. An OpenGL context
 * must be current from construction through destruction.
 */
#include "engine/backends/sdl/GlRenderBackend.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/backends/sdl/DriverAllocations.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

// The locations 0, 1 and 2 are repeated as plain numbers in the constructor's attribute setup, and
// CreateProgram looks the uniform up by its name, so a change here has to be made there too.
const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
    vUv = aUv;
    vColor = aColor;
}
)";

// Texel times vertex colour: a white texel leaves the colour as it is, which is how commands
// without a texture share this shader.
const char* kFragmentShader = R"(#version 330 core
uniform sampler2D uTexture;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = texture(uTexture, vUv) * vColor;
}
)";

// The caller owns the returned shader. On failure the log is fetched before the shader is deleted,
// since it goes with it.
GLuint CompileShader(GLenum type, const char* source) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        glDeleteShader(shader);
        throw std::runtime_error(std::string("OpenGL shader does not compile: ") + log);
    }
    return shader;
}

// Works on whichever texture is bound, so Upload binds first. The minifying filter must be set
// because OpenGL's default expects mipmaps, and none are made here. A changed filter or wrap mode
// takes effect with the texture's next upload.
void SetSampling(const Texture& texture) {
    GLint filter = texture.filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    GLint wrap = texture.wrapMode == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

// Same texture and states: the two can be one draw call.
bool DrawsLike(const DrawCommand& a, const DrawCommand& b) {
    // Everything that ApplyStates and Bind take from a command has to be compared here. A state
    // left out would make a joined command draw with the first one's value. Textures are compared
    // by identity, not by content.
    return a.texture == b.texture && a.blend == b.blend && a.depthTest == b.depthTest && a.depthWrite == b.depthWrite &&
           a.clip == b.clip;
}

}  // namespace

GlRenderBackend::GlRenderBackend() {
    DriverAllocations driver;
    CreateProgram();

    glGenVertexArrays(1, &vao_);
    // Bound before the rest because the vertex array records the index buffer binding and the
    // attribute setup that follow; Render then only has to bind it again.
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    const GLsizei stride = sizeof(DrawVertex);
    glEnableVertexAttribArray(0);
    // Each attribute remembers the buffer bound to GL_ARRAY_BUFFER at this call, so vbo_ has to be
    // bound already.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(DrawVertex, x));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(DrawVertex, u));
    glEnableVertexAttribArray(2);
    // GL_TRUE scales the bytes to the range 0 to 1, so 255 reaches the shader as 1.0 and 51 as
    // 0.2.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, (void*)offsetof(DrawVertex, r));

    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTexture_);
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    // A context's viewport starts at the size of its window, which serves as the size until
    // SetFramebufferSize is called.
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    width_ = viewport[2];
    height_ = viewport[3];
}

GlRenderBackend::~GlRenderBackend() {
    for (auto& [texture, slot] : textures_) glDeleteTextures(1, &slot.handle);
    glDeleteTextures(1, &whiteTexture_);
    glDeleteBuffers(1, &vbo_);
    glDeleteBuffers(1, &ibo_);
    glDeleteVertexArrays(1, &vao_);
    glDeleteProgram(program_);
}

void GlRenderBackend::CreateProgram() {
    GLuint vs = CompileShader(GL_VERTEX_SHADER, kVertexShader);
    GLuint fs = CompileShader(GL_FRAGMENT_SHADER, kFragmentShader);
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    // An attached shader is only marked for deletion here and goes when the program does.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(program_, sizeof log, nullptr, log);
        throw std::runtime_error(std::string("OpenGL program does not link: ") + log);
    }
    viewProjectionLocation_ = glGetUniformLocation(program_, "uViewProjection");
    // glUniform1i writes to the program in use, so this comes first. The 0 below is a texture
    // unit, matching GL_TEXTURE0 in Render, not a texture handle.
    glUseProgram(program_);
    glUniform1i(glGetUniformLocation(program_, "uTexture"), 0);
}

// Only stores the size; the next Render or ReadPixels uses it.
void GlRenderBackend::SetFramebufferSize(int width, int height) {
    width_ = width;
    height_ = height;
}

void GlRenderBackend::Render(const DrawList& list) {
    DriverAllocations driver;
    glBindVertexArray(vao_);
    glUseProgram(program_);
    glActiveTexture(GL_TEXTURE0);

    // Orphan and refill: the driver need not wait for last frame's draws to finish.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(list.vertices.size() * sizeof(DrawVertex)), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(list.vertices.size() * sizeof(DrawVertex)), list.vertices.data());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(list.indices.size() * sizeof(uint32_t)), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(list.indices.size() * sizeof(uint32_t)),
                    list.indices.data());

    // glClear obeys both the scissor and the depth mask. The last command drawn before may have
    // turned depth writes off, and the depth buffer would then keep its old contents.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width_, height_);
    glDepthMask(GL_TRUE);
    glClearColor(list.backgroundRgba[0], list.backgroundRgba[1], list.backgroundRgba[2], list.backgroundRgba[3]);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    for (const DrawPass& pass : list.passes) {
        const PixelRect& vp = pass.viewport;
        glViewport(vp.x, vp.y, vp.width, vp.height);
        if (pass.clearColor || pass.clearDepth) {
            // Clears ignore the viewport; the scissor keeps them inside this pass's rectangle.
            glEnable(GL_SCISSOR_TEST);
            glScissor(vp.x, vp.y, vp.width, vp.height);
            // An earlier pass may have ended with depth writes off, which would make the depth
            // clear do nothing. The scissor stays on after the clear, and ApplyStates sets or
            // disables it before each draw.
            glDepthMask(GL_TRUE);
            GLbitfield bits = 0;
            if (pass.clearColor) {
                glClearColor(pass.clearRgba[0], pass.clearRgba[1], pass.clearRgba[2], pass.clearRgba[3]);
                bits |= GL_COLOR_BUFFER_BIT;
            }
            if (pass.clearDepth) bits |= GL_DEPTH_BUFFER_BIT;
            glClear(bits);
        }
        glUniformMatrix4fv(viewProjectionLocation_, 1, GL_FALSE, pass.viewProjection.data());
        const std::vector<DrawCommand>& commands = pass.commands;
        for (size_t i = 0; i < commands.size();) {
            const DrawCommand& command = commands[i];
            // Commands that go on where the last one's indices end, with its texture and states,
            // are drawn in one call: the same triangles in the same order, for less driver work
            // per command (a play draws hundreds of notes and effects from a few textures).
            uint32_t indexCount = command.indexCount;
            size_t next = i + 1;
            // Commands of (first 0, count 6), (6, 6), an empty one and (12, 3) with like states
            // become one call of 15 indices from 0. Empty commands are passed over whatever their
            // states, so they don't break a run.
            while (next < commands.size() &&
                   (commands[next].indexCount == 0 || (commands[next].firstIndex == command.firstIndex + indexCount &&
                                                       DrawsLike(commands[next], command)))) {
                indexCount += commands[next].indexCount;
                ++next;
            }
            // Moves past the whole run before the empty check, so that `continue` cannot visit the
            // same command again.
            i = next;
            if (indexCount == 0) continue;
            ApplyStates(command);
            glBindTexture(GL_TEXTURE_2D, Bind(command.texture));
            // With an index buffer bound, the last argument is an offset in bytes: a firstIndex of
            // 12 becomes 48.
            glDrawElements(GL_TRIANGLES, GLsizei(indexCount), GL_UNSIGNED_INT,
                           (void*)(uintptr_t(command.firstIndex) * sizeof(uint32_t)));
        }
    }
    glDisable(GL_SCISSOR_TEST);

    if (++framesSinceSweep_ >= 60) DeleteOrphanedTextures();
}

// Sets each state outright, on or off, so a draw does not depend on what the command before it
// left behind.
void GlRenderBackend::ApplyStates(const DrawCommand& command) {
    if (command.depthTest) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    // OpenGL writes no depth while the depth test is disabled, so depthWrite counts only together
    // with depthTest.
    glDepthMask(command.depthWrite ? GL_TRUE : GL_FALSE);
    switch (command.blend) {
        case BlendMode::Opaque: glDisable(GL_BLEND); break;
        // Alpha has its own factors: a source alpha of 0.5 over 1 gives 0.5 + 1 * 0.5 = 1, where
        // the colour factors would give 0.25 + 0.5 = 0.75.
        case BlendMode::Alpha:
            glEnable(GL_BLEND);
            // The frame buffer's alpha stays meaningful (1 over opaque ground) for read-back.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case BlendMode::Additive:
            glEnable(GL_BLEND);
            // Adds the colour scaled by its alpha and keeps the target's alpha: red 0.4 at alpha
            // 0.5 over red 0.3 gives 0.5.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            break;
    }
    if (command.clip) {
        glEnable(GL_SCISSOR_TEST);
        // The rectangle is in framebuffer pixels, not relative to the pass's viewport. A negative
        // size would be an OpenGL error and leave the previous scissor in place; clamped to 0, it
        // draws nothing.
        glScissor(command.clip->x, command.clip->y, std::max(0, command.clip->width),
                  std::max(0, command.clip->height));
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
}

// Returns the handle to draw with, and leaves binding it to the caller: an upload binds the
// texture on the way, but a cache hit does not.
uint32_t GlRenderBackend::Bind(const std::shared_ptr<Texture>& texture) {
    if (!texture || texture->width() <= 0 || texture->height() <= 0) return whiteTexture_;
    auto [it, inserted] = textures_.try_emplace(texture.get());
    Uploaded& slot = it->second;
    if (!inserted && slot.owner.lock() != texture) {
        // A freed texture's address was reused: the old GL texture is orphaned, take it over.
        slot.version = 0;
        inserted = true;
    }
    if (inserted) {
        // A slot that was taken over keeps its handle and its recorded size, so Upload can fill
        // the old storage again if the new texture has the same size.
        slot.owner = texture;
        if (slot.handle == 0) glGenTextures(1, &slot.handle);
        Upload(*texture, slot);
    } else if (slot.version != texture->version()) {
        Upload(*texture, slot);
    }
    return slot.handle;
}

void GlRenderBackend::Upload(const Texture& texture, Uploaded& slot) {
    glBindTexture(GL_TEXTURE_2D, slot.handle);
    // These settings belong to the context and may have been changed elsewhere; the pixels are
    // read as rows with no gap between them.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    if (slot.width == texture.width() && slot.height == texture.height()) {
        // Same size (a video's next picture, a label's new text of the same size): fill the storage
        // the driver already has instead of asking it for new storage and freeing the old.
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, texture.width(), texture.height(), GL_RGBA, GL_UNSIGNED_BYTE,
                        texture.pixels().data());
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.width(), texture.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     texture.pixels().data());
        slot.width = texture.width();
        slot.height = texture.height();
    }
    SetSampling(texture);
    // Recorded after the pixels are sent; Bind skips the upload for as long as the version stays
    // equal.
    slot.version = texture.version();
}

// The map's keys may point to freed textures by now, so only the owner is asked and the key is
// never dereferenced. A dead texture's OpenGL memory lasts until this sweep, unless Bind reuses
// the slot earlier.
void GlRenderBackend::DeleteOrphanedTextures() {
    framesSinceSweep_ = 0;
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.owner.expired()) {
            glDeleteTextures(1, &it->second.handle);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

// Reads the framebuffer bound at the time, so call it after Render and before the buffers are
// swapped, since a swap leaves the back buffer's contents undefined.
std::optional<Picture> GlRenderBackend::ReadPixels() {
    DriverAllocations driver;
    Picture image;
    image.width = width_;
    image.height = height_;
    image.rgba.resize(size_t(width_) * height_ * 4);
    std::vector<uint8_t> bottomUp(image.rgba.size());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    // OpenGL's rows run bottom-up; pictures run top-down.
    const size_t row = size_t(width_) * 4;
    // Copies whole rows in reverse order: at height 3, picture rows 0, 1 and 2 come from OpenGL
    // rows 2, 1 and 0.
    for (int y = 0; y < height_; ++y)
        std::copy_n(&bottomUp[size_t(height_ - 1 - y) * row], row, &image.rgba[size_t(y) * row]);
    return image;
}

}  // namespace engine
