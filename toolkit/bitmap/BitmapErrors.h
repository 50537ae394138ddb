#pragma once

// What loading a bitmap throws. Every class derives from EBitmapError, itself a
// std::runtime_error whose what() is the message in UTF-8, so a caller may
// catch std::exception and show QString::fromUtf8(e.what()).

#include <QString>
#include <stdexcept>

class EBitmapError : public std::runtime_error
{
public:
    explicit EBitmapError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// The file cannot be opened or read: missing, no permission, or not a
// regular file (a directory, FIFO, socket or device).
class EFOpenError : public EBitmapError
{
public:
    using EBitmapError::EBitmapError;
};

// The file ends inside the 14-byte file header.
class EReadError : public EBitmapError
{
public:
    using EBitmapError::EBitmapError;
};

// The bytes are not a bitmap we can show: no "BM" signature, a broken or
// absurd header, truncated data, or a picture the decoder rejects.
class EInvalidGraphic : public EBitmapError
{
public:
    using EBitmapError::EBitmapError;
};

// The message of a bitmap that starts with "BM" but cannot be made into a
// picture, for the given reason.
inline QString UndecodableBmpMessage(const QString& reason)
{
    return QStringLiteral("ビットマップイメージを読み込めません: %1").arg(reason);
}

[[noreturn]] inline void ThrowUndecodable(const QString& reason)
{
    throw EInvalidGraphic(UndecodableBmpMessage(reason));
}
