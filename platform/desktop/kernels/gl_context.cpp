/*
 * Keeps one OpenGL context for the whole process and lends it to one thread at a time. A thread
 * must not open a second scope while it holds one, as the mutex is not recursive.
 */
#include "platform/desktop/kernels/gl_context.h"

#define EGL_NO_X11
#include <EGL/egl.h>
#include <EGL/eglext.h>

namespace {

std::mutex contextMutex;

struct Context {
    EGLDisplay display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLContext context = EGL_NO_CONTEXT;

    Context()
    {
        constexpr EGLint version[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3, EGL_NONE};
        if (display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr)
            && eglBindAPI(EGL_OPENGL_API))
            context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, version);
    }
};

const Context& sharedContext()
{
    // Made once, under the mutex; a failure is kept too, and not tried again.
    static const Context context;
    return context;
}

} // namespace

GLContextScope::GLContextScope() : mLock(contextMutex)
{
    const auto [display, context] = sharedContext();
    // The bound API belongs to the thread, so each scope binds it anew.
    mIsCurrent = context != EGL_NO_CONTEXT && eglBindAPI(EGL_OPENGL_API)
                 && eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context);
}

GLContextScope::~GLContextScope()
{
    if (mIsCurrent)
        eglMakeCurrent(sharedContext().display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}
