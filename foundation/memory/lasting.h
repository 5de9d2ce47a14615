// The one instance of a type, made at first use and never destroyed: for state that threads may still
// be using while the process exits.
#pragma once

template <class Type>
Type& lasting()
{
    static Type& instance = *new Type;
    return instance;
}
