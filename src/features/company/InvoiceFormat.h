// The texts every invoice view shares: the amount, the status and the invoice's label.
#pragma once

#include "core/api/models/Records.h"

#include <QString>

namespace sovra {

class L;

/// An amount as the invoice views and the dashboard show it, without the currency sign:
/// no decimals when whole, else exactly two ("12", "12.50", "10.00").
QString money(Money amount);

enum class InvoiceStatus { Paid, Unpaid, Cancelled, Other };
/// By exact comparison of the invoice's status text.
InvoiceStatus invoiceStatusOf(const CorvanaInvoice &invoice);

} // namespace sovra
