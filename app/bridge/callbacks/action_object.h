// The action object holds one language object and calls it back when a control fires, a window closes, a
// notification arrives or a delegate message comes in. A callback that arises inside a primitive waits in
// the deferred queue, with the values of that moment. Main thread only.
#pragma once

#include "app/bridge/bundle_api.h"
#include "app/bridge/callbacks/notifications.h"
#include "app/bridge/values/type_codes.h"
#include "lang/runtime/memory/rooted.h"

#include <functional>
#include <map>

class LanguageEntry;

class QZCocoaToLangAction : public QObject, public BridgeDelegate {
    Q_OBJECT
    Q_INTERFACES(BridgeDelegate)
public:
    // These two need the language lock.
    void setQZObject(KroObject* object) { mQZObject.set(object); }
    KroObject* getQZObject() const { return mQZObject.object(); }

    // A control's action is its clicked, valueChanged or editingFinished signal, and it has one target.
    static bool hasAction(const QObject& control);
    void becomeTargetOf(QObject& control, const QByteArray& selector);

    // An object can have a delegate if it has that property, or any signals.
    static bool takesDelegate(const QObject& object);
    static QObject* delegateOf(QObject& object);
    void becomeDelegateOf(QObject& object);

    // The messages that go to the language. The signal of the same name sends one too.
    void addSelector(const QByteArray& selector, std::string_view typeCodes);
    void removeSelector(const QByteArray& selector) { mSelectorArray.erase(selector); }

    bool respondsToSelector(const QByteArray& selector) const override;
    QVariant forwardInvocation(const QByteArray& selector, const QVariantList& arguments) override;

public Q_SLOTS:
    void doAction(QObject* sender);
    void doFloatAction(QObject* sender);
    void doIntAction(QObject* sender);
    void doStateAction(QObject* sender);
    void doQZObjectAction(QObject* sender);
    void doFloatArrayAction(QObject* sender);
    void doArrayAction(QObject* sender) { doFloatArrayAction(sender); }
    void windowWillClose(QObject* window);
    void notificationReceived(QZNotification* notification);

    void keyDown(QObject* event);
    void keyUp(QObject*) {}
    void mouseDown(QObject* event);
    void dummy();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Forwarded {
        Signature signature;
        std::unique_ptr<QObject> tap;
    };
    using Callback = std::function<void(LanguageEntry&, KroObject* receiver)>;

    void callBack(Callback callback);
    void doActionWith(std::string_view code, const QVariant& value);

    Rooted mQZObject;
    std::map<QByteArray, Forwarded> mSelectorArray;
    Guarded mDelegator;
};
