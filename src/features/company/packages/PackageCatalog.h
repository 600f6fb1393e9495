// The hosting package catalogue: the packages on offer (`packagesProvider`), what a card
// shows of one, and the rules of the order sheet (the domain) and the billing address (the
// name split). The view model of the catalogue is PackagesModel.
#pragma once

#include "core/api/models/CompanyRecords.h"
#include "core/state/Container.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace sovra {

class L;

/// The two groups of the catalogue, in the order shown.
inline constexpr qint64 kHostingCategory = 165;
inline constexpr qint64 kWorkspaceCategory = 166;

/// The packages of the two groups' categories, by disk ascending (none counts as 0; equal
/// disks keep the provider's order). Every other category is dropped.
QList<CorvanaPackage> catalogPackages(QList<CorvanaPackage> packages);

/// The hosting packages on offer, loaded on first use. A loaded list stays for the run; a
/// failed load does not (the catalogue asks again on a retry and at its next opening).
extern const state::FutureProvider<QList<CorvanaPackage>> packagesProvider;

/// "9 ₼", "120.50 ₼": the money text of the catalogue and the order sheet.
QString packageMoney(Money amount);

/// What one card shows.
class PackageCardRow {
    Q_GADGET
    QML_VALUE_TYPE(packageCardRow)
    Q_PROPERTY(qint64 id READ id CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(bool popular READ popular CONSTANT)
    /// The monthly price when there is one, else the yearly: "9 ₼".
    Q_PROPERTY(QString price MEMBER price CONSTANT)
    /// "/mo" or "/yr" after the main price.
    Q_PROPERTY(QString period MEMBER period CONSTANT)
    /// The yearly price under a monthly one ("90 ₼/yr"), else a single blank.
    Q_PROPERTY(QString secondLine MEMBER secondLine CONSTANT)
    /// "10 GB disk", or "" without a disk size.
    Q_PROPERTY(QString disk MEMBER disk CONSTANT)
    /// "10 mailboxes" or "Unlimited mailboxes".
    Q_PROPERTY(QString mailboxes MEMBER mailboxes CONSTANT)
public:
    CorvanaPackage package;
    QString price;
    QString period;
    QString secondLine;
    QString disk;
    QString mailboxes;

    qint64 id() const { return package.id(); }
    QString title() const { return package.title(); }
    bool popular() const { return package.popular(); }
    bool operator==(const PackageCardRow &other) const;
};

PackageCardRow packageCard(const CorvanaPackage &package, const L &l);

/// The mailbox text of a package: its limit, or unlimited.
QString packageMailboxText(const CorvanaPackage &package, const L &l);

/// The order sheet's domain: the text trimmed and in lower case when it is a domain name
/// (labels of a to z, digits and hyphens, 1 to 63 long, at least two, not starting with a
/// hyphen); none otherwise.
std::optional<QString> orderDomainOf(const QString &text);

/// The billing sheet's first and last name from the session's name: the first word, and the
/// other words joined by one blank.
struct NameParts {
    QString first;
    QString last;
};
NameParts splitPersonName(const QString &name);

} // namespace sovra

Q_DECLARE_METATYPE(sovra::PackageCardRow)
