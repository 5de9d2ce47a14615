/*
 * Tracks bridged objects through a map from address to Reference, and through the pool and the
 * retained set, which share ownership of those References. Objects enter through hold(), which
 * finds or makes the Reference; addToPool and retain store it and hand out its slot. The map
 * itself owns nothing: a Reference enters itself when made and leaves when its last holder drops
 * it, and its destructor then decides whether the object goes too.
 */
#include "app/bridge/objects/pool.h"

#include <QVariant>
#include <unordered_map>
#include <unordered_set>

namespace {

constexpr const char* ownedProperty = "bridgeOwned";

struct Holdings {
    std::unordered_map<const QObject*, Reference*> references;
    std::vector<Held> nsobjects;
    std::unordered_set<Held> retained;
    std::unordered_set<const void*> lentAddresses;
};

// Never destroyed, because widgets must not be touched once the application object has gone.
Holdings& gHoldings = *new Holdings;

Reference* findReference(const QObject* object)
{
    const auto found = gHoldings.references.find(object);
    // A new object may have the address of one that has gone.
    return found != gHoldings.references.end() && found->second->object() ? found->second : nullptr;
}

} // namespace

Reference::Reference(QObject* object) : mAddress(object), mObject(object)
{
    // This may replace the entry of a Reference whose object has gone and left its address to a
    // new one.
    gHoldings.references[mAddress] = this;
}

Reference::~Reference()
{
    // By now the entry may belong to a newer Reference for the same address. Erasing that one
    // would let hold() make a second Reference for a live object.
    const auto found = gHoldings.references.find(mAddress);
    if (found != gHoldings.references.end() && found->second == this)
        gHoldings.references.erase(found);

    // Later, because a callback may be freeing its own sender.
    if (mObject && !mObject->parent() && mObject->property(ownedProperty).toBool())
        mObject->deleteLater();
}

QObject* owned(QObject* object)
{
    if (object)
        object->setProperty(ownedProperty, true);
    return object;
}

Held hold(QObject* object)
{
    if (!object)
        return nullptr;
    Reference* reference = findReference(object);
    // The map has a plain pointer, so shared ownership must be joined through shared_from_this.
    return reference ? reference->shared_from_this() : std::make_shared<Reference>(object);
}

bool isHeld(const QObject* object)
{
    return findReference(object);
}

QObject* objectOfPointer(kroslot pointer)
{
    const Reference* reference = findNative<Reference>(pointer);
    return reference ? reference->object() : nullptr;
}

kroslot addToPool(QObject* object)
{
    // Adding an object twice gives two entries; removeFromPool drops both.
    return object ? gHoldings.nsobjects.emplace_back(hold(object))->slot() : kroslot::rawPointer(nullptr);
}

kroslot retain(QObject* object)
{
    // Retaining twice leaves one entry, since hold() answers the same Reference and insert then
    // yields the existing element.
    return object ? (*gHoldings.retained.insert(hold(object)).first)->slot() : kroslot::rawPointer(nullptr);
}

void removeFromPool(const QObject* object)
{
    std::erase_if(gHoldings.nsobjects, [object](const Held& entry) { return entry->object() == object; });
}

std::vector<QObject*> pooledObjects()
{
    std::vector<QObject*> objects;
    for (const Held& entry : gHoldings.nsobjects) {
        if (entry->object())
            objects.push_back(entry->object());
    }
    return objects;
}

void freePool()
{
    gHoldings.nsobjects.clear();
}

kroslot lendAddress(void* address)
{
    gHoldings.lentAddresses.insert(address);
    return kroslot::rawPointer(address);
}

bool isLentAddress(kroslot pointer)
{
    return pointer.isRawPointer() && gHoldings.lentAddresses.contains(pointer.asRawPointer());
}

void releaseEverything()
{
    freePool();
    gHoldings.retained.clear();
    gHoldings.lentAddresses.clear();
}
