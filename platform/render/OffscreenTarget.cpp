/*
 * Draws into a multisampled framebuffer and copies the result into a single-sampled one whose
 * pixels can be read back. Create builds both, Bind selects the first for drawing, and ReadPixels
 * blits from it into the second, so the frame must be drawn between those two calls. The object
 * owns the GL names, and its destructor needs their context current. WritePng takes the finished
 * image and uses no GL at all.
 */
#include "platform/render/OffscreenTarget.h"

#include <stb/stb_image_write.h>

#include <algorithm>

#include "platform/render/Gl.h"

std::unique_ptr<OffscreenTarget> OffscreenTarget::Create(int width, int height, std::string& error, int samples) {
    std::unique_ptr<OffscreenTarget> t(new OffscreenTarget());
    t->width_ = width;
    t->height_ = height;
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // Asking for 4 on a driver that allows 2 gives 2, and a negative request gives 0, which means
    // plain storage. Colour and depth below share this value because a framebuffer with mixed
    // sample counts is incomplete.
    samples = std::clamp<GLint>(samples, 0, maxSamples);

    glGenFramebuffers(1, &t->drawFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, t->drawFbo_);
    glGenRenderbuffers(1, &t->colorRb_);
    glBindRenderbuffer(GL_RENDERBUFFER, t->colorRb_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t->colorRb_);
    glGenRenderbuffers(1, &t->depthRb_);
    glBindRenderbuffer(GL_RENDERBUFFER, t->depthRb_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t->depthRb_);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;

    // glReadPixels can't read a multisampled framebuffer, hence this second one. It has no depth
    // buffer because only colour is blitted into it, and its RGBA8 format matches the source, as a
    // multisample resolve in ES requires.
    glGenFramebuffers(1, &t->resolveFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, t->resolveFbo_);
    glGenRenderbuffers(1, &t->resolveRb_);
    glBindRenderbuffer(GL_RENDERBUFFER, t->resolveRb_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t->resolveRb_);
    complete = complete && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    if (!complete) {
        error = "the OpenGL driver can't make a " + std::to_string(width) + "x" + std::to_string(height) +
                " offscreen framebuffer";
        // Returning drops t, whose destructor frees the GL names generated so far.
        return nullptr;
    }
    return t;
}

OffscreenTarget::~OffscreenTarget() {
    glDeleteFramebuffers(1, &drawFbo_);
    glDeleteFramebuffers(1, &resolveFbo_);
    glDeleteRenderbuffers(1, &colorRb_);
    glDeleteRenderbuffers(1, &depthRb_);
    glDeleteRenderbuffers(1, &resolveRb_);
}

FrameViewport OffscreenTarget::Bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, drawFbo_);
    return {0, 0, width_, height_, 1.0f};
}

PixelImage OffscreenTarget::ReadPixels() const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, drawFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
    // Source and destination rectangles are identical because a multisample resolve can't scale.
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo_);
    std::vector<uint8_t> rgba(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());  // RGBA: the pair ES 3.0 guarantees
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    PixelImage image;
    image.width = width_;
    image.height = height_;
    image.rgb.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 3);
    // GL delivers the bottom row first while PixelImage starts at the top: with height 3, y = 0
    // copies source row 2. Alpha is dropped on the way.
    for (int y = 0; y < height_; ++y) {
        const uint8_t* src = &rgba[static_cast<size_t>(height_ - 1 - y) * static_cast<size_t>(width_) * 4];
        uint8_t* dst = &image.rgb[static_cast<size_t>(y) * static_cast<size_t>(width_) * 3];
        for (int x = 0; x < width_; ++x) {
            dst[x * 3 + 0] = src[x * 4 + 0];
            dst[x * 3 + 1] = src[x * 4 + 1];
            dst[x * 3 + 2] = src[x * 4 + 2];
        }
    }
    return image;
}

bool WritePng(const std::string& path, const PixelImage& image, std::string& error) {
    // The size test comes first, so an empty image fails without creating a file. The last
    // argument is the row stride in bytes, with no padding.
    if (image.width <= 0 || image.height <= 0 ||
        !stbi_write_png(path.c_str(), image.width, image.height, 3, image.rgb.data(), image.width * 3)) {
        error = "cannot write the PNG " + path;
        return false;
    }
    return true;
}
