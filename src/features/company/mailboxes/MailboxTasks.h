// What the mailboxes view model's loads and actions share: keeping an awaited value for the
// outcome to be judged, and wiping a secret before its memory goes back.
#pragma once

#include <QCoroTask>
#include <QString>

namespace sovra::mailboxtasks {

/// Awaits `task` and keeps its value in `out`, so that `settle` can judge the outcome.
template<class T>
QCoro::Task<void> into(QCoro::Task<T> task, T *out)
{
    *out = co_await std::move(task);
}

/// Wipes a secret's characters before its memory goes back.
inline void wipe(QString &secret)
{
    if (!secret.isEmpty() && !secret.isDetached())
        secret = QString();
    else
        secret.fill(QChar(u'\0'));
    secret.clear();
}

} // namespace sovra::mailboxtasks
