// Plays a composition: a QML file whose root is an item. The properties that the root declares are its ports,
// in their order: the writable ones are inputs, and the read-only ones outputs.
//
// Beside them the composition sees `time`, the seconds for which it has been rendering, and `images`, which
// has a URL for each input that holds an image:
//
//     Image { property var picture; source: images.picture ?? ""; rotation: time * 90 }
#pragma once

#include <QElapsedTimer>
#include <QMetaProperty>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <optional>

class QQuickWidget;

enum class PortDirection { input, output };

class CompositionWidget : public QWidget {
public:
    CompositionWidget();
    ~CompositionWidget() override;

    // A failure leaves the composition that there was, and its reasons go to the system log.
    bool loadCompositionFromFile(const std::string& path);

    // False without a composition. Its time stands still while it is not rendering.
    bool startRendering();
    void stopRendering() { mTimer.stop(); }
    // In frames a second; 0 sets no limit.
    void setMaxRenderingFrameRate(float rate);

    QStringList keys(PortDirection direction) const;
    // None if there is no such port. A structure is a QVariantMap or a QVariantList.
    std::optional<QVariant> portValue(PortDirection direction, const QString& key) const;
    // False if there is no such input, or it cannot take the value.
    bool setInputValue(const QString& key, const QVariant& value);

private:
    struct SceneDeleter {
        void operator()(QQuickWidget* scene) const;
    };

    void resizeEvent(QResizeEvent*) override;
    std::vector<QMetaProperty> properties(PortDirection direction) const;
    void publishImage(const QString& key, const QVariant& value);
    void advance();

    std::unique_ptr<QQuickWidget, SceneDeleter> mScene;
    QTimer mTimer;
    QElapsedTimer mSinceFrame;
    double mTime = 0;
    unsigned mImageCount = 0;
};
