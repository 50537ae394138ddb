#pragma once

// A read-only, seekable device over two byte arrays read as one, then as
// many zero bytes as asked for, so that a few bytes written in front of a
// large buffer (and a few after it) need no copy of the buffer.

#include <QByteArray>
#include <QIODevice>

class JoinedBuffer : public QIODevice
{
public:
    JoinedBuffer(QByteArray head, QByteArray tail, qint64 zeros = 0);

    bool isSequential() const override { return false; }
    qint64 size() const override { return head_.size() + tail_.size() + zeros_; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 maxSize) override;

private:
    QByteArray head_;
    QByteArray tail_;
    qint64 zeros_ = 0;
};
