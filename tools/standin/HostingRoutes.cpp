// The hosting API ("/api/mobile"): its account, registration, packages, orders, billing
// profiles, invoices, card payments and a hosting service's mailboxes and usage. Plain JSON
// answers without an envelope; failures carry "status": "error" with "message" and, where it
// applies, "error", "field" or "requires_address". Also the stand-in's page of the payment
// service (a payment is settled only by its Pay, or by the test preset under "/_probe/"),
// and the invoices' PDF files that the billing host would serve.
#include "Blobs.h"
#include "Json.h"
#include "Routes.h"

#include <QRegularExpression>

namespace sovra::standin {

namespace {

// Keys in extra are inserted after the defaults, so an extra "status" or "message" replaces them.
ScriptedReply fail(int status, const QString &message, const QJsonObject &extra = {})
{
    QJsonObject o{{QStringLiteral("status"), QStringLiteral("error")}, {QStringLiteral("message"), message}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        o.insert(it.key(), it.value());
    return envelope::plain(o, status);
}

// Always 422, with the offending input named in "field".
ScriptedReply fieldFail(const QString &field, const QString &message)
{
    return fail(422, message, QJsonObject{{QStringLiteral("field"), field}});
}

// "status": "success" is inserted last, so it overrides any "status" already in o.
ScriptedReply success(QJsonObject o, int status = 200)
{
    o.insert(QStringLiteral("status"), QStringLiteral("success"));
    return envelope::plain(o, status);
}

using UserHandler = std::function<ScriptedReply(const RouteContext &, HostingUser &)>;

// st is captured by reference, so the DemoState must outlive the router. A missing or unknown
// bearer token answers 401 before the handler runs.
RouteHandler withUser(DemoState &st, UserHandler handler)
{
    return [&st, handler](const RouteContext &ctx) {
        HostingUser *u = st.hostingUserByToken(QString::fromLatin1(ctx.request.bearerToken()));
        if (!u)
            return fail(401, QStringLiteral("Unauthenticated."), QJsonObject{{QStringLiteral("error"), QStringLiteral("unauthenticated")}});
        return handler(ctx, *u);
    };
}

// The same shape is used by login, register and /me, where /me adds billing keys on top.
QJsonObject userJson(const HostingUser &u)
{
    return QJsonObject{{QStringLiteral("id"), u.id},
                       {QStringLiteral("name"), u.name},
                       {QStringLiteral("surname"), u.surname},
                       {QStringLiteral("email"), u.email},
                       {QStringLiteral("phone"), json::textOrNull(u.phone)},
                       {QStringLiteral("company_name"), json::textOrNull(u.companyName)}};
}

// Always two decimals, e.g. 12.5 becomes "12.50".
QString money(double v)
{
    return QString::number(v, 'f', 2);
}

// paid_date falls back to the stored raw value only when no valid paid date exists. Undefined
// subtotal and tax are sent as null rather than omitted.
QJsonObject invoiceJson(const Invoice &i)
{
    QJsonValue paid = json::time(i.paidDate);
    if (!i.paidDate.isValid() && !i.rawPaidDate.isUndefined())
        paid = i.rawPaidDate;
    return QJsonObject{{QStringLiteral("id"), i.id},
                       {QStringLiteral("number"), i.number},
                       {QStringLiteral("status"), i.status},
                       {QStringLiteral("total"), i.total},
                       {QStringLiteral("subtotal"), i.subtotal.isUndefined() ? QJsonValue(QJsonValue::Null) : i.subtotal},
                       {QStringLiteral("tax"), i.tax.isUndefined() ? QJsonValue(QJsonValue::Null) : i.tax},
                       {QStringLiteral("date"), json::time(i.date)},
                       {QStringLiteral("due_date"), json::time(i.dueDate)},
                       {QStringLiteral("paid_date"), paid},
                       {QStringLiteral("summary"), json::textOrNull(i.summary)},
                       {QStringLiteral("domain"), json::textOrNull(i.domain)},
                       {QStringLiteral("payment_method"), json::textOrNull(i.paymentMethod)},
                       {QStringLiteral("items"), i.items}};
}

// Matching on the owner as well as the id means another user's invoice is answered as not found.
// The pointer points into st.invoices and is only valid until that list changes size.
Invoice *invoiceOf(DemoState &st, const HostingUser &u, int id)
{
    for (Invoice &i : st.invoices) {
        if (i.id == id && i.userId == u.id)
            return &i;
    }
    return nullptr;
}

// Accepts a number or text, e.g. "29.90" gives 29.9. Text that does not parse gives 0.
double amountOf(const QJsonValue &v)
{
    return v.isDouble() ? v.toDouble() : v.toVariant().toString().toDouble();
}

// An empty object means no product. Callers test isEmpty.
QJsonObject productById(DemoState &st, int id)
{
    for (const QJsonValue &p : st.products) {
        if (p.toObject().value(QStringLiteral("id")).toInt() == id)
            return p.toObject();
    }
    return {};
}

// Returns the first payment with that order id, or null.
Payment *paymentOf(DemoState &st, const QString &orderId)
{
    for (Payment &p : st.payments) {
        if (p.orderId == orderId)
            return &p;
    }
    return nullptr;
}

// The payment is done: the invoice is paid and the ordered domain starts its activation.
void settle(DemoState &st, Payment &p)
{
    // Sets success whatever the earlier status was: pay only gets here from pending, but the test
    // preset can call it from any status.
    p.status = QStringLiteral("success");
    for (Invoice &i : st.invoices) {
        if (i.id != p.invoiceId)
            continue;
        i.status = QStringLiteral("paid");
        i.paidDate = QDateTime::currentDateTimeUtc();
        i.paymentMethod = QStringLiteral("card");
        // Only a domain without a service and with a negative sync counter is started. Setting the
        // counter to 1 leaves an already counting or active domain untouched.
        if (Domain *d = st.domain(i.domain); d && d->serviceId == 0 && d->activationSyncs < 0)
            d->activationSyncs = 1; // active on the second sync of the company
    }
}

// Pay on the payment page: the card of an invoice for a domain beginning with "fail-" is
// declined; any other payment is settled.
void pay(DemoState &st, Payment &p)
{
    // Only a pending payment is decided, so pressing Pay again changes nothing.
    if (p.status != QLatin1String("pending"))
        return;
    for (const Invoice &i : st.invoices) {
        // The decline depends only on the invoice's domain prefix, e.g. "fail-shop.az" is declined
        // and "shop.az" is settled.
        if (i.id == p.invoiceId && i.domain.startsWith(QLatin1String("fail-"))) {
            p.status = QStringLiteral("failed");
            return;
        }
    }
    settle(st, p);
}

// A one-page PDF that names the invoice, with a correct cross-reference table.
QByteArray invoicePdf(const Invoice &i)
{
    // Backslashes are escaped before parentheses, so the backslashes added for "(" and ")" are not
    // doubled. Unescaped parentheses would end the PDF string early.
    QString line = QStringLiteral("Invoice %1 - %2 AZN").arg(i.number, i.total.toVariant().toString());
    line.replace(u'\\', QStringLiteral("\\\\")).replace(u'(', QStringLiteral("\\(")).replace(u')', QStringLiteral("\\)"));
    const QByteArray text = QByteArray("BT /F1 18 Tf 72 720 Td (") + line.toLatin1() + ") Tj ET";
    // Object n in this list becomes object n+1 in the file. The catalog, pages and font references
    // ("2 0 R", "4 0 R", "5 0 R") depend on this order.
    const QList<QByteArray> objects{
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> >>",
        "<< /Length " + QByteArray::number(text.size()) + " >>\nstream\n" + text + "\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    };
    QByteArray pdf("%PDF-1.4\n");
    QList<qsizetype> offsets;
    for (int n = 0; n < objects.size(); ++n) {
        // Each offset is taken before its object is written, so it points at the "N 0 obj" line
        // the cross-reference table needs.
        offsets << pdf.size();
        pdf += QByteArray::number(n + 1) + " 0 obj\n" + objects[n] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    // Five objects give "0 6": entry 0 is the mandatory free entry, followed by one in-use entry
    // per object.
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    // startxref holds the byte offset of the "xref" keyword, measured before the table was
    // appended.
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
        + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

// Only the title is HTML-escaped. The body is inserted as markup, and callers pass fixed HTML with
// numbers or statuses filled in.
QString paymentPage(const QString &title, const QString &body)
{
    return QStringLiteral("<!doctype html><html><head><meta charset=\"utf-8\"><title>%1</title>"
                          "<style>body{font-family:sans-serif;max-width:480px;margin:48px auto;color:#222}"
                          "button{font-size:18px;padding:10px 24px}</style></head><body>%2</body></html>")
        .arg(title.toHtmlEscaped(), body);
}

} // namespace

void registerHostingRoutes(Router &r, DemoState &st)
{
    r.post(kHosting + "/login", [&st](const RouteContext &ctx) {
        const QJsonObject body = ctx.body();
        // The email is trimmed and lowercased here and at registration, so lookups ignore case and
        // surrounding spaces. The password is used exactly as sent.
        const QString email = body.value(QStringLiteral("email")).toString().trimmed().toLower();
        const QString password = body.value(QStringLiteral("password")).toString();
        if (email.isEmpty())
            return fieldFail(QStringLiteral("email"), QStringLiteral("The email field is required."));
        if (password.isEmpty())
            return fieldFail(QStringLiteral("password"), QStringLiteral("The password field is required."));
        HostingUser *u = st.hostingUserByEmail(email);
        // An unknown email and a wrong password get the same 401, so the reply does not reveal
        // whether the account exists.
        if (!u || !sameSecret(u->password, password))
            return fail(401, QStringLiteral("Invalid credentials."), QJsonObject{{QStringLiteral("error"), QStringLiteral("invalid_credentials")}});
        return success(QJsonObject{{QStringLiteral("token"), st.issueHostingToken(u->id)}, {QStringLiteral("user"), userJson(*u)}});
    });

    r.post(kHosting + "/register", [&st](const RouteContext &ctx) {
        const QJsonObject body = ctx.body();
        // Every text field is trimmed before it is checked and stored. The password is never read
        // through this helper, so its spaces count.
        auto text = [&](const char *key) { return body.value(QLatin1String(key)).toString().trimmed(); };
        // Checks run in this order and the first failure is returned, so a reply names one field
        // only.
        if (text("name").isEmpty())
            return fieldFail(QStringLiteral("name"), QStringLiteral("The name field is required."));
        if (text("surname").isEmpty())
            return fieldFail(QStringLiteral("surname"), QStringLiteral("The surname field is required."));
        const QString email = text("email").toLower();
        static const QRegularExpression mail(QStringLiteral("^[^\\s@]+@[^\\s@]+\\.[^\\s@]{2,}$"));
        if (!mail.match(email).hasMatch())
            return fieldFail(QStringLiteral("email"), QStringLiteral("The email must be a valid email address."));
        if (st.hostingUserByEmail(email))
            return fieldFail(QStringLiteral("email"), QStringLiteral("The email has already been taken."));
        if (body.value(QStringLiteral("password")).toString().size() < 8)
            return fieldFail(QStringLiteral("password"), QStringLiteral("The password must be at least 8 characters."));
        // An empty phone is allowed. Otherwise 7–20 characters of digits, spaces, parentheses or
        // hyphens, with an optional leading "+".
        static const QRegularExpression phone(QStringLiteral("^\\+?[0-9 ()-]{7,20}$"));
        if (!text("phone").isEmpty() && !phone.match(text("phone")).hasMatch())
            return fieldFail(QStringLiteral("phone"), QStringLiteral("The phone number is not valid."));
        if (text("company_name").size() > 120)
            return fieldFail(QStringLiteral("company_name"), QStringLiteral("The company name is too long."));
        // Only a JSON true passes: the string "true" or the number 1 fails.
        if (body.value(QStringLiteral("gdpr_consent")) != QJsonValue(true))
            return fieldFail(QStringLiteral("gdpr_consent"), QStringLiteral("Please accept the terms."));
        HostingUser u;
        u.id = st.nextId("hostinguser");
        u.email = email;
        u.password = body.value(QStringLiteral("password")).toString();
        u.name = text("name");
        u.surname = text("surname");
        u.phone = text("phone");
        u.companyName = text("company_name");
        // The user is stored before the token is issued, so the returned token resolves through
        // withUser straight away.
        st.hostingUsers << u;
        return success(QJsonObject{{QStringLiteral("token"), st.issueHostingToken(u.id)}, {QStringLiteral("user"), userJson(u)}}, 201);
    });

    r.get(kHosting + "/me", withUser(st, [](const RouteContext &, HostingUser &u) {
        QJsonObject o = userJson(u);
        o.insert(QStringLiteral("balance"), money(u.balance)); // the provider sends it as text
        o.insert(QStringLiteral("currency"), QStringLiteral("AZN"));
        o.insert(QStringLiteral("has_billing_profile"), u.hasBillingProfile);
        return envelope::plain(o);
    }));

    // --- invoices --------------------------------------------------------------------------
    r.get(kHosting + "/invoices", withUser(st, [&st](const RouteContext &, HostingUser &u) {
        // The list holds pointers into st.invoices. They stay valid because nothing is added to
        // the list while this handler runs.
        QList<const Invoice *> list;
        for (const Invoice &i : st.invoices) {
            if (i.userId == u.id)
                list << &i;
        }
        // Newest invoice first.
        std::sort(list.begin(), list.end(), [](auto *a, auto *b) { return a->date > b->date; });
        QJsonArray out;
        for (const Invoice *i : list)
            out.append(invoiceJson(*i));
        return envelope::plain(QJsonObject{{QStringLiteral("invoices"), out}});
    }));

    r.get(kHosting + "/invoices/{id}", withUser(st, [&st](const RouteContext &ctx, HostingUser &u) {
        const Invoice *i = invoiceOf(st, u, ctx.param(QStringLiteral("id")).toInt());
        if (!i)
            return fail(404, QStringLiteral("Invoice not found."));
        return envelope::plain(QJsonObject{{QStringLiteral("invoice"), invoiceJson(*i)}});
    }));

    // Cancelling only changes the status and keeps the invoice, so it still shows in the list and
    // can still be fetched as a PDF.
    r.post(kHosting + "/invoices/{id}/cancel", withUser(st, [&st](const RouteContext &ctx, HostingUser &u) {
        Invoice *i = invoiceOf(st, u, ctx.param(QStringLiteral("id")).toInt());
        if (!i)
            return fail(404, QStringLiteral("Invoice not found."));
        // The provider refuses this one with a success status and "status": "error".
        if (i->status != QLatin1String("unpaid"))
            return fail(200, QStringLiteral("Only unpaid invoices can be cancelled."), QJsonObject{{QStringLiteral("error"), QStringLiteral("invoice_not_unpaid")}});
        i->status = QStringLiteral("cancelled");
        return success(QJsonObject{{QStringLiteral("message"), QStringLiteral("The invoice was cancelled.")},
                                   {QStringLiteral("invoice"), invoiceJson(*i)}});
    }));

    r.get(kHosting + "/invoices/{id}/pdf", withUser(st, [&st](const RouteContext &ctx, HostingUser &u) {
        const Invoice *i = invoiceOf(st, u, ctx.param(QStringLiteral("id")).toInt());
        if (!i)
            return fail(404, QStringLiteral("Invoice not found."));
        // The billing host's file, which the stand-in serves itself.
        return envelope::plain(QJsonObject{
            {QStringLiteral("url"), json::origin(ctx.request) + QStringLiteral("/billing/invoice-pdf/") + i->number}});
    }));

    // Opened in the system browser, so without a token, like the provider's billing host.
    r.get(QStringLiteral("/billing/invoice-pdf/{number}"), [&st](const RouteContext &ctx) {
        // Looked up by invoice number, without an owner check, and the first match wins. An
        // unknown number gives a plain-text 404.
        for (const Invoice &i : st.invoices) {
            if (i.number == ctx.param(QStringLiteral("number")))
                return envelope::bytes(invoicePdf(i), "application/pdf");
        }
        ScriptedReply missing = envelope::bytes("Not found", "text/plain");
        missing.status = 404;
        return missing;
    });

    // --- packages, orders and billing profiles ---------------------------------------------
    r.get(kHosting + "/products", [&st](const RouteContext &ctx) {
        // No token is needed. An empty or missing "type" lists every product unchanged.
        const QString type = ctx.request.queryValue(QStringLiteral("type"));
        QJsonArray out;
        for (const QJsonValue &p : st.products) {
            if (type.isEmpty() || p.toObject().value(QStringLiteral("type")).toString() == type)
                out.append(p);
        }
        return envelope::plain(QJsonObject{{QStringLiteral("products"), out}});
    });

    r.post(kHosting + "/orders", withUser(st, [&st](const RouteContext &ctx, HostingUser &u) {
        const QJsonObject body = ctx.body();
        const QJsonObject product = productById(st, body.value(QStringLiteral("product_id")).toInt());
        // Only products of type "hosting" can be ordered here. A missing product and a product of
        // another type get the same field error.
        if (product.isEmpty() || product.value(QStringLiteral("type")).toString() != QLatin1String("hosting"))
            return fieldFail(QStringLiteral("product_id"), QStringLiteral("The package does not exist."));
        QJsonObject price;
        // The price must be one of this product's own prices. If ids repeat, the last match wins.
        for (const QJsonValue &pv : product.value(QStringLiteral("prices")).toArray()) {
            if (pv.toObject().value(QStringLiteral("id")).toInt() == body.value(QStringLiteral("price_id")).toInt())
                price = pv.toObject();
        }
        if (price.isEmpty())
            return fieldFail(QStringLiteral("price_id"), QStringLiteral("The price does not belong to the package."));
        const QString domain = body.value(QStringLiteral("domain")).toString().trimmed().toLower();
        // Each dot-separated label is 1–63 characters of a-z, 0-9 or "-", with at least one dot.
        // The lookahead forbids a hyphen only at the very start, e.g. "-x.az" fails and "shop.az"
        // passes.
        static const QRegularExpression re(QStringLiteral("^(?!-)[a-z0-9-]{1,63}(\\.[a-z0-9-]{1,63})+$"));
        if (!re.match(domain).hasMatch())
            return fieldFail(QStringLiteral("domain"), QStringLiteral("The domain name is not valid."));
        if (st.domain(domain))
            return fieldFail(QStringLiteral("domain"), QStringLiteral("This domain already has a hosting package."));
        // A missing billing profile is checked after the input is validated, so a wrong field is
        // reported first. requires_address tells the client to collect an address.
        if (!u.hasBillingProfile) {
            return fail(422, QStringLiteral("Please add a billing address before ordering."),
                        QJsonObject{{QStringLiteral("requires_address"), true},
                                    {QStringLiteral("error"), QStringLiteral("billing_profile_required")}});
        }
        const double amount = amountOf(price.value(QStringLiteral("amount")));
        // The first order of a user creates their company. It is named after company_name, or
        // "name surname" when that is empty.
        Company *company = st.companyOfHostingUser(u.id);
        if (!company) {
            Company c;
            c.id = st.nextId("company");
            c.name = u.companyName.isEmpty() ? (u.name + u' ' + u.surname).trimmed() : u.companyName;
            c.hostingUserId = u.id;
            st.companies << c;
            // The pointer into st.companies is used only until the domain is appended below.
            company = &st.companies.last();
        }
        Domain d;
        d.domain = domain;
        // The plan is the product's "title", falling back to "name".
        d.plan = product.value(QStringLiteral("title")).toString(product.value(QStringLiteral("name")).toString());
        d.entitled = false;
        d.corvanaStatus = QStringLiteral("pending");
        // The e-mail limit may be a number or text. A missing limit gives 0.
        const QString limit = product.value(QStringLiteral("limits")).toObject().value(QStringLiteral("email")).toVariant().toString();
        d.emailLimit = limit.toInt();
        company->domains << d;

        Invoice inv;
        inv.id = st.nextId("invoice");
        inv.userId = u.id;
        // The id is zero-padded to four digits, e.g. id 7 gives CV-<year>-0007.
        inv.number = QStringLiteral("CV-%1-%2").arg(QDate::currentDate().year()).arg(inv.id, 4, 10, QLatin1Char('0'));
        inv.status = QStringLiteral("unpaid");
        inv.date = QDateTime::currentDateTimeUtc();
        inv.dueDate = inv.date.addDays(7);
        inv.domain = domain;
        inv.summary = QStringLiteral("%1 – %2").arg(d.plan, price.value(QStringLiteral("period")).toString());
        inv.items = QJsonArray{QJsonObject{{QStringLiteral("description"), QStringLiteral("%1 (%2)").arg(d.plan, domain)},
                                           {QStringLiteral("amount"), money(amount)},
                                           {QStringLiteral("quantity"), 1}}};
        // total is text, while subtotal and tax are numbers, each rounded to cents.
        inv.total = money(amount);
        // The amount is treated as including 18% tax: 29.50 gives a subtotal of 25.00 and tax of
        // 4.50.
        inv.subtotal = std::round(amount / 1.18 * 100) / 100;
        inv.tax = std::round((amount - amount / 1.18) * 100) / 100;
        inv.orderId = st.nextId("order");
        st.invoices << inv;
        return success(QJsonObject{{QStringLiteral("order_id"), inv.orderId},
                                   {QStringLiteral("invoice_id"), inv.id},
                                   {QStringLiteral("amount"), amount},
                                   {QStringLiteral("currency"), QStringLiteral("AZN")},
                                   {QStringLiteral("domain"), domain}}, 201);
    }));

    r.post(kHosting + "/billing-profiles", withUser(st, [&st](const RouteContext &ctx, HostingUser &u) {
        const QJsonObject body = ctx.body();
        const QString kind = body.value(QStringLiteral("kind")).toString();
        if (kind != QLatin1String("individual") && kind != QLatin1String("company"))
            return fieldFail(QStringLiteral("kind"), QStringLiteral("Unknown kind of profile."));
        // name, surname and address must be non-blank after trimming, and are checked in that
        // order.
        for (const char *key : {"name", "surname", "address"}) {
            if (body.value(QLatin1String(key)).toString().trimmed().isEmpty())
                return fieldFail(QLatin1String(key), QStringLiteral("The %1 field is required.").arg(QLatin1String(key)));
        }
        // country_id must be a JSON number. A numeric string is refused.
        if (!body.value(QStringLiteral("country_id")).isDouble())
            return fieldFail(QStringLiteral("country_id"), QStringLiteral("The country is required."));
        // The whole request body is stored as the profile, plus its new id.
        QJsonObject profile = body;
        profile.insert(QStringLiteral("id"), st.nextId("billing"));
        u.billingProfiles.append(profile);
        // This flag is what lets POST /orders go past its billing-address check.
        u.hasBillingProfile = true;
        return success(QJsonObject{{QStringLiteral("billing_profile"), profile}}, 201);
    }));

    // --- card payments ---------------------------------------------------------------------
    r.post(kHosting + "/epoint/checkout", withUser(st, [&st](const RouteContext &ctx, HostingUser &u) {
        const QJsonObject body = ctx.body();
        // Only invoices can be paid, and only the owner's unpaid ones.
        if (body.value(QStringLiteral("type")).toString() != QLatin1String("invoice"))
            return fieldFail(QStringLiteral("type"), QStringLiteral("Only invoices can be paid."));
        Invoice *i = invoiceOf(st, u, body.value(QStringLiteral("invoice_id")).toInt());
        if (!i)
            return fail(404, QStringLiteral("Invoice not found."));
        if (i->status != QLatin1String("unpaid"))
            return fail(422, QStringLiteral("This invoice is not waiting for payment."), QJsonObject{{QStringLiteral("error"), QStringLiteral("invoice_not_unpaid")}});
        // The amount must be within 0.009 of the total: 29.5 matches "29.50", while 29.49 is
        // refused.
        if (std::abs(amountOf(body.value(QStringLiteral("amount"))) - amountOf(i->total)) > 0.009)
            return fieldFail(QStringLiteral("amount"), QStringLiteral("The amount does not match the invoice."));
        Payment p;
        // The order id is "EP" followed by the payment id times 7919 plus 1000000000, e.g. payment
        // id 1 gives EP1000007919.
        p.orderId = QStringLiteral("EP%1").arg(qint64(st.nextId("payment")) * 7919 + 1000000000LL);
        p.invoiceId = i->id;
        p.userId = u.id;
        p.amount = amountOf(i->total);
        // Each checkout adds a new payment. Earlier payments for the same invoice stay in the
        // list.
        st.payments << p;
        return success(QJsonObject{{QStringLiteral("order_id"), p.orderId},
                                   {QStringLiteral("redirect_url"), json::origin(ctx.request) + QStringLiteral("/epoint/pay/") + p.orderId}});
    }));

    // The payment stays "pending" until its page's Pay (or the test preset) decides it;
    // asking never settles it.
    r.get(kHosting + "/epoint/status/{order}", withUser(st, [&st](const RouteContext &ctx, HostingUser &u) {
        // A payment of another user is answered as not found.
        Payment *p = paymentOf(st, ctx.param(QStringLiteral("order")));
        if (!p || p->userId != u.id)
            return fail(404, QStringLiteral("Payment not found."));
        // Counts how often the client asked, without changing the payment.
        ++p->polls;
        return success(QJsonObject{{QStringLiteral("order_id"), p->orderId}, {QStringLiteral("order_status"), p->status}});
    }));

    // Opened in a browser without a token. A pending payment shows a form that posts back to this
    // same URL, and a decided one shows its status.
    r.get(QStringLiteral("/epoint/pay/{order}"), [&st](const RouteContext &ctx) {
        const Payment *p = paymentOf(st, ctx.param(QStringLiteral("order")));
        if (!p)
            return envelope::bytes(paymentPage(QStringLiteral("Epoint"), QStringLiteral("<p>Payment not found.</p>")).toUtf8(), "text/html; charset=utf-8");
        const QString body = p->status == QLatin1String("pending")
            ? QStringLiteral("<h1>Epoint (demo)</h1><p>Amount: <b>%1 AZN</b></p>"
                             "<form method=\"post\"><button type=\"submit\">Pay</button></form>")
                  .arg(money(p->amount))
            : QStringLiteral("<h1>Epoint (demo)</h1><p>Payment %1. Return to Sovra.</p>").arg(p->status);
        return envelope::bytes(paymentPage(QStringLiteral("Epoint"), body).toUtf8(), "text/html; charset=utf-8");
    });

    r.post(QStringLiteral("/epoint/pay/{order}"), [&st](const RouteContext &ctx) {
        Payment *p = paymentOf(st, ctx.param(QStringLiteral("order")));
        if (!p) {
            ScriptedReply missing = envelope::bytes(
                paymentPage(QStringLiteral("Epoint"), QStringLiteral("<p>Payment not found.</p>")).toUtf8(), "text/html; charset=utf-8");
            missing.status = 404;
            return missing;
        }
        // pay only acts on a pending payment, so the page text below follows the status after that
        // call.
        pay(st, *p);
        const QString said = p->status == QLatin1String("failed")
            ? QStringLiteral("<h1>Epoint (demo)</h1><p>The card was declined. Return to Sovra.</p>")
            : QStringLiteral("<h1>Epoint (demo)</h1><p>Payment accepted. Return to Sovra and press “I have paid”.</p>");
        return envelope::bytes(paymentPage(QStringLiteral("Epoint"), said).toUtf8(), "text/html; charset=utf-8");
    });

    // Test preset: decides a payment without its page ("success", "failed" or "refunded").
    r.post(kMail + "/_probe/payments/settle", [&st](const RouteContext &ctx) {
        const QJsonObject body = ctx.body();
        Payment *p = paymentOf(st, body.value(QStringLiteral("order_id")).toString());
        if (!p)
            return fail(404, QStringLiteral("Payment not found."));
        const QString status = body.value(QStringLiteral("status")).toString(QStringLiteral("success"));
        // "success" goes through settle, so the invoice is paid and the domain activation starts.
        // "failed" and "refunded" only set the payment's status and leave the invoice as it was.
        if (status == QLatin1String("success"))
            settle(st, *p);
        else if (status == QLatin1String("failed") || status == QLatin1String("refunded"))
            p->status = status;
        else
            return fieldFail(QStringLiteral("status"), QStringLiteral("Unknown payment status."));
        return success(QJsonObject{{QStringLiteral("order_id"), p->orderId}, {QStringLiteral("order_status"), p->status}});
    });

    // --- a hosting service's mailboxes and usage -------------------------------------------
    auto serviceOf = [&st](const HostingUser &u, int id) -> HostingService * {
        for (HostingService &s : st.services) {
            if (s.id == id && s.userId == u.id)
                return &s;
        }
        return nullptr;
    };

    r.get(kHosting + "/services/{id}/emails", withUser(st, [&st, serviceOf](const RouteContext &ctx, HostingUser &u) {
        const HostingService *svc = serviceOf(u, ctx.param(QStringLiteral("id")).toInt());
        if (!svc)
            return fail(404, QStringLiteral("Service not found."));
        QJsonArray out;
        // People of the domain without a mailbox are skipped, so the list can be shorter than the
        // people list.
        for (const Person *p : st.peopleOfDomain(svc->domain)) {
            const Mailbox *box = st.mailbox(p->email);
            if (!box)
                continue;
            qint64 bytes = 0;
            for (const MailMessage &m : box->messages)
                bytes += 800 + m.bodyPlain.size() + m.bodyHtml.size();
            // used_mb is rounded to two decimals, e.g. 512 messages with 224 characters of body
            // each give 512 × 1024 = 524288 bytes, which is 0.5.
            out.append(QJsonObject{{QStringLiteral("email"), p->email},
                                   {QStringLiteral("user"), p->email.section(u'@', 0, 0)},
                                   {QStringLiteral("domain"), svc->domain},
                                   {QStringLiteral("used_mb"), std::round(bytes / 1048576.0 * 100) / 100},
                                   {QStringLiteral("quota_mb"), box->quotaMb}});
        }
        return envelope::plain(QJsonObject{{QStringLiteral("emails"), out}});
    }));

    r.get(kHosting + "/services/{id}/usage", withUser(st, [serviceOf](const RouteContext &ctx, HostingUser &u) {
        const HostingService *svc = serviceOf(u, ctx.param(QStringLiteral("id")).toInt());
        if (!svc)
            return fail(404, QStringLiteral("Service not found."));
        return envelope::plain(QJsonObject{{QStringLiteral("usage"), QJsonObject{
            {QStringLiteral("disk_used_mb"), svc->diskUsedMb},
            {QStringLiteral("disk_limit_mb"), svc->diskLimitMb > 0 ? QJsonValue(svc->diskLimitMb) : QJsonValue(QJsonValue::Null)},
            {QStringLiteral("bandwidth_used_mb"), svc->bandwidthUsedMb},
            {QStringLiteral("suspended"), svc->suspended},
            {QStringLiteral("user"), svc->userName},
        }}});
    }));
}

} // namespace sovra::standin
