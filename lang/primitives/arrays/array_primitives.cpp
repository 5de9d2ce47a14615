/*
 * Ties the names of the array primitives to the C++ functions that carry them out, as rows of
 * name, function and argument count handed to `definePrimitives`. The count includes the receiver:
 * `_Array_AtEqualHash` has 3, because its function reads the receiver, the key as argument 1 and
 * the stride as argument 2. The rows are split between two functions, and both must be called to
 * define the whole set.
 */
#include "lang/primitives/arrays/array_primitives.h"

#include "lang/primitives/groups.h"
#include "lang/runtime/interpreter/primitive_table.h"

void initArrayPrimitives()
{
    // A new primitive needs a declaration in the header as well as a row here. The name is a plain
    // string that the compiler cannot compare with the function beside it, so a mistyped name or a
    // wrong count still builds.
    definePrimitives({
        {"_BasicSize", basicSize, 1},
        {"_BasicMaxSize", basicMaxSize, 1},
        {"_BasicSwap", basicSwap, 3},
        {"_BasicAt", basicAt, 2},
        {"_BasicRemoveAt", basicRemoveAt, 2},
        {"_BasicTakeAt", basicTakeAt, 2},
        {"_BasicClipAt", basicClipAt, 2},
        {"_BasicWrapAt", basicWrapAt, 2},
        {"_BasicFoldAt", basicFoldAt, 2},
        {"_BasicPut", basicPut, 3},
        {"_BasicClipPut", basicClipPut, 3},
        {"_BasicWrapPut", basicWrapPut, 3},
        {"_BasicFoldPut", basicFoldPut, 3},
        {"_ArrayExtend", prArrayExtend, 3},
        {"_ArrayGrow", prArrayGrow, 2},
        {"_ArrayGrowClear", prArrayGrowClear, 2},
        {"_ArrayAdd", prArrayAdd, 2},
        {"_ArrayInsert", prArrayInsert, 3},
        {"_ArrayFill", prArrayFill, 2},
        {"_ArrayPop", prArrayPop, 1},
        {"_ArrayCat", prArrayCat, 2},
        {"_ArrayPutEach", prArrayPutEach, 3},
        {"_ArrayAddAll", prArrayAddAll, 2},
        {"_ArrayPutSeries", prArrayPutSeries, 5},
        {"_ArrayOverwrite", prArrayOverwrite, 3},
        {"_ArrayIndexOf", prArrayIndexOf, 2},
        {"_ArrayNormalizeSum", prArrayNormalizeSum, 1},
        {"_ArrayWIndex", prArrayWIndex, 1},
        {"_ArrayReverse", prArrayReverse, 1},
        {"_ArrayScramble", prArrayScramble, 1},
        {"_ArrayMirror", prArrayMirror, 1},
        {"_ArrayMirror1", prArrayMirror1, 1},
        {"_ArrayMirror2", prArrayMirror2, 1},
        {"_ArrayRotate", prArrayRotate, 2},
        {"_ArrayPermute", prArrayPermute, 2},
        {"_ArrayAllTuples", prArrayAllTuples, 2},
        {"_ArrayPyramid", prArrayPyramid, 2},
        {"_ArrayExtendWrap", prArrayExtendWrap, 2},
        {"_ArrayExtendFold", prArrayExtendFold, 2},
        {"_ArrayExtendLast", prArrayExtendLast, 2},
        {"_ArrayLace", prArrayLace, 2},
        {"_ArrayStutter", prArrayStutter, 2},
        {"_ArraySlide", prArraySlide, 3},
        {"_ArrayContainsSeqColl", prArrayContainsSeqColl, 1},
        {"_ArrayEnvAt", prArrayEnvAt, 2},
        {"_ArrayIndexOfGreaterThan", prArrayIndexOfGreaterThan, 2},
        {"_ArrayUnlace", prArrayUnlace, 3},
        {"_ArrayAssocAt", prArrayAssocAt, 2},
        {"_ArraySortNumbers", prArraySortNumbers, 1},
        {"_Array_AtEqualHash", prArrayAtEqualHash, 3},
        {"_Array_CloseGapEqualHash", prArrayCloseGapEqualHash, 3},
        {"_Array_RehashEqualHash", prArrayRehashEqualHash, 2},
        {"_Array_RehashIdentityHash", prArrayRehashIdentityHash, 2},
        {"_PlainEqual", prPlainEqual, 2},
    });
}

// Defines `_ArrayAssocPut` apart from the rest, so a program that calls only `initArrayPrimitives`
// does not get it from there.
void initAssocPutPrimitive()
{
    definePrimitives({{"_ArrayAssocPut", prArrayAssocPut, 3}});
}
