#pragma once

// Text the system gives as bytes, as a message shows it: the C library's
// error texts and file names, neither of which need be UTF-8.

#include <QByteArray>
#include <QString>

// A text of the C library (strerror), decoded from the encoding of the
// locale the program runs in: the C library writes its messages in the
// character set of LC_CTYPE, which Qt sets from the environment as it starts
// and which need not be UTF-8 (ja_JP.eucJP writes EUC-JP). A byte that is no
// character there becomes U+FFFD.
QString LocaleText(const char* text);

// The system's text as a part of a sentence of ours: without the full stop
// (the ASCII one, or the Japanese 。 that other systems' texts end in) and the
// white space it ends in.
QString WithinSentence(QString systemText);

// A file name's bytes as a message shows them, one name between two '/' at a
// time: a name in UTF-8 as such; a name in no UTF-8 in the locale's encoding
// where the locale has one of its own (EUC-JP in ja_JP.eucJP); elsewhere the
// UTF-8 characters it holds. Each byte that is no character is shown as \xNN:
// overlong forms and UTF-16 surrogates are no UTF-8.
QString ShownName(const QByteArray& bytes);
