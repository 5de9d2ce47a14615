// The classes whose layout native code depends on. They are made before each compilation of the class
// library, whose own definitions must then agree with them.
#pragma once

#include "lang/runtime/classes/layouts.h"
#include "lang/runtime/symbols/symbol.h"

inline KroClass *class_object, *class_class, *class_collection, *class_sequenceable_collection,
    *class_arrayed_collection, *class_array, *class_fundef, *class_method, *class_frame, *class_process,
    *class_interpreter, *class_absfunc, *class_stream, *class_thread, *class_finalizer, *class_routine,
    *class_symbol, *class_nil, *class_boolean, *class_true, *class_false, *class_magnitude, *class_char,
    *class_number, *class_simple_number, *class_int, *class_float, *class_rawptr, *class_rawarray,
    *class_int8array, *class_int16array, *class_int32array, *class_symbolarray, *class_string,
    *class_floatarray, *class_signal, *class_wavetable, *class_doublearray, *class_list, *class_func;

// The class of each kind of value, by the low four bits of its tag.
inline constexpr uint32_t tagClassMask = 0xF;
inline KroClass* gTagClassTable[tagClassMask + 1];

// Shared constants: `[]`, `[nil]`, and the argument names of a method that takes only `this`.
inline constinit kroslot o_emptyarray, o_onenilarray, o_argnamethis;

// Needs `initSymbols`.
void initClasses();

// Makes a class and its metaclass, with room for the given numbers of own variables. Posts an error
// and answers null when the superclass is named and does not exist.
KroClass* makeIntrinsicClass(KroSymbol* name, KroSymbol* superName, int numInstVars, int numClassVars);

// False when there is no room.
bool addIntrinsicVar(KroClass* cls, std::string_view name, kroslot defaultValue);
bool addIntrinsicClassVar(KroClass* cls, std::string_view name, kroslot defaultValue);

// The name of an instance variable that only the interpreter may write, such as a thread's saved
// instruction pointer or a frame's caller; null for any other.
const char* interpreterSlotName(const KroClass* cls, int index);
