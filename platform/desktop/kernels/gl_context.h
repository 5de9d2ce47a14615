// The OpenGL context that kernels run in. It has no surface, so it needs no display, and it is made at its
// first use.
#pragma once

#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>
#include <mutex>

// Makes the context current on this thread, which may be any; other threads wait their turn.
class GLContextScope {
public:
    GLContextScope();
    ~GLContextScope();

    // False on a machine without OpenGL 3.3.
    explicit operator bool() const { return mIsCurrent; }

private:
    std::lock_guard<std::mutex> mLock;
    bool mIsCurrent = false;
};
