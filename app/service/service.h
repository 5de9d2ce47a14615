// The Services entry: other programs of the same user hand text to the application, which runs it as if it
// had been evaluated in a window.
#pragma once

#include <QDBusVirtualObject>

class QZService : public QDBusVirtualObject {
public:
    // Without a session bus there is no service. While another copy of the application serves it, this
    // one takes over when that ends.
    static void install();

    // Answers the error text, which is empty on success.
    static QString doExecuteService(const QString& mimeType, const QByteArray& data);

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& bus) override;

private:
    using QDBusVirtualObject::QDBusVirtualObject;
};
