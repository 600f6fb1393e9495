// The package catalogue's view model (QML `PackagesModel`): the packages of the two groups as
// cards, the state of the catalogue's load, and the order flow of a card.
//
// One order at a time: while a flow runs, further taps on the cards are ignored, and a
// progress bar shows while its requests are on their way (until the payment dialog opens).
// The flow asks the view for its sheets and screens through signals and waits for the
// answers (`answerOrder`, `answerAddress`, `answerActivation`); it ends, showing nothing
// more, when the view goes.
//
// A failed load is not kept: `retry` asks again, and so does the next catalogue that opens.
#pragma once

#include "OrderFlow.h"
#include "PackageCatalog.h"

#include "core/state/KeyedListModel.h"
#include "core/state/ViewModel.h"

#include <QPointer>
#include <QQuickItem>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace sovra {

/// One question of the flow to its view (a sheet, the activation screen): answered once.
class PackagePrompt : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    bool answered() const { return m_answered; }
    const QVariant &value() const { return m_value; }
    /// The first answer counts; an invalid value means "dismissed".
    void answer(const QVariant &value = {});

signals:
    void done();

private:
    bool m_answered = false;
    QVariant m_value;
};

/// What the order sheet shows of a package.
class OrderSheetInfo {
    Q_GADGET
    QML_VALUE_TYPE(orderSheetInfo)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    /// The disk and mailbox texts joined by " · ".
    Q_PROPERTY(QString info MEMBER info CONSTANT)
    /// Both periods have a price: the period switch shows.
    Q_PROPERTY(bool both MEMBER both CONSTANT)
    /// "9 ₼/mo" and "90 ₼/yr" under the switch's labels.
    Q_PROPERTY(QString monthly MEMBER monthly CONSTANT)
    Q_PROPERTY(QString yearly MEMBER yearly CONSTANT)
    /// The total of each period ("9 ₼"; "0 ₼" without a price).
    Q_PROPERTY(QString monthlyTotal MEMBER monthlyTotal CONSTANT)
    Q_PROPERTY(QString yearlyTotal MEMBER yearlyTotal CONSTANT)
public:
    QString title;
    QString info;
    bool both = false;
    QString monthly;
    QString yearly;
    QString monthlyTotal;
    QString yearlyTotal;
};

OrderSheetInfo orderSheetInfo(const CorvanaPackage &package, const L &l);

class PackagesModel : public sovra::state::ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(View view READ view NOTIFY loadChanged)
    /// The failed load's message.
    Q_PROPERTY(QString errorText READ errorText NOTIFY loadChanged)
    /// PackageCardRow rows of the hosting and the workspace group, keyed by package id.
    Q_PROPERTY(sovra::KeyedListModelBase *hosting READ hosting CONSTANT)
    Q_PROPERTY(sovra::KeyedListModelBase *workspace READ workspace CONSTANT)
    Q_PROPERTY(bool hasHosting READ hasHosting NOTIFY loadChanged)
    Q_PROPERTY(bool hasWorkspace READ hasWorkspace NOTIFY loadChanged)
    /// An order flow runs: the cards ignore taps.
    Q_PROPERTY(bool ordering READ ordering NOTIFY flowChanged)
    /// The flow's requests are on their way: the progress bar shows.
    Q_PROPERTY(bool working READ working NOTIFY flowChanged)
    /// The view that holds the catalogue: the payment dialog shows over its window, and the
    /// flow ends when it is gone.
    Q_PROPERTY(QQuickItem *holder READ holder WRITE setHolder NOTIFY holderChanged)
public:
    enum View { Loading, Error, List };
    Q_ENUM(View)

    explicit PackagesModel(QObject *parent = nullptr) : PackagesModel(state::Container::app(), parent) {}
    explicit PackagesModel(state::Container &container, QObject *parent = nullptr)
        : PackagesModel(&container, parent) {}
    ~PackagesModel() override;

    View view() const { return m_view; }
    QString errorText() const { return m_errorText; }
    KeyedListModelBase *hosting() const;
    KeyedListModelBase *workspace() const;
    const QList<PackageCardRow> &hostingRows() const;
    const QList<PackageCardRow> &workspaceRows() const;
    bool hasHosting() const;
    bool hasWorkspace() const;
    bool ordering() const { return m_ordering; }
    bool working() const { return m_working; }
    QQuickItem *holder() const { return m_holder; }
    void setHolder(QQuickItem *holder);

    /// Loads the catalogue again after a failure.
    Q_INVOKABLE void retry();
    /// Starts the order flow of a card; false (nothing happens) while another flow runs.
    Q_INVOKABLE bool order(qint64 packageId);
    /// The same for C++: the flow, ended when the task ends.
    QCoro::Task<void> orderNow(qint64 packageId);

    /// What the order sheet shows of a package.
    Q_INVOKABLE sovra::OrderSheetInfo sheetInfo(qint64 packageId) const;
    /// The order sheet's Order: true when the domain may be ordered; else the snack.
    Q_INVOKABLE bool acceptDomain(const QString &text);
    /// The address sheet's Save: true when first name, last name and address are given;
    /// else the snack.
    Q_INVOKABLE bool acceptAddress(const QString &first, const QString &last, const QString &address);
    /// The sheets' and the activation screen's answers (dismissed: accepted false / undefined).
    Q_INVOKABLE void answerOrder(bool accepted, const QString &domain, bool byYear);
    Q_INVOKABLE void answerAddress(bool accepted, const QString &first, const QString &last, const QString &phone,
                                   const QString &address);
    Q_INVOKABLE void answerActivation(const QVariant &domain);

signals:
    void loadChanged();
    void flowChanged();
    void holderChanged();
    /// Show the order sheet for the package (a CorvanaPackage) on `byYear`'s period.
    void orderSheetRequested(qint64 packageId, bool byYear);
    /// Show the billing address sheet, prefilled.
    void addressSheetRequested(const QString &first, const QString &last);
    /// Push the activation screen; it answers through `answerActivation`.
    void activationRequested(const QString &orderId, const QString &domain, const QVariant &session);
    /// Open the mailboxes of the ready domain (a CompanyDomain).
    void mailboxesRequested(const QVariant &domain);

private:
    friend class PackagesFlowHost;
    PackagesModel(state::Container *container, QObject *parent);
    void sync();
    void setWorking(bool working);
    bool shown() const;
    std::shared_ptr<PackagePrompt> prompt();
    std::optional<CorvanaPackage> packageOf(qint64 id) const;

    QPointer<state::Container> m_container;
    KeyedListModel<PackageCardRow> *m_hosting;
    KeyedListModel<PackageCardRow> *m_workspace;
    View m_view = Loading;
    QString m_errorText;
    bool m_ordering = false;
    bool m_working = false;
    bool m_dying = false;
    QPointer<QQuickItem> m_holder;
    std::shared_ptr<PackagePrompt> m_prompt;
    std::shared_ptr<class PackagesFlowHost> m_host;
};

} // namespace sovra

Q_DECLARE_METATYPE(sovra::OrderSheetInfo)
