// The stress mode, which turns a missing barrier or root into a crash close to its cause.
#include "lang/runtime/memory/gc_lists.h"
#include "lang/runtime/objects/elements.h"
#include "lang/runtime/post/post.h"

#include <cstdlib>

namespace {

constexpr int maxPoisonedSlots = 1024;
constexpr uintptr_t poisonAddress = 0x28; // following it faults

bool stressIsAskedFor()
{
    const char* setting = std::getenv("QZ_GC_STRESS");
    return setting && std::string_view(setting) == "1";
}

} // namespace

bool gCollectorStress = stressIsAskedFor();

// The header stays readable, since the lists run through it.
void KroGC::poison(KroObject* object) const
{
    const int room = 1 << object->obj_sizeclass;
    object->size = 0;
    object->gc_color = mFreeColor;
    fillSlots(object->slots(), std::min(room, maxPoisonedSlots),
              kroslot::object(reinterpret_cast<KroObject*>(poisonAddress)));
    poisonMemory(object->slots(), room * sizeof(kroslot));
}

void KroGC::poisonGarbage()
{
    for (GCSet& set : mSets)
        for (KroObject* object : whiteObjects(set))
            poison(object);
}

// The check's work becomes a debt, which later slices pay off before the next one is made.
void KroGC::checkOrAbort()
{
    mCheckDebt = 0;
    if (liveListsAreSane())
        return;
    std::fputs("The collector's check failed in the stress mode.\n", stderr);
    std::abort();
}

void KroGC::addCheckDebt(const KroObject* checked)
{
    if (mStress)
        mCheckDebt += 1 + std::ssize(scannedSlots(checked));
}
