// A method serves the run of class indexes of its class's subtree, except where a subclass overrides
// it. So the columns are measured and filled from those runs, and the full matrix is never made.
#include "lang/runtime/classes/method_table.h"

#include "lang/runtime/memory/pools.h"
#include "lang/runtime/post/post.h"

#include <algorithm>
#include <vector>

namespace {

struct Column {
    KroSymbol* selector = nullptr;
    int minClass = std::numeric_limits<int>::max();
    int maxClass = 0;

    int width() const { return maxClass - minClass + 1; }
};

// Superclasses come before their subclasses.
template <class Visit>
void forEachMethod(const KroClass* cls, Visit visit)
{
    for (kroslot method : elementsOrNone(cls->methods))
        visit(cls, method.asObject<KroMethod>());
    for (kroslot subclass : elementsOrNone(cls->subclasses))
        forEachMethod(subclass.asObject<KroClass>(), visit);
}

std::vector<Column> measureColumns()
{
    std::vector<Column> columns(gNumSelectors);
    forEachMethod(class_object, [&](const KroClass* cls, const KroMethod* method) {
        Column& column = columns[method->name.asSymbol()->index];
        column.selector = method->name.asSymbol();
        column.minClass = std::min(column.minClass, cls->classIndex.asInt());
        column.maxClass = std::max(column.maxClass, cls->maxSubclassIndex.asInt());
    });
    return columns;
}

// The widest first, then the one that starts at the higher class.
bool compareColDescs(const Column& a, const Column& b)
{
    return a.width() != b.width() ? a.width() > b.width() : a.minClass > b.minClass;
}

// Gives each selector its offset, and answers where the last column ends.
int placeColumns(const std::vector<Column>& columns)
{
    int end = 0;
    int offset = -1;
    for (const Column& column : columns) {
        offset = std::max(offset + 1, end - column.minClass);
        end = offset + column.maxClass + 1;
        column.selector->index = offset;
    }
    return end;
}

void fillTable(std::span<KroMethod*> table)
{
    std::ranges::fill(table, gNullMethod);
    forEachMethod(class_object, [&](const KroClass* cls, KroMethod* method) {
        const auto column = table.begin() + method->name.asSymbol()->index;
        std::fill(column + cls->classIndex.asInt(), column + cls->maxSubclassIndex.asInt() + 1, method);
    });
}

void postSizes(std::span<KroMethod*> table)
{
    const size_t used = table.size() - std::ranges::count(table, gNullMethod);
    const size_t matrixSize = static_cast<size_t>(gNumSelectors) * gNumClasses;
    post("numentries = %zu / %zu = %.2g\n", used, matrixSize,
         used ? static_cast<double>(used) / matrixSize : 0.0);
    post("\t%d method selectors, %d classes\n", gNumSelectors, gNumClasses);
    post("\tmethod table size %zu bytes, ", table.size_bytes());
    post("big table size %zu\n", matrixSize * sizeof(KroMethod*));
}

} // namespace

void buildBigMethodMatrix()
{
    std::vector<Column> columns = measureColumns();
    std::ranges::sort(columns, compareColDescs);
    // Any class index may be added to the last offset.
    const size_t size = static_cast<size_t>(placeColumns(columns)) + gNumClasses;
    gRowTable = static_cast<KroMethod**>(allocateOrThrow(*kro_pool_runtime, size * sizeof(KroMethod*)));
    fillTable({gRowTable, size});
    postSizes({gRowTable, size});
}

void findDiscrepancy()
{
    for (const KroClass* cls = gClassList; cls; cls = nextClass(cls))
        for (const KroClass* other = nextClass(cls); other; other = nextClass(other))
            if (cls->name == other->name)
                post("duplicate %s\n", nameOf(cls));
}
