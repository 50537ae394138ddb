#include "FileIcon.h"

#include <QCoreApplication>
#include <QHash>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <memory>
#include <utility>

namespace {

class FileIconEngine : public QIconEngine
{
public:
    explicit FileIconEngine(QString path) : path_(std::move(path)) {}

    QIconEngine* clone() const override { return new FileIconEngine(path_); }
    QString key() const override { return QStringLiteral("FileIconEngine"); }
    bool isNull() override { return !FileSize().isValid(); }

    // The file's own size: its header alone is read.
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        const QSize size = FileSize();
        return size.isValid() ? QList<QSize>{size} : QList<QSize>{};
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        const QSize own = FileSize();
        return own.isValid() ? own.scaled(size, Qt::KeepAspectRatio).boundedTo(own) : QSize();
    }

    // Read at the first request for a size and kept until the event loop
    // next runs: X11 asks for the same picture again and again as a window
    // is made and shown (three times with Qt 6.4), all before the loop runs,
    // and holds it from then on. So the picture (256 KiB at 256 x 256) is
    // gone before the window's buffer is made, at the window's first paint.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        const QSize shown = actualSize(size, mode, state);
        if (shown.isEmpty())
            return {};
        const auto kept = pictures_->constFind(shown);
        if (kept != pictures_->constEnd())
            return *kept;
        QImageReader reader(path_);
        if (shown != reader.size())
            reader.setScaledSize(shown);
        const QPixmap picture = QPixmap::fromImage(reader.read());
        if (QCoreApplication::instance() == nullptr)
            return picture;
        if (pictures_->isEmpty())
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [kept = std::weak_ptr<Pictures>(pictures_)] {
                    if (const std::shared_ptr<Pictures> pictures = kept.lock())
                        pictures->clear();
                },
                Qt::QueuedConnection);
        return *pictures_->insert(shown, picture);
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const QPixmap picture = pixmap(rect.size(), mode, state);
        const QRect place(rect.topLeft() + QPoint((rect.width() - picture.width()) / 2,
                                                  (rect.height() - picture.height()) / 2),
                          picture.size());
        painter->drawPixmap(place, picture);
    }

private:
    QSize FileSize() const { return QImageReader(path_).size(); }

    using Pictures = QHash<QSize, QPixmap>;
    QString path_;
    std::shared_ptr<Pictures> pictures_ = std::make_shared<Pictures>();
};

} // namespace

QIcon FileIcon(const QString& path)
{
    return QIcon(new FileIconEngine(path));
}
