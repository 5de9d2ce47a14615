#include "lang/compiler/library/pass_two.h"

#include "lang/compiler/codegen/compile_node.h"
#include "lang/compiler/compilation.h"
#include "lang/compiler/workspace.h"
#include "lang/runtime/classes/method_table.h"
#include "lang/runtime/post/post.h"
#include "lang/runtime/symbols/well_known_symbols.h"

#include <algorithm>
#include <unordered_set>

namespace {

// Object is the root whatever it claims as its superclass, so no circle can be reached from it.
void buildDepTree(LibraryOutline& outline)
{
    for (const classdep& record : outline.classes) {
        classdep* superclass = record.superClassName->classdep;
        if (superclass && record.className != s_object) {
            superclass->subclasses.push_back(&record);
        } else if (!superclass && record.superClassName != s_none) {
            error("Superclass '%s' of class '%s' is not defined in any file.\n%s\n",
                  record.superClassName->name, record.className->name, record.range.fileSym->name);
        }
    }
}

// A class that is its own superclass, at any remove, is never reached from Object. Each such circle is
// reported once, by the classes in it.
void reportSuperclassCircles(const LibraryOutline& outline)
{
    std::unordered_set<const classdep*> seen;
    for (const classdep& start : outline.classes) {
        std::vector<const classdep*> path;
        const classdep* record = &start;
        for (; record && record->className != s_object && seen.insert(record).second;
             record = record->superClassName->classdep)
            path.push_back(record);
        const auto circle = std::ranges::find(path, record);
        if (circle == path.end())
            continue;
        std::string names;
        for (auto it = circle; it != path.end(); ++it)
            names.append((*it)->className->text()).append(" : ");
        error("Class '%s' inherits from itself: %s%s\n%s\n", record->className->name, names.c_str(),
              record->className->name, record->range.fileSym->name);
        ++compileErrors;
    }
}

// The classes that descend from Object, each after its superclass.
std::vector<const classdep*> traverseDepTree()
{
    std::vector<const classdep*> order;
    if (s_object->classdep)
        order.push_back(s_object->classdep);
    for (size_t i = 0; i < order.size(); ++i) {
        const std::vector<const classdep*>& subclasses = order[i]->subclasses;
        order.insert(order.end(), subclasses.begin(), subclasses.end());
    }
    return order;
}

void compileClass(const SourceRange& range)
{
    const ScopedValue file(gCompilingFileSym, range.fileSym);
    const ParseScope parse;
    if (!startLexer(range))
        return;
    parseFailed = yyparse();
    if (parseFailed || !gRootParseNode) {
        ++compileErrors;
        error("file '%s' parse failed\n", asRelativePath(range.fileSym->text()).c_str());
        postfl("error parsing\n");
        return;
    }
    compileNodeList(gRootParseNode, true);
}

// Every definition must have become a class and a metaclass, and every intrinsic class been defined.
// The two are tested apart, because a fault of each kind would cancel in the count.
bool linkClasses(int numClassDeps, int numCompiled)
{
    buildClassTree();
    gNumClasses = 0;
    indexClassTree(class_object);
    setSelectorFlags();
    if (numCompiled != numClassDeps || gNumClasses != 2 * numClassDeps) {
        error("There is a discrepancy.\n");
        post("numClassDeps %d   gNumClasses %d\n", numClassDeps, gNumClasses);
        findDiscrepancy();
        ++compileErrors;
        return false;
    }
    buildBigMethodMatrix();
    return true;
}

} // namespace

bool passTwo(LibraryOutline& outline)
{
    buildDepTree(outline);
    reportSuperclassCircles(outline);
    const std::vector<const classdep*> order = traverseDepTree();
    for (const classdep* record : order)
        compileClass(record->range);
    for (const SourceRange& extension : outline.extensions)
        compileClass(extension);
    return compileErrors == 0 && linkClasses(outline.numClassDeps, int(order.size()));
}
