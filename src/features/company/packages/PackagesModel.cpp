/*
 * Holds the catalogue's view model and links it to the order flow. PackagesModel syncs
 * packagesProvider and lProvider into two keyed card lists with a Loading, List or Error state.
 * order() starts orderPackage with a PackagesFlowHost, which turns each question from the flow
 * into a signal for QML plus a PackagePrompt; answerOrder, answerAddress and answerActivation
 * settle that prompt. Only one prompt is open at a time: a new prompt first answers the previous
 * one. Destroying the model answers the open prompt and detaches the host, so a waiting flow
 * resumes, finds mounted() false and ends. m_ordering keeps a single flow running at once.
 */
#include "PackagesModel.h"

#include "core/errors/ApiError.h"
#include "core/i18n/LocaleProviders.h"
#include "core/webview/PaymentWebView.h"
#include "core/widgets/states/SnackHost.h"

#include "L.h"

#include <QCoroSignal>

namespace sovra {

void PackagePrompt::answer(const QVariant &value)
{
    // The first answer wins; later answers, including the empty ones from prompt() and the
    // destructor, are ignored.
    if (m_answered)
        return;
    m_answered = true;
    m_value = value;
    emit done();
}

namespace {

/// Waits for the prompt's answer.
QCoro::Task<QVariant> answerOf(std::shared_ptr<PackagePrompt> prompt)
{
    // A prompt that is already answered returns at once, because its done signal has already fired
    // and awaiting it would never resume.
    if (!prompt->answered())
        co_await qCoro(prompt.get(), &PackagePrompt::done);
    co_return prompt->value();
}

} // namespace

/// The flow's view: the catalogue's view model, as long as it lives and its view is shown.
class PackagesFlowHost final : public OrderFlowHost {
public:
    explicit PackagesFlowHost(PackagesModel *model) : m_model(model) {}
    void detach() { m_model = nullptr; }

    // A view counts as shown only while the model exists and its holder item sits in a window.
    bool mounted() const override { return m_model && m_model->shown(); }

    QCoro::Task<std::optional<OrderChoice>> askOrder(CorvanaPackage package, bool byYear) override
    {
        if (!mounted())
            co_return std::nullopt;
        // The prompt is created before the signal, so an answer given while the signal is handled
        // is already recorded when answerOf runs.
        std::shared_ptr<PackagePrompt> prompt = m_model->prompt();
        emit m_model->orderSheetRequested(package.id(), byYear);
        const QVariantMap answer = (co_await answerOf(prompt)).toMap();
        // An empty map means the sheet was dismissed or the prompt was replaced.
        if (answer.isEmpty())
            co_return std::nullopt;
        co_return OrderChoice{answer.value(QStringLiteral("domain")).toString(),
                              answer.value(QStringLiteral("byYear")).toBool()};
    }

    QCoro::Task<std::optional<BillingAddress>> askAddress(QString first, QString last) override
    {
        if (!mounted())
            co_return std::nullopt;
        std::shared_ptr<PackagePrompt> prompt = m_model->prompt();
        emit m_model->addressSheetRequested(first, last);
        const QVariantMap answer = (co_await answerOf(prompt)).toMap();
        if (answer.isEmpty())
            co_return std::nullopt;
        co_return BillingAddress{answer.value(QStringLiteral("first")).toString(),
                                 answer.value(QStringLiteral("last")).toString(),
                                 answer.value(QStringLiteral("phone")).toString(),
                                 answer.value(QStringLiteral("address")).toString()};
    }

    std::shared_ptr<PaymentDialogHost> paymentHost() override
    {
        // After detach, the dialog host gets a null item.
        return std::make_shared<QuickPaymentDialogHost>(m_model ? m_model->m_holder.data() : nullptr);
    }

    QCoro::Task<std::optional<CompanyDomain>> activate(QString orderId, QString domain, CompanySession session) override
    {
        if (!mounted())
            co_return std::nullopt;
        std::shared_ptr<PackagePrompt> prompt = m_model->prompt();
        emit m_model->activationRequested(orderId, domain, QVariant::fromValue(session));
        const QVariant answer = co_await answerOf(prompt);
        // Only a real CompanyDomain value counts; undefined or any other answer gives none.
        if (!answer.canConvert<CompanyDomain>() || answer.userType() != qMetaTypeId<CompanyDomain>())
            co_return std::nullopt;
        co_return answer.value<CompanyDomain>();
    }

    void openMailboxes(CompanyDomain domain) override
    {
        if (mounted())
            emit m_model->mailboxesRequested(QVariant::fromValue(domain));
    }

    void setWorking(bool working) override
    {
        if (m_model)
            m_model->setWorking(working);
    }

private:
    PackagesModel *m_model;
};

OrderSheetInfo orderSheetInfo(const CorvanaPackage &package, const L &l)
{
    OrderSheetInfo info;
    info.title = package.title();
    QStringList parts;
    const QString disk = package.diskLabel();
    if (!disk.isEmpty())
        parts << l.pkgDisk(disk);
    parts << packageMailboxText(package, l);
    info.info = parts.join(QStringLiteral(" · "));
    // Both is true only when both prices exist; a missing price is shown with a default Money.
    info.both = package.monthly() && package.yearly();
    const Money monthly = package.monthly() ? package.monthly()->amount() : Money();
    const Money yearly = package.yearly() ? package.yearly()->amount() : Money();
    info.monthly = packageMoney(monthly) + l.pkgPerMonth();
    info.yearly = packageMoney(yearly) + l.pkgPerYear();
    info.monthlyTotal = packageMoney(monthly);
    info.yearlyTotal = packageMoney(yearly);
    return info;
}

PackagesModel::PackagesModel(state::Container *container, QObject *parent)
    : state::ViewModel(container, parent), m_container(container),
      m_hosting(new KeyedListModel<PackageCardRow>([](const PackageCardRow &r) { return QString::number(r.id()); }, this)),
      m_workspace(new KeyedListModel<PackageCardRow>([](const PackageCardRow &r) { return QString::number(r.id()); }, this)),
      m_host(std::make_shared<PackagesFlowHost>(this))
{
    if (!m_container)
        return;
    // A failure of an earlier opening is not kept: this one asks again.
    if (m_container->exists(packagesProvider) && state::currentValue(*m_container, packagesProvider).hasError())
        m_container->invalidate(packagesProvider);
    // A change of catalogue or of language rebuilds the rows.
    follow(packagesProvider, [this] { sync(); });
    follow(lProvider, [this] { sync(); });
    sync();
}

PackagesModel::~PackagesModel()
{
    // The flow hears that its view is gone, then ends at its next step.
    m_dying = true;
    m_host->detach();
    // Answering the open prompt resumes a flow that is waiting on a sheet; it then sees mounted()
    // false and stops.
    if (m_prompt)
        m_prompt->answer();
}

KeyedListModelBase *PackagesModel::hosting() const
{
    return m_hosting;
}

KeyedListModelBase *PackagesModel::workspace() const
{
    return m_workspace;
}

const QList<PackageCardRow> &PackagesModel::hostingRows() const
{
    return m_hosting->items();
}

const QList<PackageCardRow> &PackagesModel::workspaceRows() const
{
    return m_workspace->items();
}

bool PackagesModel::hasHosting() const
{
    return m_hosting->count() > 0;
}

bool PackagesModel::hasWorkspace() const
{
    return m_workspace->count() > 0;
}

void PackagesModel::setHolder(QQuickItem *holder)
{
    if (m_holder == holder)
        return;
    m_holder = holder;
    emit holderChanged();
}

bool PackagesModel::shown() const
{
    return m_holder && m_holder->window();
}

void PackagesModel::sync()
{
    if (!m_container)
        return;
    const std::shared_ptr<const L> l = orDefaultL(m_container->read(lProvider));
    const state::AsyncValue<QList<CorvanaPackage>> &value = state::currentValue(*m_container, packagesProvider);
    if (value.hasError()) {
        // An ApiError shows its own message; any other failure shows the generic load failure
        // text.
        try {
            std::rethrow_exception(value.error);
        } catch (const ApiError &e) {
            m_errorText = e.message();
        } catch (...) {
            m_errorText = l->pkgLoadFailed();
        }
        m_view = Error;
    } else if (value.hasValue()) {
        QList<PackageCardRow> hosting;
        QList<PackageCardRow> workspace;
        // Rows are split by category and keep the order of the provider's list.
        for (const CorvanaPackage &p : *value.value) {
            if (p.categoryId() == kHostingCategory)
                hosting << packageCard(p, *l);
            else if (p.categoryId() == kWorkspaceCategory)
                workspace << packageCard(p, *l);
        }
        m_hosting->setItems(hosting);
        m_workspace->setItems(workspace);
        m_errorText.clear();
        m_view = List;
    } else {
        m_view = Loading;
    }
    // loadChanged fires on every sync, even when nothing changed.
    emit loadChanged();
}

void PackagesModel::retry()
{
    // Retry acts only from the Error state; in any other state it does nothing.
    if (m_container && m_view == Error) {
        m_container->invalidate(packagesProvider);
        sync();
    }
}

std::optional<CorvanaPackage> PackagesModel::packageOf(qint64 id) const
{
    // Only the rows from the last sync are searched, so an id that is no longer listed gives none.
    for (const KeyedListModel<PackageCardRow> *list : {m_hosting, m_workspace}) {
        for (const PackageCardRow &row : list->items()) {
            if (row.id() == id)
                return row.package;
        }
    }
    return std::nullopt;
}

OrderSheetInfo PackagesModel::sheetInfo(qint64 packageId) const
{
    const std::optional<CorvanaPackage> package = packageOf(packageId);
    // An unknown id or a missing container gives an empty OrderSheetInfo.
    if (!package || !m_container)
        return {};
    return orderSheetInfo(*package, *orDefaultL(m_container->read(lProvider)));
}

void PackagesModel::setWorking(bool working)
{
    if (m_working == working)
        return;
    m_working = working;
    emit flowChanged();
}

std::shared_ptr<PackagePrompt> PackagesModel::prompt()
{
    if (m_prompt)
        m_prompt->answer(); // never two questions at once
    m_prompt = std::make_shared<PackagePrompt>();
    return m_prompt;
}

bool PackagesModel::order(qint64 packageId)
{
    // Gives false while a flow runs, without a container, or for an unlisted id; otherwise it
    // starts the flow and gives true.
    if (m_ordering || !m_container || !packageOf(packageId))
        return false;
    orderNow(packageId); // runs on by itself
    return true;
}

QCoro::Task<void> PackagesModel::orderNow(qint64 packageId)
{
    const std::optional<CorvanaPackage> package = packageOf(packageId);
    // The same checks are repeated because orderNow is also the place where m_ordering is set.
    if (m_ordering || !m_container || !package)
        co_return;
    // The model can be destroyed while the flow is awaited, so this pointer guards it afterwards.
    QPointer<PackagesModel> self(this);
    m_ordering = true;
    emit flowChanged();
    co_await orderPackage(*m_container, m_host, *package);
    if (!self || self->m_dying)
        co_return;
    self->m_ordering = false;
    // m_working is reset directly so that one flowChanged covers both flags.
    self->m_working = false;
    emit self->flowChanged();
}

bool PackagesModel::acceptDomain(const QString &text)
{
    // An invalid domain keeps the sheet open and shows a snack instead of answering the prompt.
    if (orderDomainOf(text))
        return true;
    if (m_container) {
        SnackRequest request;
        request.text = orDefaultL(m_container->read(lProvider))->orderBadDomain();
        request.key = QStringLiteral("packages");
        m_container->read(snackHostProvider)->show(std::move(request));
    }
    return false;
}

bool PackagesModel::acceptAddress(const QString &first, const QString &last, const QString &address)
{
    // The phone is not required; the other three fields must hold more than blanks.
    if (!first.trimmed().isEmpty() && !last.trimmed().isEmpty() && !address.trimmed().isEmpty())
        return true;
    if (m_container) {
        SnackRequest request;
        request.text = orDefaultL(m_container->read(lProvider))->commonFieldRequired();
        request.key = QStringLiteral("packages");
        m_container->read(snackHostProvider)->show(std::move(request));
    }
    return false;
}

void PackagesModel::answerOrder(bool accepted, const QString &domain, bool byYear)
{
    // Answers that arrive with no open prompt are ignored.
    if (!m_prompt)
        return;
    if (!accepted) {
        m_prompt->answer();
        return;
    }
    // The domain is passed on as typed; orderPackage normalises it through orderDomainOf.
    m_prompt->answer(QVariantMap{{QStringLiteral("domain"), domain}, {QStringLiteral("byYear"), byYear}});
}

void PackagesModel::answerAddress(bool accepted, const QString &first, const QString &last, const QString &phone,
                                  const QString &address)
{
    if (!m_prompt)
        return;
    if (!accepted) {
        m_prompt->answer();
        return;
    }
    m_prompt->answer(QVariantMap{{QStringLiteral("first"), first},
                                 {QStringLiteral("last"), last},
                                 {QStringLiteral("phone"), phone},
                                 {QStringLiteral("address"), address}});
}

void PackagesModel::answerActivation(const QVariant &domain)
{
    // The value is passed on unchecked; PackagesFlowHost::activate accepts only a CompanyDomain.
    if (m_prompt)
        m_prompt->answer(domain);
}

} // namespace sovra
