// The names that native code uses most, interned once for each compilation of the class library.
#pragma once

#include "lang/runtime/objects/slot.h"
#include "lang/runtime/symbols/symbol.h"

// clang-format off
#define QZ_WELL_KNOWN_SYMBOLS(X) \
    X(s_new, "new") X(s_ref, "Ref") X(s_none, "none") X(s_object, "Object") X(s_this, "this") \
    X(s_super, "super") X(s_dictionary, "Dictionary") X(s_bag, "Bag") X(s_set, "Set") \
    X(s_identityset, "IdentitySet") X(s_identitydictionary, "IdentityDictionary") \
    X(s_linkedlist, "LinkedList") X(s_sortedlist, "SortedList") X(s_array, "Array") X(s_list, "List") \
    X(s_method, "Method") X(s_fundef, "FunctionDef") X(s_frame, "Frame") X(s_class, "Class") \
    X(s_symbol, "Symbol") X(s_nil, "Nil") X(s_true, "True") X(s_false, "False") X(s_int, "Integer") \
    X(s_float, "Float") X(s_char, "Char") X(s_color, "Color") X(s_rawptr, "RawPointer") \
    X(s_objptr, "ObjectPointer") X(s_string, "String") X(s_magnitude, "Magnitude") X(s_number, "Number") \
    X(s_simple_number, "SimpleNumber") X(s_collection, "Collection") \
    X(s_arrayed_collection, "ArrayedCollection") X(s_sequenceable_collection, "SequenceableCollection") \
    X(s_boolean, "Boolean") X(s_signal, "Signal") X(s_wavetable, "Wavetable") X(s_rawarray, "RawArray") \
    X(s_int8array, "Int8Array") X(s_int16array, "Int16Array") X(s_int32array, "Int32Array") \
    X(s_symbolarray, "SymbolArray") X(s_floatarray, "FloatArray") X(s_doublearray, "DoubleArray") \
    X(s_complex, "Complex") X(s_point, "Point") X(s_rect, "Rect") X(s_absfunc, "AbstractFunction") \
    X(s_func, "Function") X(s_stream, "Stream") X(s_process, "Process") X(s_main, "Main") \
    X(s_thread, "Thread") X(s_routine, "Routine") X(s_task, "Task") X(s_prstart, "prStart") \
    X(s_interpreter, "Interpreter") X(s_finalizer, "Finalizer") X(s_awake, "awake") \
    X(s_appclock, "AppClock") X(s_systemclock, "SystemClock") X(s_linear, "linear") \
    X(s_exponential, "exponential") X(s_gate, "gate") X(s_synth, "Synth") X(s_spawn, "BasicSpawn") \
    X(s_environment, "Environment") X(s_event, "Event") X(s_hardwaresetup, "hardwareSetup") \
    X(s_shutdown, "shutdown") X(s_nocomprendo, "doesNotUnderstand") X(s_curProcess, "thisProcess") \
    X(s_curThread, "thisThread") X(s_curMethod, "thisMethod") X(s_curBlock, "thisFunctionDef") \
    X(s_curClosure, "thisFunction") X(s_audio, "audio") X(s_control, "control") X(s_scalar, "scalar") \
    X(s_run, "run") X(s_startup, "startup") X(s_docmdline, "doCmdLine") X(s_next, "next") \
    X(s_value, "value") X(s_performList, "performList") X(s_superPerformList, "superPerformList") \
    X(s_at, "at") X(s_put, "put") X(s_series, "prSimpleNumberSeries") X(s_copyseries, "copySeries") \
    X(s_putseries, "putSeries") X(s_ugen, "UGen") X(s_outputproxy, "OutputProxy") X(s_env, "Env") \
    X(s_envirGet, "envirGet") X(s_envirPut, "envirPut")
// clang-format on

#define QZ_DECLARE_SYMBOL(variable, text) inline KroSymbol* variable = nullptr;
// Makes one variable for each pair: `X(s_ref, "Ref")` becomes `inline KroSymbol* s_ref = nullptr`.
// Being inline, it is one variable for the whole program, however many sources include this
// header. The text is ignored here and used by `initSymbols`, which expands the same list, so a
// new name needs one entry and nothing else. A variable need not be spelled like its text:
// `s_spawn` is "BasicSpawn" and `s_series` is "prSimpleNumberSeries".
QZ_WELL_KNOWN_SYMBOLS(QZ_DECLARE_SYMBOL)
#undef QZ_DECLARE_SYMBOL

inline constinit kroslot o_none;

// Needs the symbol table in `gMainVMGlobals`, because it interns through `getsym`. Until it has
// run, the variables are null and `o_none` does not hold its symbol. It must run again for each
// new compilation of the class library, since the old pointers then lead to dead symbols. A second
// call with the same table changes nothing: `getsym` finds the records that it made before.
void initSymbols();
