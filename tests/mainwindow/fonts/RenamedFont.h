#pragma once

#include <QByteArray>
#include <QString>

class QRawFont;

// A copy of an installed face under another family name, built from the
// tables Qt reads out of it (its outlines, metrics and character map) with a
// name table of its own: a font file that fontconfig and FreeType take as the
// family `family`, as a machine with the real font installed has it.
QByteArray FontUnderFamily(const QRawFont& face, const QString& family);
