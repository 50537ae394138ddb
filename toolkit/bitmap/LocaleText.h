#pragma once

#include <QByteArray>
#include <QString>

// A text of the C library (strerror), decoded from the encoding of the
// locale the program runs in: the C library writes its messages in the
// character set of LC_CTYPE, which Qt sets from the environment as it starts
// and which need not be UTF-8 (ja_JP.eucJP writes EUC-JP). A byte that is no
// character there becomes U+FFFD.
QString LocaleText(const char* text);

// True where the locale's encoding is one of its own, neither UTF-8 nor
// ASCII (EUC-JP in ja_JP.eucJP, Latin-1 in de_DE): there a file name that is
// no UTF-8 was most likely written in it.
bool LocaleHasItsOwnEncoding();

// A file name's bytes decoded in the locale's encoding, each byte that is no
// character there shown as \xNN.
QString LocaleName(const QByteArray& bytes);

// The system's text as a part of a sentence of ours: without the full stop
// (the ASCII one, or the Japanese 。 that other systems' texts end in) and the
// white space it ends in.
QString WithinSentence(QString systemText);
