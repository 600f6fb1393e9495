// The localisation table and the code generated from it: every member answers in every
// language with its values filled in, the plural rules, and the choice of language.
#include "L.h"
#include "LObject.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaMethod>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <stdexcept>

using namespace Qt::StringLiterals;
using namespace sovra;

namespace {

// An unreadable file, or one that is not a JSON object, gives an empty object.
// tableMatchesGeneratedMembers checks for that, and everyMemberAnswersInEveryLanguage then fails
// its count of more than 700 members.
QJsonObject loadTable()
{
    QFile f(QStringLiteral(SOVRA_SOURCE_DIR "/src/l10n/strings.json"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

// Top-level keys starting with an underscore are not members; every other key is one member name,
// in the object's key order.
QStringList tableMembers(const QJsonObject &table)
{
    QStringList names;
    for (auto it = table.begin(); it != table.end(); ++it)
        if (!it.key().startsWith(u'_'))
            names << it.key();
    return names;
}

// The argument list of an entry as the generator sees it: the plural count first unless declared.
QList<QPair<QString, QString>> argsOf(const QJsonObject &entry)
{
    // Each "args" entry is a two-element array of name and kind. A plural name already declared
    // keeps its declared place; otherwise it is put first with kind "int". For example, plural "n"
    // with no args gives the list [("n", "int")].
    QList<QPair<QString, QString>> args;
    for (const QJsonValue &a : entry.value(u"args").toArray())
        args.append({a.toArray().at(0).toString(), a.toArray().at(1).toString()});
    const QString plural = entry.value(u"plural").toString();
    if (!plural.isEmpty()) {
        bool declared = false;
        for (const auto &a : args)
            declared = declared || a.first == plural;
        if (!declared)
            args.prepend({plural, u"int"_s});
    }
    return args;
}

// Each {word} is replaced by its value in a single pass over the original text, so an inserted
// value is never scanned again. A placeholder with no value stays as written, because value()
// falls back to the whole match: "{n} xs" with n = "5" gives "5 xs", while "{m}" with no m stays
// "{m}".
QString fillTemplate(QString text, const QHash<QString, QString> &values)
{
    // Static, so the pattern is compiled once. Because of \w+, a brace pair with no word inside,
    // or a lone brace, passes through unchanged.
    static const QRegularExpression ph(u"\\{(\\w+)\\}"_s);
    QString out;
    qsizetype last = 0;
    for (auto it = ph.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        // This appends the text between the end of the previous match and the start of this one.
        out += QStringView(text).mid(last, m.capturedStart() - last);
        out += values.value(m.captured(1), m.captured(0));
        last = m.capturedEnd();
    }
    // The text after the last placeholder, or the whole text when there is none.
    out += QStringView(text).mid(last);
    return out;
}

// Calls a member of the QML-facing object by name: a property for a fixed text, an invokable otherwise.
QString callMember(LObject &obj, const QString &name, const QList<QVariant> &args, bool *ok)
{
    *ok = false;
    // With no arguments the member is read as a property; an unknown name gives an invalid
    // QVariant, so ok stays false.
    if (args.isEmpty()) {
        const QVariant v = obj.property(name.toUtf8().constData());
        *ok = v.isValid();
        return v.toString();
    }
    const QMetaObject *mo = obj.metaObject();
    QMetaMethod method;
    // Only methods declared by the object's own class are searched, from methodOffset on; when a
    // name appears more than once, the last one wins.
    for (int i = mo->methodOffset(); i < mo->methodCount(); ++i)
        if (QString::fromLatin1(mo->method(i).name()) == name)
            method = mo->method(i);
    if (!method.isValid() || method.parameterCount() != args.size())
        return {};
    // Each argument is converted, in a copy, to the exact parameter metatype; the doubles passed
    // for counts become whatever type the method declares. A failed conversion ends the call with
    // ok false.
    QList<QVariant> converted = args;
    // Up to three arguments are passed; entries beyond the argument count stay
    // default-constructed.
    QGenericArgument g[3];
    for (int i = 0; i < converted.size() && i < 3; ++i) {
        QVariant &v = converted[i];
        if (!v.convert(method.parameterMetaType(i)))
            return {};
        // g points into converted, so converted must stay alive and unchanged until invoke below
        // returns.
        g[i] = QGenericArgument(v.metaType().name(), v.constData());
    }
    QString result;
    *ok = method.invoke(&obj, Qt::DirectConnection, Q_RETURN_ARG(QString, result), g[0], g[1], g[2]);
    return result;
}

using CountText = QString (L::*)(qint64) const;

} // namespace

class TstL10n : public QObject
{
    Q_OBJECT

private slots:
    void tableMatchesGeneratedMembers();
    void everyMemberAnswersInEveryLanguage_data();
    void everyMemberAnswersInEveryLanguage();
    void pluralForms_data();
    void pluralForms();
    void valuesAreInsertedOnce();
    void lookupByLocale_data();
    void lookupByLocale();
    void unsupportedLocale();
    void generatorRejectsBrokenTables_data();
    void generatorRejectsBrokenTables();
};

// The generated member list must have no duplicates and, once sorted, equal the table's member
// keys, so a table edited without regenerating fails here.
void TstL10n::tableMatchesGeneratedMembers()
{
    const QJsonObject table = loadTable();
    QVERIFY2(!table.isEmpty(), "strings.json could not be read");
    QStringList fromTable = tableMembers(table);
    QStringList generated = allLMembers();
    // A set smaller than the list means some name was generated twice.
    QCOMPARE(QSet<QString>(generated.begin(), generated.end()).size(), generated.size());
    fromTable.sort();
    generated.sort();
    QCOMPARE(generated, fromTable);
}

void TstL10n::everyMemberAnswersInEveryLanguage_data()
{
    QTest::addColumn<QString>("lang");
    for (const char *lang : {"az", "en", "ru", "tr"})
        QTest::newRow(lang) << QString::fromLatin1(lang);
}

// Each member, reached the way QML reaches it, returns its text of the language with every value
// filled in; plural members are asked for several counts and give the form the rules select.
void TstL10n::everyMemberAnswersInEveryLanguage()
{
    QFETCH(QString, lang);
    const QJsonObject table = loadTable();
    LObject obj;
    // The object takes the language looked up by code, and localeName must then report that same
    // code.
    obj.setL(lookupL(lang));
    QCOMPARE(obj.localeName(), lang);

    // These counts reach several plural categories; the pluralForms rows show Russian giving one
    // form for 1 and 21, another for 2, and a third for 0, 5 and 11.
    const QList<qint64> counts{0, 1, 2, 5, 11, 21, 104, 1250};
    int checked = 0;
    for (const QString &name : tableMembers(table)) {
        const QJsonObject entry = table.value(name).toObject();
        const QJsonValue text = entry.value(lang);
        const QString plural = entry.value(u"plural").toString();
        const auto args = argsOf(entry);
        // A fixed text is called once. The count 7 only drives the loop, since no argument is the
        // plural one.
        const QList<qint64> tries = plural.isEmpty() ? QList<qint64>{7} : counts;
        for (qint64 count : tries) {
            // A text stored as an object holds one template per plural category, and
            // pluralCategory picks the key for this count. A missing key gives an empty template,
            // which the next check reports.
            QString tmpl = text.isObject()
                               ? text.toObject().value(pluralCategory(obj.l().lang(), count)).toString()
                               : text.toString();
            QVERIFY2(!tmpl.trimmed().isEmpty(), qPrintable(name + u" has no "_s + lang + u" text"_s));
            QHash<QString, QString> values;
            QList<QVariant> callArgs;
            for (const auto &[arg, kind] : args) {
                // The plural argument gets the current count and any other int gets 42. Both go in
                // as doubles, the type of QML numbers, and callMember converts them.
                if (kind == u"int") {
                    const qint64 v = arg == plural ? count : 42;
                    values.insert(arg, QString::number(v));
                    callArgs << QVariant(double(v));
                } else {
                    // Every other kind gets its own name in angle quotes, so each value is
                    // distinct and easy to spot in a failure.
                    const QString v = u"‹"_s + arg + u"›"_s;
                    values.insert(arg, v);
                    callArgs << QVariant(v);
                }
            }
            bool ok = false;
            const QString got = callMember(obj, name, callArgs, &ok);
            QVERIFY2(ok, qPrintable(u"could not call "_s + name));
            // The expected text is built from the JSON independently of the generated code. A
            // brace left in the result would mean an unfilled placeholder.
            QCOMPARE(got, fillTemplate(tmpl, values));
            QVERIFY2(!got.contains(u'{') && !got.contains(u'}'), qPrintable(name + u": "_s + got));
        }
        ++checked;
    }
    // A floor on the member count, so an empty or truncated table cannot pass.
    QVERIFY(checked > 700);
}

void TstL10n::pluralForms_data()
{
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("member");
    QTest::addColumn<qint64>("count");
    QTest::addColumn<QString>("expected");

    // Row names join language, member and count, for example "ru secDaysAgo 21".
    const auto row = [](const char *lang, const char *member, qint64 n, const QString &expected) {
        QTest::addRow("%s %s %lld", lang, member, static_cast<long long>(n))
            << QString::fromLatin1(lang) << QString::fromLatin1(member) << n << expected;
    };
    // Russian rows: 1, 21 and 1001 share one form, 2 and 22 another, and 0, 5, 11, 12, 14 and 111
    // a third. So 11 to 14 do not follow 1 to 4.
    row("ru", "secDaysAgo", 1, u"1 день назад"_s);
    row("ru", "secDaysAgo", 2, u"2 дня назад"_s);
    row("ru", "secDaysAgo", 5, u"5 дней назад"_s);
    row("ru", "secDaysAgo", 11, u"11 дней назад"_s);
    row("ru", "secDaysAgo", 12, u"12 дней назад"_s);
    row("ru", "secDaysAgo", 14, u"14 дней назад"_s);
    row("ru", "secDaysAgo", 21, u"21 день назад"_s);
    row("ru", "secDaysAgo", 22, u"22 дня назад"_s);
    row("ru", "secDaysAgo", 0, u"0 дней назад"_s);
    row("ru", "secDaysAgo", 111, u"111 дней назад"_s);
    row("ru", "secDaysAgo", 1001, u"1001 день назад"_s);
    row("en", "searchResults", 0, u"0 results"_s);
    row("en", "searchResults", 1, u"1 result"_s);
    row("en", "searchResults", 2, u"2 results"_s);
    row("en", "searchResults", 1250, u"1250 results"_s);
    row("en", "msgRecipients", 1, u"1 recipient"_s);
    row("en", "msgRecipients", 3, u"3 recipients"_s);
    // The Azerbaijani and Turkish rows expect the same word for every count.
    row("az", "searchResults", 0, u"0 nəticə"_s);
    row("az", "searchResults", 1, u"1 nəticə"_s);
    row("az", "searchResults", 5, u"5 nəticə"_s);
    row("tr", "searchResults", 1, u"1 sonuç"_s);
    row("tr", "searchResults", 5, u"5 sonuç"_s);
    row("tr", "secDaysAgo", 21, u"21 gün önce"_s);
    row("ru", "notifyNewMail", 3, u"Новых писем: 3"_s);
    row("ru", "notifyNewMail", 1, u"Новых писем: 1"_s);
    // A package's mailboxes.
    row("en", "pkgMailboxes", 1, u"1 mailbox"_s);
    row("en", "pkgMailboxes", 10, u"10 mailboxes"_s);
    row("ru", "pkgMailboxes", 1, u"1 ящик"_s);
    row("ru", "pkgMailboxes", 3, u"3 ящика"_s);
    row("ru", "pkgMailboxes", 10, u"10 ящиков"_s);
}

void TstL10n::pluralForms()
{
    QFETCH(QString, lang);
    QFETCH(QString, member);
    QFETCH(qint64, count);
    QFETCH(QString, expected);
    // Members are called directly on L with a qint64 count, not through LObject; the data rows use
    // only these keys.
    static const QHash<QString, CountText> members{
        {u"secDaysAgo"_s, &L::secDaysAgo},
        {u"searchResults"_s, &L::searchResults},
        {u"msgRecipients"_s, &L::msgRecipients},
        {u"notifyNewMail"_s, &L::notifyNewMail},
        {u"pkgMailboxes"_s, &L::pkgMailboxes},
    };
    const auto l = lookupL(lang);
    QCOMPARE((l.get()->*members.value(member))(count), expected);
}

// A value that looks like a placeholder is inserted as it is and never filled in again.
void TstL10n::valuesAreInsertedOnce()
{
    const auto en = lookupL(u"en"_s);
    // The trace shows a single pass: the first value lands ahead of the {who} placeholder it
    // contains, yet the result keeps "{who}" literally before "Ann".
    QCOMPARE(en->composeQuoteHead(u"{who}"_s, u"Ann"_s), u"--- On {who}Ann wrote: ---"_s);
    QCOMPARE(en->composeBadAddress(u"{address}"_s), u"{address} is not a valid address."_s);
    const auto az = lookupL(u"az"_s);
    QCOMPARE(az->schedToast(u"{suffix}"_s, u"də"_s), u"Məktub {suffix}-də göndəriləcək"_s);
}

void TstL10n::lookupByLocale_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("name");
    QTest::newRow("az") << QLocale(QLocale::Azerbaijani) << u"az"_s;
    // Any script or region of a supported language maps to its bare code, so Cyrillic Azerbaijani
    // still gives "az".
    QTest::newRow("az_Latn_AZ") << QLocale(QLocale::Azerbaijani, QLocale::LatinScript, QLocale::Azerbaijan) << u"az"_s;
    QTest::newRow("az_Cyrl_AZ") << QLocale(QLocale::Azerbaijani, QLocale::CyrillicScript, QLocale::Azerbaijan) << u"az"_s;
    QTest::newRow("en_GB") << QLocale(QLocale::English, QLocale::UnitedKingdom) << u"en"_s;
    QTest::newRow("en_US") << QLocale(u"en_US"_s) << u"en"_s;
    QTest::newRow("ru_RU") << QLocale(QLocale::Russian, QLocale::Russia) << u"ru"_s;
    QTest::newRow("tr_TR") << QLocale(QLocale::Turkish, QLocale::Turkey) << u"tr"_s;
}

void TstL10n::lookupByLocale()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, name);
    QVERIFY(isSupportedLocale(locale));
    const auto l = lookupL(locale);
    QVERIFY(l);
    QCOMPARE(l->localeName(), name);
    // Each language is its own subclass of L, and dynamic_cast checks that the right one came
    // back.
    if (name == u"az")
        QVERIFY(dynamic_cast<const LAz *>(l.get()));
    else if (name == u"en")
        QVERIFY(dynamic_cast<const LEn *>(l.get()));
    else if (name == u"ru")
        QVERIFY(dynamic_cast<const LRu *>(l.get()));
    else
        QVERIFY(dynamic_cast<const LTr *>(l.get()));
    // The shared pointers compare equal, so lookup by code and lookup by locale give the same
    // instance.
    QCOMPARE(lookupL(name), l);
}

void TstL10n::unsupportedLocale()
{
    // Both predicates must say no, and each lookupL form must throw std::invalid_argument whose
    // message names what was asked for: the full locale name "de_DE" or the code "de". QFAIL runs
    // only if nothing is thrown.
    const QLocale german(QLocale::German, QLocale::Germany);
    QVERIFY(!isSupportedLocale(german));
    QVERIFY(!isSupportedLanguageCode(u"de"_s));
    try {
        lookupL(german);
        QFAIL("lookupL accepted German");
    } catch (const std::invalid_argument &e) {
        QVERIFY2(QString::fromUtf8(e.what()).contains(u"de_DE"), e.what());
    }
    try {
        lookupL(u"de"_s);
        QFAIL("lookupL accepted de");
    } catch (const std::invalid_argument &e) {
        QVERIFY2(QString::fromUtf8(e.what()).contains(u"de"), e.what());
    }
}

void TstL10n::generatorRejectsBrokenTables_data()
{
    // Each row is a whole table, and the error column holds text the generator's stderr must
    // contain.
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("error"); // empty: the table is good

    // One text per language, reused by rows whose point lies elsewhere.
    const QByteArray fixed = R"("az": "a", "en": "e", "ru": "r", "tr": "t")";
    // The plural "n" is not declared in args. English has one/other, Russian four forms, and
    // Azerbaijani and Turkish single strings; this shape must be accepted.
    QTest::newRow("good") << QByteArray(R"({"ok": {)" + fixed + R"(}, "cnt": {"plural": "n",
        "en": {"one": "{n} x", "other": "{n} xs"}, "az": "{n} a",
        "ru": {"one": "{n} r", "few": "{n} r", "many": "{n} r", "other": "{n} r"}, "tr": "{n} t"}})")
                              << QString();
    QTest::newRow("undeclared placeholder")
        << QByteArray(R"({"x": {"az": "{who} a", "en": "e", "ru": "r", "tr": "t"}})") << u"not a declared argument"_s;
    QTest::newRow("argument used nowhere")
        << QByteArray(R"({"x": {"args": [["n", "int"]], )" + fixed + "}}") << u"appears in none"_s;
    QTest::newRow("missing language") << QByteArray(R"({"x": {"az": "a", "en": "e", "ru": "r"}})") << u"has no tr text"_s;
    QTest::newRow("empty text") << QByteArray(R"({"x": {"az": " ", "en": "e", "ru": "r", "tr": "t"}})") << u"is empty"_s;
    QTest::newRow("stray brace") << QByteArray(R"({"x": {"az": "a {", "en": "e", "ru": "r", "tr": "t"}})") << u"stray brace"_s;
    QTest::newRow("unknown kind")
        << QByteArray(R"({"x": {"args": [["v", "real"]], "az": "{v}", "en": "{v}", "ru": "{v}", "tr": "{v}"}})")
        << u"unknown kind"_s;
    QTest::newRow("russian form missing") << QByteArray(R"({"x": {"plural": "n", "en": {"one": "{n}", "other": "{n}"},
        "az": "{n}", "ru": {"one": "{n}", "many": "{n}", "other": "{n}"}, "tr": "{n}"}})")
                                          << u"lacks the few form"_s;
    QTest::newRow("azerbaijani with forms") << QByteArray(R"({"x": {"plural": "n", "en": {"one": "{n}", "other": "{n}"},
        "az": {"one": "{n}", "other": "{n}"}, "ru": {"one": "{n}", "few": "{n}", "many": "{n}", "other": "{n}"}, "tr": "{n}"}})")
                                            << u"single string"_s;
    QTest::newRow("forms on a fixed text")
        << QByteArray(R"({"x": {"az": "a", "en": {"one": "e", "other": "e"}, "ru": "r", "tr": "t"}})") << u"must be a string"_s;
    // Member names that clash with a C++ keyword or with localeName must be refused.
    QTest::newRow("keyword member") << QByteArray(R"({"delete": {)" + fixed + "}}") << u"collides"_s;
    QTest::newRow("localeName member") << QByteArray(R"({"localeName": {)" + fixed + "}}") << u"collides"_s;
    // The key is repeated in the raw text, and the generator must report it.
    QTest::newRow("member twice") << QByteArray(R"({"x": {)" + fixed + R"(}, "x": {)" + fixed + "}}") << u"given twice"_s;
    QTest::newRow("misspelt key") << QByteArray(R"({"x": {"plurals": "n", )" + fixed + "}}") << u"unknown key"_s;
}

void TstL10n::generatorRejectsBrokenTables()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, error);
    // The table is written to a temporary directory, and the generator script runs under the
    // configured Python with the table and an output directory.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile src(dir.filePath(u"strings.json"_s));
    QVERIFY(src.open(QIODevice::WriteOnly));
    src.write(json);
    src.close();

    QProcess gen;
    gen.start(QStringLiteral(SOVRA_PYTHON),
              {QStringLiteral(SOVRA_SOURCE_DIR "/tools/l10n/gen_l10n.py"), src.fileName(), dir.filePath(u"out"_s)});
    // The generator gets up to a minute; one that hangs fails here.
    QVERIFY(gen.waitForFinished(60000));
    const QString stderrText = QString::fromUtf8(gen.readAllStandardError());
    // An accepted table must exit normally with code 0 and produce L.h and LObject.cpp. A rejected
    // one must exit with 1, name the error on stderr, and leave no L.h.
    if (error.isEmpty()) {
        QVERIFY2(gen.exitStatus() == QProcess::NormalExit && gen.exitCode() == 0, qPrintable(stderrText));
        QVERIFY(QFile::exists(dir.filePath(u"out/L.h"_s)));
        QVERIFY(QFile::exists(dir.filePath(u"out/LObject.cpp"_s)));
    } else {
        QCOMPARE(gen.exitCode(), 1);
        QVERIFY2(stderrText.contains(error), qPrintable(stderrText));
        QVERIFY(!QFile::exists(dir.filePath(u"out/L.h"_s)));
    }
}

QTEST_GUILESS_MAIN(TstL10n)
#include "tst_l10n.moc"
