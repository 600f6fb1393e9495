// The staff's chats as the manager reads them: the pairs of colleagues who wrote to each other
// on one of the company's domains (QML `CompanyChatsModel`), and one pair's thread
// (QML `CompanyThreadModel`), newest page first and older pages put in front on demand.
//
// Nothing here writes: opening a thread does not change what its participants have read.
// Every request carries the company session's mail-service token, read at the moment of the
// call, as the call's own token, so a refused token never ends a session. Each load keeps
// the session key, the company session's generation and a request number; its answer is
// dropped when the identity changed meanwhile or a later load began, and nothing of a view
// model that is gone is touched.
#pragma once

#include "core/auth/SessionProviders.h"
#include "core/api/models/PeopleRecords.h"
#include "core/errors/ApiError.h"
#include "core/state/ActionResult.h"
#include "core/state/KeyedListModel.h"
#include "core/state/ViewModel.h"
#include "features/chat/VoicePlayer.h"

#include <QDateTime>
#include <QPointer>
#include <QTimeZone>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <QCoroQmlTask>
#include <QCoroTask>

#include <functional>
#include <optional>

namespace sovra {

class L;

/// One row of the pairs list.
class CompanyChatPairRow {
    Q_GADGET
    QML_VALUE_TYPE(companyChatPairRow)
    Q_PROPERTY(sovra::ChatPair pair MEMBER pair CONSTANT)
    /// aLabel + " ↔ " + bLabel.
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    /// The message count, then " · " and the last message's list date when it has one.
    Q_PROPERTY(QString subtitle MEMBER subtitle CONSTANT)
    Q_PROPERTY(QString aEmail MEMBER aEmail CONSTANT)
    Q_PROPERTY(QString bEmail MEMBER bEmail CONSTANT)
    Q_PROPERTY(QString aLabel MEMBER aLabel CONSTANT)
    Q_PROPERTY(QString bLabel MEMBER bLabel CONSTANT)
public:
    ChatPair pair;
    QString title;
    QString subtitle;
    QString aEmail;
    QString bEmail;
    QString aLabel;
    QString bLabel;

    /// Both addresses as mailbox keys.
    QString key() const;
    bool operator==(const CompanyChatPairRow &other) const;
};

/// One entry of a thread: a day header or a message.
class CompanyThreadRow {
    Q_GADGET
    QML_VALUE_TYPE(companyThreadRow)
    Q_PROPERTY(bool header MEMBER header CONSTANT)
    /// The header's text; "" for a message.
    Q_PROPERTY(QString text MEMBER text CONSTANT)
    Q_PROPERTY(sovra::ChatMessage message MEMBER message CONSTANT)
    /// b's message: at the right, in the colours of the user's own bubbles.
    Q_PROPERTY(bool bSide MEMBER bSide CONSTANT)
    /// The sender's label, " · " and the time as "HH:mm" ("" without a time).
    Q_PROPERTY(QString meta MEMBER meta CONSTANT)
    /// Shown as a voice bubble (a voice message with its recording).
    Q_PROPERTY(bool voice MEMBER voice CONSTANT)
    /// The body as rich text for a selectable text view: escaped, line breaks kept, at a
    /// line height of 1.5.
    Q_PROPERTY(QString bodyHtml MEMBER bodyHtml CONSTANT)
public:
    bool header = false;
    QString text;
    ChatMessage message;
    bool bSide = false;
    QString meta;
    bool voice = false;
    QString bodyHtml;
    /// "m" and the message id, or "d" and the day key of the message it stands over.
    QString rowKey;

    bool operator==(const CompanyThreadRow &other) const;
};

/// The title of a pair: aLabel + " ↔ " + bLabel.
QString pairTitle(const ChatPair &pair);

/// The rows of the pairs list, in the service's order.
QList<CompanyChatPairRow> companyChatPairRows(const QList<ChatPair> &pairs, const L &l,
                                              const QDateTime &now = QDateTime::currentDateTime(),
                                              const QTimeZone &zone = QTimeZone::systemTimeZone());

/// A message day's header text: l.dayToday() for today, else formatListDate of the local
/// midnight that starts the day ("Yesterday", the month and day, or the full date); "" when
/// the message has no time.
QString threadDayHeader(const std::optional<QDateTime> &time, const L &l,
                        const QDateTime &now = QDateTime::currentDateTime(),
                        const QTimeZone &zone = QTimeZone::systemTimeZone());

/// The entries of a thread held oldest first: before each message whose day's header text
/// differs from the last header put in, a header; messages without a time get none and leave
/// the last header as it is. A message from b's address (the same mailbox, in any letter
/// case) is b's; every other one is a's.
QList<CompanyThreadRow> companyThreadRows(const QList<ChatMessage> &messages, const ChatPair &pair, const L &l,
                                          const QDateTime &now = QDateTime::currentDateTime(),
                                          const QTimeZone &zone = QTimeZone::systemTimeZone());

/// `page` put in front of `held`, leaving out the page's messages whose id is held already.
QList<ChatMessage> prependPage(const QList<ChatMessage> &held, const QList<ChatMessage> &page);

/// Where the clock of the thread's day headers and the pairs' dates stands; tests set it.
struct ThreadClock {
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
    QTimeZone zone = QTimeZone::systemTimeZone();
};

/// Who asked: an answer for another identity, or for a load that a later one replaced, is
/// dropped.
struct CompanyAsk {
    CompanyStamp stamp;
    quint64 request = 0;
};

class CompanyChatsModel : public sovra::state::ViewModel {
    Q_OBJECT
    QML_ELEMENT
    /// The domain whose pairs are listed; "" lists the company session's first domain.
    Q_PROPERTY(QString domain READ domain WRITE setDomain NOTIFY domainChanged)
    Q_PROPERTY(View view READ view NOTIFY loadChanged)
    /// The last load's failure (an ApiError), or undefined.
    Q_PROPERTY(QVariant error READ error NOTIFY loadChanged)
    /// CompanyChatPairRow rows keyed by both addresses.
    Q_PROPERTY(sovra::KeyedListModelBase *pairs READ pairs CONSTANT)
public:
    /// Loading: nothing loaded yet; Error: the first load failed; Empty: nobody wrote on
    /// the domain; List: the pairs.
    enum View { Loading, Error, Empty, List };
    Q_ENUM(View)

    explicit CompanyChatsModel(QObject *parent = nullptr) : CompanyChatsModel(state::Container::app(), parent) {}
    explicit CompanyChatsModel(state::Container &container, QObject *parent = nullptr)
        : CompanyChatsModel(&container, parent) {}

    QString domain() const { return m_domain; }
    void setDomain(const QString &domain);
    View view() const { return m_view; }
    QVariant error() const { return m_error ? QVariant::fromValue(*m_error) : QVariant(); }
    KeyedListModelBase *pairs() const { return m_pairs; }
    const QList<CompanyChatPairRow> &rows() const { return m_pairs->items(); }
    /// The domain asked for: the one given, else the company session's first.
    Q_INVOKABLE QString domainName() const;
    void setClock(ThreadClock clock);

    /// Loads the pairs; the ones shown stay meanwhile. Resolves when the answer was taken
    /// (or dropped); a failure is the result's error too.
    Q_INVOKABLE QCoro::QmlTask load();
    QCoro::Task<ActionResult> loadNow();

signals:
    void domainChanged();
    void loadChanged();

private:
    CompanyChatsModel(state::Container *container, QObject *parent);
    QCoro::Task<void> _load();
    void showRows();
    void setLoad(View view, std::optional<ApiError> error);

    QPointer<state::Container> m_container;
    KeyedListModel<CompanyChatPairRow> *m_pairs;
    QString m_domain;
    std::optional<QList<ChatPair>> m_list;
    std::optional<ApiError> m_error;
    View m_view = Loading;
    quint64 m_request = 0;
    ThreadClock m_clock;
};

/// Downloads a recording of the staff's chats with the company session's token of the moment.
class CompanyVoiceLoader : public VoiceLoader {
    Q_OBJECT
    QML_ANONYMOUS
public:
    CompanyVoiceLoader(state::Container *container, QObject *parent);
    QCoro::Task<void> download(qint64 id, FileTarget target) override;

private:
    QPointer<state::Container> m_container;
};

class CompanyThreadModel : public sovra::state::ViewModel {
    Q_OBJECT
    QML_ELEMENT
    /// The pair whose messages are shown.
    Q_PROPERTY(sovra::ChatPair pair READ pair WRITE setPair NOTIFY pairChanged)
    /// The domain name the pair was listed under.
    Q_PROPERTY(QString domain READ domain WRITE setDomain NOTIFY pairChanged)
    /// aLabel + " ↔ " + bLabel.
    Q_PROPERTY(QString title READ title NOTIFY pairChanged)
    Q_PROPERTY(View view READ view NOTIFY loadChanged)
    /// The last load's failure (an ApiError), or undefined.
    Q_PROPERTY(QVariant error READ error NOTIFY loadChanged)
    /// The service holds older messages than the oldest shown.
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY loadChanged)
    /// An older page is on its way (Older waits).
    Q_PROPERTY(bool loadingOlder READ loadingOlder NOTIFY loadChanged)
    /// CompanyThreadRow entries, oldest first, keyed by message id or header day.
    Q_PROPERTY(sovra::KeyedListModelBase *rows READ rows CONSTANT)
    /// What the voice bubbles download their recordings with.
    Q_PROPERTY(sovra::VoiceLoader *voiceLoader READ voiceLoader CONSTANT)
public:
    /// Loading: the first page is on its way; Error: it failed; Thread: a page is shown.
    enum View { Loading, Error, Thread };
    Q_ENUM(View)

    explicit CompanyThreadModel(QObject *parent = nullptr) : CompanyThreadModel(state::Container::app(), parent) {}
    explicit CompanyThreadModel(state::Container &container, QObject *parent = nullptr)
        : CompanyThreadModel(&container, parent) {}

    ChatPair pair() const { return m_pair; }
    void setPair(const ChatPair &pair);
    QString domain() const { return m_domain; }
    void setDomain(const QString &domain);
    QString title() const;
    View view() const { return m_view; }
    QVariant error() const { return m_error ? QVariant::fromValue(*m_error) : QVariant(); }
    bool hasMore() const { return m_hasMore; }
    bool loadingOlder() const { return m_loadingOlder; }
    KeyedListModelBase *rows() const { return m_rows; }
    const QList<CompanyThreadRow> &entries() const { return m_rows->items(); }
    /// The messages held, oldest first.
    const QList<ChatMessage> &messages() const { return m_list; }
    VoiceLoader *voiceLoader() const { return m_loader; }
    void setClock(ThreadClock clock);

    /// Loads the newest page in place of what is held.
    Q_INVOKABLE QCoro::QmlTask load();
    /// Puts the page before the oldest message held in front; does nothing while one is on
    /// its way, before the first page, or when there is nothing older.
    Q_INVOKABLE QCoro::QmlTask older();
    QCoro::Task<ActionResult> loadNow(bool older);

signals:
    void pairChanged();
    void loadChanged();

private:
    CompanyThreadModel(state::Container *container, QObject *parent);
    QCoro::Task<void> _load(bool older);
    void showRows();

    QPointer<state::Container> m_container;
    KeyedListModel<CompanyThreadRow> *m_rows;
    CompanyVoiceLoader *m_loader;
    ChatPair m_pair;
    QString m_domain;
    QList<ChatMessage> m_list;
    bool m_loaded = false;
    bool m_hasMore = false;
    bool m_loadingOlder = false;
    std::optional<ApiError> m_error;
    View m_view = Loading;
    quint64 m_request = 0;
    ThreadClock m_clock;
};

} // namespace sovra

Q_DECLARE_METATYPE(sovra::CompanyChatPairRow)
Q_DECLARE_METATYPE(sovra::CompanyThreadRow)
