#include "platform/desktop/compositions/composition_widget.h"

#include "foundation/numbers/numeric.h"
#include "platform/desktop/file_url.h"

#include <QFileInfo>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickImageProvider>
#include <QQuickItem>
#include <QQuickWidget>

namespace {

constexpr float highestFrameRate = 60, lowestFrameRate = 0.001f;
constexpr int longestSide = 8192; // the scene is rendered whole, also where it cannot be seen
constexpr const char* imageProviderName = "input";

// An image's URL is image://input/KEY/COUNT. The count keeps an earlier image from being taken from the
// cache.
class InputImages : public QQuickImageProvider {
public:
    explicit InputImages(const QQuickWidget& scene) : QQuickImageProvider(Image), mScene(scene) {}

    QImage requestImage(const QString& id, QSize* size, const QSize&) override
    {
        const QImage image = QQmlProperty::read(mScene.rootObject(), id.section('/', 0, 0)).value<QImage>();
        *size = image.size();
        return image;
    }

private:
    const QQuickWidget& mScene;
};

// The engine gives every type that is written in QML a name with this mark.
bool isWrittenInQml(const QMetaObject& type)
{
    return QByteArray(type.className()).contains("_QML");
}

} // namespace

CompositionWidget::CompositionWidget()
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    setMaximumSize(longestSide, longestSide);
    setMaxRenderingFrameRate(highestFrameRate);
    mTimer.callOnTimeout([this] { advance(); });
}

CompositionWidget::~CompositionWidget() = default;

// The software scene graph frees a picture's texture only at a frame after the picture has left the image
// cache, and a closing scene empties that cache only after its last frame. So its items let go first, the
// cache is emptied and one more frame is drawn, or each closed composition would keep its last pictures for
// good.
void CompositionWidget::SceneDeleter::operator()(QQuickWidget* scene) const
{
    if (scene->rootObject()) {
        scene->setSource({});
        scene->quickWindow()->releaseResources();
        scene->grabFramebuffer();
    }
    delete scene;
}

bool CompositionWidget::loadCompositionFromFile(const std::string& path)
{
    if (!isRegularFile(path))
        return false;
    std::unique_ptr<QQuickWidget, SceneDeleter> scene(new QQuickWidget(this));
    scene->setResizeMode(QQuickWidget::SizeRootObjectToView);
    scene->resize(size());
    scene->engine()->addImageProvider(imageProviderName, new InputImages(*scene));
    scene->rootContext()->setContextProperties({{"time", 0.0}, {"images", QVariantMap()}});
    scene->setSource(QUrl::fromLocalFile(QFileInfo(QString::fromStdString(path)).absoluteFilePath()));
    if (!scene->rootObject())
        return false;

    setFocusProxy(scene.get());
    mScene = std::move(scene);
    mScene->show();
    mTime = 0;
    return true;
}

void CompositionWidget::resizeEvent(QResizeEvent*)
{
    if (mScene)
        mScene->resize(size());
}

bool CompositionWidget::startRendering()
{
    if (mScene && !mTimer.isActive()) {
        mSinceFrame.start();
        mTimer.start();
    }
    return mScene != nullptr;
}

void CompositionWidget::setMaxRenderingFrameRate(float rate)
{
    mTimer.setInterval(
        int(1000 / (rate > 0 ? qz_clip(rate, lowestFrameRate, highestFrameRate) : highestFrameRate)));
}

void CompositionWidget::advance()
{
    mTime += double(mSinceFrame.restart()) / 1000;
    mScene->rootContext()->setContextProperty("time", mTime);
}

std::vector<QMetaProperty> CompositionWidget::properties(PortDirection direction) const
{
    if (!mScene || !mScene->rootObject())
        return {};
    const QMetaObject *type = mScene->rootObject()->metaObject(), *builtIn = type;
    while (isWrittenInQml(*builtIn))
        builtIn = builtIn->superClass();
    std::vector<QMetaProperty> ports;
    for (int i = builtIn->propertyCount(); i < type->propertyCount(); ++i) {
        if (type->property(i).isWritable() == (direction == PortDirection::input))
            ports.push_back(type->property(i));
    }
    return ports;
}

QStringList CompositionWidget::keys(PortDirection direction) const
{
    QStringList names;
    for (const QMetaProperty& property : properties(direction))
        names.append(QString::fromUtf8(property.name()));
    return names;
}

std::optional<QVariant> CompositionWidget::portValue(PortDirection direction, const QString& key) const
{
    const qsizetype index = keys(direction).indexOf(key);
    if (index < 0)
        return std::nullopt;
    const QVariant value = properties(direction)[index].read(mScene->rootObject());
    return value.metaType() == QMetaType::fromType<QJSValue>() ? value.value<QJSValue>().toVariant() : value;
}

void CompositionWidget::publishImage(const QString& key, const QVariant& value)
{
    QVariantMap urls = mScene->rootContext()->contextProperty("images").toMap();
    if (value.typeId() == QMetaType::QImage)
        urls[key] = QString("image://%1/%2/%3").arg(imageProviderName, key).arg(++mImageCount);
    else if (!urls.remove(key))
        return;
    mScene->rootContext()->setContextProperty("images", urls);
}

bool CompositionWidget::setInputValue(const QString& key, const QVariant& value)
{
    if (!keys(PortDirection::input).contains(key) || !QQmlProperty::write(mScene->rootObject(), key, value))
        return false;
    publishImage(key, value);
    return true;
}
