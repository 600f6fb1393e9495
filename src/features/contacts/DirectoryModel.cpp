/*
 * Builds the staff directory's rows and keeps the view model's state in step with the session.
 * `directoryRows` groups the staff by domain and puts a heading row before each group only when
 * there are two or more groups. The model follows the session key and the auth state through
 * `onSession`, which reports changes to the company fields and, when the key or `DirectoryAccess`
 * differs, sets `m_fresh` so that `sync` clears the rows until the new list settles. Changes of
 * `directoryProvider` and `lProvider` go straight to `sync`. `reload` invalidates the holder and
 * syncs, and `refreshNow` also waits for the new list to settle.
 */
#include "DirectoryModel.h"

#include "core/auth/AuthController.h"
#include "core/errors/ApiError.h"
#include "core/i18n/LocaleProviders.h"
#include "core/state/SettledValue.h"
#include "core/storage/MailboxAddress.h"

namespace sovra {

QString DirectoryRow::key() const
{
    // The two prefixes keep a heading's key apart from any member's key, even when the domain and
    // an address have the same text.
    return heading ? QStringLiteral("domain:") + domain : QStringLiteral("member:") + mailboxKey(email);
}

bool DirectoryRow::operator==(const DirectoryRow &o) const
{
    const ChatPeer::Fields &a = peer.fields();
    const ChatPeer::Fields &b = o.peer.fields();
    // The peer is compared only by name and position, because for rows built by directoryRows the
    // peer's address is the row's own `email`.
    return heading == o.heading && domain == o.domain && email == o.email && title == o.title
        && subtitle == o.subtitle && isMe == o.isMe && a.name == b.name && a.position == b.position;
}

QList<DirectoryRow> directoryRows(const QList<StaffMember> &staff, const QString &ownAddress)
{
    const QList<StaffGroup> groups = groupStaffByDomain(staff);
    // Example: staff in a.com, b.com and a.com again gives two groups, so the rows are heading
    // a.com, its two members, heading b.com, its member; staff in one domain gives member rows
    // only.
    const bool headings = groups.size() >= 2;
    QList<DirectoryRow> rows;
    // One row per member, plus one heading per group when headings are shown.
    rows.reserve(staff.size() + (headings ? groups.size() : 0));
    for (const StaffGroup &group : groups) {
        if (headings) {
            DirectoryRow heading;
            heading.heading = true;
            heading.domain = group.domain;
            heading.title = group.domain;
            rows.append(heading);
        }
        for (const StaffMember &member : group.members) {
            DirectoryRow row;
            row.domain = group.domain;
            row.email = member.email();
            row.title = member.label();
            const QString position = member.position().value_or(QString()).trimmed();
            row.subtitle = position.isEmpty() ? member.email() : position + QStringLiteral(" · ") + member.email();
            row.isMe = isMe(member, ownAddress);
            row.peer = chatPeerOf(member);
            rows.append(row);
        }
    }
    return rows;
}

// ---------------------------------------------------------------------------------------

DirectoryModel::DirectoryModel(state::Container *container, QObject *parent)
    : state::ViewModel(container, parent), m_container(container),
      m_rows(new KeyedListModel<DirectoryRow>([](const DirectoryRow &r) { return r.key(); }, this))
{
    follow(sessionKeyProvider, [this] { onSession(); });
    follow(authControllerProvider, [this] { onSession(); });
    follow(directoryProvider, [this] { sync(); });
    follow(lProvider, [this] { sync(); });
    onSession();
}

void DirectoryModel::onSession()
{
    if (!m_container)
        return;
    const AuthState &auth = m_container->read(authControllerProvider);
    const bool hasCompany = auth.company.has_value();
    const QString label = hasCompany ? auth.company->label() : QString();
    // `companyChanged` fires only when the presence or the label of the company actually changes,
    // so a notice in the auth state does not repaint the manager row.
    if (hasCompany != m_hasCompany || label != m_companyLabel) {
        m_hasCompany = hasCompany;
        m_companyLabel = label;
        emit companyChanged();
    }
    const qint64 key = m_container->read(sessionKeyProvider);
    const DirectoryAccess access = directoryAccessOf(auth);
    // Both the key and the whole `DirectoryAccess` have to match for the rows to stay as they are.
    if (key == m_key && access == m_access)
        return; // busy flags, notices and the like: nothing the list depends on
    // The list is asked again for the new session: nothing of the previous one shows until
    // it has settled.
    m_key = key;
    m_access = access;
    // `m_fresh` stays set until a value or an error arrives, so a loading state of the new session
    // clears the rows even if a list was showing.
    m_fresh = true;
    sync();
}

void DirectoryModel::sync()
{
    if (!m_container)
        return;
    // Reading builds the list again when the session changed since its last build.
    const state::AsyncValue<QList<StaffMember>> &staff = state::currentValue(*m_container, directoryProvider);
    View view = m_view;
    QString error;
    if (staff.isLoading) {
        // A refresh keeps the rows; with none shown (first load, a failure, a new session)
        // the skeleton shows.
        if (m_fresh || (m_view != List && m_view != Empty) || !staff.hasValue()) {
            m_rows->setItems({});
            view = Loading;
        }
    } else if (staff.hasError()) {
        m_fresh = false;
        m_rows->setItems({});
        view = Error;
        // The message comes from the error turned into an ApiError with the current language's
        // texts.
        error = toApiError(staff.error, *m_container->read(lProvider)).message();
    } else {
        m_fresh = false;
        m_rows->setItems(staff.value ? directoryRows(*staff.value, m_access.ownAddress) : QList<DirectoryRow>{});
        view = m_rows->count() == 0 ? Empty : List;
    }
    // The rows model sends its own notifications, so `loadChanged` fires only when the view or the
    // error text has moved.
    if (view == m_view && error == m_error)
        return;
    m_view = view;
    m_error = error;
    emit loadChanged();
}

void DirectoryModel::reload()
{
    if (!m_container)
        return;
    m_container->invalidate(directoryProvider);
    sync();
}

QCoro::QmlTask DirectoryModel::refresh()
{
    return toQmlTask(refreshNow(), this);
}

namespace {
QCoro::Task<void> settledDirectory(QPointer<state::Container> container)
{
    // Through the QPointer, a container that is gone before this runs ends the wait at once.
    if (container)
        co_await state::settledValue(*container, directoryProvider);
}
} // namespace

QCoro::Task<ActionResult> DirectoryModel::refreshNow()
{
    // With no container there is nothing to ask for, so the call reports success right away.
    if (!m_container)
        co_return ActionResult::success();
    // The reload comes first, so the wait covers the new build and not the value already cached.
    reload();
    co_return co_await settle(settledDirectory(m_container), m_container->read(lProvider));
}

} // namespace sovra
