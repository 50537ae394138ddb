#pragma once

#include <QByteArray>
#include <QString>

// A file name's bytes as a message shows them, one name between two '/' at a
// time: a name in UTF-8 as such; a name in no UTF-8 in the locale's encoding
// where the locale has one of its own (EUC-JP in ja_JP.eucJP); elsewhere the
// UTF-8 characters it holds. Each byte that is no character is shown as \xNN:
// overlong forms and UTF-16 surrogates are no UTF-8.
QString ShownName(const QByteArray& bytes);
