/*
 * Keeps the nameable classes as a tree of QObjects whose object names are the keys. The root holds
 * the built-in classes and the loaded bundles, and each bundle holds its own classes. Lookups are
 * therefore plain findChild searches, and a class can be found as soon as its bundle hangs in the
 * tree.
 */
#include "app/bridge/objects/classes.h"

#include "app/bridge/callbacks/notifications.h"
#include "app/bridge/objects/boxes.h"
#include "app/bridge/objects/pool.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDial>
#include <QFileInfo>
#include <QGroupBox>
#include <QLCDNumber>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPluginLoader>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>

namespace {

template <class... Classes>
std::vector<BridgeClass> describe()
{
    return {bridgeClass<Classes>()...};
}

std::vector<BridgeClass> builtInClasses()
{
    std::vector<BridgeClass> classes =
        describe<QObject, QTimer, QWidget, QCheckBox, QComboBox, QDial, QDoubleSpinBox, QFrame, QGroupBox,
                 QLabel, QLCDNumber, QLineEdit, QPlainTextEdit, QProgressBar, QPushButton, QRadioButton,
                 QScrollBar, QSlider, QSpinBox, QZData, QZNumber, QZString>();
    // Listed without a factory, so the language can name this class but newInstance answers null.
    // The shared centre comes from defaultCenter.
    classes.push_back({&QZNotificationCenter::staticMetaObject, nullptr});
    return classes;
}

void addClasses(QObject& parent, const std::vector<BridgeClass>& classes)
{
    for (const BridgeClass& description : classes) {
        auto* cls = new QZClass(description);
        cls->setObjectName(description.metaObject->className());
        // Children keep the order of the list, which is how principalClass finds a bundle's first
        // class.
        cls->setParent(&parent);
    }
}

// The parent of the built-in classes and of the bundles.
QObject& registry()
{
    static QObject& root = *new QObject;
    // Filled on first use, so the built-in classes are there before any bundle is added.
    if (root.children().isEmpty())
        addClasses(root, builtInClasses());
    return root;
}

// To Qt, an empty name matches everything.
QZClass* classBelow(const QObject& parent, const QByteArray& name)
{
    return name.isEmpty() ? nullptr : parent.findChild<QZClass*>(name);
}

} // namespace

QObject* QZClass::newInstance() const
{
    return mDescription.make ? owned(mDescription.make()) : nullptr;
}

QZBundle::QZBundle(const BridgeBundle& plugin)
{
    addClasses(*this, plugin.classes());
}

QZClass* QZBundle::classNamed(const QByteArray& name) const
{
    return classBelow(*this, name);
}

QZClass* findClass(const QByteArray& name)
{
    // The search goes down into the bundles. Of equal names Qt returns the most direct child, so a
    // built-in class wins over a bundle's.
    return classBelow(registry(), name);
}

QZBundle* loadBundle(const QString& path)
{
    // Given a relative path, the loader would search Qt's own plug-in folders.
    const QString file = QFileInfo(path).canonicalFilePath();
    // The canonical path is empty when the file does not exist. It also resolves links, so two
    // paths to one file lead to the same bundle below.
    if (file.isEmpty())
        return nullptr;
    if (auto* loaded = registry().findChild<QZBundle*>(file))
        return loaded;

    // Null if the file does not load or its root object lacks the interface. Nothing has been
    // registered by then, so a later call tries again. The plug-in stays loaded after the
    // temporary loader is gone.
    const auto* plugin = qobject_cast<BridgeBundle*>(QPluginLoader(file).instance());
    if (!plugin)
        return nullptr;
    auto* bundle = new QZBundle(*plugin);
    bundle->setObjectName(file);
    bundle->setParent(&registry());
    return bundle;
}

const char* classNameOf(const QObject& object)
{
    // The class object for QSlider answers "QSlider", just as a slider does, and not QZClass.
    const auto* cls = qobject_cast<const QZClass*>(&object);
    return cls ? cls->instanceType().className() : object.metaObject()->className();
}
