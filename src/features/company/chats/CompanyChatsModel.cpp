/*
 * Builds the rows the company chats views show and runs their loads. Pair rows and thread rows are
 * plain functions of the service's lists, the texts from lProvider and a ThreadClock. Each view
 * model keeps the raw list it last took and rebuilds its rows whenever the texts change, the clock
 * is set or an answer arrives, handing them to a keyed list model that matches rows by key. A load
 * stamps the identity and a fresh request number before its await, and drops the answer when the
 * model is gone, the identity changed or a later load began. A failure sets the view state and is
 * rethrown, so settle can report it in the result.
 */
#include "CompanyChatsModel.h"

#include "L.h"
#include "features/company/dashboard/DashboardData.h"
#include "core/api/SovraApi.h"
#include "core/auth/AuthController.h"
#include "core/auth/CompanySessionController.h"
#include "core/auth/SessionProviders.h"
#include "core/i18n/DateFormat.h"
#include "core/i18n/LocaleProviders.h"
#include "core/storage/MailboxAddress.h"

#include <QSet>

#include <stdexcept>

namespace sovra {

// ---- rows ----------------------------------------------------------------------------------

QString CompanyChatPairRow::key() const
{
    // The a side comes first, so the same two people with their sides swapped have a key of their
    // own.
    return mailboxKey(aEmail) + u'|' + mailboxKey(bEmail);
}

bool CompanyChatPairRow::operator==(const CompanyChatPairRow &o) const
{
    // The ChatPair itself is not compared, so a change inside it that leaves these six texts alone
    // counts as no change.
    return title == o.title && subtitle == o.subtitle && aEmail == o.aEmail && bEmail == o.bEmail
        && aLabel == o.aLabel && bLabel == o.bLabel;
}

// bodyHtml is left out because it is made from the message's body.
bool CompanyThreadRow::operator==(const CompanyThreadRow &o) const
{
    // A stored message never changes: its id stands for its content.
    return rowKey == o.rowKey && header == o.header && text == o.text && message.id() == o.message.id()
        && bSide == o.bSide && meta == o.meta && voice == o.voice;
}

namespace {
// Escaping comes before wrapping, so markup in a body shows as text: "a<b" becomes "a&lt;b".
QString bodyHtml(const QString &body)
{
    // Spaces and line breaks stay as written.
    return QStringLiteral("<div style=\"white-space:pre-wrap; line-height:150%;\">") + body.toHtmlEscaped()
        + QStringLiteral("</div>");
}
} // namespace

QString pairTitle(const ChatPair &pair)
{
    return pair.aLabel() + QStringLiteral(" ↔ ") + pair.bLabel();
}

QList<CompanyChatPairRow> companyChatPairRows(const QList<ChatPair> &pairs, const L &l, const QDateTime &now,
                                              const QTimeZone &zone)
{
    QList<CompanyChatPairRow> rows;
    rows.reserve(pairs.size());
    for (const ChatPair &pair : pairs) {
        CompanyChatPairRow row;
        row.pair = pair;
        row.aEmail = pair.aEmail();
        row.bEmail = pair.bEmail();
        row.aLabel = pair.aLabel();
        row.bLabel = pair.bLabel();
        row.title = pairTitle(pair);
        row.subtitle = l.ccMessages(pair.messages());
        // When formatListDate gives "", the subtitle is the count alone, with no " · ".
        const QString last = formatListDate(pair.lastAt(), l, now, zone);
        if (!last.isEmpty())
            row.subtitle += QStringLiteral(" · ") + last;
        rows << row;
    }
    return rows;
}

QString threadDayHeader(const std::optional<QDateTime> &time, const L &l, const QDateTime &now,
                        const QTimeZone &zone)
{
    // An empty header makes companyThreadRows put no header before this message.
    if (!time || !time->isValid())
        return {};
    const QDate day = calendarDay(*time, zone);
    // Days are compared in `zone`, so a message from 23:30 yesterday is not today even though it
    // is less than a day old.
    if (day == calendarDay(now, zone))
        return l.dayToday();
    // Passing the day's midnight means only the day, not the message's hour, reaches
    // formatListDate.
    return formatListDate(day.startOfDay(zone), l, now, zone);
}

QList<CompanyThreadRow> companyThreadRows(const QList<ChatMessage> &messages, const ChatPair &pair, const L &l,
                                          const QDateTime &now, const QTimeZone &zone)
{
    QList<CompanyThreadRow> rows;
    // Room for the messages and about one header per eight of them; this only sets capacity.
    rows.reserve(messages.size() + messages.size() / 8 + 1);
    // Every key put in, for headers and messages alike, so no two rows share a key.
    QSet<QString> keys;
    QString lastHeader;
    const QString aLabel = pair.aLabel(), bLabel = pair.bLabel();
    for (const ChatMessage &m : messages) {
        const QString header = threadDayHeader(m.createdAt(), l, now, zone);
        // Headers are compared by their text, not by their day, so neighbouring messages whose
        // days give the same text share one header.
        if (!header.isEmpty() && header != lastHeader) {
            lastHeader = header;
            CompanyThreadRow h;
            h.header = true;
            h.text = header;
            // createdAt is set and valid here, because threadDayHeader returned a non-empty text.
            h.rowKey = QStringLiteral("d") + dayKey(calendarDay(*m.createdAt(), zone));
            // Days out of order could name one day twice: each header keeps a key of its own.
            for (int n = 2; keys.contains(h.rowKey); ++n)
                h.rowKey = QStringLiteral("d%1#%2").arg(dayKey(calendarDay(*m.createdAt(), zone))).arg(n);
            // For example, a second header for the same day gets "d<day>#2" and a third
            // "d<day>#3".
            keys.insert(h.rowKey);
            rows << h;
        }
        CompanyThreadRow row;
        row.message = m;
        // Only a sender on b's mailbox is b's; every other sender, whatever the address, falls on
        // a's side.
        row.bSide = sameMailbox(m.from(), pair.bEmail());
        const QString time =
            m.createdAt() && m.createdAt()->isValid() ? m.createdAt()->toTimeZone(zone).toString(QStringLiteral("HH:mm")) : QString();
        // Without a valid time, meta ends in " · " with nothing after it.
        row.meta = (row.bSide ? bLabel : aLabel) + QStringLiteral(" · ") + time;
        row.voice = m.isVoice();
        // Voice rows carry no bodyHtml.
        if (!row.voice)
            row.bodyHtml = bodyHtml(m.body());
        row.rowKey = QStringLiteral("m") + QString::number(m.id());
        // A message id met again is left out, and the first row with that id stays.
        if (keys.contains(row.rowKey))
            continue;
        keys.insert(row.rowKey);
        rows << row;
    }
    return rows;
}

QList<ChatMessage> prependPage(const QList<ChatMessage> &held, const QList<ChatMessage> &page)
{
    // Seeding with the held ids drops the page's copies of held messages as well as repeats inside
    // the page.
    QSet<qint64> ids;
    ids.reserve(held.size());
    for (const ChatMessage &m : held)
        ids.insert(m.id());
    QList<ChatMessage> out;
    out.reserve(page.size() + held.size());
    for (const ChatMessage &m : page) {
        if (ids.contains(m.id()))
            continue;
        ids.insert(m.id());
        out << m;
    }
    // The page goes before `held`: in a list held oldest first, the page holds older messages.
    out << held;
    return out;
}

// ---- the company session's identity and client ---------------------------------------------

namespace {

CompanyAsk askOf(state::Container &c, quint64 request)
{
    // The stamp is taken now, before any await, so the answer can later be checked against it.
    return CompanyAsk{CompanyStamp::of(&c), request};
}

/// Still the identity the ask was made under.
bool sameIdentity(const QPointer<state::Container> &c, const CompanyAsk &ask)
{
    return ask.stamp.isCurrent(c);
}

/// A client with the company session's mail-service token of this moment; without a company
/// session its requests fail as unauthorized and are never sent.
std::shared_ptr<SovraApi> companyApi(state::Container &c)
{
    const AuthState &s = c.read(authControllerProvider);
    // Without a company session the token is "".
    return apiWithToken(c, s.company ? s.company->token() : QString());
}

} // namespace

// ---- the pairs -------------------------------------------------------------------------------

CompanyChatsModel::CompanyChatsModel(state::Container *container, QObject *parent)
    : ViewModel(container, parent), m_container(container),
      m_pairs(new KeyedListModel<CompanyChatPairRow>([](const CompanyChatPairRow &r) { return r.key(); }, this))
{
    // Without a container the model stays at Loading and follows no provider.
    if (!m_container)
        return;
    // New texts rebuild the rows from the pairs held, without a request.
    follow(lProvider, [this] { showRows(); });
}

void CompanyChatsModel::setDomain(const QString &domain)
{
    // An unchanged domain emits nothing; a new one does not start a load by itself.
    if (domain == m_domain)
        return;
    m_domain = domain;
    emit domainChanged();
}

QString CompanyChatsModel::domainName() const
{
    // A given domain wins; without a container m_domain is returned even when it is "".
    if (!m_domain.isEmpty() || !m_container)
        return m_domain;
    return firstListedDomain(m_container->read(authControllerProvider).company);
}

void CompanyChatsModel::setClock(ThreadClock clock)
{
    m_clock = std::move(clock);
    showRows();
}

void CompanyChatsModel::showRows()
{
    // Before the first successful answer m_list is unset and no rows are set.
    if (!m_container || !m_list)
        return;
    m_pairs->setItems(companyChatPairRows(*m_list, *m_container->read(lProvider), m_clock.now(), m_clock.zone));
}

void CompanyChatsModel::setLoad(View view, std::optional<ApiError> error)
{
    // Errors count as the same when both kind and message match, so a repeated identical failure
    // emits no loadChanged.
    const bool same = view == m_view && error.has_value() == m_error.has_value()
        && (!error || (error->kind() == m_error->kind() && error->message() == m_error->message()));
    m_view = view;
    m_error = std::move(error);
    if (!same)
        emit loadChanged();
}

QCoro::QmlTask CompanyChatsModel::load()
{
    return toQmlTask(loadNow(), this);
}

QCoro::Task<ActionResult> CompanyChatsModel::loadNow()
{
    if (!m_container)
        co_return ActionResult::success();
    const std::shared_ptr<const L> texts = m_container->read(lProvider);
    // The texts are read here to hand to settle with _load's outcome.
    co_return co_await settle(_load(), texts);
}

QCoro::Task<void> CompanyChatsModel::_load()
{
    // These guarded copies outlive `this` across the await; ++m_request makes this load the latest
    // one.
    QPointer<CompanyChatsModel> self = this;
    QPointer<state::Container> container = m_container;
    const CompanyAsk ask = askOf(*container, ++m_request);
    const std::shared_ptr<const L> texts = container->read(lProvider);
    auto api = companyApi(*container);
    // The pairs shown stay; before the first answer the placeholder shows, a failure's too.
    setLoad(m_list ? m_view : Loading, std::nullopt);

    std::exception_ptr failure;
    QList<ChatPair> pairs;
    try {
        pairs = co_await api->companyChats(domainName());
    } catch (...) {
        failure = std::current_exception();
    }
    // `self` is checked first because reading m_request needs a live model.
    if (!self || !sameIdentity(container, ask) || ask.request != m_request)
        co_return;
    if (failure) {
        const ApiError error = toApiError(failure, *texts);
        // With pairs already shown, the view stays as it was and only the error changes; on a
        // first load it becomes Error.
        setLoad(m_list ? m_view : Error, error);
        // Rethrown so loadNow's settle reports the failure.
        throw error;
    }
    m_list = std::move(pairs);
    showRows();
    // For example, an answer with no pairs shows Empty, and one with three pairs shows List.
    setLoad(m_list->isEmpty() ? Empty : List, std::nullopt);
}

// ---- recordings ------------------------------------------------------------------------------

CompanyVoiceLoader::CompanyVoiceLoader(state::Container *container, QObject *parent)
    : VoiceLoader(parent), m_container(container)
{
}

QCoro::Task<void> CompanyVoiceLoader::download(qint64 id, FileTarget target)
{
    // A missing container fails the download instead of returning as if it had succeeded.
    if (!m_container)
        throw std::runtime_error("the application's state is gone");
    auto api = companyApi(*m_container);
    co_await api->companyChatFile(id, std::move(target));
}

// ---- one thread ------------------------------------------------------------------------------

CompanyThreadModel::CompanyThreadModel(state::Container *container, QObject *parent)
    : ViewModel(container, parent), m_container(container),
      m_rows(new KeyedListModel<CompanyThreadRow>([](const CompanyThreadRow &r) { return r.rowKey; }, this)),
      m_loader(new CompanyVoiceLoader(container, this))
{
    if (!m_container)
        return;
    follow(lProvider, [this] { showRows(); });
}

void CompanyThreadModel::setPair(const ChatPair &pair)
{
    // No load starts here: the rows are rebuilt from the messages held, now sided and labelled by
    // the new pair.
    m_pair = pair;
    showRows();
    emit pairChanged();
}

void CompanyThreadModel::setDomain(const QString &domain)
{
    if (domain == m_domain)
        return;
    m_domain = domain;
    // A new domain emits pairChanged and is used by the next load.
    emit pairChanged();
}

QString CompanyThreadModel::title() const
{
    return pairTitle(m_pair);
}

void CompanyThreadModel::setClock(ThreadClock clock)
{
    m_clock = std::move(clock);
    showRows();
}

void CompanyThreadModel::showRows()
{
    if (!m_container)
        return;
    // With no messages held, the rows are empty.
    m_rows->setItems(companyThreadRows(m_list, m_pair, *m_container->read(lProvider), m_clock.now(), m_clock.zone));
}

QCoro::QmlTask CompanyThreadModel::load()
{
    return toQmlTask(loadNow(false), this);
}

QCoro::QmlTask CompanyThreadModel::older()
{
    return toQmlTask(loadNow(true), this);
}

QCoro::Task<ActionResult> CompanyThreadModel::loadNow(bool older)
{
    if (!m_container)
        co_return ActionResult::success();
    const std::shared_ptr<const L> texts = m_container->read(lProvider);
    co_return co_await settle(_load(older), texts);
}

QCoro::Task<void> CompanyThreadModel::_load(bool older)
{
    // One older page at a time, and only after the first page and while there is more: the
    // before id is always the oldest message of the thread as last merged.
    if (older && (m_loadingOlder || !m_loaded || !m_hasMore))
        co_return;
    QPointer<CompanyThreadModel> self = this;
    QPointer<state::Container> container = m_container;
    const CompanyAsk ask = askOf(*container, ++m_request);
    const std::shared_ptr<const L> texts = container->read(lProvider);
    auto api = companyApi(*container);
    std::optional<qint64> before;
    if (older) {
        m_loadingOlder = true;
        // With nothing held, `before` stays unset, so the request is the same one a newest load
        // makes.
        if (!m_list.isEmpty())
            before = m_list.first().id();
        emit loadChanged();
    } else if (m_loadingOlder) {
        // The newest page replaces the thread: an older page on its way is dropped.
        m_loadingOlder = false;
        // The raised m_request already makes that older answer stale; this clears its flag for the
        // view.
        emit loadChanged();
    }

    std::exception_ptr failure;
    CompanyThreadPage page;
    try {
        page = co_await api->companyThread(m_pair.aEmail(), m_pair.bEmail(), before, m_domain);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !sameIdentity(container, ask) || ask.request != m_request)
        co_return;
    if (failure) {
        const ApiError error = toApiError(failure, *texts);
        if (older) {
            // The thread stays as it was and Older can be tapped again.
            m_loadingOlder = false;
        } else {
            // A failed newest load keeps the messages held; the view turns to Error only before
            // any page was taken.
            m_error = error;
            if (!m_loaded)
                m_view = Error;
        }
        emit loadChanged();
        throw error;
    }
    // An older page is merged without repeats; a newest page replaces everything held.
    m_list = older ? prependPage(m_list, page.messages) : page.messages;
    // The latest answer decides hasMore, so a newest load can turn Older back on after the oldest
    // page was reached.
    m_hasMore = page.hasMore;
    m_loaded = true;
    m_error.reset();
    m_loadingOlder = false;
    m_view = Thread;
    showRows();
    emit loadChanged();
}

} // namespace sovra
