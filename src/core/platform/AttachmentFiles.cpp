#include "AttachmentFiles.h"

#include "L.h"
#include "core/errors/ApiError.h"
#include "core/i18n/LocaleProviders.h"
#include "core/platform/AccountForgetters.h"
#include "core/platform/DownloadMark.h"
#include "core/platform/FileOpener.h"
#include "core/storage/MailboxAddress.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <QStandardPaths>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <filesystem>
#include <system_error>
#endif

#include <stdexcept>

namespace sovra {

namespace {

// Short enough that the whole path stays under Windows' classic 260 characters, which
// some applications still cannot open beyond.
constexpr qsizetype kMaxNameLength = 120;
constexpr qsizetype kMaxExtensionLength = 16;
constexpr qsizetype kHashLength = 32; // hex digits: 128 bits of SHA-256

bool replacedInName(QChar c)
{
    switch (c.unicode()) {
    case u'\\': case u'/': case u':': case u'*': case u'?': case u'"': case u'<': case u'>': case u'|':
        return true;
    default:
        break;
    }
    // Control characters, and the invisible formatting ones: direction marks and overrides,
    // zero-width characters, the byte order mark.
    const QChar::Category category = c.category();
    return category == QChar::Other_Control || category == QChar::Other_Format;
}

bool isReservedDeviceName(const QString &name)
{
    QString stem = name.section(u'.', 0, 0);
    while (!stem.isEmpty() && stem.back().isSpace())
        stem.chop(1);
    stem = stem.toUpper();
    static const QSet<QString> fixed{QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"),
                                     QStringLiteral("NUL"), QStringLiteral("CONIN$"), QStringLiteral("CONOUT$")};
    if (fixed.contains(stem))
        return true;
    return stem.size() == 4 && (stem.startsWith(QLatin1String("COM")) || stem.startsWith(QLatin1String("LPT")))
           && stem.back().isDigit();
}

// Types that run something when they are opened: programs, installers, scripts of the
// system's hosts, shortcuts and settings files that start programs, and disk images,
// whose contents open without the downloaded-file mark.
const QSet<QString> &runnableExtensions()
{
    static const QSet<QString> set = [] {
        QSet<QString> s;
        for (const char *e : {
                 // Windows programs, installers and libraries that the system runs
                 "exe", "com", "scr", "pif", "bat", "cmd", "msi", "msp", "mst", "msix", "msixbundle", "appx",
                 "appxbundle", "cpl", "gadget", "msc", "inf", "ins", "isp", "application", "appref-ms", "xbap",
                 "xll", "diagcab",
                 // script hosts
                 "ps1", "ps1xml", "ps2", "ps2xml", "psc1", "psc2", "psm1", "msh", "msh1", "msh2", "mshxml",
                 "msh1xml", "msh2xml", "vb", "vbs", "vbe", "js", "jse", "ws", "wsc", "wsf", "wsh", "sct", "hta",
                 "jar", "jnlp", "py", "pyw", "pyz", "pyzw", "chm", "hlp",
                 // shortcuts and settings that start programs
                 "lnk", "url", "reg", "scf", "shb", "shs", "settingcontent-ms", "library-ms", "search-ms",
                 "searchconnector-ms",
                 // disk images
                 "iso", "img", "vhd", "vhdx",
                 // free desktops: launchers and shell scripts
                 "desktop", "sh", "bash", "csh", "ksh", "zsh", "run", "appimage",
             })
            s.insert(QString::fromLatin1(e));
        return s;
    }();
    return set;
}

QString hashHex(const QByteArray &data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex().left(kHashLength));
}

// Parts joined with their lengths, so that no two different scopes give the same text.
QString scopeHash(const QStringList &scope)
{
    QByteArray joined;
    for (const QString &part : scope) {
        const QByteArray utf8 = part.toUtf8();
        joined += QByteArray::number(utf8.size()) + ':' + utf8 + ';';
    }
    return hashHex(joined);
}

#ifdef Q_OS_UNIX

QByteArray native(const QString &path) { return QFile::encodeName(path); }

// Makes `path` a folder that only we can enter. A link in its place is removed (never
// followed) and a real folder made; anything else that is not our folder is refused.
bool ensurePrivateFolder(const QString &path)
{
    const QByteArray p = native(path);
    for (int attempt = 0; attempt < 3; ++attempt) {
        struct stat st {};
        if (::lstat(p.constData(), &st) != 0) {
            if (errno != ENOENT)
                return false;
            if (::mkdir(p.constData(), 0700) != 0 && errno != EEXIST)
                return false;
            continue; // look again at what is there now
        }
        if (S_ISLNK(st.st_mode)) {
            if (::unlink(p.constData()) != 0)
                return false;
            continue;
        }
        if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
            return false;
        if ((st.st_mode & 07777) != 0700 && ::chmod(p.constData(), 0700) != 0)
            return false;
        return true;
    }
    return false;
}

bool isLinkOrExists(const QString &path)
{
    struct stat st {};
    return ::lstat(native(path).constData(), &st) == 0 || errno != ENOENT;
}

bool isRegularFile(const QString &path)
{
    struct stat st {};
    return ::lstat(native(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isLink(const QString &path)
{
    struct stat st {};
    return ::lstat(native(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool makeOwnerOnly(const QString &path) { return ::chmod(native(path).constData(), 0600) == 0; }

// rename(2) replaces whatever is at `to`, a link included, without following it.
bool replaceWith(const QString &from, const QString &to)
{
    return ::rename(native(from).constData(), native(to).constData()) == 0;
}

#else

bool isLink(const QString &path)
{
    const QFileInfo info(path);
    return info.isSymLink() || info.isJunction();
}

bool ensurePrivateFolder(const QString &path)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        const QFileInfo info(path);
        if (isLink(path)) {
            if (!QFile::remove(path) && !QDir().rmdir(path))
                return false;
            continue;
        }
        if (!info.exists()) {
            QDir().mkdir(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            continue;
        }
        return info.isDir();
    }
    return false;
}

bool isLinkOrExists(const QString &path) { return isLink(path) || QFileInfo::exists(path); }

bool isRegularFile(const QString &path)
{
    const QFileInfo info(path);
    return !isLink(path) && info.isFile();
}

bool makeOwnerOnly(const QString &path) { return QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner); }

// MoveFileEx with MOVEFILE_REPLACE_EXISTING: replaces a file or a link at `to`.
bool replaceWith(const QString &from, const QString &to)
{
    std::error_code error;
    std::filesystem::rename(from.toStdWString(), to.toStdWString(), error);
    return !error;
}

#endif

/// The folders from the root down to the scope's, each made private; the scope's path.
QString preparedScopeFolder(const QString &root, const QString &account, const QStringList &scope)
{
    const QString accountFolder = accountAttachmentFolder(root, account);
    const QString scopeFolder = accountFolder + u'/' + scopeHash(scope);
    const QString parent = QFileInfo(root).absolutePath();
    if (!QDir().mkpath(parent) || !ensurePrivateFolder(root) || !ensurePrivateFolder(accountFolder)
        || !ensurePrivateFolder(scopeFolder))
        throw std::runtime_error("the attachment folder cannot be prepared");
    return scopeFolder;
}

QString freshPartialPath(const QString &accountFolder)
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        const QString path = accountFolder + QStringLiteral("/part-")
                             + QString::number(QRandomGenerator::system()->generate64(), 16);
        if (!isLinkOrExists(path))
            return path;
    }
    throw std::runtime_error("no free name for a download");
}

} // namespace

QString cleanAttachmentName(const QString &name)
{
    QString clean;
    clean.reserve(name.size());
    for (const QChar c : name)
        clean += replacedInName(c) ? QChar(u'_') : c;
    while (!clean.isEmpty() && (clean.back() == u'.' || clean.back().isSpace()))
        clean.chop(1);
    while (!clean.isEmpty() && clean.front().isSpace())
        clean.remove(0, 1);
    if (clean.isEmpty())
        return QStringLiteral("attachment");
    if (isReservedDeviceName(clean))
        clean.prepend(u'_');
    if (clean.size() > kMaxNameLength) {
        const qsizetype dot = clean.lastIndexOf(u'.');
        const qsizetype extension = dot > 0 ? clean.size() - dot : 0;
        if (extension > 0 && extension <= kMaxExtensionLength)
            clean = clean.left(kMaxNameLength - extension) + clean.mid(dot);
        else
            clean.truncate(kMaxNameLength);
        // Cutting may leave a trailing blank or dot before the extension, never at the end.
        while (!clean.isEmpty() && (clean.back() == u'.' || clean.back().isSpace()))
            clean.chop(1);
    }
    return clean.isEmpty() ? QStringLiteral("attachment") : clean;
}

bool isRunnableAttachment(const QString &name)
{
    const QString clean = cleanAttachmentName(name);
    const qsizetype dot = clean.lastIndexOf(u'.');
    if (dot < 0)
        return false;
    return runnableExtensions().contains(clean.mid(dot + 1).toLower());
}

const state::Provider<QString> attachmentRootProvider(QStringLiteral("attachmentRootProvider"), [](state::Ref) {
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/attachments");
});

QString accountAttachmentFolder(const QString &root, const QString &account)
{
    return root + u'/' + hashHex(mailboxKey(account).toUtf8());
}

QString privateAccountFolder(const QString &root, const QString &account, const QStringList &scope)
{
    return preparedScopeFolder(root, account, scope);
}

bool removeAccountAttachments(const QString &root, const QString &account)
{
    if (root.isEmpty() || account.isEmpty())
        return false;
    const QString folder = accountAttachmentFolder(root, account);
    if (isLink(folder))
        return QFile::remove(folder);
    if (!QFileInfo::exists(folder))
        return true;
    // Links inside are removed themselves, never followed.
    return QDir(folder).removeRecursively();
}

QCoro::Task<QString> saveAttachmentFile(state::Container &container, AttachmentFile file)
{
    if (isRunnableAttachment(file.name))
        throw std::runtime_error("a program or script is not saved");
    const QString root = container.read(attachmentRootProvider);
    if (root.isEmpty() || file.account.isEmpty() || !file.download)
        throw std::runtime_error("nowhere to save the attachment");
    const QString folder = preparedScopeFolder(root, file.account, file.scope);
    const QString target = folder + u'/' + cleanAttachmentName(file.name);
    const QString partial = freshPartialPath(accountAttachmentFolder(root, file.account));
    // Taken now: the container may be gone once the download ends.
    const std::shared_ptr<DownloadMark> mark = container.read(downloadMarkProvider);
    try {
        co_await file.download(partial);
        if (!isRegularFile(partial) || !makeOwnerOnly(partial) || !replaceWith(partial, target))
            throw std::runtime_error("the attachment cannot be put in place");
    } catch (...) {
        if (isLinkOrExists(partial))
            QFile::remove(partial);
        throw;
    }
    mark->mark(target, file.source);
    co_return target;
}

QCoro::Task<std::optional<QString>> openAttachmentFile(state::Container &container, AttachmentFile file)
{
    const QPointer<state::Container> guard(&container);
    const std::shared_ptr<const L> texts = container.read(lProvider);
    if (isRunnableAttachment(file.name))
        co_return texts->attachmentRefused();
    std::optional<QString> message;
    try {
        const QString target = co_await saveAttachmentFile(container, std::move(file));
        // Saved, but the client is going: nothing more is opened.
        if (!guard)
            co_return std::nullopt;
        if (!co_await openDownloadedFile(*guard, target))
            message = texts->attNoApp();
    } catch (const ApiError &error) {
        message = error.message();
    } catch (...) {
        message = texts->attDownloadFailed();
    }
    co_return message;
}

namespace {

// The account's attachments go with the mailbox.
[[maybe_unused]] const bool kForgetsAttachments =
    registerAccountForgetter([](state::Container &container, const QString &email) {
        removeAccountAttachments(container.read(attachmentRootProvider), email);
    });

} // namespace

} // namespace sovra
