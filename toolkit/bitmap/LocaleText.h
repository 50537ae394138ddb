#pragma once

#include <QString>

// A text of the C library (strerror), decoded from the encoding of the
// locale the program runs in: the C library writes its messages in the
// character set of LC_CTYPE, which Qt sets from the environment as it starts
// and which need not be UTF-8 (ja_JP.eucJP writes EUC-JP). A byte that is no
// character there becomes U+FFFD.
QString LocaleText(const char* text);
