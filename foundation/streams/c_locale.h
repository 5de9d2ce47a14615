// Number text, dates, character classes and regular expressions are those of the C locale, whichever
// locale the window system has given the process.
#pragma once

#include <clocale>

// Puts the calling thread, and no other, into the C locale for as long as it lives.
class CLocaleScope {
public:
    CLocaleScope() : mPrevious(uselocale(cLocale())) {}
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;
    ~CLocaleScope() { uselocale(mPrevious); }

private:
    static locale_t cLocale()
    {
        static const locale_t locale = newlocale(LC_ALL_MASK, "C", nullptr);
        return locale;
    }

    locale_t mPrevious;
};
