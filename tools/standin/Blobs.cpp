/*
 * Builds small demo files entirely in memory: PNG discs, WAV tones, one-page PDFs, uncompressed
 * ZIP archives and text attachments, with attachment choosing among them by kind. PNG and ZIP
 * share one table-driven CRC-32, and the byte helpers write fields big-endian for PNG and
 * little-endian for WAV and ZIP. png and wav go through a process-wide, mutex-guarded cache keyed
 * by their arguments and call makePng or makeWav only on a miss; pdf, zip and the text kinds are
 * rebuilt on every call. Output depends only on the arguments, so equal inputs give equal bytes.
 */
#include "Blobs.h"

#include <QHash>
#include <QMutex>
#include <QtEndian>

#include <cmath>
#include <functional>

namespace sovra::standin::blobs {

namespace {

quint32 crc32(const QByteArray &data)
{
    // The table is filled on the first call and reused afterwards; each entry is the reflected CRC
    // of one byte value.
    static quint32 table[256];
    static bool ready = false;
    if (!ready) {
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            table[n] = c;
        }
        ready = true;
    }
    // Starting at all ones and inverting at the end is the standard CRC-32 form that PNG chunks
    // and ZIP headers both expect.
    quint32 c = 0xffffffffu;
    for (char byte : data)
        c = table[(c ^ quint8(byte)) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

QByteArray be32(quint32 v)
{
    QByteArray out(4, '\0');
    qToBigEndian(v, out.data());
    return out;
}

QByteArray le32(quint32 v)
{
    QByteArray out(4, '\0');
    qToLittleEndian(v, out.data());
    return out;
}

QByteArray le16(quint16 v)
{
    QByteArray out(2, '\0');
    qToLittleEndian(v, out.data());
    return out;
}

QByteArray chunk(const char *type, const QByteArray &data)
{
    const QByteArray typed = QByteArray(type) + data;
    // The length field counts only the data, while the CRC covers type and data; an empty IEND
    // chunk is therefore 12 bytes.
    return be32(quint32(data.size())) + typed + be32(crc32(typed));
}

} // namespace

// Declared here because png and wav call these generators before their definitions further down.
static QByteArray makePng(int size, quint32 rgb, int seed);
static QByteArray makeWav(int durationMs, int seed);

quint32 colourFor(const QString &text)
{
    static const quint32 palette[] = {0x2E7D32, 0x1565C0, 0xAD1457, 0xEF6C00, 0x6A1B9A,
                                      0x00838F, 0x5D4037, 0x283593, 0xC62828, 0x558B2F};
    quint32 h = 0;
    // Wraps modulo 2^32; "ab" gives 97*31+98 = 3105, so 3105 % 10 picks palette[5], and empty text
    // always gets the first colour.
    for (QChar c : text)
        h = h * 31 + c.unicode();
    return palette[h % (sizeof(palette) / sizeof(palette[0]))];
}

// Every demo server makes the same pictures and sounds; they are made once per process.
static QByteArray cached(const QByteArray &key, const std::function<QByteArray()> &make)
{
    // Both statics live for the whole process, so each distinct argument set is built at most once
    // unless two threads miss together.
    static QMutex mutex;
    static QHash<QByteArray, QByteArray> cache;
    {
        QMutexLocker lock(&mutex);
        if (auto it = cache.constFind(key); it != cache.constEnd())
            return it.value();
    }
    // Built outside the lock so a slow generator does not block other lookups; if two threads
    // race, both make identical bytes and the later insert simply replaces them.
    const QByteArray made = make();
    QMutexLocker lock(&mutex);
    cache.insert(key, made);
    return made;
}

QByteArray png(int size, quint32 rgb, int seed)
{
    // Numbers are written in decimal, so png(48, 0x2E7D32, 3) uses the key "png/48/3046706/3".
    return cached("png/" + QByteArray::number(size) + '/' + QByteArray::number(rgb) + '/' + QByteArray::number(seed),
                  [=] { return makePng(size, rgb, seed); });
}

QByteArray wav(int durationMs, int seed)
{
    return cached("wav/" + QByteArray::number(durationMs) + '/' + QByteArray::number(seed),
                  [=] { return makeWav(durationMs, seed); });
}

static QByteArray makePng(int size, quint32 rgb, int seed)
{
    const int r = int((rgb >> 16) & 0xff), g = int((rgb >> 8) & 0xff), b = int(rgb & 0xff);
    QByteArray raw;
    raw.reserve(size * (size * 3 + 1));
    // Pixels whose distance from the centre is at most half the size are coloured, giving a disc
    // on white; with size 48 the centre is 23.5.
    const double c = (size - 1) / 2.0;
    for (int y = 0; y < size; ++y) {
        raw.append('\0'); // filter: none
        for (int x = 0; x < size; ++x) {
            const double d = std::hypot(x - c, y - c);
            int pr = 255, pg = 255, pb = 255;
            if (d <= size / 2.0) {
                // Diagonal stripes: every third band of width size/6 (at least 1) is the colour
                // mixed halfway to white, and the seed shifts where the bands fall.
                const bool band = ((x + y + seed * 7) / qMax(1, size / 6)) % 3 == 0;
                pr = band ? (r + 255) / 2 : r;
                pg = band ? (g + 255) / 2 : g;
                pb = band ? (b + 255) / 2 : b;
            }
            raw.append(char(pr)).append(char(pg)).append(char(pb));
        }
    }
    // qCompress writes a 4-byte length before the zlib stream.
    const QByteArray zlib = qCompress(raw, 9).mid(4);
    QByteArray ihdr = be32(quint32(size)) + be32(quint32(size));
    // Bit depth 8, colour type 2 (RGB), then default compression, filter and no interlace,
    // matching the three bytes per pixel written above.
    ihdr.append(char(8)).append(char(2)).append(char(0)).append(char(0)).append(char(0));
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IDAT", zlib)
        + chunk("IEND", {});
}

QByteArray pdf(const QString &title, const QStringList &lines)
{
    auto ascii = [](const QString &s) {
        QByteArray out;
        for (QChar ch : s) {
            const ushort u = ch.unicode();
            // Anything outside printable ASCII becomes '?', so "Qiymət" is drawn as "Qiym?t" with
            // the built-in Helvetica.
            char c = (u >= 32 && u < 127) ? char(u) : '?';
            if (c == '(' || c == ')' || c == '\\')
                out.append('\\');
            out.append(c);
        }
        return out;
    };
    QByteArray content = "BT /F1 18 Tf 56 780 Td (" + ascii(title) + ") Tj ET\n";
    int y = 750;
    for (const QString &line : lines) {
        content += "BT /F1 11 Tf 56 " + QByteArray::number(y) + " Td (" + ascii(line) + ") Tj ET\n";
        y -= 16;
    }
    QList<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R "
        "/Resources << /Font << /F1 5 0 R >> >> >>",
        "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content
            + "endstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    };
    QByteArray out = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    // Objects are numbered from 1 in list order, matching the "N 0 R" references inside them, and
    // each byte offset is recorded for the cross-reference table.
    for (qsizetype i = 0; i < objects.size(); ++i) {
        offsets << out.size();
        out += QByteArray::number(i + 1) + " 0 obj\n" + objects.at(i) + "\nendobj\n";
    }
    const qsizetype xref = out.size();
    // Entry 0 is the required free entry, and every other entry is a fixed 20-byte line with a
    // 10-digit offset, so startxref can point readers straight at the table.
    out += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype off : offsets)
        out += QByteArray::number(off).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1)
        + " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

static QByteArray makeWav(int durationMs, int seed)
{
    const int rate = 8000;
    // 8000 samples per second, so 250 ms gives 2000 samples (4000 bytes of 16-bit mono), with at
    // least one sample for any duration.
    const int samples = qMax(1, rate * durationMs / 1000);
    QByteArray pcm;
    pcm.reserve(samples * 2);
    // One of five tones from 330 to 490 Hz; seed 7 gives 330 + 40*2 = 410 Hz.
    const double freq = 330.0 + 40.0 * (seed % 5);
    for (int i = 0; i < samples; ++i) {
        const double t = double(i) / rate;
        // Swells between silence and full volume 2.5 times a second; peaks reach 6000, well inside
        // the 16-bit range.
        const double envelope = 0.5 + 0.5 * std::sin(2 * M_PI * 2.5 * t);
        const auto v = qint16(6000 * envelope * std::sin(2 * M_PI * freq * t));
        pcm += le16(quint16(v));
    }
    // The RIFF size is 36 header bytes after it plus the data; fmt holds PCM format 1, one
    // channel, the rate, byte rate rate*2, block align 2 and 16 bits.
    QByteArray out = "RIFF" + le32(quint32(36 + pcm.size())) + "WAVEfmt " + le32(16) + le16(1)
        + le16(1) + le32(rate) + le32(rate * 2) + le16(2) + le16(16) + "data"
        + le32(quint32(pcm.size())) + pcm;
    return out;
}

namespace {

// Writes little-endian byte by byte, the order every ZIP field uses.
void put16(QByteArray &out, quint16 v)
{
    out += char(v & 0xFF);
    out += char(v >> 8);
}

void put32(QByteArray &out, quint32 v)
{
    put16(out, quint16(v & 0xFFFF));
    put16(out, quint16(v >> 16));
}

} // namespace

QByteArray zip(const QList<QPair<QString, QByteArray>> &files)
{
    QByteArray out, directory;
    for (const auto &file : files) {
        const QByteArray fileName = file.first.toUtf8();
        const QByteArray &data = file.second;
        const quint32 crc = crc32(data);
        // Taken before the local header is written, because the central record must point at that
        // header, not at the data.
        const quint32 offset = quint32(out.size());
        // One lambda writes both the local header and the central record so their shared fields
        // cannot drift apart; the central form adds the version, comment, disk, attribute and
        // offset fields.
        auto header = [&](QByteArray &to, bool central) {
            put32(to, central ? 0x02014b50u : 0x04034b50u);
            if (central)
                put16(to, 20); // made by
            put16(to, 20);     // needed to extract
            put16(to, 0x0800); // names in UTF-8
            put16(to, 0);      // stored
            put16(to, 0);      // time
            put16(to, 0x21);   // date: 1980-01-01
            put32(to, crc);
            // Compressed and uncompressed sizes are equal because entries are stored without
            // compression.
            put32(to, quint32(data.size()));
            put32(to, quint32(data.size()));
            put16(to, quint16(fileName.size()));
            put16(to, 0); // extra
            if (central) {
                put16(to, 0); // comment
                put16(to, 0); // disk
                put16(to, 0); // internal attributes
                put32(to, 0); // external attributes
                put32(to, offset);
            }
            to += fileName;
        };
        header(out, false);
        out += data;
        header(directory, true);
    }
    const quint32 directoryOffset = quint32(out.size());
    out += directory;
    // The end-of-central-directory record: disk numbers 0, the entry count twice (this disk and in
    // total), the directory's size and offset, and an empty comment.
    put32(out, 0x06054b50u);
    put16(out, 0);
    put16(out, 0);
    put16(out, quint16(files.size()));
    put16(out, quint16(files.size()));
    put32(out, quint32(directory.size()));
    put32(out, directoryOffset);
    put16(out, 0);
    return out;
}

QByteArray attachment(const QString &kind, const QString &name, int seed, QString *mime)
{
    // mime must point at a writable string; every branch sets it before returning.
    if (kind == QLatin1String("pdf")) {
        *mime = QStringLiteral("application/pdf");
        return pdf(name, {QStringLiteral("Nurlan Tikinti MMC - demo document"),
                          QStringLiteral("Document no. %1").arg(1000 + seed),
                          QStringLiteral("This file was made by the Sovra stand-in service.")});
    }
    if (kind == QLatin1String("png")) {
        *mime = QStringLiteral("image/png");
        // Sizes cycle 48, 64, 80 by seed, e.g. seed 4 gives 64 pixels, and the colour follows the
        // name.
        return png(48 + (seed % 3) * 16, colourFor(name), seed);
    }
    if (kind == QLatin1String("csv")) {
        *mime = QStringLiteral("text/csv");
        QByteArray out = "Mövqe;Miqdar;Qiymət (AZN)\n";
        for (int i = 1; i <= 5; ++i) {
            // Seed 2, row 1 gives quantity (14+3)%40+1 = 18 and price (26+29)%900+10 = 65 with
            // cents "05", i.e. "Mövqe 1;18;65.05".
            out += QStringLiteral("Mövqe %1;%2;%3.%4\n")
                       .arg(i)
                       .arg((seed * 7 + i * 3) % 40 + 1)
                       .arg((seed * 13 + i * 29) % 900 + 10)
                       .arg(i * 5 % 100, 2, 10, QLatin1Char('0'))
                       .toUtf8();
        }
        return out;
    }
    if (kind == QLatin1String("zip")) {
        *mime = QStringLiteral("application/zip");
        // A text note and a 32-pixel PNG, the picture coming from the same cache as png
        // attachments.
        return zip({{QStringLiteral("oxu.txt"), QStringLiteral("Sovra demo arxivi (%1)\n").arg(name).toUtf8()},
                    {QStringLiteral("plan.png"), png(32, colourFor(name), seed)}});
    }
    if (kind == QLatin1String("bat")) {
        // A script as people mail it to each other: the client must never run it.
        *mime = QStringLiteral("application/x-msdos-program");
        return QByteArrayLiteral("@echo off\r\necho Sovra demo script: it does nothing.\r\npause\r\n");
    }
    *mime = QStringLiteral("text/plain");
    return QStringLiteral("Qeydlər (%1)\n\n- 4.2: cərimə faizi 0,1%-dən 0,2%-ə qaldırılıb.\n"
                          "- 7.1: təhvil müddəti 30 gün.\n")
        .arg(name)
        .toUtf8();
}

} // namespace sovra::standin::blobs
