// Opening a file that someone sent: a mail attachment today, chat and task files next.
//
// Files are saved in a private folder per account under the application's cache folder
// (owner-only access, named by a hash of the mailbox, so no other user can guess or plant
// a path), one folder per scope (a message's attachment, a chat file), so two messages'
// "report.pdf" never share a file. A file is written under a fresh name first and then
// renamed into place: a link planted where the file or one of its folders should be is
// replaced, never written through. Saved files are readable by their owner only and never
// executable. Programs and scripts are refused before anything is downloaded.
//
// The account's folder goes when the mailbox leaves (AccountForgetters).
#pragma once

#include "core/state/Container.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <QCoroTask>

#include <functional>
#include <optional>

namespace sovra {

/// The sender's file name as it is saved: path separators, the other characters Windows
/// forbids, control and invisible formatting characters (direction overrides that show
/// "invoice‮fdp.exe" as "invoice.pdf") become "_"; trailing dots and blanks, which
/// Windows drops and which would hide the real extension, and leading blanks go; a
/// reserved device name (CON, NUL, COM1 ...) gets a "_" in front; an empty result is
/// "attachment". Long names are shortened, keeping a short extension.
QString cleanAttachmentName(const QString &name);

/// True when opening a file of this name could run a program or a script (".exe",
/// ".js", ".desktop", disk images that hide their contents ...). The name is judged as
/// it would be saved (cleanAttachmentName first), without regard to letter case.
bool isRunnableAttachment(const QString &name);

/// The folder that holds every account's attachment folder: "attachments" in the
/// application's cache folder. Tests point it elsewhere.
extern const state::Provider<QString> attachmentRootProvider;

/// The folder of one account's attachments under `root`: named by a hash of the mailbox,
/// equal for every letter case of the address.
QString accountAttachmentFolder(const QString &root, const QString &account);

/// A private folder (the owner's alone) of the account's folder under `root` for files of
/// `scope` that are not attachments (recordings); made when missing, and removed with the
/// account's folder. Throws when it cannot be made.
QString privateAccountFolder(const QString &root, const QString &account, const QStringList &scope);

/// Removes an account's attachment folder and everything in it. A link in its place is
/// removed itself; nothing outside the folder is touched. True when nothing is left.
bool removeAccountAttachments(const QString &root, const QString &account);

/// One file to open.
struct AttachmentFile {
    /// The mailbox the file belongs to; its folder goes when the mailbox leaves.
    QString account;
    /// What the file belongs to, e.g. {"mail", folder id, uid, attachment id}: each
    /// different scope gets a folder of its own.
    QStringList scope;
    /// The name the sender gave.
    QString name;
    /// Writes the whole file at the path it is given (a path where nothing exists yet);
    /// throws ApiError or anything else on failure.
    std::function<QCoro::Task<void>(QString path)> download;
    /// Where the file comes from, for the platform's downloaded-file mark; may be empty.
    QUrl source;
};

/// Downloads the file into the account's folder, in place of an earlier one of the same
/// scope and name, and gives its path. Fails with the download's failure, or when a program
/// or script is named or the file cannot be put in place; nothing half-written is left.
QCoro::Task<QString> saveAttachmentFile(state::Container &container, AttachmentFile file);

/// Downloads the file into the account's folder and opens it in its default application.
/// Gives the text to show the user: the refusal of a program or script (nothing is
/// downloaded), the service's failure, "no application", or a failed download; none when
/// the file was opened.
QCoro::Task<std::optional<QString>> openAttachmentFile(state::Container &container, AttachmentFile file);

} // namespace sovra
