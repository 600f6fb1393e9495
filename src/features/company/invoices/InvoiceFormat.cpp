/*
 * Formats invoices and money for display: amounts with or without the manat sign, dates by a
 * locale skeleton, an invoice's status from its status string with a label, a glyph name and a
 * colour, and its number and title. The InvoiceTexts methods are the QML entry points. They take
 * QVariant values and turn a value of the wrong type into an empty text or a default invoice. Any
 * localized text needs an LObject, and without one they return "".
 */
#include "InvoiceFormat.h"

#include "L.h"
#include "LObject.h"
#include "core/i18n/DateFormat.h"
#include "core/theme/AppColors.h"

namespace sovra {

QString money(Money amount)
{
    return amount.text();
}

// The same text as money, followed by " ₼".
QString moneyWithSign(Money amount)
{
    return amount.text() + QStringLiteral(" \u20BC");
}

QString companyDate(const std::optional<QDateTime> &date, const L &l)
{
    // A missing or invalid date gives "". Otherwise the "yMMMd" skeleton is formatted in l's
    // locale.
    return date && date->isValid() ? formatDateSkeleton(*date, QStringLiteral("yMMMd"), l.localeName()) : QString();
}

// The status strings are matched exactly and with case; any other string, the empty one included,
// is Other.
InvoiceStatus invoiceStatusOf(const CorvanaInvoice &invoice)
{
    if (invoice.status() == u"paid")
        return InvoiceStatus::Paid;
    if (invoice.status() == u"unpaid")
        return InvoiceStatus::Unpaid;
    if (invoice.status() == u"cancelled")
        return InvoiceStatus::Cancelled;
    if (invoice.status() == u"refunded")
        return InvoiceStatus::Refunded;
    return InvoiceStatus::Other;
}

QString invoiceNumberLabel(const CorvanaInvoice &invoice, const L &l)
{
    const std::optional<QString> &number = invoice.number();
    // E.g. an invoice with no number and id 42 gets the number label for "42".
    return l.invNumber(number ? *number : QString::number(invoice.id()));
}

QString invoiceTitle(const CorvanaInvoice &invoice, const L &l)
{
    const std::optional<QString> &summary = invoice.summary();
    // A summary of only whitespace falls back to the number label.
    if (summary && !summary->trimmed().isEmpty())
        return *summary;
    return invoiceNumberLabel(invoice, l);
}

QString invoiceStatusLabel(InvoiceStatus status, const L &l)
{
    switch (status) {
    case InvoiceStatus::Paid: return l.invStatusPaid();
    case InvoiceStatus::Unpaid: return l.invStatusUnpaid();
    case InvoiceStatus::Cancelled: return l.invStatusCancelled();
    case InvoiceStatus::Refunded: return l.invStatusRefunded();
    case InvoiceStatus::Other: break;
    }
    // Other, and any value outside the enum, get the generic status text.
    return l.invStatusOther();
}

QString invoiceStatusGlyph(InvoiceStatus status)
{
    switch (status) {
    case InvoiceStatus::Paid: return QStringLiteral("check_circle_outline_rounded");
    case InvoiceStatus::Unpaid: return QStringLiteral("warning_amber_rounded");
    case InvoiceStatus::Cancelled: return QStringLiteral("cancel_outlined");
    case InvoiceStatus::Refunded: return QStringLiteral("undo");
    case InvoiceStatus::Other: break;
    }
    // The names are glyph identifiers; Other and any unlisted value get the info glyph.
    return QStringLiteral("info_outline_rounded");
}

QColor invoiceStatusColor(InvoiceStatus status, const AppColors &colors)
{
    switch (status) {
    case InvoiceStatus::Paid: return colors.accent;
    case InvoiceStatus::Unpaid: return colors.warning;
    case InvoiceStatus::Cancelled:
    case InvoiceStatus::Refunded:
    case InvoiceStatus::Other: break;
    }
    // Cancelled, refunded and other statuses share the muted text colour.
    return colors.textMuted;
}

// ---- QML ----------------------------------------------------------------------------------

namespace {

CorvanaInvoice invoiceOf(const QVariant &value)
{
    // A variant of any other type, an empty one included, gives a default-constructed invoice.
    return value.metaType() == QMetaType::fromType<CorvanaInvoice>() ? value.value<CorvanaInvoice>() : CorvanaInvoice();
}

} // namespace

QString InvoiceTexts::money(const QVariant &amount)
{
    // A variant that holds no Money gives "", not a zero amount.
    return amount.metaType() == QMetaType::fromType<Money>() ? sovra::money(amount.value<Money>()) : QString();
}

QString InvoiceTexts::amount(const QVariant &amount)
{
    return amount.metaType() == QMetaType::fromType<Money>() ? moneyWithSign(amount.value<Money>()) : QString();
}

InvoiceTexts::Status InvoiceTexts::status(const QVariant &invoice)
{
    // The cast keeps the number, so InvoiceTexts::Status must list its values in InvoiceStatus's
    // order.
    return Status(int(invoiceStatusOf(invoiceOf(invoice))));
}

QString InvoiceTexts::statusLabel(const QVariant &invoice, LObject *texts)
{
    return texts ? invoiceStatusLabel(invoiceStatusOf(invoiceOf(invoice)), texts->l()) : QString();
}

QString InvoiceTexts::glyph(const QVariant &invoice)
{
    return invoiceStatusGlyph(invoiceStatusOf(invoiceOf(invoice)));
}

QColor InvoiceTexts::color(const QVariant &invoice, bool dark)
{
    return invoiceStatusColor(invoiceStatusOf(invoiceOf(invoice)), AppColors::of(dark));
}

QString InvoiceTexts::number(const QVariant &invoice, LObject *texts)
{
    return texts ? invoiceNumberLabel(invoiceOf(invoice), texts->l()) : QString();
}

QString InvoiceTexts::title(const QVariant &invoice, LObject *texts)
{
    return texts ? invoiceTitle(invoiceOf(invoice), texts->l()) : QString();
}

QString InvoiceTexts::subtitle(const QVariant &invoice, LObject *texts)
{
    if (!texts)
        return {};
    const L &l = texts->l();
    // The date and the status label, joined by " · ".
    return companyDate(invoiceOf(invoice).date(), l) + QStringLiteral(" \u00B7 ") + invoiceStatusLabel(invoiceStatusOf(invoiceOf(invoice)), l);
}

} // namespace sovra
