/*
 * Parses the company's member list, activity report, invoices, hosting packages and service usage
 * from JSON answers, and derives a few values from them: member labels, the last activity of a
 * member, a disk size label and a disk usage ratio. Each parse fills a Fields struct or
 * constructor arguments; nested records such as InOut, MemberStats, InvoiceItem and PackagePrice
 * are parsed by their parent records. Most missing numbers fall back to 0 or none.
 * CompanyMembers::parse stops with json::fail when the member list or mailbox count has the wrong
 * kind, while entries in the analytics series and hours that cannot be read are skipped.
 */
#include "core/api/models/CompanyRecords.h"

#include <algorithm>
#include <cmath>

namespace sovra {

// ---- members ---------------------------------------------------------------

CompanyMember CompanyMember::parse(const QJsonObject &json)
{
    Fields f;
    f.email = json::text(json, "email");
    f.name = json::textOrNone(json, "name");
    f.position = json::textOrNone(json, "position");
    const QJsonValue hasMailbox = json::at(json, "has_mailbox");
    // The flag is set only from a real JSON bool; any other value leaves the Fields default in
    // place.
    if (hasMailbox.isBool())
        f.hasMailbox = hasMailbox.toBool();
    f.usedMb = json::real(json, "used_mb");
    f.quotaMb = json::real(json, "quota_mb");
    f.sessions = json::integer(json, "sessions", 0);
    f.isSelf = json::flag(json, "is_self");
    return CompanyMember(std::move(f));
}

QString CompanyMember::label() const
{
    if (m.name) {
        QString n = m.name->trimmed();
        if (!n.isEmpty())
            return n;
    }
    const qsizetype at = m.email.indexOf(u'@');
    return at < 0 ? m.email : m.email.left(at);
}

CompanyMembers CompanyMembers::parse(const QJsonValue &data, const QJsonValue &metaValue)
{
    // The member list must be an array; otherwise json::fail reports the key and the kind it
    // expected.
    if (!data.isArray())
        json::fail("data", "a list");
    QList<CompanyMember> members = json::records(data, "data", [](const QJsonObject &o) { return CompanyMember::parse(o); });
    const QJsonObject meta = json::objectOrEmpty(metaValue);
    // A missing mailbox state reads as the text "unavailable".
    QString mailboxes = json::text(meta, "mailboxes", QStringLiteral("unavailable"));
    qint64 count = 0;
    const QJsonValue countValue = json::at(meta, "mailbox_count");
    // A number is converted with json::toInt and gives 0 when that fails; an absent count gives 0;
    // any other kind, such as the string "5", stops with json::fail.
    if (countValue.isDouble())
        count = json::toInt(countValue).value_or(0);
    else if (!json::isAbsent(countValue))
        json::fail("mailbox_count", "a number");
    return CompanyMembers(std::move(members), std::move(mailboxes), count);
}

// ---- activity report -------------------------------------------------------

InOut InOut::parse(const QJsonValue &value)
{
    // Anything but an object gives a default InOut.
    if (!value.isObject())
        return {};
    const QJsonObject o = value.toObject();
    return InOut(json::integer(o, "received", 0), json::integer(o, "sent", 0));
}

MemberStats MemberStats::parse(const QJsonObject &json)
{
    Fields f;
    f.email = json::text(json, "email");
    f.name = json::textOrNone(json, "name");
    f.position = json::textOrNone(json, "position");
    f.status = json::text(json, "status", QStringLiteral("ok"));
    f.today = InOut::parse(json::at(json, "today"));
    f.period = InOut::parse(json::at(json, "period"));
    f.unread = json::integer(json, "unread");
    const auto received = json::date(json, "last_received_at");
    const auto sent = json::date(json, "last_sent_at");
    // The later of the two dates is used; with only one of them, that one is used, and with
    // neither, the last activity stays none.
    if (received && sent)
        f.lastActivity = *received > *sent ? received : sent;
    else
        f.lastActivity = received ? received : sent;
    return MemberStats(std::move(f));
}

// The resize trims a longer hour list and pads a shorter one with default slots, whatever Fields
// it is given.
CompanyAnalytics::CompanyAnalytics(Fields f) : m(std::move(f))
{
    // Always exactly one slot per hour.
    m.hours.resize(hoursPerDay);
}

CompanyAnalytics CompanyAnalytics::parse(const QJsonObject &json)
{
    Fields f;
    // A report without "days" is taken to cover 7 days.
    f.days = json::integer(json, "days", 7);
    f.generatedAt = json::date(json, "generated_at");
    const QJsonObject totals = json::object(json, "totals");
    f.today = InOut::parse(json::at(totals, "today"));
    f.period = InOut::parse(json::at(totals, "period"));
    const QJsonValue yesterday = json::at(totals, "yesterday");
    // Yesterday is set only when the member is present, while today and period fall back to
    // default InOut values.
    if (!json::isAbsent(yesterday))
        f.yesterday = InOut::parse(yesterday);
    f.unread = json::integer(totals, "unread", 0);

    for (const QJsonValue e : json::array(json, "series")) {
        if (!e.isObject())
            continue;
        const QJsonObject point = e.toObject();
        const QString dateText = json::valueText(json::at(point, "date"), QStringLiteral("null"));
        // Points whose date does not parse are dropped; received and sent are read from the point
        // object itself.
        if (auto date = json::parseIsoDate(dateText, json::Zone::AsParsed))
            f.series.append(SeriesPoint(std::move(*date), InOut::parse(point)));
    }

    for (const QJsonValue e : json::array(json, "hours")) {
        if (!e.isObject())
            continue;
        const QJsonObject slot = e.toObject();
        const auto hour = json::integer(slot, "hour");
        // Hours outside 0 to hoursPerDay - 1 are ignored, and a later entry for the same hour
        // overwrites the earlier one.
        if (hour && *hour >= 0 && *hour < hoursPerDay)
            f.hours[*hour] = InOut::parse(slot);
    }

    f.members = json::list<MemberStats>(json, "members");
    const QJsonObject coverage = json::object(json, "coverage");
    f.counted = json::integer(coverage, "counted", 0);
    f.total = json::integer(coverage, "total", 0);
    return CompanyAnalytics(std::move(f));
}

PersonLoad PersonLoad::parse(const QJsonObject &json)
{
    Fields f;
    f.email = json::textOrNone(json, "email");
    f.name = json::textOrNone(json, "name");
    f.open = json::integer(json, "open", 0);
    f.overdue = json::integer(json, "overdue", 0);
    f.done = json::integer(json, "done", 0);
    return PersonLoad(std::move(f));
}

// ---- invoices --------------------------------------------------------------

InvoiceItem InvoiceItem::parse(const QJsonObject &json)
{
    // "total_amount" is used first, and "amount" only when it is absent; an unreadable amount
    // becomes a default Money.
    QJsonValue amount = json::at(json, "total_amount");
    if (json::isAbsent(amount))
        amount = json::at(json, "amount");
    return InvoiceItem(json::text(json, "description"), Money::fromJson(amount).value_or(Money()));
}

CorvanaInvoice CorvanaInvoice::parse(const QJsonObject &json)
{
    Fields f;
    f.id = json::integer(json, "id", 0);
    f.status = json::text(json, "status");
    f.total = Money::fromJson(json::at(json, "total")).value_or(Money());
    // The invoice number is kept as the value's text form.
    f.number = json::textForm(json::at(json, "number"));
    f.date = json::date(json, "date");
    f.paidDate = json::date(json, "paid_date");
    // A paid date in 1969 or earlier is dropped, so the invoice reads as unpaid by date.
    if (f.paidDate && f.paidDate->date().year() < 1970)
        f.paidDate.reset();
    f.summary = json::textOrNone(json, "summary");
    f.domain = json::textOrNone(json, "domain");
    f.paymentMethod = json::textOrNone(json, "payment_method");
    // Subtotal and tax are set only when the value reads as a number; otherwise they stay none
    // rather than a default Money.
    f.subtotal = json::toReal(json::at(json, "subtotal")) ? Money::fromJson(json::at(json, "subtotal")) : std::nullopt;
    f.tax = json::toReal(json::at(json, "tax")) ? Money::fromJson(json::at(json, "tax")) : std::nullopt;
    f.items = json::list<InvoiceItem>(json, "items");
    return CorvanaInvoice(std::move(f));
}

// ---- packages --------------------------------------------------------------

PackagePrice PackagePrice::parse(const QJsonObject &json)
{
    return PackagePrice(json::integer(json, "id", 0), json::text(json, "period"),
                        Money::fromJson(json::at(json, "amount")).value_or(Money()));
}

namespace {

// The value's text form when it is decimal digits only, read as an integer.
std::optional<qint64> digitsOnly(const QJsonValue &v)
{
    // "25" gives 25; "", "25GB" and "-1" give none, because any sign or letter fails the digit
    // check.
    const std::optional<QString> t = json::textForm(v);
    if (!t || t->isEmpty())
        return std::nullopt;
    for (QChar c : *t) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    return json::parseInt(*t);
}

} // namespace

CorvanaPackage CorvanaPackage::parse(const QJsonObject &json)
{
    Fields f;
    f.id = json::integer(json, "id", 0);
    QJsonValue title = json::at(json, "title");
    // "name" stands in for the title only when "title" is absent.
    if (json::isAbsent(title))
        title = json::at(json, "name");
    f.title = json::valueText(title);
    const QJsonObject limits = json::object(json, "limits");
    f.disk = json::integer(limits, "disk");
    f.categoryId = json::integer(json, "category_id");
    // A mailbox limit that is not plain digits, such as "unlimited", gives none.
    f.mailboxLimit = digitsOnly(json::at(limits, "email"));
    f.popular = json::flag(json, "popular");
    for (const QJsonValue e : json::array(json, "prices")) {
        if (!e.isObject())
            continue;
        const QJsonObject o = e.toObject();
        const qint64 time = json::integer(o, "time", 0);
        PackagePrice price = PackagePrice::parse(o);
        // Only prices for a single period (time 1) of month or year are kept; a later match
        // replaces an earlier one.
        if (time != 1)
            continue;
        if (price.period() == u"month")
            f.monthly = std::move(price);
        else if (price.period() == u"year")
            f.yearly = std::move(price);
    }
    return CorvanaPackage(std::move(f));
}

QString CorvanaPackage::diskLabel() const
{
    // The disk size is in MB; none or a value below 1 gives an empty label.
    const qint64 mb = m.disk.value_or(0);
    if (mb < 1)
        return QString();
    const double d = double(mb) / 1000.0;
    const double b = double(mb) / 1024.0;
    const double rd = std::round(d); // halves away from zero
    const double rb = std::round(b);
    const double distD = std::abs(d - rd);
    const double distB = std::abs(b - rb);
    double size;
    double rounded;
    double dist;
    // A whole number of decimal GB that is a multiple of 5 wins when it is close enough; otherwise
    // whichever unit lies closer to a whole number wins. 5120 gives 5.12 and stays decimal, shown
    // as "5"; 2048 gives 2.048 decimal against exactly 2 binary, so binary wins and shows "2";
    // 1500 gives 1.46 binary, shown as "1.5".
    if (std::fmod(rd, 5.0) == 0 && distD < 0.3) {
        size = d, rounded = rd, dist = distD;
    } else if (distB < distD) {
        size = b, rounded = rb, dist = distB;
    } else {
        size = d, rounded = rd, dist = distD;
    }
    // A value within 0.3 of a whole number is shown without decimals; anything else is shown with
    // one decimal.
    if (dist < 0.3)
        return QString::number(qint64(rounded));
    return QString::number(size, 'f', 1);
}

// ---- hosting service -------------------------------------------------------

ServiceUsage ServiceUsage::parse(const QJsonObject &json)
{
    Fields f;
    f.diskUsedMb = json::integer(json, "disk_used_mb", 0);
    f.diskLimitMb = json::integer(json, "disk_limit_mb");
    f.suspended = json::flag(json, "suspended");
    return ServiceUsage(f);
}

std::optional<double> ServiceUsage::diskRatio() const
{
    // No limit, or a limit of 0 or less, gives none and avoids dividing by zero.
    if (!m.diskLimitMb || *m.diskLimitMb <= 0)
        return std::nullopt;
    // The ratio is clamped, so 1200 MB used of a 1000 MB limit gives 1.0.
    return std::clamp(double(m.diskUsedMb) / double(*m.diskLimitMb), 0.0, 1.0);
}

} // namespace sovra
