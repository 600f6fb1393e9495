// Long values over a protected store that caps the size of one value (the Windows
// credential store takes at most 2,560 bytes): a value longer than one part is kept
// in numbered parts under keys of their own, and the key itself holds a short header
// that names the parts.
//
//   key            "\x01sovra-split 1 <generation> <parts> <sha-256 of the value, 16 hex>"
//   key#<gen>.<i>  part i (0-based) of at most maxPartUnits UTF-16 units
//
// A write stores the new parts under a fresh generation, then the header, and only then
// removes the parts of the old generation, so the value under the key is always whole:
// the old one or the new one. A header whose parts are missing or do not add up to its
// checksum reads as no value. A short value is stored as it is, unless it begins with
// the header's first character (it is then stored as one part, so it can never pass
// for a header).
#pragma once

#include "core/storage/ProtectedStore.h"

#include <memory>

namespace sovra {

class SplitValueStore : public ProtectedStore {
public:
    /// 800 UTF-16 units are at most 2,400 bytes in UTF-8 and 1,600 in UTF-16.
    static constexpr qsizetype defaultPartUnits = 800;

    explicit SplitValueStore(std::shared_ptr<ProtectedStore> inner, qsizetype maxPartUnits = defaultPartUnits);

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;

    /// The parts of a value, none longer than `maxUnits` and none ending inside a
    /// surrogate pair.
    static QStringList split(const QString &value, qsizetype maxUnits);

private:
    struct Header {
        quint32 generation = 0;
        int parts = 0;
        QString checksum;
    };
    static std::optional<Header> parseHeader(const QString &value);
    static QString headerText(const Header &header);
    static QString checksumOf(const QString &value);
    static QString partKey(const QString &key, quint32 generation, int index);
    static QCoro::Task<void> removeParts(std::shared_ptr<ProtectedStore> inner, QString key, Header header);

    std::shared_ptr<ProtectedStore> m_inner;
    qsizetype m_maxPartUnits;
};

} // namespace sovra
