/*
 * Builds the catalogue's data from the hosting API's package list. catalogPackages keeps the two
 * catalogue categories sorted by disk, and packagesProvider stores that result. packageCard and
 * packageMoney turn a package into the texts of one card. orderDomainOf checks the order sheet's
 * domain, and splitPersonName prefills the billing sheet.
 */
#include "PackageCatalog.h"

#include "core/api/CorvanaApi.h"

#include "L.h"

#include <QRegularExpression>

#include <algorithm>

namespace sovra {

QList<CorvanaPackage> catalogPackages(QList<CorvanaPackage> packages)
{
    packages.removeIf([](const CorvanaPackage &p) {
        // A package without a category counts as 0 and is therefore dropped.
        const qint64 category = p.categoryId().value_or(0);
        return category != kHostingCategory && category != kWorkspaceCategory;
    });
    // stable_sort keeps the API's order among equal disks; a package without a disk sorts as 0,
    // ahead of all sized ones.
    std::stable_sort(packages.begin(), packages.end(), [](const CorvanaPackage &a, const CorvanaPackage &b) {
        return a.disk().value_or(0) < b.disk().value_or(0);
    });
    return packages;
}

const state::FutureProvider<QList<CorvanaPackage>> packagesProvider(
    QStringLiteral("packagesProvider"), [](state::Ref ref) -> QCoro::Task<QList<CorvanaPackage>> {
        const std::shared_ptr<CorvanaApi> api = ref.watch(corvanaApiProvider);
        co_return catalogPackages(co_await api->hostingPackages());
    });

QString packageMoney(Money amount)
{
    return amount.text() + QStringLiteral(" ₼");
}

QString packageMailboxText(const CorvanaPackage &package, const L &l)
{
    const std::optional<qint64> &limit = package.mailboxLimit();
    return limit ? l.pkgMailboxes(*limit) : l.pkgUnlimitedMailboxes();
}

bool PackageCardRow::operator==(const PackageCardRow &o) const
{
    // Only the id, title and popular flag of the package are compared, plus every rendered text;
    // other package fields do not make two rows differ.
    return package.fields().id == o.package.fields().id && package.title() == o.package.title()
        && package.popular() == o.package.popular() && price == o.price && period == o.period
        && secondLine == o.secondLine && disk == o.disk && mailboxes == o.mailboxes;
}

PackageCardRow packageCard(const CorvanaPackage &package, const L &l)
{
    PackageCardRow row;
    row.package = package;
    const std::optional<PackagePrice> &monthly = package.monthly();
    const std::optional<PackagePrice> &yearly = package.yearly();
    // With a monthly price of 9 and a yearly price of 90, price is "9 ₼" with the per-month period
    // and secondLine is "90 ₼" plus the per-year text. With neither price, price and period stay
    // empty.
    if (monthly) {
        row.price = packageMoney(monthly->amount());
        row.period = l.pkgPerMonth();
    } else if (yearly) {
        row.price = packageMoney(yearly->amount());
        row.period = l.pkgPerYear();
    }
    row.secondLine = monthly && yearly ? packageMoney(yearly->amount()) + l.pkgPerYear() : QStringLiteral(" ");
    const QString disk = package.diskLabel();
    row.disk = disk.isEmpty() ? QString() : l.pkgDisk(disk);
    row.mailboxes = packageMailboxText(package, l);
    return row;
}

std::optional<QString> orderDomainOf(const QString &text)
{
    static const QRegularExpression rule(QStringLiteral("^(?!-)[a-z0-9-]{1,63}(\\.[a-z0-9-]{1,63})+$"));
    // The text is lower-cased before matching, so " Shop.Example.AZ " is accepted as
    // "shop.example.az"; "example", with no dot, is refused.
    const QString domain = text.trimmed().toLower();
    if (!rule.match(domain).hasMatch())
        return std::nullopt;
    return domain;
}

NameParts splitPersonName(const QString &name)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // "  Ann  Marie Lee " gives first "Ann" and last "Marie Lee"; a single word leaves last empty.
    const QStringList words = name.trimmed().split(blanks, Qt::SkipEmptyParts);
    NameParts parts;
    if (!words.isEmpty())
        parts.first = words.first();
    if (words.size() >= 2)
        parts.last = words.mid(1).join(u' ');
    return parts;
}

} // namespace sovra
