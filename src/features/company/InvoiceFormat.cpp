#include "InvoiceFormat.h"

namespace sovra {

// Stub: replaced by its owner.
QString money(Money amount) { return amount.text(); }
InvoiceStatus invoiceStatusOf(const CorvanaInvoice &) { return InvoiceStatus::Other; }

} // namespace sovra
