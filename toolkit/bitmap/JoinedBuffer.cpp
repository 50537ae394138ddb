/*
 * Reads the head, the tail and a run of zeros as one array, from whatever position the device
 * stands at.
 */
#include "JoinedBuffer.h"

#include <algorithm>
#include <cstring>
#include <utility>

JoinedBuffer::JoinedBuffer(QByteArray head, QByteArray tail, qint64 zeros)
    : head_(std::move(head)), tail_(std::move(tail)), zeros_(zeros)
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
        // Makes the offset relative to the next part: reading 20 bytes from position 4 of a
        // 10-byte head leaves 10 - 10 = 0, the tail's start. Below zero, the read ended earlier.
        at -= length;
    }
    if (at >= 0 && at < zeros_ && done < maxSize) {
        const qint64 count = std::min(zeros_ - at, maxSize - done);
        std::memset(data + done, 0, static_cast<std::size_t>(count));
        done += count;
    }
    return done;
}

qint64 JoinedBuffer::writeData(const char*, qint64)
{
    return -1;
}
