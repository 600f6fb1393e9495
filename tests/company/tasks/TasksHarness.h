// The task overview's test bed: the stand-in services and the application's container over
// protected storage and preferences in memory, signed in as the hosting owner. QML reaches it
// as `Overview`: scripted answers by method and path (a status and body, a delay), the
// requests made, and the company session's token.
#pragma once

#include "AuthFixture.h"

#include "features/tasks/state/TasksState.h"

#include <QList>
#include <QObject>
#include <QVariant>

#include <memory>
#include <optional>

namespace companytaskstest {

class TasksHarness : public QObject {
    Q_OBJECT
public:
    /// `clock`: the task views' clock, when fixed.
    explicit TasksHarness(std::optional<sovra::TasksClock> clock = std::nullopt);
    ~TasksHarness() override;

    sovra::state::Container &container() { return m_app->c; }
    sovra::standin::StandinServer &server() { return m_server; }
    authtest::App &app() { return *m_app; }

    /// Signs everyone out, then the hosting owner's company session in. Scripts and recorded
    /// requests are cleared.
    Q_INVOKABLE bool start();
    /// Requests of `method` whose path ends with `suffix` (and whose query holds `query`,
    /// when given) get `status` and `body` (status 0: as the service answers) after `delayMs`,
    /// for the next `times` requests (0: every one). Later scripts are asked first.
    Q_INVOKABLE void answer(const QString &method, const QString &suffix, int status, const QString &body = {},
                            int delayMs = 0, int times = 0, const QString &query = {});
    Q_INVOKABLE void clearAnswers();
    /// How many requests of `method` whose path ends with `suffix` (and whose query holds
    /// `query`, when given) were made since the start.
    Q_INVOKABLE int requests(const QString &method, const QString &suffix, const QString &query = {}) const;
    /// The body of the last such request, as text.
    Q_INVOKABLE QString lastBody(const QString &method, const QString &suffix) const;
    /// The id of the first task of the stand-in titled `title`, or 0.
    Q_INVOKABLE int taskId(const QString &title) const;
    /// The stand-in's status name of a task ("" when gone).
    Q_INVOKABLE QString serviceStatus(int id) const;

private:
    struct Script {
        QByteArray method;
        QString suffix;
        QString query;
        int status = 0;
        QByteArray body;
        int delayMs = 0;
        int left = 0; // 0: every request
    };
    static bool matches(const sovra::standin::ReceivedRequest &r, const QByteArray &method, const QString &suffix,
                        const QString &query);

    mutable sovra::standin::StandinServer m_server;
    std::shared_ptr<sovra::MemoryProtectedStore> m_keychain = std::make_shared<sovra::MemoryProtectedStore>();
    std::unique_ptr<authtest::App> m_app;
    QList<Script> m_scripts;
};

} // namespace companytaskstest
