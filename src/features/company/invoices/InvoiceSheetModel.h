// The invoice sheet's view model (QML `InvoiceSheetModel`): one invoice in full and its
// three actions, pay by card, open the PDF, cancel.
//
// The sheet opens with the record its opener holds and asks for the full invoice once;
// what it shows is the full invoice when it has arrived, else that record, while every
// action uses the record's id (and Pay its total). Pay hands the payment page to the
// system browser and waits for the payment dialog; the sheet closes before the dialog
// shows, so the outcome and its message belong to the view that opened the sheet
// (`opener`): nothing is shown once that view has gone. After a payment that went through
// or that the manager says is done, and after a cancellation, the invoice list and the
// dashboard load again once.
//
// An action's answer that belongs to another identity (the session key or the company
// session changed meanwhile) changes nothing and shows nothing. A co-manager's session,
// which never calls the hosting API, and a session without a company do nothing here.
#pragma once

#include "core/auth/SessionProviders.h"
#include "core/api/models/CompanyRecords.h"
#include "core/state/ActionResult.h"
#include "core/state/ViewModel.h"

#include <QCoroQmlTask>
#include <QPointer>
#include <QQuickItem>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace sovra {

class CorvanaApi;
class L;
class PaymentDialogHost;

/// One key and value row of the sheet ("Date", "12.03.2025").
class InvoiceFact {
    Q_GADGET
    QML_VALUE_TYPE(invoiceFact)
    Q_PROPERTY(QString key MEMBER key CONSTANT)
    Q_PROPERTY(QString value MEMBER value CONSTANT)
public:
    QString key;
    QString value;
    bool operator==(const InvoiceFact &) const = default;
};

/// One item of the sheet: its description and its amount's text with the manat sign.
class InvoiceLine {
    Q_GADGET
    QML_VALUE_TYPE(invoiceLine)
    Q_PROPERTY(QString description MEMBER description CONSTANT)
    Q_PROPERTY(QString amount MEMBER amount CONSTANT)
public:
    QString description;
    QString amount;
    bool operator==(const InvoiceLine &) const = default;
};

/// The sheet's key and value rows, in order: the date (always, empty without one); the
/// subtotal when the invoice has one (0 included); the VAT when the tax is above 0; for a
/// paid invoice the payment date when known and the payment method unless it is empty or
/// "none".
QList<InvoiceFact> invoiceFacts(const CorvanaInvoice &invoice, const L &l);

/// How the cancel confirmation names the invoice: its summary whenever it has one (even a
/// blank one), else "Invoice #" and the number or id.
QString invoiceCancelLabel(const CorvanaInvoice &invoice, const L &l);

class InvoiceSheetModel : public sovra::state::ViewModel {
    Q_OBJECT
    QML_ELEMENT
    /// The record the sheet was opened with (a CorvanaInvoice); set once, before loadDetail.
    Q_PROPERTY(sovra::CorvanaInvoice invoice READ invoice WRITE setInvoice NOTIFY shownChanged)
    /// The view that opened the sheet: it hosts the payment dialog and the messages.
    Q_PROPERTY(QQuickItem *opener READ opener WRITE setOpener NOTIFY openerChanged)
    /// The full invoice once loaded, else the record.
    Q_PROPERTY(sovra::CorvanaInvoice shown READ shown NOTIFY shownChanged)
    Q_PROPERTY(bool hasDetail READ hasDetail NOTIFY shownChanged)
    /// "Invoice #" and the number (never the summary).
    Q_PROPERTY(QString title READ title NOTIFY shownChanged)
    /// The summary, "" when it has none or a blank one.
    Q_PROPERTY(QString summary READ summary NOTIFY shownChanged)
    /// The items, each with the amount's text and the manat sign.
    Q_PROPERTY(QList<sovra::InvoiceLine> items READ items NOTIFY shownChanged)
    /// The key and value rows.
    Q_PROPERTY(QList<sovra::InvoiceFact> facts READ facts NOTIFY shownChanged)
    Q_PROPERTY(QString totalText READ totalText NOTIFY shownChanged)
    /// Pay and Cancel invoice show: the shown invoice is unpaid.
    Q_PROPERTY(bool unpaid READ unpaid NOTIFY shownChanged)
    /// The cancel confirmation's text.
    Q_PROPERTY(QString cancelQuestion READ cancelQuestion NOTIFY shownChanged)
    /// An action is on its way: the buttons wait.
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    /// How Pay ended, as its ActionResult's value.
    enum PayOutcome { Paid, Checking, Failed, Cancelled };
    Q_ENUM(PayOutcome)

    explicit InvoiceSheetModel(QObject *parent = nullptr) : InvoiceSheetModel(state::Container::app(), parent) {}
    explicit InvoiceSheetModel(state::Container &container, QObject *parent = nullptr)
        : InvoiceSheetModel(&container, parent) {}
    ~InvoiceSheetModel() override;

    CorvanaInvoice invoice() const { return m_invoice; }
    void setInvoice(const CorvanaInvoice &invoice);
    QQuickItem *opener() const { return m_opener; }
    void setOpener(QQuickItem *opener);
    /// Tests: where the payment dialog shows, in place of the opener's window.
    void setDialogHost(std::shared_ptr<PaymentDialogHost> host);

    CorvanaInvoice shown() const { return m_detail ? *m_detail : m_invoice; }
    bool hasDetail() const { return m_detail.has_value(); }
    QString title() const;
    QString summary() const;
    QList<InvoiceLine> items() const;
    QList<InvoiceFact> facts() const;
    QString totalText() const;
    bool unpaid() const { return shown().isUnpaid(); }
    QString cancelQuestion() const;
    bool busy() const { return m_busy; }
    bool isOpen() const { return m_open; }

    /// Asks for the full invoice; a failure leaves the record shown, without a message.
    Q_INVOKABLE QCoro::QmlTask loadDetail();
    /// Pay: resolves with a PayOutcome once the payment dialog has answered, or with a
    /// failure (its message shown, the sheet open) when the payment could not be started.
    Q_INVOKABLE QCoro::QmlTask pay();
    /// Open PDF: the invoice's PDF in the system browser; the sheet stays open.
    Q_INVOKABLE QCoro::QmlTask openPdf();
    /// Cancel invoice, once the manager confirmed it.
    Q_INVOKABLE QCoro::QmlTask cancelInvoice();
    /// The sheet has closed (or is closing): later answers leave the sheet alone.
    Q_INVOKABLE void closed();

    QCoro::Task<ActionResult> loadDetailNow();
    QCoro::Task<ActionResult> payNow();
    QCoro::Task<ActionResult> openPdfNow();
    QCoro::Task<ActionResult> cancelNow();

signals:
    void shownChanged();
    void openerChanged();
    void busyChanged();
    /// The sheet should close (before the payment dialog, after a cancellation).
    void closeRequested();

private:
    InvoiceSheetModel(state::Container *container, QObject *parent);

    using Stamp = CompanyStamp;
    Stamp stamp() const;
    /// `container` is still under the identity of `at`.
    static bool isCurrent(const QPointer<state::Container> &container, Stamp at);
    /// What a hosting request came back with. `proceed` is false when the action ends with
    /// `result` and nothing more may be done: the answer belongs to another identity (a
    /// success that shows nothing) or is a failure (its message shown while the opener is).
    /// The sheet is then no longer busy; after a success that may proceed it still is.
    struct Sent {
        ActionResult result;
        bool proceed = false;
    };
    using Request = std::function<QCoro::Task<void>(CorvanaApi &api)>;
    /// Sends one hosting request for the sheet, busy meanwhile.
    QCoro::Task<Sent> send(Request request);
    /// The company session's hosting token; none without a company session or for a
    /// co-manager.
    std::optional<QString> hostingToken() const;
    void setBusy(bool busy);
    void requestClose();
    std::shared_ptr<const L> texts() const;

    QPointer<state::Container> m_container;
    CorvanaInvoice m_invoice;
    std::optional<CorvanaInvoice> m_detail;
    QPointer<QQuickItem> m_opener;
    std::shared_ptr<PaymentDialogHost> m_host;
    bool m_busy = false;
    bool m_open = true;
    bool m_detailAsked = false;
};

/// After a payment or a cancellation: the invoice list loads again (at once while it is
/// shown, else when next used) and the dashboard reloads with its data on screen.
void refreshInvoiceLists(state::Container &container);

/// The application's snack bar with `text`, under the sheet's key.
void showInvoiceSnack(state::Container &container, const QString &text);

} // namespace sovra

Q_DECLARE_METATYPE(sovra::InvoiceFact)
