// What keeps bridged objects alive. The language's raw pointers own nothing: each names a Reference, which
// lasts while the pool or a waiting call holds it, and which notices when Qt deletes its object. When the
// last holder lets go, an object that the bridge made is deleted, unless a parent has taken it over.
// Main thread only.
#pragma once

#include "lang/runtime/memory/native_object.h"

#include <QObject>
#include <QPointer>
#include <memory>

using Guarded = QPointer<QObject>;

class Reference : public NativeObject, public std::enable_shared_from_this<Reference> {
public:
    explicit Reference(QObject* object);
    ~Reference() override;

    // Null once the object is gone.
    QObject* object() const { return mObject; }

private:
    const QObject* mAddress;
    Guarded mObject;
};

using Held = std::shared_ptr<Reference>;

// Marks an object that the bridge has made, and so must delete.
QObject* owned(QObject* object);

// The object's one Reference. Null for null.
Held hold(QObject* object);
bool isHeld(const QObject* object);

// Null unless the slot names a live object.
QObject* objectOfPointer(kroslot pointer);

// Each answers the raw pointer for the language, which is 0 for null. What is retained stays out of the
// pool, and lives until the next compilation.
kroslot addToPool(QObject* object);
kroslot retain(QObject* object);

void removeFromPool(const QObject* object);
std::vector<QObject*> pooledObjects();
void freePool();

// Plain addresses pass through the language too, but only one that came out of the bridge may go back in.
kroslot lendAddress(void* address);
bool isLentAddress(kroslot pointer);

// For a new class library.
void releaseEverything();
