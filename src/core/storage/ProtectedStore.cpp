/*
 * The in-memory protected store for tests. Each operation first waits on Hold while holding is
 * set. check then logs the operation and throws the configured failure, and only after that are
 * the values touched. Because logging comes before failure, refused operations still appear in the
 * log.
 */
#include "ProtectedStore.h"

namespace sovra {

void MemoryProtectedStore::check(const QString &op, const QString &key)
{
    log.append(op + QLatin1Char(' ') + key);
    if (failWith)
        throw StoreError(*failWith, QStringLiteral("%1 of %2 refused").arg(op, key));
}

QCoro::Task<std::optional<QString>> MemoryProtectedStore::read(QString key)
{
    co_await Hold{this};
    check(QStringLiteral("read"), key);
    const auto it = values.constFind(key);
    if (it == values.cend())
        co_return std::nullopt;
    co_return it.value();
}

QCoro::Task<void> MemoryProtectedStore::write(QString key, QString value)
{
    co_await Hold{this};
    check(QStringLiteral("write"), key);
    // The limit counts UTF-8 bytes, not characters. With a limit of 4, "héé" is 5 bytes and fails;
    // 0 disables the check.
    if (maxValueBytes > 0 && value.toUtf8().size() > maxValueBytes)
        throw StoreError(StoreError::Kind::tooLarge, QStringLiteral("value of %1 too large").arg(key));
    values.insert(key, value);
}

QCoro::Task<void> MemoryProtectedStore::remove(QString key)
{
    co_await Hold{this};
    check(QStringLiteral("remove"), key);
    values.remove(key);
}

void MemoryProtectedStore::release()
{
    // Clears holding before resuming, so the resumed operations and any new ones are not parked
    // again.
    holding = false;
    while (!m_held.empty()) {
        auto h = m_held.front();
        m_held.pop_front();
        h.resume();
    }
}

} // namespace sovra
