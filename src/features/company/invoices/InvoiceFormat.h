// The texts every invoice view shares: the amount, the status and the invoice's label.
// Pure functions of their inputs; `InvoiceTexts` is their QML face.
#pragma once

#include "LObject.h"
#include "core/api/models/Records.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace sovra {

class L;
struct AppColors;

/// An amount as the invoice views and the dashboard show it, without the currency sign:
/// no decimals when whole, else exactly two, rounded half away from zero from the exact
/// amount ("12", "12.50", "10.00" for 9.999, "1.01" for 1.005).
QString money(Money amount);
/// `money` followed by a blank and the manat sign.
QString moneyWithSign(Money amount);

/// A date of the invoice views and the company page: one form for every date of a screen,
/// the day with the month's short name and the year ("yMMMd": "Mar 5, 2026"); "" without one.
QString companyDate(const std::optional<QDateTime> &date, const L &l);

enum class InvoiceStatus { Paid, Unpaid, Cancelled, Refunded, Other };
/// By exact comparison of the invoice's status text.
InvoiceStatus invoiceStatusOf(const CorvanaInvoice &invoice);

/// "Invoice #" and the invoice's number, or its id when it has none (`l.invNumber`).
QString invoiceNumberLabel(const CorvanaInvoice &invoice, const L &l);
/// The summary when it is not blank, else `invoiceNumberLabel`.
QString invoiceTitle(const CorvanaInvoice &invoice, const L &l);
QString invoiceStatusLabel(InvoiceStatus status, const L &l);
/// The icon name: a check mark, a warning triangle, a cross, an info circle.
QString invoiceStatusGlyph(InvoiceStatus status);
/// Paid accent, unpaid warning, cancelled, refunded and any other muted text.
QColor invoiceStatusColor(InvoiceStatus status, const AppColors &colors);

/// The QML singleton `InvoiceTexts`: the shared invoice texts for the row, the sheet and the
/// dashboard. `invoice` is a CorvanaInvoice, `texts` I18n.l and `dark` AppColors.isDark,
/// passed so that bindings follow the language and the palette.
class InvoiceTexts : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(InvoiceTexts)
    QML_SINGLETON
public:
    enum Status { Paid, Unpaid, Cancelled, Refunded, Other };
    Q_ENUM(Status)

    explicit InvoiceTexts(QObject *parent = nullptr) : QObject(parent) {}
    static InvoiceTexts *create(QQmlEngine *, QJSEngine *) { return new InvoiceTexts(); }

    /// `amount`: a Money; "" for anything else.
    Q_INVOKABLE static QString money(const QVariant &amount);
    /// `money` with " ₼".
    Q_INVOKABLE static QString amount(const QVariant &amount);
    Q_INVOKABLE static sovra::InvoiceTexts::Status status(const QVariant &invoice);
    Q_INVOKABLE static QString statusLabel(const QVariant &invoice, sovra::LObject *texts);
    Q_INVOKABLE static QString glyph(const QVariant &invoice);
    Q_INVOKABLE static QColor color(const QVariant &invoice, bool dark);
    Q_INVOKABLE static QString number(const QVariant &invoice, sovra::LObject *texts);
    Q_INVOKABLE static QString title(const QVariant &invoice, sovra::LObject *texts);
    /// The row's second line: the short date, " · " and the status label.
    Q_INVOKABLE static QString subtitle(const QVariant &invoice, sovra::LObject *texts);
};

} // namespace sovra
