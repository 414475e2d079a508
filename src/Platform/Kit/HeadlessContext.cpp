/*
 * Creates an OpenGL context on EGL's surfaceless platform, so GL code can run with no window
 * system. Construction goes from display to context to making it current, and each step that fails
 * throws Unavailable. With no surface there is no default framebuffer, so drawing needs a
 * framebuffer object.
 */
#include "Platform/Kit/HeadlessContext.h"

#include "Platform/Kit/ImageIo.h"

// epoxy's own EGL and GL headers: the system EGL headers clash with them.
#include <epoxy/egl.h>
#include <epoxy/gl.h>

namespace Kit {

namespace {

EGLDisplay surfacelessDisplay() {
    if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless"))
        throw HeadlessContext::Unavailable("EGL has no surfaceless platform");
    // The entry point belongs to an extension, so it is looked up at run time, after the extension
    // check above.
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay)
        throw HeadlessContext::Unavailable("eglGetPlatformDisplayEXT is missing");
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY)
        throw HeadlessContext::Unavailable("no surfaceless EGL display");
    return display;
}

} // namespace

HeadlessContext::HeadlessContext() {
    EGLDisplay eglDisplay = surfacelessDisplay();
    EGLint major = 0, minor = 0;
    if (!eglInitialize(eglDisplay, &major, &minor))
        throw Unavailable("eglInitialize failed");
    display = eglDisplay;
    // The bound API decides what eglCreateContext makes, so this has to come before it.
    if (!eglBindAPI(EGL_OPENGL_API))
        throw Unavailable("EGL cannot bind OpenGL");
    const EGLint attributes[] = {
        EGL_CONTEXT_MAJOR_VERSION, 4,
        EGL_CONTEXT_MINOR_VERSION, 5,
        EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
        EGL_NONE,
    };
    // No config is needed because the context will not be paired with a surface.
    context = eglCreateContext(eglDisplay, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    if (context == EGL_NO_CONTEXT) {
        eglTerminate(eglDisplay);
        throw Unavailable("no OpenGL 4.5 core context");
    }
    makeCurrent();
    // Asks GL for its texture size, so the context must already be current. The limit it sets
    // holds for image reads in the whole process, not just this context.
    limitImagesToCurrentContext();
}

HeadlessContext::~HeadlessContext() {
    // EGL puts off destroying a context that is still current, so the calling thread lets go of it
    // first.
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display, context);
    // The display is shared by every context of the process; terminating it
    // here would pull it from under a second context.
}

void HeadlessContext::makeCurrent() {
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context))
        throw Unavailable("eglMakeCurrent failed");
}

std::string HeadlessContext::renderer() const {
    // glGetString gives null when no context is current; that becomes an empty string.
    const auto* text = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return text ? text : "";
}

} // namespace Kit
