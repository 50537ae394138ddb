#include "JoinedBuffer.h"

#include <algorithm>
#include <cstring>
#include <utility>

JoinedBuffer::JoinedBuffer(QByteArray head, QByteArray tail)
    : head_(std::move(head)), tail_(std::move(tail))
{}

qint64 JoinedBuffer::readData(char* data, qint64 maxSize)
{
    qint64 at = pos();
    qint64 done = 0;
    for (const QByteArray* part : {&head_, &tail_}) {
        const qint64 length = part->size();
        if (at < length && done < maxSize) {
            const qint64 count = std::min(length - at, maxSize - done);
            std::memcpy(data + done, part->constData() + at, static_cast<std::size_t>(count));
            done += count;
            at += count;
        }
        at -= length;
    }
    return done;
}

qint64 JoinedBuffer::writeData(const char*, qint64)
{
    return -1;
}
