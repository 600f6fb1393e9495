#include "PersonHarness.h"

#include "core/platform/Clipboard.h"
#include "features/contacts/ContactsProviders.h"
#include "features/contacts/PersonSheetModel.h"

#include <QCoroSignal>

namespace persontest {

using namespace sovra;

// Keeps only the latest text set, in memory, so `copied()` reads exactly what the sheet copied
// last.
class FakeClipboard : public Clipboard {
public:
    void setText(const QString &text) override { last = text; }
    QString text() const override { return last; }
    QString last;
};

PersonHarness::PersonHarness()
    : m_inbox(std::make_unique<inboxtest::InboxHarness>()), m_clipboard(std::make_shared<FakeClipboard>())
{
    state::Container &c = m_inbox->container();
    c.overrideWithValue(clipboardProvider, std::static_pointer_cast<Clipboard>(m_clipboard));
    // The counter goes up before anything else, so `adds()` also counts adds that are still held
    // or that end in a failure.
    c.overrideWithValue(personContactAddProvider,
                        PersonContactAdd([this](state::Container &container, SessionIdentity identity,
                                                JsonBody body) -> QCoro::Task<void> {
                            ++m_adds;
                            // The flag is read when an add begins: an add already waiting stays
                            // parked even after `start` clears the flag.
                            if (!m_holding) {
                                const std::shared_ptr<SovraApi> api = container.read(identityApiProvider(identity));
                                co_await api->createContact(std::move(body));
                                co_return;
                            }
                            // Suspends until the next `released`; one `finish` call resumes every
                            // add waiting at that moment with the same outcome.
                            const int outcome = co_await qCoro(this, &PersonHarness::released);
                            if (outcome == Refused)
                                throw ApiError(ApiErrorKind::validation, QStringLiteral("This address is already a contact."),
                                               std::nullopt, 422);
                            if (outcome == Broken)
                                throw std::runtime_error("the contact store broke down");
                        }));
}

PersonHarness::~PersonHarness() = default;

bool PersonHarness::start(const QStringList &emails)
{
    m_holding = false;
    m_adds = 0;
    m_clipboard->last.clear();
    return m_inbox->start(emails);
}

MailAddress PersonHarness::address(const QString &email, const QString &name) const
{
    return MailAddress({.name = name.isEmpty() ? std::nullopt : std::optional(name), .email = email});
}

void PersonHarness::holdAdds() { m_holding = true; }

void PersonHarness::finish(int outcome) { emit released(outcome); }

QString PersonHarness::copied() const { return m_clipboard->last; }

// True once the contacts provider stops loading, whether the list arrived or the request failed.
bool PersonHarness::contactsSettled() { return !m_inbox->container().read(contactsProvider).isLoading; }

} // namespace persontest
