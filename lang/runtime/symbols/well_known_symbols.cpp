/*
 * Interns each listed name into its variable, then makes `o_none` from `s_none`.
 */
#include "lang/runtime/symbols/well_known_symbols.h"

void initSymbols()
{
#define QZ_INTERN(variable, text) variable = getsym(text);
    QZ_WELL_KNOWN_SYMBOLS(QZ_INTERN)
#undef QZ_INTERN
    o_none = kroslot::symbol(s_none);
}
