/*
 * Stores values longer than one part under several keys of an inner protected store. On write,
 * split cuts the value into parts, and each part goes under a key named by partKey from a
 * generation number. The key itself then gets a header made by headerText, which names the
 * generation, the part count and checksumOf the whole value. On read, parseHeader decides whether
 * the key holds a header; if so, the parts are read, joined and checked against the checksum. The
 * inner store is copied into a local before the first wait in each coroutine.
 */
#include "SplitValueStore.h"
#include "core/errors/Log.h"

#include <QCryptographicHash>
#include <QDebug>

namespace sovra {

namespace {
const QChar kMarker(0x0001);
const QLatin1String kTag("sovra-split 1 ");
} // namespace

// The floor of 2 keeps split moving forward: with one unit, a high surrogate would shrink a part
// to zero length and the loop would never advance.
SplitValueStore::SplitValueStore(std::shared_ptr<ProtectedStore> inner, qsizetype maxPartUnits)
    : m_inner(std::move(inner)), m_maxPartUnits(qMax<qsizetype>(maxPartUnits, 2))
{
}

QStringList SplitValueStore::split(const QString &value, qsizetype maxUnits)
{
    QStringList parts;
    qsizetype at = 0;
    while (at < value.size()) {
        qsizetype len = qMin(maxUnits, value.size() - at);
        // A part never ends on a high surrogate unless it is the value's last unit. Example:
        // maxUnits 4 with a surrogate pair at units 3 and 4 gives a first part of 3 units, and the
        // pair starts the next one.
        if (at + len < value.size() && value.at(at + len - 1).isHighSurrogate())
            --len;
        parts.append(value.mid(at, len));
        at += len;
    }
    return parts;
}

QString SplitValueStore::checksumOf(const QString &value)
{
    // Keeps the first 16 hex digits (64 bits) of the SHA-256 of the UTF-8 text.
    return QString::fromLatin1(QCryptographicHash::hash(value.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
}

QString SplitValueStore::partKey(const QString &key, quint32 generation, int index)
{
    // Example: key "k", generation 3 and index 0 give "k#3.0".
    return key + QStringLiteral("#%1.%2").arg(generation).arg(index);
}

QString SplitValueStore::headerText(const Header &h)
{
    return kMarker + kTag + QStringLiteral("%1 %2 %3").arg(h.generation).arg(h.parts).arg(h.checksum);
}

std::optional<SplitValueStore::Header> SplitValueStore::parseHeader(const QString &value)
{
    if (!value.startsWith(kMarker) || !QStringView(value).mid(1).startsWith(kTag))
        return std::nullopt;
    // Exactly three space-separated fields are required. The checksum field is taken as text and
    // only checked later, against the joined parts.
    const QStringList fields = value.mid(1 + kTag.size()).split(QLatin1Char(' '));
    if (fields.size() != 3)
        return std::nullopt;
    bool okGen = false;
    bool okParts = false;
    Header h;
    h.generation = fields[0].toUInt(&okGen);
    h.parts = fields[1].toInt(&okParts);
    h.checksum = fields[2];
    if (!okGen || !okParts || h.parts < 1 || h.parts > 100000)
        return std::nullopt;
    return h;
}

// A read or write may go on after the caller stopped waiting (a time-out) and the store is
// gone: it works on copies of the store's fields taken before its first wait.

QCoro::Task<std::optional<QString>> SplitValueStore::read(QString key)
{
    const std::shared_ptr<ProtectedStore> inner = m_inner;
    std::optional<QString> stored = co_await inner->read(key);
    // Only values that begin with the marker are treated as headers; anything else, or an absent
    // key, is returned unchanged.
    if (!stored || !stored->startsWith(kMarker))
        co_return stored;
    const std::optional<Header> header = parseHeader(*stored);
    if (!header) {
        qCDebug(lcStore).noquote() << "[sovra-store] unreadable header under" << key;
        co_return std::nullopt;
    }
    QString value;
    for (int i = 0; i < header->parts; ++i) {
        const std::optional<QString> part = co_await inner->read(partKey(key, header->generation, i));
        if (!part) {
            qCDebug(lcStore).noquote() << "[sovra-store] part" << i << "of" << key << "is missing";
            co_return std::nullopt;
        }
        value += *part;
    }
    // A part that has been replaced or cut short fails this check, and the value then reads as
    // absent.
    if (checksumOf(value) != header->checksum) {
        qCDebug(lcStore).noquote() << "[sovra-store] parts of" << key << "do not match their header";
        co_return std::nullopt;
    }
    co_return value;
}

QCoro::Task<void> SplitValueStore::write(QString key, QString value)
{
    const std::shared_ptr<ProtectedStore> inner = m_inner;
    const qsizetype maxPartUnits = m_maxPartUnits;
    // The old header is read first so the new parts get a generation different from the old ones,
    // and so the old parts can be removed afterwards.
    const std::optional<QString> before = co_await inner->read(key);
    const std::optional<Header> old = before ? parseHeader(*before) : std::nullopt;

    // A value that begins with the marker is always split, even when short, so a plain value can
    // never be read as a header.
    if (value.size() <= maxPartUnits && !value.startsWith(kMarker)) {
        co_await inner->write(key, value);
    } else {
        const QStringList parts = split(value, maxPartUnits);
        Header header;
        header.generation = old ? old->generation + 1 : 1;
        header.parts = int(parts.size());
        header.checksum = checksumOf(value);
        for (int i = 0; i < parts.size(); ++i)
            co_await inner->write(partKey(key, header.generation, i), parts[i]);
        // The header is written only after every part. A write that throws before this point
        // leaves the old header, and with it the old value, readable.
        co_await inner->write(key, headerText(header));
    }
    // Old parts go even when the new value was stored plainly.
    if (old)
        co_await removeParts(inner, key, *old);
}

QCoro::Task<void> SplitValueStore::remove(QString key)
{
    const std::shared_ptr<ProtectedStore> inner = m_inner;
    const std::optional<QString> before = co_await inner->read(key);
    // The header is removed before its parts, so the key reads as absent before any part is gone.
    co_await inner->remove(key);
    if (const std::optional<Header> old = before ? parseHeader(*before) : std::nullopt)
        co_await removeParts(inner, key, *old);
}

QCoro::Task<void> SplitValueStore::removeParts(std::shared_ptr<ProtectedStore> inner, QString key, Header header)
{
    // The value is whole without these parts; a part left behind is only unused space.
    for (int i = 0; i < header.parts; ++i) {
        try {
            co_await inner->remove(partKey(key, header.generation, i));
        } catch (const StoreError &e) {
            qCDebug(lcStore).noquote() << "[sovra-store] could not remove an old part of" << key << ":" << e.what();
        }
    }
}

} // namespace sovra
