#include "FileIcon.h"

#include <QHash>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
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

    // Read at the first request for a size and kept: a window system asks
    // for the same picture again as a window is made and shown.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        const QSize shown = actualSize(size, mode, state);
        if (shown.isEmpty())
            return {};
        const auto kept = pictures_.constFind(shown);
        if (kept != pictures_.constEnd())
            return *kept;
        QImageReader reader(path_);
        if (shown != reader.size())
            reader.setScaledSize(shown);
        return *pictures_.insert(shown, QPixmap::fromImage(reader.read()));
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

    QString path_;
    QHash<QSize, QPixmap> pictures_;
};

} // namespace

QIcon FileIcon(const QString& path)
{
    return QIcon(new FileIconEngine(path));
}
