/*
 * Joins the collector and the GL renderer through one member list that each window frame or
 * capture refills. A window frame may leave a fence behind, which the next window frame waits on
 * and deletes; captures neither wait on it nor set one.
 */
#include "platform/render/SceneRenderer.h"

#include "platform/core/ScreenFit.h"
#include "platform/render/Gl.h"
#include "platform/scene/Scene.h"

std::unique_ptr<SceneRenderer> SceneRenderer::Create(std::string& error) {
    std::unique_ptr<SceneRenderer> r(new SceneRenderer());
    r->gl_ = GlRenderer::Create(error);
    if (!r->gl_) return nullptr;
    return r;
}

SceneRenderer::~SceneRenderer() {
    if (lastFrameFence_) glDeleteSync(static_cast<GLsync>(lastFrameFence_));
}

void SceneRenderer::WaitForLastFrame() {
    if (!lastFrameFence_) return;
    auto fence = static_cast<GLsync>(lastFrameFence_);
    // The flush bit submits the fence itself; otherwise the wait could be for a command still
    // sitting unsent. The result is ignored, so after a timeout drawing simply goes on.
    glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, 1'000'000'000);  // at most a second
    glDeleteSync(fence);
    lastFrameFence_ = nullptr;
}

void SceneRenderer::RenderToWindow(Scene& scene, const ScreenFit& fit) {
    WaitForLastFrame();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, static_cast<int>(fit.drawable.x), static_cast<int>(fit.drawable.y));
    glClearColor(0, 0, 0, 1);
    // glClear ignores the viewport, so this covers the bars too.
    glClear(GL_COLOR_BUFFER_BIT);
    Collect(scene, fit.screen);
    Draw({fit.ViewportX(), fit.ViewportY(), fit.ViewportWidth(), fit.ViewportHeight(), fit.Scale()});
#ifndef __EMSCRIPTEN__
    // WebGL allows no blocking wait; the browser keeps its frames from queueing up.
    lastFrameFence_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
#endif
}

PixelImage SceneRenderer::Capture(Scene& scene, Vec2 screenSize, std::string& error) {
    const int w = static_cast<int>(screenSize.x), h = static_cast<int>(screenSize.y);
    // The target is kept while the size stays the same. After a failed creation it is null, so the
    // next call tries again.
    if (!target_ || targetWidth_ != w || targetHeight_ != h) {
        target_ = OffscreenTarget::Create(w, h, error);
        if (!target_) return {};
        targetWidth_ = w;
        targetHeight_ = h;
    }
    Collect(scene, screenSize);
    Draw(target_->Bind());
    return target_->ReadPixels();
}

void SceneRenderer::Finish() { glFinish(); }
