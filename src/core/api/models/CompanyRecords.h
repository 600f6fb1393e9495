/*
 * Declares the value records behind the company views and the hosting-account screens. Each record
 * is built by a static parse from a JSON object or value. Most records keep their data in a nested
 * Fields aggregate that is moved into a single member m; the others keep plain members. Q_GADGET
 * with CONSTANT properties exposes the same data read-only to QML. Optional fields reach QML
 * through private readers that pass them to toVariant, and lists reach it through toVariantList.
 * Records nest: CompanyAnalytics holds InOut, SeriesPoint and MemberStats values, CorvanaInvoice
 * holds InvoiceItem lines, and CorvanaPackage holds PackagePrice entries. Several boolean getters
 * come from comparing a status text with fixed words.
 */
#pragma once

// Records of the company views (members, mail activity, task load) and of the
// hosting API (invoices, packages, mailboxes, disk use).

#include "core/api/models/JsonRead.h"
#include "core/api/models/Money.h"
#include "core/api/models/QmlRecords.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace sovra {

// One person of a company domain in the mailbox administration.
class CompanyMember
{
    // Q_GADGET gives the class meta-object property data without deriving from QObject, so the
    // record stays a copyable value that QML reads through the CONSTANT properties below.
    Q_GADGET
    Q_PROPERTY(QString email READ email CONSTANT)
    Q_PROPERTY(QVariant name READ qmlName CONSTANT)
    Q_PROPERTY(QVariant position READ qmlPosition CONSTANT)
    Q_PROPERTY(QVariant hasMailbox READ qmlHasMailbox CONSTANT)
    Q_PROPERTY(QVariant usedMb READ qmlUsedMb CONSTANT)
    Q_PROPERTY(QVariant quotaMb READ qmlQuotaMb CONSTANT)
    Q_PROPERTY(qint64 sessions READ sessions CONSTANT)
    Q_PROPERTY(bool isSelf READ isSelf CONSTANT)
    Q_PROPERTY(QString label READ label CONSTANT)
public:
    // All data of a member in one aggregate. The explicit constructor moves it into m, and
    // fields() hands it back, so a caller can copy fields(), change one entry and build a new
    // record from the copy.
    struct Fields
    {
        QString email;
        std::optional<QString> name;
        std::optional<QString> position;
        std::optional<bool> hasMailbox;
        std::optional<double> usedMb;
        std::optional<double> quotaMb;
        // Defaults of 0 and false mean a Fields filled only with an address gives a member with no
        // sessions who is not the signed-in user.
        qint64 sessions = 0;
        bool isSelf = false;
    };

    CompanyMember() = default;
    // Explicit, so a braced Fields never turns into a CompanyMember without the constructor being
    // named.
    explicit CompanyMember(Fields f) : m(std::move(f)) {}
    static CompanyMember parse(const QJsonObject &json);

    const QString &email() const { return m.email; }
    const std::optional<QString> &name() const { return m.name; }
    const std::optional<QString> &position() const { return m.position; }
    // None unless the server gives a boolean.
    const std::optional<bool> &hasMailbox() const { return m.hasMailbox; }
    const std::optional<double> &usedMb() const { return m.usedMb; }
    const std::optional<double> &quotaMb() const { return m.quotaMb; }
    // The number of signed-in devices.
    qint64 sessions() const { return m.sessions; }
    // The signed-in user's own entry.
    bool isSelf() const { return m.isSelf; }
    // The trimmed name when not blank, else the address before its first at sign.
    QString label() const;
    const Fields &fields() const { return m; }

private:
    // Each QVariant property reads through a private helper like this one, which passes the
    // optional to toVariant. The moc-generated code belongs to the class, so it may call private
    // readers.
    QVariant qmlName() const { return toVariant(m.name); }
    QVariant qmlPosition() const { return toVariant(m.position); }
    QVariant qmlHasMailbox() const { return toVariant(m.hasMailbox); }
    QVariant qmlUsedMb() const { return toVariant(m.usedMb); }
    QVariant qmlQuotaMb() const { return toVariant(m.quotaMb); }
    // The only data member; every getter and QML reader above reads from it.
    Fields m;
};

// The answer of the company members call.
class CompanyMembers
{
    Q_GADGET
    Q_PROPERTY(QVariantList members READ qmlMembers CONSTANT)
    Q_PROPERTY(QString mailboxes READ mailboxes CONSTANT)
    Q_PROPERTY(qint64 mailboxCount READ mailboxCount CONSTANT)
    Q_PROPERTY(bool mailboxesKnown READ mailboxesKnown CONSTANT)
    Q_PROPERTY(bool ownerSessionNeeded READ ownerSessionNeeded CONSTANT)
    Q_PROPERTY(bool linked READ linked CONSTANT)
public:
    CompanyMembers() = default;
    // The default constructor instead keeps the mailbox state "unavailable" and a count of 0 from
    // the member initializers below.
    CompanyMembers(QList<CompanyMember> members, QString mailboxes, qint64 mailboxCount)
        : m_members(std::move(members)), m_mailboxes(std::move(mailboxes)), m_mailboxCount(mailboxCount) {}
    // From the envelope: "data" must be a list; the meta's "mailboxes" (value as
    // text, "unavailable" by default) and "mailbox_count" (a JSON number, 0 when
    // absent; any other kind is a format failure).
    static CompanyMembers parse(const QJsonValue &data, const QJsonValue &meta);

    const QList<CompanyMember> &members() const { return m_members; }
    const QString &mailboxes() const { return m_mailboxes; }
    qint64 mailboxCount() const { return m_mailboxCount; }
    // These three compare the mailbox state text with fixed words. For the default "unavailable",
    // mailboxesKnown and ownerSessionNeeded are false and linked is true. Only "not_linked" makes
    // linked false.
    bool mailboxesKnown() const { return m_mailboxes == u"ok"; }
    bool ownerSessionNeeded() const { return m_mailboxes == u"owner_session"; }
    bool linked() const { return m_mailboxes != u"not_linked"; }

private:
    // Converts the whole member list anew on each QML read of the members property.
    QVariantList qmlMembers() const { return toVariantList(m_members); }
    QList<CompanyMember> m_members;
    // Matches the default that parse is documented to use when the meta has no "mailboxes" entry.
    QString m_mailboxes = QStringLiteral("unavailable");
    qint64 m_mailboxCount = 0;
};

// A pair of mail counts.
class InOut
{
    Q_GADGET
    Q_PROPERTY(qint64 received READ received CONSTANT)
    Q_PROPERTY(qint64 sent READ sent CONSTANT)
public:
    InOut() = default;
    // Stores both counts as given; there is no check against negative values.
    InOut(qint64 received, qint64 sent) : m_received(received), m_sent(sent) {}
    // Any value: one that is not an object gives zero and zero.
    static InOut parse(const QJsonValue &json);

    qint64 received() const { return m_received; }
    qint64 sent() const { return m_sent; }

private:
    // Both counts start at zero, the same pair that parse gives for a value that is not an object.
    qint64 m_received = 0;
    qint64 m_sent = 0;
};

// One day of the activity report's series; its date keeps the parsed offset.
class SeriesPoint
{
    Q_GADGET
    Q_PROPERTY(QDateTime date READ date CONSTANT)
    Q_PROPERTY(sovra::InOut counts READ counts CONSTANT)
    Q_PROPERTY(qint64 received READ received CONSTANT)
    Q_PROPERTY(qint64 sent READ sent CONSTANT)
public:
    SeriesPoint() = default;
    // The date is moved in with its offset unchanged; the counts are copied.
    SeriesPoint(QDateTime date, InOut counts) : m_date(std::move(date)), m_counts(counts) {}

    const QDateTime &date() const { return m_date; }
    const InOut &counts() const { return m_counts; }
    // Flat forwarders, so QML can bind a point's received and sent without going through counts.
    qint64 received() const { return m_counts.received(); }
    qint64 sent() const { return m_counts.sent(); }

private:
    QDateTime m_date;
    InOut m_counts;
};

// One mailbox line of the activity report.
class MemberStats
{
    Q_GADGET
    Q_PROPERTY(QString email READ email CONSTANT)
    Q_PROPERTY(QVariant name READ qmlName CONSTANT)
    Q_PROPERTY(QVariant position READ qmlPosition CONSTANT)
    Q_PROPERTY(QString status READ status CONSTANT)
    Q_PROPERTY(sovra::InOut today READ today CONSTANT)
    Q_PROPERTY(sovra::InOut period READ period CONSTANT)
    Q_PROPERTY(QVariant unread READ qmlUnread CONSTANT)
    Q_PROPERTY(QVariant lastActivity READ qmlLastActivity CONSTANT)
    Q_PROPERTY(bool counted READ counted CONSTANT)
public:
    // The whole mailbox line in one aggregate, moved into m by the explicit constructor and
    // returned by fields().
    struct Fields
    {
        QString email;
        std::optional<QString> name;
        std::optional<QString> position;
        // Starts as "ok", so a MemberStats built from a Fields that never sets status reports
        // counted() as true.
        QString status = QStringLiteral("ok");
        InOut today;
        InOut period;
        // Unread and last activity stay none when unset, so QML can tell "unknown" from a real
        // zero.
        std::optional<qint64> unread;
        std::optional<QDateTime> lastActivity;
    };

    MemberStats() = default;
    explicit MemberStats(Fields f) : m(std::move(f)) {}
    static MemberStats parse(const QJsonObject &json);

    const QString &email() const { return m.email; }
    const std::optional<QString> &name() const { return m.name; }
    const std::optional<QString> &position() const { return m.position; }
    // "ok" when the mailbox could be counted, else why not.
    const QString &status() const { return m.status; }
    const InOut &today() const { return m.today; }
    const InOut &period() const { return m.period; }
    const std::optional<qint64> &unread() const { return m.unread; }
    // The later of the last receive and the last send.
    const std::optional<QDateTime> &lastActivity() const { return m.lastActivity; }
    // True only for the exact text "ok"; any other status, including a different letter case,
    // gives false.
    bool counted() const { return m.status == u"ok"; }
    const Fields &fields() const { return m; }

private:
    QVariant qmlName() const { return toVariant(m.name); }
    QVariant qmlPosition() const { return toVariant(m.position); }
    QVariant qmlUnread() const { return toVariant(m.unread); }
    QVariant qmlLastActivity() const { return toVariant(m.lastActivity); }
    Fields m;
};

// The mail activity report of one domain over a number of days.
class CompanyAnalytics
{
    Q_GADGET
    Q_PROPERTY(qint64 days READ days CONSTANT)
    Q_PROPERTY(QVariant generatedAt READ qmlGeneratedAt CONSTANT)
    Q_PROPERTY(sovra::InOut today READ today CONSTANT)
    Q_PROPERTY(sovra::InOut period READ period CONSTANT)
    Q_PROPERTY(QVariant yesterday READ qmlYesterday CONSTANT)
    Q_PROPERTY(qint64 unread READ unread CONSTANT)
    Q_PROPERTY(QVariantList series READ qmlSeries CONSTANT)
    Q_PROPERTY(QVariantList hours READ qmlHours CONSTANT)
    Q_PROPERTY(QVariantList members READ qmlMembers CONSTANT)
    Q_PROPERTY(qint64 counted READ counted CONSTANT)
    Q_PROPERTY(qint64 total READ total CONSTANT)
public:
    // The fixed number of hourly slots, also used to size the default hours list in Fields.
    static constexpr int hoursPerDay = 24;

    struct Fields
    {
        // A Fields that never sets days reports a seven-day period.
        qint64 days = 7;
        std::optional<QDateTime> generatedAt;
        InOut today;
        InOut period;
        // Optional, unlike today and period, so a report without yesterday's numbers keeps none
        // rather than zero counts.
        std::optional<InOut> yesterday;
        qint64 unread = 0;
        QList<SeriesPoint> series;
        // Pre-filled with 24 default InOut values, so a Fields built without hours already holds
        // one zeroed slot per hour.
        QList<InOut> hours = QList<InOut>(hoursPerDay);
        QList<MemberStats> members;
        // Both start at 0, so a report without these values reads as 0 of 0 mailboxes counted.
        qint64 counted = 0;
        qint64 total = 0;
    };

    CompanyAnalytics() = default;
    // Defined out of line, unlike the inline Fields constructors of the other records.
    explicit CompanyAnalytics(Fields f);
    static CompanyAnalytics parse(const QJsonObject &json);

    qint64 days() const { return m.days; }
    const std::optional<QDateTime> &generatedAt() const { return m.generatedAt; }
    const InOut &today() const { return m.today; }
    const InOut &period() const { return m.period; }
    const std::optional<InOut> &yesterday() const { return m.yesterday; }
    qint64 unread() const { return m.unread; }
    // Per day, in the reply's order; dates keep their parsed offset.
    const QList<SeriesPoint> &series() const { return m.series; }
    // Exactly 24 slots, one per hour of the day.
    const QList<InOut> &hours() const { return m.hours; }
    const QList<MemberStats> &members() const { return m.members; }
    // counted of total mailboxes took part in the numbers.
    qint64 counted() const { return m.counted; }
    qint64 total() const { return m.total; }
    const Fields &fields() const { return m; }

private:
    QVariant qmlGeneratedAt() const { return toVariant(m.generatedAt); }
    QVariant qmlYesterday() const { return toVariant(m.yesterday); }
    // Each list property builds a fresh QVariantList from the stored list whenever QML reads it.
    QVariantList qmlSeries() const { return toVariantList(m.series); }
    QVariantList qmlHours() const { return toVariantList(m.hours); }
    QVariantList qmlMembers() const { return toVariantList(m.members); }
    Fields m;
};

// The task counts of one person in the company task overview.
class PersonLoad
{
    Q_GADGET
    Q_PROPERTY(QVariant email READ qmlEmail CONSTANT)
    Q_PROPERTY(QVariant name READ qmlName CONSTANT)
    Q_PROPERTY(qint64 open READ open CONSTANT)
    Q_PROPERTY(qint64 overdue READ overdue CONSTANT)
    Q_PROPERTY(qint64 done READ done CONSTANT)
public:
    struct Fields
    {
        // Email is optional here, unlike in CompanyMember, and reaches QML through qmlEmail.
        std::optional<QString> email;
        std::optional<QString> name;
        // The three task counts start at 0 when a Fields leaves them out.
        qint64 open = 0;
        qint64 overdue = 0;
        qint64 done = 0;
    };

    PersonLoad() = default;
    explicit PersonLoad(Fields f) : m(std::move(f)) {}
    static PersonLoad parse(const QJsonObject &json);

    const std::optional<QString> &email() const { return m.email; }
    const std::optional<QString> &name() const { return m.name; }
    qint64 open() const { return m.open; }
    qint64 overdue() const { return m.overdue; }
    qint64 done() const { return m.done; }
    const Fields &fields() const { return m; }

private:
    QVariant qmlEmail() const { return toVariant(m.email); }
    QVariant qmlName() const { return toVariant(m.name); }
    Fields m;
};

// One line of an invoice.
class InvoiceItem
{
    Q_GADGET
    Q_PROPERTY(QString description READ description CONSTANT)
    Q_PROPERTY(sovra::Money amount READ amount CONSTANT)
public:
    InvoiceItem() = default;
    // The description is moved in; the amount is stored as given.
    InvoiceItem(QString description, Money amount) : m_description(std::move(description)), m_amount(amount) {}
    // "total_amount", else "amount", read as an amount.
    static InvoiceItem parse(const QJsonObject &json);

    const QString &description() const { return m_description; }
    // Returned by value, as Money is everywhere in these records.
    Money amount() const { return m_amount; }

private:
    QString m_description;
    Money m_amount;
};

// One invoice of the hosting account.
class CorvanaInvoice
{
    Q_GADGET
    Q_PROPERTY(qint64 id READ id CONSTANT)
    Q_PROPERTY(QString status READ status CONSTANT)
    Q_PROPERTY(sovra::Money total READ total CONSTANT)
    Q_PROPERTY(QVariant number READ qmlNumber CONSTANT)
    Q_PROPERTY(QVariant date READ qmlDate CONSTANT)
    Q_PROPERTY(QVariant paidDate READ qmlPaidDate CONSTANT)
    Q_PROPERTY(QVariant summary READ qmlSummary CONSTANT)
    Q_PROPERTY(QVariant domain READ qmlDomain CONSTANT)
    Q_PROPERTY(QVariant paymentMethod READ qmlPaymentMethod CONSTANT)
    Q_PROPERTY(QVariant subtotal READ qmlSubtotal CONSTANT)
    Q_PROPERTY(QVariant tax READ qmlTax CONSTANT)
    Q_PROPERTY(QVariantList items READ qmlItems CONSTANT)
    Q_PROPERTY(bool isPaid READ isPaid CONSTANT)
    Q_PROPERTY(bool isUnpaid READ isUnpaid CONSTANT)
    Q_PROPERTY(bool isCancelled READ isCancelled CONSTANT)
public:
    struct Fields
    {
        // With the default empty status, isPaid, isUnpaid and isCancelled are all false.
        qint64 id = 0;
        QString status;
        Money total;
        std::optional<QString> number;
        std::optional<QDateTime> date;
        std::optional<QDateTime> paidDate;
        std::optional<QString> summary;
        std::optional<QString> domain;
        std::optional<QString> paymentMethod;
        // Subtotal and tax are optional, while total always holds a Money.
        std::optional<Money> subtotal;
        std::optional<Money> tax;
        QList<InvoiceItem> items;
    };

    CorvanaInvoice() = default;
    explicit CorvanaInvoice(Fields f) : m(std::move(f)) {}
    static CorvanaInvoice parse(const QJsonObject &json);

    qint64 id() const { return m.id; }
    const QString &status() const { return m.status; }
    Money total() const { return m.total; }
    const std::optional<QString> &number() const { return m.number; }
    const std::optional<QDateTime> &date() const { return m.date; }
    // None for a payment date before 1970 (the provider's "never paid").
    const std::optional<QDateTime> &paidDate() const { return m.paidDate; }
    const std::optional<QString> &summary() const { return m.summary; }
    const std::optional<QString> &domain() const { return m.domain; }
    const std::optional<QString> &paymentMethod() const { return m.paymentMethod; }
    const std::optional<Money> &subtotal() const { return m.subtotal; }
    const std::optional<Money> &tax() const { return m.tax; }
    const QList<InvoiceItem> &items() const { return m.items; }
    // Exact comparisons with the status text; any status other than these three words leaves all
    // three false.
    bool isPaid() const { return m.status == u"paid"; }
    bool isUnpaid() const { return m.status == u"unpaid"; }
    bool isCancelled() const { return m.status == u"cancelled"; }
    const Fields &fields() const { return m; }

private:
    QVariant qmlNumber() const { return toVariant(m.number); }
    QVariant qmlDate() const { return toVariant(m.date); }
    QVariant qmlPaidDate() const { return toVariant(m.paidDate); }
    QVariant qmlSummary() const { return toVariant(m.summary); }
    QVariant qmlDomain() const { return toVariant(m.domain); }
    QVariant qmlPaymentMethod() const { return toVariant(m.paymentMethod); }
    QVariant qmlSubtotal() const { return toVariant(m.subtotal); }
    QVariant qmlTax() const { return toVariant(m.tax); }
    // Converts the item lines anew on each QML read.
    QVariantList qmlItems() const { return toVariantList(m.items); }
    Fields m;
};

// One price of a hosting package; its id is what an order names.
class PackagePrice
{
    Q_GADGET
    Q_PROPERTY(qint64 id READ id CONSTANT)
    Q_PROPERTY(QString period READ period CONSTANT)
    Q_PROPERTY(sovra::Money amount READ amount CONSTANT)
public:
    PackagePrice() = default;
    // Stores the id, the period text and the amount together; the id is the value an order refers
    // to.
    PackagePrice(qint64 id, QString period, Money amount) : m_id(id), m_period(std::move(period)), m_amount(amount) {}
    static PackagePrice parse(const QJsonObject &json);

    qint64 id() const { return m_id; }
    const QString &period() const { return m_period; }
    Money amount() const { return m_amount; }

private:
    // The id starts at 0 and the period as empty text when default-built.
    qint64 m_id = 0;
    QString m_period;
    Money m_amount;
};

// One hosting package that the provider offers.
class CorvanaPackage
{
    Q_GADGET
    Q_PROPERTY(qint64 id READ id CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QVariant disk READ qmlDisk CONSTANT)
    Q_PROPERTY(QVariant categoryId READ qmlCategoryId CONSTANT)
    Q_PROPERTY(QVariant mailboxLimit READ qmlMailboxLimit CONSTANT)
    Q_PROPERTY(bool popular READ popular CONSTANT)
    Q_PROPERTY(QVariant monthly READ qmlMonthly CONSTANT)
    Q_PROPERTY(QVariant yearly READ qmlYearly CONSTANT)
    Q_PROPERTY(QString diskLabel READ diskLabel CONSTANT)
public:
    struct Fields
    {
        qint64 id = 0;
        QString title;
        // Disk, category and mailbox limit are each optional; a none mailbox limit reads as
        // unlimited, per the getter's comment.
        std::optional<qint64> disk;
        std::optional<qint64> categoryId;
        std::optional<qint64> mailboxLimit;
        // False unless a Fields sets it.
        bool popular = false;
        // One optional price per billing period; an order names the id of the chosen price.
        std::optional<PackagePrice> monthly;
        std::optional<PackagePrice> yearly;
    };

    CorvanaPackage() = default;
    explicit CorvanaPackage(Fields f) : m(std::move(f)) {}
    static CorvanaPackage parse(const QJsonObject &json);

    qint64 id() const { return m.id; }
    const QString &title() const { return m.title; }
    // Disk space in megabytes.
    const std::optional<qint64> &disk() const { return m.disk; }
    const std::optional<qint64> &categoryId() const { return m.categoryId; }
    // None means unlimited.
    const std::optional<qint64> &mailboxLimit() const { return m.mailboxLimit; }
    bool popular() const { return m.popular; }
    const std::optional<PackagePrice> &monthly() const { return m.monthly; }
    const std::optional<PackagePrice> &yearly() const { return m.yearly; }
    // The disk space in gigabytes as text, without unit ("10", "1.5"; empty below 1 MB).
    QString diskLabel() const;
    const Fields &fields() const { return m; }

private:
    QVariant qmlDisk() const { return toVariant(m.disk); }
    QVariant qmlCategoryId() const { return toVariant(m.categoryId); }
    QVariant qmlMailboxLimit() const { return toVariant(m.mailboxLimit); }
    QVariant qmlMonthly() const { return toVariant(m.monthly); }
    QVariant qmlYearly() const { return toVariant(m.yearly); }
    Fields m;
};

// One mailbox of a hosting service as the provider lists it; only the number
// of entries is used, so nothing of it is kept.
class CorvanaMailbox
{
    Q_GADGET
public:
    CorvanaMailbox() = default;
    // Ignores the object and returns an empty record, so a list of these only carries how many
    // entries the provider sent.
    static CorvanaMailbox parse(const QJsonObject &) { return {}; }
};

// The disk use of a hosting service.
class ServiceUsage
{
    Q_GADGET
    Q_PROPERTY(qint64 diskUsedMb READ diskUsedMb CONSTANT)
    Q_PROPERTY(QVariant diskLimitMb READ qmlDiskLimitMb CONSTANT)
    Q_PROPERTY(bool suspended READ suspended CONSTANT)
    Q_PROPERTY(QVariant diskRatio READ qmlDiskRatio CONSTANT)
public:
    struct Fields
    {
        // The used space defaults to 0 and is always present, while the limit is optional.
        qint64 diskUsedMb = 0;
        std::optional<qint64> diskLimitMb;
        bool suspended = false;
    };

    ServiceUsage() = default;
    explicit ServiceUsage(Fields f) : m(std::move(f)) {}
    static ServiceUsage parse(const QJsonObject &json);

    qint64 diskUsedMb() const { return m.diskUsedMb; }
    const std::optional<qint64> &diskLimitMb() const { return m.diskLimitMb; }
    bool suspended() const { return m.suspended; }
    // Used over limit, clamped to 0..1; none without a positive limit.
    std::optional<double> diskRatio() const;
    const Fields &fields() const { return m; }

private:
    QVariant qmlDiskLimitMb() const { return toVariant(m.diskLimitMb); }
    // The ratio is not stored but computed by diskRatio() each time QML reads it.
    QVariant qmlDiskRatio() const { return toVariant(diskRatio()); }
    Fields m;
};

} // namespace sovra
