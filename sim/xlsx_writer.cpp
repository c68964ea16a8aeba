/*
 * Builds a one-sheet .xlsx file in memory. workbook writes the five Office Open XML parts as byte
 * strings, escaping text with xmlEscape and naming cells with columnName. It then hands the parts
 * to zip, which stores each one uncompressed with a crc32 checksum and appends the central
 * directory, so the return value is the whole file.
 */
#include "xlsx_writer.h"

#include <QtEndian>

#include <array>

namespace sim {

namespace {

// Escapes the characters that would break element text or a double-quoted attribute. The
// apostrophe is left alone because every attribute written here is double-quoted.
QByteArray xmlEscape(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '"':
            out += QLatin1String("&quot;");
            break;
        default:
            // XML 1.0 has no place for most control characters.
            if (c.unicode() < 0x20 && c.unicode() != '\t' && c.unicode() != '\n' && c.unicode() != '\r')
                out += QLatin1Char(' ');
            else
                out += c;
        }
    }
    return out.toUtf8();
}

// Bijective base 26 over A–Z from a 0-based index: 0 gives "A" and 25 gives "Z". For 26, n=27
// yields 26%26 → 'A', then n=1 yields 'A', so the result is "AA"; 27 gives "AB".
QString columnName(int index)
{
    QString name;
    for (int n = index + 1; n > 0; n = (n - 1) / 26)
        name.prepend(QChar(u'A' + (n - 1) % 26));
    return name;
}

// Zip fields are little-endian, so put16(out, 20) appends the bytes 0x14 0x00.
void put16(QByteArray &out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

void put32(QByteArray &out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

} // namespace

// The reflected CRC-32 that zip uses. The 256-entry table is built once on the first call, and
// both the start value and the final XOR are all ones, so empty data gives 0.
quint32 XlsxWriter::crc32(const QByteArray &data)
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    quint32 crc = 0xFFFFFFFFu;
    for (const char ch : data)
        crc = table[(crc ^ quint8(ch)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// Each entry gets its local header and then its data. In parallel it gets a central-directory
// record in a separate buffer, with the same fields plus that header's offset. After the last
// entry come the central directory and the end record. Method 0 means stored, so the compressed
// and uncompressed sizes are both data.size().
QByteArray XlsxWriter::zip(const QList<QPair<QString, QByteArray>> &entries)
{
    // 2026-01-01 00:00, MS-DOS format.
    constexpr quint16 dosTime = 0;
    // Year minus 1980 goes in bits 9–15, month in bits 5–8 and day in bits 0–4: 46<<9 | 1<<5 | 1 =
    // 23585. Every entry carries this same stamp, so the same input always yields the same bytes.
    constexpr quint16 dosDate = ((2026 - 1980) << 9) | (1 << 5) | 1;
    QByteArray out;
    QByteArray central;
    for (const auto &[name, data] : entries) {
        const QByteArray fileName = name.toUtf8();
        const quint32 crc = crc32(data);
        // Read before the header is written, because the central record must point at the header's
        // first byte.
        const quint32 offset = quint32(out.size());
        put32(out, 0x04034b50);
        put16(out, 20);     // version needed
        put16(out, 0x0800); // UTF-8 names
        put16(out, 0);      // stored
        put16(out, dosTime);
        put16(out, dosDate);
        put32(out, crc);
        put32(out, quint32(data.size()));
        put32(out, quint32(data.size()));
        put16(out, quint16(fileName.size()));
        put16(out, 0);
        out += fileName;
        out += data;

        put32(central, 0x02014b50);
        put16(central, 20); // made by
        put16(central, 20);
        put16(central, 0x0800);
        put16(central, 0);
        put16(central, dosTime);
        put16(central, dosDate);
        put32(central, crc);
        put32(central, quint32(data.size()));
        put32(central, quint32(data.size()));
        put16(central, quint16(fileName.size()));
        put16(central, 0); // extra
        put16(central, 0); // comment
        put16(central, 0); // disk
        put16(central, 0); // internal attributes
        put32(central, 0); // external attributes
        put32(central, offset);
        central += fileName;
    }
    const quint32 centralOffset = quint32(out.size());
    out += central;
    // End record: two zero disk numbers, the entry count twice (this disk and in total), the
    // central directory's size and offset, and a zero comment length.
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, quint16(entries.size()));
    put16(out, quint16(entries.size()));
    put32(out, quint32(central.size()));
    put32(out, centralOffset);
    put16(out, 0);
    return out;
}

QByteArray XlsxWriter::workbook(const QString &sheetName, const QList<QVariantList> &rows)
{
    // These parts must agree with each other. Content types declare the workbook and sheet parts,
    // the root relationship points at xl/workbook.xml, and the sheet's r:id="rId1" resolves
    // through workbookRels to worksheets/sheet1.xml.
    const QByteArray contentTypes =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/xl/workbook.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
        "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
        "</Types>";
    const QByteArray rootRels =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
        "Target=\"xl/workbook.xml\"/>"
        "</Relationships>";
    const QByteArray workbookXml = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                                   "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                                   "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                                   "<sheets><sheet name=\"" +
                                   xmlEscape(sheetName) +
                                   "\" sheetId=\"1\" r:id=\"rId1\"/></sheets>"
                                   "</workbook>";
    const QByteArray workbookRels =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
        "Target=\"worksheets/sheet1.xml\"/>"
        "</Relationships>";

    QByteArray sheet = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                       "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
    // References are 1-based, so the cell at rows[1][2] is "C2".
    for (int r = 0; r < rows.size(); ++r) {
        sheet += "<row r=\"" + QByteArray::number(r + 1) + "\">";
        const QVariantList &cells = rows.at(r);
        for (int c = 0; c < cells.size(); ++c) {
            const QVariant &v = cells.at(c);
            const QByteArray ref = (columnName(c) + QString::number(r + 1)).toLatin1();
            // A null cell writes nothing but still uses up its column, so the row [1, null, "x"]
            // puts "x" in C1.
            if (v.isNull()) {
                continue;
            } else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong ||
                       v.typeId() == QMetaType::Double) {
                sheet += "<c r=\"" + ref + "\"><v>" + v.toString().toLatin1() + "</v></c>";
            } else {
                sheet += "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">" +
                         xmlEscape(v.toString()) + "</t></is></c>";
            }
        }
        sheet += "</row>";
    }
    sheet += "</sheetData></worksheet>";

    return zip({{QStringLiteral("[Content_Types].xml"), contentTypes},
                {QStringLiteral("_rels/.rels"), rootRels},
                {QStringLiteral("xl/workbook.xml"), workbookXml},
                {QStringLiteral("xl/_rels/workbook.xml.rels"), workbookRels},
                {QStringLiteral("xl/worksheets/sheet1.xml"), sheet}});
}

} // namespace sim
