/*
 * Turns a person's name into a suggested mailbox address, draws random passwords, checks the
 * form's fields and backs the QML new-mailbox form. The free functions keep no state.
 * NewMailboxFormModel keeps the typed values, the checks' verdicts from the last submit and the
 * last refusal. A submit runs through begin or beginSubmit, which check the fields and turn busy.
 * A refusal then comes back through fail or failWith, which end busy; fieldError and bannerMessage
 * route its messages to the fields or to the banner.
 */
#include "NewMailbox.h"

#include "L.h"
#include "core/i18n/LocaleProviders.h"
#include "core/platform/Clipboard.h"

#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <stdexcept>

namespace sovra {

namespace {

// Length of generated passwords. Typed passwords only need kLeastPasswordLength, so a user may
// replace a generated one with a shorter one of at least 8 characters.
constexpr int kPasswordLength = 12;
constexpr int kLeastPasswordLength = 8;

/// Azerbaijani and Turkish letters outside the Latin alphabet, both cases.
const QHash<QChar, QString> &turkicLetters()
{
    static const QHash<QChar, QString> table = {
        {QChar(u'ə'), u"e"_qs},  {QChar(u'ı'), u"i"_qs},  {QChar(u'ö'), u"o"_qs}, {QChar(u'ü'), u"u"_qs},
        {QChar(u'ğ'), u"g"_qs},  {QChar(u'ş'), u"sh"_qs}, {QChar(u'ç'), u"ch"_qs}, {QChar(u'Ə'), u"e"_qs},
        {QChar(u'İ'), u"i"_qs},  {QChar(u'I'), u"i"_qs},  {QChar(u'Ö'), u"o"_qs}, {QChar(u'Ü'), u"u"_qs},
        {QChar(u'Ğ'), u"g"_qs},  {QChar(u'Ş'), u"sh"_qs}, {QChar(u'Ç'), u"ch"_qs},
    };
    return table;
}

/// The Russian alphabet in lower case, a common Latin spelling of each letter; the hard
/// and the soft sign are dropped.
const QHash<QChar, QString> &russianLetters()
{
    // Only lower case is listed because suggestLocalPart looks letters up after toLower, so "Ж"
    // and "ж" both give "zh".
    static const QHash<QChar, QString> table = {
        {QChar(u'а'), u"a"_qs},  {QChar(u'б'), u"b"_qs},  {QChar(u'в'), u"v"_qs},   {QChar(u'г'), u"g"_qs},
        {QChar(u'д'), u"d"_qs},  {QChar(u'е'), u"e"_qs},  {QChar(u'ё'), u"e"_qs},   {QChar(u'ж'), u"zh"_qs},
        {QChar(u'з'), u"z"_qs},  {QChar(u'и'), u"i"_qs},  {QChar(u'й'), u"y"_qs},   {QChar(u'к'), u"k"_qs},
        {QChar(u'л'), u"l"_qs},  {QChar(u'м'), u"m"_qs},  {QChar(u'н'), u"n"_qs},   {QChar(u'о'), u"o"_qs},
        {QChar(u'п'), u"p"_qs},  {QChar(u'р'), u"r"_qs},  {QChar(u'с'), u"s"_qs},   {QChar(u'т'), u"t"_qs},
        {QChar(u'у'), u"u"_qs},  {QChar(u'ф'), u"f"_qs},  {QChar(u'х'), u"kh"_qs},  {QChar(u'ц'), u"ts"_qs},
        {QChar(u'ч'), u"ch"_qs}, {QChar(u'ш'), u"sh"_qs}, {QChar(u'щ'), u"shch"_qs}, {QChar(u'ъ'), QString()},
        {QChar(u'ы'), u"y"_qs},  {QChar(u'ь'), QString()}, {QChar(u'э'), u"e"_qs},  {QChar(u'ю'), u"yu"_qs},
        {QChar(u'я'), u"ya"_qs},
    };
    return table;
}

} // namespace

// Takes only the first blank-separated word, spells each letter through the tables or keeps it,
// lower-cases the result and strips what is not allowed. Example: "  Şəhla Məmmədova" gives
// "Şəhla", then "shehla"; "Щукин" gives "shchukin". A word made only of letters in neither table,
// such as Greek ones, gives an empty text.
QString suggestLocalPart(const QString &name)
{
    // Static, so each pattern is compiled once and shared by every call.
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    static const QRegularExpression outside(QStringLiteral("[^a-z0-9._-]"));
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return {};
    // The text is trimmed and not empty, so the first piece is never empty.
    const QString word = trimmed.split(blanks).constFirst();
    QString spelled;
    spelled.reserve(word.size() * 2);
    for (const QChar c : word) {
        if (const auto turkic = turkicLetters().constFind(c); turkic != turkicLetters().cend())
            spelled += *turkic;
        else if (const auto russian = russianLetters().constFind(c.toLower()); russian != russianLetters().cend())
            spelled += *russian;
        else
            spelled += c;
    }
    // Lower-casing comes before the removal so that Latin capitals kept as typed survive as
    // lower-case letters instead of being stripped.
    return spelled.toLower().remove(outside);
}

QStringView mailboxPasswordAlphabet()
{
    static constexpr char16_t alphabet[] = u"abcdefghjkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789!@#%";
    // Minus one leaves out the literal's terminating null, so the view holds only the printable
    // characters.
    return QStringView(alphabet, std::size(alphabet) - 1);
}

QString generateMailboxPassword(const BoundedSource &source)
{
    const QStringView alphabet = mailboxPasswordAlphabet();
    const auto size = quint32(alphabet.size());
    QString password;
    password.reserve(kPasswordLength);
    for (int i = 0; i < kPasswordLength; ++i) {
        // `bounded` draws uniformly below its bound (no remainder of a wider number, which
        // would favour the first characters).
        const quint32 index = source ? source(size) : QRandomGenerator::system()->bounded(size);
        // An index at or past the bound would read beyond the alphabet, so it throws instead. A
        // test source that always answers 0 gives "aaaaaaaaaaaa".
        if (index >= size)
            throw std::out_of_range("the password source answered outside its bound");
        password += alphabet[index];
    }
    return password;
}

NewMailboxProblem checkMailboxName(const QString &name)
{
    // A name of blanks only, such as "   ", counts as empty.
    return name.trimmed().isEmpty() ? NewMailboxProblem::required : NewMailboxProblem::none;
}

NewMailboxProblem checkLocalPart(const QString &localPart)
{
    // Anchored, so the whole text must match. The caller's text is lower-cased first, so
    // "John.Doe" passes as "john.doe"; a 65-character text fails.
    static const QRegularExpression allowed(QStringLiteral("^[a-z0-9._-]{1,64}$"));
    const QString text = localPart.trimmed().toLower();
    if (text.isEmpty())
        return NewMailboxProblem::required;
    return allowed.match(text).hasMatch() ? NewMailboxProblem::none : NewMailboxProblem::badLocalPart;
}

NewMailboxProblem checkMailboxPassword(const QString &password)
{
    // Characters as the user sees them: a letter outside the basic plane is one.
    qsizetype count = 0;
    for (qsizetype i = 0; i < password.size(); ++i) {
        // A complete surrogate pair counts once, and a lone surrogate counts as one. Example:
        // "abc😀defg" is 9 UTF-16 units but 8 characters, so it passes.
        if (password.at(i).isHighSurrogate() && i + 1 < password.size() && password.at(i + 1).isLowSurrogate())
            ++i;
        ++count;
    }
    return count >= kLeastPasswordLength ? NewMailboxProblem::none : NewMailboxProblem::passwordShort;
}

// setQuotaMb accepts only these values.
QList<int> mailboxSizes() { return {0, 1024, 2048, 5120, 10240}; }

QString mailboxSizeLabel(int quotaMb, const L &texts)
{
    // Zero or a negative quota reads as unlimited.
    if (quotaMb <= 0)
        return texts.newMbxUnlimited();
    // Integer division by 1024: 5120 gives "5 GB", and any remainder is dropped.
    return QStringLiteral("%1 GB").arg(quotaMb / 1024);
}

QVariantMap NewMailbox::toVariant() const
{
    return {
        {QStringLiteral("localPart"), localPart}, {QStringLiteral("name"), name},
        {QStringLiteral("position"), position},   {QStringLiteral("password"), password},
        {QStringLiteral("quotaMb"), quotaMb},
    };
}

// --- the form ---------------------------------------------------------------------------

const QStringList &NewMailboxFormModel::serviceFields()
{
    // The order gives the indices used by m_problems and the field getters: 0 name, 1 local_part,
    // 2 position, 3 password.
    static const QStringList names = {QStringLiteral("name"), QStringLiteral("local_part"), QStringLiteral("position"),
                                      QStringLiteral("password")};
    return names;
}

// Uses the application's container and no source, so passwords come from the system generator.
NewMailboxFormModel::NewMailboxFormModel(QObject *parent) : NewMailboxFormModel(state::Container::app(), {}, parent) {}

// m_source is declared before m_password, so it is already set when the initializer list generates
// the first password. Swapping those declarations would draw from a source not yet constructed.
NewMailboxFormModel::NewMailboxFormModel(state::Container *container, BoundedSource source, QObject *parent)
    : state::ViewModel(container, parent), m_container(container), m_source(std::move(source)),
      m_password(generateMailboxPassword(m_source))
{
    // The messages follow the interface language.
    follow(lProvider, [this] { emit errorsChanged(); });
}

void NewMailboxFormModel::setDomain(const QString &domain)
{
    if (domain == m_domain)
        return;
    m_domain = domain;
    emit domainChanged();
}

void NewMailboxFormModel::setName(const QString &name)
{
    if (name == m_name)
        return;
    m_name = name;
    emit nameChanged();
    // The suggestion goes through setLocalPartText, which leaves m_localEdited false, so later
    // name changes keep suggesting.
    if (!m_localEdited)
        setLocalPartText(suggestLocalPart(name));
}

void NewMailboxFormModel::setLocalPart(const QString &localPart)
{
    // Once the user has changed the address, it is theirs, even when emptied again.
    const bool firstEdit = !m_localEdited;
    m_localEdited = true;
    // When the user writes back the current text, nothing changes except localEdited.
    // localPartChanged is its notify signal, so it is emitted on that first edit anyway.
    if (localPart != m_localPart)
        setLocalPartText(localPart);
    else if (firstEdit)
        emit localPartChanged();
}

void NewMailboxFormModel::setLocalPartText(const QString &text)
{
    if (text == m_localPart)
        return;
    m_localPart = text;
    emit localPartChanged();
}

void NewMailboxFormModel::setPosition(const QString &position)
{
    if (position == m_position)
        return;
    m_position = position;
    emit positionChanged();
}

void NewMailboxFormModel::setPassword(const QString &password)
{
    if (password == m_password)
        return;
    m_password = password;
    emit passwordChanged();
}

void NewMailboxFormModel::setQuotaMb(int quotaMb)
{
    // Values outside mailboxSizes, such as 3000, are ignored without a signal.
    if (quotaMb == m_quotaMb || !mailboxSizes().contains(quotaMb))
        return;
    m_quotaMb = quotaMb;
    emit quotaMbChanged();
}

QString NewMailboxFormModel::sizeLabel(int quotaMb) const
{
    // Without a container there are no localized texts, so the bare number is shown.
    if (!m_container)
        return QString::number(quotaMb);
    return mailboxSizeLabel(quotaMb, *read(lProvider));
}

void NewMailboxFormModel::regenerate() { setPassword(generateMailboxPassword(m_source)); }

void NewMailboxFormModel::copyPassword()
{
    if (m_container)
        read(clipboardProvider)->setSecretText(m_password);
}

QString NewMailboxFormModel::problemText(NewMailboxProblem problem) const
{
    // Without a container there are no texts, so even a real problem gives no message.
    if (problem == NewMailboxProblem::none || !m_container)
        return {};
    const std::shared_ptr<const L> texts = read(lProvider);
    switch (problem) {
    case NewMailboxProblem::required:
        return texts->commonFieldRequired();
    case NewMailboxProblem::badLocalPart:
        return texts->newMbxBadLocalPart();
    case NewMailboxProblem::passwordShort:
        return texts->newMbxPasswordShort();
    case NewMailboxProblem::none:
        break;
    }
    return {};
}

QString NewMailboxFormModel::fieldError(int field) const
{
    // The check's verdict from the last submit wins over the service's message for the same field.
    // The service's text shows only where the check passed or never ran.
    if (const QString own = problemText(m_problems[field]); !own.isEmpty())
        return own;
    if (!m_error)
        return {};
    return m_error->field(serviceFields().at(field)).value_or(QString());
}

QString NewMailboxFormModel::bannerMessage() const
{
    if (!m_error || m_error->shownAt(serviceFields()))
        return {};
    return m_error->message();
}

std::optional<NewMailbox> NewMailboxFormModel::beginSubmit()
{
    // A submit while one is under way returns nothing and leaves the verdicts as they were.
    if (m_busy)
        return std::nullopt;
    // The position has no rule, so its slot is always none.
    const NewMailboxProblem problems[4] = {checkMailboxName(m_name), checkLocalPart(m_localPart),
                                           NewMailboxProblem::none, checkMailboxPassword(m_password)};
    bool changed = false;
    bool valid = true;
    for (int i = 0; i < 4; ++i) {
        // Tracks whether any verdict differs from the last submit, so errorsChanged fires only
        // when a field message appears or vanishes.
        changed = changed || problems[i] != m_problems[i];
        valid = valid && problems[i] == NewMailboxProblem::none;
        m_problems[i] = problems[i];
    }
    if (!valid) {
        if (changed)
            emit errorsChanged();
        return std::nullopt;
    }
    // Uses the same trimming and lower-casing that checkLocalPart tested, so the sent local part
    // is the one that passed. The password is sent untrimmed.
    NewMailbox mailbox{m_localPart.trimmed().toLower(), m_password, m_name.trimmed(), m_position.trimmed(), m_quotaMb};
    m_busy = true;
    emit busyChanged();
    // A valid submit clears the last refusal. Verdicts that went back to none also trigger the
    // signal, so stale messages disappear.
    if (m_error || changed) {
        m_error.reset();
        emit errorsChanged();
    }
    return mailbox;
}

QVariant NewMailboxFormModel::begin()
{
    const std::optional<NewMailbox> mailbox = beginSubmit();
    return mailbox ? QVariant(mailbox->toVariant()) : QVariant();
}

void NewMailboxFormModel::failWith(const ApiError &error)
{
    m_error = error;
    // Busy ends only if it was set, so a failWith outside a submit just shows the error.
    if (m_busy) {
        m_busy = false;
        emit busyChanged();
    }
    emit errorsChanged();
}

void NewMailboxFormModel::fail(const QVariant &error)
{
    // The variant must hold exactly an ApiError, not merely something convertible to one. Anything
    // else becomes the localized unexpected-error failure, or a bare unknown ApiError when there
    // is no container to read texts from.
    if (error.canConvert<ApiError>() && error.metaType() == QMetaType::fromType<ApiError>()) {
        failWith(error.value<ApiError>());
        return;
    }
    failWith(m_container ? unexpectedError(*read(lProvider))
                         : ApiError(ApiErrorKind::unknown, QString()));
}

} // namespace sovra
