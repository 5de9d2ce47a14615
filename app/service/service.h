// The Services entry: other programs of the same user hand text to the application, which runs it as if it
// had been evaluated in a window.
#pragma once

#include <QDBusVirtualObject>
#include <optional>

class QZService : public QDBusVirtualObject {
public:
    // Without a session bus there is no service. While another copy of the application serves it, this
    // one takes over when that ends.
    static void install();

    // Answers the error text, which is empty on success.
    static QString doExecuteService(const QString& mimeType, const QByteArray& data);

    // Code runs with the rights of the user who runs the application, so only that user's programs may
    // hand it over. Empty when a caller of that user id, as the bus vouches for it, may; nothing when the
    // bus could not tell.
    static QString refusalOf(std::optional<uint> callerUid);

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& bus) override;

private:
    using QDBusVirtualObject::QDBusVirtualObject;
};
