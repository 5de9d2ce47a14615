// Another program to drag from: a window that offers its argument as text.
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QWidget>

namespace {

class Source : public QWidget {
    void mousePressEvent(QMouseEvent*) override
    {
        auto* drag = new QDrag(this);
        drag->setMimeData(new QMimeData);
        drag->mimeData()->setText(QApplication::arguments().at(1));
        std::puts("dragging");
        std::fflush(stdout);
        drag->exec(Qt::CopyAction);
    }
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    Source source;
    source.setWindowTitle("Drag source");
    source.setGeometry(700, 100, 100, 100);
    source.show();
    return QApplication::exec();
}
