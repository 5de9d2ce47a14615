// Keeps from ThreadSanitizer the memory that this thread touches while an `UnseenHandover` lives: for
// bytes that a library built without instrumentation hands between threads by means the sanitizer
// cannot see, so that every handover would look like a race. In other builds it is nothing.
#pragma once

#if defined(__SANITIZE_THREAD__)
#define QZ_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define QZ_THREAD_SANITIZER 1
#endif
#endif

#ifdef QZ_THREAD_SANITIZER
extern "C" {
void AnnotateIgnoreReadsBegin(const char* file, int line);
void AnnotateIgnoreReadsEnd(const char* file, int line);
void AnnotateIgnoreWritesBegin(const char* file, int line);
void AnnotateIgnoreWritesEnd(const char* file, int line);
}

class UnseenHandover {
public:
    UnseenHandover()
    {
        AnnotateIgnoreReadsBegin(__FILE__, __LINE__);
        AnnotateIgnoreWritesBegin(__FILE__, __LINE__);
    }
    ~UnseenHandover()
    {
        AnnotateIgnoreWritesEnd(__FILE__, __LINE__);
        AnnotateIgnoreReadsEnd(__FILE__, __LINE__);
    }
    UnseenHandover(const UnseenHandover&) = delete;
    UnseenHandover& operator=(const UnseenHandover&) = delete;
};
#else
class UnseenHandover {
public:
    // Not trivial, so that a guard counts as used.
    ~UnseenHandover() {} // NOLINT(modernize-use-equals-default)
};
#endif
