#include "gui/views/host/disposal.h"

#include <utility>

namespace {

int gOpenScopes = 0;

// Never destroyed: at the program's end the desktop that its objects belong to is already gone.
auto& gDisposed = *new std::vector<std::unique_ptr<NativeObject>>;

} // namespace

void disposeLater(std::unique_ptr<NativeObject> object)
{
    object->retire();
    gDisposed.push_back(std::move(object));
}

void freeDisposedObjects()
{
    if (gOpenScopes > 0)
        return;
    for (auto& object : std::exchange(gDisposed, {}))
        object.reset();
}

DispatchScope::DispatchScope()
{
    ++gOpenScopes;
}

DispatchScope::~DispatchScope()
{
    --gOpenScopes;
}
