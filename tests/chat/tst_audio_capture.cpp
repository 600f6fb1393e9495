// The real capture: about 1.5 s from the default input into an .m4a file, whose boxes are
// read here: one sound track, AAC-LC, 2 channels at 44,100 Hz, as long as the time held.
// scripts/test gives it a private PulseAudio whose default input hears a steady tone
// (SOVRA_TEST_TONE=1); the level must show it then. Without an input it skips.
// The stand-in's demo recordings are read the same way.
#include "DemoState.h"
#include "TaskRunner.h"

#include "features/chat/AudioCapture.h"

#include <QAudioDevice>
#include <QElapsedTimer>
#include <QFile>
#include <QMediaDevices>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace sovra;

namespace {

// Big-endian 32-bit read. A range past either end gives 0, and the box walk then treats 0 as a
// size that runs to the end of the range. For example, the bytes 00 00 00 18 read as 24.
quint32 be32(const QByteArray &b, qsizetype at)
{
    if (at < 0 || at + 4 > b.size())
        return 0;
    const auto *p = reinterpret_cast<const uchar *>(b.constData() + at);
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | p[3];
}

// Big-endian 16-bit read with the same out-of-range result of 0.
quint16 be16(const QByteArray &b, qsizetype at)
{
    if (at < 0 || at + 2 > b.size())
        return 0;
    const auto *p = reinterpret_cast<const uchar *>(b.constData() + at);
    return quint16((p[0] << 8) | p[1]);
}

// type is the four-character box type, body is where the content starts after the header, and end
// is one past the last byte.
struct Box {
    QByteArray type;
    qsizetype body = 0; // offset of the body
    qsizetype end = 0;
};

/// The boxes directly inside [from, to).
QList<Box> boxes(const QByteArray &b, qsizetype from, qsizetype to)
{
    QList<Box> out;
    qsizetype at = from;
    // A header needs 8 bytes: a 32-bit size and a 4-byte type. For example, a size of 0x18 at
    // offset 0 gives body 8 and end 24, and the next box starts at 24.
    while (at + 8 <= to) {
        quint64 size = be32(b, at);
        qsizetype header = 8;
        // A size of 1 means a 64-bit size follows the type, so the header is 16 bytes. A size of 0
        // means the box runs to the end of the range.
        if (size == 1) {
            size = (quint64(be32(b, at + 8)) << 32) | be32(b, at + 12);
            header = 16;
        } else if (size == 0) {
            size = quint64(to - at);
        }
        // The walk stops at the first box that is smaller than its header or runs past the range.
        // The boxes before it are still returned.
        if (size < quint64(header) || at + qsizetype(size) > to)
            break;
        out.append({b.mid(at + 4, 4), at + header, at + qsizetype(size)});
        at += qsizetype(size);
    }
    return out;
}

// Only the direct children of the given type, in file order.
QList<Box> children(const QByteArray &b, const Box &parent, const QByteArray &type)
{
    QList<Box> out;
    for (const Box &x : boxes(b, parent.body, parent.end))
        if (x.type == type)
            out.append(x);
    return out;
}

// Follows the types one level at a time, always taking the first match. It gives nullopt as soon
// as a level has no such box, and an empty list returns from itself.
std::optional<Box> path(const QByteArray &b, Box from, const QList<QByteArray> &types)
{
    for (const QByteArray &t : types) {
        const QList<Box> found = children(b, from, t);
        if (found.isEmpty())
            return std::nullopt;
        from = found.first();
    }
    return from;
}

/// An MPEG-4 descriptor: its tag, and where its body starts and ends.
struct Descriptor {
    int tag = 0;
    qsizetype body = 0;
    qsizetype end = 0;
};

std::optional<Descriptor> descriptorAt(const QByteArray &b, qsizetype at)
{
    // A descriptor is a tag byte and a length of up to four bytes, seven bits each, where a set
    // high bit means another byte follows. For example, 80 80 80 22 gives 34.
    if (at >= b.size())
        return std::nullopt;
    Descriptor d;
    d.tag = uchar(b[at++]);
    qsizetype length = 0;
    for (int i = 0; i < 4 && at < b.size(); ++i) {
        const uchar c = uchar(b[at++]);
        length = (length << 7) | (c & 0x7f);
        if (!(c & 0x80))
            break;
    }
    d.body = at;
    d.end = at + length;
    // A body that runs past the data gives nullopt rather than a descriptor.
    if (d.end > b.size())
        return std::nullopt;
    return d;
}

// The fields keep their defaults (0, −1, empty) when a box is missing, so the tests' comparisons
// report which part was not found.
struct AudioTrack {
    int tracks = 0;
    QByteArray handler;
    QByteArray sampleEntry;
    int objectType = 0;     // of the decoder configuration: 0x40 is MPEG-4 audio
    int audioObjectType = 0; // 2 is AAC-LC
    int sampleRate = 0;
    int channels = 0;
    qint64 durationMs = -1;
    quint32 avgBitrate = 0;
};

// Indexed by the 4-bit frequency index of the audio configuration. Indexes 13 and up give 0 below.
const int kRates[] = {96000, 88200, 64000, 48000, 44100, 32000, 24000, 22050, 16000, 12000, 11025, 8000, 7350};

AudioTrack readTrack(const QByteArray &b)
{
    AudioTrack t;
    const Box file{"", 0, b.size()};
    const std::optional<Box> moov = path(b, file, {"moov"});
    if (!moov)
        return t;
    // All tracks are counted, but only the first is read.
    const QList<Box> traks = children(b, *moov, "trak");
    t.tracks = int(traks.size());
    if (traks.isEmpty())
        return t;
    const Box &trak = traks.first();
    if (auto hdlr = path(b, trak, {"mdia", "hdlr"}))
        t.handler = b.mid(hdlr->body + 8, 4);
    if (auto mdhd = path(b, trak, {"mdia", "mdhd"})) {
        const int version = uchar(b[mdhd->body]);
        // Version 1 has 64-bit times, so the timescale is at 20 and the duration at 24; version 0
        // has them at 12 and 16. A duration of 66150 at a scale of 44100 gives 1500 ms.
        const quint32 scale = version == 1 ? be32(b, mdhd->body + 20) : be32(b, mdhd->body + 12);
        const quint64 duration = version == 1 ? (quint64(be32(b, mdhd->body + 24)) << 32) | be32(b, mdhd->body + 28)
                                              : be32(b, mdhd->body + 16);
        if (scale)
            t.durationMs = qint64(duration * 1000 / scale);
    }
    const std::optional<Box> stsd = path(b, trak, {"mdia", "minf", "stbl", "stsd"});
    if (!stsd)
        return t;
    // stsd: version and flags, entry count, then the sample entries.
    const QList<Box> entries = boxes(b, stsd->body + 8, stsd->end);
    if (entries.isEmpty())
        return t;
    const Box &entry = entries.first();
    t.sampleEntry = entry.type;
    // An audio sample entry: 6 reserved, reference index, version, revision, vendor,
    // channel count, sample size, compression id, packet size, rate (16.16); then boxes.
    const int version = be16(b, entry.body + 8);
    // The 28 bytes of a version 0 entry are 8 of reserved and index, 8 of version, revision and
    // vendor, 8 of channel, size, id and packet fields, and 4 of rate. Versions 1 and 2 add 16 and
    // 36 bytes.
    const qsizetype childrenAt = entry.body + 28 + (version == 1 ? 16 : version == 2 ? 36 : 0);
    const std::optional<Box> esds = path(b, Box{entry.type, childrenAt, entry.end}, {"esds"});
    if (!esds)
        return t;
    // Skips the esds box's version and flags. 0x03 is the elementary stream descriptor.
    auto es = descriptorAt(b, esds->body + 4);
    if (!es || es->tag != 0x03)
        return t;
    // After the 2-byte stream id comes a flags byte. 0x80 adds a 2-byte dependency id, 0x40 adds a
    // length byte and that many URL bytes, and 0x20 adds a 2-byte OCR id.
    qsizetype at = es->body + 2;
    const uchar flags = uchar(b[at++]);
    if (flags & 0x80)
        at += 2;
    if (flags & 0x40)
        at += 1 + uchar(b[at]);
    if (flags & 0x20)
        at += 2;
    auto config = descriptorAt(b, at);
    if (!config || config->tag != 0x04)
        return t;
    t.objectType = uchar(b[config->body]);
    // The decoder configuration is the object type at 0, a stream byte, a 3-byte buffer size, a
    // 4-byte maximum bitrate, and the average bitrate at 9. The specific info follows at 13.
    t.avgBitrate = be32(b, config->body + 9);
    auto specific = descriptorAt(b, config->body + 13);
    if (!specific || specific->tag != 0x05 || specific->end - specific->body < 2)
        return t;
    // Of the first 16 bits, the top 5 are the object type, the next 4 the frequency index, and the
    // next 4 the channels. For example, 0x1210 gives type 2, index 4 (44100) and 2 channels.
    const quint16 asc = be16(b, specific->body);
    t.audioObjectType = asc >> 11;
    const int rateIndex = (asc >> 7) & 0x0f;
    t.sampleRate = rateIndex < 13 ? kRates[rateIndex] : 0;
    t.channels = (asc >> 3) & 0x0f;
    return t;
}

} // namespace

class AudioCaptureTest : public QObject {
    Q_OBJECT

private slots:
    void recordsAacInMp4FromTheDefaultInput()
    {
        // The test is skipped when there is no input device or it does not open.
        if (QMediaDevices::defaultAudioInput().isNull())
            QSKIP("No audio input here: the capture needs one (scripts/test starts PulseAudio with a "
                  "null sink whose monitor is the default input).");
        auto capture = makeMediaAudioCapture();
        if (!testing::await(capture->hasPermission()))
            QSKIP("The default audio input does not open.");

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("sovra-voice-1.m4a"));
        testing::await(capture->start(file, CaptureConfig{}));
        QElapsedTimer held;
        held.start();
        // Starts far below any real level, so the first reading replaces it.
        double loudest = -1000;
        while (held.elapsed() < 1500) {
            QTest::qWait(150);
            // The level is sampled every 150 ms while the recording runs.
            loudest = std::max(loudest, testing::await(capture->levelDbfs()));
        }
        // Measured before stop, so only the time held is compared with the file's duration, within
        // 200 ms.
        const qint64 heldMs = held.elapsed();
        const std::optional<QString> written = testing::await(capture->stop());
        QVERIFY(written.has_value());
        QCOMPARE(*written, file);

        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // The first box's type sits at offset 4.
        QCOMPARE(bytes.mid(4, 4), QByteArray("ftyp"));
        const AudioTrack t = readTrack(bytes);
        qInfo() << "held" << heldMs << "ms; file" << bytes.size() << "bytes," << t.durationMs << "ms, average"
                << t.avgBitrate << "b/s; loudest level" << loudest << "dBFS";
        QCOMPARE(t.tracks, 1);
        QCOMPARE(t.handler, QByteArray("soun"));
        QCOMPARE(t.sampleEntry, QByteArray("mp4a"));
        QCOMPARE(t.objectType, 0x40);
        QCOMPARE(t.audioObjectType, 2);
        QCOMPARE(t.channels, 2);
        QCOMPARE(t.sampleRate, 44100);
        QVERIFY2(std::abs(t.durationMs - heldMs) <= 200,
                 qPrintable(QStringLiteral("%1 ms recorded for %2 ms held").arg(t.durationMs).arg(heldMs)));

        // qEnvironmentVariableIntValue gives 0 when the variable is unset, so the level check runs
        // only when it is exactly 1.
        if (qEnvironmentVariableIntValue("SOVRA_TEST_TONE") != 1) {
            qInfo("No test tone plays (SOVRA_TEST_TONE is not 1): the level is not checked.");
            return;
        }
        // The level scale of the recording bar: above -60 dBFS shows.
        QVERIFY2(loudest > -60, qPrintable(QStringLiteral("loudest level %1 dBFS").arg(loudest)));
    }

    // Every demo voice message with bytes must parse and match its stated duration to the
    // millisecond.
    void theDemoRecordingsAreAacInMp4OfTheirStatedLength()
    {
        const standin::DemoState demo;
        int voices = 0;
        for (const standin::ChatMessage &m : demo.chat) {
            if (m.kind != QLatin1String("voice"))
                continue;
            // The company's long demo thread has one voice message whose recording is lost
            // on purpose: it has no bytes and no type.
            if (m.audio.isEmpty()) {
                QVERIFY(m.audioMime.isEmpty());
                continue;
            }
            ++voices;
            const AudioTrack t = readTrack(m.audio);
            QCOMPARE(m.audioMime, QByteArray("audio/mp4"));
            QCOMPARE(m.audio.mid(4, 4), QByteArray("ftyp"));
            QCOMPARE(t.tracks, 1);
            QCOMPARE(t.sampleEntry, QByteArray("mp4a"));
            QCOMPARE(t.audioObjectType, 2);
            QCOMPARE(t.sampleRate, 44100);
            QCOMPARE(t.durationMs, qint64(m.durationMs));
        }
        // At least one recording must have been checked, so an empty demo cannot pass.
        QVERIFY(voices > 0);
    }

    // Stopping without a start gives no file, and asking for the level then throws. release is
    // still called afterwards.
    void withoutARecordingStopYieldsNothing()
    {
        auto capture = makeMediaAudioCapture();
        QVERIFY(!testing::await(capture->stop()).has_value());
        QVERIFY_THROWS_EXCEPTION(std::exception, testing::await(capture->levelDbfs()));
        capture->release();
    }
};

QTEST_MAIN(AudioCaptureTest)
#include "tst_audio_capture.moc"
