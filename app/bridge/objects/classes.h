// The classes that the language can name. Qt cannot make an object from its meta-object alone, so each
// is listed with a factory. Loading a bundle adds its classes.
#pragma once

#include "app/bridge/bundle_api.h"

// A class as an object, which answers the class messages.
class QZClass : public QObject {
    Q_OBJECT
public:
    explicit QZClass(BridgeClass description) : mDescription(description) {}

    const QMetaObject& instanceType() const { return *mDescription.metaObject; }
    // Owned by the bridge, so the caller must hold it. Null for a class that cannot be made.
    QObject* newInstance() const;

private:
    BridgeClass mDescription;
};

class QZBundle : public QObject {
    Q_OBJECT
public:
    explicit QZBundle(const BridgeBundle& plugin);

    QZClass* principalClass() const { return findChild<QZClass*>(); }
    QZClass* classNamed(const QByteArray& name) const;
};

// These answer null when there is none. Classes and bundles last as long as the program.
QZClass* findClass(const QByteArray& name);
QZBundle* loadBundle(const QString& path);

// For a class, its own name.
const char* classNameOf(const QObject& object);
