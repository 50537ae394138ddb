/*
 * Builds a font file in memory from the tables of an existing face. The tables read from the face
 * and a freshly written name table go into a map sorted by tag. One walk over that map then writes
 * the directory and the padded table bodies side by side, and the two are joined at the end.
 */
#include "RenamedFont.h"

#include <QRawFont>
#include <QtEndian>
#include <map>

namespace {

// Every table a TrueType or CFF face may carry that shaping and drawing
// read; the name table is made anew.
constexpr const char* kTables[] = {"OS/2", "cmap", "cvt ", "fpgm", "gasp", "glyf", "head",
                                   "hhea", "hmtx", "loca", "maxp", "post", "prep", "vhea",
                                   "vmtx", "GDEF", "GPOS", "GSUB", "BASE", "CFF ", "kern"};

void Append16(QByteArray& out, quint16 value)
{
    const quint16 big = qToBigEndian(value);
    out.append(reinterpret_cast<const char*>(&big), 2);
}

void Append32(QByteArray& out, quint32 value)
{
    const quint32 big = qToBigEndian(value);
    out.append(reinterpret_cast<const char*>(&big), 4);
}

QByteArray Utf16BigEndian(const QString& text)
{
    QByteArray out;
    for (const QChar unit : text)
        Append16(out, unit.unicode());
    return out;
}

// Format 0, Windows platform, Unicode BMP, US English: family, subfamily,
// full name and PostScript name, sorted by name identifier.
QByteArray NameTable(const QString& family)
{
    const std::map<quint16, QByteArray> names{
        {1, Utf16BigEndian(family)},
        {2, Utf16BigEndian(QStringLiteral("Regular"))},
        {4, Utf16BigEndian(family)},
        {6, Utf16BigEndian(QStringLiteral("AquariumTestFace"))},
    };
    QByteArray table;
    Append16(table, 0);
    Append16(table, static_cast<quint16>(names.size()));
    // Where the strings start: a 6-byte header plus 12 bytes for each record, so 54 with these
    // four names.
    Append16(table, static_cast<quint16>(6 + 12 * names.size()));
    QByteArray storage;
    for (const auto& [id, text] : names) {
        for (const quint16 field :
             {quint16{3}, quint16{1}, quint16{0x0409}, id, static_cast<quint16>(text.size()),
              static_cast<quint16>(storage.size())})
            Append16(table, field);
        // Added only after the record is written, because storage.size() in the record is where
        // this string begins.
        storage += text;
    }
    return table + storage;
}

quint32 CheckSum(const QByteArray& table)
{
    // The sum runs over whole 32-bit words, so a 5-byte table gets three zero bytes and an 8-byte
    // one none. Overflow simply wraps.
    QByteArray padded = table;
    padded.append((4 - padded.size() % 4) % 4, '\0');
    quint32 sum = 0;
    for (qsizetype i = 0; i < padded.size(); i += 4)
        sum += qFromBigEndian<quint32>(padded.constData() + i);
    return sum;
}

} // namespace

QByteArray FontUnderFamily(const QRawFont& face, const QString& family)
{
    std::map<QByteArray, QByteArray> tables; // sorted by tag, as the directory must be
    for (const char* tag : kTables) {
        const QByteArray data = face.fontTable(tag);
        if (!data.isEmpty())
            tables.emplace(tag, data);
    }
    tables.emplace("name", NameTable(family));

    const auto count = static_cast<quint16>(tables.size());
    quint16 power = 1;
    quint16 log = 0;
    // Ends with the largest power of two not above count: 11 tables give power 8 and log 3, so the
    // search fields below are 128, 3 and 48.
    while (power * 2 <= count) {
        power *= 2;
        ++log;
    }
    QByteArray font;
    Append32(font, tables.count("CFF ") != 0 ? 0x4F54544F : 0x00010000); // 'OTTO' or TrueType
    Append16(font, count);
    Append16(font, static_cast<quint16>(power * 16));
    Append16(font, log);
    Append16(font, static_cast<quint16>(count * 16 - power * 16));
    // The bodies begin after a 12-byte header and 16 bytes of directory for each table: at 188 for
    // 11 tables.
    auto offset = static_cast<quint32>(12 + 16 * count);
    QByteArray body;
    for (const auto& [tag, data] : tables) {
        font.append(tag);
        Append32(font, CheckSum(data));
        Append32(font, offset + static_cast<quint32>(body.size()));
        // The length without padding; the zero bytes added below only keep the next table on a
        // 4-byte boundary.
        Append32(font, static_cast<quint32>(data.size()));
        body += data;
        body.append((4 - body.size() % 4) % 4, '\0');
    }
    return font + body;
}
