/*
 * Implements ProtectedStore on QtKeychain jobs. Each operation builds a job for the service and
 * key, with auto-delete and the insecure fallback off. It then awaits the job's finished signal
 * through Finished and maps any job error to a StoreError. A unique_ptr frees each job with
 * deleteLater.
 */
#include "KeychainStore.h"

#include <qt6keychain/keychain.h>

#include <QObject>

#include <coroutine>
#include <memory>

namespace sovra {

namespace {

// deleteLater rather than delete: the coroutine resumes inside the job's finished signal, and the
// JobPtr goes out of scope while that emission is still running.
struct LaterDelete {
    void operator()(QKeychain::Job *job) const { job->deleteLater(); }
};
using JobPtr = std::unique_ptr<QKeychain::Job, LaterDelete>;

/// Starts the job and resumes the awaiting coroutine once it has finished.
struct Finished {
    QKeychain::Job *job;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h)
    {
        // The connection is made before start, so a finish that follows start cannot be missed. It
        // is single-shot, so the coroutine is resumed once.
        QObject::connect(job, &QKeychain::Job::finished, job, [h]() { h.resume(); }, Qt::SingleShotConnection);
        job->start();
    }
    void await_resume() const noexcept {}
};

// Only access and backend errors get kinds of their own; every other job error becomes other.
StoreError::Kind kindOf(QKeychain::Error error)
{
    switch (error) {
    case QKeychain::AccessDeniedByUser:
    case QKeychain::AccessDenied:
        return StoreError::Kind::denied;
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
        return StoreError::Kind::unavailable;
    default:
        return StoreError::Kind::other;
    }
}

// The message carries the operation, the key and the library's error text, never the stored value.
[[noreturn]] void fail(const QKeychain::Job &job, const char *op, const QString &key)
{
    throw StoreError(kindOf(job.error()),
                     QStringLiteral("%1 of %2 failed: %3").arg(QLatin1String(op), key, job.errorString()));
}

template<class J>
JobPtr makeJob(const QString &service, const QString &key)
{
    auto *job = new J(service);
    // Auto-delete is off so that the JobPtr alone decides when the job is freed.
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(key);
    return JobPtr(job);
}

} // namespace

KeychainStore::KeychainStore(QString service) : m_service(std::move(service)) {}

QCoro::Task<std::optional<QString>> KeychainStore::read(QString key)
{
    JobPtr job = makeJob<QKeychain::ReadPasswordJob>(m_service, key);
    co_await Finished{job.get()};
    // A missing entry is an answer, not a failure, so read gives none.
    if (job->error() == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (job->error() != QKeychain::NoError)
        fail(*job, "read", key);
    co_return static_cast<QKeychain::ReadPasswordJob *>(job.get())->textData();
}

QCoro::Task<void> KeychainStore::write(QString key, QString value)
{
    JobPtr job = makeJob<QKeychain::WritePasswordJob>(m_service, key);
    static_cast<QKeychain::WritePasswordJob *>(job.get())->setTextData(value);
    co_await Finished{job.get()};
    if (job->error() != QKeychain::NoError)
        fail(*job, "write", key);
}

QCoro::Task<void> KeychainStore::remove(QString key)
{
    JobPtr job = makeJob<QKeychain::DeletePasswordJob>(m_service, key);
    co_await Finished{job.get()};
    // Removing an entry that is not there counts as success.
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound)
        fail(*job, "remove", key);
}

} // namespace sovra
