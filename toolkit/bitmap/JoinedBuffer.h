#pragma once

// A read-only, seekable device over two byte arrays read as one, so that a
// few bytes written in front of a large buffer need no copy of the buffer.

#include <QByteArray>
#include <QIODevice>

class JoinedBuffer : public QIODevice
{
public:
    JoinedBuffer(QByteArray head, QByteArray tail);

    bool isSequential() const override { return false; }
    qint64 size() const override { return head_.size() + tail_.size(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 maxSize) override;

private:
    QByteArray head_;
    QByteArray tail_;
};
