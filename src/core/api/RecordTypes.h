// The service's records as QML value types: a delegate or a sheet declares
// `required property todoItem task` (or `property corvanaInvoice invoice`) and reads the
// record's properties by name, typed, as the C++ does. The records themselves stay plain
// gadgets of the records library, which knows nothing of QML; this header names them to
// the "Sovra" module.
#pragma once

#include "api/models/AccountRecords.h"
#include "api/models/CompanyRecords.h"
#include "api/models/MailRecords.h"
#include "api/models/Money.h"
#include "api/models/Paging.h"
#include "api/models/PeopleRecords.h"
#include "api/models/TaskRecords.h"

#include <QtQml/qqml.h>

namespace sovra::qmlrecords {

// Every wrapper below works the same way. Q_GADGET lets moc read the macros, and QML_FOREIGN
// points the registration at the record, so QML sees the record's own properties. QML_VALUE_TYPE
// gives the lower-case name that QML files use to declare properties. The wrapper itself declares
// no members.
struct AccountInfoType {
    Q_GADGET
    QML_FOREIGN(sovra::AccountInfo)
    QML_VALUE_TYPE(accountInfo)
};

// QML requires value type names to begin with a lower-case letter. Renaming one here breaks every
// QML property declared with the old name, and the C++ build reports nothing.
struct SignatureType {
    Q_GADGET
    QML_FOREIGN(sovra::Signature)
    QML_VALUE_TYPE(signature)
};

struct TwoFactorStatusType {
    Q_GADGET
    QML_FOREIGN(sovra::TwoFactorStatus)
    QML_VALUE_TYPE(twoFactorStatus)
};

struct TwoFactorEnrollmentType {
    Q_GADGET
    QML_FOREIGN(sovra::TwoFactorEnrollment)
    QML_VALUE_TYPE(twoFactorEnrollment)
};

struct TwoFactorChallengeType {
    Q_GADGET
    QML_FOREIGN(sovra::TwoFactorChallenge)
    QML_VALUE_TYPE(twoFactorChallenge)
};

struct CompanyDomainType {
    Q_GADGET
    QML_FOREIGN(sovra::CompanyDomain)
    QML_VALUE_TYPE(companyDomain)
};

struct CompanySessionType {
    Q_GADGET
    QML_FOREIGN(sovra::CompanySession)
    QML_VALUE_TYPE(companySession)
};

struct CompanyMemberType {
    Q_GADGET
    QML_FOREIGN(sovra::CompanyMember)
    QML_VALUE_TYPE(companyMember)
};

struct CompanyMembersType {
    Q_GADGET
    QML_FOREIGN(sovra::CompanyMembers)
    QML_VALUE_TYPE(companyMembers)
};

struct InOutType {
    Q_GADGET
    QML_FOREIGN(sovra::InOut)
    QML_VALUE_TYPE(inOut)
};

struct SeriesPointType {
    Q_GADGET
    QML_FOREIGN(sovra::SeriesPoint)
    QML_VALUE_TYPE(seriesPoint)
};

struct MemberStatsType {
    Q_GADGET
    QML_FOREIGN(sovra::MemberStats)
    QML_VALUE_TYPE(memberStats)
};

struct CompanyAnalyticsType {
    Q_GADGET
    QML_FOREIGN(sovra::CompanyAnalytics)
    QML_VALUE_TYPE(companyAnalytics)
};

struct PersonLoadType {
    Q_GADGET
    QML_FOREIGN(sovra::PersonLoad)
    QML_VALUE_TYPE(personLoad)
};

struct InvoiceItemType {
    Q_GADGET
    QML_FOREIGN(sovra::InvoiceItem)
    QML_VALUE_TYPE(invoiceItem)
};

// corvanaInvoice is the name a sheet uses in `property corvanaInvoice invoice`. It is the same
// CorvanaInvoice record that CorvanaApi's invoice and invoices calls return.
struct CorvanaInvoiceType {
    Q_GADGET
    QML_FOREIGN(sovra::CorvanaInvoice)
    QML_VALUE_TYPE(corvanaInvoice)
};

struct PackagePriceType {
    Q_GADGET
    QML_FOREIGN(sovra::PackagePrice)
    QML_VALUE_TYPE(packagePrice)
};

struct CorvanaPackageType {
    Q_GADGET
    QML_FOREIGN(sovra::CorvanaPackage)
    QML_VALUE_TYPE(corvanaPackage)
};

// CorvanaMailboxType and ServiceUsageType name the records that CorvanaApi's mailboxes and usage
// calls return, so QML can hold them as typed properties.
struct CorvanaMailboxType {
    Q_GADGET
    QML_FOREIGN(sovra::CorvanaMailbox)
    QML_VALUE_TYPE(corvanaMailbox)
};

struct ServiceUsageType {
    Q_GADGET
    QML_FOREIGN(sovra::ServiceUsage)
    QML_VALUE_TYPE(serviceUsage)
};

struct MailAddressType {
    Q_GADGET
    QML_FOREIGN(sovra::MailAddress)
    QML_VALUE_TYPE(mailAddress)
};

struct AttachmentType {
    Q_GADGET
    QML_FOREIGN(sovra::Attachment)
    QML_VALUE_TYPE(attachment)
};

// SovraApi's inboxHead and search both return MessageSummary records, so list delegates can
// declare one messageSummary property for either source.
struct MessageSummaryType {
    Q_GADGET
    QML_FOREIGN(sovra::MessageSummary)
    QML_VALUE_TYPE(messageSummary)
};

struct ThreadEntryType {
    Q_GADGET
    QML_FOREIGN(sovra::ThreadEntry)
    QML_VALUE_TYPE(threadEntry)
};

struct MessageDetailType {
    Q_GADGET
    QML_FOREIGN(sovra::MessageDetail)
    QML_VALUE_TYPE(messageDetail)
};

struct FolderType {
    Q_GADGET
    QML_FOREIGN(sovra::Folder)
    QML_VALUE_TYPE(folder)
};

struct DraftDetailType {
    Q_GADGET
    QML_FOREIGN(sovra::DraftDetail)
    QML_VALUE_TYPE(draftDetail)
};

struct ScheduledMessageType {
    Q_GADGET
    QML_FOREIGN(sovra::ScheduledMessage)
    QML_VALUE_TYPE(scheduledMessage)
};

struct MailWriteResultType {
    Q_GADGET
    QML_FOREIGN(sovra::MailWriteResult)
    QML_VALUE_TYPE(mailWriteResult)
};

// Money and PageMeta come from Money.h and Paging.h, both included above. A new record needs its
// header included and a wrapper here before QML can name it as a type.
struct MoneyType {
    Q_GADGET
    QML_FOREIGN(sovra::Money)
    QML_VALUE_TYPE(money)
};

struct PageMetaType {
    Q_GADGET
    QML_FOREIGN(sovra::PageMeta)
    QML_VALUE_TYPE(pageMeta)
};

struct ContactType {
    Q_GADGET
    QML_FOREIGN(sovra::Contact)
    QML_VALUE_TYPE(contact)
};

struct StaffMemberType {
    Q_GADGET
    QML_FOREIGN(sovra::StaffMember)
    QML_VALUE_TYPE(staffMember)
};

struct ChatPeerType {
    Q_GADGET
    QML_FOREIGN(sovra::ChatPeer)
    QML_VALUE_TYPE(chatPeer)
};

// chat, sendChat, sendVoice and companyThread all return ChatMessage records, so QML holds
// messages from any of them under the one chatMessage type.
struct ChatMessageType {
    Q_GADGET
    QML_FOREIGN(sovra::ChatMessage)
    QML_VALUE_TYPE(chatMessage)
};

struct ChatPairType {
    Q_GADGET
    QML_FOREIGN(sovra::ChatPair)
    QML_VALUE_TYPE(chatPair)
};

struct TaskAssigneeType {
    Q_GADGET
    QML_FOREIGN(sovra::TaskAssignee)
    QML_VALUE_TYPE(taskAssignee)
};

struct ChecklistItemType {
    Q_GADGET
    QML_FOREIGN(sovra::ChecklistItem)
    QML_VALUE_TYPE(checklistItem)
};

struct TaskAttachmentType {
    Q_GADGET
    QML_FOREIGN(sovra::TaskAttachment)
    QML_VALUE_TYPE(taskAttachment)
};

struct TaskUpdateType {
    Q_GADGET
    QML_FOREIGN(sovra::TaskUpdate)
    QML_VALUE_TYPE(taskUpdate)
};

struct TaskGroupType {
    Q_GADGET
    QML_FOREIGN(sovra::TaskGroup)
    QML_VALUE_TYPE(taskGroup)
};

struct TaskBoardType {
    Q_GADGET
    QML_FOREIGN(sovra::TaskBoard)
    QML_VALUE_TYPE(taskBoard)
};

struct TodoItemType {
    Q_GADGET
    QML_FOREIGN(sovra::TodoItem)
    QML_VALUE_TYPE(todoItem)
};

} // namespace sovra::qmlrecords
