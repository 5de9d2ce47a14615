#include "lang/compiler/codegen/messages/loop_methods.h"

#include "lang/compiler/codegen/bytecode_buffer.h"
#include "lang/compiler/syntax/parse_node.h"
#include "lang/runtime/classes/class.h"

#include <algorithm>
#include <optional>

namespace {

struct LoopMethod {
    const char* className;
    const char* selector;
    int numtemps; // that the instructions use, `this` included
    std::optional<ControlOp> setUp;
    ControlOp test;
    ControlOp step;
};

constexpr LoopMethod loopMethods[] = {
    {"Integer", "do", 3, {}, ctlIntDoTest, ctlDoStep},
    {"Integer", "reverseDo", 4, ctlIntReverseDoSetUp, ctlIntReverseDoTest, ctlReverseDoStep},
    {"Integer", "for", 6, ctlForSetUp, ctlForTest, ctlForStep},
    {"Integer", "forBy", 6, ctlForBySetUp, ctlForByTest, ctlForByStep},
    {"ArrayedCollection", "do", 3, {}, ctlArrayDoTest, ctlDoStep},
    {"ArrayedCollection", "reverseDo", 4, ctlArrayReverseDoSetUp, ctlArrayReverseDoTest, ctlReverseDoStep},
    {"Dictionary", "keysValuesArrayDo", 5, {}, ctlPairsDoTest, ctlPairsDoStep},
    {"Number", "forSeries", 6, ctlSeriesSetUp, ctlSeriesTest, ctlSeriesStep},
    {"Float", "do", 3, {}, ctlFloatDoTest, ctlFloatDoStep},
    {"Float", "reverseDo", 4, ctlFloatReverseDoSetUp, ctlFloatReverseDoTest, ctlFloatReverseDoStep},
};

} // namespace

bool compileLoopMethod(const KroParseNode* node, const KroMethod* method)
{
    const std::string_view className = nameOf(method->ownerClass.asObject<KroClass>());
    const std::string_view selector = method->name.asSymbol()->text();
    const auto* loop = std::ranges::find_if(loopMethods, [&](const LoopMethod& candidate) {
        return selector == candidate.selector && className == candidate.className;
    });
    if (loop == std::end(loopMethods))
        return false;

    if (method->raw.numtemps < loop->numtemps)
        compileError(node, "Method %s:%s declares too few variables.\n", loop->className, loop->selector);
    if (loop->setUp)
        compileBytes({opControl, *loop->setUp});
    compileBytes({opControl, loop->test, opControl, loop->step});
    return true;
}
