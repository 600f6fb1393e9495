// What a mail row derives from its message (who it names, the file chips, the paper
// clip) and what an attachment chip shows (extension, badge, breakable name), and the
// text of a draft's schedule chip.
#include "features/mail/MailRowRules.h"
#include "features/scheduled/ScheduledProviders.h"

#include "L.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace sovra;

namespace {

// U+200B, the zero-width space. Chip names get one after each separator so that a long name can
// wrap there; the expected names in the rows below are built with it.
const QChar zw(0x200B);

// An empty name becomes an absent display name rather than an empty one, so `person(email)` gives
// an address that the row can only show as its email.
MailAddress person(const QString &email, const QString &name = {})
{
    return MailAddress({name.isEmpty() ? std::nullopt : std::optional<QString>(name), email});
}

// Only id, name, kind and MIME are set. A missing kind or MIME stays `std::nullopt`, which the
// files rows rely on for a part "without a kind".
Attachment file(const QString &id, const QString &name, std::optional<QString> kind = std::nullopt,
                std::optional<QString> mime = std::nullopt)
{
    return Attachment({.id = id, .name = name, .kind = std::move(kind), .mime = std::move(mime)});
}

} // namespace

class TstMailRowRules : public QObject {
    Q_OBJECT
private slots:
    void attachmentChip_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("mime"); // "" for none
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<QString>("shown");

        // The extension comes from the last dot, so "pdf" is taken and ".pdf" leaves the shown
        // name. The remaining dot in "report.final" is a separator and gets a break after it.
        QTest::newRow("two dots") << u"report.final.pdf"_s << u"application/pdf"_s << u"pdf"_s << u"PDF"_s
                                  << u"report."_s + zw + u"final"_s;
        // A leading dot is no extension: the badge comes from the MIME type, the name stays whole.
        QTest::newRow("leading dot") << u".htaccess"_s << u"text/plain"_s << u"plain"_s << u"PLAI"_s
                                     << u"."_s + zw + u"htaccess"_s;
        // Six characters after the dot are too many for an extension; the name still loses them.
        QTest::newRow("long extension") << u"archive.backup"_s << u"application/octet-stream"_s
                                        << u"octet-stream"_s << u"OCTE"_s << u"archive"_s;
        // Five characters are still an extension, so no MIME type is needed. The badge keeps only
        // the first four, upper-cased: "ifczp" gives "IFCZ".
        QTest::newRow("five characters") << u"model.ifczp"_s << u""_s << u"ifczp"_s << u"IFCZ"_s << u"model"_s;
        // Nothing follows the dot, so the extension falls back to the MIME subtype "jpeg". The
        // dangling dot is still dropped from the shown name.
        QTest::newRow("trailing dot") << u"photo."_s << u"image/jpeg"_s << u"jpeg"_s << u"JPEG"_s << u"photo"_s;
        // With neither a name extension nor a MIME subtype, the extension is empty and the badge
        // becomes the bullet.
        QTest::newRow("no extension, no MIME") << u"README"_s << u""_s << u""_s << u"•"_s << u"README"_s;
        // The fallback needs a "/" to find a subtype, so a bare "text" yields no extension, the
        // same as having no MIME type.
        QTest::newRow("MIME without a slash") << u"README"_s << u"text"_s << u""_s << u"•"_s << u"README"_s;
        // The extension keeps the name's case; only the badge is upper-cased.
        QTest::newRow("capitals kept, badge upper") << u"Book1.Xlsx"_s << u""_s << u"Xlsx"_s << u"XLSX"_s
                                                    << u"Book1"_s;
        // Trace: the last dot and "dwg" go, leaving "site_plan-v2.rev". A break follows each "_",
        // "-" and ".", which gives three zero-width spaces.
        QTest::newRow("breaks after _ - .") << u"site_plan-v2.rev.dwg"_s << u""_s << u"dwg"_s << u"DWG"_s
                                            << u"site_"_s + zw + u"plan-"_s + zw + u"v2."_s + zw + u"rev"_s;
    }
    void attachmentChip()
    {
        QFETCH(QString, name);
        QFETCH(QString, mime);
        QFETCH(QString, extension);
        QFETCH(QString, badge);
        QFETCH(QString, shown);
        // The id is fixed and the kind is absent; an empty mime column turns into no MIME type at
        // all, not an empty string.
        const Attachment a = file(u"1"_s, name, std::nullopt,
                                  mime.isEmpty() ? std::nullopt : std::optional<QString>(mime));
        const AttachmentChipInfo info = AttachmentChipInfo::of(a);
        QCOMPARE(info.extension, extension);
        QCOMPARE(info.badge, badge);
        QCOMPARE(info.name, shown);
    }

    void who_data()
    {
        QTest::addColumn<bool>("outgoing");
        QTest::addColumn<QList<MailAddress>>("to");
        QTest::addColumn<bool>("hasSender");
        QTest::addColumn<QString>("who");
        QTest::addColumn<QString>("address");

        const MailAddress emma = person(u"emma@example.com"_s, u"Emma Brown"_s);
        const MailAddress bare = person(u"ali@corp.az"_s);
        // For incoming mail only the sender counts and the To list is ignored. The sender's
        // display name is trimmed of its surrounding spaces (see `who`).
        QTest::newRow("incoming: the sender") << false << QList<MailAddress>{emma} << true << u"Leyla Aliyeva"_s
                                              << u"leyla@nurlan-tikinti.az"_s;
        // Incoming without a sender gives empty who and address, even though there are recipients.
        QTest::newRow("incoming without sender") << false << QList<MailAddress>{emma} << false << u""_s << u""_s;
        // Outgoing rows name the first recipient and count the rest as "+N": three entries give
        // "+2". The repeated address is counted twice, so there is no de-duplication. The address
        // is the first recipient's email.
        QTest::newRow("outgoing: three recipients") << true << QList<MailAddress>{emma, bare, bare} << true
                                                    << u"Emma Brown +2"_s << u"emma@example.com"_s;
        // A recipient without a display name is named by the email itself.
        QTest::newRow("outgoing: an address alone") << true << QList<MailAddress>{bare} << true << u"ali@corp.az"_s
                                                    << u"ali@corp.az"_s;
        // No recipients gives empty texts even though a sender is set.
        QTest::newRow("outgoing without recipients") << true << QList<MailAddress>{} << true << u""_s << u""_s;
    }
    void who()
    {
        QFETCH(bool, outgoing);
        QFETCH(QList<MailAddress>, to);
        QFETCH(bool, hasSender);
        QFETCH(QString, who);
        QFETCH(QString, address);
        MessageSummary::Fields f;
        f.uid = 7;
        f.to = to;
        if (hasSender)
            f.from = person(u"leyla@nurlan-tikinti.az"_s, u" Leyla Aliyeva "_s);
        // The second argument picks the outgoing reading: To list rather than sender.
        const MailRowInfo info = MailRowInfo::of(MessageSummary(f), outgoing);
        QCOMPARE(info.who, who);
        QCOMPARE(info.address, address);
    }

    void files_data()
    {
        QTest::addColumn<QList<Attachment>>("attachments");
        QTest::addColumn<bool>("hasAttachments");
        QTest::addColumn<int>("attachmentCount");
        QTest::addColumn<QStringList>("chipKeys");
        QTest::addColumn<int>("moreFiles");
        QTest::addColumn<bool>("clip");

        // Kind "inline" marks a part that is not a file: it never gets a chip.
        const Attachment logo = file(u"9"_s, u"logo.png"_s, u"inline"_s);
        QList<Attachment> five;
        for (int i = 1; i <= 5; ++i)
            five << file(QString::number(i), u"part%1.pdf"_s.arg(i), u"attachment"_s);
        // The message announces attachments, but none is a file, so no chip is shown and the paper
        // clip stands in for them.
        QTest::newRow("only inline parts: clip, no chips") << QList<Attachment>{logo} << true << 1 << QStringList{}
                                                           << 0 << true;
        // Chip keys join folder, uid and attachment id ("inbox:7:1"). Only the first three files
        // get chips; the other two are counted as "+2". With chips shown there is no clip.
        QTest::newRow("five files: three chips and +2")
            << five << true << 5 << QStringList{u"inbox:7:1"_s, u"inbox:7:2"_s, u"inbox:7:3"_s} << 2 << false;
        // A part without a kind is a file; the inline logo is not.
        QTest::newRow("no kind counts as a file") << QList<Attachment>{logo, file(u"2"_s, u"a.txt"_s)} << true << 2
                                                  << QStringList{u"inbox:7:2"_s} << 1 << false;
        // `hasAttachments` false and an empty list show neither chips nor a clip.
        QTest::newRow("nothing listed, nothing announced") << QList<Attachment>{} << false << 0 << QStringList{} << 0
                                                           << false;
    }
    void files()
    {
        QFETCH(QList<Attachment>, attachments);
        QFETCH(bool, hasAttachments);
        QFETCH(int, attachmentCount);
        QFETCH(QStringList, chipKeys);
        QFETCH(int, moreFiles);
        QFETCH(bool, clip);
        MessageSummary::Fields f;
        f.uid = 7;
        f.folderId = u"inbox"_s;
        f.attachments = attachments;
        f.hasAttachments = hasAttachments;
        f.attachmentCount = attachmentCount;
        const MailRowInfo info = MailRowInfo::of(MessageSummary(f), false);
        QCOMPARE(info.chipKeys, chipKeys);
        // Chips and keys are built together, one chip per key.
        QCOMPARE(info.chips.size(), chipKeys.size());
        QCOMPARE(info.moreFiles, moreFiles);
        QCOMPARE(info.showsClip, clip);
    }

    void subjectAndSnippetTrimmed()
    {
        MessageSummary::Fields f;
        // A subject of spaces only comes back as a null string, not as an empty trimmed one.
        f.subject = u"   "_s;
        // Trimming also removes the trailing newline from the snippet.
        f.snippet = u"  Salam!\n"_s;
        const MailRowInfo info = MailRowInfo::of(MessageSummary(f), false);
        QCOMPARE(info.subject, QString()); // the view says "(no subject)"
        QCOMPARE(info.snippet, u"Salam!"_s);
    }

    // Row texts are laid out without mark positioning, so decomposed accents are composed.
    void textsComposed()
    {
        MessageSummary::Fields f;
        // Each "e" plus combining acute composes to "é". "ə" has no decomposed form, so it passes
        // through unchanged.
        f.subject = u"Re\u0301sume\u0301 \u0259"_s;
        f.snippet = u"C\u0327ox sag\u0306 ol"_s;
        // The sender's decomposed display name is composed too, since for incoming rows it becomes
        // who.
        f.from = MailAddress({u"Go\u0308kc\u0327e"_s, u"gokce@firma.az"_s});
        const MailRowInfo info = MailRowInfo::of(MessageSummary(f), false);
        QCOMPARE(info.subject, u"R\u00e9sum\u00e9 \u0259"_s);
        QCOMPARE(info.snippet, u"\u00c7ox sa\u011f ol"_s);
        QCOMPARE(info.who, u"G\u00f6k\u00e7e"_s);
    }

    void scheduleChip_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QDateTime>("sendAt");
        QTest::addColumn<bool>("timeOnly");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("failed");

        // A chip shows "Today" or "Tomorrow" relative to the day of the fixed time passed at the
        // call, then month and day, then a year once it differs.
        const QDateTime now(QDate(2026, 3, 10), QTime(12, 0));
        QTest::newRow("today") << u"pending"_s << QDateTime(QDate(2026, 3, 10), QTime(14, 30)) << false
                               << u"Today 14:30"_s << false;
        QTest::newRow("tomorrow") << u"pending"_s << QDateTime(QDate(2026, 3, 11), QTime(9, 0)) << false
                                  << u"Tomorrow 09:00"_s << false;
        QTest::newRow("this year") << u"pending"_s << QDateTime(QDate(2026, 7, 5), QTime(9, 0)) << false
                                   << u"Jul 5, 09:00"_s << false;
        QTest::newRow("next year") << u"pending"_s << QDateTime(QDate(2027, 1, 5), QTime(9, 0)) << false
                                   << u"Jan 5, 2027, 09:00"_s << false;
        // A "sending" status replaces the time with "Sending…" whatever the send time is.
        QTest::newRow("sending") << u"sending"_s << QDateTime(QDate(2026, 3, 10), QTime(11, 0)) << false
                                 << u"Sending…"_s << false;
        // A failed entry reads "Not sent" and is flagged as failed.
        QTest::newRow("failed") << u"failed"_s << QDateTime(QDate(2026, 3, 10), QTime(11, 0)) << false
                                << u"Not sent"_s << true;
        // Asked for time only, a failed entry shows its time like a pending one and is not
        // flagged. The 11:00 time, before noon, still counts as "Today".
        QTest::newRow("failed, time only") << u"failed"_s << QDateTime(QDate(2026, 3, 10), QTime(11, 0)) << true
                                           << u"Today 11:00"_s << false;
        // An invalid send time becomes an absent `sendAt` (see the construction below) and reads
        // "Scheduled".
        QTest::newRow("no send time") << u"pending"_s << QDateTime() << false << u"Scheduled"_s << false;
    }
    void scheduleChip()
    {
        QFETCH(QString, status);
        QFETCH(QDateTime, sendAt);
        QFETCH(bool, timeOnly);
        QFETCH(QString, text);
        QFETCH(bool, failed);
        const ScheduledMessage entry({.id = 1, .draftUid = 5,
                                      .sendAt = sendAt.isValid() ? std::optional<QDateTime>(sendAt) : std::nullopt,
                                      .status = status});
        const LEn en;
        // The current time is passed in rather than read from the clock, so the Today/Tomorrow
        // rows give the same result on any day.
        QCOMPARE(scheduleChipText(entry, timeOnly, en, QDateTime(QDate(2026, 3, 10), QTime(12, 0))), text);
        QCOMPARE(scheduleChipFailed(entry, timeOnly), failed);
    }
};

// The rules need no GUI, so the test runs with a core application only.
QTEST_GUILESS_MAIN(TstMailRowRules)
#include "tst_mail_row_rules.moc"
